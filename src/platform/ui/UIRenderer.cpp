#include "platform/ui/UIRenderer.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <functional>
#include <unordered_map>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/assets/Asset.h"
#include "platform/assets/PixelFile.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Transform.h"
#include "platform/render/GlDevice.h"
#include "platform/render/RenderStats.h"
#include "platform/render/RenderTexture.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Text.h"
#include "platform/ui/UILayout.h"

namespace engine {
namespace {

const char* const kUIVertex = R"(
layout(location = 0) in vec2 aPosition;  // screen pixels, origin bottom-left
layout(location = 1) in vec2 aUV;
layout(location = 2) in vec4 aColor;
uniform vec2 uScreen;
out vec2 vUV;
out vec4 vColor;
void main() {
  vUV = aUV;
  vColor = aColor;
  gl_Position = vec4(aPosition / uScreen * 2.0 - 1.0, 0.0, 1.0);
}
)";

const char* const kUIFragment = R"(
in vec2 vUV;
in vec4 vColor;
uniform sampler2D uTexture;
layout(location = 0) out vec4 fragColor;
void main() {
  fragColor = texture(uTexture, vUV) * vColor;
}
)";

uint32_t Pack(const Color& c) {
  auto byte = [](float v) { return static_cast<uint32_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); };
  return byte(c.r) | (byte(c.g) << 8) | (byte(c.b) << 16) | (byte(c.a) << 24);
}

uint32_t AlphaByte(uint32_t rgba) { return rgba >> 24; }

// A screen rectangle in pixels, origin bottom-left; empty when it has no area.
struct Box {
  float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  bool Empty() const { return !(x1 > x0 && y1 > y0); }
  float Area() const { return Empty() ? 0.0f : (x1 - x0) * (y1 - y0); }
  bool Contains(const Box& b) const { return b.x0 >= x0 && b.y0 >= y0 && b.x1 <= x1 && b.y1 <= y1; }
  Box Intersect(const Box& b) const {
    return {std::max(x0, b.x0), std::max(y0, b.y0), std::min(x1, b.x1), std::min(y1, b.y1)};
  }
};

// How far inside its opaque part a cover is taken, against float rounding (pixels).
constexpr float kCoverMargin = 1.0f / 64.0f;
// A single-quad graphic is cut round a cover (three quads more) only when that saves
// at least this many pixels.
constexpr float kTrimPixels = 1024.0f;

// Whether every texel of a rectangle of a texture has alpha 255. Each texture's texels
// are read once into a mask of the opaque ones (a bit a texel: an atlas of 2048x2048
// takes 512 KiB); textures do not change once loaded. The answers of recent questions
// are kept in a small table, since a still UI asks the same ones every frame.
class OpacityCache {
 public:
  // Forgets the textures freed since the last frame.
  void BeginFrame() {
    if (std::erase_if(masks_, [](const auto& entry) { return entry.second.owner.expired(); }) > 0) answers_ = {};
  }
  // Reads a texture's mask the first time the UI draws from it, while its pixels are still
  // there: decoded images let go of them once uploaded, and a popup that opens later asks
  // about a texture the first frame drew from.
  void Remember(const std::shared_ptr<Texture2D>& texture) {
    if (texture && !masks_.contains(texture.get())) MaskOf(texture);
  }
  // The rectangle in texels, inclusive, rows from the top.
  bool Opaque(const std::shared_ptr<Texture2D>& texture, int x0, int y0, int x1, int y1) {
    const Answer question{texture.get(), x0, y0, x1, y1};
    size_t h = std::hash<const void*>()(question.texture);
    for (int v : {x0, y0, x1, y1}) h = h * 1000003u ^ static_cast<size_t>(v);
    Answer& kept = answers_[h % answers_.size()];
    if (kept.Same(question)) return kept.opaque;
    kept = question;
    kept.opaque = Scan(MaskOf(texture), x0, y0, x1, y1);
    return kept.opaque;
  }

