// The dog's run in the real game scene (physics on): the take-off grades and impulses,
// the failed take-off, the flight's rules, the street it asks for, the landing
// timelines, the scoring and the prize put on the dog.
#include <gtest/gtest.h>

#include <algorithm>
#include <any>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <optional>
#include <string>

#include "economy/GachaSystem.h"
#include "economy/ValueSystem.h"
#include "persistence/PlayerData.h"
#include "persistence/PlayerDataSystem.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"
#include "popups/PopupTutorial.h"
#include "popups/TutorialSystem.h"
#include "run/DogStates.h"
#include "run/StreetControler.h"
#include "services/MusicSystem.h"
#include "ui/GameGroup.h"
#include "ui/HudSceneFixture.h"
#include "ui/TopGroup.h"

namespace {

using game::DogStateFlying;
using game::DogStateOpening;
using game::eDogStateNow;
using game::eJumpEffect;
using game::eGameStateNow;

class DogRunTest : public hud_test::HudSceneFixture {
 protected:
  void SetUp() override {
    HudSceneFixture::SetUp();
    physics_.Install(engine);
    // A player who has seen the control tips: a tip would stop the run until closed.
    game::TutorialSystem::Instance().Initialize(kTipsSeen);
  }

  static constexpr game::eFeatureTip kTipsSeen{3};

  // The game scene with the dog's first model loaded and the Idle state entered.
  void LoadRun() {
    ASSERT_NO_FATAL_FAILURE(LoadGame());
    ASSERT_TRUE(StepUntil([this] { return Dog()->CurrentState() && Dog()->CloneDog; }, 60))
        << "the dog's model did not load";
  }
  // The start tap on the press-to-start area.
  void StartRun() {
    TapCanvas({540, 1250});
    ASSERT_EQ(Dog()->DogStateNow, eDogStateNow::Opening);
  }
  // The start tap, the dog put at the mark and the take-off tap: the dog flies.
  void TakeOffAtTheMark() {
    ASSERT_NO_FATAL_FAILURE(StartRun());
    PlaceAt(0.1f);
    StepFrames(1);
    Press();
    ASSERT_EQ(Dog()->DogStateNow, eDogStateNow::Flying);
  }
  // A press (any mouse button) on one frame, released on the next.
  void Press() {
    engine.Step(16667, [&] { engine.input().SetMouseButton(1, true); });
    engine.Step(16667, [&] { engine.input().SetMouseButton(1, false); });
  }
  // One frame of exactly one physics step, with the button held or not.
  void Hold(bool held) {
    engine.Step(engine::kFixedStepUs, [&] { engine.input().SetMouseButton(1, held); });
  }
  // The dog put down at a distance along the street, its run-up animation off.
  void PutDogAt(float z) {
    Dog()->AnimatorDog->SetEnabled(false);
    Dog()->transform().SetLocalPosition({0, 0, z});
  }
  float MarkZ() const { return Dog()->TransformJumpPoint->position().z; }
  // The log lines so far that hold the text.
  std::vector<std::string> LinesWith(const std::string& text) const {
    std::vector<std::string> found;
    for (const engine::LogLine& line : log.Lines()) {
      if (line.Text.find(text) != std::string::npos) found.push_back(line.Text);
    }
    return found;
  }
  // Stops the run-up where the dog stands d from the take-off mark.
  void PlaceAt(float d) {
    Dog()->AnimatorDog->SetEnabled(false);
    Dog()->transform().SetLocalPosition({0, 0, MarkZ() + d - 0.5f});
  }
  game::StreetControler* Street() const { return Dog()->Street(); }
  // Frames until the dog is in the state; the seconds it took (-1 when never).
  double SecondsUntil(eDogStateNow state, double limit = 20.0) {
    for (int frame = 0; frame <= static_cast<int>(limit * 60); ++frame) {
      if (Dog()->DogStateNow == state) return frame / 60.0;
      StepFrames(1);
    }
    return -1.0;
  }

