#pragma once
// The game's music and sounds. For now it records whether the music is turned down
// while a popup is up, which sound effect the game asked for last and which effect the
// looping channel plays (the run-up steps, the jetpack); the audio layer
// (music and sound sources on the engine's audio module, clips loaded by name) comes
// with the sound work, keeping these calls.
#include <cstdint>
#include <string_view>

#include "platform/core/ProcessState.h"

namespace game {

// The sound effects; each plays the clip named like the member (Sound category, ".wav").
enum class SoundName : int32_t {
  None = 0,  // never played; marks the looping channel as stopped
  ButtonYes = 1,
  ButtonNo = 2,
  CostMoney = 3,
  Doge = 4,
  EarnNormal = 5,
  EarnX2 = 6,
  Jetpack = 7,
  Jump = 8,
  Land = 9,
  TreasureOpen = 10,
  Run = 11,
  Reward = 12,
};

// The member name ("ButtonYes"), which is also the clip's file name; "" outside the enumeration.
std::string_view SoundNameName(SoundName sound);

class MusicSystem {
 public:
  // Turns the music down (a popup came up) or back up (it went).
  static void SetVolumeDown(bool down);
  static bool IsVolumeDown();

  // Plays the effect once. Until the audio layer exists nothing is heard: the request
  // is only recorded (None is ignored, as it is never played).
  static void PlaySound(SoundName sound);
  // The last effect asked for (None before the first), and how many were asked for.
  static SoundName LastSound();
  static int SoundCount();
  // Starts the effect looping on the loop channel, replacing the one playing; asking
  // again for the one playing changes nothing. For now only recorded, like PlaySound.
  static void PlaySoundLoop(SoundName sound);
  // Stops the loop channel.
  static void StopSoundLoop();
  // The effect the loop channel plays, None when stopped.
  static SoundName SoundLoopNow();

 private:
  inline static engine::ProcessStatic<bool> volumeDown_{false};
  inline static engine::ProcessStatic<SoundName> lastSound_{SoundName::None};
  inline static engine::ProcessStatic<int> soundCount_{0};
  inline static engine::ProcessStatic<SoundName> soundLoopNow_{SoundName::None};
};

}  // namespace game