 private:
  struct Mask {
    std::weak_ptr<Texture2D> owner;  // a texture made where a freed one was is read again
    size_t wordsPerRow = 0;
    std::vector<uint64_t> bits;
  };
  struct Answer {
    const Texture2D* texture = nullptr;
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    bool opaque = false;
    bool Same(const Answer& o) const {
      return texture == o.texture && x0 == o.x0 && y0 == o.y0 && x1 == o.x1 && y1 == o.y1;
    }
  };
  const Mask& MaskOf(const std::shared_ptr<Texture2D>& t) {
    auto it = masks_.find(t.get());
    if (it != masks_.end()) return it->second;
    Mask& mask = masks_[t.get()];
    mask.owner = t;
    mask.wordsPerRow = (static_cast<size_t>(t->width) + 63) / 64;
    // A texture that let go of its pixels before the UI first drew from it (one a 3D pass
    // uploaded first), or one of coverage alone (glyph pages), has no alpha to read: none
    // of it counts as opaque, so nothing is taken as hidden behind it. One still packed is
    // read a row at a time, so it stays packed until its upload.
    if (t->channels != 4 || (t->rgba.empty() && t->packed.empty())) return mask;
    mask.bits.assign(mask.wordsPerRow * static_cast<size_t>(t->height), 0);
    std::string error;
    const bool read = ReadTextureRows(*t, [&](int y, const uint8_t* row) {
      uint64_t* bits = &mask.bits[static_cast<size_t>(y) * mask.wordsPerRow];
      for (size_t x = 0; x < static_cast<size_t>(t->width); ++x) {
        if (row[x * 4 + 3] == 255) bits[x / 64] |= uint64_t{1} << (x % 64);
      }
    }, error);
    if (!read) {
      Log::Error("Texture \"{}\" cannot be read: {}", t->name, error);
      mask.bits.clear();
    }
    return mask;
  }
  static bool Scan(const Mask& mask, int x0, int y0, int x1, int y1) {
    if (mask.bits.empty()) return false;  // unreadable: see MaskOf
    const int w0 = x0 >> 6, w1 = x1 >> 6;
    const uint64_t head = ~uint64_t{0} << (x0 & 63), tail = ~uint64_t{0} >> (63 - (x1 & 63));
    for (int y = y0; y <= y1; ++y) {
      const uint64_t* row = &mask.bits[static_cast<size_t>(y) * mask.wordsPerRow];
      for (int w = w0; w <= w1; ++w) {
        const uint64_t need = (w == w0 ? head : ~uint64_t{0}) & (w == w1 ? tail : ~uint64_t{0});
        if ((row[w] & need) != need) return false;
      }
    }
    return true;
  }
  std::unordered_map<const Texture2D*, Mask> masks_;
  std::array<Answer, 256> answers_{};
};

// The part of one axis of a quad (screen a..b showing texel coordinates ta..tb, as
// uploaded: rows from the bottom) where filtering reads only texels of the span
// first..last, which holds ta..tb. Linear filtering reads, at texel coordinate t of mip
// level k (blocks of 2^k texels), the blocks floor(t / 2^k - 0.5) and the one after;
// every level up to maxLevel must stay inside. Clamped sampling repeats the edges outward.
bool OpaqueSpan(float a, float b, float ta, float tb, int first, int last, int size, bool clamped, int maxLevel,
                float& lo, float& hi) {
  float rLo = -1e30f, rHi = 1e30f;
  for (int k = 0; k <= maxLevel; ++k) {
    const int m = 1 << k;
    if (!(clamped && first == 0)) rLo = std::max(rLo, static_cast<float>(m * ((first + m - 1) / m)) + 0.5f * m);
    if (!(clamped && last + 1 == size)) rHi = std::min(rHi, static_cast<float>(m * ((last + 1) / m)) - 0.5f * m);
  }
  const float t0 = std::min(ta, tb), t1 = std::max(ta, tb);
  if (t0 == t1) {  // one texel coordinate stretched over the quad
    lo = std::min(a, b), hi = std::max(a, b);
    return t0 >= rLo && t0 <= rHi;
  }
  rLo = std::max(rLo, t0);
  rHi = std::min(rHi, t1);
  if (!(rHi > rLo)) return false;
  const float s0 = a + (b - a) * (rLo - ta) / (tb - ta), s1 = a + (b - a) * (rHi - ta) / (tb - ta);
  lo = std::min(s0, s1), hi = std::max(s0, s1);
  return hi > lo;
}

}  // namespace

