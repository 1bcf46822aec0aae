#include "platform/render/GlDevice.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <glm/gtc/type_ptr.hpp>
#include <string>
#include <unordered_map>
#include <utility>

#include "platform/assets/Asset.h"
#include "platform/assets/AssetDecode.h"
#include "platform/assets/PixelFile.h"
#include "platform/core/Log.h"
#include "platform/render/DrawList.h"
#include "platform/render/GpuTimer.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/RenderStats.h"
#include "platform/render/RenderTexture.h"
#include "platform/render/Shaders.h"

namespace engine {
namespace {

GlDevice* g_device = nullptr;

// The version line (and, on OpenGL ES, the precision that ES leaves unset for fragment
// floats and lowers for ints and samplers) put in front of every shader body, chosen by
// the context the device runs on.
constexpr std::string_view kDesktopPrelude = "#version 330 core\n";
constexpr std::string_view kGlesPrelude =
    "#version 300 es\nprecision highp float;\nprecision highp int;\nprecision highp sampler2D;\n";

// A row of the next smaller copy of an RGBA image w wide: each pixel the mean of the
// 2 x 2 of rows r0 and r1 it covers (the edge pixel again where w is odd).
void HalveRow(const uint8_t* r0, const uint8_t* r1, int w, uint8_t* out) {
  const int dw = std::max(1, w / 2);
  for (int x = 0; x < dw; ++x) {
    const int x0 = std::min(2 * x, w - 1) * 4, x1 = std::min(2 * x + 1, w - 1) * 4;
    for (int c = 0; c < 4; ++c) {
      out[x * 4 + c] = static_cast<uint8_t>((r0[x0 + c] + r0[x1 + c] + r1[x0 + c] + r1[x1 + c] + 2) / 4);
    }
  }
}

// The next smaller copy of an RGBA image (the edge row again where a side is odd).
void Halve(const std::vector<uint8_t>& src, int w, int h, std::vector<uint8_t>& dst, int& dw, int& dh) {
  dw = std::max(1, w / 2);
  dh = std::max(1, h / 2);
  dst.resize(static_cast<size_t>(dw) * static_cast<size_t>(dh) * 4);
  const auto row = [&](int y) {
    return src.data() + static_cast<size_t>(std::min(y, h - 1)) * static_cast<size_t>(w) * 4;
  };
  for (int y = 0; y < dh; ++y) {
    HalveRow(row(2 * y), row(2 * y + 1), w, dst.data() + static_cast<size_t>(y) * static_cast<size_t>(dw) * 4);
  }
}

// Uploads the smaller copies of the bound texture's level 0 (base, w x h), down to 1 x 1.
// Made here rather than by glGenerateMipmap: the software driver takes over 100 ms for
// a 2048 x 2048 atlas, on the main thread, where this takes a few.
void UploadSmallerLevels(const std::vector<uint8_t>& base, int w, int h) {
  std::vector<uint8_t> level, next;
  const std::vector<uint8_t>* from = &base;
  for (int i = 1; w > 1 || h > 1; ++i) {
    Halve(*from, w, h, next, w, h);
    glTexImage2D(GL_TEXTURE_2D, i, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, next.data());
    level.swap(next);
    from = &level;
  }
}

struct Vertex {
  float position[3];
  float normal[3];
  uint8_t color[4];
  float uv[2];
};
static_assert(sizeof(Vertex) == 36);

uint8_t ToByte(float v) { return static_cast<uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); }

std::string InfoLog(GLuint object, bool program) {
  GLint length = 0;
  if (program) {
    glGetProgramiv(object, GL_INFO_LOG_LENGTH, &length);
  } else {
    glGetShaderiv(object, GL_INFO_LOG_LENGTH, &length);
  }
  std::string text(static_cast<size_t>(std::max(length, 1)), '\0');
  if (program) {
    glGetProgramInfoLog(object, length, nullptr, text.data());
  } else {
    glGetShaderInfoLog(object, length, nullptr, text.data());
  }
  while (!text.empty() && (text.back() == '\0' || text.back() == '\n')) text.pop_back();
  return text;
}

// True when each triangle's three corners have the same normal, so light worked out at
// the corners is the light all over the triangle.
bool IsFlat(const Mesh& mesh) {
  const std::vector<glm::vec3>& normals = mesh.normals();
  if (normals.empty()) return true;  // one normal for all
  const std::vector<uint32_t>& indices = mesh.indices();
  for (size_t i = 0; i + 2 < indices.size(); i += 3) {
    const glm::vec3& n = normals[indices[i]];
    if (normals[indices[i + 1]] != n || normals[indices[i + 2]] != n) return false;
  }
  return true;
}

GLuint CompileStage(std::string_view name, GLenum stage, std::string_view prelude, std::string_view defines,
                    std::string_view body) {
  const GLuint shader = glCreateShader(stage);
  // An empty view may hold no pointer at all, which GL takes for a missing string.
  const std::array<const GLchar*, 3> parts{prelude.data(), defines.empty() ? "" : defines.data(), body.data()};
  const std::array<GLint, 3> lengths{static_cast<GLint>(prelude.size()), static_cast<GLint>(defines.size()),
                                     static_cast<GLint>(body.size())};
  glShaderSource(shader, 3, parts.data(), lengths.data());
  glCompileShader(shader);
  GLint ok = GL_FALSE;
  glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
  if (ok != GL_TRUE) {
    Log::Error("Shader {} ({} stage) did not compile: {}", name, stage == GL_VERTEX_SHADER ? "vertex" : "fragment",
               InfoLog(shader, false));
    glDeleteShader(shader);
    return 0;
  }
  return shader;
}

struct GpuMesh {
  std::weak_ptr<const Mesh> owner;
  uint64_t version = 0;
  GLuint vao = 0;
  GLuint vbo = 0;
  GLuint ibo = 0;
  GLenum indexType = GL_UNSIGNED_SHORT;
  uint32_t indexSize = 2;
  bool drawable = false;
  bool flat = false;  // every triangle has one normal at its three corners
};

struct GpuTexture {
  std::weak_ptr<Texture2D> owner;
  GLuint name = 0;
  int dropped = 0;  // top levels left out of the upload
  int width = 0, height = 0;  // of its largest level
};

struct GpuTarget {
  std::weak_ptr<RenderTexture> owner;
  GLuint framebuffer = 0;
  GLuint color = 0;
  GLuint depth = 0;
  int width = 0;
  int height = 0;
};

void Release(GpuMesh& m) {
  if (m.vao) glDeleteVertexArrays(1, &m.vao);
  if (m.vbo) glDeleteBuffers(1, &m.vbo);
  if (m.ibo) glDeleteBuffers(1, &m.ibo);
  m = {};
}

void Release(GpuTarget& t) {
  if (t.framebuffer) glDeleteFramebuffers(1, &t.framebuffer);
  if (t.color) glDeleteTextures(1, &t.color);
  if (t.depth) glDeleteRenderbuffers(1, &t.depth);
  t.framebuffer = t.color = t.depth = 0;
}

// Makes a target's colour texture (linear, clamped), depth buffer of the format and
// framebuffer, of its size, and leaves the framebuffer bound; its status.
GLenum MakeFramebuffer(GpuTarget& t, GLenum depthFormat, GLenum depthAttachment) {
  glGenTextures(1, &t.color);
  glBindTexture(GL_TEXTURE_2D, t.color);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, t.width, t.height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glBindTexture(GL_TEXTURE_2D, 0);
  glGenRenderbuffers(1, &t.depth);
  glBindRenderbuffer(GL_RENDERBUFFER, t.depth);
  glRenderbufferStorage(GL_RENDERBUFFER, depthFormat, t.width, t.height);
  glBindRenderbuffer(GL_RENDERBUFFER, 0);
  glGenFramebuffers(1, &t.framebuffer);
  glBindFramebuffer(GL_FRAMEBUFFER, t.framebuffer);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, t.color, 0);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, depthAttachment, GL_RENDERBUFFER, t.depth);
  return glCheckFramebufferStatus(GL_FRAMEBUFFER);
}

