/*
 * Runs coroutines from the frame loop. A started routine runs at once until an awaiter passes its
 * handle to SuspendCurrent, which files the wait in the routine's record; a later Tick or
 * TickPhysics resumes that handle when the wait is over. Stopping a routine or cancelling a timer
 * only marks the entry, and marked entries are swept later, so indices stay valid while the lists
 * are walked. The awaiters know no scheduler and find the one now resuming through g_resuming.
 */
#include "platform/core/Routines.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Object.h"

namespace engine {

// Held through a unique_ptr, so a Record& stays valid when a resumed routine starts others and the
// list grows.
struct RoutineScheduler::Record {
  RoutineId id = 0;
  Task<void> task;
  std::string name;
  bool hasOwner = false;
  uint32_t ownerIndex = 0;
  uint32_t ownerGeneration = 0;
  // The innermost suspended coroutine, which may be a nested task rather than the routine itself.
  std::coroutine_handle<> leaf;
  WaitKind wait = WaitKind::None;
  // Absolute microseconds on the clock that the wait kind names; 0 for waits without a time.
  int64_t wakeAt = 0;
  uint64_t waitStamp = 0;  // frame (or physics step) in which the wait began
  std::function<bool()> pred;
  bool running = false;
  bool finished = false;
};

// Stored by value, so a reference to one dies when a callback adds a timer. An empty callback
// marks a dead timer.
struct RoutineScheduler::Timer {
  TimerId id = 0;
  int64_t wakeAt = 0;
  uint64_t frame = 0;
  bool realTime = false;
  bool hasOwner = false;
  uint32_t ownerIndex = 0;
  uint32_t ownerGeneration = 0;
  std::function<void()> callback;
};

namespace {
RoutineScheduler* g_resuming = nullptr;

// Rounds up so that a wait isn't cut short, after taking off a millionth of a microsecond so that
// floating-point noise doesn't add a whole one: 0.0000015 s is 1.5 and becomes 2.
int64_t ToMicros(double seconds) {
  if (!(seconds > 0.0)) return 0;  // also NaN
  const double us = std::ceil(seconds * 1e6 - 1e-6);
  // Huge values and infinity become half of INT64_MAX, which leaves room to add the current time.
  return us > 9e18 ? INT64_MAX / 2 : static_cast<int64_t>(us);
}

// A throw from await_suspend comes out of the co_await itself, so the awaiting coroutine gets this
// error.
RoutineScheduler& Need() {
  RoutineScheduler* s = RoutineScheduler::Resuming();
  if (!s) throw std::logic_error("a routine wait was awaited outside the routine scheduler");
  return *s;
}
}  // namespace

RoutineScheduler::RoutineScheduler(Engine& engine) : engine_(engine) {}

RoutineScheduler::~RoutineScheduler() { Clear(); }

RoutineScheduler* RoutineScheduler::Resuming() { return g_resuming; }

int64_t RoutineScheduler::TimeMicros() const { return engine_.time().timeUs; }
int64_t RoutineScheduler::RealTimeMicros() const { return engine_.time().unscaledTimeUs; }

RoutineId RoutineScheduler::Start(Task<void> routine, const Object* owner, std::string name) {
  if (!routine.Valid()) return 0;
  auto rec = std::make_unique<Record>();
  Record& r = *rec;
  r.id = nextId_++;
  r.task = std::move(routine);
  r.name = std::move(name);
  if (owner) {
    r.hasOwner = true;
    r.ownerIndex = owner->SlotIndex();
    r.ownerGeneration = owner->SlotGeneration();
    ownerSlots_.insert(r.ownerIndex);
  }
  // Listed before the first run, so that Stop, StopOwnedBy and Count can find the routine while it
  // runs.
  records_.push_back(std::move(rec));
  Resume(r, r.task.RawHandle());
  return r.finished ? 0 : r.id;
}

// Runs the routine from h to its next wait. A running routine can start another, which nests a
// Resume in this one, so the previous record and scheduler are saved and put back.
void RoutineScheduler::Resume(Record& r, std::coroutine_handle<> h) {
  Record* prevRecord = current_;
  RoutineScheduler* prevScheduler = g_resuming;
  current_ = &r;
  g_resuming = this;
  r.running = true;
  // Cleared first, so that the value found after resume() tells whether the routine filed a new
  // wait.
  r.wait = WaitKind::None;
  r.leaf = {};
  r.pred = nullptr;
  h.resume();
  r.running = false;
  current_ = prevRecord;
  g_resuming = prevScheduler;

  // The promise catches what the routine throws, so it doesn't pass through resume() and has to be
  // fetched here.
  if (r.task.Done()) {
    if (std::exception_ptr ex = r.task.Exception()) {
      std::string what = "unknown exception";
      try {
        std::rethrow_exception(ex);
      } catch (const std::exception& e) {
        what = e.what();
      } catch (...) {
      }
      Log::Error("Routine {} ended by an exception: {}", r.name.empty() ? "(unnamed)" : r.name, what);
    }
    Finish(r);
  } else if (!r.finished && r.wait == WaitKind::None) {
    // The routine suspended without calling SuspendCurrent, so there is no leaf handle to resume.
    Log::Error("Routine {} awaited something the scheduler cannot resume; it is stopped",
               r.name.empty() ? "(unnamed)" : r.name);
    Finish(r);
  }
}

// Only marks the record: the routine may be running, or the list may be in the middle of a walk.
// Compact destroys the frame.
void RoutineScheduler::Finish(Record& r) {
  r.finished = true;
  r.wait = WaitKind::None;
  r.pred = nullptr;
  needsCompact_ = true;
}

// Called by an awaiter inside resume(), while current_ is still the outer routine's record even if
// leaf belongs to a nested task.
void RoutineScheduler::SuspendCurrent(std::coroutine_handle<> leaf, WaitKind kind, int64_t wakeAt,
                                      std::function<bool()> pred) {
  Record* r = current_;
  if (!r) throw std::logic_error("no routine is running");
  r->leaf = leaf;
  r->wait = kind;
  r->wakeAt = wakeAt;
  r->pred = std::move(pred);
  // Physics waits are stamped in steps, the others in frames. A wait is due only when its stamp is
  // behind the counter, so one begun in frame 10 ends in frame 11 at the earliest.
  r->waitStamp = kind == WaitKind::PhysicsStep ? physicsSteps_ : engine_.time().frameCount;
  if (kind == WaitKind::PhysicsStep) ++physicsWaiters_;
}

bool RoutineScheduler::OwnerGone(const Record& r) const {
  return r.hasOwner && Object::Lookup(r.ownerIndex, r.ownerGeneration) == nullptr;
}

// A routine may stop itself: it runs on to its next wait and is then skipped by the ticks. Unknown
// or finished ids are ignored.
void RoutineScheduler::Stop(RoutineId id) {
  for (auto& r : records_) {
    if (r->id == id && !r->finished) {
      Finish(*r);
      return;
    }
  }
}

// The slot set is only a first filter, as it may still hold slots whose routines have ended; the
// loops compare generations too.
void RoutineScheduler::StopOwnedBy(const Object* owner) {
  // Most destroyed components own nothing; the set answers that without a scan.
  if (!owner || !ownerSlots_.count(owner->SlotIndex())) return;
  for (auto& r : records_) {
    if (!r->finished && r->hasOwner && r->ownerIndex == owner->SlotIndex() &&
        r->ownerGeneration == owner->SlotGeneration()) {
      Finish(*r);
    }
  }
  for (Timer& t : timers_) {
    if (t.hasOwner && t.ownerIndex == owner->SlotIndex() && t.ownerGeneration == owner->SlotGeneration()) {
      t.callback = nullptr;
    }
  }
}

// Not finished counts as running, so a routine suspended in a wait gives true.
bool RoutineScheduler::IsRunning(RoutineId id) const {
  for (const auto& r : records_) {
    if (r->id == id) return !r->finished;
  }
  return false;
}

size_t RoutineScheduler::Count() const {
  size_t n = 0;
  for (const auto& r : records_) n += r->finished ? 0 : 1;
  return n;
}

// The clocks and list lengths are read before each walk, so routines and timers added on the way
// wait for a later Tick.
void RoutineScheduler::Tick() {
  // Keeps Clear and ReleaseStopped from shrinking the lists during the walk.
  ticking_ = true;
  const uint64_t frame = engine_.time().frameCount;
  const int64_t now = TimeMicros();
  const int64_t realNow = RealTimeMicros();
  const size_t n = records_.size();
  for (size_t i = 0; i < n; ++i) {
    Record& r = *records_[i];
    if (r.finished || r.running || r.wait == WaitKind::None || r.wait == WaitKind::PhysicsStep) continue;
    if (OwnerGone(r)) {
      Finish(r);
      continue;
    }
    bool ready = false;
    switch (r.wait) {
      case WaitKind::NextFrame:
        ready = r.waitStamp < frame;
        break;
      case WaitKind::GameTime:
        // Seconds(0.05) begun at 1000000 wakes in the first later frame whose time is at least
        // 1050000. Seconds(0) is due at once but still waits for the next frame.
        ready = r.waitStamp < frame && now >= r.wakeAt;
        break;
      case WaitKind::RealTime:
        ready = r.waitStamp < frame && realNow >= r.wakeAt;
        break;
      case WaitKind::Until:
        if (r.waitStamp >= frame) break;  // already checked this frame, when the wait began
        // The condition runs outside the coroutine here, so its exception can't reach the promise
        // and has to end the routine from this side.
        try {
          ready = r.pred();
        } catch (const std::exception& e) {
          Log::Error("Routine {} ended by an exception: {}", r.name.empty() ? "(unnamed)" : r.name, e.what());
          Finish(r);
          continue;
        }
        break;
      default:
        break;
    }
    if (ready) Resume(r, r.leaf);
  }

  // Timers due now, in the order they were set.
  const size_t tn = timers_.size();
  for (size_t i = 0; i < tn; ++i) {
    if (!timers_[i].callback) continue;
    const Timer& t = timers_[i];
    if (t.frame >= frame) continue;
    if ((t.realTime ? realNow : now) < t.wakeAt) continue;
    if (t.hasOwner && !Object::Lookup(t.ownerIndex, t.ownerGeneration)) {
      timers_[i].callback = nullptr;
      continue;
    }
    // Moved out before the call, because a callback that adds a timer may reallocate timers_ and
    // move the function while it runs.
    std::function<void()> cb = std::move(timers_[i].callback);
    // A moved-from std::function has an unspecified value, so it is emptied explicitly.
    timers_[i].callback = nullptr;
    try {
      cb();
    } catch (const std::exception& e) {
      Log::Error("Timer callback ended by an exception: {}", e.what());
    }
  }
  std::erase_if(timers_, [](const Timer& t) { return !t.callback; });
  ticking_ = false;
  Compact();
}

// Counts the step before comparing stamps: a wait begun after step 4 has stamp 4 and ends in step
// 5; one begun during that pass has stamp 5 and ends in step 6.
void RoutineScheduler::TickPhysics() {
  ++physicsSteps_;
  if (physicsWaiters_ == 0) return;  // the usual case: nobody waits on physics
  ticking_ = true;
  physicsWaiters_ = 0;
  const size_t n = records_.size();
  for (size_t i = 0; i < n; ++i) {
    Record& r = *records_[i];
    if (r.finished || r.running || r.wait != WaitKind::PhysicsStep) continue;
    if (OwnerGone(r)) {
      Finish(r);
      continue;
    }
    if (r.waitStamp < physicsSteps_) Resume(r, r.leaf);
  }
  // Routines that waited again during the loop may be counted twice. Too high a count costs a
  // scan, while zero would leave a waiter asleep.
  for (const auto& r : records_) {
    if (!r->finished && r->wait == WaitKind::PhysicsStep) ++physicsWaiters_;
  }
  ticking_ = false;
}

void RoutineScheduler::Compact() {
  if (!needsCompact_) return;
  // Reset before the frames die, so that a Finish called by one of their destructors asks for
  // another pass.
  needsCompact_ = false;
  // Move the dead frames out first: destroying a frame runs destructors that may
  // start or stop routines, which must not see the list half-edited.
  std::vector<std::unique_ptr<Record>> dead;
  auto keep = records_.begin();
  for (auto it = records_.begin(); it != records_.end(); ++it) {
    // A routine stopped while its own code is on the stack is kept, as its frame can't be
    // destroyed under it.
    if ((*it)->finished && !(*it)->running) {
      dead.push_back(std::move(*it));
    } else {
      if (keep != it) *keep = std::move(*it);
      ++keep;
    }
  }
  records_.erase(keep, records_.end());
  // Rebuilt from the survivors, because several routines and timers can share a slot and the set
  // keeps no count of them.
  ownerSlots_.clear();
  for (const auto& r : records_) {
    if (r->hasOwner) ownerSlots_.insert(r->ownerIndex);
  }
  for (const Timer& t : timers_) {
    if (t.hasOwner) ownerSlots_.insert(t.ownerIndex);
  }
  dead.clear();
}

void RoutineScheduler::Clear() {
  for (auto& r : records_) Finish(*r);
  for (Timer& t : timers_) t.callback = nullptr;
  // From a routine or a timer the lists are being walked; the tick's end sweeps them.
  if (ticking_) return;
  timers_.clear();
  Compact();
}

// The due time is fixed now: 0.5 s set at 2000000 gives 2500000. A delay of zero or less fires in
// the next frame's Tick, since the timer's frame must have passed.
TimerId RoutineScheduler::After(double seconds, std::function<void()> callback, bool realTime, const Object* owner) {
  Timer t;
  t.id = nextTimer_++;
  t.realTime = realTime;
  t.wakeAt = (realTime ? RealTimeMicros() : TimeMicros()) + ToMicros(seconds);
  t.frame = engine_.time().frameCount;
  t.callback = std::move(callback);
  if (owner) {
    t.hasOwner = true;
    t.ownerIndex = owner->SlotIndex();
    t.ownerGeneration = owner->SlotGeneration();
    ownerSlots_.insert(t.ownerIndex);
  }
  // An empty callback would read as a dead timer, so it is not listed.
  if (!t.callback) return 0;
  timers_.push_back(std::move(t));
  return timers_.back().id;
}

void RoutineScheduler::CancelTimer(TimerId id) {
  for (Timer& t : timers_) {
    if (t.id == id) t.callback = nullptr;
  }
}

void NextFrame::await_suspend(std::coroutine_handle<> h) const {
  Need().SuspendCurrent(h, WaitKind::NextFrame, 0, nullptr);
}

// Counts from the current game time, not from when the last wait was due, so a chain of waits adds
// up the lateness of each.
void Seconds::await_suspend(std::coroutine_handle<> h) const {
  RoutineScheduler& s = Need();
  s.SuspendCurrent(h, WaitKind::GameTime, s.TimeMicros() + ToMicros(seconds), nullptr);
}

void RealSeconds::await_suspend(std::coroutine_handle<> h) const {
  RoutineScheduler& s = Need();
  s.SuspendCurrent(h, WaitKind::RealTime, s.RealTimeMicros() + ToMicros(seconds), nullptr);
}

// Moves the condition into the record; await_ready has already called it once by then.
void Until::await_suspend(std::coroutine_handle<> h) { Need().SuspendCurrent(h, WaitKind::Until, 0, std::move(pred)); }

void EndOfPhysicsStep::await_suspend(std::coroutine_handle<> h) const {
  Need().SuspendCurrent(h, WaitKind::PhysicsStep, 0, nullptr);
}

RoutineId StartRoutine(Task<void> routine, std::string name) {
  return Engine::Current().Routines().Start(std::move(routine), nullptr, std::move(name));
}

TimerId After(double seconds, std::function<void()> callback, bool realTime) {
  return Engine::Current().Routines().After(seconds, std::move(callback), realTime);
}

}  // namespace engine

namespace engine {
// Cancelled timers still count until Tick erases them.
size_t RoutineScheduler::TimerCount() const { return timers_.size(); }
}  // namespace engine