struct UIRenderer::Culling {
  enum class State : uint8_t { Drawn, Empty, Transparent, OffScreen, Hidden };
  struct Item {
    Graphic* graphic = nullptr;
    glm::mat4 toCanvas{1.0f};
    UIRect rect;
    float alpha = 1.0f;
    float scale = 1.0f;
    const UIGeometry* geometry = nullptr;
    uint32_t first = 0;  // its vertices in placed
    State state = State::Drawn;
    Box bounds;
    Box cover;  // where it is opaque; empty when nowhere
    Box hole;   // the part left out of a trimmed quad
    bool trimmable = false;  // one axis-aligned quad of one plain colour
  };
  std::vector<Item> items;
  std::vector<Vertex> placed;  // every item's vertices on the screen
  std::vector<Box> covers;     // of the items above, in the back-to-front pass
  OpacityCache opacity;
  // The largest canvas scale each texture is drawn at this frame (see GlTexture).
  std::vector<std::pair<const Texture2D*, float>> drawScales;
  float width = 0.0f, height = 0.0f;  // the screen's

  // The quad's four vertices (bottom-left, top-left, top-right, bottom-right as built)
  // form a rectangle on the screen whose texture coordinates follow its axes.
  static bool Aligned(const Vertex* q) {
    constexpr float kPx = 1e-3f, kUv = 1e-6f;
    auto near = [](float a, float b, float e) { return std::fabs(a - b) <= e; };
    return near(q[0].x, q[1].x, kPx) && near(q[2].x, q[3].x, kPx) && near(q[0].y, q[3].y, kPx) &&
           near(q[1].y, q[2].y, kPx) && near(q[0].u, q[1].u, kUv) && near(q[2].u, q[3].u, kUv) &&
           near(q[0].v, q[3].v, kUv) && near(q[1].v, q[2].v, kUv);
  }

