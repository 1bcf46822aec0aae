// A fading model drawn by the headless host: half faded, it shows its front surface over
// the world behind it, never its own parts that the front hides; faded out, nothing.
#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>

#include <memory>
#include <string>

#include "HeadlessScene.h"
#include "ScreenshotSupport.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/render/Camera.h"
#include "platform/render/Material.h"
#include "platform/render/MeshBuilder.h"
#include "platform/render/MeshFader.h"
#include "platform/render/MeshRenderer.h"

using namespace engine;
using namespace screenshot_test;

namespace {

std::shared_ptr<Material> Unlit(const char* name, const Color& c) {
  auto m = std::make_shared<Material>(c);
  m->name = name;
  m->unlit = true;
  return m;
}

class MeshFaderScreenshotTest : public HeadlessSceneTest {
 protected:
  void SetUp() override {
    HeadlessSceneTest::SetUp();
    GameObject* camObject = GameObject::Create("Camera");
    camObject->transform().SetPosition({0, 0, -6});
    cam_ = camObject->AddComponent<Camera>();
    cam_->clearFlags = CameraClearFlags::SolidColor;
    cam_->backgroundColor = Color(0, 0, 0);

    // The world behind: an opaque blue board.
    GameObject* board = GameObject::Create("Board");
    board->transform().SetPosition({0, 0, 4});
    board->AddComponent<MeshRenderer>(MeshBuilder::MakeBox({8, 8, 0.2f}), Unlit("Blue", Color(0, 0, 1)));

    // The model, one mesh as the room's wall is: a red slab, and behind its left half a
    // green block that the slab hides while it is solid.
    MeshBuilder parts;
    parts.Box({2, 1.2f, 0.4f});
    parts.NextSubMesh().Box({0.6f, 0.6f, 0.4f}, glm::translate(glm::mat4(1.0f), glm::vec3(-0.5f, 0, 1)));
    GameObject* model = GameObject::Create("Model");
    auto* renderer = model->AddComponent<MeshRenderer>(parts.Build(), Unlit("Slab", Color(1, 0, 0)));
    renderer->sharedMaterials.push_back(Unlit("Block", Color(0, 1, 0)));
    fader_ = model->AddComponent<MeshFader>();
  }

  glm::vec3 MeanAt(const Image& shot, const glm::vec3& world) const {
    const glm::vec3 p = cam_->WorldToScreenPoint(world);
    return shot.Mean(static_cast<int>(p.x) - 4, kHeight - 1 - static_cast<int>(p.y) - 4, 8, 8);
  }

  Camera* cam_ = nullptr;
  MeshFader* fader_ = nullptr;
};

TEST_F(MeshFaderScreenshotTest, HalfFadedTheFrontSurfaceAloneBlendsOverTheWorld) {
  fader_->SetAlpha(0.5f);
  const Image shot = Shoot("mesh_fader_half.png");
  const glm::vec3 overBlock = MeanAt(shot, {-0.5f, 0, 0}), overBoard = MeanAt(shot, {0.5f, 0, 0});
  EXPECT_TRUE(Near(overBoard, {0.5f, 0.0f, 0.5f}, 0.03f)) << "the slab half over the board";
  EXPECT_TRUE(Near(overBlock, overBoard, 0.03f)) << "the hidden block shows through the faded slab";
  EXPECT_TRUE(Near(MeanAt(shot, {1.5f, 0, 0}), {0, 0, 1}, 0.02f)) << "the board beside the model";
}

TEST_F(MeshFaderScreenshotTest, FadedOutTheModelLeavesTheWorldUntouched) {
  fader_->SetAlpha(0.0f);
  const Image shot = Shoot("mesh_fader_out.png");
  for (const glm::vec3& at : {glm::vec3(-0.5f, 0, 0), glm::vec3(0.5f, 0, 0)}) {
    EXPECT_TRUE(Near(MeanAt(shot, at), {0, 0, 1}, 0.02f)) << at.x;
  }
}

}  // namespace