// What a surface program is compiled for (the shader's LIGHTING, FACING, TEXTURED and
// FOG): each draw takes the one that runs only the code it needs.
enum class Lighting : uint8_t { Unlit, Corners, Pixels };
enum class FogCover : uint8_t { Off, Partly, Wholly };
struct SurfaceKind {
  Lighting lighting = Lighting::Unlit;
  VertexFacing facing = VertexFacing::None;
  bool textured = false;
  FogCover fog = FogCover::Off;
};
constexpr int kFacings = 3;
constexpr int kSurfaceKinds = 3 * kFacings * 2 * 3;

int KindIndex(const SurfaceKind& k) {
  return ((static_cast<int>(k.lighting) * kFacings + static_cast<int>(k.facing)) * 2 + (k.textured ? 1 : 0)) * 3 +
         static_cast<int>(k.fog);
}

std::string KindDefines(const SurfaceKind& k) {
  return "#define LIGHTING " + std::to_string(static_cast<int>(k.lighting)) + "\n#define FACING " +
         std::to_string(static_cast<int>(k.facing)) + "\n#define TEXTURED " + (k.textured ? "1" : "0") +
         "\n#define FOG " + std::to_string(static_cast<int>(k.fog)) + "\n";
}

// Uniform locations of the surface and sky programs.
struct SurfaceProgram {
  GLuint id = 0;
  bool tried = false;
  uint32_t pass = 0;  // the pass whose uniforms it holds
  GLint model, normalMatrix, viewProjection, color, texture, toLight, lightColor, ambient, cameraPosition, fog,
      fogColor, cameraRight, cameraUp;
};
struct SkyProgram {
  GLuint id = 0;
  GLint inverseViewProjection, top, horizon, bottom;
};

void SetColor3(GLint location, const Color& c, float scale = 1.0f) {
  glUniform3f(location, c.r * scale, c.g * scale, c.b * scale);
}

}  // namespace

struct GlDevice::Impl {
  std::unordered_map<const Mesh*, GpuMesh> meshes;
  std::unordered_map<const Texture2D*, GpuTexture> textures;
  std::unordered_map<const RenderTexture*, GpuTarget> targets;
  bool programsTried = false;
  std::array<SurfaceProgram, kSurfaceKinds> surfaces;
  uint32_t passSerial = 0;
  SkyProgram sky;
  GpuTimer timer;
  // Where the screen's passes draw: the default framebuffer, or the overdraw count's.
  GLuint screen = 0;
  GpuTarget overdraw;
  GLuint emptyVao = 0;
  int errorReports = 0;
  // Kept between uploads, so meshes remade every frame upload without allocating.
  std::vector<Vertex> vertexScratch;
  std::vector<uint16_t> indexScratch;
  // A pass's opaque draws that are the fog colour all over (see JoinFogColourDraws).
  std::vector<DrawItem> fogColourDraws;

  const GpuMesh* MeshFor(const Mesh& mesh);
  void MakePrograms(GlDevice& device);
  const SurfaceProgram& Surface(GlDevice& device, const SurfaceKind& kind);
  bool DrawSky(const CameraPass& pass, const RenderSettings& settings, RenderStats& stats);
  void CheckErrors(const char* where) {
    for (GLenum e = glGetError(); e != GL_NO_ERROR; e = glGetError()) {
      if (errorReports < 8) Log::Error("GL error 0x{:04x} after {}", static_cast<unsigned>(e), where);
      ++errorReports;
    }
  }
};

