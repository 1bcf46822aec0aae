// The audio service on the game scene, heard through a capture of its sound: muted
// effects are played but not heard, and unmuting does not replay them; popups halve the
// effects and any popup's close restores them; the loop plays one effect at a time and
// asking again for it changes nothing; unmuting stopped music starts it.
#include <gtest/gtest.h>

#include "persistence/PlayerPrefsSystem.h"
#include "platform/assets/Asset.h"
#include "popups/PopupOption.h"
#include "popups/PopupQuit.h"
#include "services/MusicSystem.h"
#include "services/SoundSceneFixture.h"

namespace game {
namespace {

class MusicSystemTest : public sound_test::SoundSceneFixture {
 protected:
  void SetUp() override {
    SoundSceneFixture::SetUp();
    ASSERT_NO_FATAL_FAILURE(LoadGame());
    music = MusicSystem::Instance();
    ASSERT_TRUE(music && music->BGM && music->Sound && music->SoundLoop);
  }
  // A whole pass of the jetpack's loop, so windows of it compare like for like.
  static constexpr int kJetpackLoopFrames = 72;

  MusicSystem* music = nullptr;
};

TEST_F(MusicSystemTest, AMutedEffectIsPlayedUnheardAndUnmutingDoesNotReplayIt) {
  MusicSystem::SetSoundMute(true);
  EXPECT_TRUE(PlayerPrefsSystem::IsMuteSound());
  const size_t muted = Mark();
  MusicSystem::PlaySound(SoundName::EarnNormal);
  EXPECT_EQ(Voices(), 1u) << "the clip was put on the effects channel";
  StepFrames(40);  // longer than the coin's 0.6 s
  EXPECT_LT(RmsSince(muted), sound_test::kSilent);

  MusicSystem::SetSoundMute(false);
  EXPECT_FALSE(PlayerPrefsSystem::IsMuteSound());
  const size_t unmuted = Mark();
  StepFrames(40);
  EXPECT_LT(RmsSince(unmuted), sound_test::kSilent) << "nothing comes back";

  const size_t heard = Mark();
  MusicSystem::PlaySound(SoundName::EarnNormal);
  StepFrames(40);
  EXPECT_GT(RmsSince(heard), sound_test::kAudible) << "the same request unmuted";
}

TEST_F(MusicSystemTest, APopupHalvesTheEffectsAndAnyCloseRestoresThemWhileTheMusicStays) {
  MusicSystem::PlaySoundLoop(SoundName::Jetpack);
  StepFrames(2);
  const size_t normal = Mark();
  StepFrames(kJetpackLoopFrames);
  const double full = RmsSince(normal);
  ASSERT_GT(full, sound_test::kAudible);

  UIStation::Show<PopupOption>();
  UIStation::Show<PopupQuit>();
  ASSERT_TRUE(StepUntil([] { return UIStation::IsOpen(eUI::Option) && UIStation::IsOpen(eUI::Quit); }, 10));
  StepFrames(1);  // the level glides down within a frame
  const size_t dipped = Mark();
  StepFrames(kJetpackLoopFrames);
  EXPECT_NEAR(RmsSince(dipped) / full, 0.5, 0.01);
  EXPECT_TRUE(MusicSystem::IsVolumeDown());
  EXPECT_FLOAT_EQ(music->BGM->volume(), music->DefaultBGMVolume) << "the music is not turned down";

  // One popup goes while the other stays: the effects are back all the same.
  UIStation::Hide(eUI::Quit);
  ASSERT_TRUE(UIStation::IsOpen(eUI::Option));
  StepFrames(1);
  const size_t restored = Mark();
  StepFrames(kJetpackLoopFrames);
  EXPECT_NEAR(RmsSince(restored) / full, 1.0, 0.01);
  EXPECT_FALSE(MusicSystem::IsVolumeDown());
}

TEST_F(MusicSystemTest, TheLoopPlaysOneEffectAndAskingAgainForItChangesNothing) {
  MusicSystem::PlaySoundLoop(SoundName::Jetpack);
  const size_t start = Mark();
  StepFrames(30);
  MusicSystem::PlaySoundLoop(SoundName::Jetpack);
  EXPECT_EQ(music->SoundLoopNow, SoundName::Jetpack);
  StepFrames(60);
  EXPECT_EQ(Voices(), 1u);
  // The capture is the loop itself, going round without a restart.
  const engine::AudioPcm& loop = *music->SoundLoop->clip->pcm;
  const auto& kept = audio.Kept();
  size_t differing = 0;
  for (size_t f = start; f < Mark(); ++f) {
    if (kept[f * 2] != loop.samples[((f - start) % loop.Frames()) * 2]) ++differing;
  }
  EXPECT_EQ(differing, 0u);

  MusicSystem::StopSoundLoop();
  EXPECT_EQ(music->SoundLoopNow, SoundName::None);
  StepFrames(1);  // its fade
  const size_t stopped = Mark();
  StepFrames(20);
  EXPECT_LT(RmsSince(stopped), sound_test::kSilent);

  MusicSystem::PlaySoundLoop(SoundName::Jetpack);
  EXPECT_EQ(music->SoundLoopNow, SoundName::Jetpack);
  const size_t again = Mark();
  StepFrames(20);
  EXPECT_GT(RmsSince(again), sound_test::kAudible) << "it starts again after a stop";

  // Another effect replaces the one looping.
  MusicSystem::PlaySoundLoop(SoundName::Run);
  EXPECT_EQ(music->SoundLoopNow, SoundName::Run);
  StepFrames(1);
  EXPECT_EQ(music->SoundLoop->clip->name, "Run");
}

TEST_F(MusicSystemTest, UnmutingStoppedMusicStartsIt) {
  MusicSystem::SetBGMMute(true);
  MusicSystem::PlayBGM(BGMName::InHouse, true);
  EXPECT_EQ(music->NowBGM, BGMName::InHouse);
  ASSERT_TRUE(music->BGM->clip) << "the music is ready";
  EXPECT_FALSE(music->BGM->isPlaying()) << "muted music does not start";
  const size_t muted = Mark();
  StepFrames(20);
  EXPECT_LT(RmsSince(muted), sound_test::kSilent);

  MusicSystem::SetBGMMute(false);
  EXPECT_FALSE(PlayerPrefsSystem::IsMuteBGM());
  EXPECT_TRUE(music->BGM->isPlaying());
  const size_t playing = Mark();
  StepFrames(60);
  EXPECT_GT(RmsSince(playing), sound_test::kAudible);
  EXPECT_TRUE(music->BGM->loop());
}

TEST_F(MusicSystemTest, TheStoredSwitchesApplyToTheSources) {
  for (const sound_test::Switches& c : sound_test::kEverySwitchSetting) {
    SCOPED_TRACE(::testing::Message() << "music muted " << c.bgm << ", sounds muted " << c.sound);
    Store(c);
    MusicSystem::SetMusicSystem();
    EXPECT_EQ(music->BGM->mute(), c.bgm);
    EXPECT_EQ(music->Sound->mute(), c.sound);
    EXPECT_EQ(music->SoundLoop->mute(), c.sound);
  }
}

TEST_F(MusicSystemTest, SilencingEverythingOrTheLoopAndBack) {
  const float bgm = music->DefaultBGMVolume, sound = music->DefaultSoundVolume;
  const struct {
    const char* name;
    void (*act)();
    float bgm, sound, loop;
  } steps[] = {
      {"all silent", [] { MusicSystem::SetVolumeZero(true); }, 0.0f, 0.0f, 0.0f},
      {"all back", [] { MusicSystem::SetVolumeZero(false); }, bgm, sound, sound},
      {"the loop silent", [] { MusicSystem::SetSoundLoopVolumeZero(true); }, bgm, sound, 0.0f},
      {"the loop back", [] { MusicSystem::SetSoundLoopVolumeZero(false); }, bgm, sound, sound},
  };
  for (const auto& s : steps) {
    SCOPED_TRACE(s.name);
    s.act();
    EXPECT_FLOAT_EQ(music->BGM->volume(), s.bgm);
    EXPECT_FLOAT_EQ(music->Sound->volume(), s.sound);
    EXPECT_FLOAT_EQ(music->SoundLoop->volume(), s.loop);
  }
}

TEST_F(MusicSystemTest, AClipThatDoesNotLoadIsIgnored) {
  MusicSystem::PlaySound(static_cast<SoundName>(99));
  MusicSystem::PlaySoundLoop(static_cast<SoundName>(98));
  StepFrames(5);
  EXPECT_EQ(Voices(), 0u);
  EXPECT_EQ(music->SoundLoopNow, SoundName::None);
  // The misses are logged, nothing more.
  EXPECT_EQ(log.Count(engine::LogLevel::Error, "Sound,asset key = Sound_"), 2);
  log.Clear();
}

}  // namespace
}  // namespace game