  engine::PhysicsWorld physics_;
};

TEST(TakeOffGrade, BandEdgesBelongToTheUpperBand) {
  const struct {
    float d;
    eJumpEffect grade;
  } cases[] = {{-2.4f, eJumpEffect::OK},    {-1.5001f, eJumpEffect::OK}, {-1.5f, eJumpEffect::Good},
               {-0.5001f, eJumpEffect::Good}, {-0.5f, eJumpEffect::Super}, {0.6999f, eJumpEffect::Super},
               {0.7f, eJumpEffect::Good},   {1.7f, eJumpEffect::OK},     {2.8999f, eJumpEffect::OK},
               {2.9f, eJumpEffect::Fail},   {6.0f, eJumpEffect::Fail}};
  for (const auto& c : cases) EXPECT_EQ(DogStateOpening::Grade(c.d), c.grade) << "d = " << c.d;
}

TEST(TakeOffGrade, TheImpulseGrowsWithTheJumpLevelAndTheGrade) {
  EXPECT_FLOAT_EQ(DogStateOpening::ImpulseMagnitude(1, DogStateOpening::Power(eJumpEffect::Super)), 10.0f);
  EXPECT_FLOAT_EQ(DogStateOpening::ImpulseMagnitude(1, DogStateOpening::Power(eJumpEffect::Good)), 9.0f);
  EXPECT_FLOAT_EQ(DogStateOpening::ImpulseMagnitude(1, DogStateOpening::Power(eJumpEffect::OK)), 7.5f);
  EXPECT_FLOAT_EQ(DogStateOpening::ImpulseMagnitude(5, DogStateOpening::Power(eJumpEffect::Super)), 14.0f);
  EXPECT_FLOAT_EQ(DogStateOpening::Power(eJumpEffect::Fail), 0.0f);
}

constexpr int kIntMax = std::numeric_limits<int>::max();
constexpr int kIntMin = std::numeric_limits<int>::min();

// Every level an int can hold gives a finite push, camera and tank: the push stops
// growing at level 1000, a level below 1 counts as 1, and the fuel's count never wraps.
TEST(FlightLevels, EveryLevelGivesAFiniteBoundedFlight) {
  const struct {
    int level;
    float impulse;  // a Super take-off's
    float fuel;
  } cases[] = {{1, 10.0f, 1.0f},        {5, 14.0f, 1.8f},         {50, 59.0f, 10.8f},
               {1000, 1009.0f, 200.8f}, {1001, 1009.0f, 201.0f}, {99999, 1009.0f, 20000.6f},
               {kIntMax, 1009.0f, 1.0f + 0.2f * 2147483646.0f},    {0, 10.0f, 1.0f},
               {-8, 10.0f, 1.0f},       {kIntMin, 10.0f, 1.0f}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "level " << c.level);
    EXPECT_FLOAT_EQ(DogStateOpening::ImpulseMagnitude(c.level, DogStateOpening::Power(eJumpEffect::Super)), c.impulse);
    EXPECT_FLOAT_EQ(DogStateFlying::FuelSeconds(c.level), c.fuel);
    EXPECT_GE(DogStateOpening::FlightJumpLevel(c.level), 1);
    EXPECT_LE(DogStateOpening::FlightJumpLevel(c.level), DogStateOpening::kTopJumpLevel);
  }
  // The grade still counts at the top.
  EXPECT_FLOAT_EQ(DogStateOpening::ImpulseMagnitude(kIntMax, DogStateOpening::Power(eJumpEffect::OK)), 756.75f);
}

TEST(TakeOffMark, ThePulseSwellsAsTheDogNearsTheMarkAndRestsPastTheLastBand) {
  const float from = DogStateOpening::kPulseFrom;
  const float swell = DogStateOpening::kPulseScale;
  const struct {
    float d, phase, scale;
  } cases[] = {{from * 3.0f, 0.5f, 1.0f},  {from, 0.5f, 1.0f},          {from * 0.5f, 0.5f, 1.0f + 0.5f * swell},
               {0.0f, 0.0f, 1.0f},         {0.0f, 0.25f, 1.0f + 0.5f * swell}, {0.0f, 0.5f, 1.0f + swell},
               {2.0f, 0.5f, 1.0f + swell}, {2.9f, 0.5f, 1.0f},          {8.0f, 0.5f, 1.0f}};
  for (const auto& c : cases) {
    EXPECT_NEAR(DogStateOpening::MarkPulse(c.d, c.phase), c.scale, 1e-5f) << "d " << c.d << " phase " << c.phase;
  }
}

