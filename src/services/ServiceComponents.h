#pragma once

namespace game {

// Registers the service components that scenes place (MusicSystem and its sources).
void RegisterServiceComponents();

}  // namespace game
