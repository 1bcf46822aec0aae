#pragma once
// The take-off grade badge ("Super!", "Good", "OK", "Fail") that pops up over the
// screen for a second, taken from the object pool and given back after its second.
// The four pictures are the current language's LocalSpriteTable rows "Grade_Fail",
// "Grade_OK", "Grade_Good" and "Grade_Super", read when the element first shows.
#include <array>
#include <memory>

#include "platform/assets/Asset.h"
#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/core/Task.h"
#include "platform/render/Animator.h"
#include "platform/ui/Image.h"
#include "run/DogStates.h"

namespace game {

class JumpEffectElement final : public engine::Component {
 public:
  // The LocalSpriteTable rows of the four grades, by eJumpEffect value.
  static constexpr std::array<const char*, 4> kGradeRows = {"Grade_Fail", "Grade_OK", "Grade_Good", "Grade_Super"};
  // How long a badge stays before it goes back to the pool.
  static constexpr float kLifeSeconds = 1.0f;

  // Set in the template.
  engine::Handle<engine::Image> ImageEffect;
  // The grade pictures by eJumpEffect value.
  std::array<std::shared_ptr<engine::Sprite>, 4> SpritesEffect;
  engine::Handle<engine::Animator> AnimatorJumpEffect;
  // Not read: the badge's life is kLifeSeconds.
  float DisappearTime = 1.0f;

  // Shows the grade's picture at its own size, starts the badge's clip 0.01 s later
  // ("Good" for OK and Good, "Super", "Fail") and goes back to the pool after a second.
  void Show(eJumpEffect grade);

  // The clip a grade plays.
  static const char* ClipOf(eJumpEffect grade);

 private:
  static engine::Task<void> SetPicture(engine::Handle<JumpEffectElement> self, eJumpEffect grade);
};

}  // namespace game
