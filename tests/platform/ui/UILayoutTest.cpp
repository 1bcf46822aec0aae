// Rectangles in their canvas: anchors, pivots, the scaler, and the two ways of placing.
#include "UIFixture.h"

namespace ui_test {
namespace {

using engine::RectTransform;

glm::vec2 ScreenCentre(engine::GameObject* go) {
  glm::vec2 c[4];
  go->GetComponent<RectTransform>()->GetScreenCorners(c);
  return (c[0] + c[2]) * 0.5f;
}

TEST(CanvasScalerTest, BlendsWidthAndHeightInLogSpace) {
  engine::CanvasScaler scaler;
  scaler.referenceResolution = {1080, 1920};
  struct Row {
    int w, h;
    float match, factor;
  } rows[] = {
      {1080, 1920, 0.0f, 1.0f}, {540, 960, 1.0f, 0.5f}, {1080, 2400, 0.0f, 1.0f},
      {1080, 2400, 1.0f, 1.25f},  // a taller phone matched on height
      {2160, 960, 0.5f, 1.0f},    // 2x wide and 0.5x high meet at 1x halfway
  };
  for (const Row& r : rows) {
    scaler.matchWidthOrHeight = r.match;
    EXPECT_NEAR(scaler.ScaleFactorFor(r.w, r.h), r.factor, 1e-5f) << r.w << "x" << r.h << " match " << r.match;
  }
}

TEST_F(UITest, AnchorsPlaceAndStretchInTheCanvas) {
  // The canvas is 1080x1920 units on a 540x960 screen.
  EXPECT_EQ(canvas_->GetComponent<RectTransform>()->size(), glm::vec2(1080, 1920));

  engine::GameObject* panel = Element("Panel", canvas_, {-40, -100});
  auto* p = panel->GetComponent<RectTransform>();
  p->anchorMin = {0, 0};
  p->anchorMax = {1, 1};
  EXPECT_EQ(p->size(), glm::vec2(1040, 1820));

  // A top bar hanging 50 units below the top edge, its pivot on its top edge.
  engine::GameObject* bar = Element("Bar", panel, {400, 100}, {0, -50});
  auto* b = bar->GetComponent<RectTransform>();
  b->anchorMin = b->anchorMax = {0.5f, 1.0f};
  b->pivot = {0.5f, 1.0f};
  b->Sync();
  glm::vec2 corners[4];
  b->GetCanvasCorners(corners);
  EXPECT_NEAR(corners[1].y, 1920 - 50 - 50, 1e-3f);  // the panel's top is 50 below the canvas's
  EXPECT_NEAR(corners[1].x, 540 - 200, 1e-3f);
  EXPECT_EQ(ScreenCentre(bar), glm::vec2(270, (1820 + 1720) / 4.0f));
}

TEST_F(UITest, LocalPositionAndAnchoredPositionStayInAgreement) {
  engine::GameObject* hint = Element("Hint", canvas_, {300, 80});
  auto* rt = hint->GetComponent<RectTransform>();
  rt->anchorMin = rt->anchorMax = {0.5f, 0.0f};  // anchored to the bottom edge
  rt->anchoredPosition = {0, 200};
  rt->Sync();
  EXPECT_EQ(glm::vec2(hint->transform().localPosition()), glm::vec2(0, -960 + 200));

  // Code (or a tween) moves the Transform: the anchored position follows at the next sync.
  hint->transform().SetLocalPosition({10, -700, 0});
  Frame();
  EXPECT_EQ(rt->anchoredPosition, glm::vec2(10, 260));

  // The screen gets taller: the hint keeps its distance from the bottom edge.
  engine_.SetScreenSize(540, 1200);
  Frame();
  EXPECT_EQ(rt->anchoredPosition, glm::vec2(10, 260));
  const float canvasHeight = canvas_->GetComponent<RectTransform>()->size().y;
  EXPECT_NEAR(hint->transform().localPosition().y, -canvasHeight / 2 + 260, 1e-3f);
}

TEST_F(UITest, ScaleAndTurnApplyAboutThePivot) {
  engine::GameObject* badge = Element("Badge", canvas_, {200, 100}, {100, 0});
  badge->transform().SetLocalScale({2, 2, 1});
  badge->transform().SetLocalEulerAngles({0, 0, 90});
  glm::vec2 c[4];
  badge->GetComponent<RectTransform>()->GetCanvasCorners(c);
  const glm::vec2 centre = (c[0] + c[2]) * 0.5f;
  EXPECT_NEAR(centre.x, 640, 1e-3f);
  EXPECT_NEAR(centre.y, 960, 1e-3f);
  // Turned a quarter: 400 wide becomes 400 high.
  EXPECT_NEAR(std::abs(c[2].y - c[0].y), 400, 1e-3f);
  EXPECT_NEAR(std::abs(c[2].x - c[0].x), 200, 1e-3f);
}

}  // namespace
}  // namespace ui_test
