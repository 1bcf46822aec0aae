// The game's top-level states on the real game scene: what each state shows, where the
// camera looks, the camera swing, the first-run grant and the rating prompt.
#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>
#include <string>

#include "flow/GameStatePlaying.h"
#include "popups/PopupRateUs.h"
#include "ui/HudSceneFixture.h"

namespace hud_test {
namespace {

using game::eGameStateNow;

// Loads the real game scene for each test and drives it through the state controller, by SetState
// or the two switch calls. The helpers read back what a player would see: HUD groups, the camera's
// targets and the open popups. Time passes only when a test steps frames, at 60 to the second, so
// checks made straight after a call show its immediate effect, and later ones show what the
// one-second swing or delay brings.
class GameStatesTest : public HudSceneFixture {
 public:
  void SetUp() override {
    HudSceneFixture::SetUp();
    // A fatal failure inside a helper leaves only that helper; this wrapper also stops SetUp when
    // the scene did not load.
    ASSERT_NO_FATAL_FAILURE(LoadGame());
  }

  bool Active(const std::string& path) const {
    engine::GameObject* go = HudObject(path);
    // A missing object counts as not shown, and so does one whose own flag is on under a hidden
    // parent.
    return go && go->activeInHierarchy();
  }
  // Reads the group's own flag, not its parents', unlike Active().
  bool MainShown() const { return Main()->gameObject().activeSelf(); }
  bool PromptShown() const { return Active("GameGroup/TapToStart/Prompt"); }
  bool SwitchShown() const { return Switch()->gameObject().activeSelf(); }
  engine::Transform* CameraTarget() const { return Controler()->FollowCamera->Follow.Get(); }
  bool LooksAt(const engine::Transform* t) const {
    // The camera follows one transform and looks at one; a view counts only when both are the same
    // target.
    return CameraTarget() == t && Controler()->FollowCamera->LookAt.Get() == t;
  }
  engine::Transform* HomeTarget() const { return Controler()->TransformCommonFollowLook.Get(); }
  engine::Transform* DogTarget() const { return Dog()->TransformActorToFollow.Get(); }

