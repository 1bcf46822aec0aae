#pragma once
// The glyphs of one font face at one pixel size, drawn on first use by SDL_ttf and
// packed into texture pages that the UI renderer draws text labels from.
//
// One atlas per (font file, face, pixel size) for the whole program, made by For() and
// kept until the process ends, with its font open. A glyph is rendered once, on its
// first Get(), and packed on the best-fitting shelf of any page (1 pixel of clear space
// around each glyph and along the page edges); a new page starts only when no page has
// room for it. Pages never move or resize, so a glyph's page and UVs stay valid
// for the program's life and quads laid out earlier stay right when glyphs are added.
//
// Pages are one-channel Texture2D images (8 bits, rows from the top): the glyphs'
// coverage, drawn as white with it for alpha, so a vertex colour tints the text. Square, a power of two from 128
// to 1024 pixels on a side, the smallest that holds about 8 x 8 em squares. A page's
// pixels are here until its first upload, and then only in the GL driver: a glyph drawn
// after that goes into a patch of the page (Texture2D::patches), which the GL device
// writes into its copy at the next draw. Version() grows whenever a page gains a glyph.
//
// Code points the font has no glyph for come back with missing set, no bitmap and no
// advance: text leaves them out instead of drawing the font's empty box. The first one
// an atlas meets is reported with one warning line (U+FFFD, which stands in for broken
// UTF-8, is not: the layout reports that).
//
// Main thread only (SDL_ttf fonts are not thread-safe; the UI builds its text there).
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "platform/assets/Asset.h"

namespace engine {

class GlyphAtlas {
 public:
  static constexpr int kMinPixelSize = 4;
  static constexpr int kMaxPixelSize = 256;
  // Clear pixels kept around every glyph, so filtering never reaches a neighbour.
  static constexpr int kPadding = 1;

  // The atlas of a face at a pixel size (the em square, in pixels; clamped to
  // [kMinPixelSize, kMaxPixelSize]), shared by the whole program. Null when the font
  // cannot be opened: one error line names the file, once per file, and the same
  // (file, face, size) is not tried again. Finding an atlas made before allocates nothing.
  static GlyphAtlas* For(const std::string& path, int face, int pixelSize);

  struct Glyph {
    int page = 0;               // texture page of the bitmap
    glm::vec2 uvMin{0.0f};      // bottom-left corner in the page, UV (0, 0) at the image's bottom left
    glm::vec2 uvMax{0.0f};      // top-right corner
    glm::ivec2 size{0};         // bitmap size in pixels; 0 for blanks (spaces) and missing glyphs
    glm::ivec2 offset{0};       // the bitmap's left and top edges from the pen on the baseline, y up
    float advance = 0.0f;       // pen advance in pixels; 0 for missing glyphs
    bool missing = false;       // the font has no glyph for the code point: left out of text
  };

  GlyphAtlas(const GlyphAtlas&) = delete;
  GlyphAtlas& operator=(const GlyphAtlas&) = delete;
  ~GlyphAtlas();

  // The glyph of a code point: rendered and packed on first use, from the cache after.
  // The reference stays valid for the program's life.
  const Glyph& Get(char32_t codePoint);
  // Pixels to add to the pen between two code points, as SDL_ttf spaces them when it
  // draws a line (the font's kerning and positioning tables); 0 when the font has none
  // for them. Measured once per pair, then cached.
  float Kerning(char32_t left, char32_t right);

  // Font metrics in pixels: ascent above the baseline (positive), descent below it
  // (negative or 0), the distance from one baseline to the next.
  int ascent() const { return ascent_; }
  int descent() const { return descent_; }
  int lineSkip() const { return lineSkip_; }
  int pixelSize() const { return pixelSize_; }

  int PageCount() const { return static_cast<int>(pages_.size()); }
  int PageSize() const { return pageSide_; }
  // A page's image; null for a page that does not exist. The reference stays valid.
  const std::shared_ptr<Texture2D>& Page(int page) const;
  // Grows by one each time any page's pixels change (a glyph was drawn into it).
  uint64_t Version() const { return version_; }

  // Glyph bitmaps this atlas rendered (each code point at most once).
  int RenderCount() const { return renderCount_; }
  // Page images made so far by all atlases together.
  static int PagesCreated();

 private:
  struct Shelf {
    int y = 0;       // top row
    int height = 0;  // tallest bitmap it holds, padding included
    int x = 0;       // first free column
  };
  struct PageState {
    std::shared_ptr<Texture2D> texture;
    std::vector<Shelf> shelves;
    int nextShelfY = kPadding;  // first row below the last shelf
  };
  // Open-addressing slot of the glyph table for code points beyond ASCII.
  struct GlyphSlot {
    char32_t key = 0;
    const Glyph* glyph = nullptr;
  };
  struct KernSlot {
    uint64_t key = 0;
    float value = 0.0f;
  };

  GlyphAtlas(void* font, std::string path, int face, int pixelSize);
  const Glyph& Make(char32_t codePoint);
  void Insert(char32_t codePoint, const Glyph* glyph);
  // Finds room for a w x h bitmap (padding not included); false only when the bitmap
  // is larger than a page.
  bool Pack(int w, int h, int& page, glm::ivec2& at);
  void NewPage();
  float MeasureKerning(char32_t left, char32_t right);
  // The width SDL_ttf gives "|" + the code points + "|"; -1 when it cannot measure.
  int MeasureBars(const char32_t* codePoints, int count);

  void* font_;  // the TTF_Font, opaque here so that this header needs no SDL
  std::string path_;
  int face_;
  int pixelSize_;
  int ascent_ = 0;
  int descent_ = 0;
  int lineSkip_ = 0;
  int pageSide_ = 0;
  int barsWidth_ = -1;  // "||", the base of the kerning measure; -1 without a bar glyph

  std::deque<Glyph> glyphs_;                 // stable addresses
  const Glyph* ascii_[128] = {};             // direct table for ASCII
  std::vector<GlyphSlot> table_;             // the rest: power-of-two size, linear probing
  size_t tableUsed_ = 0;
  std::vector<KernSlot> kerning_;            // pair key (see Kerning) -> pixels, same scheme
  size_t kerningUsed_ = 0;

  std::deque<PageState> pages_;  // stable addresses, so Page() references stay valid
  uint64_t version_ = 0;
  int renderCount_ = 0;
  bool warnedMissing_ = false;
  bool warnedRender_ = false;
};

}  // namespace engine
