/*
 * Turns a text into positioned coverage masks with paints, ready to be drawn on a canvas.
 * Fonts::Open must succeed first: it reads the font list, starts SDL_ttf and fills Impl with the
 * open faces. Prepare then picks a face with FontFor, lets Fit search for a size by calling Layout
 * over and over, and turns the resulting Block into the layers of a TextArt. The faces are shared
 * state that changes during this work, since Layout sets their size and Render and Width set their
 * outline. A finished TextArt holds masks and paints alone, so Draw touches no font.
 */
#include "Text.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <set>

#include "FontFaces.h"
#include "platform/core/Log.h"

namespace sprites {

namespace fs = std::filesystem;
using engine::Log;
using nlohmann::json;

namespace {

// The font list's names of the fonts the sprites use: the game's rounded Latin font and
// its bold CJK collection.
constexpr const char* kLatinFont = "Baloo-Regular";
constexpr const char* kCjkFont = "GenJyuuGothic-P-Bold";

// The face of the CJK collection for each script; Japanese stands in for anything else.
const char* CjkFamily(Language l) {
  switch (l) {
    case Language::ZH_TW:
      return "Noto Sans CJK TC";
    case Language::ZH_CH:
      return "Noto Sans CJK SC";
    case Language::EN:
    case Language::JA:
      break;
  }
  return "Noto Sans CJK JP";
}

// The letters of a UTF-8 text, each with its code point (a broken byte stands alone).
struct Letter {
  std::string text;
  char32_t code = 0;
};

// The lead byte gives the length of a letter and the top bits of its code point, and each
// following byte adds six bits. For C3 A9, n is 2, the lead byte leaves 3, and 3 << 6 | 0x29 gives
// 0xE9.
std::vector<Letter> Letters(const std::string& s) {
  std::vector<Letter> out;
  for (size_t i = 0; i < s.size();) {
    const auto c = static_cast<unsigned char>(s[i]);
    size_t n = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 1;
    // A letter cut off by the end of the string is taken as a single byte, which keeps s[i + k]
    // below in range.
    if (i + n > s.size()) n = 1;
    char32_t code = n == 1 ? c : n == 2 ? (c & 0x1F) : n == 3 ? (c & 0x0F) : (c & 0x07);
    for (size_t k = 1; k < n; ++k) code = (code << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
    out.push_back({s.substr(i, n), code});
    i += n;
  }
  return out;
}

// There is at least one line: an empty text gives one empty line, and "a\n" gives "a" and "".
// Layout relies on this when it computes lines.size() - 1.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  size_t start = 0;
  for (size_t nl; (nl = text.find('\n', start)) != std::string::npos; start = nl + 1)
    lines.push_back(text.substr(start, nl - start));
  lines.push_back(text.substr(start));
  return lines;
}

}  // namespace

const char* LanguageKey(Language l) {
  switch (l) {
    case Language::EN:
      return "EN";
    case Language::ZH_TW:
      return "ZH_TW";
    case Language::ZH_CH:
      return "ZH_CH";
    case Language::JA:
      return "JA";
  }
  return "EN";
}

// Owns the SDL_ttf state. Each opened face is listed once in open, which is what the destructor
// closes; latin and cjk merely point at the same faces.
struct Fonts::Impl {
  bool started = false;
  TTF_Font* latin = nullptr;
  std::map<Language, TTF_Font*> cjk;
  std::vector<TTF_Font*> open;

  ~Impl() {
    // The faces must be closed before TTF_Quit, which shuts down the library they belong to.
    for (TTF_Font* f : open) TTF_CloseFont(f);
    if (started) TTF_Quit();
  }

  // The 64 is just a starting size, as Layout sets the real one before it measures or renders. A
  // null result is not recorded, and Open reports it.
  TTF_Font* OpenFace(const fs::path& path, int face) {
    TTF_Font* f = TTF_OpenFontIndex(path.string().c_str(), 64, face);
    if (f) {
      TTF_SetFontHinting(f, TTF_HINTING_LIGHT);
      TTF_SetFontKerning(f, 1);
      open.push_back(f);
    }
    return f;
  }

  // English in the Latin font unless it lacks a letter; the CJK texts in their face.
  TTF_Font* FontFor(Language l, const std::string& text) const {
    if (l == Language::EN && latin) {
      const std::vector<Letter> letters = Letters(text);
      const bool all = std::all_of(letters.begin(), letters.end(), [&](const Letter& letter) {
        // A newline has no glyph but is let through, because Lines removes it before anything is
        // rendered.
        return letter.code == U'\n' || TTF_GlyphIsProvided32(latin, static_cast<Uint32>(letter.code)) != 0;
      });
      if (all) return latin;
    }
    // English with a letter missing from the Latin font falls back to the Japanese face as a
    // whole, so one text never mixes two fonts. Before Open has filled the map the result is null,
    // and Prepare then returns an empty art.
    const auto it = cjk.find(l == Language::EN ? Language::JA : l);
    return it == cjk.end() ? nullptr : it->second;
  }

