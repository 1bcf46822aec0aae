#pragma once
// A text label: UTF-8 text ("\n" breaks lines) in a font at a size in canvas units,
// laid out in its rectangle (alignment, wrapping, line spacing) and drawn from the
// glyph atlas of its font at the size it has on the screen, so it stays sharp on any
// screen. Glyphs are rendered once per font and size for the whole program; a label
// lays its text out again only when its text, font, size, settings or rectangle change,
// and never creates a texture for a text drawn before.
//
// bestFit shrinks the size (down to minSize) until the text fits the rectangle.
// An outline (outlineWidth canvas units, 0 for none) draws every glyph eight more times
// in outlineColor, shifted round it, under the glyphs themselves, so light letters
// read on a light background; the label's colour tints the outline as well.
// Fonts: font when set, else fontPath/fontFace; a font that cannot be opened draws
// nothing and logs once.
//
// Labels that localise themselves derive from this class (their Start must call Text::Start).
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/assets/Asset.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/TextLayout.h"

namespace engine {

class GlyphAtlas;

class Text : public Graphic {
 public:
  static constexpr const char* kDefaultFontPath = "/usr/share/fonts/truetype/comfortaa/Comfortaa-Bold.ttf";

  Text();

  const std::string& text() const { return text_; }
  void SetText(std::string text);
  // The same, copied into the string the label holds: once that has grown to the text's
  // length it allocates nothing (for readouts rewritten every frame).
  void AssignText(std::string_view text);

  const std::shared_ptr<FontAsset>& font() const { return font_; }
  void SetFont(std::shared_ptr<FontAsset> font);
  const std::string& fontPath() const { return fontPath_; }
  void SetFontPath(std::string path, int32_t face = 0);

  float fontSize() const { return fontSize_; }
  void SetFontSize(float size);
  TextAnchor alignment() const { return alignment_; }
  void SetAlignment(TextAnchor alignment);
  HorizontalWrap horizontalOverflow() const { return horizontal_; }
  void SetHorizontalOverflow(HorizontalWrap wrap);
  VerticalWrap verticalOverflow() const { return vertical_; }
  void SetVerticalOverflow(VerticalWrap wrap);
  float lineSpacing() const { return lineSpacing_; }
  void SetLineSpacing(float spacing);
  bool bestFit() const { return bestFit_; }
  void SetBestFit(bool on, float minSize = 10.0f);
  float outlineWidth() const { return outlineWidth_; }
  const Color& outlineColor() const { return outlineColor_; }
  void SetOutline(float width, const Color& color);

  // The extent of the whole text at its size, unwrapped unless the rectangle wraps it.
  glm::vec2 PreferredSize() override;
  void PrepareForScale(float scaleFactor) override;

  // The size the text was last laid out at (bestFit may have made it smaller).
  float appliedFontSize() const { return appliedSize_; }
  // Lines in the last layout (0 before the first draw).
  int lineCount() const { return metrics_.lineCount; }
  // The glyph atlas of the last layout (null before it, or when the font is missing).
  GlyphAtlas* atlas() const { return atlas_; }

  // Registers the Text fields on a component type (see UIComponents.h).
  template <class Registration>
  static void AddFields(Registration& r);

 protected:
  void Populate(UIGeometry& out, const UIRect& rect) override;
  void Awake() override;

 private:
  GlyphAtlas* AtlasFor(float size) const;
  const std::string& FontFile() const;
  int32_t FontFace() const;

  std::string text_;
  std::shared_ptr<FontAsset> font_;
  std::string fontAddress_;  // from a template, resolved at Awake
  std::string fontPath_ = kDefaultFontPath;
  int32_t fontFace_ = 0;
  float fontSize_ = 40.0f;
  TextAnchor alignment_ = TextAnchor::MiddleCenter;
  HorizontalWrap horizontal_ = HorizontalWrap::Wrap;
  VerticalWrap vertical_ = VerticalWrap::Overflow;
  float lineSpacing_ = 1.0f;
  bool bestFit_ = false;
  float minSize_ = 10.0f;
  float outlineWidth_ = 0.0f;
  Color outlineColor_{0.0f, 0.0f, 0.0f, 1.0f};

  GlyphAtlas* atlas_ = nullptr;
  float scaleFactor_ = 1.0f;
  float appliedSize_ = 0.0f;
  TextMetrics metrics_;
  std::vector<GlyphQuad> quads_;
};

}  // namespace engine
