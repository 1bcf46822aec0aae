// The home screen as the player sees it, drawn headless from the real game scene: the
// street with the dog behind the HUD, the money and the best distance at the top, the
// upgrade tiles at the bottom and the tap prompt. The PNG stays in the build folder.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "GameSceneShot.h"
#include "content/AtlasStation.h"
#include "content/ResourceStation.h"
#include "economy/GachaSystem.h"
#include "economy/ValueSystem.h"
#include "flow/BuildScenes.h"
#include "flow/GameComponents.h"
#include "flow/GameSystem.h"
#include "flow/PreLoadSystem.h"
#include "persistence/PlayerDataSystem.h"
#include "persistence/PlayerPrefsSystem.h"
#include "platform/app/EngineComponents.h"
#include "platform/assets/AssetStore.h"
#include "platform/core/FindObjects.h"
#include "platform/render/Camera.h"
#include "platform/storage/PreferenceStore.h"
#include "popups/TutorialSystem.h"
#include "run/DogControler.h"
#include "services/MusicSystem.h"
#include "ui/CanvasMain.h"
#include "ui/DpiSystem.h"
#include "ui/BottomGroup.h"
#include "ui/GameGroup.h"
#include "ui/MainGroup.h"
#include "ui/SwitchGroup.h"
#include "ui/TopGroup.h"
#include "ui/UIStation.h"

using namespace screenshot_test;
namespace fs = std::filesystem;

namespace {

class HomeScreenshotTest : public GameSceneShot {
 protected:
  void SetUp() override { OpenGame(game::eLanguage::EN, "home_shot"); }