TEST(FlightForces, EachRuleByTable) {
  const glm::vec3 dir{0.0f, 0.86602545f, 0.49999997f};
  // Thrust: rising keeps the full 60° push; falling slower than 10 pushes up by 9.8,
  // falling faster only forward.
  const struct {
    float vy, y;
  } thrust[] = {{3.0f, 12.124356f}, {0.0f, 12.124356f}, {-0.01f, 9.8f}, {-9.99f, 9.8f}, {-10.0f, 0.0f}, {-30.0f, 0.0f}};
  for (const auto& c : thrust) {
    const glm::vec3 t = DogStateFlying::Thrust(dir, c.vy);
    EXPECT_NEAR(t.y, c.y, 1e-4f) << "vy " << c.vy;
    EXPECT_NEAR(t.z, 7.0f, 1e-4f);
  }
  const struct {
    float vz, drag;
  } drag[] = {{0.05f, 0.0f}, {20.0f, 0.0f}, {270.0f, 5.0f}, {520.0f, 10.0f}, {900.0f, 10.0f}};
  for (const auto& c : drag) EXPECT_NEAR(DogStateFlying::Drag(c.vz), c.drag, 1e-4f) << "vz " << c.vz;
  const struct {
    float vy, lift;
  } lift[] = {{5.0f, 3.8f}, {0.0f, 3.8f}, {-20.0f, 3.8f}, {-50.0f, 8.7f}, {-100.0f, 13.6f}, {-160.0f, 13.6f}};
  for (const auto& c : lift) EXPECT_NEAR(DogStateFlying::Lift(c.vy), c.lift, 1e-4f) << "vy " << c.vy;
  const struct {
    float height, vy, push;
  } ceiling[] = {{250.0f, 1.0f, 0.0f}, {250.5f, 1.0f, 16.75f}, {255.0f, 1.0f, 32.5f},
                 {262.0f, 1.0f, 50.0f}, {262.0f, 0.0f, 0.0f},  {300.0f, -3.0f, 0.0f}};
  for (const auto& c : ceiling)
    EXPECT_NEAR(DogStateFlying::Ceiling(c.height, c.vy), c.push, 1e-3f) << "h " << c.height << " vy " << c.vy;
}

TEST_F(DogRunTest, TheTakeOffTapIsGradedAndPushesTheDogAccordingly) {
  ASSERT_NO_FATAL_FAILURE(LoadRun());
  const struct {
    float d;
    eDogStateNow state;
    float speed;  // the body's speed after the impulse, at mass 1
    std::optional<eJumpEffect> grade;  // what the run keeps for its earning's title
  } cases[] = {{-3.0f, eDogStateNow::Opening, 0.0f, std::nullopt},
               {-2.0f, eDogStateNow::Flying, 7.5f, eJumpEffect::OK},
               {-1.0f, eDogStateNow::Flying, 9.0f, eJumpEffect::Good},
               {0.1f, eDogStateNow::Flying, 10.0f, eJumpEffect::Super},
               {1.2f, eDogStateNow::Flying, 9.0f, eJumpEffect::Good},
               {3.5f, eDogStateNow::Ending, 0.0f, eJumpEffect::Fail}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "d = " << c.d);
    Dog()->ResetGame();
    Controler()->SetState(eGameStateNow::Idle);
    StepFrames(2);
    ASSERT_NO_FATAL_FAILURE(StartRun());
    PlaceAt(c.d);
    StepFrames(1);
    Press();
    EXPECT_EQ(Dog()->DogStateNow, c.state);
    EXPECT_EQ(Dog()->TakeOffGrade, c.grade);
    StepFixedFrame();
    EXPECT_NEAR(glm::length(Dog()->RigidbodyDog->velocity()), c.speed, 0.05f);
    if (c.state == eDogStateNow::Flying) {
      const glm::vec3 v = Dog()->RigidbodyDog->velocity();
      EXPECT_NEAR(v.y, v.z, 0.05f) << "45° up and forward";
    }
  }
}

TEST_F(DogRunTest, WithoutATapTheTakeOffFailsAfterFourPointSixSecondsAndStillScores) {
  ASSERT_NO_FATAL_FAILURE(LoadRun());
  ASSERT_NO_FATAL_FAILURE(StartRun());
  EXPECT_NEAR(SecondsUntil(eDogStateNow::Ending), 4.6 - 1.0 / 60, 1.5 / 60);
  // The failed ending reads as an ending: no gravity, nothing frozen.
  EXPECT_FALSE(Dog()->RigidbodyDog->useGravity);
  EXPECT_EQ(Dog()->RigidbodyDog->constraints, engine::RigidbodyConstraints::None);
  EXPECT_FALSE(Dog()->AnimatorDog->enabled());
  EXPECT_NEAR(SecondsUntil(eDogStateNow::Earning), 1.5, 1.5 / 60);
  EXPECT_EQ(Dog()->RigidbodyDog->constraints, engine::RigidbodyConstraints::FreezeAll);
  EXPECT_TRUE(game::UIStation::Current()->IsLiningUp(game::eUI::Earn));
  EXPECT_GT(game::PlayerDataSystem::Instance().GetBestRecord(), 10.0f) << "the distance where the dog stood";
  // The earning is queued with the failed grade, for its title.
  const auto& earning = game::UIStation::Current()->uiLineUp->actions.at(game::eUI::Earn).second;
  ASSERT_TRUE(earning && earning->size() == 3);
  EXPECT_EQ(std::any_cast<eJumpEffect>((*earning)[2]), eJumpEffect::Fail);
}

