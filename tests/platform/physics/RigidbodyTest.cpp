/*
 * Drives bodies through whole fixed steps and compares their velocity and pose with results worked
 * out by hand. A test sets fields, velocities or forces on a Rigidbody, runs steps so that the
 * world takes them in, then reads back the body and its Transform. Expected values rest on the
 * fixture's step of 0.02 s, and on velocity being updated before position within a step. Tests
 * that loop over cases in one world usually remove the body at the end of a case. The later tests
 * cover kinematic motion, leaving and rejoining the world, refused settings and sleep.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <glm/gtc/quaternion.hpp>

#include "PhysicsFixture.h"
#include "platform/core/Engine.h"
#include "platform/core/Transform.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"

namespace engine {
namespace {

using physics_test::kG;
using physics_test::kStep;
using physics_test::Near;

class RigidbodyTest : public physics_test::PhysicsFixture {
 protected:
  // Destroys the body's object and runs the frame that removes it, so that the next
  // case's body does not meet it.
  void Gone(Rigidbody* body) {
    // Destroying takes effect in the frame that follows, hence the step. Without it, two bodies
    // made at the same spot would overlap and push each other, spoiling the next case's numbers.
    // The pointer must not be used after this.
    Destroy(&body->gameObject());
    Steps(1);
  }
};

TEST_F(RigidbodyTest, FallsWithGravityOneStepPerFixedStep) {
  const struct { int Steps; } cases[] = {{1}, {10}, {50}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Steps);
    Rigidbody* body = MakeBody("Ball", {0, 100, 0});
    // The step count is compared as a difference because the engine's counter runs on across the
    // cases. It guards the formula below, which holds if exactly n steps were run.
    const uint64_t before = engine.time().fixedStepCount;
    Steps(c.Steps);
    ASSERT_EQ(engine.time().fixedStepCount - before, static_cast<uint64_t>(c.Steps));
    const float n = static_cast<float>(c.Steps);
    // Velocity first, then position, each step: y falls by g dt^2 (1 + 2 + ... + n).
    EXPECT_TRUE(Near(body->velocity(), {0, -kG * kStep * n, 0}, 1e-4f));
    // For n = 1 the body falls 9.81 * 0.0004 = 0.0039; for n = 50 the sum 1 + ... + 50 is 1275 and
    // the fall 5.003. Updating position before velocity would give n * (n - 1) / 2 instead and
    // miss the tolerance.
    const glm::vec3 expected{0, 100 - kG * kStep * kStep * n * (n + 1) / 2, 0};
    EXPECT_TRUE(Near(body->position(), expected, 1e-4f));
    EXPECT_TRUE(Near(body->transform().position(), expected, 1e-4f)) << "the pose is written to the Transform";
    Gone(body);
  }
}

TEST_F(RigidbodyTest, DragScalesTheVelocityEveryStep) {
  const struct { float Drag; } cases[] = {{0.0f}, {1.0f}, {5.0f}, {60.0f}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Drag);
    Rigidbody* body = MakeBody("Puck", {0, 0, 0});
    body->useGravity = false;
    body->drag = c.Drag;
    body->SetVelocity({0, 0, 10});
    Steps(10);
    // Each step multiplies the velocity by 1 - drag * 0.02. Drag 5 gives 0.9 per step, so 10
    // becomes 3.487 after ten steps. Drag 60 would give -0.2 and make the body swing back and
    // forth, so the factor is held at zero and the body stops.
    const float expected = 10.0f * std::pow(std::max(0.0f, 1.0f - c.Drag * kStep), 10.0f);
    EXPECT_NEAR(body->velocity().z, expected, 1e-4f);
    Gone(body);
  }
}

TEST_F(RigidbodyTest, ForceModesScaleByStepAndMass) {
  // Force and Acceleration act over the step's duration, the other two at once; Force and Impulse
  // are divided by the mass. With 10 on 2 kg that makes 0.1, 0.2, 5 and 10 in the order of the
  // table.
  const struct {
    ForceMode Mode;
    float Velocity;  // after one step, from 10 along z on a body of 2 kg
  } cases[] = {
      {ForceMode::Force, 10.0f / 2.0f * kStep},
      {ForceMode::Acceleration, 10.0f * kStep},
      {ForceMode::Impulse, 10.0f / 2.0f},
      {ForceMode::VelocityChange, 10.0f},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.Mode));
    Rigidbody* body = MakeBody("Dog", {0, 0, 0});
    body->useGravity = false;
    body->mass = 2.0f;
    Steps(1);
    // Two halves add up before the step; nothing moves until the step.
    body->AddForce({0, 0, 5}, c.Mode);
    body->AddForce({0, 0, 5}, c.Mode);
    EXPECT_EQ(body->velocity().z, 0.0f);
    Steps(1);
    EXPECT_NEAR(body->velocity().z, c.Velocity, 1e-5f);
    // A second step without new forces: if the sums were kept, Force would go from 0.1 to 0.2
    // here.
    Steps(1);
    EXPECT_NEAR(body->velocity().z, c.Velocity, 1e-5f) << "cleared after the step";
    Gone(body);
  }
}

TEST_F(RigidbodyTest, TorqueModesTurnTheBody) {
  Rigidbody* body = MakeBody("Spinner", {0, 0, 0});
  body->useGravity = false;
  // With any angular drag left, the spin would shrink between the two pushes and the sums below
  // would not come out.
  body->angularDrag = 0.0f;
  Steps(1);
  body->AddTorque({0, 3, 0}, ForceMode::VelocityChange);
  Steps(1);
  EXPECT_TRUE(Near(body->angularVelocity(), {0, 3, 0}, 1e-5f));
  // A unit cube of 1 kg has an inertia of 1/6 about each axis.
  body->AddTorque({0, 1, 0}, ForceMode::Impulse);
  Steps(1);
  // The impulse of 1 divided by the inertia of 1/6 adds 6 rad/s to the 3 already there. The body
  // turned at 3 for one step and at 9 for the next, so the angle is 0.06 + 0.18 = 0.24 rad.
  EXPECT_TRUE(Near(body->angularVelocity(), {0, 9, 0}, 1e-4f));
  const float turned = glm::angle(body->transform().rotation());
  EXPECT_NEAR(turned, (3 + 9) * kStep, 1e-3f);
}

TEST_F(RigidbodyTest, GravityCanBeSwitchedOff) {
  Rigidbody* body = MakeBody("Dog", {0, 10, 0});
  body->useGravity = false;
  Steps(50);
  EXPECT_TRUE(Near(body->transform().position(), {0, 10, 0}));
  EXPECT_EQ(body->velocity(), glm::vec3(0.0f));
  // The flag is an ordinary field changed between steps, so the world has to read it anew for the
  // next step.
  body->useGravity = true;
  Steps(1);
  EXPECT_NEAR(body->velocity().y, -kG * kStep, 1e-5f);
  // Off again: the fall goes on at the speed it had.
  body->useGravity = false;
  Steps(5);
  EXPECT_NEAR(body->velocity().y, -kG * kStep, 1e-5f);
}

TEST_F(RigidbodyTest, FrozenAxesNeitherMoveNorTurn) {
  using C = RigidbodyConstraints;
  const struct {
    const char* Name;
    RigidbodyConstraints Constraints;
    // Whether the axis is expected to show motion, for x, y and z. The checks compare these with
    // the outcome in both directions, so an axis frozen by mistake fails as well as one that slips
    // free.
    glm::bvec3 Moves;
    glm::bvec3 Turns;
  } cases[] = {
      {"none", C::None, {true, true, true}, {true, true, true}},
      {"position x", C::FreezePositionX, {false, true, true}, {true, true, true}},
      {"idle set",
       C::FreezePositionX | C::FreezeRotationY | C::FreezeRotationZ,
       {false, true, true},
       {true, false, false}},
      {"position", C::FreezePosition, {false, false, false}, {true, true, true}},
      {"all", C::FreezeAll, {false, false, false}, {false, false, false}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    Rigidbody* body = MakeBody("Dog", {0, 10, 0});
    body->constraints = c.Constraints;
    body->angularDrag = 0.0f;
    body->SetVelocity({1, 1, 1});
    body->SetAngularVelocity({1, 1, 1});
    body->AddForce({0, 0, 5}, ForceMode::Impulse);
    body->AddTorque({0.5f, 0.5f, 0.5f}, ForceMode::Impulse);
    // Gravity is on, so y needs care: ten steps at the starting speed of 1 rise 0.2 while gravity
    // takes off 0.0039 * 55 = 0.2158, leaving -0.0158. That is clear of the 1e-3 threshold, but
    // another step count or start speed can bring the two close to cancelling.
    Steps(10);
    const glm::vec3 moved = body->transform().position() - glm::vec3(0, 10, 0);
    const glm::vec3 w = body->angularVelocity();
    for (int axis = 0; axis < 3; ++axis) {
      SCOPED_TRACE(axis);
      EXPECT_EQ(std::abs(moved[axis]) > 1e-3f, c.Moves[axis]);
      EXPECT_EQ(std::abs(body->velocity()[axis]) > 1e-3f, c.Moves[axis]);
      EXPECT_EQ(std::abs(w[axis]) > 1e-3f, c.Turns[axis]);
    }
    Gone(body);
  }
}

TEST_F(RigidbodyTest, FreezingAMovingBodyStopsItOnThoseAxes) {
  Rigidbody* body = MakeBody("Dog", {0, 10, 0});
  body->SetVelocity({2, 0, 3});
  Steps(5);
  body->constraints = RigidbodyConstraints::FreezeAll;
  Steps(1);
  // Taken after the step that first sees the new constraints, so what is compared is that the body
  // stays put from then on.
  const glm::vec3 at = body->transform().position();
  Steps(10);
  EXPECT_EQ(body->velocity(), glm::vec3(0.0f));
  EXPECT_TRUE(Near(body->transform().position(), at));
}

TEST_F(RigidbodyTest, CodeThatMovesTheTransformTeleportsTheBody) {
  GameObject* parent = GameObject::Create("Rig");
  Rigidbody* body = MakeBody("Dog", {0, 0, 0});
  body->transform().SetParent(&parent->transform());
  body->useGravity = false;
  body->SetVelocity({0, 0, 5});
  Steps(10);
  EXPECT_TRUE(Near(body->transform().position(), {0, 0, 1}));

  body->transform().SetPosition({3, 4, 100});  // world placement
  Steps(1);
  EXPECT_TRUE(Near(body->transform().position(), {3, 4, 100 + 5 * kStep}));
  EXPECT_TRUE(Near(body->velocity(), {0, 0, 5})) << "a teleport keeps the velocity";

  body->transform().SetLocalPosition({0, 1, 0});
  // The velocity is in world space: tilting the body does not turn it, and the next step still
  // adds 0.1 along z. Angles read back in the range from 0 to 360, so -45 returns as 315.
  body->transform().SetLocalEulerAngles({-45, 0, 0});
  Steps(1);
  EXPECT_TRUE(Near(body->transform().position(), {0, 1, 5 * kStep}));
  EXPECT_NEAR(body->transform().localEulerAngles().x, 315.0f, 1e-2f);

  parent->transform().SetPosition({0, 0, 50});  // a parent's move carries the body along
  Steps(1);
  // The body was at z = 0.1 when the parent moved by 50, and the step adds another 0.1, which
  // makes 50.2. Carrying on from the body's own old pose would undo the parent's move.
  EXPECT_TRUE(Near(body->transform().position(), {0, 1, 50 + 10 * kStep}, 1e-3f));
  EXPECT_TRUE(Near(body->position(), body->transform().position(), 1e-3f));

  // MovePosition puts a dynamic body there at the next step, velocity and all.
  body->MovePosition({0, 2, 0});
  body->MoveRotation(Transform::EulerToQuat({0, 90, 0}));
  EXPECT_TRUE(Near(body->position(), {0, 1, 50 + 10 * kStep}, 1e-3f)) << "not before the step";
  Steps(1);
  // The body is first put at the target and then moves on with its velocity, so z is 5 * 0.02 =
  // 0.1 rather than 0. A yaw of 90 degrees turns forward from +z to +x.
  EXPECT_TRUE(Near(body->transform().position(), {0, 2, 5 * kStep}));
  EXPECT_TRUE(Near(body->transform().forward(), {1, 0, 0}));

  body->SetVelocity({0, 0, 0});
  body->transform().SetPosition({0, 0, 0});
  Steps(3);
  EXPECT_TRUE(Near(body->transform().position(), {0, 0, 0}));
}

TEST_F(RigidbodyTest, KinematicBodiesMoveOnlyWhenToldAndCarryWhatRestsOnThem) {
  // The lift is 1 high and centred at -0.5, so its top is at 0 and the crate starts exactly in
  // contact. The looser tolerances on the crate leave room for how contacts settle.
  Rigidbody* lift = MakeBody("Lift", {0, -0.5f, 0}, {4, 1, 4});
  lift->isKinematic = true;
  Rigidbody* crate = MakeBody("Crate", {0, 0.5f, 0});
  Steps(50);
  EXPECT_TRUE(Near(lift->transform().position(), {0, -0.5f, 0})) << "no gravity for a kinematic body";
  lift->AddForce({0, 100, 0}, ForceMode::Impulse);
  Steps(1);
  EXPECT_TRUE(Near(lift->transform().position(), {0, -0.5f, 0})) << "nor forces";
  EXPECT_NEAR(crate->transform().position().y, 0.5f, 0.02f);

  // Up 1 in 25 steps: the crate rides along on top.
  for (int i = 1; i <= 25; ++i) {
    // Targets are worked out from i rather than from the current position, so errors do not add
    // up. Each step covers 0.04 in 0.02 s, which is the velocity of 2 checked after the loop.
    lift->MovePosition({0, -0.5f + 0.04f * static_cast<float>(i), 0});
    Steps(1);
  }
  EXPECT_TRUE(Near(lift->transform().position(), {0, 0.5f, 0}));
  EXPECT_TRUE(Near(lift->velocity(), {0, 2, 0}, 1e-3f)) << "it travelled";
  EXPECT_NEAR(crate->transform().position().y, 1.5f, 0.05f);

  // Put somewhere by code: a teleport, no travel.
  lift->transform().SetPosition({0, -10, 0});
  Steps(1);
  EXPECT_TRUE(Near(lift->transform().position(), {0, -10, 0}));
  // Had the jump from 0.5 to -10 counted as travel, the velocity would be -10.5 / 0.02 = -525, and
  // anything touching the lift would be struck at that speed.
  EXPECT_TRUE(Near(lift->velocity(), {0, 0, 0}));
}

TEST_F(RigidbodyTest, DisabledOrInactiveBodiesLeaveTheWorldAndComeBack) {
  MakeFloor("Floor", 0.0f);
  Rigidbody* body = MakeBody("Dog", {0, 5, 0});
  body->useGravity = false;
  body->SetVelocity({0, 0, 2});
  Steps(1);
  EXPECT_EQ(physics.BodyCount(), 1u);
  EXPECT_EQ(physics.ColliderCount(), 2u);

  const struct {
    const char* Name;
    void (*Off)(Rigidbody&);
    void (*On)(Rigidbody&);
  } cases[] = {
      {"component", [](Rigidbody& b) { b.SetEnabled(false); }, [](Rigidbody& b) { b.SetEnabled(true); }},
      {"object", [](Rigidbody& b) { b.gameObject().SetActive(false); },
       [](Rigidbody& b) { b.gameObject().SetActive(true); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    // IsSimulated has to turn false at once, before a step runs. The counts are looked at after
    // the steps.
    c.Off(*body);
    EXPECT_FALSE(body->IsSimulated());
    const glm::vec3 at = body->transform().position();
    Steps(10);
    EXPECT_EQ(physics.BodyCount(), 0u);
    // Switching off the component alone also takes the collider out, unlike destroying the
    // Rigidbody, which leaves a static collider behind. The ray starts 3 above the body and passes
    // through its place, so reaching the floor proves the box is gone.
    EXPECT_EQ(physics.ColliderCount(), 1u) << "its collider leaves with it";
    EXPECT_TRUE(Near(body->transform().position(), at));
    RaycastHit hit;
    EXPECT_TRUE(physics.Raycast(at + glm::vec3(0, 3, 0), {0, -1, 0}, 10, hit));
    EXPECT_EQ(hit.collider->gameObject().name, "Floor");

    c.On(*body);
    Steps(1);
    EXPECT_EQ(physics.BodyCount(), 1u);
    EXPECT_TRUE(Near(body->velocity(), {0, 0, 2})) << "it goes on as it was";
    EXPECT_TRUE(Near(body->transform().position(), at + glm::vec3(0, 0, 2 * kStep)));
  }
}

TEST_F(RigidbodyTest, DestroyedBodiesAndWorldsLeaveNothingBehind) {
  MakeFloor("Floor", 0.0f);
  Rigidbody* body = MakeBody("Dog", {0, 3, 0});
  Rigidbody* other = MakeBody("Crate", {3, 3, 0});
  Steps(5);
  EXPECT_EQ(physics.BodyCount(), 2u);

  Destroy(&body->gameObject());
  Steps(1);
  EXPECT_EQ(physics.BodyCount(), 1u);
  EXPECT_EQ(physics.ColliderCount(), 2u);

  // Without its body the crate's collider is a static one where the crate was.
  Handle<GameObject> crate(&other->gameObject());
  // This destroys the component and not its object, so the collider remains. The handle to the
  // object was taken first because the Rigidbody pointer is no use afterwards.
  Destroy(other);
  Steps(1);
  EXPECT_EQ(physics.BodyCount(), 0u);
  EXPECT_EQ(physics.ColliderCount(), 2u);
  RaycastHit hit;
  ASSERT_TRUE(physics.Raycast({3, 10, 0}, {0, -1, 0}, 20, hit));
  EXPECT_EQ(&hit.collider->gameObject(), crate.Get());
  EXPECT_EQ(hit.rigidbody, nullptr);

  // A world that goes before the objects lets go of them; they live on without it.
  Rigidbody* late = MakeBody("Late", {0, 10, 0});
  Steps(1);
  Rigidbody* held = nullptr;
  {
    PhysicsWorld second;
    second.Install(engine);
    Rigidbody* inSecond = MakeBody("InSecond", {0, 10, 0});
    Steps(2);
    EXPECT_TRUE(inSecond->IsSimulated());
    EXPECT_LT(inSecond->transform().position().y, 10.0f);
    // Kept so that the body can be asked after the inner world has been destroyed at the end of
    // this scope; the object itself belongs to the engine and outlives it.
    held = inSecond;
  }
  EXPECT_FALSE(held->IsSimulated());
  Steps(2);  // no world steps now
  late->SetVelocity({1, 0, 0});
  EXPECT_EQ(late->velocity(), glm::vec3(1, 0, 0));
  Destroy(&late->gameObject());
  Steps(1);
}

TEST_F(RigidbodyTest, BadSettingsAreRefusedWithOneWarning) {
  Rigidbody* body = MakeBody("Dog", {0, 10, 0});
  body->useGravity = false;
  body->mass = 0.0f;
  body->drag = -1.0f;
  Steps(3);
  // The bad mass is still in the field for all three steps, yet one warning is expected. Setting
  // NAN later is a new bad value and warns anew.
  EXPECT_EQ(log.Count(LogLevel::Warning, "mass 0 is not positive"), 1);
  EXPECT_EQ(log.Count(LogLevel::Warning, "drag -1"), 1);
  body->AddForce({0, 0, 1}, ForceMode::Impulse);
  Steps(1);
  EXPECT_NEAR(body->velocity().z, 1.0f, 1e-5f) << "the last good mass (1) stays";
  body->mass = NAN;
  Steps(3);
  EXPECT_EQ(log.Count(LogLevel::Warning, "mass nan is not positive"), 1);
  body->AddForce({0, NAN, 0}, ForceMode::Force);
  body->SetVelocity({NAN, 0, 0});
  Steps(1);
  // A NaN that slipped in would fail here, since Near's comparisons are false for NaN. The z
  // velocity of 1 from the earlier impulse must survive the refused calls.
  EXPECT_TRUE(Near(body->velocity(), {0, 0, 1}));
}

TEST_F(RigidbodyTest, SleepingBodiesWaitUntilWoken) {
  MakeFloor("Floor", 0.0f);
  Rigidbody* body = MakeBody("Dog", {0, 0.5f, 0});
  body->useGravity = false;
  Steps(10);
  body->Sleep();
  EXPECT_TRUE(body->IsSleeping());
  Steps(1);
  EXPECT_TRUE(body->IsSleeping());
  body->AddForce({0, 0, 2}, ForceMode::VelocityChange);
  Steps(1);
  EXPECT_FALSE(body->IsSleeping());
  EXPECT_GT(body->transform().position().z, 0.0f);
  // Still for two seconds: asleep on its own.
  body->SetVelocity({0, 0, 0});
  // 150 steps are 3 s, which leaves a margin over the two seconds a body must be still.
  Steps(150);
  EXPECT_TRUE(body->IsSleeping());
  body->WakeUp();
  EXPECT_FALSE(body->IsSleeping());
}

}  // namespace
}  // namespace engine