  static game::GameSystem* System() { return engine::FindObjectOfType<game::GameSystem>(); }
};

TEST_F(HomeScreenshotTest, TheHomeScreenShowsTheStreetTheDogAndTheHud) {
  // A returning player.
  game::PlayerDataSystem::Instance().SetBestRecord(87.34f);
  (void)engine_.Scenes().LoadSceneAsync(game::kGameSceneIndex);
  Frames(2);
  ASSERT_NE(System(), nullptr) << "the game scene did not load";
  game::ValueSystem::Instance().SetMoney(game::BigNumber(static_cast<int64_t>(2480)));
  // The street and the dog arrive, the labels localize, the prompt blinks round to full.
  Frames(166);

  game::GameSystem* system = System();
  game::CanvasMain* hud = system->canvasMain.Get();
  ASSERT_NE(hud, nullptr);
  game::TopGroup* top = hud->mainGroup->topGroup.Get();
  game::GameGroup* game = hud->gameGroup.Get();
  ASSERT_TRUE(top && game);
  EXPECT_EQ(top->TextMoney->text(), "2480");
  EXPECT_EQ(top->TextScore->text(), "87.34m");
  const Image shot = Shoot("home_screen.png");

  // The sky shows between the money and the option button; the road below the prompt.
  const glm::vec3 sky = shot.Mean(270, 20, 80, 40);
  EXPECT_GT(sky.b, sky.r + 0.2f) << "sky " << sky.r << " " << sky.g << " " << sky.b;

  // The dog stands in view, between the prompt and the upgrade tiles: tan, warmer than the road.
  game::GameStateControler* states = system->GameStateControler.Get();
  ASSERT_NE(states, nullptr);
  const engine::Camera* camera = states->FollowCamera->gameObject().GetComponent<engine::Camera>();
  const glm::vec3 dogAt =
      camera->WorldToScreenPoint(states->DogControler->transform().position() + glm::vec3(0, 0.35f, 0));
  const int dogX = static_cast<int>(dogAt.x), dogRow = kHeight - static_cast<int>(dogAt.y);
  const glm::vec3 dog = shot.Mean(dogX - 10, dogRow - 10, 20, 20);
  EXPECT_GT(dog.r, dog.b + 0.15f) << "dog " << dog.r << " " << dog.g << " " << dog.b << " at " << dogX << ", "
                                  << dogRow;

  // Money and best distance in white on their bars; the prompt's white words.
  EXPECT_GT(CountNear(shot, ScreenBox(*top->TextMoney, kHeight), {1, 1, 1}, 0.08f), 120);
  EXPECT_GT(CountNear(shot, ScreenBox(*top->TextScore, kHeight), {1, 1, 1}, 0.08f), 100);
  const engine::GameObject* prompt = game->PromptTapToStart.Get();
  ASSERT_NE(prompt, nullptr);
  const auto* label = prompt->transform().Find("Label")->gameObject().GetComponent<engine::RectTransform>();
  EXPECT_GT(CountNear(shot, ScreenBox(*label, kHeight), {1, 1, 1}, 0.08f), 400);

  // The three upgrade tiles in their colours at the bottom: sky blue, orange, purple.
  struct Tile {
    const char* name;
    glm::vec3 colour;
  };
  for (const Tile& t : {Tile{"Jump", {0.35f, 0.75f, 0.95f}}, Tile{"Jetpack", {1.0f, 0.65f, 0.2f}},
                        Tile{"Offline", {0.62f, 0.5f, 0.95f}}}) {
    SCOPED_TRACE(t.name);
    const engine::Transform* tile = hud->transform().Find(std::string("MainGroup/BottomGroup/") + t.name);
    ASSERT_NE(tile, nullptr);
    const Box b = ScreenBox(*tile->gameObject().GetComponent<engine::RectTransform>(), kHeight, 8);
    EXPECT_GT(b.y, kHeight * 2 / 3) << "the tiles sit at the bottom";
    EXPECT_GT(CountNear(shot, b, t.colour, 0.2f), b.w * b.h / 8);
  }
}

TEST_F(HomeScreenshotTest, TheUpgradeTilesShowWhatTheBalanceBuysAnArrowAndAFreeOffer) {
  // 300 in hand: Jump at level 2 (350) is out of reach and on offer for a video, Jetpack
  // at level 1 (175) is affordable and pointed at, Offline at level 3 (525) is out of reach.
  game::PlayerDataSystem& data = game::PlayerDataSystem::Instance();
  data.SetJumpLevel(2);
  data.SetOfflineLevel(3);
  game::PlayerPrefsSystem::SetPlayTimes(4);
  (void)engine_.Scenes().LoadSceneAsync(game::kGameSceneIndex);
  Frames(2);
  game::GameSystem* system = System();
  ASSERT_NE(system, nullptr) << "the game scene did not load";
  game::ValueSystem& values = game::ValueSystem::Instance();
  values.SetJumpLevel(2);
  values.SetOfflineLevel(3);
  values.SetMoney(game::BigNumber(static_cast<int64_t>(300)));
  Frames(30);
  game::BottomGroup* panel = system->canvasMain->mainGroup->bottomGroup.Get();
  ASSERT_NE(panel, nullptr);
  system->GameProgress.HavePlayedOnce = true;  // a run has just ended
  engine_.Rng().Seed(1);                       // a draw above 1 %: no Offline offer
  panel->ResetWatchAd();
  ASSERT_EQ(panel->ActiveFreeNow, game::BottomGroup::eActiveFree::ActiveJump);
  Frames(136);
  const Image shot = Shoot("home_upgrades.png");

  const auto box = [&](const std::string& path, int margin = 0) {
    const engine::Transform* t = system->canvasMain->transform().Find("MainGroup/BottomGroup/" + path);
    EXPECT_NE(t, nullptr) << path;
    return ScreenBox(*t->gameObject().GetComponent<engine::RectTransform>(), kHeight, margin);
  };
  // Jump on offer: its own colours with the video marker where the price was.
  const Box jump = box("Jump", 8);
  EXPECT_GT(CountNear(shot, jump, {0.35f, 0.75f, 0.95f}, 0.2f), jump.w * jump.h / 8);
  const Box video = box("Jump/WatchAd/Video");
  EXPECT_GT(CountNear(shot, video, {0.9f, 0.2f, 0.2f}, 0.25f), video.w * video.h / 10) << "the video marker";
  // Jetpack in its orange, with the orange arrow over it.
  const Box jetpack = box("Jetpack", 8);
  EXPECT_GT(CountNear(shot, jetpack, {1.0f, 0.65f, 0.2f}, 0.2f), jetpack.w * jetpack.h / 8);
  ASSERT_TRUE(panel->JetpackArrow);
  EXPECT_FALSE(panel->JumpArrow);
  EXPECT_FALSE(panel->OfflineArrow);
  const Box arrow = ScreenBox(*panel->JetpackArrow->transform().Find("Pointer")->gameObject().GetComponent<engine::RectTransform>(), kHeight);
  EXPECT_GT(CountNear(shot, arrow, {1.0f, 0.7f, 0.2f}, 0.25f), arrow.w * arrow.h / 8) << "the arrow";
  // Offline greyed out: hardly any of its purple left.
  const Box offline = box("Offline", 8);
  EXPECT_LT(CountNear(shot, offline, {0.62f, 0.5f, 0.95f}, 0.15f), offline.w * offline.h / 20);
}

TEST_F(HomeScreenshotTest, TheAvatarViewKeepsTheDogInViewWithTheWayBackAtHand) {
  // A player with a decoration, so the left arrow is there.
  game::PlayerDataSystem::Instance().AddHaveItem("1");
  (void)engine_.Scenes().LoadSceneAsync(game::kGameSceneIndex);
  Frames(60);
  game::GameSystem* system = System();
  ASSERT_NE(system, nullptr);
  game::SwitchGroup* arrows = system->canvasMain->switchGroup.Get();
  ASSERT_NE(arrows, nullptr);
  const glm::vec3 orange(1.0f, 0.62f, 0.15f);
  const Image home = Shoot("home_left_arrow.png");
  const Box left = ScreenBox(*arrows->ButtonLeft, kHeight, 10);
  EXPECT_GT(CountNear(home, left, orange, 0.25f), left.w * left.h / 5) << "the left arrow";

  arrows->ButtonLeft->Click();
  Frames(100);  // the swing, and the right arrow back
  const Image avatar = Shoot("avatar_view.png");
  game::GameStateControler* states = system->GameStateControler.Get();
  const engine::Camera* camera = states->FollowCamera->gameObject().GetComponent<engine::Camera>();
  const glm::vec3 dogAt =
      camera->WorldToScreenPoint(states->DogControler->transform().position() + glm::vec3(0, 0.35f, 0));
  const int dogX = static_cast<int>(dogAt.x), dogRow = kHeight - static_cast<int>(dogAt.y);
  ASSERT_TRUE(dogX > 60 && dogX < kWidth - 60 && dogRow > 60 && dogRow < kHeight - 60) << "the dog is off screen";
  const glm::vec3 dog = avatar.Mean(dogX - 8, dogRow - 8, 16, 16);
  EXPECT_GT(dog.r, dog.b + 0.1f) << "dog " << dog.r << " " << dog.g << " " << dog.b << " at " << dogX << ", " << dogRow;
  const Box right = ScreenBox(*arrows->ButtonRight, kHeight, 10);
  EXPECT_GT(CountNear(avatar, right, orange, 0.25f), right.w * right.h / 5) << "the right arrow";
  // The home HUD has gone: no upgrade tile where the Jump tile was.
  const engine::Transform* tile = system->canvasMain->transform().Find("MainGroup/BottomGroup/Jump");
  ASSERT_NE(tile, nullptr);
  const Box was = ScreenBox(*tile->gameObject().GetComponent<engine::RectTransform>(), kHeight, 8);
  EXPECT_LT(CountNear(avatar, was, {0.35f, 0.75f, 0.95f}, 0.2f), was.w * was.h / 50);
}

}  // namespace
