#pragma once
// One place that knows every piece of process-wide state (singletons, static fields,
// engine caches) and how to put it back to how a launch finds it, so that one call
// gives a test a fresh launch.
//
//   inline static engine::ProcessStatic<bool> preloaded{false};   // registers itself
//   engine::RegisterReset("AtlasCache", [] { ... });               // anything else
//   engine::ResetProcessState();                                   // all of it, at once
//
// The registry is made on first use, so registering from a static initialiser is safe
// whatever order the initialisers run in. Pieces register when their storage is made:
// a static field when its initialiser runs (in every file that uses it), a singleton's
// storage on its first read. State that was never made cannot have been changed.
#include <cstddef>
#include <functional>
#include <source_location>
#include <string>
#include <utility>
#include <vector>

namespace engine {

// Adds a reset; returns its id for UnregisterReset. The reset must leave the piece as
// a launch finds it; it may make or reset other pieces.
size_t RegisterReset(std::string name, std::function<void()> reset);
void UnregisterReset(size_t id);

// Runs every registered reset, the most recently registered first (the reverse of
// the order the pieces were made, as static destruction does), so a piece that was
// made using another is reset while that other still stands. A reset that registers
// a new piece is followed by the reset of that piece too.
void ResetProcessState();

// The names of the registered resets, oldest first (for log lines and tests).
std::vector<std::string> RegisteredResets();

// "file:line" of a static field's declaration, the file from its last "src/" on.
std::string ProcessStaticName(const char* file, unsigned line);

// A static field with its launch value: reset to that value by ResetProcessState.
// Reads and writes like the value it holds (Get() or -> for its members).
template <class T>
class ProcessStatic {
 public:
  ProcessStatic(T initial = T(), std::source_location where = std::source_location::current())
      : ProcessStatic(ProcessStaticName(where.file_name(), where.line()), std::move(initial)) {}
  // Named explicitly (where a declaration stands may not say whose it is).
  ProcessStatic(std::string name, T initial) : initial_(initial), value_(std::move(initial)) {
    id_ = RegisterReset(std::move(name), [this] { value_ = initial_; });
  }
  ~ProcessStatic() { UnregisterReset(id_); }
  ProcessStatic(const ProcessStatic&) = delete;
  ProcessStatic& operator=(const ProcessStatic&) = delete;

  ProcessStatic& operator=(T value) {
    value_ = std::move(value);
    return *this;
  }
  operator T&() { return value_; }
  operator const T&() const { return value_; }
  T& Get() { return value_; }
  const T& Get() const { return value_; }
  T* operator->() { return &value_; }
  const T* operator->() const { return &value_; }

 private:
  const T initial_;
  T value_;
  size_t id_ = 0;
};

}  // namespace engine
