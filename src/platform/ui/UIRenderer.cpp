#include "platform/ui/UIRenderer.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cstddef>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Transform.h"
#include "platform/render/GlDevice.h"
#include "platform/render/RenderStats.h"
#include "platform/render/RenderTexture.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/GlyphAtlas.h"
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

}  // namespace

struct UIRenderer::Gl {
  uint32_t program = 0;
  int32_t screenLocation = -1;
  int32_t textureLocation = -1;
  uint32_t vao = 0, vbo = 0, ibo = 0;
  size_t vboBytes = 0, iboBytes = 0;
  bool failed = false;
};

UIRenderer::UIRenderer() : gl_(std::make_unique<Gl>()) {}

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
  (void)screenWidth;
  (void)screenHeight;
  vertices_.clear();
  indices_.clear();
  batches_.clear();
  UILayout::SyncAll();
  for (Canvas* canvas : Canvas::All()) {
    Transform& root = canvas->transform();
    const RectTransform* rt = root.gameObject().GetComponent<RectTransform>();
    Walk(root, glm::mat4(1.0f), rt ? rt->ParentRect() : UIRect{}, 1.0f, canvas->scaleFactor());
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
  if (parts.group && parts.group->isActiveAndEnabled()) alpha *= parts.group->alpha;
  if (alpha <= 0.0f) return;  // a faded-out subtree draws nothing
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
    if (g->isActiveAndEnabled()) Append(*g, toCanvas, rect, alpha, scale);
  }
  for (Transform* child : t.Children()) Walk(*child, toCanvas, rect, alpha, scale);
}

void UIRenderer::Append(Graphic& g, const glm::mat4& m, const UIRect& rect, float alpha, float scale) {
  Color tint = g.color;
  tint.r *= g.tint.r;
  tint.g *= g.tint.g;
  tint.b *= g.tint.b;
  tint.a *= g.tint.a * alpha;
  if (tint.a <= 0.0f) return;  // invisible touch catchers cost nothing to draw
  g.PrepareForScale(scale);
  const UIGeometry& geometry = g.Geometry(rect);
  if (geometry.indices.empty()) return;
  if (auto* text = dynamic_cast<Text*>(&g); text && text->atlas()) {
    const GlyphAtlas* atlas = text->atlas();
    uint64_t& seen = glyphVersions_[atlas];
    if (seen != atlas->Version()) {
      seen = atlas->Version();
      staleAtlases_.push_back(atlas);
    }
  }
  const auto base = static_cast<uint32_t>(vertices_.size());
  for (const UIVertex& v : geometry.vertices) {
    const glm::vec4 p = m * glm::vec4(v.position, 0.0f, 1.0f);
    const Color c{v.color.r * tint.r, v.color.g * tint.g, v.color.b * tint.b, v.color.a * tint.a};
    vertices_.push_back({p.x * scale, p.y * scale, v.uv.x, v.uv.y, Pack(c)});
  }
  for (const UIGeometry::Run& run : geometry.runs) {
    const auto start = static_cast<uint32_t>(indices_.size());
    for (uint32_t i = 0; i < run.indexCount; ++i) indices_.push_back(base + geometry.indices[run.indexStart + i]);
    if (!batches_.empty() && batches_.back().texture == run.texture) {
      batches_.back().indexCount += run.indexCount;
    } else {
      batches_.push_back({run.texture, start, run.indexCount});
    }
  }
}

uint32_t UIRenderer::GlTexture(GlDevice& device, const UITexture& texture) {
  if (texture.target) {
    device.FramebufferFor(*texture.target);  // makes the colour texture on first use
    return texture.target->glColorTexture ? texture.target->glColorTexture : device.WhiteTexture();
  }
  if (!texture.texture) return device.WhiteTexture();
  return device.TextureFor(texture.texture);
}

void UIRenderer::Draw(int screenWidth, int screenHeight, RenderStats& stats) {
  GlDevice* device = GlDevice::Current();
  Build(screenWidth, screenHeight);
  if (!device || indices_.empty() || gl_->failed) return;
  // Glyph pages that gained glyphs since their upload are uploaded again.
  for (const GlyphAtlas* atlas : staleAtlases_) {
    for (int p = 0; p < atlas->PageCount(); ++p) {
      if (const auto& page = atlas->Page(p)) device->ReleaseTexture(*page);
    }
  }
  staleAtlases_.clear();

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
