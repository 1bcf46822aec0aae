#pragma once
// Shared scaffolding for the engine core tests: one engine per test, frames of exactly
// a sixtieth of a second, and a component that writes each engine callback to a log.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Routines.h"
#include "platform/core/Task.h"
#include "platform/core/Transform.h"

namespace engine_test {

using CallLog = std::vector<std::string>;

// Length of frame k of a 60 fps run; any sixty frames in a row add up to exactly 1 s.
inline int64_t SixtiethUs(int64_t k) { return (k + 1) * 1000000 / 60 - k * 1000000 / 60; }

// Writes "<tag>.<Callback>" for every callback the engine makes; a hook can act
// inside one (it runs after the line is written).
class Recorder : public engine::Component {
 public:
  Recorder(CallLog* log, std::string tag) : log_(log), tag_(std::move(tag)) {}

  // Null removes the hook.
  void On(const std::string& callback, std::function<void()> fn) {
    if (fn) {
      hooks_[callback] = std::move(fn);
    } else {
      hooks_.erase(callback);
    }
  }
  int Count(const std::string& callback) const {
    auto it = counts_.find(callback);
    return it == counts_.end() ? 0 : it->second;
  }

 protected:
  void Awake() override { Note("Awake"); }
  void OnEnable() override { Note("OnEnable"); }
  void Start() override { Note("Start"); }
  void FixedUpdate() override { Note("FixedUpdate"); }
  void Update() override { Note("Update"); }
  void LateUpdate() override { Note("LateUpdate"); }
  void OnDisable() override { Note("OnDisable"); }
  void OnDestroy() override { Note("OnDestroy"); }

 private:
  void Note(const std::string& callback) {
    log_->push_back(tag_ + "." + callback);
    ++counts_[callback];
    auto it = hooks_.find(callback);
    if (it == hooks_.end()) return;
    const std::function<void()> fn = it->second;  // the hook may replace itself
    fn();
  }

  CallLog* log_;
  std::string tag_;
  std::map<std::string, std::function<void()>> hooks_;
  std::map<std::string, int> counts_;
};

// Waits, then writes a line to the log.
template <class Wait>
engine::Task<void> NoteAfter(Wait wait, CallLog* log, std::string line) {
  co_await wait;
  log->push_back(std::move(line));
}

// Keeps test output free of the engine's console lines; tests read the log through
// the fixture's capture instead.
struct QuietConsole {
  QuietConsole() { engine::Log::SetConsole(false); }
  ~QuietConsole() { engine::Log::SetConsole(true); }
};

class EngineFixture : public ::testing::Test {
 protected:
  // An error line that the test did not ask for is a failure: the engine catches what
  // callbacks throw, so a broken test hook would otherwise pass unseen.
  void TearDown() override {
    if (errorsExpected_) return;
    for (const engine::LogLine& line : log.Lines()) {
      if (line.Level == engine::LogLevel::Error) ADD_FAILURE() << "unexpected error: " << line.Text;
    }
  }
  void ExpectErrors() { errorsExpected_ = true; }

  // Frames of a 60 fps run.
  void StepFrames(int n) {
    for (int i = 0; i < n; ++i) engine.Step(SixtiethUs(frame_++));
  }
  void StepSeconds(double seconds) { StepFrames(static_cast<int>(std::lround(seconds * 60.0))); }
  // A frame that holds exactly one fixed step, so every pass runs once.
  void StepFixedFrame() { engine.Step(engine::kFixedStepUs); }

  Recorder* AddRecorder(engine::GameObject* go, std::string tag) {
    return go->AddComponent<Recorder>(&calls, std::move(tag));
  }
  // A new object of the active scene with a recorder tagged with its name.
  Recorder* MakeRecorded(const std::string& name) { return AddRecorder(engine::GameObject::Create(name), name); }

  CallLog TakeCalls() { return std::exchange(calls, {}); }
  // The lines of one tag, without the tag ("a.Update" -> "Update").
  CallLog CallsOf(const std::string& tag) const {
    CallLog out;
    const std::string prefix = tag + ".";
    for (const std::string& line : calls) {
      if (line.rfind(prefix, 0) == 0) out.push_back(line.substr(prefix.size()));
    }
    return out;
  }

  // Declared in this order so that the engine goes first and its teardown callbacks
  // still find the log and the capture.
  QuietConsole quiet_;
  engine::LogCapture log;
  CallLog calls;
  engine::Engine engine;

 private:
  int64_t frame_ = 0;
  bool errorsExpected_ = false;
};

}  // namespace engine_test