const GpuMesh* GlDevice::Impl::MeshFor(const Mesh& mesh) {
  GpuMesh& gpu = meshes[&mesh];
  if (gpu.version == mesh.Version() && !gpu.owner.expired()) return gpu.drawable ? &gpu : nullptr;
  // New, changed, or a mesh that now lives where a freed one did.
  const bool sameOwner = !gpu.owner.expired();
  if (!sameOwner) Release(gpu);
  gpu.owner = mesh.weak_from_this();
  gpu.version = mesh.Version();
  gpu.drawable = false;

  std::string reason;
  if (mesh.dataReleased()) reason = "its vertices went after an earlier upload";
  if (!reason.empty() || !mesh.IsValid(&reason)) {
    Log::Error("Mesh \"{}\" cannot be drawn: {}", mesh.name, reason);
    return nullptr;
  }
  const size_t count = mesh.vertexCount();
  std::vector<Vertex>& vertices = vertexScratch;
  vertices.resize(count);
  for (size_t i = 0; i < count; ++i) {
    Vertex& v = vertices[i];
    const glm::vec3& p = mesh.positions()[i];
    const glm::vec3 n = mesh.normals().empty() ? glm::vec3(0, 1, 0) : mesh.normals()[i];
    const Color c = mesh.colors().empty() ? Color::White() : mesh.colors()[i];
    const glm::vec2 uv = mesh.uvs().empty() ? glm::vec2(0.0f) : mesh.uvs()[i];
    v = {{p.x, p.y, p.z}, {n.x, n.y, n.z}, {ToByte(c.r), ToByte(c.g), ToByte(c.b), ToByte(c.a)}, {uv.x, uv.y}};
  }
  if (!gpu.vao) glGenVertexArrays(1, &gpu.vao);
  if (!gpu.vbo) glGenBuffers(1, &gpu.vbo);
  if (!gpu.ibo) glGenBuffers(1, &gpu.ibo);
  // A mesh uploaded again is likely to change again.
  const GLenum usage = sameOwner ? GL_DYNAMIC_DRAW : GL_STATIC_DRAW;
  glBindVertexArray(gpu.vao);
  glBindBuffer(GL_ARRAY_BUFFER, gpu.vbo);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(Vertex)), vertices.data(), usage);
  const auto attribute = [](GLuint index, GLint size, GLenum type, GLboolean normalised, size_t offset) {
    glEnableVertexAttribArray(index);
    glVertexAttribPointer(index, size, type, normalised, sizeof(Vertex), reinterpret_cast<const void*>(offset));
  };
  attribute(0, 3, GL_FLOAT, GL_FALSE, offsetof(Vertex, position));
  attribute(1, 3, GL_FLOAT, GL_FALSE, offsetof(Vertex, normal));
  attribute(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, offsetof(Vertex, color));
  attribute(3, 2, GL_FLOAT, GL_FALSE, offsetof(Vertex, uv));
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, gpu.ibo);
  const std::vector<uint32_t>& indices = mesh.indices();
  if (mesh.indexFormat() == IndexFormat::UInt16) {
    std::vector<uint16_t>& narrow = indexScratch;
    narrow.assign(indices.begin(), indices.end());
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(narrow.size() * 2), narrow.data(), usage);
    gpu.indexType = GL_UNSIGNED_SHORT;
    gpu.indexSize = 2;
  } else {
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * 4), indices.data(), usage);
    gpu.indexType = GL_UNSIGNED_INT;
    gpu.indexSize = 4;
  }
  glBindVertexArray(0);
  gpu.drawable = !indices.empty();
  gpu.flat = IsFlat(mesh);
  // Drawn through const references; letting the lists go changes nothing drawn.
  if (!mesh.keepData) const_cast<Mesh&>(mesh).ReleaseData();
  return gpu.drawable ? &gpu : nullptr;
}

// The surface program of a kind of draw, compiled on its first use (id 0 when it did not
// compile; it is not tried again).
const SurfaceProgram& GlDevice::Impl::Surface(GlDevice& device, const SurfaceKind& kind) {
  SurfaceProgram& surface = surfaces[static_cast<size_t>(KindIndex(kind))];
  if (surface.tried) return surface;
  surface.tried = true;
  surface.id = device.CompileProgram("Surface", shaders::kSurfaceVertex, shaders::kSurfaceFragment, KindDefines(kind));
  if (!surface.id) return surface;
  const GLuint p = surface.id;
  static constexpr std::pair<GLint SurfaceProgram::*, const char*> kUniforms[] = {
      {&SurfaceProgram::model, "uModel"},
      {&SurfaceProgram::normalMatrix, "uNormalMatrix"},
      {&SurfaceProgram::viewProjection, "uViewProjection"},
      {&SurfaceProgram::color, "uColor"},
      {&SurfaceProgram::texture, "uTexture"},
      {&SurfaceProgram::toLight, "uToLight"},
      {&SurfaceProgram::lightColor, "uLightColor"},
      {&SurfaceProgram::ambient, "uAmbient"},
      {&SurfaceProgram::cameraPosition, "uCameraPosition"},
      {&SurfaceProgram::fog, "uFog"},
      {&SurfaceProgram::fogColor, "uFogColor"},
      {&SurfaceProgram::cameraRight, "uCameraRight"},
      {&SurfaceProgram::cameraUp, "uCameraUp"},
  };
  for (const auto& [member, name] : kUniforms) surface.*member = glGetUniformLocation(p, name);
  glUseProgram(p);
  glUniform1i(surface.texture, 0);
  return surface;
}

void GlDevice::Impl::MakePrograms(GlDevice& device) {
  programsTried = true;
  sky.id = device.CompileProgram("Sky", shaders::kSkyVertex, shaders::kSkyFragment);
  if (sky.id) {
    sky.inverseViewProjection = glGetUniformLocation(sky.id, "uInverseViewProjection");
    sky.top = glGetUniformLocation(sky.id, "uTop");
    sky.horizon = glGetUniformLocation(sky.id, "uHorizon");
    sky.bottom = glGetUniformLocation(sky.id, "uBottom");
  }
  glUseProgram(0);
}

