/*
 * Ties the component names used in data files to their classes; the strings must match those files
 * exactly.
 */
#include "content/ContentComponents.h"

#include "content/ParticleRecycler.h"
#include "content/PoolSystem.h"
#include "platform/assets/ComponentRegistry.h"

namespace game {

void RegisterContentComponents() {
  engine::ComponentRegistry& registry = engine::ComponentRegistry::Instance();
  registry.Register<ParticleRecycler>("ParticleRecycler");
  registry.Register<PoolSystem>("PoolSystem");
}

}  // namespace game
