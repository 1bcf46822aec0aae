#pragma once
// Text floating in the world (the distance markers along the street): SDL_ttf renders
// the whole UTF-8 text, "\n" breaking lines, into one RGBA texture, drawn as one
// alpha-blended quad. The texture is rendered again only when the text, the font or the
// font size changes; a new texture then replaces the old one (the GL device frees the
// old one's GL copy once nothing holds it), so an unchanged text is never rendered or
// uploaded again.
//
// Size: characterSize world units a texture pixel, before the object's scale. The quad
// lies in the object's x-y plane and faces its -z, like a sprite: a text placed on the
// street with no rotation reads left to right for a camera behind it looking down +z.
// With billboard set it turns to face each camera instead. Alignment places the text's
// left edge, centre or right edge on the object's origin (the lines of a several-line
// text are aligned the same way among themselves); vertically the text is centred on
// the origin. Unlit; colour (alpha included) tints the white glyphs, Tweens::Fade fades it.
//
// bold thickens the glyphs (a white ring of a pixel per 32 pixels of size); outlineWidth (texture
// pixels, 0 for none) rings them in outlineColor, so white letters read over a white
// pavement. The colour tints the outline too.
//
// Fonts: fontPath and fontFace (the face inside a collection), or font when set (it wins
// over the two). Each (file, face, size) is opened once for the whole program and kept
// open; SDL_ttf starts on first use and is never shut down (the process exit frees it).
// A font that cannot be opened logs one error naming the file and draws nothing.
#include <cstdint>
#include <memory>
#include <string>

#include "platform/assets/Asset.h"
#include "platform/core/Color.h"
#include "platform/core/Component.h"
#include "platform/core/Tween.h"
#include "platform/render/DrawList.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"

namespace engine {

enum class TextAlignment : uint8_t { Left, Center, Right };

class WorldText final : public Component, public CustomDrawable, public IColorAlpha {
 public:
  static constexpr const char* kDefaultFontPath = "/usr/share/fonts/truetype/comfortaa/Comfortaa-Bold.ttf";

  WorldText();
  ~WorldText() override;

  std::string text;
  std::string fontPath = kDefaultFontPath;
  int32_t fontFace = 0;
  std::shared_ptr<FontAsset> font;  // when set, used instead of fontPath and fontFace
  int32_t fontSize = 64;            // pixels
  Color color = Color::White();
  float characterSize = 0.01f;  // world units a texture pixel
  TextAlignment alignment = TextAlignment::Center;
  bool billboard = false;
  bool bold = false;
  int32_t outlineWidth = 0;  // texture pixels
  Color outlineColor{0.0f, 0.0f, 0.0f, 1.0f};

  float GetAlpha() const override { return color.a; }
  void SetAlpha(float alpha) override { color.a = alpha; }

  // Renders the text when it changed and builds the quad; false (nothing drawn) for an
  // empty text or a font that cannot be opened.
  bool PrepareDraw(CustomDraw& out) override;

  // The rendered text; null before the first draw, for an empty text or a missing font.
  const std::shared_ptr<Texture2D>& texture() const { return texture_; }
  // How many times the text was rendered (for tests).
  int RenderCount() const { return renderCount_; }
  const Mesh& mesh() const { return *mesh_; }
  const Material& material() const { return material_; }

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  // What the texture was rendered from.
  struct Source {
    std::string text;
    std::string path;
    int32_t face = 0;
    int32_t size = 0;
    TextAlignment alignment = TextAlignment::Center;
    bool bold = false;
    int32_t outline = 0;
    Color outlineColor{0.0f, 0.0f, 0.0f, 1.0f};
    bool operator==(const Source&) const = default;
  };
  // What the quad was built from.
  struct Shape {
    int width = 0;
    int height = 0;
    float characterSize = 0.0f;
    TextAlignment alignment = TextAlignment::Center;
    glm::vec2 scale{0.0f};  // billboards carry the object's scale in their corners
    bool billboard = false;
    bool operator==(const Shape&) const = default;
  };
  void Render(const Source& source);

  std::shared_ptr<Mesh> mesh_;
  Material material_;
  std::shared_ptr<Texture2D> texture_;
  Source rendered_;
  bool everRendered_ = false;
  Shape built_;
  bool everBuilt_ = false;
  int renderCount_ = 0;
};

}  // namespace engine
