#include "platform/ui/GlyphAtlas.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_ttf.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <set>
#include <string_view>
#include <tuple>
#include <utility>

#include "platform/core/Log.h"

namespace engine {
namespace {

int g_pagesCreated = 0;

TTF_Font* AsFont(void* font) { return static_cast<TTF_Font*>(font); }

// Every atlas made so far by file, face and size; null for a font that did not open,
// so that it is reported and tried once. Never destroyed: the fonts stay open until the
// process ends, and an atlas handed out is never freed under a label.
struct Registry {
  static Registry& Instance() {
    static Registry* const registry = new Registry;
    return *registry;
  }

  // SDL_ttf starts with the first atlas (it needs no video) and is never shut down.
  bool Started() {
    if (!tried) {
      tried = true;
      started = TTF_WasInit() > 0 || TTF_Init() == 0;
      if (!started) Log::Error("GlyphAtlas: SDL_ttf does not start: {}", TTF_GetError());
    }
    return started;
  }

  struct Key {
    std::string path;
    int face;
    int size;
  };
  struct View {
    std::string_view path;
    int face;
    int size;
  };
  // Orders keys and views alike, so that a lookup copies no path.
  struct ViewLess {
    using is_transparent = void;
    static View Of(const Key& k) { return {k.path, k.face, k.size}; }
    static View Of(const View& v) { return v; }
    template <class A, class B>
    bool operator()(const A& a, const B& b) const {
      const View x = Of(a), y = Of(b);
      return std::tie(x.face, x.size, x.path) < std::tie(y.face, y.size, y.path);
    }
  };

