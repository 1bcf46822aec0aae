/*
 * Lays out a label's text and emits one textured quad per glyph, plus eight more when it has an
 * outline. Setters store a value and mark the geometry dirty; the work waits for Populate. There
 * AtlasFor picks the glyph atlas for the font and on-screen size, best fit may retry with smaller
 * sizes, and LayoutText fills quads_, which are then copied into the geometry. PrepareForScale has
 * to run before the geometry is requested, since the scale decides which atlas is used.
 */
#include "platform/ui/Text.h"

#include <algorithm>
#include <cmath>

#include "platform/assets/AssetStore.h"
#include "platform/core/Log.h"
#include "platform/ui/GlyphAtlas.h"

namespace engine {
namespace {

// The installed font an address of the map names ("Assets/Font/Baloo-Regular.ttf").
std::shared_ptr<FontAsset> FontAtAddress(const std::string& address) {
  // With no current store, or no font at the address, this logs and returns null, and the label
  // falls back to fontPath_.
  if (AssetStore::HasCurrent()) {
    if (std::shared_ptr<FontAsset> font = AssetStore::Current().FontAt(address)) return font;
  }
  Log::Error("Text font {} is not in the address map; the label keeps its default font", address);
  return nullptr;
}

int PixelSize(float size, float scale) {
  // Size 40 at scale 1.5 asks for 60 pixel glyphs; the clamp keeps extreme sizes within what the
  // atlas accepts.
  return std::clamp(static_cast<int>(std::lround(size * scale)), GlyphAtlas::kMinPixelSize, GlyphAtlas::kMaxPixelSize);
}

}  // namespace

Text::Text() = default;

void Text::Awake() {
  Graphic::Awake();
  // A font set before Awake takes precedence over the template's address.
  if (!fontAddress_.empty() && !font_) font_ = FontAtAddress(fontAddress_);
}

void Text::SetText(std::string text) {
  if (text == text_) return;
  text_ = std::move(text);
  SetDirty();
}

void Text::AssignText(std::string_view text) {
  if (text == text_) return;
  text_.assign(text);
  SetDirty();
}

void Text::SetFont(std::shared_ptr<FontAsset> font) {
  font_ = std::move(font);
  SetDirty();
}

void Text::SetFontPath(std::string path, int32_t face) {
  fontPath_ = std::move(path);
  fontFace_ = face;
  // FontFile and FontFace prefer font_, so the new path would have no effect while it is set.
  font_.reset();
  SetDirty();
}

void Text::SetFontSize(float size) {
  if (size == fontSize_) return;
  fontSize_ = size;
  SetDirty();
}
void Text::SetAlignment(TextAnchor alignment) {
  alignment_ = alignment;
  SetDirty();
}
void Text::SetHorizontalOverflow(HorizontalWrap wrap) {
  horizontal_ = wrap;
  SetDirty();
}
void Text::SetVerticalOverflow(VerticalWrap wrap) {
  vertical_ = wrap;
  SetDirty();
}
void Text::SetLineSpacing(float spacing) {
  lineSpacing_ = spacing;
  SetDirty();
}
void Text::SetBestFit(bool on, float minSize) {
  bestFit_ = on;
  minSize_ = minSize;
  SetDirty();
}

void Text::SetOutline(float width, const Color& color) {
  // A negative width becomes 0, which means no outline.
  outlineWidth_ = std::max(width, 0.0f);
  outlineColor_ = color;
  SetDirty();
}

void Text::PrepareForScale(float scaleFactor) {
  // A scale of zero or less is ignored, and an unchanged one keeps the built geometry.
  if (scaleFactor > 0.0f && scaleFactor != scaleFactor_) {
    scaleFactor_ = scaleFactor;
    SetDirty();
  }
}

const std::string& Text::FontFile() const { return font_ ? font_->path : fontPath_; }
int32_t Text::FontFace() const { return font_ ? font_->faceIndex : fontFace_; }

GlyphAtlas* Text::AtlasFor(float size) const {
  return GlyphAtlas::For(FontFile(), FontFace(), PixelSize(size, scaleFactor_));
}

glm::vec2 Text::PreferredSize() {
  GlyphAtlas* atlas = AtlasFor(fontSize_);
  if (!atlas || text_.empty()) return glm::vec2(0.0f);
  TextSettings s;
  s.atlas = atlas;
  // Converts atlas pixels back to canvas units: size 40 from a 60 pixel atlas gives 2/3. Dividing
  // by the atlas's actual size also absorbs the rounding and clamping in PixelSize.
  s.unitsPerPixel = fontSize_ / static_cast<float>(atlas->pixelSize());
  s.rectSize = glm::vec2(1e9f);
  s.horizontal = HorizontalWrap::Overflow;
  s.vertical = VerticalWrap::Overflow;
  s.lineSpacing = lineSpacing_;
  return MeasureText(text_, s).size;
}

void Text::Populate(UIGeometry& out, const UIRect& rect) {
  // Reset before any early return, so that nothing from the previous layout remains when there is
  // nothing to draw.
  atlas_ = nullptr;
  metrics_ = {};
  quads_.clear();
  if (text_.empty() || fontSize_ <= 0.0f) return;

  TextSettings s;
  s.rectSize = rect.size();
  s.alignment = alignment_;
  s.horizontal = horizontal_;
  s.vertical = vertical_;
  s.lineSpacing = lineSpacing_;
  float size = fontSize_;
  // Atlas and unitsPerPixel have to change together, or the text would be measured at the wrong
  // scale.
  auto configure = [&](float at) {
    s.atlas = AtlasFor(at);
    if (s.atlas) s.unitsPerPixel = at / static_cast<float>(s.atlas->pixelSize());
    return s.atlas != nullptr;
  };
  if (!configure(size)) return;

  if (bestFit_) {
    // Shrinks towards minSize in a few steps, each guessed from how far the text is
    // over, so that only a handful of sizes ever get glyphs rendered.
    for (int step = 0; step < 8 && size > minSize_; ++step) {
      TextSettings measure = s;
      measure.vertical = VerticalWrap::Overflow;
      const TextMetrics m = MeasureText(text_, measure);
      // Wrapped text counts as fitting in width, so only its height can make it shrink.
      const bool fitsWidth = horizontal_ == HorizontalWrap::Wrap || m.size.x <= rect.width + 0.5f;
      const bool fitsHeight = m.size.y <= rect.height + 0.5f;
      if (fitsWidth && fitsHeight) break;
      float ratio = 0.9f;
      if (!fitsWidth) ratio = std::min(ratio, rect.width / std::max(m.size.x, 1.0f));
      // Height guides the guess only for unwrapped text. Wrapped text also gains room per line as
      // it shrinks, so its height does not simply follow the size, and it goes down by the plain
      // 0.9.
      if (!fitsHeight && horizontal_ == HorizontalWrap::Overflow)
        ratio = std::min(ratio, rect.height / std::max(m.size.y, 1.0f));
      // Size 40 with text 400 wide in a rectangle of 300 gives ratio 0.75 and size 30. The upper
      // clamp of 0.95 guarantees progress, the lower one stops a single step from more than
      // halving the size before rounding down. The loop may still end at minSize_ or after eight
      // steps with text that is too big.
      size = std::max(minSize_, std::floor(size * std::clamp(ratio, 0.5f, 0.95f)));
      if (!configure(size)) return;
    }
  }

  appliedSize_ = size;
  atlas_ = s.atlas;
  metrics_ = LayoutText(text_, s, quads_);
  // The glyph quads are offset by the rectangle's bottom-left corner to bring them into its
  // pivot-based space.
  const glm::vec2 origin = rect.min();
  if (outlineWidth_ > 0.0f) {
    // Eight shifted copies round each glyph: the four sides and the four corners
    // (the corners at the same distance, so the outline is round rather than square).
    constexpr float kDiagonal = 0.70710677f;
    const glm::vec2 shifts[8] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}, {kDiagonal, kDiagonal},
                                 {-kDiagonal, kDiagonal}, {kDiagonal, -kDiagonal}, {-kDiagonal, -kDiagonal}};
    // All outline copies are added before any glyph, so one letter's outline cannot cover its
    // neighbour. Ten glyphs make 80 outline quads, then 10 of their own.
    for (const glm::vec2& shift : shifts) {
      const glm::vec2 at = origin + shift * outlineWidth_;
      for (const GlyphQuad& q : quads_) {
        out.AddQuad(UITexture{atlas_->Page(q.page), nullptr}, at + q.min, at + q.max, q.uvMin, q.uvMax, outlineColor_);
      }
    }
  }
  for (const GlyphQuad& q : quads_) {
    out.AddQuad(UITexture{atlas_->Page(q.page), nullptr}, origin + q.min, origin + q.max, q.uvMin, q.uvMax);
  }
}

}  // namespace engine
