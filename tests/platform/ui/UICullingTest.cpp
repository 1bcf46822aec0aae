// What the UI draw list leaves out: graphics that end at alpha 0, lie wholly off the
// screen or wholly under an opaque graphic drawn after them; what it trims (a quad drawn
// round the opaque graphic over it); and the camera of a render texture whose UI pictures
// are none of them on the screen. Nothing that shows may go: the cases near the edge of each rule
// (a texel short of opaque, the filter reaching clear texels, a panel's round corners)
// stay drawn.
#include <functional>
#include <memory>

#include "UIFixture.h"
#include "platform/render/Camera.h"
#include "platform/render/RenderTexture.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/UIRenderer.h"

namespace ui_test {
namespace {

using engine::GameObject;
using engine::Graphic;
using engine::Image;

// A 128x128 atlas on clear texels: "Solid" (32x32 at 8, 8) wholly opaque, "Pierced"
// (32x32 at 48, 8) opaque but for one texel, "Panel" (48x48 at 8, 48) opaque but for
// 6x6 clear corners, sliced 12 texels in.
struct Atlas {
  std::shared_ptr<engine::Texture2D> texture = std::make_shared<engine::Texture2D>();
  std::shared_ptr<engine::Sprite> solid, pierced, panel;

  Atlas() {
    texture->width = texture->height = 128;
    texture->repeat = false;
    texture->rgba.assign(128 * 128 * 4, 0);
    auto fill = [this](int x0, int y0, int w, int h, uint8_t alpha) {
      for (int y = y0; y < y0 + h; ++y) {
        for (int x = x0; x < x0 + w; ++x) {
          uint8_t* texel = &texture->rgba[static_cast<size_t>((y * 128 + x) * 4)];
          texel[0] = texel[1] = texel[2] = 200;
          texel[3] = alpha;
        }
      }
    };
    fill(8, 8, 32, 32, 255);
    fill(48, 8, 32, 32, 255);
    fill(64, 24, 1, 1, 254);
    fill(8, 48, 48, 48, 255);
    for (int cx : {8, 50}) {
      for (int cy : {48, 90}) fill(cx, cy, 6, 6, 0);
    }
    solid = Sprite({8, 8, 32, 32});
    pierced = Sprite({48, 8, 32, 32});
    panel = Sprite({8, 48, 48, 48});
    panel->border = {12, 12, 12, 12};
  }
  std::shared_ptr<engine::Sprite> Sprite(glm::vec4 rect) const {
    auto s = std::make_shared<engine::Sprite>();
    s->texture = texture;
    s->rect = rect;
    return s;
  }
};

class UICullingTest : public UITest {
 public:
  engine::UIRenderer& Draw() {
    engine::UIRenderer& ui = ui_.renderer();
    ui.Build(540, 960);
    return ui;
  }
  bool Drawn(const Graphic* g) {
    const auto& drawn = ui_.renderer().Drawn();
    return std::find(drawn.begin(), drawn.end(), g) != drawn.end();
  }
  Image* Plain(const char* name, glm::vec2 size, glm::vec2 at = glm::vec2(0.0f)) {
    return Element(name, canvas_, size, at)->AddComponent<Image>();
  }
  Atlas atlas;
};

TEST_F(UICullingTest, AGraphicOnItsOwnIsLeftOutOnlyWhenNothingOfItShows) {
  enum class Fate { Drawn, Transparent, OffScreen };
  const struct {
    const char* name;
    std::function<void(Image&)> change;
    Fate fate;
  } cases[] = {
      {"as made", [](Image&) {}, Fate::Drawn},
      {"colour alpha 0", [](Image& i) { i.color.a = 0.0f; }, Fate::Transparent},
      {"alpha that rounds to 0", [](Image& i) { i.color.a = 0.001f; }, Fate::Transparent},
      {"alpha that rounds to 1/255", [](Image& i) { i.color.a = 0.003f; }, Fate::Drawn},
      {"tint alpha 0", [](Image& i) { i.tint.a = 0.0f; }, Fate::Transparent},
      {"in a faded-out group", [](Image& i) { i.gameObject().AddComponent<engine::CanvasGroup>()->alpha = 0.0f; },
       Fate::Transparent},
      {"right of the screen", [](Image& i) { i.rectTransform()->anchoredPosition = {1400, 0}; }, Fate::OffScreen},
      {"below the screen", [](Image& i) { i.rectTransform()->anchoredPosition = {0, -1100}; }, Fate::OffScreen},
      {"half off the screen", [](Image& i) { i.rectTransform()->anchoredPosition = {560, 0}; }, Fate::Drawn},
      {"scaled to nothing", [](Image& i) { i.transform().SetLocalScale(glm::vec3(0.0f)); }, Fate::OffScreen},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Image* image = Plain("Image", {200, 200});
    c.change(*image);
    const engine::UIRenderer::Stats& stats = Draw().LastStats();
    EXPECT_EQ(Drawn(image), c.fate == Fate::Drawn);
    EXPECT_EQ(stats.transparent, c.fate == Fate::Transparent ? 1 : 0);
    EXPECT_EQ(stats.offScreen, c.fate == Fate::OffScreen ? 1 : 0);
    EXPECT_EQ(ui_.renderer().VertexCount(), c.fate == Fate::Drawn ? 4u : 0u);
    image->gameObject().SetActive(false);
  }
}

TEST_F(UICullingTest, OnlyAnOpaqueGraphicDrawnAfterItThatCoversItWhollyHidesIt) {
  enum class Picture { Colour, Solid, Pierced, SlicedPanel, CameraTexture };
  // The image below is 200x200 canvas units (100x100 pixels) at the centre; the cover is
  // centred on it too.
  const struct {
    const char* name;
    Picture picture;
    glm::vec2 size;
    bool hidden;
    float alpha = 1.0f;
    float groupAlpha = 1.0f;
    bool drawnBefore = false;
  } cases[] = {
      {"opaque colour over it", Picture::Colour, {400, 400}, true},
      {"opaque colour drawn before it", Picture::Colour, {400, 400}, false, 1.0f, 1.0f, true},
      {"opaque colour over most of it", Picture::Colour, {400, 190}, false},
      {"colour a little short of opaque", Picture::Colour, {400, 400}, false, 0.99f},
      {"opaque colour in a half-faded group", Picture::Colour, {400, 400}, false, 1.0f, 0.5f},
      {"opaque sprite over it", Picture::Solid, {400, 400}, true},
      // A pixel wider on every side, but the filter blends the sprite's outer 1.6 pixels
      // with the atlas's clear texels beside it.
      {"opaque sprite a pixel larger", Picture::Solid, {204, 204}, false},
      {"sprite with one texel short of opaque", Picture::Pierced, {400, 400}, false},
      {"a sliced panel's opaque middle", Picture::SlicedPanel, {600, 600}, true},
      {"a sliced panel whose round corners reach over it", Picture::SlicedPanel, {210, 210}, false},
      {"what a camera draws", Picture::CameraTexture, {400, 400}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto makeCover = [&]() -> Graphic* {
      GameObject* go = Element("Cover", canvas_, c.size);
      if (c.groupAlpha < 1.0f) go->AddComponent<engine::CanvasGroup>()->alpha = c.groupAlpha;
      if (c.picture == Picture::CameraTexture) {
        auto* raw = go->AddComponent<engine::RawImage>();
        raw->SetTexture(std::make_shared<engine::RenderTexture>(64, 64));
        return raw;
      }
      auto* image = go->AddComponent<Image>();
      image->color.a = c.alpha;
      if (c.picture == Picture::Solid) image->SetSprite(atlas.solid);
      if (c.picture == Picture::Pierced) image->SetSprite(atlas.pierced);
      if (c.picture == Picture::SlicedPanel) {
        image->SetSprite(atlas.panel);
        image->SetType(engine::ImageType::Sliced);
      }
      return image;
    };
    Graphic* cover = c.drawnBefore ? makeCover() : nullptr;
    Image* image = Plain("Image", {200, 200});
    if (!c.drawnBefore) cover = makeCover();
    Draw();
    EXPECT_TRUE(Drawn(cover));
    EXPECT_EQ(Drawn(image), !c.hidden);
    EXPECT_EQ(ui_.renderer().LastStats().hidden, c.hidden ? 1 : 0);
    image->gameObject().SetActive(false);
    cover->gameObject().SetActive(false);
  }
}

// Decoded images let go of their pixels once uploaded. A popup's panel that first shows
// after that must still hide what lies wholly under it; a texture whose pixels went before
// the UI ever drew from it hides nothing.
TEST_F(UICullingTest, APanelOpenedAfterItsAtlasLetGoOfItsPixelsStillHidesWhatItCovers) {
  for (const bool seenBefore : {true, false}) {
    SCOPED_TRACE(seenBefore ? "atlas drawn from before" : "atlas never drawn from");
    Atlas fresh;
    Image* badge = Plain("Badge", {100, 100}, {-200, 300});
    badge->SetSprite(fresh.pierced);
    badge->color.a = 0.5f;  // see-through: it covers nothing, so no question is asked of it
    if (!seenBefore) badge->gameObject().SetActive(false);
    Draw();
    std::vector<uint8_t>().swap(fresh.texture->rgba);  // as the upload does
    fresh.texture->pixelsReleased = true;
    Image* below = Plain("Below", {200, 200});
    Image* panel = Plain("Panel", {400, 400});
    panel->SetSprite(fresh.solid);
    Draw();
    EXPECT_TRUE(Drawn(panel));
    EXPECT_EQ(Drawn(below), !seenBefore);
    for (Image* i : {badge, below, panel}) i->gameObject().SetActive(false);
  }
}

// The triangles of the colour that contain a screen point, and the texture coordinate
// the last of them gives it.
int Covering(const engine::UIRenderer& ui, glm::vec2 p, uint32_t rgba, glm::vec2* uv = nullptr) {
  const auto& v = ui.Vertices();
  const auto& idx = ui.Indices();
  int count = 0;
  for (size_t i = 0; i + 2 < idx.size(); i += 3) {
    const engine::UIRenderer::Vertex &a = v[idx[i]], &b = v[idx[i + 1]], &c = v[idx[i + 2]];
    if (a.rgba != rgba) continue;
    auto cross = [](const auto& o, const auto& e, glm::vec2 q) {
      return (e.x - o.x) * (q.y - o.y) - (e.y - o.y) * (q.x - o.x);
    };
    const float area = cross(a, b, {c.x, c.y});
    const float wa = cross(b, c, p) / area, wb = cross(c, a, p) / area, wc = cross(a, b, p) / area;
    if (wa < 0 || wb < 0 || wc < 0) continue;
    ++count;
    if (uv) *uv = {wa * a.u + wb * b.u + wc * c.u, wa * a.v + wb * b.v + wc * c.v};
  }
  return count;
}

TEST_F(UICullingTest, AFullScreenLayerUnderAnOpaquePanelIsDrawnRoundIt) {
  GameObject* dim = Element("Dim", canvas_, {0, 0});
  auto* rt = dim->GetComponent<engine::RectTransform>();
  rt->anchorMin = {0, 0};
  rt->anchorMax = {1, 1};
  Image* layer = dim->AddComponent<Image>();
  layer->color = {0, 0, 0, 0.5f};
  Plain("Panel", {400, 600}, {100, 200});  // pixels 220..420 x 430..730
  const engine::UIRenderer& ui = Draw();
  EXPECT_EQ(ui.LastStats().trimmed, 1);
  // Every pixel once, the layer round the panel and then the panel, but for a sliver of
  // the layer kept under the panel's edges against rounding.
  EXPECT_NEAR(ui.LastStats().pixels, 540 * 960, 20);
  EXPECT_EQ(ui.LastStats().screenPixels, 540 * 960);

  const uint32_t dimColour = ui.Vertices().front().rgba;
  const glm::vec2 uvMin(0.0f), uvMax(1.0f);  // the bands keep the whole quad's coordinates
  for (float y = 5; y < 960; y += 10) {
    for (float x = 5; x < 540; x += 10) {
      const bool underPanel = x > 220 && x < 420 && y > 430 && y < 730;
      glm::vec2 uv;
      ASSERT_EQ(Covering(ui, {x, y}, dimColour, &uv), underPanel ? 0 : 1) << x << ", " << y;
      if (underPanel) continue;
      const glm::vec2 want = uvMin + (uvMax - uvMin) * glm::vec2(x / 540, y / 960);
      EXPECT_NEAR(uv.x, want.x, 1e-5f) << x << ", " << y;
      EXPECT_NEAR(uv.y, want.y, 1e-5f) << x << ", " << y;
    }
  }
}

TEST_F(UICullingTest, ACameraOfARenderTextureDrawsOnlyWhileAGraphicShowsItsPicture) {
  GameObject* eye = GameObject::Create("IconCamera");
  auto* camera = eye->AddComponent<engine::Camera>();
  camera->targetTexture = std::make_shared<engine::RenderTexture>(64, 64);
  auto* screenCamera = GameObject::Create("Main")->AddComponent<engine::Camera>();
  // A texture that no UI image has as its picture is read some other way: always drawn.
  auto* readBack = GameObject::Create("ReadBack")->AddComponent<engine::Camera>();
  readBack->targetTexture = std::make_shared<engine::RenderTexture>(8, 8);
  auto* picture = Element("Picture", canvas_, {300, 300})->AddComponent<engine::RawImage>();
  picture->SetTexture(camera->targetTexture);

  GameObject* popup = nullptr;
  const struct {
    const char* name;
    std::function<void()> change;
    bool draws;
  } steps[] = {
      {"shown", [] {}, true},
      {"covered by an opaque image", [&] { popup = &Plain("Popup", {400, 400})->gameObject(); }, false},
      {"uncovered", [&] { popup->SetActive(false); }, true},
      {"faded out", [picture] { picture->color.a = 0.0f; }, false},
      {"faded in", [picture] { picture->color.a = 1.0f; }, true},
      {"put away", [picture] { picture->gameObject().SetActive(false); }, false},
      {"shown again", [picture] { picture->gameObject().SetActive(true); }, true},
  };
  for (const auto& s : steps) {
    SCOPED_TRACE(s.name);
    s.change();
    EXPECT_EQ(camera->DrawsThisFrame(), s.draws);
    EXPECT_TRUE(screenCamera->DrawsThisFrame());
    EXPECT_TRUE(readBack->DrawsThisFrame());
  }
}

}  // namespace
}  // namespace ui_test
