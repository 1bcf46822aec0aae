#include "services/MusicSystem.h"

#include <array>

namespace game {

std::string_view SoundNameName(SoundName sound) {
  constexpr std::array<std::string_view, 13> names = {"None",         "ButtonYes", "ButtonNo", "CostMoney", "Doge",
                                                      "EarnNormal",   "EarnX2",    "Jetpack",  "Jump",      "Land",
                                                      "TreasureOpen", "Run",       "Reward"};
  const auto index = static_cast<size_t>(sound);
  return index < names.size() ? names[index] : std::string_view();
}

void MusicSystem::SetVolumeDown(bool down) { volumeDown_ = down; }

bool MusicSystem::IsVolumeDown() { return volumeDown_; }

void MusicSystem::PlaySound(SoundName sound) {
  if (sound == SoundName::None) return;
  lastSound_ = sound;
  ++soundCount_;
}

SoundName MusicSystem::LastSound() { return lastSound_; }

int MusicSystem::SoundCount() { return soundCount_; }

void MusicSystem::PlaySoundLoop(SoundName sound) {
  if (sound == SoundName::None || sound == soundLoopNow_) return;
  soundLoopNow_ = sound;
}

void MusicSystem::StopSoundLoop() { soundLoopNow_ = SoundName::None; }

SoundName MusicSystem::SoundLoopNow() { return soundLoopNow_; }

}  // namespace game
