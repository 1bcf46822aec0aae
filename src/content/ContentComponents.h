#pragma once
// Registers the content components by name, so that scene and template files can use them.

namespace game {

// ParticleRecycler and PoolSystem; call once at start-up.
void RegisterContentComponents();

}  // namespace game