  // Frames until the swing has ended (it runs a second).
  void FinishSwing() {
    // The swing needs about 60 frames, so 90 leaves half a second of margin before the wait fails.
    ASSERT_TRUE(StepUntil([this] { return !Controler()->IsCameraTweening(); }, 90));
  }
  void GoToAvatar() {
    Controler()->SwitchLeft();
    ASSERT_NO_FATAL_FAILURE(FinishSwing());
    StepFrames(10);  // the avatar screen's second and its template
  }
};

// The rig at swing position x, as MoveCamera places it.
struct Rig {
  glm::vec3 body;
  float offsetY, offsetZ;
  float controlYaw, dogYaw;  // degrees about the vertical axis
};
// Every value runs in a straight line between two ends. At x = 0 (home) the body offset is (0.6,
// 0.65, -4.5), the camera offset 0.45 and -1, and both yaws 0. At x = 1 (avatar) they are (0, 0,
// -2.5), 0.6 and -2.5, and yaws of -90 and -73. Half way gives (0.3, 0.325, -3.5), 0.525 and
// -1.75, -45 and -36.5.
Rig RigAt(float x) {
  return {{0.6f - 0.6f * x, 0.65f - 0.65f * x, 2.0f * x - 4.5f},
          0.45f + 0.15f * x,
          -1.0f - 1.5f * x,
          -90.0f * x,
          -73.0f * x};
}

// Whether the rotation is a turn of that many degrees about the vertical axis only.
::testing::AssertionResult IsYaw(const glm::quat& q, float degrees) {
  const glm::quat want = engine::Transform::EulerToQuat({0.0f, degrees, 0.0f});
  // A quaternion and its negative are the same rotation, hence the absolute value. The dot is the
  // cosine of half the angle between the two, so 0.99999 lets through a difference of about half a
  // degree; a tilt about another axis lowers it just as a wrong yaw does.
  const float dot = std::abs(glm::dot(q, want));
  if (dot > 0.99999f) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "the rotation is not " << degrees << " degrees about y (dot " << dot << ")";
}

void ExpectRig(game::GameStateControler& c, const Rig& r) {
  EXPECT_NEAR(glm::distance(c.CameraBody->FollowOffset, r.body), 0.0f, 1e-4f);
  EXPECT_NEAR(c.CameraOffset->Offset.y, r.offsetY, 1e-4f);
  EXPECT_NEAR(c.CameraOffset->Offset.z, r.offsetZ, 1e-4f);
  EXPECT_TRUE(IsYaw(c.TransformCommonFollowControl->rotation(), r.controlYaw));
  EXPECT_TRUE(IsYaw(c.DogControler->transform().rotation(), r.dogYaw));
}

TEST_F(GameStatesTest, TheGameStartsAtHomeWithTheHomeHudAndTheHomeView) {
  EXPECT_EQ(State(), eGameStateNow::Idle);
  EXPECT_TRUE(MainShown());
  EXPECT_TRUE(PromptShown());
  // The start image takes taps only while the prompt is up, so a tap during a run or on the avatar
  // screen does not start another.
  EXPECT_TRUE(Game()->ImagePressToStart->raycastTarget);
  EXPECT_TRUE(SwitchShown());
  EXPECT_TRUE(LooksAt(HomeTarget()));
  ExpectRig(*Controler(), RigAt(0.0f));
  // The rig's pieces are the scene's own.
  EXPECT_EQ(Controler()->CameraBody.Get(),
            Controler()->FollowCamera->gameObject().GetComponent<engine::FollowCameraBody>());
}

TEST_F(GameStatesTest, EachChangeShowsItsHudAndPointsTheCamera) {
  struct Step {
    const char* what;
    std::function<void(GameStatesTest&)> act;
    eGameStateNow state;
    bool main, prompt, switchGroup;
    bool followsDog;
  };
  // The rows are a chain, not independent cases: each starts from the state the one before left,
  // and the last needs the home state to swing left from.
  const Step steps[] = {
      {"the start tap", [](GameStatesTest& t) { t.Game()->PressToStart(t.Game()->ImagePressToStart->gameObject()); },
       eGameStateNow::Playing, false, false, false, true},
      {"the earn popup closes", [](GameStatesTest& t) { t.Controler()->SetState(eGameStateNow::Idle); },
       eGameStateNow::Idle, true, true, true, false},
      {"the left arrow", [](GameStatesTest& t) { t.GoToAvatar(); }, eGameStateNow::Avatar, false, false, true, false},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.what);
    s.act(*this);
    EXPECT_EQ(State(), s.state);
    EXPECT_EQ(MainShown(), s.main);
    EXPECT_EQ(PromptShown(), s.prompt);
    // One expected value serves the prompt and the image's tap target, because the two must switch
    // together.
    EXPECT_EQ(Game()->ImagePressToStart->raycastTarget, s.prompt);
    EXPECT_EQ(SwitchShown(), s.switchGroup);
    EXPECT_TRUE(LooksAt(s.followsDog ? DogTarget() : HomeTarget()));
  }
  // The start tap set the dog off first.
  EXPECT_EQ(Dog()->DogStateNow, game::eDogStateNow::Opening);
}

TEST_F(GameStatesTest, TheAvatarScreenOpensASecondIntoTheAvatarViewAndClosesOnTheWayBack) {
  Controler()->SwitchLeft();
  EXPECT_EQ(State(), eGameStateNow::Avatar);
  StepSeconds(0.9);
  EXPECT_FALSE(game::UIStation::IsOpen(game::eUI::Avatar));
  // Now 1.2 seconds in, so the opening falls between 0.9 and 1.2. The swing is over as well, which
  // matters because SwitchRight is ignored while it runs.
  StepSeconds(0.3);
  EXPECT_TRUE(game::UIStation::IsOpen(game::eUI::Avatar));

  Controler()->SwitchRight();
  EXPECT_EQ(State(), eGameStateNow::Idle);
  StepFrames(2);
  EXPECT_FALSE(game::UIStation::IsOpen(game::eUI::Avatar));
}

TEST_F(GameStatesTest, LeavingTheAvatarViewShowsTheHomeHudAfterASecondButAfterARunAtOnce) {
  ASSERT_NO_FATAL_FAILURE(GoToAvatar());
  Controler()->SwitchRight();
  EXPECT_EQ(State(), eGameStateNow::Idle);
  EXPECT_TRUE(LooksAt(HomeTarget()));
  // 57 frames are 0.95 seconds, just short of the delay; the five below bring it to 62, just past
  // it. The state is Idle all along, so only the HUD lags.
  StepFrames(57);
  EXPECT_FALSE(MainShown());
  EXPECT_FALSE(PromptShown());
  StepFrames(5);
  EXPECT_TRUE(MainShown());
  EXPECT_TRUE(PromptShown());
  EXPECT_EQ(Top()->AnimatorTop->GetCurrentStateName(), "Show");
  EXPECT_EQ(Main()->bottomGroup->AnimatorBottom->GetCurrentStateName(), "Show");

  // No frame is stepped between these calls and the checks, so the HUD has to be back before
  // SetState returns.
  Controler()->SetState(eGameStateNow::Playing);
  Controler()->SetState(eGameStateNow::Idle);
  EXPECT_TRUE(MainShown());
  EXPECT_TRUE(PromptShown());
}

TEST_F(GameStatesTest, MoveCameraPlacesTheRigAlongTheSwing) {
  for (float x : {0.0f, 0.5f, 1.0f}) {
    SCOPED_TRACE(x);
    // Called directly, with no swing running and no change of state, so only the placement formula
    // is tested.
    Controler()->MoveCamera(x);
    ExpectRig(*Controler(), RigAt(x));
  }
}

TEST_F(GameStatesTest, TheSwingTakesASecondAndASecondRequestMeanwhileIsIgnored) {
  Controler()->SwitchLeft();
  ASSERT_TRUE(Controler()->IsCameraTweening());
  // 30 frames are 0.5 seconds. The easing gives (1 - cos(pi * 0.5)) / 2 = 0.5, so time and
  // position agree here, as they do at both ends.
  StepFrames(30);
  // Half way in time is half way along a sine in and out.
  ExpectRig(*Controler(), RigAt(0.5f));
  // Were any of these three taken, the state would change or the rig would end somewhere other
  // than x = 1.
  Controler()->SwitchRight();
  Controler()->RotateToIdle();
  Controler()->RotateToAvatar();
  EXPECT_EQ(State(), eGameStateNow::Avatar);
  ASSERT_NO_FATAL_FAILURE(FinishSwing());
  ExpectRig(*Controler(), RigAt(1.0f));

  Controler()->SwitchRight();
  ASSERT_TRUE(Controler()->IsCameraTweening());
  ASSERT_NO_FATAL_FAILURE(FinishSwing());
  ExpectRig(*Controler(), RigAt(0.0f));
}

// The grant needs all three levels at 1 and no money; each later row breaks one of these
// conditions and must keep its money as it was.
TEST_F(GameStatesTest, ABrandNewPlayerGets150AsTheFirstRunStarts) {
  struct Case {
    const char* who;
    int jump, jetpack, offline;
    int money;
    int after;
  };
  const Case cases[] = {
      {"brand new", 1, 1, 1, 0, 150},
      {"level 1 everywhere with money left", 1, 1, 1, 40, 40},
      {"an upgrade bought, no money left", 2, 1, 1, 0, 0},
      {"offline upgraded", 1, 1, 3, 0, 0},
  };
  game::ValueSystem& values = game::ValueSystem::Instance();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.who);
    // The value system is one object shared by all the rows, so each row sets all four inputs
    // afresh.
    values.SetJumpLevel(c.jump);
    values.SetJetpackLevel(c.jetpack);
    values.SetOfflineLevel(c.offline);
    values.SetMoney(game::BigNumber(static_cast<int64_t>(c.money)));
    Controler()->SetState(eGameStateNow::Playing);
    EXPECT_EQ(values.Money(), game::BigNumber(static_cast<int64_t>(c.after)));
    // The grant must reach the player's record too, not just the live value.
    EXPECT_EQ(game::PlayerDataSystem::Instance().GetMoney(), game::BigNumber(static_cast<int64_t>(c.after)));
    // Back home, so that the next row enters a run anew; the grant is made on entering.
    Controler()->SetState(eGameStateNow::Idle);
  }
}

