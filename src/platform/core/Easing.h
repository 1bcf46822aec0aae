#pragma once
// Easing functions for tweens: t in [0, 1] to an eased fraction (which may leave
// [0, 1] for the overshooting kinds). The default is ease-out quadratic.
namespace engine {

enum class Ease {
  Linear,
  InQuad,
  OutQuad,
  InOutQuad,
  InCubic,
  OutCubic,
  InOutCubic,
  InSine,
  OutSine,
  InOutSine,
  InBack,
  OutBack,
  InOutBack,
  OutBounce,
  OutElastic,
};

constexpr Ease kDefaultEase = Ease::OutQuad;

float Evaluate(Ease ease, float t);
const char* EaseName(Ease ease);

}  // namespace engine