TEST_F(DogRunTest, TheJetpackBurnsOnlyAfterTheFirstSecondAndOnlyWhileHeld) {
  ASSERT_NO_FATAL_FAILURE(LoadRun());
  ASSERT_NO_FATAL_FAILURE(TakeOffAtTheMark());
  auto* flight = dynamic_cast<DogStateFlying*>(Dog()->CurrentState());
  ASSERT_NE(flight, nullptr);
  EXPECT_FLOAT_EQ(flight->JetpackTime, 1.0f) << "Jetpack level 1";
  EXPECT_FALSE(Dog()->RigidbodyDog->useGravity);

  // Held through the first second: the flame shows, no fuel goes, no gravity yet; the
  // step that shows the flight display is the first to burn.
  int frames = 0;
  while (!flight->IsShowUI && frames++ < 120) {
    EXPECT_FLOAT_EQ(flight->JetpackTime, 1.0f);
    Hold(true);
  }
  EXPECT_NEAR(flight->lockframe, 1.02f, 0.001f);
  EXPECT_NEAR(flight->JetpackTime, 0.98f, 1e-5f);
  EXPECT_TRUE(Dog()->ParticlePower->isEmitting());
  EXPECT_TRUE(Dog()->RigidbodyDog->useGravity);
  EXPECT_TRUE(Street()->TransformDistance->gameObject().activeSelf());

  // Released: nothing burns, the flame stops.
  const float before = flight->JetpackTime;
  Hold(false);
  EXPECT_FLOAT_EQ(flight->JetpackTime, before);
  EXPECT_FALSE(Dog()->ParticlePower->isEmitting());

  // Held again: exactly one second of physics time empties the tank.
  const float lockAtStart = flight->lockframe;
  while (flight->JetpackTime > 0.0f && frames++ < 400) Hold(true);
  EXPECT_NEAR(flight->lockframe - lockAtStart, 1.0f, 0.021f);
  EXPECT_EQ(game::MusicSystem::Instance()->SoundLoopNow, game::SoundName::Jetpack) << "the last burning step starts it again";
  Hold(true);
  EXPECT_EQ(game::MusicSystem::Instance()->SoundLoopNow, game::SoundName::None);
  EXPECT_FLOAT_EQ(Game()->ImageEnergyTank->fillAmount(), 0.0f);
}

// A new player's run stops for the tap tip 1.75 s into the run-up and for the hold tip
// when the flight display comes up; a tip closed once is not asked for again.
TEST_F(DogRunTest, ANewPlayersRunStopsForTheTapTipAndTheHoldTip) {
  game::TutorialSystem::Instance().Initialize(game::eFeatureTip::None);
  ASSERT_NO_FATAL_FAILURE(LoadRun());
  ASSERT_NO_FATAL_FAILURE(StartRun());
  game::UIStation* station = game::UIStation::Current();
  StepSeconds(1.7);
  EXPECT_FALSE(station->IsLiningUp(game::eUI::Tutorial));
  ASSERT_TRUE(StepUntil([] { return game::UIStation::IsOpen(game::eUI::Tutorial); }, 10));
  EXPECT_EQ(engine::Time::timeScale(), 0.0f);
  EXPECT_EQ(Dog()->DogStateNow, eDogStateNow::Opening);

  const auto close = [this] {
    StepSeconds(2.05);
    auto* tip = dynamic_cast<game::PopupTutorial*>(game::UIStation::collection->at(game::eUI::Tutorial).Get());
    ASSERT_NE(tip, nullptr);
    tip->ButtonClose->Click();
  };
  ASSERT_NO_FATAL_FAILURE(close());
  EXPECT_EQ(engine::Time::timeScale(), 1.0f);
  PlaceAt(0.1f);
  StepFrames(1);
  Press();
  ASSERT_EQ(Dog()->DogStateNow, eDogStateNow::Flying) << "the tap after the tip takes off";
  auto* flight = dynamic_cast<DogStateFlying*>(Dog()->CurrentState());
  ASSERT_NE(flight, nullptr);
  ASSERT_TRUE(StepUntil([flight] { return flight->IsShowUI; }, 90));
  ASSERT_TRUE(StepUntil([] { return game::UIStation::IsOpen(game::eUI::Tutorial); }, 10));
  auto* tip = dynamic_cast<game::PopupTutorial*>(game::UIStation::collection->at(game::eUI::Tutorial).Get());
  EXPECT_EQ(tip->FeatureTip, game::eFeatureTip::HoldToBoost);
  ASSERT_NO_FATAL_FAILURE(close());
  EXPECT_TRUE(game::TutorialSystem::Instance().HadTip(kTipsSeen));

  // The next run asks for neither.
  ASSERT_GT(SecondsUntil(eDogStateNow::Ending, 30.0), 0.0);
  Dog()->ResetGame();
  Dog()->SetState(eDogStateNow::Opening);
  StepSeconds(2.0);
  EXPECT_FALSE(station->IsLiningUp(game::eUI::Tutorial));
  EXPECT_FALSE(game::UIStation::IsOpen(game::eUI::Tutorial));
}

