#include "platform/render/WorldText.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <mutex>
#include <tuple>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Transform.h"
#include "platform/render/QuadDraw.h"
#include "platform/render/RenderRegistry.h"

namespace engine {
namespace {

// The fonts opened so far, by file, face and size; null for one that failed (so it is
// reported and tried once). Kept open until the process ends.
class FontCache {
 public:
  // Never destroyed, so the open fonts stay reachable until the process ends.
  static FontCache& Instance() {
    static FontCache* const cache = new FontCache;
    return *cache;
  }

  TTF_Font* Get(const std::string& path, int face, int size) {
    std::lock_guard lock(mutex_);
    if (!Started()) return nullptr;
    const auto key = std::make_tuple(path, face, size);
    const auto it = fonts_.find(key);
    if (it != fonts_.end()) return it->second;
    TTF_Font* font = TTF_OpenFontIndex(path.c_str(), size, face);
    if (!font) Log::Error("WorldText: cannot open the font \"{}\" (face {}): {}", path, face, TTF_GetError());
    fonts_.emplace(key, font);
    return font;
  }

 private:
  // SDL_ttf starts on the first font asked for; it is never shut down (nothing needs it
  // gone before the process exits).
  bool Started() {
    if (!tried_) {
      tried_ = true;
      started_ = TTF_WasInit() > 0 || TTF_Init() == 0;
      if (!started_) Log::Error("WorldText: SDL_ttf does not start: {}", TTF_GetError());
    }
    return started_;
  }

