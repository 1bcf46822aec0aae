/*
 * Runs time-based value changes held in reusable slots, which Tween handles address by index and
 * generation. Create fills a slot and appends it to order_; Tick walks order_ once a frame, counts
 * down the delay, calls begin to read the start value, then passes eased fractions to the setter
 * that begin returned. Callbacks may create or kill tweens, so slots are looked up again after
 * user code has run. A finished slot goes dead at once but becomes free for reuse when it leaves
 * order_. The Tweens functions build such begin and setter pairs for common cases.
 */
#include "platform/core/Tween.h"

#include <algorithm>
#include <exception>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Object.h"
#include "platform/core/Transform.h"

namespace engine {

TweenManager::~TweenManager() = default;

// Resolves a handle, or gives null once its tween is over. The pointer holds until slots_ next
// grows, so it must not be kept across a callback.
TweenManager::Core* TweenManager::Get(uint32_t index, uint32_t generation) {
  if (index >= slots_.size()) return nullptr;
  Core& c = slots_[index];
  if (!c.live || c.generation != generation) return nullptr;
  // A tween whose target is gone is dead already; the next tick releases it.
  if (c.hasTarget && !Object::Lookup(c.targetIndex, c.targetGeneration)) return nullptr;
  return &c;
}

Tween TweenManager::Create(Begin begin, float duration) {
  uint32_t index;
  if (!free_.empty()) {
    index = free_.back();
    free_.pop_back();
  } else {
    index = static_cast<uint32_t>(slots_.size());
    slots_.emplace_back();
  }
  Core& c = slots_[index];
  // The generation outlives the reset; back at 1, it could match old handles to this slot's
  // earlier tweens.
  const uint32_t gen = c.generation;
  c = Core{};
  c.generation = gen;
  c.live = true;
  c.duration = std::max(0.0f, duration);
  c.begin = std::move(begin);
  c.createdFrame = frame_;
  order_.push_back(index);
  return Tween(this, index, gen);
}

void TweenManager::Release(uint32_t index) {
  Core& c = slots_[index];
  if (!c.live) return;
  c.live = false;
  // Raising the generation makes existing handles read as finished. On wrap-around it skips 0, the
  // value in a default Tween.
  if (++c.generation == 0) c.generation = 1;
  c.begin = nullptr;
  c.apply = nullptr;
  c.onComplete = nullptr;
  c.curve.reset();
  // The slot is reused only once it has left order_ (at the end of a tick); reused
  // sooner, it would sit in order_ twice and its new tween would run twice a frame.
}

void TweenManager::Complete(Core& c, uint32_t index) {
  // Taken out first because Release clears it. The callback runs after the release, so it sees its
  // own tween as finished and may create new ones.
  std::function<void()> done = std::move(c.onComplete);
  Release(index);
  if (done) done();
}

void TweenManager::Tick(float deltaTime, float unscaledDeltaTime, uint64_t frame) {
  frame_ = frame;
  // Tweens appended by callbacks lie beyond this count and wait for a later tick.
  const size_t n = order_.size();
  for (size_t i = 0; i < n && i < order_.size(); ++i) {  // a callback may have killed them all
    const uint32_t index = order_[i];
    // Re-fetch each time: callbacks may create tweens and grow the slot array.
    if (!slots_[index].live || slots_[index].createdFrame >= frame) continue;
    try {
      Core& c = slots_[index];
      if (c.hasTarget && !Object::Lookup(c.targetIndex, c.targetGeneration)) {
        Release(index);
        continue;
      }
      float dt = c.unscaled ? unscaledDeltaTime : deltaTime;
      if (c.delay > 0.0f) {
        c.delay -= dt;
        if (c.delay > 0.0f) continue;
        // With a delay of 0.25 and a frame of 0.5, the delay falls to -0.25 and the tween starts
        // with 0.25 already elapsed.
        dt = -c.delay;  // what is left of this frame after the delay ran out
        c.delay = 0.0f;
      }
      if (!c.started) {
        c.started = true;
        if (c.begin) {
          // Runs from a copy, since creating a tween inside it can move the slot that holds the
          // original.
          Begin begin = c.begin;
          auto apply = std::make_shared<const std::function<void(float)>>(begin());
          slots_[index].apply = std::move(apply);  // begin may have grown the slots
        }
      }
      Core& cur = slots_[index];
      cur.elapsed += dt;
      const bool end = cur.elapsed >= cur.duration;
      // The last call gets exactly 1, not 2.3 / 2 = 1.15 when a 2 second tween overruns. This also
      // avoids dividing by a zero duration.
      const float t = end || cur.duration <= 0.0f ? 1.0f : cur.elapsed / cur.duration;
      const float eased = cur.Eased(t);
      const uint32_t generation = cur.generation;
      // This copy keeps the function alive if the setter kills its own tween, which resets the
      // slot's pointer.
      const auto apply = cur.apply;
      if (apply && *apply) (*apply)(eased);
      Core& after = slots_[index];  // the setter may have created tweens or killed this one
      if (end && after.live && after.generation == generation) Complete(after, index);
    } catch (const std::exception& e) {
      Log::Error("Tween ended by an exception: {}", e.what());
      Release(index);
    }
  }
  std::erase_if(order_, [this](uint32_t index) {
    if (slots_[index].live) return false;
    free_.push_back(index);
    return true;
  });
}

// Completion callbacks are dropped. Clearing order_ as well keeps a running Tick from freeing the
// same slots a second time.
void TweenManager::KillAll() {
  for (uint32_t index : order_) {
    Release(index);
    free_.push_back(index);
  }
  order_.clear();
}

bool Tween::IsFinished() const { return !manager_ || !manager_->Get(index_, generation_); }

void Tween::Kill(bool complete) {
  if (!manager_) return;
  TweenManager::Core* c = manager_->Get(index_, generation_);
  if (!c) return;
  if (!complete) {
    manager_->Release(index_);
    return;
  }
  try {
    if (!c->started) {
      c->started = true;
      if (c->begin) c->apply = std::make_shared<const std::function<void(float)>>(c->begin());
    }
    const auto apply = c->apply;
    const float end = c->Eased(1.0f);
    if (apply && *apply) (*apply)(end);
    // Looked up again because the setter may have killed this tween, in which case the completion
    // callback must not run.
    c = manager_->Get(index_, generation_);
    if (c) manager_->Complete(*c, index_);
  } catch (const std::exception& e) {
    Log::Error("Tween ended by an exception: {}", e.what());
    manager_->Release(index_);
  }
}

Tween& Tween::SetEase(Ease ease) {
  if (auto* c = manager_ ? manager_->Get(index_, generation_) : nullptr) {
    c->ease = ease;
    // Eased prefers a curve over the ease kind, so an earlier curve has to go.
    c->curve.reset();
  }
  return *this;
}

Tween& Tween::SetEase(const AnimationCurve& curve) {
  if (auto* c = manager_ ? manager_->Get(index_, generation_) : nullptr) {
    c->curve = std::make_shared<AnimationCurve>(curve);
  }
  return *this;
}

Tween& Tween::OnComplete(std::function<void()> callback) {
  if (auto* c = manager_ ? manager_->Get(index_, generation_) : nullptr) c->onComplete = std::move(callback);
  return *this;
}

// The delay also works on a tween that is already running: it pauses for that long.
Tween& Tween::SetDelay(float seconds) {
  if (auto* c = manager_ ? manager_->Get(index_, generation_) : nullptr) c->delay = std::max(0.0f, seconds);
  return *this;
}

Tween& Tween::SetUpdate(bool unscaledTime) {
  if (auto* c = manager_ ? manager_->Get(index_, generation_) : nullptr) c->unscaled = unscaledTime;
  return *this;
}

Tween& Tween::SetTarget(const Object* target) {
  if (auto* c = manager_ ? manager_->Get(index_, generation_) : nullptr) {
    // Null unties the tween. A target is remembered by slot and generation, not by pointer, so its
    // destruction can be noticed.
    c->hasTarget = target != nullptr;
    if (target) {
      c->targetIndex = target->SlotIndex();
      c->targetGeneration = target->SlotGeneration();
    }
  }
  return *this;
}

namespace Tweens {
namespace {
TweenManager& M() { return Engine::Current().Tweens(); }

template <class V>
V Lerp(const V& a, const V& b, float t) {
  // Fractions above 1 overshoot: from 0 to 10, 1.5 gives 15.
  return a + (b - a) * t;
}
}  // namespace

Tween To(std::function<void(float)> setter, float from, float to, float duration) {
  return M().Create(
      [setter = std::move(setter), from, to]() -> std::function<void(float)> {
        return [setter, from, to](float e) { setter(Lerp(from, to, e)); };
      },
      duration);
}

Tween To(std::function<float()> getter, std::function<void(float)> setter, float to, float duration) {
  return M().Create(
      [getter = std::move(getter), setter = std::move(setter), to]() -> std::function<void(float)> {
        // Read when the tween starts, after its delay, so it picks up changes made since creation.
        const float from = getter();
        return [setter, from, to](float e) { setter(Lerp(from, to, e)); };
      },
      duration);
}

// SetTarget makes Tick drop the tween if the transform is gone before begin reads through the
// handle; the setter checks the handle again by itself.
Tween LocalMove(Transform& t, const glm::vec3& to, float duration) {
  Handle<Transform> h(&t);
  return M()
      .Create(
          [h, to]() -> std::function<void(float)> {
            const glm::vec3 from = h->localPosition();
            return [h, from, to](float e) {
              if (Transform* tr = h.Get()) tr->SetLocalPosition(Lerp(from, to, e));
            };
          },
          duration)
      .SetTarget(&t);
}

Tween Scale(Transform& t, const glm::vec3& to, float duration) {
  Handle<Transform> h(&t);
  return M()
      .Create(
          [h, to]() -> std::function<void(float)> {
            const glm::vec3 from = h->localScale();
            return [h, from, to](float e) {
              if (Transform* tr = h.Get()) tr->SetLocalScale(Lerp(from, to, e));
            };
          },
          duration)
      .SetTarget(&t);
}

// Slerp takes the shorter way round, so going from 0 to 270 degrees turns back by 90, and a target
// of 360 does not move.
Tween LocalRotate(Transform& t, const glm::vec3& eulerTo, float duration) {
  Handle<Transform> h(&t);
  const glm::quat to = Transform::EulerToQuat(eulerTo);
  return M()
      .Create(
          [h, to]() -> std::function<void(float)> {
            const glm::quat from = h->localRotation();
            return [h, from, to](float e) {
              // Slerp does not extrapolate; overshooting curves are clamped here.
              if (Transform* tr = h.Get()) tr->SetLocalRotation(glm::slerp(from, to, std::clamp(e, 0.0f, 1.0f)));
            };
          },
          duration)
      .SetTarget(&t);
}

Tween Fade(Object& target, float to, float duration) {
  auto* alpha = dynamic_cast<IColorAlpha*>(&target);
  if (!alpha) {
    Log::Error("Fade on \"{}\", which has no colour alpha", target.name);
    return {};
  }
  // The alpha pointer cannot tell whether its object still exists, so this handle to the same
  // object is checked before the setter uses it.
  Handle<Object> h(&target);
  return M()
      .Create(
          [h, alpha, to]() -> std::function<void(float)> {
            const float from = alpha->GetAlpha();
            return [h, alpha, from, to](float e) {
              if (h.Get()) alpha->SetAlpha(Lerp(from, to, e));
            };
          },
          duration)
      .SetTarget(&target);
}

// The wait is the tween's duration. Begin returns an empty function, which Tick skips, leaving
// just the completion callback.
Tween DelayedCall(float seconds, std::function<void()> callback) {
  return M()
      .Create([]() -> std::function<void(float)> { return nullptr; }, seconds)
      .SetEase(Ease::Linear)
      .OnComplete(std::move(callback));
}

}  // namespace Tweens

}  // namespace engine
