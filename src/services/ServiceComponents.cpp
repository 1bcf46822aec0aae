/*
 * Ties the names "BGM", "Sound" and "SoundLoop" to MusicSystem's three source handles in the
 * component registry.
 */
#include "services/ServiceComponents.h"

#include "platform/assets/ComponentRegistry.h"
#include "services/MusicSystem.h"

namespace game {

void RegisterServiceComponents() {
  engine::ComponentRegistry::Instance()
      .Register<MusicSystem>("MusicSystem")
      .Field("BGM", &MusicSystem::BGM)
      .Field("Sound", &MusicSystem::Sound)
      .Field("SoundLoop", &MusicSystem::SoundLoop);
}

}  // namespace game
