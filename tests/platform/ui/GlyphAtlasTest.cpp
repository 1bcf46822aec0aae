/*
 * Checks the glyph atlas in three ways: by its own counters, by the quads that the text layout
 * makes from it, and by comparing positions with what SDL_ttf draws for the same text. Small UTF-8
 * helpers turn test strings into the code points the atlas is asked for. An atlas is looked up by
 * font path, face and size and may have been used before, so most tests compare counters with
 * values taken at their start. The page test instead needs an atlas with no pages yet, and uses a
 * size of its own for that.
 */
#include <SDL2/SDL_ttf.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/core/Log.h"
#include "platform/ui/GlyphAtlas.h"
#include "platform/ui/TextLayout.h"

using namespace engine;

namespace {

// Absolute paths, so these fonts have to be installed on the machine that runs the tests; without
// them the helper below throws.
constexpr const char* kLatinFont = "/usr/share/fonts/truetype/comfortaa/Comfortaa-Bold.ttf";
constexpr const char* kCjkFont = "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc";
// Face numbers inside the one collection file. They go to the atlas and to SDL_ttf alike, so both
// draw from the same face.
constexpr int kJapanese = 0, kSimplifiedChinese = 2, kTraditionalChinese = 3;

// The UTF-8 characters of a valid text, one string each.
std::vector<std::string> Characters(const std::string& utf8) {
  std::vector<std::string> out;
  for (size_t i = 0; i < utf8.size();) {
    const auto b = static_cast<uint8_t>(utf8[i]);
    // The first byte gives the length: 0x41 is one byte, 0xC3 starts two and 0xE9 starts three. A
    // stray continuation byte such as 0x9E would be taken for the start of two, hence the need for
    // valid text.
    const size_t n = b < 0x80 ? 1 : b < 0xE0 ? 2 : b < 0xF0 ? 3 : 4;
    out.push_back(utf8.substr(i, n));
    i += n;
  }
  return out;
}

std::u32string Decode(const std::string& utf8) {
  std::u32string out;
  for (const std::string& c : Characters(utf8)) {
    const auto b = static_cast<uint8_t>(c[0]);
    // The shift leaves the payload bits of the first byte: 0x0F for three bytes, 0x1F for two. For
    // E9 BB 9E that gives 9, then 0x27B, then 0x9EDE.
    char32_t cp = c.size() == 1 ? b : b & (0x3F >> (c.size() - 1));
    for (size_t k = 1; k < c.size(); ++k) cp = (cp << 6) | (static_cast<uint8_t>(c[k]) & 0x3F);
    out.push_back(cp);
  }
  return out;
}

class GlyphAtlasTest : public ::testing::Test {
 protected:
  void SetUp() override { Log::SetConsole(false); }
  void TearDown() override { Log::SetConsole(true); }

  static GlyphAtlas& Atlas(const char* path, int face, int size) {
    GlyphAtlas* atlas = GlyphAtlas::For(path, face, size);
    // Throwing fails the test with the font's path, where using the null pointer would crash the
    // whole program.
    if (!atlas) throw std::runtime_error(std::string("no font ") + path);
    return *atlas;
  }

