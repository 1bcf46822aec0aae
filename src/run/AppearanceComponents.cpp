/*
 * Registers DogPart and Treasure with the engine's component registry under string names, and
 * binds their joint and item transforms to field names, so that both can be found by name.
 */
#include "run/AppearanceComponents.h"

#include "platform/assets/ComponentRegistry.h"
#include "run/DogPart.h"
#include "run/Treasure.h"

namespace game {

void RegisterAppearanceComponents() {
  engine::ComponentRegistry& registry = engine::ComponentRegistry::Instance();

  registry.Register<DogPart>("DogPart")
      .Field("TransformJoinHead", &DogPart::TransformJoinHead)
      .Field("TransformJoinCloak", &DogPart::TransformJoinCloak)
      .Field("TransformJoinBody", &DogPart::TransformJoinBody);

  registry.Register<Treasure>("Treasure").Field("TransformItem", &Treasure::TransformItem);
}

}  // namespace game
