#include "economy/OfflineSystem.h"

namespace game {

// Both wait for the offline earnings; see the header.
void OfflineSystem::Init() {}

void OfflineSystem::MathOffline() {}

}  // namespace game