  // As a member it is built before the test body runs, so it also holds messages from opening the
  // fonts.
  LogCapture log;
};

TEST_F(GlyphAtlasTest, AGlyphIsRenderedOnceAndBlanksNever) {
  GlyphAtlas& atlas = Atlas(kLatinFont, 0, 41);
  const int renders = atlas.RenderCount();
  const uint64_t version = atlas.Version();
  const GlyphAtlas::Glyph& q = atlas.Get(U'Q');
  // The same address means that the second call found the stored glyph. The counters below confirm
  // it with a rise of one after two calls.
  EXPECT_EQ(&atlas.Get(U'Q'), &q);
  EXPECT_EQ(atlas.RenderCount(), renders + 1);
  EXPECT_EQ(atlas.Version(), version + 1);
  EXPECT_GT(q.size.x, 0);
  EXPECT_GT(q.advance, 0.0f);

  const GlyphAtlas::Glyph& space = atlas.Get(U' ');
  // A blank has an advance but no bitmap, so it must move neither the render count nor the
  // version.
  EXPECT_EQ(space.size, glm::ivec2(0));
  EXPECT_GT(space.advance, 0.0f);
  EXPECT_FALSE(space.missing);
  EXPECT_EQ(atlas.RenderCount(), renders + 1);
  EXPECT_EQ(atlas.Version(), version + 1);
}

TEST_F(GlyphAtlasTest, LayingOutATextAgainDrawsNothingNew) {
  GlyphAtlas& atlas = Atlas(kLatinFont, 0, 36);
  TextSettings settings;
  settings.atlas = &atlas;
  settings.rectSize = {400, 100};
  std::vector<GlyphQuad> first, again;
  // Room for 64 quads is more than the 12 characters need, so the layouts have no reason to move
  // the storage.
  again.reserve(64);
  LayoutText("Tap to start", settings, first);
  const uint64_t version = atlas.Version();
  const int pages = GlyphAtlas::PagesCreated(), renders = atlas.RenderCount();
  const GlyphQuad* storage = again.data();

  LayoutText("Tap to start", settings, again);
  // The same letters in another order: glyphs are kept by character and not by text, so nothing
  // new is drawn.
  LayoutText("start to Tap", settings, again);
  LayoutText("Tap to start", settings, again);
  EXPECT_EQ(atlas.Version(), version);
  EXPECT_EQ(GlyphAtlas::PagesCreated(), pages);
  EXPECT_EQ(atlas.RenderCount(), renders);
  EXPECT_EQ(again.data(), storage);  // laid out into the room it had
  // Equal sizes after three layouts show that each call replaces the quads and does not append to
  // them.
  ASSERT_EQ(again.size(), first.size());
  for (size_t i = 0; i < first.size(); ++i) {
    EXPECT_EQ(again[i].min, first[i].min);
    EXPECT_EQ(again[i].uvMin, first[i].uvMin);
  }
}

TEST_F(GlyphAtlasTest, EveryLanguageHasItsGlyphsInItsFont) {
  struct Case {
    const char* path;
    int face;
    std::string text;
  };
  const Case cases[] = {
      {kLatinFont, 0, "Tap to start"},
      {kCjkFont, kTraditionalChinese, "點擊開始"},
      {kCjkFont, kTraditionalChinese, "新紀錄！"},
      {kCjkFont, kSimplifiedChinese, "点击开始"},
      {kCjkFont, kJapanese, "タップでスタート"},
  };
  for (const Case& c : cases) {
    GlyphAtlas& atlas = Atlas(c.path, c.face, 32);
    for (const char32_t cp : Decode(c.text)) {
      const GlyphAtlas::Glyph& g = atlas.Get(cp);
      EXPECT_FALSE(g.missing) << c.text << " U+" << std::hex << static_cast<uint32_t>(cp);
      EXPECT_GT(g.advance, 0.0f) << c.text;
      if (cp != U' ') {
        // The missing flag alone would not catch a glyph whose bitmap came out empty or nearly so.
        EXPECT_GT(g.size.x * g.size.y, 20) << c.text << " U+" << std::hex << static_cast<uint32_t>(cp);
      }
    }
  }
  // Has to stand before the Latin part below, which causes a warning on purpose.
  EXPECT_TRUE(log.Lines().empty());

  // The Latin font lacks the ideographs: they are reported once and left out.
  GlyphAtlas& latin = Atlas(kLatinFont, 0, 32);
  for (const char32_t cp : Decode("點擊開始")) {
    EXPECT_TRUE(latin.Get(cp).missing);
    EXPECT_EQ(latin.Get(cp).advance, 0.0f);
  }
  EXPECT_EQ(log.Count(LogLevel::Warning, "U+9EDE"), 1);
  // Eight lookups of four missing characters leave a single line, the one that names the first of
  // them, U+9EDE.
  EXPECT_EQ(log.Lines().size(), 1u);
}

// The inked box of a text, in pixels from the pen's start on the baseline, y up.
struct InkBox {
  glm::ivec2 min{0}, max{0};
};

// As SDL_ttf draws the text as one line.
InkBox DrawnBySdlTtf(const char* path, int face, int size, const std::string& text) {
  TTF_Font* font = TTF_OpenFontIndex(path, size, face);
  if (!font) return {};
  SDL_Surface* line = TTF_RenderUTF8_Blended(font, text.c_str(), SDL_Color{255, 255, 255, 255});
  // The pen starts far enough right for a first glyph that reaches left of it; the
  // baseline lies one ascent down, lower by as much as a glyph reaches above the ascent.
  int left = 0, top = 0;
  // Needs a text that is not empty. Just the first glyph matters here, as it decides how far right
  // the pen has to start.
  TTF_GlyphMetrics32(font, Decode(text)[0], &left, nullptr, nullptr, nullptr, nullptr);
  for (const char32_t cp : Decode(text)) {
    int glyphTop = 0;
    TTF_GlyphMetrics32(font, cp, nullptr, nullptr, nullptr, &glyphTop, nullptr);
    top = std::max(top, glyphTop);
  }
  const int pen = std::max(0, -left);
  // With an ascent of 40, a highest glyph of 43 puts the baseline at row 43, while one of 35
  // leaves it at 40.
  const int baseline = TTF_FontAscent(font) + std::max(0, top - TTF_FontAscent(font));
  TTF_CloseFont(font);
  if (!line) return {};
  // The box starts inside out, so the first inked pixel sets both corners. A text without ink
  // would leave it that way.
  InkBox box{glm::ivec2(1 << 20), glm::ivec2(-(1 << 20))};
  SDL_LockSurface(line);
  for (int y = 0; y < line->h; ++y) {
    // Steps by pitch, which is in bytes and may include padding, so the width times four would not
    // do.
    const auto* row = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(line->pixels) + y * line->pitch);
    for (int x = 0; x < line->w; ++x) {
      if ((row[x] & line->format->Amask) == 0) continue;
      // Turns rows counted downwards into heights counted upwards. With the baseline at 40, row 39
      // covers 0 to 1, just above it, and row 40 covers -1 to 0.
      box.min = glm::min(box.min, glm::ivec2(x - pen, baseline - y - 1));
      box.max = glm::max(box.max, glm::ivec2(x + 1 - pen, baseline - y));
    }
  }
  SDL_UnlockSurface(line);
  SDL_FreeSurface(line);
  return box;
}