  // Where the quad is opaque on the screen: alpha 1 at every vertex and at every texel
  // linear filtering reads there. Empty when nowhere.
  Box OpaquePart(const Vertex* q, const UITexture& texture) {
    for (int i = 0; i < 4; ++i) {
      if (AlphaByte(q[i].rgba) != 255) return {};
    }
    if (texture.target || !Aligned(q)) return {};
    const float xa = q[0].x, xb = q[2].x, ya = q[0].y, yb = q[1].y;
    Box box{std::min(xa, xb), std::min(ya, yb), std::max(xa, xb), std::max(ya, yb)};
    if (const std::shared_ptr<Texture2D>& t = texture.texture) {
      if (t->width <= 0 || t->height <= 0) return {};
      const float w = static_cast<float>(t->width), h = static_cast<float>(t->height);
      // Texel coordinates as uploaded (rows from the bottom, as UV v runs).
      const float txa = q[0].u * w, txb = q[2].u * w, tya = q[0].v * h, tyb = q[1].v * h;
      // The deepest mip level read: texels per pixel along the axes (the quad is
      // axis-aligned, so that is the filter's footprint), rounded up generously.
      int maxLevel = 0;
      if (t->mipmaps) {
        const float rho = std::max(std::fabs(txb - txa) / std::max(std::fabs(xb - xa), 1e-6f),
                                   std::fabs(tyb - tya) / std::max(std::fabs(yb - ya), 1e-6f));
        maxLevel = rho <= 1.0f ? 0 : static_cast<int>(std::ceil(std::log2(rho * 1.01f)));
        // Smaller levels of a side that does not halve evenly no longer line up.
        if (maxLevel > 8 || t->width % (1 << maxLevel) || t->height % (1 << maxLevel)) return {};
      }
      auto span = [](float ta, float tb, int size, int& first, int& last) {
        first = std::clamp(static_cast<int>(std::floor(std::min(ta, tb))), 0, size - 1);
        last = std::clamp(static_cast<int>(std::ceil(std::max(ta, tb))) - 1, first, size - 1);
      };
      int fx, lx, fy, ly;
      span(txa, txb, t->width, fx, lx);
      span(tya, tyb, t->height, fy, ly);
      // The image's rows run from the top.
      if (!opacity.Opaque(t, fx, t->height - 1 - ly, lx, t->height - 1 - fy)) return {};
      const bool clamped = !t->repeat;
      if (!OpaqueSpan(xa, xb, txa, txb, fx, lx, t->width, clamped, maxLevel, box.x0, box.x1) ||
          !OpaqueSpan(ya, yb, tya, tyb, fy, ly, t->height, clamped, maxLevel, box.y0, box.y1))
        return {};
    }
    // Shrunk a little for rounding, except where it reaches the screen's edge: the
    // pixels beyond are none.
    constexpr float kBeyond = 1e30f;
    return {box.x0 <= 0.0f ? -kBeyond : box.x0 + kCoverMargin, box.y0 <= 0.0f ? -kBeyond : box.y0 + kCoverMargin,
            box.x1 >= width ? kBeyond : box.x1 - kCoverMargin, box.y1 >= height ? kBeyond : box.y1 - kCoverMargin};
  }
};

struct UIRenderer::Gl {
  uint32_t program = 0;
  int32_t screenLocation = -1;
  int32_t textureLocation = -1;
  uint32_t vao = 0, vbo = 0, ibo = 0;
  size_t vboBytes = 0, iboBytes = 0;
  bool failed = false;
};

UIRenderer::UIRenderer() : cull_(std::make_unique<Culling>()), gl_(std::make_unique<Gl>()) {}

UIRenderer::~UIRenderer() {
  // The GL objects go with the context when there is none current any more.
  if (GlDevice::Current() && gl_->vao) {
    glDeleteVertexArrays(1, &gl_->vao);
    glDeleteBuffers(1, &gl_->vbo);
    glDeleteBuffers(1, &gl_->ibo);
    glDeleteProgram(gl_->program);
  }
}

void UIRenderer::Build(int screenWidth, int screenHeight) {
  Cull(screenWidth, screenHeight);
  Emit();
  stats_.screenPixels = static_cast<int64_t>(std::max(screenWidth, 0)) * std::max(screenHeight, 0);
}

bool UIRenderer::Shows(const RenderTexture& target, int screenWidth, int screenHeight) {
  if (target.uiPictures <= 0) return true;  // not a picture of the UI: someone else reads it
  Cull(screenWidth, screenHeight);
  for (const Culling::Item& item : cull_->items) {
    if (item.state != Culling::State::Drawn) continue;
    for (const UIGeometry::Run& run : item.geometry->runs) {
      if (run.texture.target.get() == &target) return true;
    }
  }
  return false;
}