// The sky of a camera that clears to it, at the far plane behind what the pass has
// drawn so far (depth tested, not written). False when it was not drawn.
bool GlDevice::Impl::DrawSky(const CameraPass& pass, const RenderSettings& settings, RenderStats& stats) {
  if (pass.clear != CameraClearFlags::Sky || !sky.id) return false;
  glm::mat4 rotationOnly = pass.view;
  rotationOnly[3] = glm::vec4(0, 0, 0, 1);
  const glm::mat4 inverse = glm::inverse(pass.projection * rotationOnly);
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glDepthMask(GL_FALSE);
  glDisable(GL_BLEND);
  glDisable(GL_CULL_FACE);
  if (!pass.target) timer.Begin("sky");
  glUseProgram(sky.id);
  glUniformMatrix4fv(sky.inverseViewProjection, 1, GL_FALSE, glm::value_ptr(inverse));
  SetColor3(sky.top, settings.skyTop);
  SetColor3(sky.horizon, settings.skyHorizon);
  SetColor3(sky.bottom, settings.skyBottom);
  glBindVertexArray(emptyVao);
  glDrawArrays(GL_TRIANGLES, 0, 3);
  ++stats.drawCalls;
  ++stats.triangles;
  if (!pass.target) timer.End();
  glDepthMask(GL_TRUE);
  return true;
}

GlDevice::GlDevice() : impl_(std::make_unique<Impl>()), gles_(!epoxy_is_desktop_gl()) {
  if (g_device) Log::Warning("A second GL device was made; the new one is current");
  g_device = this;
  const uint8_t white[4] = {255, 255, 255, 255};
  glGenTextures(1, &white_);
  glBindTexture(GL_TEXTURE_2D, white_);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  glBindTexture(GL_TEXTURE_2D, 0);
  glGenVertexArrays(1, &impl_->emptyVao);
}

GlDevice::~GlDevice() {
  for (auto& [mesh, gpu] : impl_->meshes) Release(gpu);
  for (auto& [key, gpu] : impl_->textures) {
    if (auto owner = gpu.owner.lock()) owner->glTexture = 0;
    glDeleteTextures(1, &gpu.name);
  }
  for (auto& [key, gpu] : impl_->targets) {
    if (auto owner = gpu.owner.lock()) owner->glColorTexture = 0;
    Release(gpu);
  }
  for (const SurfaceProgram& surface : impl_->surfaces) {
    if (surface.id) glDeleteProgram(surface.id);
  }
  if (impl_->sky.id) glDeleteProgram(impl_->sky.id);
  glDeleteVertexArrays(1, &impl_->emptyVao);
  glDeleteTextures(1, &white_);
  if (g_device == this) g_device = nullptr;
}

GlDevice* GlDevice::Current() { return g_device; }

GpuTimer& GlDevice::Timer() { return impl_->timer; }

namespace {
// The program a draw needs. Flat triangles are lit at their corners, not at every pixel
// (geometry turned to the camera makes its normals in the shader, so it is lit per
// pixel); a draw whose bounds lie wholly beyond the fog's end (with a margin for the
// rounding of the interpolated positions) is the fog colour all over.
bool WhollyFogged(const DrawObject& object, const CameraPass& pass, const RenderSettings& settings) {
  const float fogEnd = std::max(settings.fogEnd, 0.0f);
  return settings.fog && object.worldBounds.DistanceTo(pass.position) > fogEnd * 1.001f + 0.01f;
}

SurfaceKind KindOf(const Material& m, const GpuMesh& mesh, const DrawObject& object, const CameraPass& pass,
                   const RenderSettings& settings) {
  SurfaceKind kind;
  kind.facing = m.facing;
  kind.textured = m.mainTexture != nullptr;
  if (!m.unlit) kind.lighting = mesh.flat && m.facing == VertexFacing::None ? Lighting::Corners : Lighting::Pixels;
  if (settings.fog) kind.fog = WhollyFogged(object, pass, settings) ? FogCover::Wholly : FogCover::Partly;
  if (kind.fog == FogCover::Wholly) kind.lighting = Lighting::Unlit;  // one program serves them all
  return kind;
}
// An opaque draw wholly beyond the fog whose every pixel is the fog colour at its
// material's alpha, whatever else the material holds (no texture, no turning to the camera).
bool FogColourOnly(const DrawItem& item, const DrawObject& object, const CameraPass& pass,
                   const RenderSettings& settings) {
  const Material& m = *item.material;
  return !m.mainTexture && m.facing == VertexFacing::None && WhollyFogged(object, pass, settings);
}

// Sorts fog-colour draws by object and index range, and joins the neighbouring ranges of
// one object's mesh that draw alike (the same culling and alpha) into one draw each.
// Which of two fog-coloured fragments at one depth wins does not show, so the order among
// them, and against the other draws, changes nothing drawn.
void JoinFogColourDraws(std::vector<DrawItem>& items) {
  std::sort(items.begin(), items.end(), [](const DrawItem& a, const DrawItem& b) {
    if (a.object != b.object) return a.object < b.object;
    return a.indexStart < b.indexStart;
  });
  size_t out = 0;
  for (size_t i = 0; i < items.size(); ++i) {
    if (out > 0) {
      DrawItem& last = items[out - 1];
      const DrawItem& next = items[i];
      if (last.object == next.object && last.mesh == next.mesh &&
          last.indexStart + last.indexCount == next.indexStart &&
          last.material->doubleSided == next.material->doubleSided &&
          last.material->color.a == next.material->color.a) {
        last.indexCount += next.indexCount;
        continue;
      }
    }
    items[out++] = items[i];
  }
  items.resize(out);
}
}  // namespace