TEST_F(DogRunTest, TheFlightAsksForTheStreetAheadAndEndsOnTheGround) {
  ASSERT_NO_FATAL_FAILURE(LoadRun());
  ASSERT_EQ(Street()->NowStreet(), 3) << "blocks 0 to 2 from the dog's first frame";
  ASSERT_NO_FATAL_FAILURE(TakeOffAtTheMark());
  // Blocks 1 and 2 are shown again, block 3 is loaded once the dog is past 0.
  ASSERT_TRUE(StepUntil([this] { return Street()->NowStreet() == 4; }, 30));
  engine::GameObject* block3 = Street()->StreetBlocks.at(3).Get();
  ASSERT_NE(block3, nullptr);
  EXPECT_EQ(block3->name, "Map01");
  EXPECT_FLOAT_EQ(block3->transform().localPosition().z, 1500.0f);

  // Nobody holds: the dog glides down and the flight ends below 0.1.
  const double flown = SecondsUntil(eDogStateNow::Ending, 30.0);
  ASSERT_GT(flown, 1.0) << "never before the flight display";
  EXPECT_LT(Dog()->ActorPosition().y, 0.1f);
  EXPECT_FALSE(Game()->ImageEnergyTank->transform().parent()->gameObject().activeSelf());
}

// A flight at the levels a save can hold, the jetpack held for the first three seconds:
// it comes down within a bounded time on street that is there, the street's work in
// any frame is bounded (the blocks it places, the blocks and colliders it keeps), and
// the distance, the earning and the save are numbers.
struct LevelCase {
  int jump;
  int jetpack;
};

void PrintTo(const LevelCase& c, std::ostream* os) { *os << "Jump " << c.jump << ", Jetpack " << c.jetpack; }

class FlightLevelTest : public DogRunTest, public ::testing::WithParamInterface<LevelCase> {};

TEST_P(FlightLevelTest, TheFlightLandsOnTheStreetInBoundedTimeWithBoundedWorkPerFrame) {
  const LevelCase c = GetParam();
  ASSERT_NO_FATAL_FAILURE(LoadRun());
  game::ValueSystem::Instance().SetJumpLevel(c.jump);
  game::ValueSystem::Instance().SetJetpackLevel(c.jetpack);
  ASSERT_NO_FATAL_FAILURE(TakeOffAtTheMark());
  game::StreetControler* street = Street();
  const size_t colliders = physics_.ColliderCount();
  // A flight at the top Jump level that nobody holds lasts about 102 s.
  constexpr int kMaxSteps = 150 * 50;
  constexpr uint64_t kSpan = 5;  // blocks from the one behind the dog to 1000 past it
  uint64_t placed = street->BlockPlacements();
  uint64_t mostInAStep = 0;
  int steps = 0;
  for (; Dog()->DogStateNow == eDogStateNow::Flying && steps < kMaxSteps; ++steps) {
    Hold(steps < 3 * 50);
    mostInAStep = std::max(mostInAStep, street->BlockPlacements() - placed);
    placed = street->BlockPlacements();
    ASSERT_LE(street->StreetBlocks.size(), 3u * game::StreetControler::kBlocksPerModel) << "step " << steps;
    ASSERT_LE(physics_.ColliderCount(), colliders + 3) << "step " << steps;
  }
  ASSERT_NE(Dog()->DogStateNow, eDogStateNow::Flying) << "still flying after " << steps / 50 << " s";
  EXPECT_LE(mostInAStep, kSpan);
  const glm::vec3 down = Dog()->ActorPosition();
  EXPECT_GT(Dog()->transform().position().y, -1.0f) << "stopped on the ground (1 thick), not through it";
  engine::RaycastHit hit;  // beside the dog, on the street's width
  ASSERT_TRUE(physics_.Raycast(down + glm::vec3(2, 5, 0), {0, -1, 0}, 10, hit)) << "no street at z " << down.z;
  EXPECT_EQ(hit.collider->gameObject().name, "Ground");
  EXPECT_TRUE(hit.collider->transform().IsChildOf(street->transform()));

  ASSERT_GT(SecondsUntil(eDogStateNow::Earning), 0.0);
  const float best = game::PlayerDataSystem::Instance().GetBestRecord();
  EXPECT_TRUE(std::isfinite(best));
  EXPECT_NEAR(best, down.z, 0.05f);
  const std::vector<std::string> scored = LinesWith("Run scored: ");
  ASSERT_EQ(scored.size(), 1u);
  const double logged = std::strtod(scored[0].c_str() + scored[0].find(": ") + 2, nullptr);
  EXPECT_TRUE(std::isfinite(logged)) << scored[0];
  EXPECT_NEAR(logged, best, 0.01);
  const std::string save = game::ToJson(game::PlayerDataSystem::Instance().PlayerData);
  for (const char* bad : {"inf", "nan", "null"}) EXPECT_EQ(save.find(bad), std::string::npos) << save;
}

