/*
 * Lays real fonts out through LayoutText and MeasureText and checks where lines break, how they
 * are placed and scaled, what is cut off and what is logged. Most expected values come from laying
 * out simpler text with the same atlas, so the tests compare layouts with each other instead of
 * holding pixel numbers for a font. The fixture opens the atlases and captures the log before each
 * test body; its helpers build settings, measure one line and collect quads.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/core/Log.h"
#include "platform/ui/GlyphAtlas.h"
#include "platform/ui/TextLayout.h"

using namespace engine;

namespace {

constexpr const char* kLatinFont = "/usr/share/fonts/truetype/comfortaa/Comfortaa-Bold.ttf";
constexpr const char* kCjkFont = "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc";
// Passed to GlyphAtlas::For to pick between the fonts of the one .ttc collection.
constexpr int kJapanese = 0, kTraditionalChinese = 3;
// Has to hold the tallest line-break cases, four lines, since that test also expects no
// truncation.
constexpr float kRectH = 400.0f;

class TextLayoutTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Log::SetConsole(false);
    latin_ = GlyphAtlas::For(kLatinFont, 0, 30);
    traditional_ = GlyphAtlas::For(kCjkFont, kTraditionalChinese, 30);
    japanese_ = GlyphAtlas::For(kCjkFont, kJapanese, 30);
    // A fatal failure here makes gtest skip the test body, so the tests can use the atlases
    // without checking them for null.
    ASSERT_TRUE(latin_ && traditional_ && japanese_);
    log.Clear();  // the fonts' own lines, when this test opened them first
  }
  void TearDown() override { Log::SetConsole(true); }

  // Wrapping is left at the TextSettings default; the line-break cases depend on that default
  // breaking lines at the rect's width.
  static TextSettings Settings(GlyphAtlas* atlas, glm::vec2 rect, TextAnchor alignment = TextAnchor::UpperLeft) {
    TextSettings s;
    s.atlas = atlas;
    s.rectSize = rect;
    s.alignment = alignment;
    return s;
  }
  // The width of a one-line text.
  static float Width(GlyphAtlas* atlas, const std::string& text) {
    TextSettings s = Settings(atlas, {0, kRectH});
    // Without this the zero-wide rect would break the text after each glyph and the result would
    // be one glyph's width.
    s.horizontal = HorizontalWrap::Overflow;
    return MeasureText(text, s).size.x;
  }
  static std::vector<GlyphQuad> Quads(const std::string& text, const TextSettings& s) {
    std::vector<GlyphQuad> quads;
    LayoutText(text, s, quads);
    return quads;
  }

  GlyphAtlas* latin_ = nullptr;
  GlyphAtlas* traditional_ = nullptr;
  GlyphAtlas* japanese_ = nullptr;
  // Captures from the fixture's construction on, so it also sees what SetUp causes to be logged;
  // hence the Clear there.
  LogCapture log;
};

// Where lines break: the text laid out in a rect that just holds `fits` must give the
// same quads as its expected lines laid out one by one, each a line skip lower.
TEST_F(TextLayoutTest, LinesBreakWhereTheyShould) {
  struct Case {
    const char* what;
    GlyphAtlas* atlas;
    std::string text;
    std::string fits;  // the widest text the rect holds (plus a pixel)
    // An empty string stands for a line that counts and takes its height but has no quads.
    std::vector<std::string> lines;
  };
  const Case cases[] = {
      {"at a space", latin_, "Tap to start", "Tap to", {"Tap to", "start"}},
      {"a line that just fits", latin_, "Tap to start", "Tap to start", {"Tap to start"}},
      {"spaces hang at the end", latin_, "Tap     to", "Tap", {"Tap", "to"}},
      {"a long word by character", latin_, "Jumping", "Jump", {"Jump", "ing"}},
      {"words, then a long word", latin_, "Go aaaaaaa", "aaa", {"Go", "aaa", "aaa", "a"}},
      {"a narrow rect, a glyph a line", latin_, "Dog", "", {"D", "o", "g"}},
      {"newlines", latin_, "Tap\nto start", "Tap to start", {"Tap", "to start"}},
      {"empty lines", latin_, "a\n\nb\n", "ab", {"a", "", "b", ""}},
      {"newline inside wrapping", latin_, "Tap to start\nnow", "Tap to", {"Tap to", "start", "now"}},
      {"ideographs", traditional_, "點擊開始", "點擊", {"點擊", "開始"}},
      {"no stop at a line start", traditional_, "新紀錄！", "新紀錄", {"新紀", "錄！"}},
      {"no bracket at a line end", traditional_, "開始「跳」", "開始「", {"開始", "「跳」"}},
      {"no small kana at a line start", japanese_, "スタッフ", "スタ", {"ス", "タッ", "フ"}},
      {"no long vowel mark at a line start", japanese_, "タップでスタート", "タップ", {"タップ", "でス", "タート"}},
      {"kana", japanese_, "タップでスタート", "タップで", {"タップで", "スタート"}},
      {"from ideographs to Latin", traditional_, "點擊Go", "點擊G", {"點擊", "Go"}},
  };
  for (const Case& c : cases) {
    GlyphAtlas* atlas = c.atlas;
    // The extra pixel keeps rounding from pushing out a text that just fits. With an empty `fits`
    // the rect is one pixel wide, narrower than a glyph, and each line must still take one glyph
    // or layout could not advance.
    TextSettings s = Settings(atlas, {Width(atlas, c.fits) + 1.0f, kRectH});
    std::vector<GlyphQuad> quads;
    const TextMetrics m = LayoutText(c.text, s, quads);
    EXPECT_EQ(m.lineCount, static_cast<int>(c.lines.size())) << c.what;
    EXPECT_FALSE(m.truncated) << c.what;

    std::vector<GlyphQuad> expected;
    float widest = 0.0f;
    for (size_t i = 0; i < c.lines.size(); ++i) {
      const float down = std::round(static_cast<float>(i * static_cast<size_t>(atlas->lineSkip())));
      // Each expected line fits the rect, so it does not break again and lands at the top. Y grows
      // upwards, so with a skip of 40 the third line is moved by subtracting 80.
      for (GlyphQuad q : Quads(c.lines[i], s)) {
        q.min.y -= down;
        q.max.y -= down;
        expected.push_back(q);
      }
      widest = std::max(widest, Width(atlas, c.lines[i]));
    }
    // Fatal, because the loop below indexes both vectors by the size of one.
    ASSERT_EQ(quads.size(), expected.size()) << c.what;
    for (size_t i = 0; i < quads.size(); ++i) {
      EXPECT_EQ(quads[i].min, expected[i].min) << c.what << ", glyph " << i;
      // The position alone would not notice a wrong glyph in the right place; the atlas
      // coordinates do.
      EXPECT_EQ(quads[i].uvMin, expected[i].uvMin) << c.what << ", glyph " << i;
    }
    EXPECT_FLOAT_EQ(m.size.x, widest) << c.what;
    const float lineBox = static_cast<float>(atlas->ascent() - atlas->descent());
    EXPECT_FLOAT_EQ(m.size.y, lineBox + static_cast<float>((c.lines.size() - 1) * static_cast<size_t>(atlas->lineSkip())))
        << c.what;
  }
}

TEST_F(TextLayoutTest, OverflowKeepsALineWhole) {
  TextSettings s = Settings(latin_, {Width(latin_, "Tap"), kRectH});
  s.horizontal = HorizontalWrap::Overflow;
  const TextMetrics m = MeasureText("Tap to start", s);
  EXPECT_EQ(m.lineCount, 1);
  EXPECT_FLOAT_EQ(m.size.x, Width(latin_, "Tap to start"));
  // Makes sure the text really is wider than the rect, so that wrapping would have split it.
  EXPECT_GT(m.size.x, s.rectSize.x);
}

// Each line is placed on its own; the block as a whole, from the first line's ascent to
// the last one's descent. Trailing spaces take no part.
TEST_F(TextLayoutTest, AlignmentPlacesEachLineAndTheBlock) {
  const glm::vec2 rect(301, 240);
  const std::string text = "Tap to start   \nnow";
  const float widths[2] = {Width(latin_, "Tap to start"), Width(latin_, "now")};
  const float ascent = static_cast<float>(latin_->ascent()), descent = static_cast<float>(latin_->descent());
  const float skip = static_cast<float>(latin_->lineSkip());
  const std::vector<GlyphQuad> reference = Quads(text, Settings(latin_, rect));  // upper left
  // The index of the "n" of "now". The check after it also shows that the trailing spaces add no
  // quads.
  const size_t firstOfLine2 = Quads("Tap to start", Settings(latin_, rect)).size();
  ASSERT_EQ(reference.size(), firstOfLine2 + 3);

  // Relies on the anchors being numbered row by row: 5 gives column 2 and row 1, which is right
  // and middle.
  for (int a = 0; a <= static_cast<int>(TextAnchor::LowerRight); ++a) {
    const auto anchor = static_cast<TextAnchor>(a);
    const std::vector<GlyphQuad> quads = Quads(text, Settings(latin_, rect, anchor));
    ASSERT_EQ(quads.size(), reference.size());
    const float column = static_cast<float>(a % 3) * 0.5f;  // left, centre, right
    for (int line = 0; line < 2; ++line) {
      const size_t i = line == 0 ? 0 : firstOfLine2;
      const float shift = quads[i].min.x - reference[i].min.x;
      // The line's pen box [shift, shift + width] against the rect.
      EXPECT_NEAR(shift + column * widths[line], column * rect.x, 0.5f) << "anchor " << a << " line " << line;
    }
    const float row = static_cast<float>(a / 3) * 0.5f;  // top, middle, bottom
    const float baseline = rect.y - ascent + (quads[0].min.y - reference[0].min.y);
    // The descent is negative, so adding it goes down from the second baseline.
    const float top = baseline + ascent, bottom = baseline - skip + descent;
    // Row 0 compares the block's top with the rect's top, row 1 its bottom with 0, and row 0.5 the
    // two middles.
    EXPECT_NEAR(top - row * (top - bottom), rect.y - row * rect.y, 0.5f) << "anchor " << a;
    for (size_t i = 0; i < quads.size(); ++i) {  // on whole pixels
      EXPECT_EQ(quads[i].min, glm::round(quads[i].min)) << "anchor " << a;
    }
  }
}

TEST_F(TextLayoutTest, UnitsScaleThePixelLayout) {
  const std::string text = "Tap to start now";
  const TextSettings pixels = Settings(latin_, {161, 200}, TextAnchor::MiddleCenter);
  TextSettings units = pixels;
  units.unitsPerPixel = 2.5f;
  // The rect is given in units, so it must grow with the scale to stay 161 pixels wide and break
  // the lines at the same places.
  units.rectSize *= 2.5f;
  const std::vector<GlyphQuad> a = Quads(text, pixels), b = Quads(text, units);
  ASSERT_EQ(a.size(), b.size());
  for (size_t i = 0; i < a.size(); ++i) {
    // Exact equality needs the snapping to whole pixels to come before the scale: an edge at pixel
    // 3 becomes 7.5, not 8.
    EXPECT_EQ(b[i].min, a[i].min * 2.5f);
    EXPECT_EQ(b[i].max, a[i].max * 2.5f);
  }
  EXPECT_EQ(MeasureText(text, units).size, MeasureText(text, pixels).size * 2.5f);
}

TEST_F(TextLayoutTest, LineSpacingMovesTheLinesApart) {
  TextSettings s = Settings(latin_, {400, kRectH});
  s.lineSpacing = 1.5f;
  const std::vector<GlyphQuad> quads = Quads("T\nT", s);
  ASSERT_EQ(quads.size(), 2u);
  // Both lines hold the same letter, so the difference is purely the distance between baselines: a
  // skip of 33 gives 49.5, rounded to 50.
  EXPECT_EQ(quads[0].min.y - quads[1].min.y, std::round(1.5f * static_cast<float>(latin_->lineSkip())));
}

TEST_F(TextLayoutTest, TruncationLeavesOutTheLinesThatDoNotFit) {
  const float lineBox = static_cast<float>(latin_->ascent() - latin_->descent());
  const float skip = static_cast<float>(latin_->lineSkip());
  struct Case {
    float height;
    VerticalWrap vertical;
    int lines;
    bool truncated;
  };
  // n lines need lineBox + (n - 1) * skip. With a box of 40 and a skip of 42, three lines need
  // 124; 82 holds two, 81 only one and 39 none. A line is dropped whole when a single pixel is
  // lacking.
  const Case cases[] = {
      {lineBox + 2 * skip, VerticalWrap::Truncate, 3, false},
      {lineBox + skip, VerticalWrap::Truncate, 2, true},
      {lineBox + skip - 1, VerticalWrap::Truncate, 1, true},
      {lineBox - 1, VerticalWrap::Truncate, 0, true},
      {lineBox - 1, VerticalWrap::Overflow, 3, false},
  };
  for (const Case& c : cases) {
    // Anchored to the bottom, the last kept line rests on the rect's lower edge, where a wrongly
    // placed block would give negative y below.
    TextSettings s = Settings(latin_, {400, c.height}, TextAnchor::LowerCenter);
    s.vertical = c.vertical;
    std::vector<GlyphQuad> quads;
    const TextMetrics m = LayoutText("A\nB\nC", s, quads);
    EXPECT_EQ(m.lineCount, c.lines) << c.height;
    EXPECT_EQ(m.truncated, c.truncated) << c.height;
    // Each line is one letter, so quads and lines must match in number.
    EXPECT_EQ(quads.size(), static_cast<size_t>(c.lines)) << c.height;
    EXPECT_EQ(MeasureText("A\nB\nC", s).lineCount, c.lines);
    if (c.vertical == VerticalWrap::Truncate) {
      for (const GlyphQuad& q : quads) EXPECT_GE(q.min.y, 0.0f) << c.height;  // inside the rect
    }
  }
}

TEST_F(TextLayoutTest, NothingToLayOutIsQuiet) {
  // Starts with stale quads to show that the output is cleared even when there is nothing to lay
  // out.
  std::vector<GlyphQuad> quads(3);
  TextMetrics m = LayoutText("", Settings(latin_, {100, 100}), quads);
  EXPECT_TRUE(quads.empty());
  EXPECT_EQ(m.lineCount, 0);
  EXPECT_EQ(m.size, glm::vec2(0));
  // Unlike empty text, spaces alone make a line, though one with no width and no quads.
  m = LayoutText("   ", Settings(latin_, {100, 100}), quads);
  EXPECT_TRUE(quads.empty());
  EXPECT_EQ(m.lineCount, 1);
  EXPECT_EQ(m.size.x, 0.0f);
  m = LayoutText("Tap", Settings(nullptr, {100, 100}), quads);
  EXPECT_TRUE(quads.empty());
  EXPECT_EQ(m.lineCount, 0);
  EXPECT_TRUE(log.Lines().empty());
}

TEST_F(TextLayoutTest, BrokenUtf8IsLeftOutWithOneWarning) {
  struct Case {
    std::string bytes;
    std::string readable;  // the text around the broken bytes
  };
  // Some literals are split after an escape because a hex escape takes in every hex digit that
  // follows: unsplit, the "b" after \x80 would become part of it.
  const Case cases[] = {
      {"\xff", ""},
      {"Tap\xc3", "Tap"},                 // cut short at the end
      {"a\x80" "b", "ab"},                // a stray continuation byte
      {"\xe6\x97" "x", "x"},              // a lead byte missing its last byte
      {"\xed\xa0\x80!", "!"},             // a surrogate
      {"\xc0\xaf" "ok", "ok"},            // an overlong slash
      {"\xe0\x80\xaf" "ok", "ok"},        // an overlong slash in three bytes
      {"\xf4\x90\x80\x80" "z", "z"},      // past U+10FFFF
      {"點\xe9\xbb", "點"},               // an ideograph cut short
  };
  for (const Case& c : cases) {
    log.Clear();
    const TextSettings s = Settings(traditional_, {400, 100});
    std::vector<GlyphQuad> quads;
    LayoutText(c.bytes, s, quads);
    // Broken bytes must not leave a replacement glyph behind, so the count equals that of the
    // readable text alone.
    EXPECT_EQ(quads.size(), Quads(c.readable, s).size()) << c.readable;
    EXPECT_EQ(MeasureText(c.bytes, s).size.x, Width(traditional_, c.readable)) << c.readable;
    LayoutText(c.bytes, s, quads);  // the same text again says nothing more
    // The broken text went through layout, measuring and layout again, yet warns once. Each case
    // has different bytes and expects its own warning, so the limit is per text, not per run.
    EXPECT_EQ(log.Count(LogLevel::Warning, "not valid UTF-8"), 1) << c.readable;
    EXPECT_EQ(log.Lines().size(), 1u) << c.readable;
  }
}

}  // namespace