uint32_t GlDevice::CompileProgram(std::string_view name, std::string_view vertexBody, std::string_view fragmentBody,
                                  std::string_view defines) {
  const std::string_view prelude = gles_ ? kGlesPrelude : kDesktopPrelude;
  const GLuint vs = CompileStage(name, GL_VERTEX_SHADER, prelude, defines, vertexBody);
  const GLuint fs = CompileStage(name, GL_FRAGMENT_SHADER, prelude, defines, fragmentBody);
  if (!vs || !fs) {
    if (vs) glDeleteShader(vs);
    if (fs) glDeleteShader(fs);
    return 0;
  }
  const GLuint program = glCreateProgram();
  glAttachShader(program, vs);
  glAttachShader(program, fs);
  glLinkProgram(program);
  glDeleteShader(vs);
  glDeleteShader(fs);
  GLint ok = GL_FALSE;
  glGetProgramiv(program, GL_LINK_STATUS, &ok);
  if (ok != GL_TRUE) {
    Log::Error("Shader {} did not link: {}", name, InfoLog(program, true));
    glDeleteProgram(program);
    return 0;
  }
  return program;
}

namespace {
// Writes an image's patches into its GL copy (rows from the bottom there) and drops them.
void ApplyPatches(Texture2D& texture, const GpuTexture& gpu) {
  const int channels = texture.channels == 1 ? 1 : 4;
  if (gpu.dropped == 0) {
    glBindTexture(GL_TEXTURE_2D, gpu.name);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    std::vector<uint8_t> bottomUp;
    for (const Texture2D::Patch& p : texture.patches) {
      const size_t row = static_cast<size_t>(p.width) * static_cast<size_t>(channels);
      if (p.width <= 0 || p.height <= 0 || p.x < 0 || p.y < 0 || p.x + p.width > gpu.width ||
          p.y + p.height > gpu.height || p.pixels.size() != row * static_cast<size_t>(p.height)) {
        Log::Error("Texture \"{}\": a patch of {}x{} at ({}, {}) with {} bytes does not fit it", texture.name,
                   p.width, p.height, p.x, p.y, p.pixels.size());
        continue;
      }
      bottomUp.resize(p.pixels.size());
      for (int y = 0; y < p.height; ++y) {
        std::copy_n(p.pixels.begin() + static_cast<std::ptrdiff_t>(row * static_cast<size_t>(y)), row,
                    bottomUp.begin() + static_cast<std::ptrdiff_t>(row * static_cast<size_t>(p.height - 1 - y)));
      }
      glTexSubImage2D(GL_TEXTURE_2D, 0, p.x, gpu.height - p.y - p.height, p.width, p.height,
                      channels == 1 ? GL_RED : GL_RGBA, GL_UNSIGNED_BYTE, bottomUp.data());
    }
    glBindTexture(GL_TEXTURE_2D, 0);
  } else {
    Log::Error("Texture \"{}\": patches cannot go into a copy without its top level", texture.name);
  }
  std::vector<Texture2D::Patch>().swap(texture.patches);
}
}  // namespace

uint32_t GlDevice::TextureFor(const std::shared_ptr<Texture2D>& texture, int spareLevels) {
  if (!texture) return white_;
  GpuTexture& gpu = impl_->textures[texture.get()];
  std::string error;
  if (!gpu.owner.expired()) {
    if (gpu.name && !texture->patches.empty()) ApplyPatches(*texture, gpu);
    if (!gpu.name || gpu.dropped <= spareLevels) return gpu.name ? gpu.name : white_;  // uploaded, or refused once
    // The draw needs the top level the upload left out: the image goes up again whole.
    if (!DecodeTextureAgain(*texture, error)) {
      Log::Error("Texture \"{}\" stays at {}x{}: {}", texture->name, gpu.width, gpu.height, error);
      gpu.dropped = 0;  // asked once
      return gpu.name;
    }
  }
  if (gpu.name) glDeleteTextures(1, &gpu.name);  // the smaller copy, or a texture freed before lived here
  gpu = {};
  gpu.owner = texture;
  texture->glTexture = 0;
  const bool coverage = texture->channels == 1;
  const bool mipmaps = texture->mipmaps && !coverage;  // masks are drawn at their own size
  const bool drop = spareLevels > 0 && mipmaps && (texture->width > 1 || texture->height > 1) &&
                    (texture->keepPixels || !texture->file.empty());
  const size_t rowBytes = static_cast<size_t>(std::max(texture->width, 0)) * (coverage ? 1 : 4);
  if (!drop && texture->rgba.empty() && !texture->Unpack(error)) {
    Log::Error("Texture \"{}\" cannot be drawn: {}", texture->name, error);
    return white_;
  }
  if (texture->width <= 0 || texture->height <= 0 || (texture->channels != 1 && texture->channels != 4) ||
      (texture->packed.empty() && texture->rgba.size() != rowBytes * static_cast<size_t>(texture->height))) {
    Log::Error("Texture \"{}\" cannot be drawn: {}x{}x{} with {} bytes{}", texture->name, texture->width,
               texture->height, texture->channels, texture->rgba.size(),
               texture->pixelsReleased ? " (its pixels went after an earlier upload)" : "");
    return white_;
  }
  // Bottom row first: UV (0, 0) is the bottom left of the image. The rows are turned
  // over where they are for the upload (and back, for an image that keeps its pixels).
  const auto turnOver = [](std::vector<uint8_t>& pixels, size_t bytes, int rows) {
    const auto at = [&](int y) { return pixels.begin() + static_cast<std::ptrdiff_t>(bytes * static_cast<size_t>(y)); };
    for (int top = 0, bottom = rows - 1; top < bottom; ++top, --bottom) std::swap_ranges(at(top), at(top + 1), at(bottom));
  };
  const auto release = [&] {
    if (texture->keepPixels || texture->pixelsReleased) return;
    texture->translucent = texture->HasTranslucentPixels();
    std::vector<uint8_t>().swap(texture->rgba);
    std::string().swap(texture->packed);
    texture->pixelsReleased = true;
  };
  std::vector<uint8_t> half;
  const std::vector<uint8_t>* base = &texture->rgba;
  gpu.width = texture->width;
  gpu.height = texture->height;
  if (drop) {
    // The smaller copy is made from the rows as they come, straight from the packed
    // bytes when it has them: the whole image is never decoded.
    gpu.width = std::max(1, texture->width / 2);
    gpu.height = std::max(1, texture->height / 2);
    gpu.dropped = 1;
    const size_t halfRow = static_cast<size_t>(gpu.width) * 4;
    half.resize(halfRow * static_cast<size_t>(gpu.height));
    std::vector<uint8_t> above(rowBytes);  // an even row, waiting for the odd one under it
    const auto take = [&](int y, const uint8_t* row) {
      if (y / 2 >= gpu.height) return;  // the last of an odd number of rows
      uint8_t* out = half.data() + halfRow * static_cast<size_t>(y / 2);
      if (y % 2 == 0) {
        std::copy(row, row + rowBytes, above.begin());
        if (texture->height == 1) HalveRow(row, row, texture->width, out);
      } else {
        HalveRow(above.data(), row, texture->width, out);
      }
    };
    if (!ReadTextureRows(*texture, take, error)) {
      Log::Error("Texture \"{}\" cannot be drawn: {}", texture->name, error);
      gpu.dropped = 0;
      return white_;
    }
    release();
    turnOver(half, halfRow, gpu.height);
    base = &half;
  } else {
    turnOver(texture->rgba, rowBytes, texture->height);
  }
  glGenTextures(1, &gpu.name);
  glBindTexture(GL_TEXTURE_2D, gpu.name);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, coverage ? GL_R8 : GL_RGBA8, gpu.width, gpu.height, 0, coverage ? GL_RED : GL_RGBA,
               GL_UNSIGNED_BYTE, base->data());
  if (coverage) {
    // Sampled as white with the coverage for alpha, so shaders read it as any image.
    const GLint white[4] = {GL_ONE, GL_ONE, GL_ONE, GL_RED};
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_R, white[0]);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_G, white[1]);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_B, white[2]);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_A, white[3]);
  }
  if (mipmaps) UploadSmallerLevels(*base, gpu.width, gpu.height);
  if (!drop && texture->keepPixels) turnOver(texture->rgba, rowBytes, texture->height);
  release();
  texture->patches.clear();  // whatever they held is in the pixels just uploaded
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, mipmaps ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  const GLint wrap = texture->repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
  glBindTexture(GL_TEXTURE_2D, 0);
  texture->glTexture = gpu.name;
  return gpu.name;
}

