/*
 * Checks that a text becomes a texture and a quad of matching size, and that the texture is
 * rendered again only when the change calls for new pixels. A test sets fields on a WorldText,
 * calls Prepare as a frame would, and then reads the texture, mesh, material and render count that
 * the component keeps. The tests draw with real fonts, so the default font and the CJK collection
 * have to be installed.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

#include "platform/core/GameObject.h"
#include "platform/render/RenderTestSupport.h"
#include "platform/render/WorldText.h"

using namespace engine;
using namespace render_test;

namespace {

constexpr const char* kCjkFont = "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc";
// A .ttc file holds several faces; this is the index of the one to load.
constexpr int kTraditionalChinese = 3;

// Texture pixels with any coverage.
int InkedPixels(const Texture2D& t) {
  int n = 0;
  // Alpha is the fourth byte of a pixel, hence the start at 3 and the step of 4.
  for (size_t i = 3; i < t.rgba.size(); i += 4) n += t.rgba[i] > 0;
  return n;
}

class WorldTextTest : public RenderFixture {
 protected:
  WorldText* MakeText(const std::string& text) {
    auto* t = GameObject::Create("text")->AddComponent<WorldText>();
    t->text = text;
    return t;
  }
  // One frame's preparation; false when nothing would be drawn.
  static bool Prepare(WorldText& t) {
    // The draw is dropped on return; the tests read what stays in the component.
    CustomDraw draw;
    return t.PrepareDraw(draw);
  }
};

TEST_F(WorldTextTest, TheTextureAndQuadGrowWithTheText) {
  WorldText* t = MakeText("1 m");
  ASSERT_TRUE(Prepare(*t));
  ASSERT_TRUE(t->texture());
  // Kept as numbers, since the next text replaces the texture.
  const int shortWidth = t->texture()->width, oneLine = t->texture()->height;
  EXPECT_GT(InkedPixels(*t->texture()), 0);

  t->text = "123 m";
  ASSERT_TRUE(Prepare(*t));
  const Texture2D& longer = *t->texture();
  EXPECT_GT(longer.width, shortWidth);
  EXPECT_EQ(longer.rgba.size(), static_cast<size_t>(longer.width) * static_cast<size_t>(longer.height) * 4);
  // Centred on the origin, characterSize units a pixel.
  const glm::vec3 half(longer.width * 0.005f, longer.height * 0.005f, 0.0f);
  // At 0.01 units a pixel, a texture 100 pixels wide reaches from -0.5 to 0.5.
  EXPECT_TRUE(Near(t->mesh().bounds().min(), -half));
  EXPECT_TRUE(Near(t->mesh().bounds().max(), half));

  t->alignment = TextAlignment::Left;
  t->characterSize = 0.02f;
  ASSERT_TRUE(Prepare(*t));
  // Left alignment puts the left edge on x 0 and leaves the height centred. With twice the
  // character size, each pixel of height adds 0.01 above and below.
  EXPECT_TRUE(Near(t->mesh().bounds().min(), {0, -longer.height * 0.01f, 0}));
  EXPECT_TRUE(Near(t->mesh().bounds().max(), {longer.width * 0.02f, longer.height * 0.01f, 0}));

  t->text = "123 m\n456 m";
  ASSERT_TRUE(Prepare(*t));
  // Two lines take about twice the height of one, with two pixels of leeway.
  EXPECT_GE(t->texture()->height, oneLine * 2 - 2);
}

// The texture's pixels near a colour with full coverage.
int SolidPixelsNear(const Texture2D& t, uint8_t r, uint8_t g, uint8_t b) {
  int n = 0;
  for (size_t i = 0; i + 3 < t.rgba.size(); i += 4) {
    // The bytes are widened to int before the subtraction, so a negative difference does not wrap
    // round. Near means at most 7 off in each channel, and the soft edges of the letters drop out
    // for want of full alpha.
    n += t.rgba[i + 3] == 255 && std::abs(t.rgba[i] - r) < 8 && std::abs(t.rgba[i + 1] - g) < 8 &&
         std::abs(t.rgba[i + 2] - b) < 8;
  }
  return n;
}

TEST_F(WorldTextTest, ABoldOutlinedTextRingsWhiteLettersInTheOutlineColour) {
  WorldText* t = MakeText("91.36m");
  t->fontSize = 72;
  ASSERT_TRUE(Prepare(*t));
  // A copy, because the comparisons below need the plain pixels after the component has moved on
  // to another texture.
  const Texture2D plain = *t->texture();
  const int plainInk = InkedPixels(plain);
  // None of the outline colour yet, so what is counted of it later comes from the ring.
  EXPECT_EQ(SolidPixelsNear(plain, 28, 18, 56), 0);

  t->bold = true;
  ASSERT_TRUE(Prepare(*t));
  const Texture2D bold = *t->texture();
  EXPECT_GT(SolidPixelsNear(bold, 255, 255, 255), SolidPixelsNear(plain, 255, 255, 255) * 5 / 4) << "heavier strokes";
  // One render for the plain text and one for the bold; the font size was set before the first and
  // cost none.
  EXPECT_EQ(t->RenderCount(), 2);

  t->outlineWidth = 5;
  t->outlineColor = Color::FromBytes(28, 18, 56);
  ASSERT_TRUE(Prepare(*t));
  const Texture2D& outlined = *t->texture();
  // The ring adds the width on each side; the letters stay white inside it.
  EXPECT_EQ(outlined.width, bold.width + 10);
  EXPECT_EQ(outlined.height, bold.height + 10);
  EXPECT_GT(SolidPixelsNear(outlined, 28, 18, 56), plainInk / 2);
  EXPECT_GT(SolidPixelsNear(outlined, 255, 255, 255), plainInk / 4);

  // The font is shared: a plain text of the same font and size renders plain again.
  WorldText* other = MakeText("91.36m");
  other->fontSize = 72;
  ASSERT_TRUE(Prepare(*other));
  EXPECT_EQ(other->texture()->width, plain.width);
  EXPECT_EQ(InkedPixels(*other->texture()), plainInk);
}

TEST_F(WorldTextTest, AnUnchangedTextRendersOnceAndAChangeRendersAgain) {
  WorldText* t = MakeText("250 m");
  for (int frame = 0; frame < 100; ++frame) ASSERT_TRUE(Prepare(*t));
  EXPECT_EQ(t->RenderCount(), 1);
  // Holding the first texture keeps it alive, so a later one cannot reuse its address and pass for
  // it in the comparisons below.
  const std::shared_ptr<Texture2D> first = t->texture();
  EXPECT_EQ(t->material().mainTexture, first);

  // Colour, fades and size reuse the texture.
  t->color = Color(1, 0, 0);
  // Set after the colour, whose assignment would overwrite the alpha.
  t->SetAlpha(0.5f);
  t->characterSize = 0.05f;
  ASSERT_TRUE(Prepare(*t));
  EXPECT_EQ(t->RenderCount(), 1);
  EXPECT_EQ(t->texture(), first);
  EXPECT_FLOAT_EQ(t->material().color.a, 0.5f);

  t->text = "300 m";
  for (int frame = 0; frame < 10; ++frame) ASSERT_TRUE(Prepare(*t));
  // The count runs over the component's life: one for the first text and one for ten frames of the
  // second.
  EXPECT_EQ(t->RenderCount(), 2);
  EXPECT_NE(t->texture(), first);
  EXPECT_EQ(t->material().mainTexture, t->texture());

  t->fontSize = 32;
  ASSERT_TRUE(Prepare(*t));
  EXPECT_EQ(t->RenderCount(), 3);
  EXPECT_LT(t->texture()->height, first->height);
}

TEST_F(WorldTextTest, ChineseRendersWithTheTraditionalChineseFace) {
  WorldText* t = MakeText("距離 100 公尺");
  auto font = std::make_shared<FontAsset>();
  font->path = kCjkFont;
  font->faceIndex = kTraditionalChinese;
  // The font asset carries the face index along with the path, which picks the face within the
  // collection.
  t->font = font;
  ASSERT_TRUE(Prepare(*t));
  ASSERT_TRUE(t->texture());
  // Eight glyphs at 64 pixels: far wider than tall, with plenty of ink.
  EXPECT_GT(t->texture()->width, t->texture()->height * 3);
  EXPECT_GT(InkedPixels(*t->texture()), 2000);
}

TEST_F(WorldTextTest, AMissingFontLogsOnceAndDrawsNothing) {
  ExpectErrors();
  WorldText* t = MakeText("1 m");
  t->fontPath = "/nowhere/NoSuchFont.ttf";
  // Thirty frames, and below them a second component with the same path, leave one error line
  // between them: the failure is remembered for the path, not for each component.
  for (int frame = 0; frame < 30; ++frame) EXPECT_FALSE(Prepare(*t));
  WorldText* other = MakeText("2 m");
  other->fontPath = t->fontPath;
  EXPECT_FALSE(Prepare(*other));
  EXPECT_FALSE(t->texture());
  EXPECT_EQ(log.Count(LogLevel::Error, "/nowhere/NoSuchFont.ttf"), 1);
  EXPECT_EQ(log.Lines().size(), 1u);

  // Back to a font that exists, it draws.
  t->fontPath = WorldText::kDefaultFontPath;
  // The earlier failures do not stick to the component; a changed path is tried afresh.
  EXPECT_TRUE(Prepare(*t));
}

TEST_F(WorldTextTest, AnEmptyTextDrawsNothingQuietly) {
  WorldText* t = MakeText("");
  EXPECT_FALSE(Prepare(*t));
  // An empty text is an ordinary state: PrepareDraw returns false, as for a missing font, but logs
  // nothing.
  EXPECT_TRUE(log.Lines().empty());
}

}  // namespace
