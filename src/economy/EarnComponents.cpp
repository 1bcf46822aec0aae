#include "economy/EarnComponents.h"

#include "platform/assets/ComponentRegistry.h"

namespace game {

void RegisterEarnComponents() {
  [[maybe_unused]] engine::ComponentRegistry& registry = engine::ComponentRegistry::Instance();
}

}  // namespace game