void GlDevice::UploadedSize(const Texture2D& texture, int& width, int& height) const {
  width = height = 0;
  const auto it = impl_->textures.find(&texture);
  if (it == impl_->textures.end() || !it->second.name) return;
  width = it->second.width;
  height = it->second.height;
  if (gles_) return;  // ES 3.0 cannot be asked
  glBindTexture(GL_TEXTURE_2D, it->second.name);
  glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &width);
  glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &height);
  glBindTexture(GL_TEXTURE_2D, 0);
}

void GlDevice::ReleaseTexture(Texture2D& texture) {
  const auto it = impl_->textures.find(&texture);
  if (it == impl_->textures.end()) return;
  if (it->second.name) glDeleteTextures(1, &it->second.name);
  impl_->textures.erase(it);
  texture.glTexture = 0;
}

uint32_t GlDevice::FramebufferFor(RenderTexture& target) {
  GpuTarget& gpu = impl_->targets[&target];
  const int w = std::max(1, target.width), h = std::max(1, target.height);
  if (!gpu.owner.expired() && gpu.width == w && gpu.height == h) return gpu.framebuffer;  // made, or refused once
  Release(gpu);
  gpu.owner = target.weak_from_this();
  gpu.width = w;
  gpu.height = h;
  const GLenum status = MakeFramebuffer(gpu, GL_DEPTH_COMPONENT24, GL_DEPTH_ATTACHMENT);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  if (status != GL_FRAMEBUFFER_COMPLETE) {
    Log::Error("Render texture \"{}\" ({}x{}) cannot be drawn into: framebuffer status 0x{:04x}", target.name, w, h,
               static_cast<unsigned>(status));
    Release(gpu);
    target.glColorTexture = 0;
    return 0;
  }
  target.glColorTexture = gpu.color;
  return gpu.framebuffer;
}

namespace {
// Frees the entries whose owner is gone.
template <class Map, class Free>
void Sweep(Map& map, Free&& free) {
  for (auto it = map.begin(); it != map.end();) {
    if (it->second.owner.expired()) {
      free(it->second);
      it = map.erase(it);
    } else {
      ++it;
    }
  }
}
}  // namespace

void GlDevice::CollectGarbage() {
  Sweep(impl_->meshes, [](GpuMesh& m) { Release(m); });
  Sweep(impl_->textures, [](GpuTexture& t) {
    if (t.name) glDeleteTextures(1, &t.name);
  });
  Sweep(impl_->targets, [](GpuTarget& t) { Release(t); });
}

namespace {
bool ReadBound(int width, int height, std::vector<uint8_t>& rgba) {
  if (width <= 0 || height <= 0) return false;
  const size_t rowBytes = static_cast<size_t>(width) * 4;
  std::vector<uint8_t> bottomUp(rowBytes * static_cast<size_t>(height));
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, bottomUp.data());
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  if (glGetError() != GL_NO_ERROR) return false;
  rgba.resize(bottomUp.size());
  for (int y = 0; y < height; ++y) {
    const auto from = bottomUp.begin() + static_cast<std::ptrdiff_t>(rowBytes * static_cast<size_t>(height - 1 - y));
    std::copy(from, from + static_cast<std::ptrdiff_t>(rowBytes),
              rgba.begin() + static_cast<std::ptrdiff_t>(rowBytes * static_cast<size_t>(y)));
  }
  return true;
}
}  // namespace

