// Glyph pages keep no pixels of their own once uploaded: a glyph a label needs later is
// written into the page's GL copy as a patch, where it draws upright in its own place.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "HeadlessScene.h"
#include "ScreenshotSupport.h"
#include "platform/core/GameObject.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/GlyphAtlas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UIRenderer.h"

using namespace engine;
using namespace screenshot_test;

namespace {

class GlyphPatchScreenshotTest : public HeadlessSceneTest {
 protected:
  // The screen box (rows from the top) of the last quad the UI drew: the label's last glyph.
  struct Box {
    int x0, y0, x1, y1;
  };
  Box LastQuad() {
    const auto& v = ui_.renderer().Vertices();
    Box b{1 << 20, 1 << 20, -1, -1};
    for (size_t i = v.size() - 4; i < v.size(); ++i) {
      b.x0 = std::min(b.x0, static_cast<int>(v[i].x));
      b.x1 = std::max(b.x1, static_cast<int>(v[i].x));
      b.y0 = std::min(b.y0, height_ - static_cast<int>(v[i].y));
      b.y1 = std::max(b.y1, height_ - static_cast<int>(v[i].y));
    }
    return b;
  }
  // Bright pixels of the rows [y0, y1) of the box.
  static int Ink(const screenshot_test::Image& shot, const Box& b, int y0, int y1) {
    int ink = 0;
    for (int y = y0; y < y1; ++y) {
      for (int x = b.x0; x <= b.x1; ++x) ink += shot.At(x, y).x > 0.5f;
    }
    return ink;
  }
};

TEST_F(GlyphPatchScreenshotTest, AGlyphAddedAfterThePageWasUploadedDrawsUprightInItsPlace) {
  GameObject* canvas = GameObject::Create("Canvas");
  canvas->AddComponent<RectTransform>();
  canvas->AddComponent<Canvas>();
  GameObject* backdrop = GameObject::Create("Backdrop");  // black, so ink is what is bright
  backdrop->transform().SetParent(&canvas->transform(), false);
  backdrop->AddComponent<RectTransform>()->sizeDelta = {540, 960};
  backdrop->AddComponent<engine::Image>()->color = Color(0, 0, 0, 1);
  GameObject* label = GameObject::Create("Label");
  label->transform().SetParent(&canvas->transform(), false);
  label->AddComponent<RectTransform>()->sizeDelta = {400, 100};
  auto* text = label->AddComponent<Text>();
  text->SetFontSize(41);  // an atlas no other test draws into
  text->SetText("I");
  Shoot("glyph_patch_before.png");
  ASSERT_NE(text->atlas(), nullptr);
  const std::shared_ptr<Texture2D>& page = text->atlas()->Page(0);
  EXPECT_TRUE(page->rgba.empty()) << "the page keeps its pixels after the upload";
  EXPECT_TRUE(page->pixelsReleased);

  text->SetText("IL");
  const screenshot_test::Image shot = Shoot("glyph_patch_after.png");
  EXPECT_TRUE(page->patches.empty()) << "the patch was not written into the GL copy";
  EXPECT_TRUE(page->rgba.empty());
  // An upright L: a full bottom bar, and only its stem in the top rows.
  const Box l = LastQuad();
  ASSERT_GT(l.y1 - l.y0, 20);
  const int quarter = (l.y1 - l.y0) / 4;
  const int top = Ink(shot, l, l.y0, l.y0 + quarter), bottom = Ink(shot, l, l.y1 - quarter, l.y1);
  EXPECT_GT(top, 0) << "the L does not show";
  EXPECT_GT(bottom, top * 3 / 2) << "the L shows upside down or out of place";
}

}  // namespace
