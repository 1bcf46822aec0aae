#pragma once
// Text baked into sprites, rendered with SDL_ttf: the game's Latin font for English and
// the CJK collection's face for each Chinese and Japanese script. A text is drawn as
// stacked layers (a shadow, outlines, a gradient fill), centred in a box and shrunk until
// it fits.
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "Raster.h"

namespace sprites {

enum class Language { EN, ZH_TW, ZH_CH, JA };
inline constexpr Language kLanguages[] = {Language::EN, Language::ZH_TW, Language::ZH_CH, Language::JA};
// The column of the localization table and the suffix of a localized sprite: "EN", "ZH_TW"...
const char* LanguageKey(Language l);

struct TextLayer {
  int outline = 0;   // pixels of stroke round the glyphs (0: the glyphs themselves)
  Rgba top, bottom;  // a vertical gradient over the text's height
  V2 offset{};
  int blur = 0;
};

struct TextLook {
  std::vector<TextLayer> layers;  // drawn first to last
  float wave = 0;                 // letters bounce up and down by this many pixels
  float lineStep = 1.0f;          // line spacing, in font sizes
};

// A text laid out and rendered to coverage masks, one per layer, placed in its box. It
// no longer needs the fonts: it may be drawn on any thread.
class TextArt {
 public:
  bool Empty() const { return layers_.empty(); }
  void Draw(Canvas& canvas) const;

 private:
  friend class Fonts;
  struct Layer {
    std::shared_ptr<const Mask> mask;
    int x = 0, y = 0, blur = 0;
    Paint paint;
  };
  std::vector<Layer> layers_;
};

class Fonts {
 public:
  Fonts();
  ~Fonts();
  Fonts(const Fonts&) = delete;
  Fonts& operator=(const Fonts&) = delete;

  // Opens the Latin ("Baloo-Regular") and CJK ("GenJyuuGothic-P-Bold") fonts of the font
  // list, each from the first of its files found under the roots. False, with one error
  // logged, when SDL_ttf does not start or a font is missing.
  bool Open(const std::filesystem::path& fontList, const std::vector<std::filesystem::path>& roots);

  // The text (lines split at '\n') centred in the box, at the largest size up to maxPx
  // at which all its layers fit; empty when it renders nothing. SDL_ttf is not shared
  // between threads: call this from one thread only.
  TextArt Prepare(Language language, const std::string& text, Box box, int maxPx, const TextLook& look);

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace sprites