void UIRenderer::Cull(int screenWidth, int screenHeight) {
  Culling& c = *cull_;
  c.items.clear();
  c.placed.clear();
  c.opacity.BeginFrame();
  UILayout::SyncAll();
  for (Canvas* canvas : Canvas::All()) {
    Transform& root = canvas->transform();
    const RectTransform* rt = root.gameObject().GetComponent<RectTransform>();
    Walk(root, glm::mat4(1.0f), rt ? rt->ParentRect() : UIRect{}, 1.0f, canvas->scaleFactor());
  }

  c.width = static_cast<float>(std::max(screenWidth, 0));
  c.height = static_cast<float>(std::max(screenHeight, 0));
  const Box screen{0.0f, 0.0f, c.width, c.height};
  for (Culling::Item& item : c.items) {
    Graphic& g = *item.graphic;
    Color tint = g.color;
    tint.r *= g.tint.r;
    tint.g *= g.tint.g;
    tint.b *= g.tint.b;
    tint.a *= g.tint.a * item.alpha;
    if (tint.a <= 0.0f) {  // invisible touch catchers cost nothing to draw
      item.state = Culling::State::Transparent;
      continue;
    }
    g.PrepareForScale(item.scale);
    const UIGeometry& geometry = g.Geometry(item.rect);
    item.geometry = &geometry;
    if (geometry.indices.empty()) {
      item.state = Culling::State::Empty;
      continue;
    }
    const Text* text = dynamic_cast<Text*>(&g);
    item.first = static_cast<uint32_t>(c.placed.size());
    Box bounds{1e30f, 1e30f, -1e30f, -1e30f};
    bool shows = false;
    for (const UIVertex& v : geometry.vertices) {
      const glm::vec4 p = item.toCanvas * glm::vec4(v.position, 0.0f, 1.0f);
      const Color k{v.color.r * tint.r, v.color.g * tint.g, v.color.b * tint.b, v.color.a * tint.a};
      const Vertex placed{p.x * item.scale, p.y * item.scale, v.uv.x, v.uv.y, Pack(k)};
      bounds = {std::min(bounds.x0, placed.x), std::min(bounds.y0, placed.y), std::max(bounds.x1, placed.x),
                std::max(bounds.y1, placed.y)};
      shows = shows || AlphaByte(placed.rgba) > 0;
      c.placed.push_back(placed);
    }
    item.bounds = bounds;
    if (!shows) {
      item.state = Culling::State::Transparent;
      continue;
    }
    if (bounds.Intersect(screen).Empty()) {
      item.state = Culling::State::OffScreen;
      continue;
    }
    if (text) continue;  // letters cover nothing
    const Vertex* q = &c.placed[item.first];
    for (const UIGeometry::Run& run : geometry.runs) {
      c.opacity.Remember(run.texture.texture);
      for (uint32_t quad = run.indexStart / 6; quad < (run.indexStart + run.indexCount) / 6; ++quad) {
        const Box part = c.OpaquePart(q + quad * 4, run.texture);
        if (part.Intersect(screen).Area() > item.cover.Intersect(screen).Area()) item.cover = part;
      }
    }
    // Only a plain colour: cut into other triangles, a texture's coordinates would
    // round differently and move a few pixels by a shade.
    const UITexture& plain = geometry.runs.front().texture;
    item.trimmable = geometry.vertices.size() == 4 && !plain.texture && !plain.target && Culling::Aligned(q) &&
                     q[0].rgba == q[1].rgba && q[0].rgba == q[2].rgba && q[0].rgba == q[3].rgba;
  }

  // Back to front: what an opaque graphic drawn later covers wholly is left out.
  c.covers.clear();
  for (auto it = c.items.rbegin(); it != c.items.rend(); ++it) {
    Culling::Item& item = *it;
    if (item.state != Culling::State::Drawn) continue;
    const Box seen = item.bounds.Intersect(screen);
    const Box* best = nullptr;
    float bestArea = 0.0f;
    for (const Box& cover : c.covers) {
      if (cover.Contains(seen)) {
        item.state = Culling::State::Hidden;
        break;
      }
      const float area = cover.Intersect(seen).Area();
      if (area > bestArea) best = &cover, bestArea = area;
    }
    if (item.state != Culling::State::Drawn) continue;
    if (item.trimmable && best && bestArea >= kTrimPixels) item.hole = best->Intersect(item.bounds);
    if (!item.cover.Empty()) c.covers.push_back(item.cover);
  }
}