  static Mask Render(TTF_Font* font, const std::string& text, int outline) {
    // The outline is a setting of the font that stays until changed, so it is set before each
    // rendering.
    TTF_SetFontOutline(font, outline);
    Mask m;
    // The text is rendered in white because just the alpha is read back, as coverage from 0 to 1;
    // the colour comes later from the layer's paint.
    SDL_Surface* s = TTF_RenderUTF8_Blended(font, text.c_str(), SDL_Color{255, 255, 255, 255});
    if (!s) return m;
    m.width = s->w, m.height = s->h;
    m.a.resize(static_cast<size_t>(s->w) * static_cast<size_t>(s->h));
    SDL_LockSurface(s);
    for (int y = 0; y < s->h; ++y) {
      // Rows are stepped by pitch, since a surface may pad its rows beyond the width times 4
      // bytes.
      const auto* row = static_cast<const uint8_t*>(s->pixels) + static_cast<ptrdiff_t>(y) * s->pitch;
      for (int x = 0; x < s->w; ++x) {
        uint32_t pixel;
        std::memcpy(&pixel, row + static_cast<ptrdiff_t>(x) * 4, sizeof pixel);
        const auto a = static_cast<uint8_t>((pixel & s->format->Amask) >> s->format->Ashift);
        m.a[static_cast<size_t>(y) * static_cast<size_t>(s->w) + static_cast<size_t>(x)] =
            static_cast<float>(a) / 255.0f;
      }
    }
    SDL_UnlockSurface(s);
    SDL_FreeSurface(s);
    return m;
  }

  static int Width(TTF_Font* font, const std::string& text) {
    // Widths are measured without an outline, whatever the last Render set, so that the pieces get
    // the same places for every outline width.
    TTF_SetFontOutline(font, 0);
    int w = 0, h = 0;
    if (text.empty() || TTF_SizeUTF8(font, text.c_str(), &w, &h) != 0) return 0;
    return w;
  }

  // The text at one size: a coverage mask per outline width, all in the same frame.
  struct Block {
    std::map<int, Mask> masks;
    Box ink;      // of the widest outline, layers' offsets and blur included
    Box fillInk;  // of the glyphs themselves
  };

