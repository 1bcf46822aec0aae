/*
 * Recovers its own object into the pool, or does nothing without one.
 */
#include "content/ParticleRecycler.h"

#include "content/PoolSystem.h"

namespace game {

void ParticleRecycler::OnParticleSystemStopped() {
  if (PoolSystem* pool = PoolSystem::Instance()) pool->Recover(&gameObject());
}

}  // namespace game
