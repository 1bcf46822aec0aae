/*
 * Places cameras and mesh renderers in the engine that the base fixture runs, and compares vectors
 * component by component. Each maker creates a game object, sets its transform, then adds the
 * component and returns a plain pointer that the tests never delete.
 */
#pragma once
// Scenes for the renderer tests: cameras and mesh renderers placed in a test engine,
// and vector comparisons that print what they found.
#include <gtest/gtest.h>

#include <glm/glm.hpp>
#include <memory>
#include <string>

#include "platform/core/EngineFixture.h"
#include "platform/render/Camera.h"
#include "platform/render/Material.h"
#include "platform/render/MeshBuilder.h"
#include "platform/render/MeshRenderer.h"

namespace render_test {

inline ::testing::AssertionResult Near(const glm::vec3& actual, const glm::vec3& expected, float tolerance = 1e-3f) {
  // Each component is held to the tolerance by itself, so a difference of 0.001 in all three
  // passes although its length is 0.0017. A NaN compares false and fails.
  if (glm::all(glm::lessThanEqual(glm::abs(actual - expected), glm::vec3(tolerance)))) {
    return ::testing::AssertionSuccess();
  }
  return ::testing::AssertionFailure() << "(" << actual.x << ", " << actual.y << ", " << actual.z << ") is not ("
                                       << expected.x << ", " << expected.y << ", " << expected.z << ")";
}

class RenderFixture : public engine_test::EngineFixture {
 protected:
  engine::Camera* MakeCamera(const std::string& name, const glm::vec3& position, const glm::vec3& euler = {}) {
    engine::GameObject* go = engine::GameObject::Create(name);
    go->transform().SetPosition(position);
    go->transform().SetEulerAngles(euler);
    return go->AddComponent<engine::Camera>();
  }
  engine::MeshRenderer* MakeRenderer(const std::string& name, const glm::vec3& position,
                                     std::shared_ptr<engine::Mesh> mesh = nullptr,
                                     std::shared_ptr<engine::Material> material = nullptr, int layer = 0) {
    engine::GameObject* go = engine::GameObject::Create(name);
    go->layer = layer;
    go->transform().SetPosition(position);
    // A null mesh falls back to the fixture's box; a null material is passed on as null.
    return go->AddComponent<engine::MeshRenderer>(mesh ? std::move(mesh) : box_, std::move(material));
  }

  // Built once for each test and handed to every renderer made without a mesh.
  std::shared_ptr<engine::Mesh> box_ = engine::MeshBuilder::MakeBox();
};

}  // namespace render_test
