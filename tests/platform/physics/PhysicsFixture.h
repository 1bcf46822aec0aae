#pragma once
// A test engine with a physics world installed, frames of exactly one fixed step, and
// helpers that make bodies and static boxes.
#include <gtest/gtest.h>

#include <glm/glm.hpp>
#include <string>

#include "platform/core/EngineFixture.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"

namespace physics_test {

constexpr float kStep = 0.02f;
constexpr float kG = 9.81f;

inline ::testing::AssertionResult Near(const glm::vec3& actual, const glm::vec3& expected, float tolerance = 1e-4f) {
  if (glm::all(glm::lessThanEqual(glm::abs(actual - expected), glm::vec3(tolerance)))) {
    return ::testing::AssertionSuccess();
  }
  return ::testing::AssertionFailure() << "(" << actual.x << ", " << actual.y << ", " << actual.z << ") is not ("
                                       << expected.x << ", " << expected.y << ", " << expected.z << ") within "
                                       << tolerance;
}

class PhysicsFixture : public engine_test::EngineFixture {
 protected:
  PhysicsFixture() { physics.Install(engine); }

  // Frames of one fixed step each.
  void Steps(int n) {
    for (int i = 0; i < n; ++i) StepFixedFrame();
  }

  // A dynamic body with a box collider of the size.
  engine::Rigidbody* MakeBody(const std::string& name, const glm::vec3& position,
                              const glm::vec3& size = glm::vec3(1.0f)) {
    engine::GameObject* go = engine::GameObject::Create(name);
    go->transform().SetPosition(position);
    go->AddComponent<engine::BoxCollider>()->size = size;
    return go->AddComponent<engine::Rigidbody>();
  }
  // A static box whose top face is at the height.
  engine::BoxCollider* MakeFloor(const std::string& name, float top = 0.0f, const glm::vec3& size = {20, 1, 20}) {
    engine::GameObject* go = engine::GameObject::Create(name);
    go->transform().SetPosition({0, top - size.y * 0.5f, 0});
    auto* box = go->AddComponent<engine::BoxCollider>();
    box->size = size;
    return box;
  }

  engine::PhysicsWorld physics;
};

}  // namespace physics_test