  // measureOnly renders the glyphs alone and estimates the outlines' ink from them.
  static Block Layout(TTF_Font* font, const std::string& text, int px, const TextLook& look, bool measureOnly) {
    TTF_SetFontSize(font, px);
    // Width 0 is always in the set, because the fill's ink box is read from masks.at(0) even when
    // no layer has outline 0.
    std::set<int> outlines{0};
    int margin = 0;
    for (const TextLayer& l : look.layers) {
      outlines.insert(l.outline);
      // The margin leaves room on every side for the layer that reaches furthest. With outline 6,
      // blur 2 and offset (0, 3) a layer needs 11 px; a wave of 4 and the spare 2 px make it 17.
      margin = std::max(margin, l.outline + l.blur +
                                    static_cast<int>(std::ceil(std::max(std::abs(l.offset.x), std::abs(l.offset.y)))));
    }
    margin += static_cast<int>(std::ceil(look.wave)) + 2;
    struct Piece {
      std::string text;
      int x, y;
    };
    std::vector<Piece> pieces;
    const std::vector<std::string> lines = Lines(text);
    const int step = static_cast<int>(std::lround(static_cast<float>(px) * look.lineStep));
    const int lineH = TTF_FontHeight(font);
    int widest = 0;
    std::vector<int> widths;
    for (const std::string& line : lines) widths.push_back(Width(font, line)), widest = std::max(widest, widths.back());
    int bounced = 0;  // letters so far, over all lines
    for (size_t li = 0; li < lines.size(); ++li) {
      // Each line is centred against the widest one.
      const int x0 = (widest - widths[li]) / 2;
      const int y0 = static_cast<int>(li) * step;
      // Without a wave a line stays one piece, so SDL_ttf spaces and kerns it itself.
      if (look.wave <= 0.0f) {
        if (!lines[li].empty()) pieces.push_back({lines[li], x0, y0});
        continue;
      }
      std::string prefix;
      for (const Letter& letter : Letters(lines[li])) {
        // With a wave each letter is rendered alone, so its place is the width of the text before
        // it on the line.
        const int x = x0 + Width(font, prefix);
        prefix += letter.text;
        // The counter runs on over spaces and line ends, so the wave does not restart on a new
        // line. With a wave of 4 the first letter gets -4 * sin(0.6), about -2.3, and so sits 2 px
        // higher.
        const float bounce = -look.wave * std::sin(static_cast<float>(bounced++) * 1.3f + 0.6f);
        if (letter.text == " ") continue;
        pieces.push_back({letter.text, x, y0 + static_cast<int>(std::lround(bounce))});
      }
    }
    const int w = widest + 2 * margin, h = static_cast<int>(lines.size() - 1) * step + lineH + 2 * margin;
    Block b;
    if (measureOnly) outlines = {0};
    for (int o : outlines) {
      Mask all{w, h, std::vector<float>(static_cast<size_t>(w) * static_cast<size_t>(h))};
      for (const Piece& p : pieces) {
        const Mask m = Render(font, p.text, o);
        for (int y = 0; y < m.height; ++y) {
          for (int x = 0; x < m.width; ++x) {
            // A rendering with outline o starts o pixels further left and up than the plain one.
            // Taking o off keeps the glyphs of all masks on the same pixels.
            const int tx = p.x + margin - o + x, ty = p.y + margin - o + y;
            if (tx < 0 || ty < 0 || tx >= w || ty >= h) continue;
            float& dst = all.a[static_cast<size_t>(ty) * static_cast<size_t>(w) + static_cast<size_t>(tx)];
            // Where neighbouring letters overlap, the larger coverage wins; a sum could pass 1.
            dst = std::max(dst, m.At(x, y));
          }
        }
      }
      b.masks.emplace(o, std::move(all));
    }
    // The ink boxes are in the masks' own coordinates. The measuring pass has no outlined masks,
    // so it grows the fill's box by the outline instead.
    b.fillInk = InkBox(b.masks.at(0));
    b.ink = b.fillInk;
    for (const TextLayer& l : look.layers) {
      const Box i = (measureOnly ? b.fillInk.Grown(static_cast<float>(l.outline)) : InkBox(b.masks.at(l.outline)))
                        .Grown(static_cast<float>(l.blur));
      if (i.Empty()) continue;
      b.ink = {std::min(b.ink.x0, i.x0 + l.offset.x), std::min(b.ink.y0, i.y0 + l.offset.y),
               std::max(b.ink.x1, i.x1 + l.offset.x), std::max(b.ink.y1, i.y1 + l.offset.y)};
    }
    return b;
  }

