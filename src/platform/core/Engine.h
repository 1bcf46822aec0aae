#pragma once
// The engine: one per running game (tests make their own). It owns the scenes, the
// routine scheduler, the tweens, the input state, the clocks and the random source,
// and runs the frame in this order:
//   events and input (the host's pump); the clocks move on and the sound of that time
//   is mixed; scene loads; Start calls; fixed steps of 0.02 s
//   of scaled time (FixedUpdate of all, the physics step, routines waiting for the end
//   of a physics step); touches to UI objects; Update of all; routines, timers and
//   tweens; LateUpdate; render;
//   end-of-frame destruction.
// Engine clocks count integer microseconds. A frame longer than 0.25 s is clamped.
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/app/DeviceClock.h"
#include "platform/app/Random.h"
#include "platform/core/Object.h"
#include "platform/core/Routines.h"
#include "platform/core/Scene.h"
#include "platform/core/Tween.h"
#include "platform/input/Input.h"

namespace engine {

class Component;
class GameObject;

struct TimeState {
  int64_t timeUs = 0;          // scaled game time
  int64_t unscaledTimeUs = 0;  // real frame time summed
  int64_t deltaUs = 0;
  int64_t unscaledDeltaUs = 0;
  int64_t fixedTimeUs = 0;
  uint64_t frameCount = 0;
  uint64_t fixedStepCount = 0;
  float timeScale = 1.0f;
  bool inFixedStep = false;
};

constexpr int64_t kFixedStepUs = 20000;
constexpr int64_t kMaxFrameUs = 250000;

struct EngineConfig {
  uint64_t Seed = 0;
  DeviceTime ClockStart{};
  bool ClockFollowsFrames = true;  // headless: the device clock moves with game frames
  int ScreenWidth = 540;
  int ScreenHeight = 960;
};

class Engine {
 public:
  explicit Engine(const EngineConfig& config = {});
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  // The engine of this thread's game; only one exists at a time.
  static Engine& Current();
  static bool HasCurrent();

  // Runs one frame of the given real length. The pump delivers events and input.
  void Step(int64_t frameMicros, const std::function<void()>& pump = {});

  SceneManager& Scenes() { return *scenes_; }
  RoutineScheduler& Routines() { return *routines_; }
  TweenManager& Tweens() { return tweens_; }
  InputState& input() { return input_; }
  DeviceClock& Clock() { return clock_; }
  RandomSource& Rng() { return random_; }
  const TimeState& time() const { return time_; }

  void SetTimeScale(float scale);
  int targetFrameRate = 60;
  // True until the game's first interactive frame is out (Application::SetStartingUp).
  // A window host draws the frames before it as they come, not at the target rate:
  // they show the boot screen while the player waits for the game, not for a frame.
  bool startingUp = true;
  int ScreenWidth() const { return screenWidth_; }
  int ScreenHeight() const { return screenHeight_; }
  void SetScreenSize(int w, int h);

  // Physics steps once per fixed step (the physics module installs itself here).
  void SetPhysicsStep(std::function<void(float)> step) { physicsStep_ = std::move(step); }
  // Gives the frame's touches to UI objects, after the fixed steps and before Update
  // (the UI layer installs itself here).
  void SetPointerEvents(std::function<void()> events) { pointerEvents_ = std::move(events); }
  // Draws the frame (the renderer installs itself here).
  void SetRender(std::function<void()> render) { render_ = std::move(render); }
  // Mixes the sound of the time the clocks just moved on by, as the sources were left
  // by the frames before (a headless capture installs itself here).
  void SetAudioMix(std::function<void()> mix) { audioMix_ = std::move(mix); }

  // Application lifecycle, delivered to every awake component of an active object.
  void SendApplicationPause(bool paused);
  void SendApplicationFocus(bool focused);
  // Runs the quit handlers once (later calls do nothing).
  void SendApplicationQuit();
  bool isFocused() const { return focused_; }

  void RequestQuit() { quitRequested_ = true; }
  bool QuitRequested() const { return quitRequested_; }

  // Called at the start of every frame, before the posted work runs (the asset store
  // waits for its worker here in lockstep runs).
  void SetBeforeFrame(std::function<void()> fn) { beforeFrame_ = std::move(fn); }

  // Runs work on the main thread at the start of the next frame, after the events.
  // Safe to call from any thread (asset loads finish this way).
  void Post(std::function<void()> work);
  size_t PendingPosts() const;

  // Destroys the object (and its children) or the component at the end of the frame.
  void Destroy(GameObject* go);
  void Destroy(Component* c);

  // Components made while a batch is open wait to be woken until it closes, so that a
  // whole tree (a prefab, a scene) is built before any Awake runs.
  void BeginAwakeBatch() { ++awakeBatch_; }
  void EndAwakeBatch();
  bool InAwakeBatch() const { return awakeBatch_ > 0; }

  // For the benchmarks and the developer readouts.
  size_t BehaviourCount() const { return behaviours_.size(); }

 private:
  friend class Component;
  friend class GameObject;
  friend class SceneManager;

  void Register(Component* c);
  void Unregister(Component* c);
  void QueueWake(Component* c);
  void RunStarts();
  void RunPosted();
  template <class Fn>
  void ForEachRunning(Fn&& fn);
  void ProcessDestroyQueue();
  // Calls OnDisable/OnDestroy for the tree and stops its routines; does not delete.
  void TearDown(GameObject& go);
  // A component's last calls (OnDisable if it was enabled, OnDestroy if it woke) and the
  // end of its routines; marks it as going.
  void EndComponent(Component& c);
  void Broadcast(const std::function<void(Component&)>& fn);

  TimeState time_;
  double scaledRemainder_ = 0.0;
  int64_t fixedAccumUs_ = 0;
  int screenWidth_;
  int screenHeight_;
  bool focused_ = true;
  bool quitSent_ = false;
  bool quitRequested_ = false;
  int awakeBatch_ = 0;

  std::vector<Component*> behaviours_;
  bool behavioursDirty_ = false;
  std::vector<Handle<Component>> pendingStart_;
  std::vector<Handle<Component>> startWaiting_;  // RunStarts' second list
  std::vector<Handle<Component>> batchWake_;
  std::vector<Handle<GameObject>> destroyObjects_;
  std::vector<Handle<Component>> destroyComponents_;

  std::function<void(float)> physicsStep_;
  std::function<void()> render_;
  std::function<void()> audioMix_;
  std::function<void()> pointerEvents_;
  std::function<void()> beforeFrame_;
  mutable std::mutex postMutex_;
  std::vector<std::function<void()>> posted_;

  InputState input_;
  DeviceClock clock_;
  RandomSource random_;
  TweenManager tweens_;
  std::unique_ptr<RoutineScheduler> routines_;
  std::unique_ptr<SceneManager> scenes_;
};

// The current engine's clocks in seconds, read through free functions so that game code
// needs no engine reference (scaled and unscaled game time, the frame and fixed steps,
// the time scale, the frame count, real time since start).
namespace Time {
float time();
float unscaledTime();
float deltaTime();
float unscaledDeltaTime();
float fixedDeltaTime();
float timeScale();
void SetTimeScale(float scale);
uint64_t frameCount();
double timeAsDouble();
double realtimeSinceStartup();
}  // namespace Time

// Destroys at the end of the frame, on the current engine.
void Destroy(GameObject* go);
void Destroy(Component* c);

}  // namespace engine
