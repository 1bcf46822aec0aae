#include "services/MusicSystem.h"

namespace game {

void MusicSystem::SetVolumeDown(bool down) { volumeDown_ = down; }

bool MusicSystem::IsVolumeDown() { return volumeDown_; }

}  // namespace game
