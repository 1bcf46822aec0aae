// The camera rig: where the follow camera puts itself and where it looks.
#include <gtest/gtest.h>

#include "platform/core/EngineFixture.h"
#include "platform/render/FollowCamera.h"

using namespace engine;

namespace {

class FollowCameraTest : public engine_test::EngineFixture {
 protected:
  FollowCameraTest() {
    target = GameObject::Create("Target");
    target->transform().SetPosition({0, 0, 10});
    GameObject* rig = GameObject::Create("Rig");
    cam = rig->AddComponent<FollowCamera>();
    cam->Follow = &target->transform();
    cam->LookAt = &target->transform();
    cam->GetBody().FollowOffset = {0.6f, 0.65f, -4.5f};
    rig->AddComponent<CameraOffset>()->Offset = {0, 0.45f, -1.0f};
    StepFrames(2);
  }
  glm::vec3 CameraPos() const { return cam->transform().position(); }
  glm::vec3 CameraForward() const { return cam->transform().forward(); }

  GameObject* target;
  FollowCamera* cam;
};

void ExpectNear(const glm::vec3& a, const glm::vec3& b, float eps = 1e-4f) {
  EXPECT_NEAR(a.x, b.x, eps);
  EXPECT_NEAR(a.y, b.y, eps);
  EXPECT_NEAR(a.z, b.z, eps);
}

TEST_F(FollowCameraTest, SitsAtTheOffsetAndLooksAtTheTarget) {
  const glm::vec3 base(0.6f, 0.65f, 5.5f);
  const glm::vec3 toTarget = glm::normalize(glm::vec3(0, 0, 10) - base);
  ExpectNear(CameraForward(), toTarget);
  // The offset extension moves the camera along its own axes after aiming.
  const glm::quat aim = cam->transform().rotation();
  ExpectNear(CameraPos(), base + aim * glm::vec3(0, 0.45f, -1.0f));
  EXPECT_LT(CameraPos().z, base.z);  // pulled back, away from the target
}

TEST_F(FollowCameraTest, OffsetTurnsWithTheTargetAboutTheVerticalOnly) {
  target->transform().SetEulerAngles({-30, 90, 0});  // nose up and turned right
  cam->GetBody().FollowOffset = {0, 0, -4};
  StepFrames(1);
  cam->GetComponent<CameraOffset>()->Offset = glm::vec3(0);
  StepFrames(1);
  // Facing +x now: "behind" is -x; the pitch is ignored, so the camera stays level.
  ExpectNear(CameraPos(), {-4, 0, 10});
  ExpectNear(CameraForward(), {1, 0, 0});
}

TEST_F(FollowCameraTest, DampingEasesTowardsTheTarget) {
  cam->GetBody().Damping = {0.5f, 0.5f, 0.5f};
  cam->GetComponent<CameraOffset>()->Offset = glm::vec3(0);
  StepFrames(1);
  const glm::vec3 before = CameraPos();
  target->transform().SetPosition({0, 0, 20});
  StepFrames(1);
  const float movedOneFrame = CameraPos().z - before.z;
  EXPECT_GT(movedOneFrame, 0.0f);
  EXPECT_LT(movedOneFrame, 10.0f);  // not all the way at once
  StepSeconds(3.0);
  EXPECT_NEAR(CameraPos().z, 20 - 4.5f, 1e-2f);
}

TEST_F(FollowCameraTest, NoTargetsLeavesTheCameraWhereItIs) {
  cam->Follow = nullptr;
  cam->LookAt = nullptr;
  cam->transform().SetPosition({1, 2, 3});
  StepFrames(2);
  ExpectNear(CameraPos(), {1, 2, 3});
}

}  // namespace
