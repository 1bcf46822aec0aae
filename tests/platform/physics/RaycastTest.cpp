/*
 * Casts rays into a small known scene and compares the results with figures worked out from the
 * shapes. SetUp builds the scene through the physics fixture, whose constructor installs a world
 * in the engine, and most queries then go through the static Physics functions rather than through
 * that world object. Queries are expected to see objects made or moved since the last step, and
 * the return value tells a hit from a miss. A second fixture installs no world and checks what
 * queries and bodies do then.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "PhysicsFixture.h"
#include "platform/core/Engine.h"
#include "platform/core/EngineFixture.h"
#include "platform/core/Transform.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"

namespace engine {
namespace {

using physics_test::Near;

// A floor (top at 0), a crate body floating at (0, 1, 5), a ball on layer 3 at (5, 1, 0).
class RaycastTest : public physics_test::PhysicsFixture {
 protected:
  // The crate has gravity off because the closing step would otherwise lower it by 9.81 * 0.02 *
  // 0.02 = 0.0039, well beyond the 1e-4 that hits are compared with. Floor and ball have no
  // Rigidbody, so they stay where they are put.
  void SetUp() override {
    floor = MakeFloor("Floor", 0.0f, {40, 1, 40});
    crate = MakeBody("Crate", {0, 1, 5});
    crate->useGravity = false;
    GameObject* ball = GameObject::Create("Ball");
    ball->layer = 3;
    ball->transform().SetPosition({5, 1, 0});
    ball->AddComponent<SphereCollider>()->radius = 1.0f;
    Steps(1);
  }
  BoxCollider* floor = nullptr;
  Rigidbody* crate = nullptr;
};

TEST_F(RaycastTest, HitsTellWhereWhatAndWhichBody) {
  // The near face of the unit crate at z = 5 is at 4.5, and the ball of radius 1 at x = 5 begins
  // at 4. The slanting ray drops 3 while going 3 along z, so it travels 3 * sqrt(2) = 4.2426. A
  // reach of 4.4 ends 0.1 before the crate.
  const struct {
    const char* Name;
    glm::vec3 From, Direction;
    float Reach;
    const char* Object;  // null: no hit
    glm::vec3 Point, Normal;
    float Distance;
  } cases[] = {
      {"down to the floor", {10, 5, 10}, {0, -1, 0}, 10, "Floor", {10, 0, 10}, {0, 1, 0}, 5},
      {"ahead to the crate", {0, 1, 0}, {0, 0, 1}, 10, "Crate", {0, 1, 4.5f}, {0, 0, -1}, 4.5f},
      {"any length of direction", {0, 1, 0}, {0, 0, 3}, 10, "Crate", {0, 1, 4.5f}, {0, 0, -1}, 4.5f},
      {"aside to the ball", {0, 1, 0}, {1, 0, 0}, 10, "Ball", {4, 1, 0}, {-1, 0, 0}, 4},
      {"slanting down", {0, 3, -3}, {0, -1, 1}, 10, "Floor", {0, 0, 0}, {0, 1, 0}, 4.2426407f},
      {"up into the sky", {0, 1, 0}, {0, 1, 0}, 100, nullptr, {}, {}, 0},
      {"short of the crate", {0, 1, 0}, {0, 0, 1}, 4.4f, nullptr, {}, {}, 0},
      {"from inside the crate", {0, 1, 5}, {0, 0, 1}, 10, nullptr, {}, {}, 0},
      {"from inside the ball", {5, 1, 0}, {0, 0, -1}, 10, nullptr, {}, {}, 0},
      {"no direction", {0, 1, 0}, {0, 0, 0}, 10, nullptr, {}, {}, 0},
      {"no reach", {0, 1, 0}, {0, 0, 1}, 0, nullptr, {}, {}, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    RaycastHit hit;
    // No hit can have a negative distance, so a miss that writes to the struct shows up below.
    hit.distance = -1.0f;
    const bool found = Physics::Raycast(c.From, c.Direction, c.Reach, hit);
    ASSERT_EQ(found, c.Object != nullptr);
    if (!found) {
      EXPECT_EQ(hit.distance, -1.0f) << "a miss leaves the hit alone";
      continue;
    }
    EXPECT_EQ(hit.collider->gameObject().name, c.Object);
    EXPECT_TRUE(Near(hit.point, c.Point, 1e-4f));
    EXPECT_TRUE(Near(hit.normal, c.Normal, 1e-4f));
    EXPECT_NEAR(hit.distance, c.Distance, 1e-4f);
    EXPECT_EQ(hit.rigidbody, std::string(c.Object) == "Crate" ? crate : nullptr);
  }
}

TEST_F(RaycastTest, LayerMasksPickWhatTheRaySees) {
  // The ray falls 0.1 per unit of x from y = 1.5, so it passes through the ball's centre at (5, 1)
  // and would reach the floor at x = 15, inside the floor's half width of 20.
  const struct {
    uint32_t Mask;
    const char* Object;
  } cases[] = {
      {Physics::kAllLayers, "Ball"},
      {1u << 3, "Ball"},
      {~(1u << 3), "Floor"},  // through the ball, down the slope to the floor
      {0u, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Mask);
    RaycastHit hit;
    const bool found = Physics::Raycast({0, 1.5f, 0}, {1, -0.1f, 0}, 100, hit, c.Mask);
    ASSERT_EQ(found, c.Object != nullptr);
    if (found) {
      EXPECT_EQ(hit.collider->gameObject().name, c.Object);
    }
  }
}

TEST_F(RaycastTest, AllHitsComeNearestFirst) {
  // Boxes at z = 30, 10, 20 (made out of order), one of them on layer 2.
  for (float z : {30.0f, 10.0f, 20.0f}) {
    GameObject* go = GameObject::Create("Wall" + std::to_string(static_cast<int>(z)));
    go->transform().SetPosition({-10, 1, z});
    go->AddComponent<BoxCollider>();
    // The layer changes after the collider was added and no step follows, so the masked query
    // below has to pick up a late change.
    if (z == 20.0f) go->layer = 2;
  }
  std::vector<RaycastHit> hits(5);  // cleared first
  // At x = -10 the ray clears crate and ball, and at y = 1 it runs level above the floor. The
  // walls' near faces are at 9.5, 19.5 and 29.5, which is also why a reach of 15 finds one wall.
  ASSERT_EQ(Physics::RaycastAll({-10, 1, 0}, {0, 0, 1}, 100, hits), 3u);
  EXPECT_EQ(hits[0].collider->gameObject().name, "Wall10");
  EXPECT_EQ(hits[1].collider->gameObject().name, "Wall20");
  EXPECT_EQ(hits[2].collider->gameObject().name, "Wall30");
  EXPECT_NEAR(hits[0].distance, 9.5f, 1e-4f);
  EXPECT_NEAR(hits[2].distance, 29.5f, 1e-4f);

  RaycastHit nearest;
  ASSERT_TRUE(Physics::Raycast({-10, 1, 100}, {0, 0, -1}, 100, nearest));
  EXPECT_EQ(nearest.collider->gameObject().name, "Wall30");

  EXPECT_EQ(Physics::RaycastAll({-10, 1, 0}, {0, 0, 1}, 100, hits, ~(1u << 2)), 2u);
  EXPECT_EQ(hits[1].collider->gameObject().name, "Wall30");
  EXPECT_EQ(Physics::RaycastAll({-10, 1, 0}, {0, 0, 1}, 15, hits), 1u);
  EXPECT_EQ(Physics::RaycastAll({-10, 1, 0}, {0, 0, -1}, 100, hits), 0u);
}

TEST_F(RaycastTest, RaysTellTheChildCollidersOfABodyApart) {
  GameObject* cart = GameObject::Create("Cart");
  cart->transform().SetPosition({0, 5, -10});
  auto* body = cart->AddComponent<Rigidbody>();
  body->useGravity = false;
  Collider* parts[2] = {};
  for (int i = 0; i < 2; ++i) {
    GameObject* part = GameObject::Create(i == 0 ? "Front" : "Back");
    part->transform().SetParent(&cart->transform(), false);
    part->transform().SetLocalPosition({0, 0, i == 0 ? 1.0f : -1.0f});
    parts[i] = part->AddComponent<SphereCollider>();
  }
  for (int i = 0; i < 2; ++i) {
    SCOPED_TRACE(i);
    RaycastHit hit;
    // The parts sit at world z = -9 and -11, so each ray comes down through one centre and meets
    // the sphere at 5 + 0.5. Both hits must name the cart's body although the colliders belong to
    // its children.
    ASSERT_TRUE(Physics::Raycast({0, 10, i == 0 ? -9.0f : -11.0f}, {0, -1, 0}, 10, hit));
    EXPECT_EQ(hit.collider, parts[i]);
    EXPECT_EQ(hit.rigidbody, body);
    EXPECT_NEAR(hit.point.y, 5.5f, 1e-4f);
  }
  EXPECT_TRUE(Near(body->worldCenterOfMass(), {0, 5, -10})) << "between the two parts";
}

// No step runs in this test after SetUp, so a query working from the poses of that step would
// fail. The crate's near face moves to 8 - 0.5 = 7.5, and the new post at z = 2 then stands in
// front of it.
TEST_F(RaycastTest, RaysSeeWhatCodeMovedSinceTheLastStep) {
  crate->transform().SetPosition({0, 1, 8});
  floor->transform().SetPosition({0, -2.5f, 0});  // its top now at -2
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast({0, 1, 0}, {0, 0, 1}, 20, hit));
  EXPECT_NEAR(hit.distance, 7.5f, 1e-4f);
  ASSERT_TRUE(Physics::Raycast({10, 5, 10}, {0, -1, 0}, 20, hit));
  EXPECT_NEAR(hit.point.y, -2.0f, 1e-4f);
  GameObject::Create("Post")->AddComponent<BoxCollider>()->transform().SetPosition({0, 1, 2});
  ASSERT_TRUE(Physics::Raycast({0, 1, 0}, {0, 0, 1}, 20, hit));
  EXPECT_EQ(hit.collider->gameObject().name, "Post");
}

class NoPhysicsTest : public engine_test::EngineFixture {};

TEST_F(NoPhysicsTest, WithoutAWorldRaysHitNothingAndBodiesKeepTheirValues) {
  GameObject* go = GameObject::Create("Dog");
  // The ray below would meet this box's top at y = 0.5 if a world were installed, so the miss
  // comes from the lack of a world and not from an empty path.
  go->AddComponent<BoxCollider>();
  auto* body = go->AddComponent<Rigidbody>();
  body->SetVelocity({0, 0, 3});
  body->AddForce({0, 10, 0});
  StepFrames(10);
  EXPECT_FALSE(body->IsSimulated());
  EXPECT_EQ(body->velocity(), glm::vec3(0, 0, 3));
  EXPECT_EQ(go->transform().position(), glm::vec3(0.0f));
  RaycastHit hit;
  EXPECT_FALSE(Physics::Raycast({0, 5, 0}, {0, -1, 0}, 10, hit));
  std::vector<RaycastHit> hits(2);
  EXPECT_EQ(Physics::RaycastAll({0, 5, 0}, {0, -1, 0}, 10, hits), 0u);
  EXPECT_TRUE(hits.empty());
}

}  // namespace
}  // namespace engine