void UIRenderer::Walk(Transform& t, const glm::mat4& parentToCanvas, const UIRect& parentRect, float alpha,
                      float scale) {
  GameObject& go = t.gameObject();
  if (!go.activeInHierarchy()) return;
  const RectTransform* rt = go.GetComponent<RectTransform>();
  if (!rt) {
    for (Transform* child : t.Children()) Walk(*child, parentToCanvas, parentRect, alpha, scale);
    return;
  }
  const RectTransform::Parts& parts = rt->parts();
  // A faded-out subtree draws nothing; its graphics are counted as left out.
  if (parts.group && parts.group->isActiveAndEnabled()) alpha *= std::max(parts.group->alpha, 0.0f);
  // The layout has synced this frame, parents first: the local position is the pivot's
  // place relative to the parent's pivot. A canvas root's pivot sits at its pivot point.
  const UIRect rect = rt->RectIn(parentRect);
  glm::mat4 toCanvas;
  if (parts.canvas) {
    toCanvas = glm::translate(glm::mat4(1.0f), glm::vec3(-rect.x, -rect.y, 0.0f));
  } else {
    const glm::vec3& p = t.localPosition();
    toCanvas = glm::translate(parentToCanvas, glm::vec3(p.x, p.y, 0.0f)) * glm::mat4_cast(t.localRotation());
    toCanvas = glm::scale(toCanvas, t.localScale());
  }
  for (int i = 0; i < parts.graphicCount; ++i) {
    Graphic* g = parts.graphics[i];
    if (g->isActiveAndEnabled()) {
      Culling::Item& item = cull_->items.emplace_back();
      item.graphic = g;
      item.toCanvas = toCanvas;
      item.rect = rect;
      item.alpha = alpha;
      item.scale = scale;
    }
  }
  for (Transform* child : t.Children()) Walk(*child, toCanvas, rect, alpha, scale);
}

namespace {

// The pixels a quad (four vertices as built) covers on the screen: exact for an
// axis-aligned one, its whole area otherwise.
double QuadPixels(const float* xs, const float* ys, float width, float height, bool aligned) {
  if (aligned) {
    const float x0 = std::clamp(std::min(xs[0], xs[2]), 0.0f, width);
    const float x1 = std::clamp(std::max(xs[0], xs[2]), 0.0f, width);
    const float y0 = std::clamp(std::min(ys[0], ys[1]), 0.0f, height);
    const float y1 = std::clamp(std::max(ys[0], ys[1]), 0.0f, height);
    return static_cast<double>(x1 - x0) * static_cast<double>(y1 - y0);
  }
  double twice = 0.0;
  for (int i = 0; i < 4; ++i) {
    const int j = (i + 1) % 4;
    twice += static_cast<double>(xs[i]) * ys[j] - static_cast<double>(xs[j]) * ys[i];
  }
  return std::fabs(twice) * 0.5;
}

}  // namespace