INSTANTIATE_TEST_SUITE_P(Levels, FlightLevelTest,
                         ::testing::Values(LevelCase{1, 1}, LevelCase{5, 5}, LevelCase{50, 50}, LevelCase{99999, 99999},
                                           LevelCase{kIntMax, kIntMax}, LevelCase{1, kIntMin}, LevelCase{1, 0}),
                         [](const auto& info) {
                           const auto name = [](int level) {
                             return level < 0 ? "minus" + std::to_string(-static_cast<int64_t>(level))
                                              : std::to_string(level);
                           };
                           return "Jump" + name(info.param.jump) + "Jetpack" + name(info.param.jetpack);
                         });

TEST_F(DogRunTest, TheLandingLastsFourSecondsWithoutAPrizeAndFiveAndAHalfWithOne) {
  ASSERT_NO_FATAL_FAILURE(LoadRun());
  game::GachaSystem::Instance().Init();
  ASSERT_TRUE(StepUntil([] { return !game::GachaSystem::Instance().RewardList.empty(); }, 30));
  game::PlayerDataSystem& data = game::PlayerDataSystem::Instance();

  // A first flight (best under 10) wins nothing.
  Controler()->SetState(eGameStateNow::Playing);
  PutDogAt(60.0f);
  Dog()->SetState(eDogStateNow::Ending);
  EXPECT_NEAR(SecondsUntil(eDogStateNow::Earning), 4.0, 1.5 / 60);
  EXPECT_EQ(dynamic_cast<game::DogStateEarning*>(Dog()->CurrentState())->ItemID, "");
  EXPECT_FLOAT_EQ(data.GetBestRecord(), 60.5f);

  // With a best record, 40 m + 15 reaches the 50 m prize; the landing opens the box.
  Dog()->ResetGame();
  PutDogAt(39.5f);
  Dog()->SetState(eDogStateNow::Ending);
  EXPECT_NEAR(SecondsUntil(eDogStateNow::Earning), 5.5, 1.5 / 60);
  EXPECT_EQ(dynamic_cast<game::DogStateEarning*>(Dog()->CurrentState())->ItemID, "1");
  EXPECT_FLOAT_EQ(data.GetBestRecord(), 60.5f) << "a shorter run keeps the record";
}

// A state cut short by a reset, and how long it ran before. Each timeline would act on
// the fresh run soon after the reset: the landing's move to Earning (3 s later), the
// failed take-off's (1 s later), the run-up's failed take-off (2.6 s later).
struct CutShort {
  eDogStateNow state;
  double secondsBeforeReset;
};

void PrintTo(const CutShort& c, std::ostream* os) {
  *os << game::eDogStateNowName(c.state) << " for " << c.secondsBeforeReset << " s";
}

class DogResetTest : public DogRunTest, public ::testing::WithParamInterface<CutShort> {};

