/*
 * Checks how a camera maps points between world, viewport and screen, how it turns a screen point
 * into a ray, and which cameras the global lookups return. The tests place a camera through its
 * transform, convert a point and compare the result with the transform's own axes or with plain
 * trigonometry, so the projection is not checked only against itself. The last test follows the
 * lookups while components are disabled, an object is deactivated and another destroyed.
 */
#include <cmath>
#include <glm/gtc/constants.hpp>

#include "platform/render/RenderTestSupport.h"
#include "platform/render/RenderTexture.h"

using namespace engine;
using namespace render_test;

namespace {

class CameraTest : public RenderFixture {};

// Placements a camera takes in the game: level, raised and looking down, turned, rolled.
struct Placement {
  const char* name;
  glm::vec3 position, euler;
};
constexpr Placement kPlacements[] = {
    {"level at the origin", {0, 0, 0}, {0, 0, 0}},
    {"raised, looking forward and down", {0, 2, -6}, {12, 0, 0}},
    {"turned to look along +x", {3, 1, 2}, {0, 90, 0}},
    {"rolled and pitched up", {-1, 4, 10}, {-30, 20, 15}},
};

TEST_F(CameraTest, AheadIsTheCentreRightIsRightAndUpIsUp) {
  Camera* cam = MakeCamera("cam", {});
  for (const Placement& p : kPlacements) {
    SCOPED_TRACE(p.name);
    cam->transform().SetPosition(p.position);
    cam->transform().SetEulerAngles(p.euler);
    const Transform& t = cam->transform();
    const glm::vec3 ahead = t.position() + t.forward() * 8.0f;
    EXPECT_TRUE(Near(cam->WorldToViewportPoint(ahead), {0.5f, 0.5f, 8.0f}));
    const glm::vec3 right = cam->WorldToViewportPoint(ahead + t.right());
    // At distance 8 a 60 degree vertical view on the 540x960 screen is about 9.2 units high and
    // 5.2 wide. One unit therefore moves the point by about 0.19 sideways or 0.11 upwards, and
    // 0.55 leaves room while still catching a flipped axis.
    EXPECT_GT(right.x, 0.55f);
    EXPECT_NEAR(right.y, 0.5f, 1e-4f);
    const glm::vec3 up = cam->WorldToViewportPoint(ahead + t.up());
    EXPECT_GT(up.y, 0.55f);
    EXPECT_NEAR(up.x, 0.5f, 1e-4f);
    EXPECT_LT(cam->WorldToViewportPoint(t.position() - t.forward() * 3.0f).z, 0.0f);  // behind
  }
}

TEST_F(CameraTest, FieldOfViewIsVerticalAndTheAspectWidensIt) {
  // The default screen is 540x960 (portrait); a render target sets its own aspect.
  const float tan30 = std::tan(glm::radians(30.0f));
  // A zero width stands for no render target, which makes the camera take its aspect from the
  // screen.
  const struct {
    const char* name;
    int targetW, targetH;
  } cases[] = {{"portrait screen", 0, 0}, {"wide target", 400, 100}};
  Camera* cam = MakeCamera("cam", {});
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    cam->targetTexture = c.targetW ? std::make_shared<RenderTexture>(c.targetW, c.targetH) : nullptr;
    const float aspect = c.targetW ? 4.0f : 540.0f / 960.0f;
    EXPECT_FLOAT_EQ(cam->aspect(), aspect);
    // At distance 5 the half height is 2.89 for both aspects, while the half width is 1.62 at
    // 0.5625 and 11.55 at 4.
    EXPECT_TRUE(Near(cam->WorldToViewportPoint({0, tan30 * 5, 5}), {0.5f, 1.0f, 5.0f}));            // top edge
    EXPECT_TRUE(Near(cam->WorldToViewportPoint({-tan30 * aspect * 5, 0, 5}), {0.0f, 0.5f, 5.0f}));  // left edge
  }
}

TEST_F(CameraTest, ViewportAndWorldPointsRoundTrip) {
  Camera* cam = MakeCamera("cam", {});
  cam->fieldOfView = 45.0f;
  // The last point lies outside the view, so a conversion that clamped to 0..1 would fail here.
  const glm::vec3 viewportPoints[] = {{0.5f, 0.5f, 1}, {0, 0, 3}, {1, 1, 40}, {0.25f, 0.8f, 0.3f}, {1.3f, -0.2f, 7}};
  for (const Placement& p : kPlacements) {
    SCOPED_TRACE(p.name);
    cam->transform().SetPosition(p.position);
    cam->transform().SetEulerAngles(p.euler);
    for (const glm::vec3& v : viewportPoints) {
      SCOPED_TRACE(::testing::Message() << "viewport " << v.x << ", " << v.y << ", " << v.z);
      const glm::vec3 world = cam->ViewportToWorldPoint(v);
      EXPECT_NEAR(glm::dot(world - p.position, cam->transform().forward()), v.z, 1e-3f);  // z: distance along the view
      EXPECT_TRUE(Near(cam->WorldToViewportPoint(world), v));
      const glm::vec3 screen = cam->WorldToScreenPoint(world);
      // Screen y runs the same way as viewport y: (0.25, 0.8) becomes pixel (135, 768).
      EXPECT_TRUE(Near(screen, {v.x * 540.0f, v.y * 960.0f, v.z}, 0.05f));
      EXPECT_TRUE(Near(cam->ScreenToWorldPoint(screen), world, 1e-2f));
    }
  }
}

TEST_F(CameraTest, ScreenPointRaysStartOnTheNearPlaneAndHitWhatShowsThere) {
  Camera* cam = MakeCamera("cam", {0, 2, -6}, {12, 0, 0});
  const glm::vec3 targets[] = {{0, 0.5f, 0}, {1.5f, 0, 4}, {-2, 3, 1}};
  for (const glm::vec3& target : targets) {
    SCOPED_TRACE(::testing::Message() << "target " << target.x << ", " << target.y << ", " << target.z);
    const glm::vec3 screen = cam->WorldToScreenPoint(target);
    const Ray ray = cam->ScreenPointToRay({screen.x, screen.y});
    EXPECT_NEAR(glm::length(ray.direction), 1.0f, 1e-5f);
    EXPECT_NEAR(cam->WorldToViewportPoint(ray.origin).z, cam->nearClipPlane, 1e-4f);
    // The direction has unit length, so this is the distance along the ray to the point nearest
    // the target; a sideways miss would remain and show in the comparison.
    const float along = glm::dot(target - ray.origin, ray.direction);
    EXPECT_TRUE(Near(ray.GetPoint(along), target, 1e-3f));
  }
}

TEST_F(CameraTest, MainIsTheEnabledCameraTaggedMainCamera) {
  Camera* other = MakeCamera("other", {});
  Camera* tagged = MakeCamera("tagged", {});
  EXPECT_EQ(Camera::main(), nullptr);
  tagged->gameObject().tag = "MainCamera";
  EXPECT_EQ(Camera::main(), tagged);
  // The other camera is still enabled but untagged, and main gives null rather than falling back
  // to it.
  tagged->SetEnabled(false);
  EXPECT_EQ(Camera::main(), nullptr);
  EXPECT_EQ(Camera::allCameras(), std::vector<Camera*>{other});
  tagged->SetEnabled(true);
  other->gameObject().SetActive(false);
  EXPECT_EQ(Camera::allCameras(), std::vector<Camera*>{tagged});
  Destroy(&tagged->gameObject());
  StepFrames(1);
  EXPECT_TRUE(Camera::allCameras().empty());
}

}  // namespace
