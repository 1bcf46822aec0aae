// The game scene's controller: opened without the boot, the observers of its start-up,
// and what it does when the app goes to the background, comes back and quits.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "economy/LocalDateTime.h"
#include "flow/data/BootFixture.h"
#include "persistence/SLMaster.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/services/LocalNotifications.h"
#include "popups/PopupPause.h"
#include "popups/PopupQuit.h"

namespace game {
namespace {

using engine::GameObject;

// The record as storage holds it now.
PlayerData Stored() { return RootMaster().Load(); }
// The notifications the device has scheduled.
size_t Scheduled() { return engine::LocalNotifications::Service().Scheduled().size(); }
// Either key counts, so a save written under just one of the two is seen.
bool SaveWritten() {
  return engine::PlayerPrefs::HasKey(RootMaster::SaveKey1) || engine::PlayerPrefs::HasKey(RootMaster::SaveKey2);
}

// Sends the app's pause, focus and quit events to a game scene and compares what reaches storage,
// the device's notification list and the popup queue. Most tests boot first through
// BootWithStates, which swaps in a state controller whose state the test sets by hand. The other
// two do without the boot, to see the scene send itself there and to watch the observer list
// alone. Saved times are compared exactly, so Now() has to be read with no frame stepped before
// the event.
class GameSystemTest : public flow_test::BootFixture {
 protected:
  LocalDateTime Now() { return LocalDateTime::FromDevice(engine.Clock().Now()); }

  // Boots, then gives the game system a game-state controller that the test drives (on
  // an inactive object: only its state is read).
  void BootWithStates() {
    OpenBootCatalog();
    ASSERT_TRUE(Boot());
    game = Game();
    ASSERT_TRUE(game);
    GameObject* holder = GameObject::Create("GameStateControler");
    // Comes before AddComponent, so the controller is never added to an active object and does not
    // start up without its scene.
    holder->SetActive(false);
    states = holder->AddComponent<GameStateControler>();
    game->GameStateControler = states;
    station = UIStation::Current();
    ASSERT_TRUE(station);
  }