TEST_P(DogResetTest, TheOldStatesTimelineLeavesTheFreshRunAlone) {
  const CutShort c = GetParam();
  ASSERT_NO_FATAL_FAILURE(LoadRun());
  Controler()->SetState(eGameStateNow::Playing);
  if (c.state != eDogStateNow::Opening) PutDogAt(60.0f);
  Dog()->SetState(c.state);
  StepFrames(static_cast<int>(c.secondsBeforeReset * 60));
  Dog()->ResetGame();
  Dog()->SetState(eDogStateNow::Opening);
  // Untapped, the fresh run-up fails only 4.6 s after its own start.
  for (int frame = 0; frame < 4 * 60; ++frame) {
    ASSERT_EQ(Dog()->DogStateNow, eDogStateNow::Opening) << "frame " << frame << " after the reset";
    StepFrames(1);
  }
  EXPECT_NEAR(SecondsUntil(eDogStateNow::Ending), 0.6, 2.5 / 60);
}

INSTANTIATE_TEST_SUITE_P(States, DogResetTest,
                         ::testing::Values(CutShort{eDogStateNow::Ending, 1.0}, CutShort{eDogStateNow::EndingFailed, 0.5},
                                           CutShort{eDogStateNow::Opening, 2.0}),
                         [](const auto& info) { return std::string(game::eDogStateNowName(info.param.state)); });

TEST_F(DogRunTest, OnlyARunBeyondTheRecordReplacesIt) {
  ASSERT_NO_FATAL_FAILURE(LoadRun());
  game::PlayerDataSystem& data = game::PlayerDataSystem::Instance();
  data.SetBestRecord(80.5f);
  PutDogAt(80.0f);  // actor position 80.5: a tie
  Dog()->SetState(eDogStateNow::Earning);
  EXPECT_FLOAT_EQ(data.GetBestRecord(), 80.5f);
  PutDogAt(81.0f);
  Dog()->SetState(eDogStateNow::Earning);
  EXPECT_FLOAT_EQ(data.GetBestRecord(), 81.5f);
  EXPECT_EQ(Top()->TextScore->text(), "81.50m");
}

TEST_F(DogRunTest, ADogWonOnTheRunComesInOnlyAfterTheRunAndWearsTheOldDogsDecorations) {
  ASSERT_NO_FATAL_FAILURE(LoadRun());
  game::PlayerDataSystem& data = game::PlayerDataSystem::Instance();
  data.SetDogDecorate("Default", game::DogDecorate{"1", "", ""});
  const engine::Handle<engine::GameObject> oldModel = Dog()->CloneDog;
  Controler()->SetState(eGameStateNow::Playing);
  game::DogStateEarning::CheckReward(engine::Handle<game::DogControler>(Dog()), "3");  // the corgi
  StepFrames(5);
  EXPECT_EQ(data.GetNowDog(), "Dog1");
  EXPECT_EQ(data.GetDogDecorate("Dog1").Head, "1");
  StepFrames(30);
  EXPECT_EQ(Dog()->CloneDog, oldModel) << "still the old dog while the run is on";
  Controler()->SetState(eGameStateNow::Idle);
  ASSERT_TRUE(StepUntil([&] { return Dog()->CloneDog && Dog()->CloneDog != oldModel; }, 30));
  EXPECT_EQ(Dog()->NowDog, "Dog1");
  EXPECT_EQ(Dog()->CloneDog->name, "1001_corgi_run");
}

TEST_F(DogRunTest, ADecorationWonGoesOnTheDogAtOnceAndHighKeysMarkTheComingSoonTips) {
  ASSERT_NO_FATAL_FAILURE(LoadRun());
  game::PlayerDataSystem& data = game::PlayerDataSystem::Instance();
  data.SetDogDecorate("Default", game::DogDecorate{"1", "", ""});
  const engine::Handle<game::DogControler> dog(Dog());
  game::DogStateEarning::CheckReward(dog, "4");  // a body decoration
  StepFrames(5);
  EXPECT_EQ(data.GetDogDecorate("Default").Body, "3");
  EXPECT_EQ(data.GetDogDecorate("Default").Head, "1");

  game::TutorialSystem& tips = game::TutorialSystem::Instance();
  game::DogStateEarning::CheckReward(dog, "17");
  EXPECT_TRUE(tips.HadTip(game::eFeatureTip::ComingSoon_4));
  EXPECT_FALSE(game::UIStation::Current()->IsLiningUp(game::eUI::ComingSoon));
  game::DogStateEarning::CheckReward(dog, "25");
  EXPECT_TRUE(game::UIStation::Current()->IsLiningUp(game::eUI::ComingSoon));
  StepFrames(5);
}

