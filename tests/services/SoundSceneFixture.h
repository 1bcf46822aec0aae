#pragma once
// The game scene of the HUD fixture with its sound captured: the audio module mixes a
// frame's worth of samples each frame into memory, so a test hears what the game plays.
//
//   const size_t from = Mark();   // the sound from now on
//   StepFrames(30);
//   EXPECT_GT(RmsSince(from), kAudible);
#include <cmath>
#include <cstddef>

#include "persistence/PlayerPrefsSystem.h"
#include "platform/audio/AudioMixer.h"
#include "platform/audio/AudioSystem.h"
#include "ui/HudSceneFixture.h"

namespace sound_test {

// Loudness (root mean square, 1 = full scale) above which something is heard, and below
// which the capture is silence.
inline constexpr double kAudible = 0.01;
inline constexpr double kSilent = 1e-4;

// The player's two switches as stored: music muted, sounds muted.
struct Switches {
  bool bgm, sound;
};
// Every setting of the two.
inline constexpr Switches kEverySwitchSetting[] = {{false, false}, {true, false}, {false, true}, {true, true}};

class SoundSceneFixture : public hud_test::HudSceneFixture {
 protected:
  SoundSceneFixture() { audio.KeepInMemory(true); }
  void SetUp() override {
    HudSceneFixture::SetUp();
    audio.Install(engine);
  }

  // The frame of the capture that the next frame's sound starts at.
  size_t Mark() const { return audio.Kept().size() / engine::kAudioChannels; }
  // The loudness of the capture from frame `from` (both channels), up to `to` (the end).
  double RmsSince(size_t from, size_t to = static_cast<size_t>(-1)) const {
    const auto& kept = audio.Kept();
    const size_t end = std::min(to, kept.size() / engine::kAudioChannels) * engine::kAudioChannels;
    double sum = 0.0;
    for (size_t i = from * engine::kAudioChannels; i < end; ++i) sum += static_cast<double>(kept[i]) * kept[i];
    const size_t n = end > from * engine::kAudioChannels ? end - from * engine::kAudioChannels : 1;
    return std::sqrt(sum / static_cast<double>(n)) / 32768.0;
  }
  size_t Voices() { return audio.Mixer()->VoiceCount(); }
  // Stores the switches as the preference store holds them.
  static void Store(const Switches& switches) {
    game::PlayerPrefsSystem::SetIsMuteBGM(switches.bgm);
    game::PlayerPrefsSystem::SetIsMuteSound(switches.sound);
  }

  engine::AudioSystem audio{engine::AudioOutput::Capture};
};

}  // namespace sound_test
