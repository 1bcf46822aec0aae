// The fragments a frame draws into each pixel, counted by the overdraw capture: the sky
// is drawn only where nothing opaque covers it, and a surface faded right out costs
// nothing, so a street of opaque things in front of the sky draws each pixel once.
#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>

#include "HeadlessScene.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/render/Camera.h"
#include "platform/render/Material.h"
#include "platform/render/MeshBuilder.h"
#include "platform/render/MeshRenderer.h"

using namespace screenshot_test;

namespace {

class OverdrawScreenshotTest : public HeadlessSceneTest {
 protected:
  void SetUp() override {
    HeadlessSceneTest::SetUp();
    engine::GameObject* eye = engine::GameObject::Create("eye");
    eye->transform().SetPosition({0, 0, -5});
    eye->AddComponent<engine::Camera>();
    renderer_.SetOverdrawCapture(true);
  }
  engine::MeshRenderer* Box(const glm::vec3& position, const glm::vec3& scale, std::shared_ptr<engine::Material> m) {
    engine::GameObject* go = engine::GameObject::Create("box");
    go->transform().SetPosition(position);
    go->transform().SetLocalScale(scale);
    return go->AddComponent<engine::MeshRenderer>(engine::MeshBuilder::MakeBox(), std::move(m));
  }
  static std::shared_ptr<engine::Material> Glass(float alpha) {
    auto m = std::make_shared<engine::Material>(engine::Color(0.5f, 0.8f, 1.0f, alpha));
    m->transparent = true;
    return m;
  }
  // The fragments drawn into a pixel, read back from the heat map's colour.
  static int Fragments(const Image& heat, int x, int y) {
    const glm::vec3 c = heat.At(x, y);
    for (int n = 0; n <= 12; ++n) {
      const std::array<uint8_t, 3> rgb = engine::Renderer::OverdrawColour(n);
      if (glm::all(glm::lessThan(glm::abs(c * 255.0f - glm::vec3(rgb[0], rgb[1], rgb[2])), glm::vec3(0.5f)))) return n;
    }
    return -1;
  }
};

TEST_F(OverdrawScreenshotTest, EachPixelCountsTheFragmentsThatReachIt) {
  const auto wall = std::make_shared<engine::Material>(engine::Color(0.8f, 0.4f, 0.2f));
  const struct {
    const char* name;
    float glassAlpha;  // a pane in front of the wall's middle; < 0: none
    int middle;        // fragments in the middle of the screen
  } cases[] = {
      {"the wall hides the sky", -1.0f, 1},
      {"a pane faded right out costs nothing", 0.0f, 1},
      {"a half-clear pane blends over the wall", 0.5f, 2},
  };
  // The wall covers the middle of the view; the corners show the sky alone.
  engine::MeshRenderer* wallBox = Box({0, 0, 5}, {4, 4, 1}, wall);
  (void)wallBox;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    engine::MeshRenderer* pane = c.glassAlpha >= 0.0f ? Box({0, 0, 2}, {1, 1, 0.1f}, Glass(c.glassAlpha)) : nullptr;
    const std::string file = std::string("overdraw_") + std::to_string(&c - cases) + ".png";
    Shoot(file);
    Image heat;
    ASSERT_TRUE(LoadPng(ArtefactPath(engine::Renderer::OverdrawPath(file)), heat));
    ASSERT_EQ(heat.width, width_);
    EXPECT_EQ(Fragments(heat, width_ / 2, height_ / 2), c.middle);
    EXPECT_EQ(Fragments(heat, 2, 2), 1) << "the sky alone";
    EXPECT_EQ(Fragments(heat, width_ / 2, height_ / 2 - height_ / 8), 1) << "the wall alone";
    if (pane) engine::Destroy(&pane->gameObject());
    engine_.Step(16667);  // the pane goes at the end of the frame
  }
}

}  // namespace
