#pragma once
// Returns a particle effect to the object pool when the effect finishes. The particle
// system calls OnParticleSystemStopped on the components of its object when it stops
// (the effect must be set up to report its stop).
#include "platform/core/Component.h"
#include "platform/render/ParticleSystem.h"

namespace game {

class ParticleRecycler final : public engine::Component, public engine::IParticleStopListener {
 public:
  void OnParticleSystemStopped() override;
};

}  // namespace game