void UIRenderer::Emit() {
  vertices_.clear();
  indices_.clear();
  batches_.clear();
  drawn_.clear();
  stats_ = {};
  Culling& c = *cull_;
  double pixels = 0.0;
  auto addRun = [this](const UITexture& texture, uint32_t start, uint32_t count) {
    if (!batches_.empty() && batches_.back().texture == texture) {
      batches_.back().indexCount += count;
    } else {
      batches_.push_back({texture, start, count});
    }
  };
  for (const Culling::Item& item : c.items) {
    switch (item.state) {
      case Culling::State::Transparent: ++stats_.transparent; continue;
      case Culling::State::OffScreen: ++stats_.offScreen; continue;
      case Culling::State::Hidden: ++stats_.hidden; continue;
      case Culling::State::Empty: continue;
      case Culling::State::Drawn: break;
    }
    ++stats_.drawn;
    drawn_.push_back(item.graphic);
    const UIGeometry& geometry = *item.geometry;
    const Vertex* placed = &c.placed[item.first];
    if (!item.hole.Empty()) {
      // The quad less its covered middle: up to four bands round the hole, with the
      // texture coordinates the whole quad has at their corners.
      ++stats_.trimmed;
      const Vertex& bl = placed[0];
      const Vertex& tr = placed[2];
      auto at = [&](float x, float y) {
        const float sx = (x - bl.x) / (tr.x - bl.x), sy = (y - bl.y) / (tr.y - bl.y);
        return Vertex{x, y, bl.u + (tr.u - bl.u) * sx, bl.v + (tr.v - bl.v) * sy, bl.rgba};
      };
      const Box whole = item.bounds, h = item.hole;
      const Box bands[4] = {{whole.x0, whole.y0, whole.x1, h.y0},
                            {whole.x0, h.y1, whole.x1, whole.y1},
                            {whole.x0, h.y0, h.x0, h.y1},
                            {h.x1, h.y0, whole.x1, h.y1}};
      const auto start = static_cast<uint32_t>(indices_.size());
      for (const Box& b : bands) {
        if (b.Empty()) continue;
        const auto base = static_cast<uint32_t>(vertices_.size());
        vertices_.push_back(at(b.x0, b.y0));
        vertices_.push_back(at(b.x0, b.y1));
        vertices_.push_back(at(b.x1, b.y1));
        vertices_.push_back(at(b.x1, b.y0));
        for (uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u}) indices_.push_back(base + i);
        const float xs[4] = {b.x0, b.x0, b.x1, b.x1}, ys[4] = {b.y0, b.y1, b.y1, b.y0};
        pixels += QuadPixels(xs, ys, c.width, c.height, true);
      }
      addRun(geometry.runs.front().texture, start, static_cast<uint32_t>(indices_.size()) - start);
      continue;
    }
    const auto base = static_cast<uint32_t>(vertices_.size());
    vertices_.insert(vertices_.end(), placed, placed + geometry.vertices.size());
    for (const UIGeometry::Run& run : geometry.runs) {
      const auto start = static_cast<uint32_t>(indices_.size());
      for (uint32_t i = 0; i < run.indexCount; ++i) indices_.push_back(base + geometry.indices[run.indexStart + i]);
      addRun(run.texture, start, run.indexCount);
    }
    for (size_t quad = 0; quad * 4 < geometry.vertices.size(); ++quad) {
      const Vertex* q = placed + quad * 4;
      const float xs[4] = {q[0].x, q[1].x, q[2].x, q[3].x}, ys[4] = {q[0].y, q[1].y, q[2].y, q[3].y};
      pixels += QuadPixels(xs, ys, c.width, c.height, Culling::Aligned(q));
    }
  }
  stats_.pixels = static_cast<int64_t>(std::llround(pixels));
}

uint32_t UIRenderer::GlTexture(GlDevice& device, const UITexture& texture) {
  if (texture.target) {
    device.FramebufferFor(*texture.target);  // makes the colour texture on first use
    return texture.target->glColorTexture ? texture.target->glColorTexture : device.WhiteTexture();
  }
  if (!texture.texture) return device.WhiteTexture();
  // A texture that every canvas drawing it this frame scales to half or less is sampled
  // at half its size at most (graphics show their sprites at their own size in canvas
  // units): it can do without its top level. Never more than one: a graphic a tween
  // grows, or one stretched over its sprite's size, samples nearer the top.
  constexpr float kHalf = 0.5f + 1e-3f;
  float scale = 0.0f;
  for (const auto& [drawn, largest] : cull_->drawScales) {
    if (drawn == texture.texture.get()) scale = largest;
  }
  return device.TextureFor(texture.texture, scale <= kHalf ? 1 : 0);
}

