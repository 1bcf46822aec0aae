#include "run/AppearanceComponents.h"

#include "platform/assets/ComponentRegistry.h"

namespace game {

void RegisterAppearanceComponents() {
  [[maybe_unused]] engine::ComponentRegistry& registry = engine::ComponentRegistry::Instance();
}

}  // namespace game
