// The ghost in the real game scene (physics on): it shows the path's pose of the run's
// physics step count from the start tap, holds it between steps as the dog's body does,
// fades where the path ends and goes at the earning; it wears the dog's look, blended and
// tinted, touching nothing; and it stays away at home, without a path, and with the
// options' switch off.
#include <gtest/gtest.h>

#include <cmath>
#include <glm/gtc/quaternion.hpp>
#include <string>

#include "platform/physics/Collider.h"
#include "platform/render/Material.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/render/MeshRenderer.h"
#include "popups/TutorialSystem.h"
#include "replay/DogGhost.h"
#include "run/DogPart.h"
#include "ui/HudSceneFixture.h"

namespace {

using game::DogGhost;
using game::eDogStateNow;
using game::GhostPath;

// Counts the physics steps it sees, apart from the engine's own count.
class StepCounter final : public engine::Component {
 public:
  int Steps = 0;

 protected:
  void FixedUpdate() override { ++Steps; }
};

// Poses that tell their index: z = 10 + k, a turn about x growing with k.
GhostPath CountingPath(size_t count) {
  GhostPath path;
  for (size_t k = 0; k < count; ++k) {
    path.positions.push_back({0.0f, 3.0f, 10.0f + static_cast<float>(k)});
    path.rotations.push_back(glm::angleAxis(0.01f * static_cast<float>(k), glm::vec3(1, 0, 0)));
  }
  return path;
}

class DogGhostTest : public hud_test::HudSceneFixture {
 protected:
  void SetUp() override {
    HudSceneFixture::SetUp();
    physics_.Install(engine);
    game::TutorialSystem::Instance().Initialize(game::eFeatureTip{3});  // no tip stops the run
  }

  // The game scene, the dog's model and the ghost's copy of it made.
  void LoadWithGhost() {
    ASSERT_NO_FATAL_FAILURE(LoadGame());
    ASSERT_TRUE(StepUntil([this] { return Dog()->CurrentState() && Dog()->CloneDog && Ghost() && Ghost()->Model(); },
                          60))
        << "the ghost's copy of the dog was not made";
  }
  DogGhost* Ghost() const { return engine::FindObjectOfType<DogGhost>(); }
  void StartRun() {
    TapCanvas({540, 1250});
    ASSERT_EQ(Dog()->DogStateNow, eDogStateNow::Opening);
  }