void UIRenderer::Draw(int screenWidth, int screenHeight, RenderStats& stats) {
  GlDevice* device = GlDevice::Current();
  Build(screenWidth, screenHeight);
  // A host that draws on demand draws only the frames it captures: their UI's cost
  // goes to the log beside the frame's.
  if (device && device->drawOnDemand) {
    Log::Info("UI stats: {} draw calls, {} graphics drawn, {} left out ({} transparent, {} off screen, {} hidden), "
              "{} trimmed, {:.2f} ui pixels drawn / screen pixels",
              batches_.size(), stats_.drawn, stats_.transparent + stats_.offScreen + stats_.hidden,
              stats_.transparent, stats_.offScreen, stats_.hidden, stats_.trimmed,
              stats_.screenPixels ? static_cast<double>(stats_.pixels) / static_cast<double>(stats_.screenPixels)
                                  : 0.0);
  }
  if (!device || indices_.empty() || gl_->failed) return;

  Gl& gl = *gl_;
  if (!gl.program) {
    gl.program = device->CompileProgram("ui", kUIVertex, kUIFragment);
    if (!gl.program) {
      gl.failed = true;  // logged by the device
      return;
    }
    gl.screenLocation = glGetUniformLocation(gl.program, "uScreen");
    gl.textureLocation = glGetUniformLocation(gl.program, "uTexture");
    glGenVertexArrays(1, &gl.vao);
    glGenBuffers(1, &gl.vbo);
    glGenBuffers(1, &gl.ibo);
    glBindVertexArray(gl.vao);
    glBindBuffer(GL_ARRAY_BUFFER, gl.vbo);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, gl.ibo);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, x)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, u)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, rgba)));
    glBindVertexArray(0);
  }

  // Resolve the textures first: uploads bind textures of their own.
  std::vector<std::pair<const Texture2D*, float>>& scales = cull_->drawScales;
  scales.clear();
  for (const Culling::Item& item : cull_->items) {
    if (item.state != Culling::State::Drawn) continue;
    for (const UIGeometry::Run& run : item.geometry->runs) {
      const Texture2D* t = run.texture.texture.get();
      if (!t) continue;
      auto it = std::find_if(scales.begin(), scales.end(), [t](const auto& e) { return e.first == t; });
      if (it == scales.end()) it = scales.insert(scales.end(), {t, 0.0f});
      it->second = std::max(it->second, item.scale);
    }
  }
  names_.clear();
  for (const Batch& b : batches_) names_.push_back(GlTexture(*device, b.texture));

  glUseProgram(gl.program);
  glUniform2f(gl.screenLocation, static_cast<float>(screenWidth), static_cast<float>(screenHeight));
  glUniform1i(gl.textureLocation, 0);
  glBindVertexArray(gl.vao);
  glBindBuffer(GL_ARRAY_BUFFER, gl.vbo);
  const size_t vbytes = vertices_.size() * sizeof(Vertex), ibytes = indices_.size() * sizeof(uint32_t);
  if (vbytes > gl.vboBytes) {
    gl.vboBytes = std::max(vbytes, gl.vboBytes * 2);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(gl.vboBytes), nullptr, GL_DYNAMIC_DRAW);
  }
  glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(vbytes), vertices_.data());
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, gl.ibo);
  if (ibytes > gl.iboBytes) {
    gl.iboBytes = std::max(ibytes, gl.iboBytes * 2);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(gl.iboBytes), nullptr, GL_DYNAMIC_DRAW);
  }
  glBufferSubData(GL_ELEMENT_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(ibytes), indices_.data());

  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glEnable(GL_BLEND);
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  glActiveTexture(GL_TEXTURE0);
  for (size_t i = 0; i < batches_.size(); ++i) {
    const Batch& b = batches_[i];
    glBindTexture(GL_TEXTURE_2D, names_[i]);
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(b.indexCount), GL_UNSIGNED_INT,
                   reinterpret_cast<void*>(static_cast<uintptr_t>(b.indexStart) * sizeof(uint32_t)));
    ++stats.drawCalls;
    stats.triangles += b.indexCount / 3;
  }
  glBindVertexArray(0);
  glDisable(GL_BLEND);
  glUseProgram(0);
}

}  // namespace engine
