// The settings popup on the game scene, tapped as a player taps it and heard through a
// capture of the game's sound: the switches show the stored flags, flip them, start the
// music when it comes back on, and the sounds switch's own click is silent when it mutes;
// the rate button opens the game's store page; the hidden image toggles the developer
// readouts only in developer mode; the ghost switch keeps its choice in the preferences
// file; scripts reach every control by its path.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <string>

#include "devtools/Cheater.h"
#include "persistence/PlayerPrefsSystem.h"
#include "platform/app/Application.h"
#include "platform/storage/PreferenceStore.h"
#include "platform/ui/EventSystem.h"
#include "popups/PopupOption.h"
#include "services/MusicSystem.h"
#include "services/SoundSceneFixture.h"

namespace game {
namespace {

class OptionPopupTest : public sound_test::SoundSceneFixture {
 protected:
  void TearDown() override {
    engine::Application::SetOpenUrlHandler({});
    SoundSceneFixture::TearDown();
  }

  // The option button's tap, and frames until the popup has popped in and its button's
  // sound has ended.
  PopupOption* Open() {
    TapObject("MainGroup/TopGroup/ButtonOption");
    EXPECT_TRUE(StepUntil([] { return UIStation::IsOpen(eUI::Option); }, 30));
    StepFrames(40);
    return dynamic_cast<PopupOption*>(UIStation::collection->at(eUI::Option).Get());
  }
  void TapPart(PopupOption* popup, const char* part) {
    engine::Transform* t = popup->transform().Find(part);
    ASSERT_NE(t, nullptr) << part;
    Tap(CentreOf(t->gameObject()));
  }
  static std::string Look(const engine::Handle<engine::Image>& image) {
    return image && image->sprite() ? image->sprite()->name : "";
  }
};

TEST_F(OptionPopupTest, TheSwitchesShowTheStoredFlagsWhenItOpens) {
  ASSERT_NO_FATAL_FAILURE(LoadGame());
  for (const sound_test::Switches& c : sound_test::kEverySwitchSetting) {
    SCOPED_TRACE(::testing::Message() << "music muted " << c.bgm << ", sounds muted " << c.sound);
    Store(c);
    PopupOption* popup = Open();
    ASSERT_TRUE(popup);
    EXPECT_EQ(Look(popup->BGM), c.bgm ? "Icon_Music_Off" : "Icon_Music_On");
    EXPECT_EQ(Look(popup->Sound), c.sound ? "Icon_Sound_Off" : "Icon_Sound_On");
    TapPart(popup, "ButtonClose");
    ASSERT_FALSE(UIStation::IsOpen(eUI::Option));
  }
}

TEST_F(OptionPopupTest, OneTapOnTheMutedMusicSwitchUnmutesStoresStartsTheMusicAndShowsItOn) {
  PlayerPrefsSystem::SetIsMuteBGM(true);
  ASSERT_NO_FATAL_FAILURE(LoadGame());
  // As the game's start does once the home screen is up.
  MusicSystem::SetMusicSystem();
  MusicSystem::PlayBGM(BGMName::InHouse, true);
  MusicSystem* music = MusicSystem::Instance();
  ASSERT_FALSE(music->BGM->isPlaying());

  PopupOption* popup = Open();
  ASSERT_TRUE(popup);
  EXPECT_EQ(Look(popup->BGM), "Icon_Music_Off");
  const size_t from = Mark();
  TapPart(popup, "BGM");
  EXPECT_FALSE(PlayerPrefsSystem::IsMuteBGM());
  EXPECT_TRUE(music->BGM->isPlaying());
  EXPECT_EQ(Look(popup->BGM), "Icon_Music_On");
  EXPECT_EQ(MusicSystem::LastSound(), SoundName::ButtonYes);
  StepFrames(60);
  EXPECT_GT(RmsSince(from), sound_test::kAudible);

  TapPart(popup, "BGM");  // and off again
  EXPECT_TRUE(PlayerPrefsSystem::IsMuteBGM());
  EXPECT_EQ(Look(popup->BGM), "Icon_Music_Off");
}

TEST_F(OptionPopupTest, MutingTheSoundsSilencesItsOwnClickAndUnmutingTheClickIsHeard) {
  ASSERT_NO_FATAL_FAILURE(LoadGame());
  PopupOption* popup = Open();
  ASSERT_TRUE(popup);
  const size_t muting = Mark();
  TapPart(popup, "Sound");
  EXPECT_TRUE(PlayerPrefsSystem::IsMuteSound());
  EXPECT_EQ(Look(popup->Sound), "Icon_Sound_Off");
  EXPECT_EQ(MusicSystem::LastSound(), SoundName::ButtonYes) << "asked for, and not heard";
  StepFrames(20);
  EXPECT_LT(RmsSince(muting), sound_test::kSilent);

  const size_t unmuting = Mark();
  TapPart(popup, "Sound");
  EXPECT_FALSE(PlayerPrefsSystem::IsMuteSound());
  EXPECT_EQ(Look(popup->Sound), "Icon_Sound_On");
  StepFrames(20);
  EXPECT_GT(RmsSince(unmuting), sound_test::kAudible);
}

TEST_F(OptionPopupTest, TheRateButtonOpensTheGamesStorePageAndTheCloseButtonSaysNo) {
  engine::AppInfo info;
  info.PackageId = "com.dogjump.game";
  engine::Application::SetInfo(info);
  std::string opened;
  engine::Application::SetOpenUrlHandler([&opened](const std::string& url) { opened = url; });
  ASSERT_NO_FATAL_FAILURE(LoadGame());
  PopupOption* popup = Open();
  ASSERT_TRUE(popup);
  EXPECT_TRUE(MusicSystem::IsVolumeDown()) << "the effects are down while it is up";

  TapPart(popup, "ButtonRateUs");
  EXPECT_EQ(opened, "market://details?id=com.dogjump.game");
  EXPECT_EQ(MusicSystem::LastSound(), SoundName::ButtonYes);
  EXPECT_TRUE(UIStation::IsOpen(eUI::Option)) << "rating does not close the settings";

  TapPart(popup, "ButtonClose");
  EXPECT_EQ(MusicSystem::LastSound(), SoundName::ButtonNo);
  EXPECT_FALSE(UIStation::IsOpen(eUI::Option));
  EXPECT_FALSE(UIStation::Current()->IsLiningUp(eUI::Option));
  EXPECT_FALSE(MusicSystem::IsVolumeDown());
}

TEST_F(OptionPopupTest, TheGhostSwitchFlipsItsStoredKeyWhichOutlivesARestart) {
  // The preferences in a file, as a device keeps them.
  const std::filesystem::path folder =
      std::filesystem::path(::testing::TempDir()) / ("ghost_switch_" + std::to_string(::getpid()));
  std::filesystem::create_directories(folder);
  engine::PlayerPrefs::Close();
  engine::PlayerPrefs::Open(folder.string());
  ASSERT_NO_FATAL_FAILURE(LoadGame());
  PopupOption* popup = Open();
  ASSERT_TRUE(popup);
  EXPECT_EQ(Look(popup->Ghost), "Icon_Ghost_On") << "the ghost flies by default";

  TapPart(popup, "Ghost");
  EXPECT_TRUE(PlayerPrefsSystem::IsHideGhost());
  EXPECT_EQ(engine::PlayerPrefs::GetInt("IsHideGhost", -1), 1);
  EXPECT_EQ(Look(popup->Ghost), "Icon_Ghost_Off");
  EXPECT_EQ(MusicSystem::LastSound(), SoundName::ButtonYes);

  // A restart reads the file again.
  engine::PlayerPrefs::Close();
  engine::PlayerPrefs::Open(folder.string());
  EXPECT_TRUE(PlayerPrefsSystem::IsHideGhost());

  TapPart(popup, "Ghost");  // and on again
  EXPECT_EQ(engine::PlayerPrefs::GetInt("IsHideGhost", -1), 0);
  EXPECT_EQ(Look(popup->Ghost), "Icon_Ghost_On");
  engine::PlayerPrefs::Close();
  engine::PlayerPrefs::Open(folder.string());
  EXPECT_FALSE(PlayerPrefsSystem::IsHideGhost());
  engine::PlayerPrefs::Close();
  std::filesystem::remove_all(folder);
}

// The developer panel's readout group is up.
bool ReadoutsShown() {
  const Cheater* panel = Cheater::Current();
  const engine::GameObject* group = panel ? panel->NowStatusGroup.Get() : nullptr;
  return group && group->activeSelf();
}

TEST_F(OptionPopupTest, TheHiddenImageTogglesTheReadoutsOnlyInDeveloperMode) {
  const struct {
    bool developer;
    bool shownAfterOne, shownAfterTwo;
  } cases[] = {{false, false, false}, {true, true, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.developer ? "developer mode" : "a player's game");
    engine::AppInfo info;
    info.DeveloperMode = c.developer;
    engine::Application::SetInfo(info);
    if (!Hud()) {
      ASSERT_NO_FATAL_FAILURE(LoadGame());
    }
    PopupOption* popup = Open();
    ASSERT_TRUE(popup);
    TapPart(popup, "CheatImage");
    EXPECT_EQ(ReadoutsShown(), c.shownAfterOne);
    TapPart(popup, "CheatImage");
    EXPECT_EQ(ReadoutsShown(), c.shownAfterTwo);
    EXPECT_TRUE(UIStation::IsOpen(eUI::Option));
    TapPart(popup, "ButtonClose");
  }
}

TEST_F(OptionPopupTest, ShowsTheVersionAndScriptsReachEveryControlByItsPath) {
  ASSERT_NO_FATAL_FAILURE(LoadGame());
  PopupOption* popup = Open();
  ASSERT_TRUE(popup && popup->TextAppVersion);
  EXPECT_EQ(popup->TextAppVersion->text(), UIStation::Current()->AppVertion);
  EXPECT_FALSE(popup->TextAppVersion->text().empty());
  for (const char* path : {"PopupOption/BGM", "PopupOption/Sound", "PopupOption/Ghost", "PopupOption/ButtonRateUs",
                           "PopupOption/ButtonClose"}) {
    SCOPED_TRACE(path);
    glm::vec2 point;
    std::string error;
    EXPECT_TRUE(engine::EventSystem::ResolveClick(path, point, error)) << error;
  }
}

}  // namespace
}  // namespace game