bool GlDevice::ReadScreen(int width, int height, std::vector<uint8_t>& rgba) {
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  return ReadBound(width, height, rgba);
}

bool GlDevice::ReadTarget(RenderTexture& target, std::vector<uint8_t>& rgba) {
  const GLuint framebuffer = FramebufferFor(target);
  if (!framebuffer) return false;
  glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
  return ReadBound(std::max(1, target.width), std::max(1, target.height), rgba);
}

void GlDevice::ClearScreen() {
  glBindFramebuffer(GL_FRAMEBUFFER, impl_->screen);
  glDisable(GL_SCISSOR_TEST);
  glDepthMask(GL_TRUE);
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
  // ES has only the float form; OpenGL 3.3 core promises only the double one.
  if (gles_) {
    glClearDepthf(1.0f);
  } else {
    glClearDepth(1.0);
  }
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

void GlDevice::Submit(const DrawList& list, const RenderSettings& settings, RenderStats& stats) {
  Impl& d = *impl_;
  if (!d.programsTried) d.MakePrograms(*this);
  CollectGarbage();

  // The screen starts cleared, whatever the first camera clears.
  ClearScreen();

  const glm::vec3 lightDir = glm::length(settings.lightDirection) > 0.0f ? glm::normalize(settings.lightDirection)
                                                                         : glm::vec3(0.0f, -1.0f, 0.0f);
  // The first pass onto the screen finds its depth cleared already.
  bool screenDepthCleared = true;
  for (const CameraPass& pass : list.passes) {
    GLuint framebuffer = d.screen;
    if (pass.target) {
      framebuffer = FramebufferFor(*pass.target);
      if (!framebuffer) continue;
    }
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glViewport(0, 0, pass.width, pass.height);
    glDepthMask(GL_TRUE);
    // A camera into a texture is one pass; the screen's cameras are split by kind of draw.
    if (pass.target) d.timer.Begin("render texture");
    const bool depthCleared = !pass.target && screenDepthCleared;
    if (!pass.target) screenDepthCleared = false;
    if (pass.clear == CameraClearFlags::SolidColor) {
      glClearColor(pass.background.r, pass.background.g, pass.background.b, pass.background.a);
      glClear(GL_COLOR_BUFFER_BIT | (depthCleared ? 0 : GL_DEPTH_BUFFER_BIT));
    } else if (!depthCleared) {
      glClear(GL_DEPTH_BUFFER_BIT);
    }
    if (pass.opaqueBegin == pass.transparentEnd) {
      d.DrawSky(pass, settings, stats);
      d.timer.End();
      continue;
    }

    // The pass's uniforms go to each program the first time the pass uses it.
    const uint32_t passSerial = ++d.passSerial;
    const auto usePass = [&](const SurfaceProgram& s) {
      glUseProgram(s.id);
      if (s.pass == passSerial) return;
      d.surfaces[static_cast<size_t>(&s - d.surfaces.data())].pass = passSerial;
      glUniformMatrix4fv(s.viewProjection, 1, GL_FALSE, glm::value_ptr(pass.viewProjection));
      glUniform3f(s.toLight, -lightDir.x, -lightDir.y, -lightDir.z);
      SetColor3(s.lightColor, settings.lightColor, settings.lightIntensity);
      SetColor3(s.ambient, settings.ambientLight);
      glUniform3f(s.cameraPosition, pass.position.x, pass.position.y, pass.position.z);
      // The rows of the view's rotation are the camera's axes in the world.
      glUniform3f(s.cameraRight, pass.view[0][0], pass.view[1][0], pass.view[2][0]);
      glUniform3f(s.cameraUp, pass.view[0][1], pass.view[1][1], pass.view[2][1]);
      glUniform3f(s.fog, settings.fogStart, settings.fogEnd, 1.0f);
      SetColor3(s.fogColor, settings.fogColor);
    };
    glActiveTexture(GL_TEXTURE0);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);

    const Material* boundMaterial = nullptr;
    const Mesh* boundMesh = nullptr;
    const GpuMesh* gpuMesh = nullptr;
    const SurfaceProgram* program = nullptr;
    int frontFace = -1;  // unknown
    const auto drawOne = [&](const DrawItem& item) {
      const DrawObject& object = list.objects[item.object];
      if (item.mesh != boundMesh) {
        boundMesh = item.mesh;
        gpuMesh = d.MeshFor(*item.mesh);
        if (gpuMesh) glBindVertexArray(gpuMesh->vao);
      }
      if (!gpuMesh) return;
      const SurfaceProgram& s = d.Surface(*this, KindOf(*item.material, *gpuMesh, object, pass, settings));
      if (!s.id) return;
      if (&s != program) {
        program = &s;
        usePass(s);
        boundMaterial = nullptr;  // its colour goes to this program too
      }
      if (item.material != boundMaterial) {
        const Material& m = *item.material;
        boundMaterial = &m;
        glUniform4f(s.color, m.color.r, m.color.g, m.color.b, m.color.a);
        glBindTexture(GL_TEXTURE_2D, TextureFor(m.mainTexture));
        if (m.doubleSided) {
          glDisable(GL_CULL_FACE);
        } else {
          glEnable(GL_CULL_FACE);
          glCullFace(GL_BACK);
        }
      }
      const int wantFront = object.mirrored ? 1 : 0;
      if (wantFront != frontFace) {
        glFrontFace(object.mirrored ? GL_CCW : GL_CW);
        frontFace = wantFront;
      }
      glUniformMatrix4fv(s.model, 1, GL_FALSE, glm::value_ptr(object.model));
      if (s.normalMatrix >= 0) {
        const glm::mat3 normalMatrix = glm::transpose(glm::inverse(glm::mat3(object.model)));
        glUniformMatrix3fv(s.normalMatrix, 1, GL_FALSE, glm::value_ptr(normalMatrix));
      }
      glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(item.indexCount), gpuMesh->indexType,
                     reinterpret_cast<const void*>(static_cast<size_t>(item.indexStart) * gpuMesh->indexSize));
      ++stats.drawCalls;
      stats.triangles += item.indexCount / 3;
    };
    const auto draw = [&](uint32_t from, uint32_t to) {
      for (uint32_t i = from; i < to; ++i) drawOne(list.items[i]);
    };
    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
    if (!pass.target) d.timer.Begin("opaque");
    // What lies wholly in the fog goes last (it is the farthest), in joined draws; what
    // lies on another surface there is the fog colour over the fog colour, and is left out.
    d.fogColourDraws.clear();
    for (uint32_t i = pass.opaqueBegin; i < pass.opaqueEnd; ++i) {
      const DrawItem& item = list.items[i];
      if (FogColourOnly(item, list.objects[item.object], pass, settings)) {
        if (!item.material->onSurface) d.fogColourDraws.push_back(item);
      } else {
        drawOne(item);
      }
    }
    JoinFogColourDraws(d.fogColourDraws);
    for (const DrawItem& item : d.fogColourDraws) drawOne(item);
    if (!pass.target) d.timer.End();
    // The sky goes behind what the opaque draws left, so the pixels they cover skip it.
    if (d.DrawSky(pass, settings, stats)) {
      glEnable(GL_DEPTH_TEST);
      glDepthFunc(GL_LEQUAL);
      boundMesh = nullptr;
      program = nullptr;  // the program, and the material's culling, are set again
    }
    if (pass.transparentBegin != pass.transparentEnd) {
      if (!pass.target) d.timer.Begin("transparent");
      glEnable(GL_BLEND);
      glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
      glDepthMask(GL_FALSE);
      for (uint32_t i = pass.transparentBegin; i < pass.transparentEnd;) {
        uint32_t end = i + 1;
        const DrawItem& first = list.items[i];
        if (first.material->depthPrepass) {
          // One object's depth-first sub-meshes: their depth alone, pushed back a hair,
          // then their colour where they are the nearest, writing the true depth, so the
          // faces behind the front ones never blend in and of two faces in one plane only
          // the first does.
          while (end < pass.transparentEnd && list.items[end].object == first.object &&
                 list.items[end].material->depthPrepass) {
            ++end;
          }
          glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
          glDepthMask(GL_TRUE);
          glEnable(GL_POLYGON_OFFSET_FILL);
          glPolygonOffset(1.0f, 1.0f);
          draw(i, end);
          glDisable(GL_POLYGON_OFFSET_FILL);
          glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
          glDepthFunc(GL_LESS);
          draw(i, end);
          glDepthFunc(GL_LEQUAL);
          glDepthMask(GL_FALSE);
        } else {
          draw(i, end);
        }
        i = end;
      }
    }
    d.timer.End();
  }

  // What the overlays (the UI) start from.
  glBindVertexArray(0);
  glUseProgram(0);
  glBindTexture(GL_TEXTURE_2D, 0);
  glBindFramebuffer(GL_FRAMEBUFFER, d.screen);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glDisable(GL_BLEND);
  glDepthMask(GL_TRUE);
  glFrontFace(GL_CW);
  d.CheckErrors("drawing the frame");
}

