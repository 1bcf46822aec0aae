// A distance marker drawn by the headless host, read back from the PNG.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "HeadlessScene.h"
#include "ScreenshotSupport.h"
#include "platform/app/HeadlessHost.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Transform.h"
#include "platform/render/Camera.h"
#include "platform/render/Renderer.h"
#include "platform/render/WorldText.h"

using namespace engine;
using namespace screenshot_test;

namespace {

using WorldTextScreenshotTest = HeadlessSceneTest;

TEST_F(WorldTextScreenshotTest, AWhiteMarkerShowsInItsAreaOnly) {
  const glm::vec3 background(0.08f, 0.08f, 0.1f);
  GameObject* camObject = GameObject::Create("Camera");
  camObject->transform().SetPosition({0, 0, -6});
  Camera* cam = camObject->AddComponent<Camera>();
  cam->clearFlags = CameraClearFlags::SolidColor;
  cam->backgroundColor = Color(background.r, background.g, background.b);

  // On the street ahead of the camera, unrotated: it faces the camera behind it.
  GameObject* marker = GameObject::Create("Marker");
  auto* text = marker->AddComponent<WorldText>();
  text->text = "123 m";

  const std::string path = ArtefactPath("world_text_marker.png");
  renderer_.CaptureNextFrame(path);
  engine_.Step(16667);
  Image shot;
  ASSERT_TRUE(LoadPng(path, shot));
  ASSERT_EQ(shot.width, kWidth);
  ASSERT_TRUE(text->texture());
  EXPECT_EQ(text->RenderCount(), 1);

  // The quad's area on screen, rows from the top.
  const Bounds bounds = text->mesh().bounds();
  const glm::vec3 a = cam->WorldToScreenPoint(bounds.min()), b = cam->WorldToScreenPoint(bounds.max());
  const int x0 = static_cast<int>(std::min(a.x, b.x)), x1 = static_cast<int>(std::max(a.x, b.x));
  const int y0 = kHeight - 1 - static_cast<int>(std::max(a.y, b.y));
  const int y1 = kHeight - 1 - static_cast<int>(std::min(a.y, b.y));
  ASSERT_GT(x1 - x0, 100);
  ASSERT_GT(y0, 0);
  ASSERT_LT(y1, kHeight);

  int whiteInside = 0, lightOutside = 0;
  int leftmost = kWidth, rightmost = -1;
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      const glm::vec3 c = shot.At(x, y);
      const bool inside = x >= x0 - 2 && x <= x1 + 2 && y >= y0 - 2 && y <= y1 + 2;
      if (inside && glm::all(glm::greaterThan(c, glm::vec3(0.9f)))) {
        ++whiteInside;
        leftmost = std::min(leftmost, x);
        rightmost = std::max(rightmost, x);
      }
      if (!inside && !Near(c, background, 0.02f)) ++lightOutside;
    }
  }
  EXPECT_GT(whiteInside, 500);
  EXPECT_EQ(lightOutside, 0);
  // Read from the front: the ink spans the quad, centred on the screen's middle column.
  EXPECT_LT(leftmost, x0 + (x1 - x0) / 4);
  EXPECT_GT(rightmost, x1 - (x1 - x0) / 4);
  EXPECT_NEAR((leftmost + rightmost) * 0.5f, kWidth * 0.5f, 20.0f);
  // The glyphs leave gaps: most of the quad stays dark.
  EXPECT_LT(whiteInside, (x1 - x0) * (y1 - y0) / 2);
  EXPECT_EQ(renderer_.Stats().drawCalls, 1);
}

}  // namespace