TEST_F(GameStatesTest, TheRatingPromptFollowsARunThatGrantedOneOfTheFirstRewards) {
  struct Case {
    const char* reward;
    int shown;
    bool queued;
  };
  // Four rewards qualify while fewer than four prompts have been shown. "1" after 4 prompts fails
  // on the count, and "10" shows that the whole name is compared, not its beginning.
  const Case cases[] = {
      {"1", 0, true},  {"2", 2, true},     {"3", 3, true}, {"Dog1", 0, true}, {"1", 4, false},
      {"4", 0, false}, {"Dog2", 0, false}, {"", 0, false}, {"10", 0, false},
  };
  game::UIStation* station = game::UIStation::Current();
  ASSERT_NE(station, nullptr);
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.reward) + " after " + std::to_string(c.shown) + " prompts");
    game::PlayerPrefsSystem::SetShowRateUsTimes(c.shown);
    Controler()->SetState(eGameStateNow::Playing);
    // Set once the run is under way, because starting a run can write LastReward itself.
    System()->GameProgress.LastReward = c.reward;
    Controler()->SetState(eGameStateNow::Idle);
    EXPECT_EQ(station->IsLiningUp(game::eUI::RateUs), c.queued);
    // Queuing the prompt uses the reward up; otherwise it is left as it was.
    EXPECT_EQ(System()->GameProgress.LastReward, c.queued ? "" : c.reward);
    // No frame has passed, so the entry is still waiting. Removing it keeps the prompt from
    // showing and counting during later rows.
    station->RemoveAction(game::eUI::RateUs);
  }
  // Leaving another state never asks.
  System()->GameProgress.LastReward = "1";
  ASSERT_NO_FATAL_FAILURE(GoToAvatar());
  Controler()->SwitchRight();
  EXPECT_FALSE(station->IsLiningUp(game::eUI::RateUs));
  EXPECT_EQ(System()->GameProgress.LastReward, "1");
}

