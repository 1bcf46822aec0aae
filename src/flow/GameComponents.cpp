#include "flow/GameComponents.h"

#include "content/ContentComponents.h"
#include "ui/UIGameComponents.h"

namespace game {

void RegisterGameComponents() {
  RegisterContentComponents();
  RegisterUIGameComponents();
}

}  // namespace game
