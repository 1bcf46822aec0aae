#pragma once
// Text layout for UI labels: UTF-8 text broken into lines inside a rectangle and turned
// into one quad per visible glyph of a GlyphAtlas. The label lays its text out again
// whenever its text, font, size or rectangle changes and draws the quads itself.
//
// Lines break at "\n" ("\r" is ignored), and, with HorizontalWrap::Wrap, where the next
// character would pass the rectangle's right edge:
// - after spaces (the spaces stay at the end of the line and do not count for its
//   width or alignment), or else
// - between two characters either of which is CJK (ideographs, kana, full-width forms),
//   except before closing punctuation and small kana ("，。！？、）」ー"...) and after
//   opening brackets ("（「"...), so those never start or end a line on their own;
// - a word with no such place in it breaks between two characters.
// A line holds at least one character, however narrow the rectangle.
//
// Placement: each line is aligned left, centred or right in the rectangle; the block of
// lines is placed at the top, middle or bottom, measured from the first line's ascent to
// the last line's descent, so that a Middle* label looks centred. Lines follow each
// other at lineSpacing times the font's line skip. With VerticalWrap::Truncate, lines
// whose box would pass the rectangle's bottom are left out whole (truncated is set; a
// rectangle lower than one line shows nothing). Kerning is applied between neighbours.
//
// Units: the atlas works in its own pixels, the label in layout units, unitsPerPixel of
// them to an atlas pixel. Pens and baselines sit on whole atlas pixels from the
// rectangle's bottom-left corner, so glyphs stay crisp when that corner is on a pixel.
//
// Bad input never fails: invalid UTF-8 reads as U+FFFD (each broken sequence once; the
// first one logged with a warning), characters the font lacks are left out (see
// GlyphAtlas), a null atlas lays out nothing.
//
// Neither function allocates when out already has the capacity (the atlas allocates
// when it meets a glyph for the first time). Main thread only, like the atlas.
#include <cstdint>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

namespace engine {

class GlyphAtlas;

enum class TextAnchor : uint8_t {
  UpperLeft,
  UpperCenter,
  UpperRight,
  MiddleLeft,
  MiddleCenter,
  MiddleRight,
  LowerLeft,
  LowerCenter,
  LowerRight
};
enum class HorizontalWrap : uint8_t { Wrap, Overflow };
enum class VerticalWrap : uint8_t { Truncate, Overflow };

struct TextSettings {
  GlyphAtlas* atlas = nullptr;   // the face at the on-screen pixel size
  float unitsPerPixel = 1.0f;    // layout units an atlas pixel (1 when not positive)
  glm::vec2 rectSize{0.0f};      // in layout units
  TextAnchor alignment = TextAnchor::UpperLeft;
  HorizontalWrap horizontal = HorizontalWrap::Wrap;
  VerticalWrap vertical = VerticalWrap::Truncate;
  float lineSpacing = 1.0f;      // times the font's line skip
};

// One glyph's rectangle, in layout units from the rect's bottom-left corner, y up, and
// its place in the atlas page.
struct GlyphQuad {
  glm::vec2 min{0.0f}, max{0.0f};
  glm::vec2 uvMin{0.0f}, uvMax{0.0f};
  int page = 0;
};

struct TextMetrics {
  // Widest line (trailing spaces left out) by the height of the block of lines, from the
  // first line's ascent to the last one's descent; layout units. 0 x 0 for no lines.
  glm::vec2 size{0.0f};
  int lineCount = 0;       // lines laid out ("" has none, "\n" two)
  bool truncated = false;  // lines were left out for want of height
};

// Lays the text out; out is cleared first and gets the quads of the visible glyphs,
// line by line, in reading order.
TextMetrics LayoutText(std::string_view utf8, const TextSettings& settings, std::vector<GlyphQuad>& out);
// The same without quads: the size the text needs (native size, best fit). For the size
// of a text free to grow, measure with Overflow on the axis that grows: with Wrap, a
// width of 0 puts every character on a line of its own.
TextMetrics MeasureText(std::string_view utf8, const TextSettings& settings);

}  // namespace engine
