// What the UI of the real game scene draws: at home nothing transparent or off the
// screen; with a popup open nothing of the HUD wholly under its panel; under the house
// video's full-screen card nothing at all of the screens below; and the earn popup's
// icon camera draws only while the popup's picture of it is on the screen.
#include <gtest/gtest.h>

#include <string>

#include "economy/PopupEarn.h"
#include "platform/render/Camera.h"
#include "platform/render/DrawList.h"
#include "platform/render/RenderRegistry.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/UIRenderer.h"
#include "services/data/HouseVideoSceneFixture.h"

namespace hud_test {
namespace {

using engine::GameObject;
using engine::Graphic;

class UIDrawListTest : public HouseVideoSceneFixture {
 public:
  const engine::UIRenderer& Draw() {
    ui_.renderer().Build(engine.ScreenWidth(), engine.ScreenHeight());
    return ui_.renderer();
  }
  // Whether the last Draw drew a graphic of the object.
  bool Drawn(const GameObject& go) {
    for (const Graphic* g : ui_.renderer().Drawn()) {
      if (&g->gameObject() == &go) return true;
    }
    return false;
  }
  // Whether the last Draw drew anything under the object.
  bool DrawnUnder(const GameObject& root) {
    for (const Graphic* g : ui_.renderer().Drawn()) {
      for (const engine::Transform* t = &g->transform(); t; t = t->parent()) {
        if (t == &root.transform()) return true;
      }
    }
    return false;
  }
  // The object at a path under a root object; a failure when it is missing.
  static GameObject* Under(const char* root, const std::string& path) {
    GameObject* top = GameObject::Find(root);
    engine::Transform* t = top ? top->transform().Find(path) : nullptr;
    EXPECT_NE(t, nullptr) << root << "/" << path;
    return t ? &t->gameObject() : nullptr;
  }
  // The screen rectangle of a UI object: bottom-left and top-right corners.
  static std::pair<glm::vec2, glm::vec2> ScreenRect(const GameObject& go) {
    glm::vec2 c[4];
    go.GetComponent<engine::RectTransform>()->GetScreenCorners(c);
    return {glm::min(c[0], c[2]), glm::max(c[0], c[2])};
  }
  // Whether the frame's draw list has the icon camera's pass into its texture.
  bool IconCameraDraws() const {
    const engine::Camera* camera = System()->CameraIcon3D.Get();
    EXPECT_NE(camera, nullptr);
    if (!camera || !camera->targetTexture) return false;
    engine::DrawListBuilder builder;
    const engine::DrawList& list =
        builder.Build(engine::RenderRegistry::Cameras(), engine::RenderRegistry::Renderers(), engine.ScreenWidth(),
                      engine.ScreenHeight(), engine::RenderRegistry::Custom());
    for (const engine::CameraPass& pass : list.passes) {
      if (pass.target == camera->targetTexture.get()) return true;
    }
    return false;
  }
};

// The alpha a graphic is drawn with: its colour and tint times the groups above it.
float DrawnAlpha(const Graphic& g) {
  float alpha = g.color.a * g.tint.a;
  for (const engine::Transform* t = &g.transform(); t; t = t->parent()) {
    const auto* group = t->gameObject().GetComponent<engine::CanvasGroup>();
    if (group && group->isActiveAndEnabled()) alpha *= group->alpha;
  }
  return alpha;
}

TEST_F(UIDrawListTest, TheHomeScreenDrawsNothingTransparentOrOffTheScreen) {
  const engine::UIRenderer& ui = Draw();
  EXPECT_GT(ui.LastStats().transparent, 0) << "the home screen's invisible touch catchers";
  EXPECT_GT(ui.LastStats().drawn, 20);
  const glm::vec2 screen(static_cast<float>(engine.ScreenWidth()), static_cast<float>(engine.ScreenHeight()));
  for (const Graphic* g : ui.Drawn()) {
    SCOPED_TRACE(g->gameObject().name);
    EXPECT_GT(DrawnAlpha(*g), 0.0f);
    const auto [lo, hi] = ScreenRect(g->gameObject());
    EXPECT_TRUE(hi.x > 0 && hi.y > 0 && lo.x < screen.x && lo.y < screen.y) << "off the screen";
    EXPECT_TRUE(hi.x > lo.x && hi.y > lo.y) << "of no size";
  }
}

TEST_F(UIDrawListTest, AnOpenPopupHidesWhatIsWhollyUnderItsPanelAndItsDimLayerIsDrawnRoundThePanel) {
  ASSERT_NO_FATAL_FAILURE(Press("MainGroup/TopGroup/ButtonOption"));
  StepSeconds(1.0);  // popped in
  const engine::UIRenderer& ui = Draw();
  GameObject* found = Under("PopupOption", "Frame/Panel");
  ASSERT_NE(found, nullptr);
  GameObject& panel = *found;
  EXPECT_TRUE(Drawn(panel));
  // The panel's opaque middle: its rectangle less the sprite's border (one canvas unit a
  // sprite pixel).
  const auto* image = panel.GetComponent<engine::Image>();
  ASSERT_TRUE(image && image->sprite());
  const glm::vec4 border = image->sprite()->border * engine::Canvas::Of(panel.transform())->scaleFactor();
  auto [inLo, inHi] = ScreenRect(panel);
  inLo += glm::vec2(border.x, border.y);
  inHi -= glm::vec2(border.z, border.w);
  for (const char* path : {"MainGroup/BottomGroup/Jetpack/LevelBack", "MainGroup/BottomGroup/Jetpack/Level"}) {
    SCOPED_TRACE(path);
    GameObject* go = HudObject(path);
    ASSERT_NE(go, nullptr);
    const auto [lo, hi] = ScreenRect(*go);
    ASSERT_TRUE(lo.x >= inLo.x && lo.y >= inLo.y && hi.x <= inHi.x && hi.y <= inHi.y) << "not under the panel";
    EXPECT_FALSE(Drawn(*go));
  }
  EXPECT_TRUE(Drawn(*HudObject("MainGroup/BottomGroup/Jetpack"))) << "the tile shows below the panel";
  GameObject* close = Under("PopupOption", "ButtonClose");
  EXPECT_TRUE(close && Drawn(*close));
  EXPECT_GE(ui.LastStats().trimmed, 1) << "the dim layer round the panel";
}

TEST_F(UIDrawListTest, TheIconCameraDrawsOnlyWhileTheEarnPopupShowsItsPicture) {
  EXPECT_FALSE(IconCameraDraws()) << "at home";

  game::UIStation::Current()->AddToLine(game::eUI::Earn, &game::PopupEarn::PopShow,
                                        game::UIArguments{25.5f, std::string("1")});
  StepSeconds(2.0);
  GameObject* popup = Under("PopupEarn", "PopupGroup");
  ASSERT_TRUE(popup && popup->activeInHierarchy());
  EXPECT_TRUE(IconCameraDraws()) << "the earn popup is up";

  // The house video's card covers the whole screen: nothing below it is drawn, the
  // popup's picture included.
  ASSERT_NO_FATAL_FAILURE(Press("PopupEarn/PopupGroup/ButtonDouble"));
  ASSERT_TRUE(StepUntil([] { return GameObject::Find("VideoCard") != nullptr; }, 10)) << "no video card";
  StepSeconds(1.0);
  Draw();
  EXPECT_TRUE(DrawnUnder(*GameObject::Find("VideoCard")));
  EXPECT_FALSE(DrawnUnder(*GameObject::Find("PopupEarn")));
  EXPECT_FALSE(DrawnUnder(Hud()->gameObject()));
  EXPECT_FALSE(IconCameraDraws()) << "under the video card";

  // Closed early, the card leaves the popup as it was, and its picture is drawn again.
  ASSERT_NO_FATAL_FAILURE(Press("VideoCard/ButtonClose"));
  StepSeconds(0.5);
  ASSERT_EQ(GameObject::Find("VideoCard"), nullptr);
  EXPECT_TRUE(IconCameraDraws()) << "the card has gone";

  // Back home the popup is put away; even turned on, the camera draws nothing.
  StepSeconds(2.0);  // the plain choice has come
  ASSERT_NO_FATAL_FAILURE(Press("PopupEarn/ButtonGet"));
  StepSeconds(1.0);
  ASSERT_FALSE(popup->activeInHierarchy());
  EXPECT_FALSE(IconCameraDraws()) << "back home";
  System()->CameraIcon3D->SetEnabled(true);
  EXPECT_FALSE(IconCameraDraws()) << "turned on, but its picture is put away";
}

}  // namespace
}  // namespace hud_test
