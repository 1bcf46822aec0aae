// What graphics build: image fills and slices, text from the glyph cache, UI clips.
#include <nlohmann/json.hpp>

#include "UIFixture.h"
#include "platform/app/EngineComponents.h"
#include "platform/assets/ComponentRegistry.h"
#include "platform/render/Animator.h"
#include "platform/ui/GlyphAtlas.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/ui/UIRenderer.h"

namespace ui_test {
namespace {

using engine::Image;
using engine::Text;
using engine::UIGeometry;

// The bounds of everything the geometry covers, in the rectangle's space.
std::pair<glm::vec2, glm::vec2> Bounds(const UIGeometry& g) {
  // Starting inside out lets the first vertex set both corners. With no vertices the box comes
  // back inverted (1e9 to -1e9), so an empty graphic has to be checked through vertices.empty()
  // and not through its bounds.
  glm::vec2 lo(1e9f), hi(-1e9f);
  for (const engine::UIVertex& v : g.vertices) {
    lo = glm::min(lo, v.position);
    hi = glm::max(hi, v.position);
  }
  return {lo, hi};
}

// A 64x64 opaque white sprite with 20 texels of border on each side, which leaves a 24-texel
// middle (64 - 2 * 20) for slicing to stretch.
std::shared_ptr<engine::Sprite> PanelSprite() {
  auto texture = std::make_shared<engine::Texture2D>();
  texture->width = texture->height = 64;
  texture->rgba.assign(64 * 64 * 4, 255);
  auto sprite = std::make_shared<engine::Sprite>();
  sprite->texture = texture;
  sprite->rect = {0, 0, 64, 64};
  sprite->border = {20, 20, 20, 20};
  return sprite;
}

TEST_F(UITest, FilledImagesShowTheirFraction) {
  // The geometry is centred on the rectangle's middle, so 100x400 spans -50..50 by -200..200. A
  // quarter of 400 is 100, which puts the top of the fill at -200 + 100 = -100.
  engine::GameObject* tank = Element("Tank", canvas_, {100, 400});
  auto* image = tank->AddComponent<Image>();
  image->SetType(engine::ImageType::Filled);
  image->SetFillMethod(engine::FillMethod::Vertical);
  image->SetFillAmount(0.25f);
  auto [lo, hi] = Bounds(image->Geometry());
  EXPECT_EQ(lo, glm::vec2(-50, -200));
  EXPECT_EQ(hi, glm::vec2(50, -100));  // a quarter, from the bottom

  image->SetFillAmount(0.0f);
  EXPECT_TRUE(image->Geometry().vertices.empty());
  image->SetFillAmount(2.0f);  // clamped: full
  EXPECT_EQ(Bounds(image->Geometry()).second, glm::vec2(50, 200));

  image->SetFillMethod(engine::FillMethod::Radial360);
  image->SetFillAmount(0.5f);  // half a turn from the bottom, clockwise: the left half
  std::tie(lo, hi) = Bounds(image->Geometry());
  EXPECT_NEAR(lo.x, -50, 1e-3f);
  EXPECT_NEAR(hi.x, 0, 1e-3f);
}

TEST_F(UITest, SlicedImagesKeepTheirBorders) {
  engine::GameObject* panel = Element("Panel", canvas_, {400, 100});
  auto* image = panel->AddComponent<Image>();
  image->SetSprite(PanelSprite());
  image->SetType(engine::ImageType::Sliced);
  const UIGeometry& g = image->Geometry();
  // Nine slices of one quad each, and a quad is two triangles: 54 indices.
  EXPECT_EQ(g.indices.size(), 9u * 6u);
  // The first slice is the bottom-left corner at the border's size.
  EXPECT_EQ(g.vertices[0].position, glm::vec2(-200, -50));
  // Vertex 2 is the corner diagonally opposite vertex 0: (-200 + 20, -50 + 20). Its uv lies at
  // texel 20 of 64, so the border is drawn at its own size however wide the panel gets.
  EXPECT_EQ(g.vertices[2].position, glm::vec2(-180, -30));
  EXPECT_NEAR(g.vertices[2].uv.x, 20.0f / 64.0f, 1e-6f);

  // Smaller than its borders: they shrink together.
  panel->GetComponent<engine::RectTransform>()->sizeDelta = {20, 20};
  // Two borders need 40 units and the panel has 20, so they scale by half to 10 each. The corner
  // slice then runs from -10 to 0 and its far vertex lands on the centre. The size was written
  // straight to the field, so Geometry() has to notice it without a setter call.
  EXPECT_EQ(image->Geometry().vertices[2].position, glm::vec2(0, 0));
}

TEST_F(UITest, DrawnTextCreatesNoTextureAgain) {
  engine::GameObject* label = Element("Money", canvas_, {600, 120});
  auto* text = label->AddComponent<Text>();
  text->SetFontSize(64);
  text->SetText("12345 coins");
  engine::UIRenderer& ui = ui_.renderer();
  ui.Build(540, 960);
  engine::GlyphAtlas* atlas = text->atlas();
  ASSERT_NE(atlas, nullptr);
  EXPECT_EQ(atlas->pixelSize(), 32);  // 64 units on a half-size screen
  // The baselines are taken after the first Build, so making the glyphs and their page is already
  // counted and any later rise comes from the builds below.
  const int pages = engine::GlyphAtlas::PagesCreated();
  const uint64_t version = atlas->Version();
  const int rebuilds = text->RebuildCount();

  for (int i = 0; i < 5; ++i) ui.Build(540, 960);
  EXPECT_EQ(text->RebuildCount(), rebuilds);  // an unchanged label is not laid out again

  // The new string must use just the characters of the first one. A digit not drawn yet, such as
  // 9, could change the atlas version and spoil the check.
  text->SetText("54321 coins");  // new layout, old glyphs
  ui.Build(540, 960);
  EXPECT_EQ(text->RebuildCount(), rebuilds + 1);
  EXPECT_EQ(atlas->Version(), version);
  EXPECT_EQ(engine::GlyphAtlas::PagesCreated(), pages);
  EXPECT_EQ(ui.Batches().size(), 1u);  // one glyph page, one draw
}

TEST_F(UITest, AnOutlineDrawsShiftedDarkGlyphsUnderTheLetters) {
  engine::GameObject* label = Element("Prompt", canvas_, {900, 200});
  auto* text = label->AddComponent<Text>();
  text->SetFontSize(100);
  text->SetText("Tap");
  // This has to be a copy: it keeps the plain vertices for comparison after SetOutline changes
  // what Geometry() returns.
  const UIGeometry plain = text->Geometry();
  const size_t glyphs = plain.vertices.size() / 4;
  // Without any glyphs the loops below would compare nothing and still pass.
  ASSERT_GT(glyphs, 0u);

  const engine::Color dark{0.1f, 0.05f, 0.2f, 1.0f};
  text->SetOutline(6.0f, dark);
  const UIGeometry& outlined = text->Geometry();
  // Eight shifted copies and then the letters make nine sets. Three quads, for example, have 12
  // plain vertices and 108 outlined ones, of which the first 96 are dark. The assertion also keeps
  // the indexing below in range.
  ASSERT_EQ(outlined.vertices.size(), plain.vertices.size() * 9);
  const size_t outlineVertices = plain.vertices.size() * 8;
  for (size_t i = 0; i < outlined.vertices.size(); ++i) {
    const engine::Color want = i < outlineVertices ? dark : engine::Color::White();
    EXPECT_EQ(outlined.vertices[i].color.r, want.r) << "vertex " << i;
    EXPECT_EQ(outlined.vertices[i].color.b, want.b) << "vertex " << i;
  }
  // The letters come last (drawn on top) and sit where they sat without the outline.
  for (size_t i = 0; i < plain.vertices.size(); ++i) {
    EXPECT_EQ(outlined.vertices[outlineVertices + i].position, plain.vertices[i].position) << "vertex " << i;
  }
  // The outline reaches its width beyond the letters on every side.
  const auto [lo, hi] = Bounds(plain);
  const auto [outLo, outHi] = Bounds(outlined);
  EXPECT_NEAR(lo.x - outLo.x, 6.0f, 1e-3f);
  EXPECT_NEAR(outHi.x - hi.x, 6.0f, 1e-3f);
  EXPECT_NEAR(lo.y - outLo.y, 6.0f, 1e-3f);
  EXPECT_NEAR(outHi.y - hi.y, 6.0f, 1e-3f);

  // Width zero removes the eight copies even though a colour is still given.
  text->SetOutline(0.0f, dark);
  EXPECT_EQ(text->Geometry().vertices.size(), plain.vertices.size());
}

TEST_F(UITest, CjkLabelsDrawEveryGlyph) {
  struct Row {
    int face;
    const char* text;
  } rows[] = {{0, "タップでスタート"}, {2, "点击开始"}, {3, "點擊開始"}};
  for (const Row& r : rows) {
    engine::GameObject* label = Element("Label", canvas_, {1000, 200});
    auto* text = label->AddComponent<Text>();
    // A .ttc file holds several fonts, and the face number picks the one used for the row's
    // script.
    text->SetFontPath("/usr/share/fonts/opentype/noto/NotoSansCJK-Bold.ttc", r.face);
    text->SetText(r.text);
    const UIGeometry& g = text->Geometry();
    // One quad for each of the characters (all three-byte UTF-8 here).
    EXPECT_EQ(g.vertices.size() / 4, std::string_view(r.text).size() / 3) << r.text;
  }
}

TEST_F(UITest, TemplateClipsAnimateTheRectangleAndItsAlpha) {
  engine::GameObject* top = Element("TopGroup", canvas_, {1080, 200});
  auto* group = top->AddComponent<engine::CanvasGroup>();
  auto* animator = top->AddComponent<engine::Animator>();
  // A key is its time followed by its values: [0, 0, 300] is x 0, y 300 at time 0. An empty target
  // means the animator's own object.
  const auto clips = nlohmann::json::parse(R"({
    "Show": {"channels": [
      {"target": "", "path": "position", "keys": [[0, 0, 300], [0.5, 0, 0]]},
      {"target": "", "path": "alpha", "keys": [[0, 0], [0.5, 1]]}]},
    "Spin": {"loop": true, "channels": [{"target": "", "path": "rotation", "keys": [[0, 0], [1, 360]]}]}})");
  engine::RegisterEngineComponents();
  const engine::ComponentType* type = engine::ComponentRegistry::Instance().Find("Animator");
  ASSERT_NE(type, nullptr);
  std::string error;
  // Setting a field needs a resolver for object references. The clips hold none, so finding
  // nothing is enough.
  struct NoRefs : engine::ReferenceResolver {
    engine::GameObject* FindByPath(std::string_view) const override { return nullptr; }
  } refs;
  ASSERT_TRUE(type->FindField("clips")->set(*animator, clips, refs, error)) << error;
  // The states come in when the animator wakes (as from a template); here by hand.
  for (const auto& e : animator->clips.entries) {
    animator->AddClip(e.state, e.clip);
    animator->SetLoop(e.state, e.loop);
  }
  animator->Play("Show");
  animator->Evaluate(0.25f);
  auto* rt = top->GetComponent<engine::RectTransform>();
  // 0.25 is halfway between the keys at 0 and 0.5, so y is midway from 300 to 0 and alpha midway
  // from 0 to 1.
  EXPECT_NEAR(rt->anchoredPosition.y, 150, 1e-3f);
  EXPECT_NEAR(group->alpha, 0.5f, 1e-6f);
  animator->Evaluate(1.0f);  // holds the last key
  EXPECT_NEAR(rt->anchoredPosition.y, 0, 1e-3f);
  EXPECT_FALSE(animator->IsPlaying("Show"));

  animator->Play("Spin");
  animator->Evaluate(0.75f);
  // Three quarters of the way from 0 to 360. The angle is read back as 270, not as -90.
  EXPECT_NEAR(top->transform().localEulerAngles().z, 270, 1e-2f);

  // An unknown path must make the whole set fail, with a message that lists the accepted names.
  nlohmann::json bad = nlohmann::json::parse(R"({"Hide": {"channels": [{"path": "colour", "keys": [[0, 1]]}]}})");
  EXPECT_FALSE(type->FindField("clips")->set(*animator, bad, refs, error));
  EXPECT_NE(error.find("\"path\" must be position, rotation, scale, alpha or active"), std::string::npos) << error;
}

}  // namespace
}  // namespace ui_test