  std::mutex mutex_;
  bool tried_ = false;
  bool started_ = false;
  std::map<std::tuple<std::string, int, int>, TTF_Font*> fonts_;
};

int WrappedAlign(TextAlignment alignment) {
  switch (alignment) {
    case TextAlignment::Left:
      return TTF_WRAPPED_ALIGN_LEFT;
    case TextAlignment::Right:
      return TTF_WRAPPED_ALIGN_RIGHT;
    case TextAlignment::Center:
      break;
  }
  return TTF_WRAPPED_ALIGN_CENTER;
}

float PivotX(TextAlignment alignment) {
  switch (alignment) {
    case TextAlignment::Left:
      return 0.0f;
    case TextAlignment::Right:
      return 1.0f;
    case TextAlignment::Center:
      break;
  }
  return 0.5f;
}

}  // namespace

WorldText::WorldText() : mesh_(std::make_shared<Mesh>()) {
  mesh_->name = "WorldText";
  material_.name = "WorldText";
  material_.unlit = true;
  material_.doubleSided = true;
  material_.transparent = true;
}

WorldText::~WorldText() { RenderRegistry::Remove(*this); }

void WorldText::OnEnable() { RenderRegistry::Add(*this); }
void WorldText::OnDisable() { RenderRegistry::Remove(*this); }

namespace {

// The text in one colour as an RGBA surface (null, with an error line, when it fails).
SDL_Surface* RenderRgba(TTF_Font* ttf, const std::string& text, SDL_Color colour, TextAlignment alignment) {
  SDL_Surface* rendered = nullptr;
  if (text.find('\n') != std::string::npos) {
    TTF_SetFontWrappedAlign(ttf, WrappedAlign(alignment));
    rendered = TTF_RenderUTF8_Blended_Wrapped(ttf, text.c_str(), colour, 0);  // 0: breaks at "\n" only
  } else {
    rendered = TTF_RenderUTF8_Blended(ttf, text.c_str(), colour);
  }
  if (!rendered) {
    Log::Error("WorldText: cannot render \"{}\": {}", text, TTF_GetError());
    return nullptr;
  }
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(rendered, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_FreeSurface(rendered);
  if (!rgba) Log::Error("WorldText: cannot convert the text \"{}\": {}", text, SDL_GetError());
  return rgba;
}

Uint8 Byte(float channel) { return static_cast<Uint8>(std::lround(std::clamp(channel, 0.0f, 1.0f) * 255.0f)); }

}  // namespace

void WorldText::Render(const Source& source) {
  ++renderCount_;
  texture_.reset();
  if (source.text.empty() || source.size <= 0) return;
  TTF_Font* ttf = FontCache::Instance().Get(source.path, source.face, source.size);
  if (!ttf) return;

  // White glyphs: the material's colour tints them. A font's outline renders only a
  // band round each glyph's contour, so the text is stacked from the widest band up:
  // the outline's band in its colour, the bold band in white, the glyphs on top.
  SDL_Surface* rgba = RenderRgba(ttf, source.text, SDL_Color{255, 255, 255, 255}, source.alignment);
  // Bold: a white band of a pixel per 32 pixels of size (the game's fonts are bold faces
  // already, which a font style would not thicken further).
  const int heavier = source.bold ? std::max(1, source.size / 32) : 0;
  const SDL_Color ring{Byte(source.outlineColor.r), Byte(source.outlineColor.g), Byte(source.outlineColor.b),
                       Byte(source.outlineColor.a)};
  const struct {
    int width, extra;
    SDL_Color colour;
  } bands[] = {{heavier, heavier, SDL_Color{255, 255, 255, 255}}, {heavier + source.outline, source.outline, ring}};
  for (const auto& band : bands) {
    if (!rgba || band.extra <= 0) continue;
    // The cache shares each font among all texts: the band is set for this render only.
    TTF_SetFontOutline(ttf, band.width);
    SDL_Surface* under = RenderRgba(ttf, source.text, band.colour, source.alignment);
    TTF_SetFontOutline(ttf, 0);
    if (!under) continue;
    SDL_SetSurfaceBlendMode(rgba, SDL_BLENDMODE_BLEND);
    SDL_Rect at{band.extra, band.extra, rgba->w, rgba->h};
    SDL_BlitSurface(rgba, nullptr, under, &at);
    SDL_FreeSurface(rgba);
    rgba = under;
  }
  if (!rgba) return;
  auto texture = std::make_shared<Texture2D>();
  texture->name = "WorldText";
  texture->width = rgba->w;
  texture->height = rgba->h;
  const size_t rowBytes = static_cast<size_t>(rgba->w) * 4;
  texture->rgba.resize(rowBytes * static_cast<size_t>(rgba->h));
  if (SDL_LockSurface(rgba) == 0) {
    const auto* pixels = static_cast<const uint8_t*>(rgba->pixels);
    for (int y = 0; y < rgba->h; ++y) {
      std::memcpy(texture->rgba.data() + rowBytes * static_cast<size_t>(y),
                  pixels + static_cast<size_t>(rgba->pitch) * static_cast<size_t>(y), rowBytes);
    }
    SDL_UnlockSurface(rgba);
    texture_ = std::move(texture);
  }
  SDL_FreeSurface(rgba);
}

bool WorldText::PrepareDraw(CustomDraw& out) {
  Source source;
  source.text = text;
  source.path = font ? font->path : fontPath;
  source.face = font ? font->faceIndex : fontFace;
  source.size = fontSize;
  source.bold = bold;
  source.outline = std::max(outlineWidth, 0);
  source.outlineColor = outlineColor;
  // Only several lines are aligned inside the texture.
  source.alignment = text.find('\n') != std::string::npos ? alignment : TextAlignment::Center;
  if (!everRendered_ || !(source == rendered_)) {
    everRendered_ = true;
    rendered_ = std::move(source);
    Render(rendered_);
  }
  if (!texture_) return false;

  Shape shape;
  shape.width = texture_->width;
  shape.height = texture_->height;
  shape.characterSize = characterSize;
  shape.alignment = alignment;
  shape.billboard = billboard;
  if (billboard) shape.scale = glm::vec2(transform().lossyScale());
  if (!everBuilt_ || !(shape == built_)) {
    everBuilt_ = true;
    built_ = shape;
    const glm::vec2 size = glm::vec2(static_cast<float>(shape.width), static_cast<float>(shape.height)) * characterSize;
    const glm::vec2 pivot(PivotX(alignment), 0.5f);
    // Corners from the bottom left, clockwise seen from the front (-z); uv (0, 0) is the
    // image's bottom left.
    const glm::vec2 unit[4] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
    std::vector<glm::vec3> positions(4), normals(4);
    std::vector<glm::vec2> uvs(4);
    for (size_t i = 0; i < 4; ++i) {
      const glm::vec2 corner = (unit[i] - pivot) * size;
      if (billboard) {
        positions[i] = glm::vec3(0.0f);
        normals[i] = glm::vec3(corner * shape.scale, 0.0f);
      } else {
        positions[i] = glm::vec3(corner, 0.0f);
        normals[i] = glm::vec3(0.0f, 0.0f, -1.0f);
      }
      uvs[i] = unit[i];
    }
    mesh_->SetPositions(std::move(positions));
    mesh_->SetNormals(std::move(normals));
    mesh_->SetUVs(std::move(uvs));
    mesh_->SetIndices({0, 1, 2, 0, 2, 3});
  }

  material_.color = color;
  material_.mainTexture = texture_;
  material_.facing = billboard ? VertexFacing::Billboard : VertexFacing::None;

  FillQuadDraw(out, *mesh_, material_, transform(), gameObject().layer, billboard);
  return true;
}

}  // namespace engine