// As the quads of its layout cover it.
InkBox LaidOut(GlyphAtlas& atlas, const std::string& text) {
  TextSettings settings;
  settings.atlas = &atlas;
  settings.rectSize = {4000, 1000};
  std::vector<GlyphQuad> quads;
  LayoutText(text, settings, quads);
  // The layout has y pointing up and starts at the top of a rectangle 1000 high, so the first
  // baseline lies one ascent below 1000. Taking it off gives the same origin as the SDL_ttf box.
  const glm::vec2 pen(0.0f, 1000.0f - static_cast<float>(atlas.ascent()));
  InkBox box{glm::ivec2(1 << 20), glm::ivec2(-(1 << 20))};
  for (const GlyphQuad& q : quads) {
    box.min = glm::min(box.min, glm::ivec2(q.min - pen));
    box.max = glm::max(box.max, glm::ivec2(q.max - pen));
  }
  return box;
}

// Glyphs sit where SDL_ttf draws them, each alone to the pixel, and a laid-out line
// spans what SDL_ttf's own line does, kerning included (to a pixel of rounding).
TEST_F(GlyphAtlasTest, GlyphsAndLinesLandWhereSdlTtfDrawsThem) {
  struct Case {
    const char* path;
    int face;
    std::string text;
  };
  const Case cases[] = {{kLatinFont, 0, "AVATAR Today, jump! Qfy ÅÉ"}, {kCjkFont, kTraditionalChinese, "新紀錄！「點」ー gTo"}};
  for (const Case& c : cases) {
    GlyphAtlas& atlas = Atlas(c.path, c.face, 48);
    const InkBox line = LaidOut(atlas, c.text), expected = DrawnBySdlTtf(c.path, c.face, 48, c.text);
    EXPECT_NEAR(line.min.x, expected.min.x, 1) << c.text;
    EXPECT_NEAR(line.max.x, expected.max.x, 1) << c.text;
    EXPECT_EQ(line.min.y, expected.min.y) << c.text;
    EXPECT_EQ(line.max.y, expected.max.y) << c.text;

    for (const std::string& one : Characters(c.text)) {
      if (one == " ") continue;
      const InkBox glyph = LaidOut(atlas, one), drawn = DrawnBySdlTtf(c.path, c.face, 48, one);
      EXPECT_EQ(glyph.min, drawn.min) << one;
      EXPECT_EQ(glyph.max, drawn.max) << one;
    }
  }
}

