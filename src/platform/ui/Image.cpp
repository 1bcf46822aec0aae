#include "platform/ui/Image.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/constants.hpp>

#include "platform/render/RenderTexture.h"
#include "platform/ui/AtlasCache.h"

namespace engine {
namespace {

struct SpriteUV {
  glm::vec2 min{0.0f}, max{1.0f};
};

// The sprite's rectangle in UV units (UV (0, 0) is the texture's bottom left; sprite
// rectangles count from the top left).
SpriteUV UVOf(const Sprite& s) {
  if (!s.texture || s.texture->width <= 0 || s.texture->height <= 0) return {};
  const float w = static_cast<float>(s.texture->width), h = static_cast<float>(s.texture->height);
  return {{s.rect.x / w, 1.0f - (s.rect.y + s.rect.w) / h}, {(s.rect.x + s.rect.z) / w, 1.0f - s.rect.y / h}};
}

glm::vec2 Lerp(const glm::vec2& a, const glm::vec2& b, const glm::vec2& t) { return a + (b - a) * t; }

// A vertex at a point of the rectangle, with the UV of that point on the sprite.
UIVertex At(const glm::vec2& p, const UIRect& r, const SpriteUV& uv) {
  const glm::vec2 t = (p - r.min()) / glm::max(r.size(), glm::vec2(1e-6f));
  return {p, Lerp(uv.min, uv.max, t), Color::White()};
}

// Where a ray from the rectangle's centre at the angle (radians, 0 = up, clockwise)
// leaves the rectangle.
glm::vec2 EdgePoint(const UIRect& r, float angle) {
  const glm::vec2 c = r.center();
  const glm::vec2 d(std::sin(angle), std::cos(angle));
  const float hx = r.width * 0.5f, hy = r.height * 0.5f;
  float t = 1e30f;
  if (std::fabs(d.x) > 1e-6f) t = std::min(t, hx / std::fabs(d.x));
  if (std::fabs(d.y) > 1e-6f) t = std::min(t, hy / std::fabs(d.y));
  return c + d * t;
}

}  // namespace

void Image::Awake() {
  Graphic::Awake();
  if (spriteReference_.empty() || sprite_) return;
  // From the cache at once when the atlas is loaded (the game preloads its atlases);
  // otherwise the sprite appears when the atlas arrives.
  if (std::shared_ptr<Sprite> cached = AtlasCache::FindSprite(spriteReference_)) {
    SetSprite(std::move(cached));
    return;
  }
  StartRoutine(BindSprite(Handle<Image>(this), spriteReference_), "Image sprite");
}

Task<void> Image::BindSprite(Handle<Image> self, std::string reference) {
  Task<std::shared_ptr<Sprite>> load = AtlasCache::LoadSprite(reference);
  std::shared_ptr<Sprite> sprite = co_await load;
  // Code may have given the image a sprite meanwhile; that one stays.
  if (Image* image = self.Get(); image && sprite && !image->sprite_) image->SetSprite(std::move(sprite));
}

void Image::SetSprite(std::shared_ptr<Sprite> sprite) {
  if (sprite == sprite_) return;
  sprite_ = std::move(sprite);
  SetDirty();
}
void Image::SetType(ImageType type) {
  type_ = type;
  SetDirty();
}
void Image::SetFillMethod(FillMethod method) {
  fillMethod_ = method;
  SetDirty();
}
void Image::SetFillAmount(float amount) {
  amount = std::clamp(std::isfinite(amount) ? amount : 0.0f, 0.0f, 1.0f);
  if (amount == fillAmount_) return;
  fillAmount_ = amount;
  SetDirty();
}

glm::vec2 Image::PreferredSize() { return sprite_ ? glm::vec2(sprite_->rect.z, sprite_->rect.w) : glm::vec2(0.0f); }

void Image::Populate(UIGeometry& out, const UIRect& rectIn) {
  UIRect r = rectIn;
  if (r.width <= 0.0f || r.height <= 0.0f) return;
  const UITexture texture{sprite_ ? sprite_->texture : nullptr, nullptr};
  const SpriteUV uv = sprite_ ? UVOf(*sprite_) : SpriteUV{};

  if (preserveAspect_ && sprite_ && sprite_->rect.z > 0 && sprite_->rect.w > 0 && type_ != ImageType::Sliced) {
    const float aspect = sprite_->rect.z / sprite_->rect.w;
    const glm::vec2 c = r.center();
    if (r.width / r.height > aspect) {
      r.width = r.height * aspect;
    } else {
      r.height = r.width / aspect;
    }
    r.x = c.x - r.width * 0.5f;
    r.y = c.y - r.height * 0.5f;
  }

  if (type_ == ImageType::Sliced && sprite_ && sprite_->border != glm::vec4(0.0f)) {
    // Borders keep their pixel size (one canvas unit a sprite pixel), shrunk together
    // when the rectangle is smaller than the two borders of an axis.
    glm::vec4 b = sprite_->border;  // left, bottom, right, top
    const float sx = std::min(1.0f, r.width / std::max(b.x + b.z, 1e-6f));
    const float sy = std::min(1.0f, r.height / std::max(b.y + b.w, 1e-6f));
    const float xs[4] = {r.x, r.x + b.x * sx, r.x + r.width - b.z * sx, r.x + r.width};
    const float ys[4] = {r.y, r.y + b.y * sy, r.y + r.height - b.w * sy, r.y + r.height};
    const glm::vec2 px = uv.max - uv.min;
    const float sw = sprite_->rect.z, sh = sprite_->rect.w;
    const float us[4] = {uv.min.x, uv.min.x + px.x * b.x / sw, uv.max.x - px.x * b.z / sw, uv.max.x};
    const float vs[4] = {uv.min.y, uv.min.y + px.y * b.y / sh, uv.max.y - px.y * b.w / sh, uv.max.y};
    for (int j = 0; j < 3; ++j) {
      for (int i = 0; i < 3; ++i) {
        if (xs[i + 1] <= xs[i] || ys[j + 1] <= ys[j]) continue;
        out.AddQuad(texture, {xs[i], ys[j]}, {xs[i + 1], ys[j + 1]}, {us[i], vs[j]}, {us[i + 1], vs[j + 1]});
      }
    }
    return;
  }

  if (type_ != ImageType::Filled || fillAmount_ >= 1.0f) {
    out.AddQuad(texture, r.min(), r.max(), uv.min, uv.max);
    return;
  }
  if (fillAmount_ <= 0.0f) return;

  if (fillMethod_ == FillMethod::Horizontal || fillMethod_ == FillMethod::Vertical) {
    const int axis = fillMethod_ == FillMethod::Horizontal ? 0 : 1;
    glm::vec2 lo = r.min(), hi = r.max();
    const float span = (hi[axis] - lo[axis]) * fillAmount_;
    if (fillOrigin_ == 1) {
      lo[axis] = hi[axis] - span;  // from the right or the top
    } else {
      hi[axis] = lo[axis] + span;
    }
    const UIVertex lo0 = At(lo, r, uv), hi0 = At(hi, r, uv);
    out.AddQuad(texture, lo, hi, lo0.uv, hi0.uv);
    return;
  }

  // Radial: a fan from the centre, clockwise from the origin's side (0 bottom, 1 left,
  // 2 top, 3 right).
  const float start = glm::pi<float>() * (1.0f + 0.5f * static_cast<float>(((fillOrigin_ % 4) + 4) % 4));
  const float sweep = glm::two_pi<float>() * fillAmount_;
  const glm::vec2 c = r.center();
  // Corners lie at these angles from the centre (clockwise from up).
  std::vector<float> cuts = {start, start + sweep};
  const float cornerAngles[4] = {std::atan2(r.width, r.height), glm::pi<float>() - std::atan2(r.width, r.height),
                                 glm::pi<float>() + std::atan2(r.width, r.height),
                                 glm::two_pi<float>() - std::atan2(r.width, r.height)};
  for (float a : cornerAngles) {
    for (float k = -1; k <= 2; ++k) {
      const float at = a + k * glm::two_pi<float>();
      if (at > start && at < start + sweep) cuts.push_back(at);
    }
  }
  std::sort(cuts.begin(), cuts.end());
  const UIVertex centre = At(c, r, uv);
  for (size_t i = 0; i + 1 < cuts.size(); ++i) {
    const UIVertex a = At(EdgePoint(r, cuts[i]), r, uv), b = At(EdgePoint(r, cuts[i + 1]), r, uv);
    const UIVertex tri[4] = {centre, a, b, b};
    out.AddQuad(texture, tri);
  }
}

RawImage::~RawImage() {
  if (texture_.target) --texture_.target->uiPictures;
}

void RawImage::SetTexture(std::shared_ptr<RenderTexture> target) {
  if (target) ++target->uiPictures;
  if (texture_.target) --texture_.target->uiPictures;
  texture_ = {nullptr, std::move(target)};
  SetDirty();
}

glm::vec2 RawImage::PreferredSize() {
  if (texture_.target) return {static_cast<float>(texture_.target->width), static_cast<float>(texture_.target->height)};
  if (texture_.texture)
    return {static_cast<float>(texture_.texture->width), static_cast<float>(texture_.texture->height)};
  return glm::vec2(0.0f);
}

void RawImage::Populate(UIGeometry& out, const UIRect& r) {
  if (r.width <= 0.0f || r.height <= 0.0f) return;
  out.AddQuad(texture_, r.min(), r.max(), {uvRect_.x, uvRect_.y}, {uvRect_.x + uvRect_.z, uvRect_.y + uvRect_.w});
}

}  // namespace engine