  // All three stay null until BootWithStates has run; the scene's objects own them, not the
  // fixture.
  GameSystem* game = nullptr;
  GameStateControler* states = nullptr;
  UIStation* station = nullptr;
};

TEST_F(GameSystemTest, AGameSceneOpenedWithoutTheBootLoadsTheBootAndIgnoresPauseAndQuit) {
  OpenBootCatalog({{"Assets/Scenes/Boot.scene", flow_test::DataFile("BootStub.scene")}});
  // With notifications marked as set up, the empty schedule below shows that the events were
  // ignored, not that reminders were switched off.
  NotificationSystem::IsInit = true;
  (void)engine.Scenes().LoadSceneAsync(kGameSceneIndex);
  // One frame makes the game scene active while the load of the boot is still pending; the events
  // below fall into that gap.
  StepFrames(1);
  ASSERT_EQ(engine.Scenes().GetActiveScene().name(), "Game");
  ASSERT_TRUE(Game());

  engine.SendApplicationPause(true);
  engine.SendApplicationPause(false);
  engine.SendApplicationQuit();
  EXPECT_FALSE(SaveWritten());
  EXPECT_EQ(Scheduled(), 0u);
  // Ignoring the events includes not making the player data, which a save would need.
  EXPECT_FALSE(PlayerDataSystem::HasInstance());

  StepFrames(1);
  EXPECT_EQ(engine.Scenes().GetActiveScene().name(), "Boot");
  EXPECT_EQ(engine.Scenes().GetActiveScene().buildIndex(), kBootSceneIndex);
}

TEST_F(GameSystemTest, TellsEachObserverOnceInTheOrderTheyCameAndSkipsOnesThatWent) {
  struct Observer final : IInitialObserver {
    explicit Observer(std::vector<std::string>* log, std::string name) : log_(log), name_(std::move(name)) {}
    void OnInitialEnd() override { log_->push_back(name_); }
    std::vector<std::string>* log_;
    std::string name_;
  };
  // An observer that is also a component, so that the engine can destroy it while it is still
  // registered.
  class ObserverComponent final : public engine::Component, public IInitialObserver {
   public:
    void OnInitialEnd() override { ++Calls; }
    int Calls = 0;
  };
  PlayerPrefsSystem::IsLoading = true;  // as after the boot: nothing to load instead
  GameSystem* system = GameObject::Create("GameSystem")->AddComponent<GameSystem>();
  std::vector<std::string> heard;
  Observer first(&heard, "first");
  Observer second(&heard, "second");
  system->RegisterInitial(&first);
  system->RegisterInitial(&second);
  // A repeated registration and a null one must both leave the list as it is: "first" is heard
  // once per notification and keeps its place.
  system->RegisterInitial(&first);
  system->RegisterInitial(nullptr);
  auto* gone = GameObject::Create("Gone")->AddComponent<ObserverComponent>();
  system->RegisterInitial(gone);
  engine::Destroy(&gone->gameObject());
  // Lets the destruction take effect, so the notification meets an observer that no longer exists
  // and has to pass over it.
  StepFrames(1);

  system->NotifyInitialEnd();
  EXPECT_THAT(heard, ::testing::ElementsAre("first", "second"));
  // They stay registered.
  system->NotifyInitialEnd();
  EXPECT_THAT(heard, ::testing::ElementsAre("first", "second", "first", "second"));
}

TEST_F(GameSystemTest, GoingToTheBackgroundSavesAndQueuesThePausePopupOnlyDuringARunWithNoPopupOpen) {
  BootWithStates();
  struct Case {
    const char* What;
    eGameStateNow State;
    bool QuitPopupOpen;
    bool Queued;
  };
  const Case cases[] = {
      {"home screen", eGameStateNow::Idle, false, false},
      {"avatar screen", eGameStateNow::Avatar, false, false},
      {"a run under the quit question", eGameStateNow::Playing, true, false},
      {"a run", eGameStateNow::Playing, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.What);
    states->GameStateNow = c.State;
    if (c.QuitPopupOpen) {
      // Opened with the real back key, so the run is interrupted under a popup as a player would
      // have it.
      PressKey(engine::KeyCode::Escape);
      ASSERT_TRUE(StepUntil([] { return UIStation::IsOpen(eUI::Quit); }));
    }
    StepFrames(30);  // the device clock moves on
    // The frames above make this time differ from the previous row's, so a record left by that row
    // cannot pass for a new save.
    const LocalDateTime leftAt = Now();
    engine.SendApplicationFocus(false);
    engine.SendApplicationPause(true);

    const PlayerData saved = Stored();
    EXPECT_EQ(saved.AppVersion, kVersion);
    EXPECT_EQ(saved.CloseAppTime, leftAt);
    ASSERT_NE(saved.SceneDatas.Find(kGameSceneIndex), nullptr);
    EXPECT_EQ(saved.SceneDatas.Find(kGameSceneIndex)->LeaveStageTime, leftAt);
    EXPECT_EQ(Scheduled(), 4u);
    // Checked before any frame passes: going to the background only queues the popup, and it opens
    // in the frames after the return.
    EXPECT_EQ(station->IsLiningUp(eUI::Pause), c.Queued);

    // Back again: the reminders are cancelled.
    engine.SendApplicationPause(false);
    engine.SendApplicationFocus(true);
    EXPECT_EQ(Scheduled(), 0u);
    StepFrames(3);
    EXPECT_EQ(UIStation::IsOpen(eUI::Pause), c.Queued);
    // A second trip while the pause popup is up asks for no second one.
    engine.SendApplicationPause(true);
    engine.SendApplicationPause(false);
    if (UIStation::IsOpen(eUI::Pause)) {
      auto* pause = dynamic_cast<PopupPause*>(UIStation::collection->at(eUI::Pause).Get());
      ASSERT_TRUE(pause);
      pause->ButtonClose->Click();
      // An empty line after closing shows that the second trip added no other pause popup behind
      // the open one.
      EXPECT_FALSE(station->IsLiningUp(eUI::Pause));
    }
    // Each row must end with no popup open, since an open one would keep the next row's pause
    // popup from being queued.
    if (UIStation::IsOpen(eUI::Quit)) UIStation::Hide(eUI::Quit);
    StepFrames(3);
    EXPECT_FALSE(UIStation::HaveAnyPopupOpen());
  }
}

TEST_F(GameSystemTest, QuittingSavesAndSchedulesTheReminders) {
  BootWithStates();
  StepFrames(90);
  const LocalDateTime quitAt = Now();
  // No pause event comes first, so the save and the four reminders are the quit's own work.
  engine.SendApplicationQuit();
  const PlayerData saved = Stored();
  EXPECT_EQ(saved.AppVersion, kVersion);
  EXPECT_EQ(saved.CloseAppTime, quitAt);
  EXPECT_EQ(Scheduled(), 4u);
}

TEST_F(GameSystemTest, TheBackKeyShowsTheQuitQuestionEvenOverAnotherPopup) {
  BootWithStates();
  PressKey(engine::KeyCode::Escape);
  ASSERT_TRUE(StepUntil([] { return UIStation::IsOpen(eUI::Quit); }));
  // Over the pause popup, the question comes up on top.
  station->AddToLine(eUI::Pause, &PopupPause::PopShow);
  ASSERT_TRUE(StepUntil([] { return UIStation::IsOpen(eUI::Pause); }));
  PressKey(engine::KeyCode::Escape);
  StepFrames(1);
  EXPECT_TRUE(UIStation::IsOpen(eUI::Quit));
  const engine::Transform* layer = &station->transform();
  // The question was already open beneath the pause popup, so IsOpen alone proves little. Being
  // the layer's last child is what puts it on top.
  EXPECT_EQ(layer->GetChild(layer->childCount() - 1), &UIStation::collection->at(eUI::Quit)->transform());
}

}  // namespace
}  // namespace game