TEST_F(GameStatesTest, TheRatingPromptCountsItselfInItsTurnWithoutAPanelAndStopsAtFour) {
  game::PlayerPrefsSystem::SetShowRateUsTimes(3);
  Controler()->SetState(eGameStateNow::Playing);
  System()->GameProgress.LastReward = "Dog1";
  Controler()->SetState(eGameStateNow::Idle);
  // The count goes up when the prompt's turn comes, not when it is queued, so frames have to pass.
  ASSERT_TRUE(StepUntil([] { return game::PlayerPrefsSystem::ShowRateUsTimes() == 4; }, 30));
  // The store's review takes the place of a panel: nothing of the popup is on screen,
  // and the queue is free again at once.
  EXPECT_FALSE(game::UIStation::IsOpen(game::eUI::RateUs));
  EXPECT_FALSE(game::UIStation::Current()->IsLiningUp(game::eUI::RateUs));
  auto* popup = dynamic_cast<game::PopupRateUs*>(game::UIStation::collection->at(game::eUI::RateUs).Get());
  ASSERT_TRUE(popup && popup->PopupGroupRect);
  EXPECT_FALSE(popup->PopupGroupRect->gameObject().activeInHierarchy());
  // This build has no store: the review says so in the log.
  ASSERT_TRUE(StepUntil([this] { return log.Has(engine::LogLevel::Warning, "not available on this platform"); }, 5));

  // Four prompts counted: no more.
  Controler()->SetState(eGameStateNow::Playing);
  System()->GameProgress.LastReward = "1";
  Controler()->SetState(eGameStateNow::Idle);
  EXPECT_FALSE(game::UIStation::Current()->IsLiningUp(game::eUI::RateUs));
  // Gives a prompt queued by mistake time to take its turn and raise the count.
  StepFrames(10);
  EXPECT_EQ(game::PlayerPrefsSystem::ShowRateUsTimes(), 4);
}

TEST_F(GameStatesTest, ARunThatWinsTheFirstPrizeOfTheRewardTableQueuesTheRatingPrompt) {
  // The real reward table: its first prize (at 50 m) is the decoration "1".
  game::GachaSystem::Instance().Init();
  ASSERT_TRUE(StepUntil([] { return !game::GachaSystem::Instance().RewardList.empty(); }, 10));
  // Past the 50 m prize, and set before the run starts, since it is the start that looks up the
  // reward.
  game::PlayerDataSystem::Instance().SetBestRecord(60.0f);
  Controler()->SetState(eGameStateNow::Playing);
  EXPECT_EQ(game::GachaSystem::Instance().GetItem(60.0f), "1");
  EXPECT_EQ(System()->GameProgress.LastReward, "1");
  Controler()->SetState(eGameStateNow::Idle);
  EXPECT_TRUE(game::UIStation::Current()->IsLiningUp(game::eUI::RateUs));
  EXPECT_EQ(System()->GameProgress.LastReward, "");
  EXPECT_TRUE(StepUntil([] { return game::PlayerPrefsSystem::ShowRateUsTimes() == 1; }, 30));
}

}  // namespace
}  // namespace hud_test