TEST_F(GlyphAtlasTest, PagesFillBeforeANewOneStartsAndGlyphsNeverOverlap) {
  // At the largest size a page holds about a dozen ideographs; the punctuation, much\n  // smaller, comes last (in code point order) and fills gaps.
  GlyphAtlas& atlas = Atlas(kCjkFont, kTraditionalChinese, 400);
  // The 400 asked for is cut down to the maximum, and asking for the maximum itself must find this
  // same atlas, not a second one.
  EXPECT_EQ(atlas.pixelSize(), GlyphAtlas::kMaxPixelSize);
  EXPECT_EQ(GlyphAtlas::For(kCjkFont, kTraditionalChinese, GlyphAtlas::kMaxPixelSize), &atlas);
  ASSERT_EQ(atlas.PageCount(), 0);
  const int pagesBefore = GlyphAtlas::PagesCreated();

  std::u32string text = Decode("點擊開始新紀錄距離公尺金幣升級跳躍噴射背包離線收益獎勵狗帽子披風、。，！");
  // Sorting comes first because unique removes neighbours only. A repeated character would return
  // the same glyph twice and upset the version count below.
  std::sort(text.begin(), text.end());
  text.erase(std::unique(text.begin(), text.end()), text.end());
  std::vector<const GlyphAtlas::Glyph*> glyphs;
  for (const char32_t cp : text) {
    const int pages = atlas.PageCount();
    // The addresses are kept while more glyphs are added, so this relies on the atlas not moving
    // glyphs it has handed out.
    glyphs.push_back(&atlas.Get(cp));
    // A glyph that opened a page did not fit in any page before it.
    if (atlas.PageCount() > pages) {
      EXPECT_EQ(glyphs.back()->page, atlas.PageCount() - 1);
    }
  }
  ASSERT_GE(atlas.PageCount(), 2);
  EXPECT_EQ(GlyphAtlas::PagesCreated() - pagesBefore, atlas.PageCount());
  // The atlas was unused, so the version itself, and not a difference, equals the number of
  // distinct characters.
  EXPECT_EQ(atlas.Version(), text.size());

  // Every page but the last is well filled.
  const int side = atlas.PageSize();
  std::vector<int> used(static_cast<size_t>(atlas.PageCount()), 0);
  // The added pixel is the padding: a bitmap of 100 by 80 counts as 101 * 81 = 8181.
  for (const GlyphAtlas::Glyph* g : glyphs) used[static_cast<size_t>(g->page)] += (g->size.x + 1) * (g->size.y + 1);
  for (int p = 0; p + 1 < atlas.PageCount(); ++p) EXPECT_GT(used[static_cast<size_t>(p)], side * side / 2) << p;

  // The bitmaps lie inside their pages, each where its UVs say, with clear pixels all
  // round, and the page is clear everywhere else.
  for (int p = 0; p < atlas.PageCount(); ++p) {
    const Texture2D& page = *atlas.Page(p);
    ASSERT_EQ(page.width, side);
    ASSERT_EQ(page.channels, 1);
    ASSERT_EQ(page.rgba.size(), static_cast<size_t>(side * side));
    std::vector<glm::ivec4> rects;  // x, y (rows from the top), width, height
    for (const GlyphAtlas::Glyph* g : glyphs) {
      if (g->page != p) continue;
      const int x = static_cast<int>(std::lround(g->uvMin.x * side));
      // The v coordinate runs upwards and the rows downwards, so the top row comes from the larger
      // v. On a side of 1000, a uvMax.y of 0.9 means row 100.
      const int y = static_cast<int>(std::lround((1.0f - g->uvMax.y) * side));
      EXPECT_EQ(static_cast<int>(std::lround(g->uvMax.x * side)) - x, g->size.x);
      EXPECT_EQ(static_cast<int>(std::lround((1.0f - g->uvMin.y) * side)) - y, g->size.y);
      rects.emplace_back(x, y, g->size.x, g->size.y);
    }
    std::vector<int> owner(static_cast<size_t>(side * side), -1);
    for (size_t i = 0; i < rects.size(); ++i) {
      const glm::ivec4 r = rects[i];
      // An assertion that stops the test, because the padding scan below reads one pixel beyond
      // each side of the rectangle and would otherwise leave the owner table.
      ASSERT_TRUE(r.x >= 1 && r.y >= 1 && r.x + r.z <= side - 1 && r.y + r.w <= side - 1) << "glyph " << i;
      int ink = 0;
      for (int y = r.y; y < r.y + r.w; ++y) {
        for (int x = r.x; x < r.x + r.z; ++x) {
          // Where two bitmaps overlap, the later one takes over the pixel, and the scan of the
          // earlier one then finds a foreign owner.
          owner[static_cast<size_t>(y * side + x)] = static_cast<int>(i);
          ink += page.rgba[static_cast<size_t>(y * side + x)] > 0;
        }
      }
      // At least a tenth of the box must be inked, which a bitmap copied to some other place would
      // not give.
      EXPECT_GT(ink, r.z * r.w / 10) << "glyph " << i;
    }
    int crowded = 0, stray = 0;
    for (size_t i = 0; i < rects.size(); ++i) {  // the ring of padding round each bitmap
      const glm::ivec4 r = rects[i];
      for (int y = r.y - 1; y <= r.y + r.w; ++y) {
        for (int x = r.x - 1; x <= r.x + r.z; ++x) {
          const int o = owner[static_cast<size_t>(y * side + x)];
          crowded += o >= 0 && o != static_cast<int>(i);
        }
      }
    }
    for (int i = 0; i < side * side; ++i) {
      // A pixel that belongs to no bitmap must be zero, padding included, so that nothing bleeds
      // into a neighbouring glyph.
      if (owner[static_cast<size_t>(i)] < 0 && page.rgba[static_cast<size_t>(i)] != 0) ++stray;
    }
    EXPECT_EQ(crowded, 0) << "page " << p;
    EXPECT_EQ(stray, 0) << "page " << p;
  }
}

TEST_F(GlyphAtlasTest, AFontThatCannotBeOpenedIsNullAndReportedOnce) {
  EXPECT_EQ(GlyphAtlas::For("/nowhere/NoSuchFont.ttf", 0, 32), nullptr);
  EXPECT_EQ(GlyphAtlas::For("/nowhere/NoSuchFont.ttf", 0, 48), nullptr);
  EXPECT_EQ(GlyphAtlas::For("/nowhere/NoSuchFont.ttf", 0, 32), nullptr);
  EXPECT_EQ(GlyphAtlas::For(kCjkFont, 99, 32), nullptr);  // no such face in the collection
  // Three requests in two sizes leave one error, so a font that fails is reported by its path and
  // not once for each size.
  EXPECT_EQ(log.Count(LogLevel::Error, "/nowhere/NoSuchFont.ttf"), 1);
  EXPECT_EQ(log.Count(LogLevel::Error, kCjkFont), 1);
  EXPECT_EQ(log.Lines().size(), 2u);
}

}  // namespace