  engine::PhysicsWorld physics_;
};

TEST(DogGhostPoseIndex, TheKthStepShowsPoseKMinusOneAndTheEndHoldsTheLast) {
  const struct {
    uint64_t steps;
    size_t count, index;
  } cases[] = {{0, 5, 0}, {1, 5, 0}, {2, 5, 1}, {5, 5, 4}, {6, 5, 4}, {1000000, 5, 4}, {3, 1, 0}};
  for (const auto& c : cases) EXPECT_EQ(DogGhost::PoseIndex(c.steps, c.count), c.index) << c.steps << " of " << c.count;
}

TEST(DogGhostPath, PosesWithoutARotationAreDroppedWithAWarning) {
  engine::ResetProcessState();
  engine::LogCapture log;
  GhostPath path = CountingPath(4);
  path.rotations.resize(3);
  DogGhost::SetBestPath(path);
  EXPECT_EQ(DogGhost::BestPath().positions.size(), 3u);
  EXPECT_TRUE(log.Has(engine::LogLevel::Warning, "3 rotations"));
  DogGhost::ClearBestPath();
  EXPECT_TRUE(DogGhost::BestPath().positions.empty());
  engine::ResetProcessState();
}

TEST_F(DogGhostTest, ItShowsThePoseOfTheRunsStepCountHeldBetweenStepsThenFadesAndGoesAtTheEarning) {
  ASSERT_NO_FATAL_FAILURE(LoadWithGhost());
  constexpr size_t kPoses = 30;
  const GhostPath path = CountingPath(kPoses);
  DogGhost::SetBestPath(path);
  DogGhost* ghost = Ghost();
  StepFrames(3);
  EXPECT_FALSE(ghost->IsShowing()) << "at home";

  auto* counter = engine::GameObject::Create("Counter")->AddComponent<StepCounter>();
  ASSERT_NO_FATAL_FAILURE(StartRun());
  counter->Steps = 0;  // the tap came after the fixed steps of its frame
  ASSERT_TRUE(ghost->IsShowing()) << "it appears at the start tap";
  EXPECT_EQ(ghost->Body()->transform().position(), path.positions[0]);

  // Frames of every kind: one step, none, two, a step and a bit.
  const int64_t frames[] = {20000, 16667, 5000, 5000, 40000, 33333, 0, 20000, 25000, 10000};
  bool faded = false;
  for (int i = 0; i < 200 && !faded; ++i) {
    engine.Step(frames[i % std::size(frames)]);
    const auto steps = static_cast<size_t>(counter->Steps);
    SCOPED_TRACE(::testing::Message() << "after " << steps << " steps");
    if (steps <= kPoses) {
      ASSERT_TRUE(ghost->IsShowing());
      const size_t k = steps == 0 ? 0 : steps - 1;
      EXPECT_EQ(ghost->Body()->transform().position(), path.positions[k]);
      EXPECT_GT(std::abs(glm::dot(ghost->Body()->transform().rotation(), path.rotations[k])), 1.0f - 1e-6f);
    } else if (ghost->IsShowing()) {
      EXPECT_EQ(ghost->Body()->transform().position(), path.positions.back()) << "it fades where the path ended";
    } else {
      faded = true;
      // Gone before kFadeSeconds of steps past the end have run twice over.
      EXPECT_LE(steps, kPoses + static_cast<size_t>(2 * DogGhost::kFadeSeconds / 0.02f));
    }
  }
  EXPECT_TRUE(faded) << "the ghost never faded out after its path";

  // A long path is cut short by the earning: the ghost goes with the earn popup.
  Dog()->ResetGame();
  Controler()->SetState(game::eGameStateNow::Idle);
  StepFrames(90);
  DogGhost::SetBestPath(CountingPath(5000));
  ASSERT_NO_FATAL_FAILURE(StartRun());
  StepFrames(10);
  ASSERT_TRUE(ghost->IsShowing());
  Dog()->SetState(eDogStateNow::Earning);
  StepFrames(1);
  EXPECT_FALSE(ghost->IsShowing());
}

TEST_F(DogGhostTest, ItIsATranslucentTintedCopyOfTheDogsLookThatTouchesNothing) {
  ASSERT_NO_FATAL_FAILURE(LoadWithGhost());
  // At home the ghost makes its copy again once the hat is on.
  const engine::Handle<engine::GameObject> bare(Ghost()->Model());
  Dog()->DogPart->SetHead("1");
  ASSERT_TRUE(StepUntil([&] { return Dog()->DogPart->NowHeadID() == "1" && !bare && Ghost()->Model(); }, 60))
      << "no new copy with the hat";
  DogGhost::SetBestPath(CountingPath(100));
  ASSERT_NO_FATAL_FAILURE(StartRun());
  StepFrames(5);
  ASSERT_TRUE(Ghost()->IsShowing());

  // Sub-mesh by sub-mesh, the ghost draws the dog's colours paled, at the ghost's alpha,
  // blended; the dog keeps its own solid materials.
  const auto drawn = Ghost()->Model()->GetComponentsInChildren<engine::MeshRenderer>(true);
  const auto solid = Dog()->CloneDog->GetComponentsInChildren<engine::MeshRenderer>(true);
  ASSERT_EQ(drawn.size(), solid.size());
  ASSERT_FALSE(drawn.empty());
  for (size_t i = 0; i < drawn.size(); ++i) {
    SCOPED_TRACE(drawn[i]->gameObject().name);
    ASSERT_EQ(drawn[i]->sharedMesh, solid[i]->sharedMesh);
    ASSERT_EQ(drawn[i]->sharedMaterials.size(), solid[i]->sharedMaterials.size());
    for (size_t m = 0; m < drawn[i]->sharedMaterials.size(); ++m) {
      const engine::Material& ghost = *drawn[i]->sharedMaterials[m];
      const engine::Material& dog = *solid[i]->sharedMaterials[m];
      EXPECT_TRUE(ghost.transparent);
      EXPECT_FALSE(dog.transparent) << "the dog stays solid";
      const float k = DogGhost::kTint.a;
      EXPECT_NEAR(ghost.color.r, dog.color.r * (1 - k) + DogGhost::kTint.r * k, 1e-4f);
      EXPECT_NEAR(ghost.color.g, dog.color.g * (1 - k) + DogGhost::kTint.g * k, 1e-4f);
      EXPECT_NEAR(ghost.color.b, dog.color.b * (1 - k) + DogGhost::kTint.b * k, 1e-4f);
      EXPECT_NEAR(ghost.color.a, dog.color.a * DogGhost::kAlpha, 1e-4f);
    }
  }
  for (const engine::Collider* collider : Ghost()->Model()->GetComponentsInChildren<engine::Collider>(true))
    EXPECT_FALSE(collider->enabled());
  EXPECT_EQ(Ghost()->Model()->GetComponentInChildren<game::DogPart>(true), nullptr)
      << "its own part would take decorations from the pool";
}

struct HiddenCase {
  const char* name;
  bool path;
  bool switchedOff;
  bool shown;
};

class DogGhostShownTest : public DogGhostTest, public ::testing::WithParamInterface<HiddenCase> {};

TEST_P(DogGhostShownTest, ItFliesOnlyWithAPathAndTheSwitchOn) {
  const HiddenCase& c = GetParam();
  ASSERT_NO_FATAL_FAILURE(LoadWithGhost());
  if (c.path) DogGhost::SetBestPath(CountingPath(200));
  game::PlayerPrefsSystem::SetIsHideGhost(c.switchedOff);
  StepFrames(2);
  EXPECT_FALSE(Ghost()->IsShowing()) << "at home";
  ASSERT_NO_FATAL_FAILURE(StartRun());
  StepFrames(20);
  EXPECT_EQ(Ghost()->IsShowing(), c.shown);
}

INSTANTIATE_TEST_SUITE_P(Cases, DogGhostShownTest,
                         ::testing::Values(HiddenCase{"PathAndSwitchOn", true, false, true},
                                           HiddenCase{"NoPath", false, false, false},
                                           HiddenCase{"SwitchOff", true, true, false}),
                         [](const ::testing::TestParamInfo<HiddenCase>& info) { return std::string(info.param.name); });

}  // namespace
