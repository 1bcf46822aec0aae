// The camera swing between the home and the avatar views, photographed at its midpoint
// in both directions from the real game scene: the dog stays in view, and the camera's
// path past the starting room's wall never fills the screen with the wall.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "GameSceneShot.h"
#include "flow/GameStateControler.h"
#include "flow/GameSystem.h"
#include "platform/core/FindObjects.h"
#include "platform/render/Camera.h"
#include "platform/render/Material.h"
#include "platform/render/MeshFader.h"
#include "platform/render/MeshRenderer.h"
#include "run/DogControler.h"
#include "run/StreetControler.h"
#include "ui/CanvasMain.h"
#include "ui/SwitchGroup.h"

using namespace screenshot_test;

namespace {

// The share of the frame drawn in a surface colour under any light: pixels that are
// the colour scaled by some brightness, within a tolerance per channel.
float ShareLitAs(const Image& shot, const glm::vec3& colour) {
  int lit = 0;
  for (int y = 0; y < shot.height; ++y) {
    for (int x = 0; x < shot.width; ++x) {
      const glm::vec3 p = shot.At(x, y);
      const float k = glm::dot(p, colour) / glm::dot(colour, colour);
      const glm::vec3 off = glm::abs(p - k * colour);
      lit += k > 0.4f && std::max({off.x, off.y, off.z}) < 0.045f;
    }
  }
  return static_cast<float>(lit) / static_cast<float>(shot.width * shot.height);
}

// The colour of the starting room's wall, as its model gives it.
glm::vec3 WallColour() {
  const game::StreetControler* street = engine::FindObjectOfType<game::StreetControler>();
  const engine::MeshFader* wall = street ? street->RoomWall.Get() : nullptr;
  if (!wall) return glm::vec3(0.0f);
  for (const engine::MeshRenderer* r : wall->gameObject().GetComponentsInChildren<engine::MeshRenderer>(true)) {
    for (const auto& m : r->sharedMaterials) {
      if (m && m->name == "WallBlue") return Rgb(m->color);
    }
  }
  return glm::vec3(0.0f);
}

struct Case {
  const char* name;
  bool toAvatar;
};

class SwingScreenshotTest : public GameSceneShot, public ::testing::WithParamInterface<Case> {
 protected:
  void SetUp() override { OpenGame(game::eLanguage::EN, std::string("swing_shot_") + GetParam().name); }
};

TEST_P(SwingScreenshotTest, AtTheMidpointTheDogIsInViewAndNoWallFillsTheScreen) {
  (void)engine_.Scenes().LoadSceneAsync(game::kGameSceneIndex);
  Frames(60);
  game::GameSystem* system = engine::FindObjectOfType<game::GameSystem>();
  ASSERT_NE(system, nullptr) << "the game scene did not load";
  game::GameStateControler* states = system->GameStateControler.Get();
  game::SwitchGroup* arrows = system->canvasMain->switchGroup.Get();
  arrows->DoLeft();
  if (!GetParam().toAvatar) {
    Frames(110);  // the swing out, the avatar screen up
    ASSERT_EQ(states->GameStateNow, game::eGameStateNow::Avatar);
    arrows->DoRight();
  }
  ASSERT_TRUE(states->IsCameraTweening());
  Frames(static_cast<int>(game::GameStateControler::kSwingSeconds * 30.0f));
  const Image shot = Shoot(std::string("swing_midpoint_") + GetParam().name + ".png");

  const glm::vec3 wall = WallColour();
  ASSERT_GT(wall.b, 0.5f) << "the room's wall is missing";
  const float share = ShareLitAs(shot, wall);
  EXPECT_LT(share, 0.1f) << "the wall covers " << share * 100.0f << "% of the frame";

  game::DogControler* dog = states->DogControler.Get();
  const engine::Camera* camera = states->FollowCamera->gameObject().GetComponent<engine::Camera>();
  const glm::vec3 dogAt = camera->WorldToScreenPoint(dog->transform().position() + glm::vec3(0, 0.35f, 0));
  const int dogX = static_cast<int>(dogAt.x), dogRow = kHeight - static_cast<int>(dogAt.y);
  ASSERT_TRUE(dogX > 40 && dogX < kWidth - 40 && dogRow > 40 && dogRow < kHeight - 40) << "the dog is off screen";
  const glm::vec3 fur = shot.Mean(dogX - 8, dogRow - 8, 16, 16);
  EXPECT_GT(fur.r, fur.b + 0.1f) << "dog " << fur.r << " " << fur.g << " " << fur.b;
}

INSTANTIATE_TEST_SUITE_P(Directions, SwingScreenshotTest,
                         ::testing::Values(Case{"to_avatar", true}, Case{"to_home", false}),
                         [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

}  // namespace
