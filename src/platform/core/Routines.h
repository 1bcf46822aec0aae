#pragma once
// The routine scheduler: runs Task<void> routines started by components (or by
// anyone), resumes them on the main thread when what they wait for has happened, and
// fires one-shot timers. Waits:
//   co_await NextFrame();        the next frame's routine step
//   co_await Seconds(s);         s seconds of game time (stands still at time scale 0)
//   co_await RealSeconds(s);     s seconds of unscaled time
//   co_await Until(pred);        checked at once, then once a frame
//   co_await EndOfPhysicsStep(); right after the next physics step
//   co_await someTask;           another routine or an async result
// A routine that throws ends, with an error line; the game goes on. A routine whose
// owner is destroyed stops. Stopping is deferred while the routine itself is running.
#include <coroutine>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

#include "platform/core/Task.h"

namespace engine {

class Object;
class Engine;

using RoutineId = uint64_t;
using TimerId = uint64_t;

enum class WaitKind : uint8_t { None, NextFrame, GameTime, RealTime, Until, PhysicsStep };

class RoutineScheduler {
 public:
  explicit RoutineScheduler(Engine& engine);
  ~RoutineScheduler();
  RoutineScheduler(const RoutineScheduler&) = delete;
  RoutineScheduler& operator=(const RoutineScheduler&) = delete;

  // Runs the routine at once up to its first wait. With an owner, it stops when the
  // owner is destroyed. Returns 0 when the routine finished during that first run.
  RoutineId Start(Task<void> routine, const Object* owner = nullptr, std::string name = {});
  void Stop(RoutineId id);
  void StopOwnedBy(const Object* owner);
  bool IsRunning(RoutineId id) const;
  size_t Count() const;

  // Frame step: frame, time and condition waits, then timers.
  void Tick();
  // After each physics step.
  void TickPhysics();
  // Stops every routine and timer.
  void Clear();
  // Destroys the frames of stopped routines now rather than at the next frame step
  // (the engine calls it once it has destroyed objects).
  void ReleaseStopped() {
    if (!ticking_) Compact();
  }

  TimerId After(double seconds, std::function<void()> callback, bool realTime = false, const Object* owner = nullptr);
  void CancelTimer(TimerId id);
  size_t TimerCount() const;

  // For the awaiters: the scheduler that is resuming a routine right now, or null.
  static RoutineScheduler* Resuming();
  void SuspendCurrent(std::coroutine_handle<> leaf, WaitKind kind, int64_t wakeAtMicros, std::function<bool()> pred);
  int64_t TimeMicros() const;
  int64_t RealTimeMicros() const;

 private:
  struct Record;
  struct Timer;
  void Resume(Record& r, std::coroutine_handle<> h);
  void Finish(Record& r);
  void Compact();
  bool OwnerGone(const Record& r) const;

  Engine& engine_;
  std::vector<std::unique_ptr<Record>> records_;
  std::vector<Timer> timers_;
  Record* current_ = nullptr;
  RoutineId nextId_ = 1;
  TimerId nextTimer_ = 1;
  uint64_t physicsSteps_ = 0;
  bool needsCompact_ = false;
  bool ticking_ = false;                     // Tick or TickPhysics is walking the lists
  size_t physicsWaiters_ = 0;                // routines waiting on a physics step (may overcount)
  std::unordered_set<uint32_t> ownerSlots_;  // slots of objects that own routines or timers
};

struct NextFrame {
  bool await_ready() const noexcept { return false; }
  void await_suspend(std::coroutine_handle<> h) const;
  void await_resume() const noexcept {}
};

struct Seconds {
  explicit Seconds(double s) : seconds(s) {}
  double seconds;
  bool await_ready() const noexcept { return false; }
  void await_suspend(std::coroutine_handle<> h) const;
  void await_resume() const noexcept {}
};

struct RealSeconds {
  explicit RealSeconds(double s) : seconds(s) {}
  double seconds;
  bool await_ready() const noexcept { return false; }
  void await_suspend(std::coroutine_handle<> h) const;
  void await_resume() const noexcept {}
};

// Note: g++ 12 destroys temporaries made inside a co_await expression twice, so a
// lambda that captures anything with a destructor (a shared_ptr, a string) must not be
// built there: name the wait first (Until ready([s] { ... }); co_await ready;).
struct Until {
  explicit Until(std::function<bool()> p) : pred(std::move(p)) {}
  std::function<bool()> pred;
  bool await_ready() const { return pred(); }
  void await_suspend(std::coroutine_handle<> h);
  void await_resume() const noexcept {}
};

struct EndOfPhysicsStep {
  bool await_ready() const noexcept { return false; }
  void await_suspend(std::coroutine_handle<> h) const;
  void await_resume() const noexcept {}
};

// Starts an unowned routine on the current engine.
RoutineId StartRoutine(Task<void> routine, std::string name = {});
// One-shot timer on the current engine, in game seconds (real seconds when asked).
TimerId After(double seconds, std::function<void()> callback, bool realTime = false);

}  // namespace engine