bool GlDevice::BeginOverdraw(int width, int height) {
  Impl& d = *impl_;
  if (!epoxy_is_desktop_gl() || width <= 0 || height <= 0) return false;  // no stencil read-back on OpenGL ES
  Release(d.overdraw);
  GpuTarget& t = d.overdraw;
  t.width = width;
  t.height = height;
  if (MakeFramebuffer(t, GL_DEPTH24_STENCIL8, GL_DEPTH_STENCIL_ATTACHMENT) != GL_FRAMEBUFFER_COMPLETE) {
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    Release(t);
    Log::Error("Overdraw cannot be counted: no {}x{} framebuffer with a stencil", width, height);
    return false;
  }
  glStencilMask(0xFF);
  glClearStencil(0);
  glClear(GL_STENCIL_BUFFER_BIT);
  glEnable(GL_STENCIL_TEST);
  glStencilFunc(GL_ALWAYS, 0, 0xFF);
  glStencilOp(GL_KEEP, GL_KEEP, GL_INCR);
  d.screen = t.framebuffer;
  return true;
}

bool GlDevice::EndOverdraw(std::vector<uint8_t>& counts) {
  Impl& d = *impl_;
  GpuTarget& t = d.overdraw;
  if (!t.framebuffer) return false;
  glDisable(GL_STENCIL_TEST);
  glBindFramebuffer(GL_FRAMEBUFFER, t.framebuffer);
  std::vector<uint8_t> bottomUp(static_cast<size_t>(t.width) * static_cast<size_t>(t.height));
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, t.width, t.height, GL_STENCIL_INDEX, GL_UNSIGNED_BYTE, bottomUp.data());
  const bool ok = glGetError() == GL_NO_ERROR;
  counts.resize(bottomUp.size());
  const size_t row = static_cast<size_t>(t.width);
  for (int y = 0; y < t.height; ++y) {
    const auto from = bottomUp.begin() + static_cast<std::ptrdiff_t>(row * static_cast<size_t>(t.height - 1 - y));
    std::copy(from, from + static_cast<std::ptrdiff_t>(row), counts.begin() + static_cast<std::ptrdiff_t>(row * static_cast<size_t>(y)));
  }
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  d.screen = 0;
  Release(t);
  return ok;
}

}  // namespace engine