// A tap before the take-off window is not lost in silence: the hint says it came too
// early and the run-up goes on; the take-off mark pulses as the dog comes up to it.
TEST_F(DogRunTest, AnEarlyTapShowsTheTooEarlyHintAndTheMarkPulsesNearTheDog) {
  ASSERT_NO_FATAL_FAILURE(LoadRun());
  ASSERT_NO_FATAL_FAILURE(StartRun());
  engine::GameObject* hint = Game()->HintTooEarly.Get();
  engine::Transform* mark = Dog()->TransformJumpPoint.Get();
  ASSERT_TRUE(hint && mark);
  EXPECT_FALSE(hint->activeSelf()) << "the start tap is not an early tap";
  EXPECT_EQ(mark->localScale(), glm::vec3(1.0f)) << "far from the dog the mark rests";

  StepSeconds(0.5);
  Press();
  EXPECT_EQ(Dog()->DogStateNow, eDogStateNow::Opening);
  EXPECT_TRUE(hint->activeSelf());
  StepSeconds(game::GameGroup::kTooEarlySeconds + 0.05);
  EXPECT_FALSE(hint->activeSelf());

  PlaceAt(-1.0f);
  float largest = 1.0f;
  for (int frame = 0; frame < 30; ++frame) {
    StepFrames(1);
    largest = std::max(largest, mark->localScale().x);
    EXPECT_EQ(mark->localScale().x, mark->localScale().z);
  }
  EXPECT_GT(largest, 1.1f);
  Press();
  ASSERT_EQ(Dog()->DogStateNow, eDogStateNow::Flying);
  EXPECT_FALSE(hint->activeSelf()) << "a tap in the window is no early tap";
  EXPECT_EQ(mark->localScale(), glm::vec3(1.0f)) << "the mark rests once the dog is off";
}

// Taps that belong to the tap tip (on its panel while the game stands still, on its
// close button) are not early taps.
TEST_F(DogRunTest, TheTapsOnTheTapTipAreNotEarlyTaps) {
  game::TutorialSystem::Instance().Initialize(game::eFeatureTip::None);
  ASSERT_NO_FATAL_FAILURE(LoadRun());
  ASSERT_NO_FATAL_FAILURE(StartRun());
  ASSERT_TRUE(StepUntil([] { return game::UIStation::IsOpen(game::eUI::Tutorial); }, 200));
  TapCanvas({540, 960});
  StepSeconds(2.05);
  auto* tip = dynamic_cast<game::PopupTutorial*>(game::UIStation::collection->at(game::eUI::Tutorial).Get());
  ASSERT_NE(tip, nullptr);
  Tap(CentreOf(tip->ButtonClose->gameObject()));
  EXPECT_EQ(engine::Time::timeScale(), 1.0f) << "the tip closed";
  StepFrames(2);
  EXPECT_FALSE(Game()->HintTooEarly->activeSelf());
}

// The HUD's readout shows the metres and the height from the take-off on, following the
// dog, stays through the landing with the distance scored, and goes with the earning.
TEST_F(DogRunTest, TheFlightReadoutFollowsTheDogFromTheTakeOffToTheEarning) {
  ASSERT_NO_FATAL_FAILURE(LoadRun());
  engine::GameObject* readout = Game()->FlightReadout.Get();
  ASSERT_NE(readout, nullptr);
  EXPECT_FALSE(readout->activeSelf()) << "not at home";
  ASSERT_NO_FATAL_FAILURE(TakeOffAtTheMark());
  EXPECT_TRUE(readout->activeSelf());
  const auto expectFollows = [this](float distance) {
    char height[32];
    std::snprintf(height, sizeof height, "%.1fm", static_cast<double>(std::max(Dog()->ActorPosition().y, 0.0f)));
    EXPECT_EQ(Game()->TextFlightDistance->text(), game::TopGroup::ScoreText(distance));
    EXPECT_EQ(Game()->TextFlightHeight->text(), height);
  };
  std::string before = Game()->TextFlightDistance->text();
  for (int second = 0; second < 3; ++second) {
    StepSeconds(1.0);
    expectFollows(Dog()->ActorPosition().z);
    EXPECT_NE(Game()->TextFlightDistance->text(), before) << "the metres roll on";
    before = Game()->TextFlightDistance->text();
  }
  ASSERT_GT(SecondsUntil(eDogStateNow::Ending, 30.0), 0.0);
  StepSeconds(1.0);
  EXPECT_TRUE(readout->activeSelf()) << "through the landing";
  ASSERT_GT(SecondsUntil(eDogStateNow::Earning), 0.0);
  EXPECT_FALSE(readout->activeSelf());
}

}  // namespace