  bool tried = false;
  bool started = false;
  std::map<Key, std::unique_ptr<GlyphAtlas>, ViewLess> atlases;
  std::set<std::string> failedFiles;  // reported once each
};

uint32_t Mix(uint64_t key) {
  key ^= key >> 33;
  key *= 0xff51afd7ed558ccdull;
  key ^= key >> 33;
  return static_cast<uint32_t>(key);
}

// The smallest power of two, from 128 to 1024, that holds about 8 em squares a side: a
// screen of one language uses a few dozen glyphs of a size, and a full page only means
// another page, so large pages would mostly hold empty texels in the driver.
int PageSideFor(int pixelSize) {
  int side = 128;
  while (side < 1024 && side < pixelSize * 8) side *= 2;
  return side;
}

// The alpha of a pixel of a 32-bit surface.
uint8_t AlphaAt(const SDL_Surface& s, int x, int y) {
  const auto* row = static_cast<const uint8_t*>(s.pixels) + static_cast<ptrdiff_t>(y) * s.pitch;
  uint32_t pixel;
  std::memcpy(&pixel, row + static_cast<ptrdiff_t>(x) * 4, sizeof pixel);
  return static_cast<uint8_t>((pixel & s.format->Amask) >> s.format->Ashift);
}

}  // namespace

GlyphAtlas* GlyphAtlas::For(const std::string& path, int face, int pixelSize) {
  Registry& registry = Registry::Instance();
  pixelSize = std::clamp(pixelSize, kMinPixelSize, kMaxPixelSize);
  const auto it = registry.atlases.find(Registry::View{path, face, pixelSize});
  if (it != registry.atlases.end()) return it->second.get();

  std::unique_ptr<GlyphAtlas> atlas;
  if (registry.Started()) {
    if (TTF_Font* font = TTF_OpenFontIndex(path.c_str(), pixelSize, face)) {
      atlas.reset(new GlyphAtlas(font, path, face, pixelSize));
    } else if (registry.failedFiles.insert(path).second) {
      Log::Error("GlyphAtlas: cannot open the font \"{}\" (face {}): {}", path, face, TTF_GetError());
    }
  }
  return registry.atlases.emplace(Registry::Key{path, face, pixelSize}, std::move(atlas)).first->second.get();
}

int GlyphAtlas::PagesCreated() { return g_pagesCreated; }

GlyphAtlas::GlyphAtlas(void* font, std::string path, int face, int pixelSize)
    : font_(font), path_(std::move(path)), face_(face), pixelSize_(pixelSize), pageSide_(PageSideFor(pixelSize)) {
  TTF_Font* f = AsFont(font_);
  ascent_ = TTF_FontAscent(f);
  descent_ = TTF_FontDescent(f);
  lineSkip_ = TTF_FontLineSkip(f);
  if (TTF_GlyphIsProvided32(f, U'|')) barsWidth_ = MeasureBars(nullptr, 0);
}

GlyphAtlas::~GlyphAtlas() {
  if (font_ && TTF_WasInit()) TTF_CloseFont(AsFont(font_));
}

const std::shared_ptr<Texture2D>& GlyphAtlas::Page(int page) const {
  static const std::shared_ptr<Texture2D> none;
  if (page < 0 || page >= PageCount()) return none;
  return pages_[static_cast<size_t>(page)].texture;
}

const GlyphAtlas::Glyph& GlyphAtlas::Get(char32_t codePoint) {
  if (codePoint < 128) {
    if (const Glyph* g = ascii_[codePoint]) return *g;
    return Make(codePoint);
  }
  if (!table_.empty()) {
    const size_t mask = table_.size() - 1;
    for (size_t i = Mix(codePoint) & mask;; i = (i + 1) & mask) {
      const GlyphSlot& slot = table_[i];
      if (slot.key == codePoint) return *slot.glyph;
      if (slot.key == 0) break;
    }
  }
  return Make(codePoint);
}

void GlyphAtlas::Insert(char32_t codePoint, const Glyph* glyph) {
  if (codePoint < 128) {
    ascii_[codePoint] = glyph;
    return;
  }
  // At most half full, so a probe ends quickly.
  if ((tableUsed_ + 1) * 2 > table_.size()) {
    std::vector<GlyphSlot> old = std::move(table_);
    table_.assign(std::max<size_t>(64, old.size() * 2), GlyphSlot{});
    tableUsed_ = 0;
    for (const GlyphSlot& slot : old) {
      if (slot.key != 0) Insert(slot.key, slot.glyph);
    }
  }
  const size_t mask = table_.size() - 1;
  size_t i = Mix(codePoint) & mask;
  while (table_[i].key != 0) i = (i + 1) & mask;
  table_[i] = GlyphSlot{codePoint, glyph};
  ++tableUsed_;
}

const GlyphAtlas::Glyph& GlyphAtlas::Make(char32_t codePoint) {
  TTF_Font* font = AsFont(font_);
  Glyph& glyph = glyphs_.emplace_back();
  Insert(codePoint, &glyph);

  int minX = 0, maxX = 0, minY = 0, maxY = 0, advance = 0;
  if (codePoint > 0x10FFFF || !TTF_GlyphIsProvided32(font, codePoint) ||
      TTF_GlyphMetrics32(font, codePoint, &minX, &maxX, &minY, &maxY, &advance) != 0) {
    glyph.missing = true;
    // U+FFFD stands in for broken UTF-8, which the layout reports itself.
    if (!warnedMissing_ && codePoint != 0xFFFD) {
      warnedMissing_ = true;
      Log::Warning("GlyphAtlas: \"{}\" (face {}) has no glyph for U+{:04X}; text leaves out the characters it lacks",
                   path_, face_, static_cast<uint32_t>(codePoint));
    }
    return glyph;
  }
  glyph.advance = static_cast<float>(advance);
  if (maxX <= minX || maxY <= minY) return glyph;  // a blank: nothing to draw

  const SDL_Color white{255, 255, 255, 255};
  SDL_Surface* rendered = TTF_RenderGlyph32_Blended(font, codePoint, white);
  ++renderCount_;
  SDL_Surface* surface = rendered;
  if (rendered && rendered->format->BytesPerPixel != 4) {
    surface = SDL_ConvertSurfaceFormat(rendered, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(rendered);
  }
  if (!surface || SDL_LockSurface(surface) != 0) {
    if (!warnedRender_) {
      warnedRender_ = true;
      Log::Warning("GlyphAtlas: \"{}\" (face {}) cannot render U+{:04X}: {}", path_, face_,
                   static_cast<uint32_t>(codePoint), TTF_GetError());
    }
    if (surface) SDL_FreeSurface(surface);
    return glyph;
  }

  // SDL_ttf draws a glyph the way it draws a one-character line: the pen starts far
  // enough right that a bitmap reaching left of it fits, and the baseline lies one
  // ascent down, lower when the bitmap reaches above the ascent.
  const int penX = std::max(0, -minX);
  const int baseline = ascent_ + std::max(0, maxY - ascent_);

  // The inked box of the surface: that is what goes into the page.
  int x0 = surface->w, y0 = surface->h, x1 = -1, y1 = -1;
  for (int y = 0; y < surface->h; ++y) {
    for (int x = 0; x < surface->w; ++x) {
      if (AlphaAt(*surface, x, y) == 0) continue;
      x0 = std::min(x0, x);
      x1 = std::max(x1, x);
      y0 = std::min(y0, y);
      y1 = std::max(y1, y);
    }
  }
  if (x1 >= 0) {
    const int w = x1 - x0 + 1, h = y1 - y0 + 1;
    int page = 0;
    glm::ivec2 at(0);
    if (Pack(w, h, page, at)) {
      PageState& state = pages_[static_cast<size_t>(page)];
      Texture2D& texture = *state.texture;
      // Into the page's pixels until its first upload; after that, into a patch that its
      // GL copy takes at the next draw.
      uint8_t* first = nullptr;
      size_t stride = static_cast<size_t>(pageSide_);
      if (!texture.rgba.empty()) {
        first = texture.rgba.data() + static_cast<size_t>(at.y) * stride + static_cast<size_t>(at.x);
      } else {
        Texture2D::Patch& patch = texture.patches.emplace_back();
        patch = {at.x, at.y, w, h, std::vector<uint8_t>(static_cast<size_t>(w) * static_cast<size_t>(h))};
        first = patch.pixels.data();
        stride = static_cast<size_t>(w);
      }
      for (int y = 0; y < h; ++y) {
        uint8_t* row = first + static_cast<size_t>(y) * stride;
        for (int x = 0; x < w; ++x) row[x] = AlphaAt(*surface, x0 + x, y0 + y);
      }
      const float side = static_cast<float>(pageSide_);
      glyph.page = page;
      glyph.size = glm::ivec2(w, h);
      glyph.offset = glm::ivec2(x0 - penX, baseline - y0);
      // Rows run from the top in the image and from the bottom in UV.
      glyph.uvMin = glm::vec2(static_cast<float>(at.x) / side, 1.0f - static_cast<float>(at.y + h) / side);
      glyph.uvMax = glm::vec2(static_cast<float>(at.x + w) / side, 1.0f - static_cast<float>(at.y) / side);
      ++version_;
    } else if (!warnedRender_) {
      warnedRender_ = true;
      Log::Warning("GlyphAtlas: U+{:04X} of \"{}\" at {} px ({}x{}) is larger than a page", static_cast<uint32_t>(codePoint),
                   path_, pixelSize_, w, h);
    }
  }
  SDL_UnlockSurface(surface);
  SDL_FreeSurface(surface);
  return glyph;
}

float GlyphAtlas::Kerning(char32_t left, char32_t right) {
  // Code points have 21 bits; the top bit marks a used slot.
  const uint64_t key = (1ull << 63) | (static_cast<uint64_t>(left) << 32) | static_cast<uint64_t>(right);
  if (!kerning_.empty()) {
    const size_t mask = kerning_.size() - 1;
    for (size_t i = Mix(key) & mask;; i = (i + 1) & mask) {
      const KernSlot& slot = kerning_[i];
      if (slot.key == key) return slot.value;
      if (slot.key == 0) break;
    }
  }
  const float value = MeasureKerning(left, right);

  if ((kerningUsed_ + 1) * 2 > kerning_.size()) {
    std::vector<KernSlot> old = std::move(kerning_);
    kerning_.assign(std::max<size_t>(256, old.size() * 2), KernSlot{});
    const size_t mask = kerning_.size() - 1;
    for (const KernSlot& slot : old) {
      if (slot.key == 0) continue;
      size_t i = Mix(slot.key) & mask;
      while (kerning_[i].key != 0) i = (i + 1) & mask;
      kerning_[i] = slot;
    }
  }
  const size_t mask = kerning_.size() - 1;
  size_t i = Mix(key) & mask;
  while (kerning_[i].key != 0) i = (i + 1) & mask;
  kerning_[i] = KernSlot{key, value};
  ++kerningUsed_;
  return value;
}

float GlyphAtlas::MeasureKerning(char32_t left, char32_t right) {
  // SDL_ttf's kerning query reads only the old kerning table, while its line drawing
  // (HarfBuzz) also applies the kerning of the font's positioning table, which is where
  // most fonts keep it. So the pair is measured as SDL_ttf lays it out, between two
  // kerning-neutral bars: |LR| - |L| - |R| + ||.
  if (barsWidth_ > 0) {
    const char32_t pair[2] = {left, right};
    const int withLeft = MeasureBars(pair, 1), withRight = MeasureBars(pair + 1, 1);
    const int withPair = MeasureBars(pair, 2);
    if (withLeft > 0 && withRight > 0 && withPair > 0) {
      return static_cast<float>(withPair - withLeft - withRight + barsWidth_);
    }
  }
  const int pixels = TTF_GetFontKerningSizeGlyphs32(AsFont(font_), left, right);
  return pixels == -1 ? 0.0f : static_cast<float>(pixels);  // -1: an error, no kerning
}

int GlyphAtlas::MeasureBars(const char32_t* codePoints, int count) {
  char text[4 * 4 + 3];
  size_t n = 0;
  const auto put = [&](char32_t c) {
    if (c < 0x80) {
      text[n++] = static_cast<char>(c);
    } else if (c < 0x800) {
      text[n++] = static_cast<char>(0xC0 | (c >> 6));
      text[n++] = static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
      text[n++] = static_cast<char>(0xE0 | (c >> 12));
      text[n++] = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      text[n++] = static_cast<char>(0x80 | (c & 0x3F));
    } else {
      text[n++] = static_cast<char>(0xF0 | (c >> 18));
      text[n++] = static_cast<char>(0x80 | ((c >> 12) & 0x3F));
      text[n++] = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      text[n++] = static_cast<char>(0x80 | (c & 0x3F));
    }
  };
  put(U'|');
  for (int i = 0; i < count; ++i) put(std::min<char32_t>(codePoints[i], 0x10FFFF));
  put(U'|');
  text[n] = '\0';
  int w = 0, h = 0;
  return TTF_SizeUTF8(AsFont(font_), text, &w, &h) == 0 ? w : -1;
}

bool GlyphAtlas::Pack(int w, int h, int& page, glm::ivec2& at) {
  // Each bitmap keeps kPadding clear columns to its right and rows below it; the page's
  // first column and row are clear too.
  const int needW = w + kPadding, needH = h + kPadding;
  if (needW + kPadding > pageSide_ || needH + kPadding > pageSide_) return false;

  // The shelf that wastes the least height; one much taller than the bitmap only when
  // no page has room for a new shelf.
  Shelf* best = nullptr;
  int bestPage = 0;
  for (size_t p = 0; p < pages_.size(); ++p) {
    for (Shelf& shelf : pages_[p].shelves) {
      if (shelf.height < needH || shelf.x + needW > pageSide_) continue;
      if (!best || shelf.height < best->height) {
        best = &shelf;
        bestPage = static_cast<int>(p);
      }
    }
  }
  const auto place = [&](Shelf& shelf, int p) {
    page = p;
    at = glm::ivec2(shelf.x, shelf.y);
    shelf.x += needW;
    return true;
  };
  if (best && best->height * 2 <= needH * 3) return place(*best, bestPage);
  for (size_t p = 0; p < pages_.size(); ++p) {
    PageState& state = pages_[p];
    if (state.nextShelfY + needH > pageSide_) continue;
    state.shelves.push_back(Shelf{state.nextShelfY, needH, kPadding});
    state.nextShelfY += needH;
    return place(state.shelves.back(), static_cast<int>(p));
  }
  if (best) return place(*best, bestPage);

  NewPage();
  PageState& state = pages_.back();
  state.shelves.push_back(Shelf{state.nextShelfY, needH, kPadding});
  state.nextShelfY += needH;
  return place(state.shelves.back(), PageCount() - 1);
}

void GlyphAtlas::NewPage() {
  auto texture = std::make_shared<Texture2D>();
  const std::string file = path_.substr(path_.find_last_of('/') + 1);
  texture->name = fmt::format("GlyphAtlas {} #{} {}px page {}", file, face_, pixelSize_, pages_.size());
  texture->width = pageSide_;
  texture->height = pageSide_;
  // Labels draw at the atlas's own pixel size, and a smaller copy would bleed
  // neighbouring glyphs across the padding.
  texture->mipmaps = false;
  texture->repeat = false;
  // Coverage alone, clear to start with; drawn as white with it for alpha, so filtering
  // at a glyph's edge blends towards white, not black.
  texture->channels = 1;
  // Once uploaded the GL copy is what draws it, and later glyphs reach it as patches.
  texture->keepPixels = false;
  texture->rgba.assign(static_cast<size_t>(pageSide_) * static_cast<size_t>(pageSide_), 0);
  PageState& state = pages_.emplace_back();
  state.texture = std::move(texture);
  ++g_pagesCreated;
}

}  // namespace engine
