#pragma once
// Tweens: a value moved from a start to an end over a duration, through an easing
// (ease-out quadratic unless set, an Ease kind, or a curve asset, which may overshoot).
// A tween starts on the frame after it is made, reads its start value then, calls its
// completion callback once when it reaches the end, and can be killed. The Tween
// handle reads as finished once the tween has completed or been killed. A tween with a
// target object dies quietly with it.
#include <cstdint>
#include <functional>
#include <glm/glm.hpp>
#include <memory>
#include <vector>

#include "platform/core/AnimationCurve.h"
#include "platform/core/Easing.h"

namespace engine {

class Object;
class Transform;
class TweenManager;

// Something whose colour alpha can be faded (images, sprites, texts).
class IColorAlpha {
 public:
  virtual ~IColorAlpha() = default;
  virtual float GetAlpha() const = 0;
  virtual void SetAlpha(float alpha) = 0;
};

class Tween {
 public:
  Tween() = default;

  bool IsFinished() const;
  bool IsActive() const { return !IsFinished(); }
  // Stops the tween; with complete, first jumps to the end and runs the callback.
  void Kill(bool complete = false);

  Tween& SetEase(Ease ease);
  Tween& SetEase(const AnimationCurve& curve);
  Tween& OnComplete(std::function<void()> callback);
  Tween& SetDelay(float seconds);
  // Runs on unscaled time (keeps moving at time scale 0).
  Tween& SetUpdate(bool unscaledTime);
  Tween& SetTarget(const Object* target);

 private:
  friend class TweenManager;
  Tween(TweenManager* m, uint32_t index, uint32_t generation) : manager_(m), index_(index), generation_(generation) {}
  TweenManager* manager_ = nullptr;
  uint32_t index_ = 0;
  uint32_t generation_ = 0;
};

class TweenManager {
 public:
  TweenManager() = default;
  ~TweenManager();

  // Begin runs once when the tween starts and returns the function that applies an
  // eased fraction.
  using Begin = std::function<std::function<void(float)>()>;
  Tween Create(Begin begin, float duration);

  // The frame now running (the engine calls it as each frame begins): a tween made
  // during it first runs on the next.
  void BeginFrame(uint64_t frame) { frame_ = frame; }

  void Tick(float deltaTime, float unscaledDeltaTime, uint64_t frame);
  void KillAll();
  size_t ActiveCount() const { return order_.size(); }

 private:
  friend class Tween;
  struct Core {
    uint32_t generation = 1;
    bool live = false;
    bool started = false;
    bool unscaled = false;
    bool hasTarget = false;
    uint32_t targetIndex = 0, targetGeneration = 0;
    uint64_t createdFrame = 0;
    float duration = 0.0f;
    float delay = 0.0f;
    float elapsed = 0.0f;
    Ease ease = kDefaultEase;
    std::shared_ptr<AnimationCurve> curve;
    Begin begin;
    // Shared so the tick can hold it cheaply while the setter runs (a setter may make
    // tweens and move the slots).
    std::shared_ptr<const std::function<void(float)>> apply;
    std::function<void()> onComplete;

    float Eased(float t) const { return curve ? curve->Evaluate(t) : Evaluate(ease, t); }
  };
  Core* Get(uint32_t index, uint32_t generation);
  void Release(uint32_t index);
  void Complete(Core& c, uint32_t index);

  std::vector<Core> slots_;
  std::vector<uint32_t> free_;
  std::vector<uint32_t> order_;  // live tweens in creation order
  uint64_t frame_ = 0;
};

// Factories on the current engine's tween manager.
namespace Tweens {
Tween To(std::function<void(float)> setter, float from, float to, float duration);
Tween To(std::function<float()> getter, std::function<void(float)> setter, float to, float duration);
Tween LocalMove(Transform& t, const glm::vec3& to, float duration);
Tween Scale(Transform& t, const glm::vec3& to, float duration);
Tween LocalRotate(Transform& t, const glm::vec3& eulerTo, float duration);
// Fades a component's colour alpha; the component must also be an IColorAlpha.
Tween Fade(Object& target, float to, float duration);
// Calls back after a delay, as a tween (so it can be killed like one).
Tween DelayedCall(float seconds, std::function<void()> callback);
}  // namespace Tweens

}  // namespace engine
