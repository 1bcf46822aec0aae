/*
 * Draws a sprite or a plain colour as one quad. While enabled, the component is listed in
 * RenderRegistry. PrepareDraw gathers everything that shapes the quad into a Shape, rebuilds the
 * mesh only when that differs from the last one built, then refreshes the material and fills the
 * draw. Colour stays outside the Shape, so a fade leaves the mesh alone.
 */
#include "platform/render/SpriteRenderer.h"

#include <algorithm>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/render/QuadDraw.h"
#include "platform/render/RenderRegistry.h"

namespace engine {

SpriteRenderer::SpriteRenderer() : mesh_(std::make_shared<Mesh>()) {
  mesh_->name = "Sprite";
  material_.name = "Sprite";
  material_.unlit = true;
  material_.doubleSided = true;
}

SpriteRenderer::~SpriteRenderer() { RenderRegistry::Remove(*this); }

void SpriteRenderer::OnEnable() { RenderRegistry::Add(*this); }
void SpriteRenderer::OnDisable() { RenderRegistry::Remove(*this); }

glm::vec2 SpriteRenderer::drawSize() const {
  // One nonzero component is enough for size to win over the sprite. Otherwise a 200 x 50 pixel
  // rectangle at 100 pixels a unit gives 2 x 0.5.
  if (size.x != 0.0f || size.y != 0.0f) return size;
  if (!sprite || pixelsPerUnit <= 0.0f) return glm::vec2(1.0f);
  return glm::vec2(sprite->rect.z, sprite->rect.w) / pixelsPerUnit;
}

bool SpriteRenderer::TextureHasAlpha() {
  const std::shared_ptr<Texture2D>& texture = sprite ? sprite->texture : nullptr;
  if (!texture) return false;
  // The pixels are scanned again only for another texture or byte count. The weak pointer does not
  // keep the texture alive, and once expired it cannot match a new one.
  if (alphaChecked_.lock() != texture || alphaCheckedBytes_ != texture->rgba.size()) {
    alphaChecked_ = texture;
    alphaCheckedBytes_ = texture->rgba.size();
    textureHasAlpha_ = texture->HasTranslucentPixels();
  }
  return textureHasAlpha_;
}

bool SpriteRenderer::PrepareDraw(CustomDraw& out) {
  Shape shape;
  shape.sprite = sprite.get();
  if (sprite) {
    shape.rect = sprite->rect;
    shape.pivot = sprite->pivot;
  } else {
    shape.pivot = glm::vec2(0.5f);
  }
  shape.size = drawSize();
  shape.billboard = billboard;
  shape.flipX = flipX;
  shape.flipY = flipY;
  const glm::vec3 scale = transform().lossyScale();
  // Flat quads leave this at zero, so rescaling them does not rebuild the mesh.
  if (billboard) shape.scale = glm::vec2(scale);

  if (!everBuilt_ || !(shape == built_)) {
    everBuilt_ = true;
    built_ = shape;
    // Corners from the bottom left, clockwise seen from the front (-z).
    const glm::vec2 unit[4] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
    glm::vec2 uv0(0.0f), uv1(1.0f);
    if (sprite && sprite->texture && sprite->texture->width > 0 && sprite->texture->height > 0) {
      // The rectangle counts pixels from the top left; uvs start at the bottom left.
      const glm::vec2 texel(1.0f / static_cast<float>(sprite->texture->width),
                            1.0f / static_cast<float>(sprite->texture->height));
      // In a 256 x 128 texture the rectangle (64, 0, 32, 32) gives uv0 = (0.25, 0.75) and uv1 =
      // (0.375, 1).
      uv0 = {shape.rect.x * texel.x, 1.0f - (shape.rect.y + shape.rect.w) * texel.y};
      uv1 = {(shape.rect.x + shape.rect.z) * texel.x, 1.0f - shape.rect.y * texel.y};
    }
    const glm::vec2 flip(flipX ? -1.0f : 1.0f, flipY ? -1.0f : 1.0f);
    std::vector<glm::vec3> positions(4), normals(4);
    std::vector<glm::vec2> uvs(4);
    for (size_t i = 0; i < 4; ++i) {
      // The pivot comes off before the flip, so the mirror line runs through the origin. One flip
      // alone reverses the winding, which the double-sided material allows.
      const glm::vec2 corner = (unit[i] - shape.pivot) * shape.size * flip;
      if (billboard) {
        positions[i] = glm::vec3(0.0f);
        // All four billboard vertices sit on the origin; the normal carries the corner's offset
        // instead of a direction.
        normals[i] = glm::vec3(corner * shape.scale, 0.0f);
      } else {
        positions[i] = glm::vec3(corner, 0.0f);
        normals[i] = glm::vec3(0.0f, 0.0f, -1.0f);
      }
      uvs[i] = uv0 + (uv1 - uv0) * unit[i];
    }
    mesh_->SetPositions(std::move(positions));
    mesh_->SetNormals(std::move(normals));
    mesh_->SetUVs(std::move(uvs));
    mesh_->SetIndices({0, 1, 2, 0, 2, 3});
  }

  material_.color = color;
  material_.mainTexture = sprite ? sprite->texture : nullptr;
  material_.transparent = color.a < 1.0f || TextureHasAlpha();
  material_.facing = billboard ? VertexFacing::Billboard : VertexFacing::None;

  FillQuadDraw(out, *mesh_, material_, transform(), gameObject().layer, billboard);
  return true;
}

}  // namespace engine
