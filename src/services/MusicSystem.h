#pragma once
// The game's music and sounds. For now it only records whether the music is turned
// down while a popup is up; the audio layer (music and sound sources on the engine's
// audio module) comes with the sound work, keeping these calls.
namespace game {

class MusicSystem {
 public:
  // Turns the music down (a popup came up) or back up (it went).
  static void SetVolumeDown(bool down);
  static bool IsVolumeDown();

 private:
  inline static bool volumeDown_ = false;
};

}  // namespace game