  // The largest size up to maxPx whose layout fits the box, and that layout.
  static int Fit(TTF_Font* font, const std::string& text, Box box, int maxPx, const TextLook& look, Block& out) {
    int px = maxPx;
    for (int tries = 0; tries < 12; ++tries) {
      const Block m = Layout(font, text, px, look, true);
      if (m.fillInk.Empty()) return 0;
      // The scale comes from the tighter direction: ink of 400 x 50 in a box of 320 x 60 gives
      // min(0.8, 1.2) = 0.8, so 60 px becomes 48 px.
      const float k = std::min(box.Width() / m.ink.Width(), box.Height() / m.ink.Height());
      if (k >= 1.0f) break;
      // The cap at px - 1 makes each try smaller than the last, even if the product rounds up to
      // px. A size under 6 px is not taken and the current one stays.
      const int next = std::min(px - 1, static_cast<int>(std::floor(static_cast<float>(px) * k)));
      if (next < 6) break;
      px = next;
    }
    // The tries rendered the bare glyphs alone; the chosen size is now laid out with its outlines.
    out = Layout(font, text, px, look, false);
    return out.fillInk.Empty() ? 0 : px;
  }
};

Fonts::Fonts() : impl_(std::make_unique<Impl>()) {}
Fonts::~Fonts() = default;

bool Fonts::Open(const fs::path& fontList, const std::vector<fs::path>& roots) {
  std::ifstream in(fontList, std::ios::binary);
  // With exceptions off, a parse error gives a discarded value and an unreadable file gives null.
  // Neither is an object, so the one check below covers both.
  const json list = in ? json::parse(in, nullptr, false) : json();
  if (!list.is_object()) {
    Log::Error("make_sprites: {}: cannot read the font list (a JSON object)", fontList.string());
    return false;
  }
  if (!impl_->started) {
    // SDL_ttf counts its starts: each Fonts starts it once and stops it once.
    impl_->started = TTF_Init() == 0;
    if (!impl_->started) {
      Log::Error("make_sprites: SDL_ttf does not start: {}", TTF_GetError());
      return false;
    }
  }
  std::string rootText;
  for (const fs::path& r : roots) rootText += (rootText.empty() ? "" : ", ") + r.string();
  const auto index = catalog::IndexFonts(roots);
  // The files are tried in the order of the list and the first one installed wins. The face index
  // is taken from the entry, or 0 when it has no integer "face".
  auto locate = [&](const char* name, fs::path& path, int& face) {
    const json* entry = list.contains(name) && list[name].is_object() ? &list[name] : nullptr;
    if (!entry || !entry->contains("files") || !(*entry)["files"].is_array()) {
      Log::Error("make_sprites: {}: the font \"{}\" is not listed (with its \"files\")", fontList.string(), name);
      return false;
    }
    std::string tried;
    for (const json& f : (*entry)["files"]) {
      if (!f.is_string()) continue;
      tried += (tried.empty() ? "" : ", ") + f.get<std::string>();
      if (const auto it = index.find(f.get<std::string>()); it != index.end()) {
        path = it->second;
        face = entry->contains("face") && (*entry)["face"].is_number_integer() ? (*entry)["face"].get<int>() : 0;
        return true;
      }
    }
    Log::Error("make_sprites: font {}: none of {} is installed under {}", name, tried.empty() ? "its files" : tried,
               rootText.empty() ? "(no font folder)" : rootText);
    return false;
  };
  fs::path latinPath, cjkPath;
  int latinFace = 0, cjkFace = 0;
  // The || stops at the first font that is not found, so one error is logged and not two.
  if (!locate(kLatinFont, latinPath, latinFace) || !locate(kCjkFont, cjkPath, cjkFace)) return false;

  impl_->latin = impl_->OpenFace(latinPath, catalog::IsCollection(latinPath.string()) ? latinFace : 0);
  if (!impl_->latin) {
    Log::Error("make_sprites: cannot open the font {}: {}", latinPath.string(), TTF_GetError());
    return false;
  }
  const auto families = catalog::ReadFaceFamilies(cjkPath.string());
  // The face is looked up by its family name, then by the Japanese one, and last comes the index
  // from the font list. Each language gets its own open font, even where two end up with the same
  // face.
  for (Language l : {Language::JA, Language::ZH_CH, Language::ZH_TW}) {
    int face = catalog::FindFace(families, CjkFamily(l));
    if (face < 0) face = catalog::FindFace(families, CjkFamily(Language::JA));
    if (face < 0) face = cjkFace;
    TTF_Font* f = impl_->OpenFace(cjkPath, face);
    if (!f) {
      Log::Error("make_sprites: cannot open face {} of the font {}: {}", face, cjkPath.string(), TTF_GetError());
      return false;
    }
    impl_->cjk[l] = f;
  }
  return true;
}

TextArt Fonts::Prepare(Language language, const std::string& text, Box box, int maxPx, const TextLook& look) {
  TextArt art;
  TTF_Font* font = impl_->FontFor(language, text);
  Impl::Block b;
  const int px = font && !text.empty() ? Impl::Fit(font, text, box, maxPx, look, b) : 0;
  if (px == 0) return art;
  // The centre of the whole ink is matched to the box, shadow and outlines included, so a shadow
  // falling down moves the glyphs up a little.
  const V2 c = box.Centre(), ic = b.ink.Centre();
  const int ox = static_cast<int>(std::lround(c.x - ic.x)), oy = static_cast<int>(std::lround(c.y - ic.y));
  const float top = b.fillInk.y0 + static_cast<float>(oy), bottom = b.fillInk.y1 + static_cast<float>(oy);
  // Layers with the same outline share one mask. The masks are moved out of the block, which is no
  // longer needed for anything but its ink boxes.
  std::map<int, std::shared_ptr<const Mask>> shared;
  for (auto& [outline, mask] : b.masks) shared[outline] = std::make_shared<const Mask>(std::move(mask));
  for (const TextLayer& l : look.layers) {
    const float grow = static_cast<float>(l.outline);
    // Each gradient spans its own layer: glyphs from y 100 to 140 with an outline of 6 are painted
    // from 94 to 146, shifted by the layer's offset.
    art.layers_.push_back({shared.at(l.outline), ox + static_cast<int>(std::lround(l.offset.x)),
                           oy + static_cast<int>(std::lround(l.offset.y)), l.blur,
                           Vertical(top - grow + l.offset.y, l.top, bottom + grow + l.offset.y, l.bottom)});
  }
  return art;
}

void TextArt::Draw(Canvas& canvas) const {
  for (const Layer& l : layers_) canvas.DrawMask(l.blur > 0 ? Blurred(*l.mask, l.blur) : *l.mask, l.x, l.y, l.paint);
}

}  // namespace sprites
