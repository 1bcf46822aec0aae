#include "flow/GameComponents.h"

#include "content/ContentComponents.h"

namespace game {

void RegisterGameComponents() { RegisterContentComponents(); }

}  // namespace game
