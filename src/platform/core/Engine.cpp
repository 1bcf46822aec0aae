/*
 * Runs the game loop and owns the lifecycle of components. Step advances the clocks, then runs
 * posted work, scene loads, Start calls, fixed steps, Update, routines, tweens, LateUpdate and
 * rendering, in that order. Behaviours sit in one list in which Unregister leaves a null hole
 * instead of shifting entries, so callbacks may add or remove components during a pass; Step
 * closes the holes at the end of the frame. Destroy only queues, and ProcessDestroyQueue does the
 * work at two fixed points of the frame. The Time functions read the state of the current engine.
 */
#include "platform/core/Engine.h"

#include <algorithm>
#include <cmath>
#include <exception>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/GuardedCall.h"
#include "platform/core/Log.h"
#include "platform/core/TypeName.h"

namespace engine {
namespace {
Engine* g_current = nullptr;
}  // namespace

Engine::Engine(const EngineConfig& config)
    : screenWidth_(config.ScreenWidth), screenHeight_(config.ScreenHeight), random_(config.Seed) {
  if (g_current) Log::Warning("A second engine was made while one is running; the new one is current");
  g_current = this;
  clock_.Reset(config.ClockStart, config.ClockFollowsFrames);
  routines_ = std::make_unique<RoutineScheduler>(*this);
  scenes_ = std::make_unique<SceneManager>(*this);
}

Engine::~Engine() {
  Engine* previous = g_current;
  // Teardown callbacks that use Engine::Current() must reach this engine, even if another one is
  // current; that one is put back at the end.
  g_current = this;
  routines_->Clear();
  tweens_.KillAll();
  scenes_->UnloadAll();
  // Teardown callbacks may have started more.
  routines_->Clear();
  tweens_.KillAll();
  scenes_.reset();
  routines_.reset();
  g_current = previous == this ? nullptr : previous;
}

Engine& Engine::Current() {
  if (!g_current) throw std::logic_error("no engine is running");
  return *g_current;
}

bool Engine::HasCurrent() { return g_current != nullptr; }

void Engine::SetTimeScale(float scale) {
  // Written as a negated comparison so that NaN is refused as well.
  if (!(scale >= 0.0f) || std::isinf(scale)) {
    Log::Warning("Time scale {} ignored; it must be a finite number of at least 0", scale);
    return;
  }
  time_.timeScale = scale;
}

void Engine::SetScreenSize(int w, int h) {
  screenWidth_ = std::max(1, w);
  screenHeight_ = std::max(1, h);
}

void Engine::Register(Component* c) {
  // Transforms have no per-frame callbacks to run. Their listIndex_ stays -1, so the Component
  // destructor does not try to unregister them.
  if (c->isTransform_) return;
  c->listIndex_ = static_cast<int32_t>(behaviours_.size());
  behaviours_.push_back(c);
}

void Engine::Unregister(Component* c) {
  if (c->listIndex_ < 0) return;
  const auto i = static_cast<size_t>(c->listIndex_);
  // Only a slot that still holds this component is cleared. Erasing it would shift the entries
  // that a running pass has yet to visit.
  if (i < behaviours_.size() && behaviours_[i] == c) behaviours_[i] = nullptr;
  c->listIndex_ = -1;
  behavioursDirty_ = true;
}

void Engine::QueueWake(Component* c) { batchWake_.push_back(Handle<Component>(c)); }

void Engine::EndAwakeBatch() {
  if (awakeBatch_ == 0) return;
  // Batches nest: only the end of the outermost one wakes the queued components.
  if (--awakeBatch_ > 0) return;
  // The queue is moved out first, since an Awake may open another batch and queue more while this
  // loop runs.
  std::vector<Handle<Component>> wake = std::move(batchWake_);
  batchWake_.clear();
  for (const Handle<Component>& h : wake) {
    if (Component* c = h.Get()) c->Refresh();
  }
}

template <class Fn>
void Engine::ForEachRunning(Fn&& fn) {
  // Components added during the pass sit past n and first run on the next pass.
  const size_t n = behaviours_.size();
  // Goes by index because a callback may grow the vector and invalidate iterators. CanRun is asked
  // at each visit, so a component disabled earlier in the same pass is skipped.
  for (size_t i = 0; i < n; ++i) {
    Component* c = behaviours_[i];
    if (c && c->CanRun()) fn(*c);
  }
}

void Engine::RunStarts() {
  // Fixed before the loop, since Start calls can wake components that append to pendingStart_.
  const size_t n = pendingStart_.size();
  // The two lists trade places every frame and keep their storage: no allocation once
  // they have grown to the scene's number of components waiting to start.
  std::vector<Handle<Component>>& waiting = startWaiting_;
  waiting.clear();
  for (size_t i = 0; i < n; ++i) {
    Component* c = pendingStart_[i].Get();
    if (!c || c->destroying_ || c->started_) continue;
    if (!c->enabledState_) {
      waiting.push_back(pendingStart_[i]);  // starts once it is enabled
      continue;
    }
    // Set before the call, so the component counts as started even while its Start is still
    // running.
    c->started_ = true;
    Guarded(*c, "Start", [c] { c->Start(); });
  }
  // Keep those woken during the Start calls for the next frame.
  waiting.insert(waiting.end(), pendingStart_.begin() + static_cast<std::ptrdiff_t>(n), pendingStart_.end());
  pendingStart_.swap(waiting);
}

void Engine::Step(int64_t frameMicros, const std::function<void()>& pump) {
  Engine* previous = g_current;
  g_current = this;

  ++time_.frameCount;
  tweens_.BeginFrame(time_.frameCount);
  input_.BeginFrame();
  if (pump) pump();

  // A negative duration counts as 0, and a long stall is cut to kMaxFrameUs, which also bounds the
  // fixed steps it can cause at a given time scale.
  const int64_t frame = std::clamp<int64_t>(frameMicros, 0, kMaxFrameUs);
  time_.unscaledDeltaUs = frame;
  time_.unscaledTimeUs += frame;
  clock_.AdvanceFrame(frame);
  // The fraction lost to whole microseconds is carried over. At scale 0.5, two frames of 16667
  // give 8333 and then 8334, adding up to 16667.
  const double scaled = static_cast<double>(frame) * time_.timeScale + scaledRemainder_;
  const auto scaledUs = static_cast<int64_t>(std::floor(scaled));
  scaledRemainder_ = scaled - static_cast<double>(scaledUs);
  time_.deltaUs = scaledUs;
  time_.timeUs += scaledUs;

  if (audioMix_) audioMix_();
  if (beforeFrame_) beforeFrame_();
  RunPosted();
  ProcessDestroyQueue();  // whatever the event handlers and posted work destroyed
  scenes_->ProcessLoads();
  RunStarts();

  fixedAccumUs_ += scaledUs;
  // Runs as many whole steps as the scaled time covers and keeps the rest. With a step of 20000,
  // 45000 accumulated would run two and leave 5000. A time scale of 0 adds nothing.
  while (fixedAccumUs_ >= kFixedStepUs) {
    fixedAccumUs_ -= kFixedStepUs;
    time_.fixedTimeUs += kFixedStepUs;
    ++time_.fixedStepCount;
    // While this is set, Time::time and Time::deltaTime report the fixed clock and step.
    time_.inFixedStep = true;
    ForEachRunning([](Component& c) { Guarded(c, "FixedUpdate", [&c] { c.FixedUpdate(); }); });
    if (physicsStep_) physicsStep_(static_cast<float>(kFixedStepUs) / 1e6f);
    routines_->TickPhysics();
    time_.inFixedStep = false;
  }

  // Touches reach UI objects before anything's Update reads the frame's input.
  if (pointerEvents_) {
    try {
      pointerEvents_();
    } catch (const std::exception& e) {
      Log::Error("Exception in a touch handler: {}", e.what());
    }
  }
  ForEachRunning([](Component& c) { Guarded(c, "Update", [&c] { c.Update(); }); });
  // Routines and tweens advance after every Update, so LateUpdate sees the values they set in this
  // frame.
  routines_->Tick();
  tweens_.Tick(static_cast<float>(time_.deltaUs) / 1e6f, static_cast<float>(time_.unscaledDeltaUs) / 1e6f,
               time_.frameCount);
  ForEachRunning([](Component& c) { Guarded(c, "LateUpdate", [&c] { c.LateUpdate(); }); });

  if (render_) render_();

  ProcessDestroyQueue();
  if (behavioursDirty_) {
    // Done after the frame's passes, because it shifts entries. The indexes are then renumbered,
    // as Unregister finds a component's slot by them.
    std::erase(behaviours_, nullptr);
    for (size_t i = 0; i < behaviours_.size(); ++i) behaviours_[i]->listIndex_ = static_cast<int32_t>(i);
    behavioursDirty_ = false;
  }
  // Restores the engine that was current before; if there was none, this one stays current between
  // frames.
  g_current = previous ? previous : this;
}

void Engine::Post(std::function<void()> work) {
  if (!work) return;
  // The lock lets other threads post; the work itself runs on the thread that calls Step.
  std::lock_guard lock(postMutex_);
  posted_.push_back(std::move(work));
}

size_t Engine::PendingPosts() const {
  std::lock_guard lock(postMutex_);
  return posted_.size();
}

void Engine::RunPosted() {
  std::vector<std::function<void()>> work;
  {
    std::lock_guard lock(postMutex_);
    // Taking the whole list lets the work run without the lock, so it can call Post without
    // deadlocking. What it posts waits for the next RunPosted.
    work.swap(posted_);
  }
  for (auto& w : work) {
    try {
      w();
    } catch (const std::exception& e) {
      Log::Error("Posted work threw: {}", e.what());
    }
  }
}

void Engine::Broadcast(const std::function<void(Component&)>& fn) {
  const size_t n = behaviours_.size();
  for (size_t i = 0; i < n; ++i) {
    Component* c = behaviours_[i];
    // Asks for awake_ rather than CanRun, so disabled components and those not yet started hear
    // application events too, as long as their object is active.
    if (c && c->awake_ && !c->destroying_ && c->gameObject().activeInHierarchy()) fn(*c);
  }
}

void Engine::SendApplicationPause(bool paused) {
  Broadcast([paused](Component& c) { Guarded(c, "OnApplicationPause", [&] { c.OnApplicationPause(paused); }); });
}

void Engine::SendApplicationFocus(bool focused) {
  focused_ = focused;
  // Releases input before the broadcast, so the focus callbacks already see the released state.
  if (!focused) input_.ReleaseAll();
  Broadcast([focused](Component& c) { Guarded(c, "OnApplicationFocus", [&] { c.OnApplicationFocus(focused); }); });
}

void Engine::SendApplicationQuit() {
  if (quitSent_) return;
  quitSent_ = true;
  Broadcast([](Component& c) { Guarded(c, "OnApplicationQuit", [&c] { c.OnApplicationQuit(); }); });
}

void Engine::Destroy(GameObject* go) {
  // An object queued twice is harmless: the queue skips whatever is gone or already being
  // destroyed when its turn comes.
  if (!go || go->destroying_) return;
  destroyObjects_.push_back(Handle<GameObject>(go));
}

void Engine::Destroy(Component* c) {
  if (!c || c->destroying_) return;
  if (c->isTransform_) {
    Log::Error("The Transform of \"{}\" cannot be destroyed; destroy the object instead", c->gameObject().name);
    return;
  }
  destroyComponents_.push_back(Handle<Component>(c));
}

void Engine::EndComponent(Component& c) {
  // Set first, so that Refresh and StartRoutine refuse this component during the callbacks below.
  c.destroying_ = true;
  if (c.enabledState_) {
    c.enabledState_ = false;
    Guarded(c, "OnDisable", [&c] { c.OnDisable(); });
  }
  // A component that never woke gets no OnDestroy. Its routines are stopped last, after the
  // callbacks have had their turn.
  if (c.awake_) Guarded(c, "OnDestroy", [&c] { c.OnDestroy(); });
  routines_->StopOwnedBy(&c);
}

void Engine::TearDown(GameObject& go) {
  if (go.destroying_) return;
  go.destroying_ = true;
  // A copy, since callbacks may add components and reallocate the object's own list. The children
  // are copied below for the same reason.
  std::vector<Component*> comps;
  for (const auto& c : go.components_) comps.push_back(c.get());
  for (Component* c : comps) {
    if (c->isTransform_ || c->destroying_) continue;
    EndComponent(*c);
  }
  const std::vector<Transform*> children = go.transform().Children();
  for (Transform* t : children) TearDown(t->gameObject());
}

// The rounds are capped, so callbacks that keep destroying new things cannot hang the frame; what
// is left stays queued for the next call. Components go before objects in each round.
void Engine::ProcessDestroyQueue() {
  // Destroy callbacks may destroy more; go round until nothing is left.
  for (int round = 0; round < 64 && (!destroyObjects_.empty() || !destroyComponents_.empty()); ++round) {
    std::vector<Handle<Component>> comps = std::move(destroyComponents_);
    destroyComponents_.clear();
    for (const auto& h : comps) {
      Component* c = h.Get();
      if (!c || c->destroying_) continue;
      EndComponent(*c);
      c->gameObject().RemoveComponent(c);
    }

    std::vector<Handle<GameObject>> objs = std::move(destroyObjects_);
    destroyObjects_.clear();
    std::vector<Scene*> touched;
    for (const auto& h : objs) {
      GameObject* go = h.Get();
      if (!go || go->destroying_) continue;
      TearDown(*go);
      Transform& t = go->transform();
      // Only the top of a destroyed branch is detached, from a parent that survives. Inside the
      // branch the links can stay, as both ends go.
      if (t.parent() && !t.parent()->gameObject().destroying_) {
        t.DetachFromParent();
      }
      if (std::find(touched.begin(), touched.end(), &go->scene()) == touched.end()) touched.push_back(&go->scene());
    }
    for (Scene* s : touched) s->EraseDestroyed();
    // The routines of what was destroyed go now, with their frames; their destructors
    // may destroy more, which the next round takes.
    routines_->ReleaseStopped();
  }
}

void Destroy(GameObject* go) { Engine::Current().Destroy(go); }
void Destroy(Component* c) { Engine::Current().Destroy(c); }

namespace Time {
namespace {
const TimeState& T() { return Engine::Current().time(); }
float Sec(int64_t us) { return static_cast<float>(static_cast<double>(us) / 1e6); }
}  // namespace
// Within a fixed step this is the fixed clock, which advances by whole steps and so can trail the
// frame's time.
float time() { return Sec(T().inFixedStep ? T().fixedTimeUs : T().timeUs); }
float unscaledTime() { return Sec(T().unscaledTimeUs); }
float deltaTime() { return T().inFixedStep ? Sec(kFixedStepUs) : Sec(T().deltaUs); }
float unscaledDeltaTime() { return Sec(T().unscaledDeltaUs); }
float fixedDeltaTime() { return Sec(kFixedStepUs); }
float timeScale() { return T().timeScale; }
void SetTimeScale(float scale) { Engine::Current().SetTimeScale(scale); }
uint64_t frameCount() { return T().frameCount; }
double timeAsDouble() { return static_cast<double>(T().timeUs) / 1e6; }
// Sums the clamped frame durations, so the part of a stall beyond kMaxFrameUs is not counted.
double realtimeSinceStartup() { return static_cast<double>(T().unscaledTimeUs) / 1e6; }
}  // namespace Time

}  // namespace engine
