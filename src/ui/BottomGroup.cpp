#include "ui/BottomGroup.h"

namespace game {

void BottomGroup::ShowBottomGroup(bool show) {
  if (engine::Animator* animator = AnimatorBottom.Get()) animator->Play(show ? "Show" : "Hide", 0, 0.0f);
}

}  // namespace game
