#pragma once
// A curve of keyframes with tangents, evaluated by cubic Hermite interpolation between
// keys and held flat outside them. Used as a tween easing (a popup's scale curve,
// which overshoots) and by data assets.
#include <vector>

namespace engine {

struct Keyframe {
  float time = 0.0f;
  float value = 0.0f;
  float inTangent = 0.0f;
  float outTangent = 0.0f;
};

class AnimationCurve {
 public:
  AnimationCurve() = default;
  explicit AnimationCurve(std::vector<Keyframe> keys);

  static AnimationCurve Linear(float t0, float v0, float t1, float v1);
  static AnimationCurve EaseInOut(float t0, float v0, float t1, float v1);

  float Evaluate(float time) const;
  const std::vector<Keyframe>& keys() const { return keys_; }
  bool empty() const { return keys_.empty(); }
  void AddKey(const Keyframe& k);

 private:
  std::vector<Keyframe> keys_;  // sorted by time
};

}  // namespace engine
