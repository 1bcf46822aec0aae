#pragma once
// The game's music and sounds: one service object that survives scene changes (the boot
// scene holds it with its three sources; made on first use where it is missing). It plays
// through three audio sources: the music (BGM), one-shot effects that overlap (Sound)
// and one looping effect, the run-up's steps or the jetpack (SoundLoop). Each sound is
// loaded by name through the resource station on first use ("Sound" category, ".wav";
// music "BGM", ".mp3"), which keeps it for the run. The player's two switches are kept
// in the preference store ("IsMuteBGM", "IsMuteSound"); every popup halves the effects
// while it is up.
//
// The operations are class-wide and act on the one instance; with no engine running
// they do nothing. Play requests load asynchronously: a cached clip plays at once, a clip
// that fails to load is ignored.
#include <cstdint>
#include <memory>
#include <string_view>

#include "platform/audio/AudioSource.h"
#include "platform/core/Object.h"
#include "platform/core/ProcessState.h"
#include "platform/core/Singleton.h"
#include "platform/core/Task.h"

namespace engine {
class AudioClip;
}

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

// The music; each plays the clip named like the member (BGM category, ".mp3").
enum class BGMName : int32_t {
  None = 0,
  InHouse = 1,
};

// The member name ("ButtonYes"), which is also the clip's file name; "" outside the enumeration.
std::string_view SoundNameName(SoundName sound);
std::string_view BGMNameName(BGMName bgm);

class MusicSystem final : public engine::SingletonMono<MusicSystem> {
 public:
  static constexpr bool kMadeOnDemand = true;

  // Set in the scene; made on the object when missing.
  engine::Handle<engine::AudioSource> BGM;
  engine::Handle<engine::AudioSource> Sound;
  engine::Handle<engine::AudioSource> SoundLoop;
  // The music's and the effects' volumes as found at creation (the loop plays at the effects').
  float DefaultBGMVolume = 1.0f;
  float DefaultSoundVolume = 1.0f;
  // The music last asked for.
  BGMName NowBGM = BGMName::None;
  // The clip being handed to a source during a play request.
  std::shared_ptr<engine::AudioClip> AudioClipBGMTemp;
  std::shared_ptr<engine::AudioClip> AudioClipSoundTemp;
  std::shared_ptr<engine::AudioClip> AudioClipSoundLoopTemp;
  // The effect on the loop source; None when it is stopped.
  SoundName SoundLoopNow = SoundName::None;

  // Plays the effect once over the others (None is never played).
  static void PlaySound(SoundName sound);
  // Starts the effect looping, replacing the one looping; asking again for the one that
  // loops changes nothing.
  static void PlaySoundLoop(SoundName sound);
  static void StopSoundLoop();
  // Starts the music (unless muted). Asking for the music already chosen only starts it
  // again if it stopped.
  static void PlayBGM(BGMName bgm, bool loop);
  // The switches: mute or unmute and store the result; unmuting stopped music starts it.
  static void SetBGMMute(bool mute);
  static void SetSoundMute(bool mute);
  // Applies the stored switches to the sources.
  static void SetMusicSystem();
  // A popup came up (the effects and the loop at half volume) or went (back to normal).
  static void SetVolumeDown(bool isDown);
  // Everything silent, or back to the normal volumes.
  static void SetVolumeZero(bool isZero);
  // The loop silent, or back to the effects' volume.
  static void SetSoundLoopVolumeZero(bool isZero);

  // Readouts: the last effect asked for (None before the first) and how many were
  // asked for since launch; whether the effects play at the popups' half volume.
  static SoundName LastSound();
  static int SoundCount();
  static bool IsVolumeDown();

 protected:
  void Awake() override;

 private:
  // The instance, made when needed; null with no engine running.
  static MusicSystem* Current();
  static engine::Task<std::shared_ptr<engine::AudioClip>> LoadSound(SoundName sound);
  static engine::Task<void> PlayOnce(engine::Handle<MusicSystem> self, SoundName sound);
  static engine::Task<void> PlayLooping(engine::Handle<MusicSystem> self, SoundName sound);
  static engine::Task<void> PlayMusic(engine::Handle<MusicSystem> self, BGMName bgm);

  inline static engine::ProcessStatic<SoundName> lastSound_{SoundName::None};
  inline static engine::ProcessStatic<int> soundCount_{0};
};

}  // namespace game
