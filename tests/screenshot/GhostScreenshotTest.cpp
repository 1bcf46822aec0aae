// The ghost in flight, drawn headless: a first run is recorded step by step, the
// dog's own path moved ahead becomes the best path, and the same run again shows the
// ghost ahead of the dog. Its pixels are there and translucent: where it covers the
// street, each one lies between the ghost's colour and what is behind it.
// The PNGs stay in the build folder.
#include <gtest/gtest.h>

#include <cmath>

#include "GameSceneShot.h"
#include "flow/GameStateControler.h"
#include "flow/GameSystem.h"
#include "platform/core/FindObjects.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/render/MeshFader.h"
#include "replay/DogGhost.h"
#include "run/DogControler.h"

using namespace screenshot_test;

namespace {

// How far ahead of the dog the ghost flies (along the street, a little up and aside).
const glm::vec3 kAhead{0.6f, 0.4f, 1.6f};
// The take-off tap comes when the dog is this close to the mark (a Super grade), the
// jetpack burns for the steps after, and the photo is taken this many steps in.
constexpr float kTakeOffAt = -0.3f;
constexpr int kBurnSteps = 40;
constexpr int kPhotoSteps = 60;

class GhostScreenshotTest : public GameSceneShot {
 protected:
  void SetUp() override {
    OpenGame(game::eLanguage::EN, "ghost_shot");
    physics_.Install(engine_);
    game::TutorialSystem::Instance().Initialize(game::eFeatureTip{3});  // no tip stops the run
  }

  game::GameStateControler* States() const {
    game::GameSystem* system = engine::FindObjectOfType<game::GameSystem>();
    return system ? system->GameStateControler.Get() : nullptr;
  }
  game::DogControler* Dog() const { return States()->DogControler.Get(); }

  // One frame of one physics step, the finger down or up at the lower middle of the screen.
  void Step(bool down) {
    engine_.Step(engine::kFixedStepUs, [&] {
      engine_.input().SetMousePosition({width_ * 0.5f, height_ * 0.35f});
      engine_.input().SetMouseButton(0, down);
    });
  }

  // The start tap, the take-off tap at the mark, the jetpack; the dog's pose after each
  // step, up to `steps` steps after the take-off.
  game::GhostPath Run(int steps) {
    game::GhostPath path;
    const auto record = [&] {
      path.positions.push_back(Dog()->transform().position());
      path.rotations.push_back(Dog()->transform().rotation());
    };
    Step(true);
    Step(false);  // the start tap, after its frame's step
    EXPECT_EQ(Dog()->DogStateNow, game::eDogStateNow::Opening);
    for (int i = 0; i < 400 && Dog()->DogStateNow == game::eDogStateNow::Opening; ++i) {
      const bool near = Dog()->ActorPosition().z - Dog()->TransformJumpPoint->position().z > kTakeOffAt;
      Step(near);
      record();
    }
    EXPECT_EQ(Dog()->DogStateNow, game::eDogStateNow::Flying);
    for (int i = 0; i < steps; ++i) {
      Step(i < kBurnSteps);
      record();
    }
    return path;
  }

  engine::PhysicsWorld physics_;
};

TEST_F(GhostScreenshotTest, AheadOfTheDogTheGhostShowsTheStreetThroughItself) {
  engine::StartRoutine(CacheScaleCurve());
  (void)engine_.Scenes().LoadSceneAsync(game::kGameSceneIndex);
  Frames(60);
  ASSERT_NE(States(), nullptr) << "the game scene did not load";
  auto* ghost = engine::FindObjectOfType<game::DogGhost>();
  ASSERT_NE(ghost, nullptr);
  ASSERT_TRUE(ghost->Model()) << "the ghost's copy was not made";

  // The first run, recorded, and the way home.
  game::GhostPath path = Run(kPhotoSteps + 100);
  for (glm::vec3& p : path.positions) p += kAhead;
  Dog()->ResetGame();
  States()->SetState(game::eGameStateNow::Idle);
  Frames(120);
  game::DogGhost::SetBestPath(path);

  // The same run again, stopped in the flight.
  (void)Run(kPhotoSteps);
  ASSERT_TRUE(ghost->IsShowing());
  const glm::vec3 dog = Dog()->transform().position();
  EXPECT_LT(glm::distance(ghost->Body()->transform().position(), dog + kAhead), 0.05f)
      << "the same run keeps the ghost where the path puts it";
  engine::Time::SetTimeScale(0.0f);  // everything holds still for the three pictures
  const Image shot = Shoot("ghost_flight.png");

  // The same frame with the ghost nearly solid (blended at 0.98), and without it.
  ghost->Model()->GetComponent<engine::MeshFader>()->SetAlpha(0.98f);
  const Image solid = Shoot("ghost_flight_solid.png");
  ghost->SetEnabled(false);
  ghost->Body()->SetActive(false);
  const Image behind = Shoot("ghost_flight_behind.png");

  // Where the ghost covers the street, each pixel lies between the ghost and what is
  // behind it: how far towards the ghost is its share of the ghost (a part of the ghost in
  // front of another part blends twice, so up to 1 - (1 - a)^2).
  const float a = game::DogGhost::kAlpha;
  int covered = 0, between = 0;
  double share = 0.0;
  for (int y = 0; y < height_; ++y) {
    for (int x = 0; x < width_; ++x) {
      const glm::vec3 g = solid.At(x, y), b = behind.At(x, y), s = shot.At(x, y);
      const glm::vec3 d = g - b;
      if (glm::length(d) < 0.15f) continue;
      ++covered;
      const float t = glm::dot(s - b, d) / glm::dot(d, d);
      share += t;
      if (t > a - 0.2f && t < 1.0f - (1.0f - a) * (1.0f - a) + 0.15f) ++between;
    }
  }
  EXPECT_GT(covered, 600) << "too little of the ghost is in view";
  ASSERT_GT(covered, 0);
  EXPECT_GT(between, covered * 4 / 5) << "the street does not show through the ghost";
  EXPECT_NEAR(share / covered, a, 0.15) << "the ghost's share of its pixels";
  engine::Time::SetTimeScale(1.0f);
}

}  // namespace
