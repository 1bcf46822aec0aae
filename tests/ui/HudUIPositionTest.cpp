// Between the world and a UI rectangle: a point in front of the camera lands where the
// camera sees it, relative to the rectangle's pivot, and comes back at its distance.
#include <gtest/gtest.h>

#include <glm/glm.hpp>

#include "platform/core/EngineFixture.h"
#include "platform/render/Camera.h"
#include "platform/ui/RectTransform.h"
#include "ui/UIPosition.h"

namespace hud_test {
namespace {

class UIPositionTest : public engine_test::EngineFixture {};

TEST_F(UIPositionTest, WorldPointsLandOnTheRectangleAndComeBack) {
  engine::GameObject* eye = engine::GameObject::Create("Camera");
  eye->transform().SetPosition({1, 2, -5});
  auto* camera = eye->AddComponent<engine::Camera>();
  engine::GameObject* ui = engine::GameObject::Create("Rect");
  auto* rect = ui->AddComponent<engine::RectTransform>();
  rect->sizeDelta = {1080, 1920};

  // The point straight ahead is the middle of a centred rectangle.
  EXPECT_NEAR(glm::distance(game::UIPosition::WorldToUI(*camera, *rect, {1, 2, 5}), glm::vec2(0.0f)), 0.0f, 1e-3f);
  for (const glm::vec3 world : {glm::vec3(1.5f, 2.5f, 3), glm::vec3(-2, 0, 12), glm::vec3(1, 4, 1)}) {
    SCOPED_TRACE(world.x);
    const glm::vec2 at = game::UIPosition::WorldToUI(*camera, *rect, world);
    const glm::vec3 viewport = camera->WorldToViewportPoint(world);
    EXPECT_NEAR(at.x, (viewport.x - 0.5f) * 1080.0f, 1e-2f);
    EXPECT_NEAR(at.y, (viewport.y - 0.5f) * 1920.0f, 1e-2f);
    const glm::vec3 back = game::UIPosition::UIToWorld(*camera, *rect, {at.x, at.y, viewport.z});
    EXPECT_NEAR(glm::distance(back, world), 0.0f, 1e-3f);
  }
  // Relative to the pivot: with the pivot at the bottom left, the middle is half the size up and right.
  rect->pivot = {0, 0};
  const glm::vec2 middle = game::UIPosition::WorldToUI(*camera, *rect, {1, 2, 5});
  EXPECT_NEAR(middle.x, 540.0f, 1e-2f);
  EXPECT_NEAR(middle.y, 960.0f, 1e-2f);
}

}  // namespace
}  // namespace hud_test
