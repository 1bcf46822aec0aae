/*
 * Turns the bytes of a glTF file into a ModelAsset and builds objects from it. Load checks the
 * container, lets tinygltf parse it and runs an Importer, which fills in materials, meshes, nodes
 * and animations in that order, since the later steps check their indices against the lists filled
 * before. A failure puts its reason in the error text and yields a null model. Instantiate and
 * BuildUnder then walk the node tree inside an awake batch; the objects they make share the
 * asset's meshes and materials.
 */
#include "platform/render/Model.h"

#include <fmt/format.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <sstream>
#include <nlohmann/json.hpp>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Transform.h"
#include "platform/physics/ModelCollider.h"
#include "platform/render/MeshRenderer.h"

// Our models carry no images (colours come from the materials), so tinygltf is built
// without stb: a loader that ignores image data stands in for it.
#define TINYGLTF_IMPLEMENTATION
#define TINYGLTF_NO_STB_IMAGE
#define TINYGLTF_NO_STB_IMAGE_WRITE
#define TINYGLTF_NO_EXTERNAL_IMAGE
#include <tiny_gltf.h>

namespace engine {

namespace {

namespace fs = std::filesystem;

// An accessor without a buffer view reads as zeros; more elements than this is a broken file.
constexpr size_t kMaxUnbackedElements = size_t{1} << 20;

// Reports success without touching the image, so a document that lists images still parses.
bool IgnoreImage(tinygltf::Image*, const int, std::string*, std::string*, int, int, const unsigned char*, int, void*) {
  return true;
}

// Cuts white space at the end only. The cast matters because std::isspace is undefined for
// negative char values.
std::string Trimmed(std::string s) {
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.pop_back();
  return s;
}

// Puts the number together byte by byte, lowest first, so neither alignment nor the machine's byte
// order matters. The caller makes sure that four bytes are there.
uint32_t ReadU32(const unsigned char* p) {
  return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
         static_cast<uint32_t>(p[3]) << 24;
}

// The container of a .glb, checked before tinygltf reads it: header, JSON chunk and the
// optional BIN chunk must lie within the bytes. The length to hand on in size.
bool CheckGlb(std::string_view bytes, size_t& size, std::string& reason) {
  const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
  // Twelve bytes of file header and eight of the first chunk's length and type. With fewer, the
  // fixed reads below would run past the end.
  if (bytes.size() < 20) {
    reason = "a .glb needs a 20-byte header, the file has " + std::to_string(bytes.size()) + " bytes";
    return false;
  }
  if (ReadU32(p + 4) != 2) {
    reason = "glTF container version " + std::to_string(ReadU32(p + 4)) + " (only version 2 is read)";
    return false;
  }
  // Held in 64 bits so that the sums below cannot wrap, whatever 32-bit lengths the file claims.
  const uint64_t total = ReadU32(p + 8);
  if (total > bytes.size() || total < 20) {
    reason = fmt::format("truncated: the header says {} bytes, the file has {}", total, bytes.size());
    return false;
  }
  const uint64_t jsonEnd = 20 + uint64_t{ReadU32(p + 12)};
  if (ReadU32(p + 16) != 0x4E4F534A || jsonEnd > total) {
    reason = "the first chunk is not JSON within the file";
    return false;
  }
  // The order of the tests matters: the chunk's length may be read only once its 8-byte head is
  // known to fit. With a total of 100 and 40 bytes of JSON, jsonEnd is 60 and the second chunk may
  // hold up to 32 bytes.
  if (jsonEnd < total && (jsonEnd + 8 > total || jsonEnd + 8 + ReadU32(p + jsonEnd) > total)) {
    reason = "the binary chunk runs past the end of the file";
    return false;
  }
  // The header's length, not the buffer's, so bytes after the container are left out.
  size = static_cast<size_t>(total);
  return true;
}

// glTF colours are linear; ours are display colours.
float ToSrgb(float linear) {
  // Clamped first, because the curve is meant for 0 to 1. Linear 0.5 becomes about 0.735; near
  // black the straight part applies, so 0.001 becomes about 0.013.
  const float c = std::clamp(linear, 0.0f, 1.0f);
  return c <= 0.0031308f ? c * 12.92f : 1.055f * std::pow(c, 1.0f / 2.4f) - 0.055f;
}

// Alpha is not a light value and passes through unchanged, without a clamp.
Color SrgbColor(float r, float g, float b, float a) { return {ToSrgb(r), ToSrgb(g), ToSrgb(b), a}; }

// Reads the parts of a parsed glTF document into a model; every failure names the
// file and the place.
class Importer {
 public:
  // Keeps references, so the document, the file name and the error string must outlive the
  // importer.
  Importer(const tinygltf::Model& doc, const std::string& file, std::string& error)
      : doc_(doc), file_(file), error_(error) {}

  // Stops at the first step that fails, which leaves the model half filled; Load then drops it.
  // Meshes look up materials, nodes check mesh numbers, and animations need the finished parent
  // links for their paths.
  bool Run(ModelAsset& out) { return Materials(out) && Meshes(out) && Nodes(out) && Animations(out); }

 private:
  // Returns false so that a caller can report and leave in one statement.
  bool Fail(const std::string& reason) {
    error_ = file_ + ": " + reason;
    return false;
  }

  // An accessor's elements as floats, `width` components each (integer components only
  // when normalised, scaled to [0, 1] or [-1, 1]).
  bool Floats(int index, std::initializer_list<int> types, const std::string& what, std::vector<float>& out, int& width,
              size_t& count) {
    const tinygltf::Accessor* a = nullptr;
    const unsigned char* data = nullptr;
    size_t stride = 0;
    // Locate has to come first, as it also bounds the count: by the length of the buffer view, or
    // by kMaxUnbackedElements without one. The allocation below therefore cannot follow a made-up
    // count.
    if (!Locate(index, types, what, a, data, stride)) return false;
    const int type = a->componentType;
    if (type != TINYGLTF_COMPONENT_TYPE_FLOAT && !a->normalized) {
      return Fail(what + ": accessor " + std::to_string(index) + " holds integers that are not normalized");
    }
    width = tinygltf::GetNumComponentsInType(static_cast<uint32_t>(a->type));
    count = a->count;
    out.assign(count * static_cast<size_t>(width), 0.0f);
    if (!data) return true;  // no buffer view: all zeros
    const size_t componentSize = static_cast<size_t>(tinygltf::GetComponentSizeInBytes(static_cast<uint32_t>(type)));
    for (size_t e = 0; e < count; ++e) {
      const unsigned char* element = data + e * stride;
      for (int c = 0; c < width; ++c) {
        const unsigned char* at = element + static_cast<size_t>(c) * componentSize;
        float v = 0.0f;
        switch (type) {
          case TINYGLTF_COMPONENT_TYPE_FLOAT:
            // Copied rather than cast, since the stride and offsets need not keep the value
            // aligned.
            std::memcpy(&v, at, 4);
            break;
          case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE:
            v = static_cast<float>(at[0]) / 255.0f;
            break;
          case TINYGLTF_COMPONENT_TYPE_BYTE:
            // Signed values have one step more below zero than above: -128 / 127 is about -1.008,
            // so it is cut to -1. Shorts are treated likewise below.
            v = std::max(static_cast<float>(static_cast<int8_t>(at[0])) / 127.0f, -1.0f);
            break;
          case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT: {
            uint16_t u = 0;
            std::memcpy(&u, at, 2);
            v = static_cast<float>(u) / 65535.0f;
            break;
          }
          case TINYGLTF_COMPONENT_TYPE_SHORT: {
            int16_t s = 0;
            std::memcpy(&s, at, 2);
            v = std::max(static_cast<float>(s) / 32767.0f, -1.0f);
            break;
          }
          default:
            return Fail(what + ": accessor " + std::to_string(index) + " has an unusable component type");
        }
        // Stopped here because later checks would let it through: a NaN key time, for one,
        // compares false with its neighbours and so passes the test for decreasing times.
        if (!std::isfinite(v))
          return Fail(what + ": accessor " + std::to_string(index) + " holds a number that is not finite");
        // Elements are packed without gaps whatever the stride was: component 1 of element 2 in a
        // three-wide accessor lands at 7.
        out[e * static_cast<size_t>(width) + static_cast<size_t>(c)] = v;
      }
    }
    return true;
  }

  bool Indices(int index, const std::string& what, size_t vertexCount, std::vector<uint32_t>& out) {
    const tinygltf::Accessor* a = nullptr;
    const unsigned char* data = nullptr;
    size_t stride = 0;
    // Widens the indices to 32 bits. They count from the primitive's own first vertex; Meshes adds
    // the offset within the merged mesh.
    if (!Locate(index, {TINYGLTF_TYPE_SCALAR}, what, a, data, stride)) return false;
    out.assign(a->count, 0u);
    if (!data) return true;
    for (size_t e = 0; e < a->count; ++e) {
      const unsigned char* at = data + e * stride;
      uint32_t v = 0;
      switch (a->componentType) {
        case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE:
          v = at[0];
          break;
        case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT: {
          uint16_t u = 0;
          std::memcpy(&u, at, 2);
          v = u;
          break;
        }
        case TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT:
          std::memcpy(&v, at, 4);
          break;
        default:
          return Fail(what + ": indices must be unsigned bytes, shorts or ints");
      }
      // An index read here later reaches into the positions without another check. With 4
      // vertices, 3 passes and 4 fails.
      if (v >= vertexCount) {
        return Fail(fmt::format("{}: index {} is out of range ({} vertices)", what, v, vertexCount));
      }
      out[e] = v;
    }
    return true;
  }

  // Finds where an accessor's elements lie and checks that they all do (data stays null
  // for an accessor without a buffer view).
  bool Locate(int index, std::initializer_list<int> types, const std::string& what, const tinygltf::Accessor*& a,
              const unsigned char*& data, size_t& stride) {
    const std::string name = what + ": accessor " + std::to_string(index);
    if (index < 0 || static_cast<size_t>(index) >= doc_.accessors.size()) {
      return Fail(what + ": no accessor " + std::to_string(index));
    }
    a = &doc_.accessors[static_cast<size_t>(index)];
    if (a->sparse.isSparse) return Fail(name + " is sparse, which is not supported");
    if (std::find(types.begin(), types.end(), a->type) == types.end()) return Fail(name + " has the wrong type");
    const int componentSize = tinygltf::GetComponentSizeInBytes(static_cast<uint32_t>(a->componentType));
    const int components = tinygltf::GetNumComponentsInType(static_cast<uint32_t>(a->type));
    // tinygltf answers with a negative size for a type it does not know, which would turn into a
    // huge number once cast to size_t.
    if (componentSize <= 0 || components <= 0) return Fail(name + " has an unknown component type");
    const size_t elementSize = static_cast<size_t>(componentSize) * static_cast<size_t>(components);
    data = nullptr;
    // Tightly packed unless the buffer view names a stride of its own.
    stride = elementSize;
    if (a->bufferView < 0) {
      // All zeros; the count is all there is to check.
      if (a->count > kMaxUnbackedElements)
        return Fail(name + " has no data but claims " + std::to_string(a->count) + " elements");
      return true;
    }
    if (static_cast<size_t>(a->bufferView) >= doc_.bufferViews.size()) {
      return Fail(name + ": no buffer view " + std::to_string(a->bufferView));
    }
    const tinygltf::BufferView& view = doc_.bufferViews[static_cast<size_t>(a->bufferView)];
    if (view.buffer < 0 || static_cast<size_t>(view.buffer) >= doc_.buffers.size()) {
      return Fail(name + ": buffer view " + std::to_string(a->bufferView) + " names no buffer");
    }
    const std::vector<unsigned char>& buffer = doc_.buffers[static_cast<size_t>(view.buffer)].data;
    // Testing the offset first makes the subtraction valid; adding offset and length instead could
    // wrap and pass.
    if (view.byteOffset > buffer.size() || view.byteLength > buffer.size() - view.byteOffset) {
      return Fail(name + ": buffer view " + std::to_string(a->bufferView) + " runs past the end of its buffer");
    }
    // Interleaved data: 12-byte positions in 32-byte vertices have a stride of 32, and the reader
    // steps over the rest.
    if (view.byteStride != 0) stride = view.byteStride;
    if (stride < elementSize) return Fail(name + ": the stride is shorter than an element");
    // For an empty accessor count - 1 would wrap. The last element needs its own size, not a whole
    // stride: three 12-byte elements 32 apart take 2 * 32 + 12 = 76 bytes.
    if (a->count > 0) {
      // In 64 bits the product cannot wrap for any count a buffer could hold.
      const bool fits = a->count <= view.byteLength && a->byteOffset <= view.byteLength &&
                        (a->count - 1) * stride + elementSize <= view.byteLength - a->byteOffset;
      if (!fits) return Fail(name + " reads past the end of its buffer view");
    }
    // Points into the document's own buffer, so it is valid as long as the document is.
    data = buffer.data() + view.byteOffset + a->byteOffset;
    return true;
  }

  // Adds one material for each in the file, in the same order, so that a primitive's material
  // number indexes out.materials directly.
  bool Materials(ModelAsset& out) {
    for (size_t i = 0; i < doc_.materials.size(); ++i) {
      const tinygltf::Material& m = doc_.materials[i];
      auto material = std::make_shared<Material>();
      material->name = m.name.empty() ? "Material" + std::to_string(i) : m.name;
      const std::vector<double>& f = m.pbrMetallicRoughness.baseColorFactor;
      // tinygltf fills in four ones when the file gives no factor, so a missing colour passes as
      // white.
      if (f.size() != 4) return Fail("material " + std::to_string(i) + ": baseColorFactor needs 4 numbers");
      material->color = SrgbColor(static_cast<float>(f[0]), static_cast<float>(f[1]), static_cast<float>(f[2]),
                                  std::clamp(static_cast<float>(f[3]), 0.0f, 1.0f));
      // Any other mode, MASK included, is drawn as opaque.
      material->transparent = m.alphaMode == "BLEND";
      material->doubleSided = m.doubleSided;
      material->unlit = m.extensions.count("KHR_materials_unlit") > 0;
      if (!m.extras_json_string.empty()) {
        // Parses without exceptions: broken extras give a discarded value, which is no object, and
        // are passed over. A proper object whose onSurface is not a boolean does fail the load.
        const nlohmann::json extras = nlohmann::json::parse(m.extras_json_string, nullptr, false);
        if (extras.is_object() && extras.contains("onSurface")) {
          const nlohmann::json& flag = extras["onSurface"];
          if (!flag.is_boolean()) return Fail("material " + std::to_string(i) + ": onSurface needs true or false");
          material->onSurface = flag.get<bool>();
        }
      }
      out.materials.push_back(std::move(material));
    }
    return true;
  }

  // Made when a primitive without a material first asks for it, then shared by the others in the
  // file. It is not listed in out.materials.
  const std::shared_ptr<Material>& DefaultMaterial() {
    if (!defaultMaterial_) {
      defaultMaterial_ = std::make_shared<Material>();
      defaultMaterial_->name = "Default";
    }
    return defaultMaterial_;
  }

  // Triangles of a primitive as a list of three indices each.
  static std::vector<uint32_t> Triangles(int mode, const std::vector<uint32_t>& in) {
    std::vector<uint32_t> out;
    const size_t n = in.size();
    if (mode == TINYGLTF_MODE_TRIANGLES) {
      // Drops one or two indices left over at the end: 8 indices give 6.
      out.assign(in.begin(), in.begin() + static_cast<std::ptrdiff_t>(n - n % 3));
    } else if (mode == TINYGLTF_MODE_TRIANGLE_STRIP) {
      for (size_t i = 0; i + 2 < n; ++i) {
        // Every second triangle of a strip runs the other way round, so its last two corners are
        // swapped: 0 1 2 3 gives (0, 1, 2) and (1, 3, 2). Writing i + 2 < n avoids the wrap of n -
        // 2 for short lists.
        out.insert(out.end(), {in[i], in[i + 1 + i % 2], in[i + 2 - i % 2]});
      }
    } else if (mode == TINYGLTF_MODE_TRIANGLE_FAN) {
      // The shared first corner goes last, which keeps the winding: 0 1 2 3 gives (1, 2, 0) and
      // (2, 3, 0).
      for (size_t i = 0; i + 2 < n; ++i) out.insert(out.end(), {in[i + 1], in[i + 2], in[0]});
    }
    return out;
  }

  // Merges the triangle primitives of a glTF mesh into one vertex list and one index list, with
  // one sub-mesh and one material for each. Those two lists grow together, because MeshRenderer
  // pairs material i with sub-mesh i.
  bool Meshes(ModelAsset& out) {
    for (size_t mi = 0; mi < doc_.meshes.size(); ++mi) {
      const tinygltf::Mesh& src = doc_.meshes[mi];
      const std::string meshName = src.name.empty() ? "Mesh" + std::to_string(mi) : src.name;
      const std::string where = "mesh \"" + meshName + "\"";
      // Asked for the whole mesh beforehand: if one primitive has colours or uvs, those without
      // get filler values, so the list stays in step with the positions. If none has them, the
      // list stays empty.
      bool anyColors = false, anyUVs = false;
      for (const tinygltf::Primitive& p : src.primitives) {
        anyColors = anyColors || p.attributes.count("COLOR_0") > 0;
        anyUVs = anyUVs || p.attributes.count("TEXCOORD_0") > 0;
      }

      std::vector<glm::vec3> positions, normals;
      std::vector<Color> colors;
      std::vector<glm::vec2> uvs;
      std::vector<uint32_t> indices;
      std::vector<SubMesh> subMeshes;
      std::vector<std::shared_ptr<Material>> materials;
      for (size_t pi = 0; pi < src.primitives.size(); ++pi) {
        const tinygltf::Primitive& p = src.primitives[pi];
        const std::string at = where + " primitive " + std::to_string(pi);
        const bool triangles = p.mode == TINYGLTF_MODE_TRIANGLES || p.mode == TINYGLTF_MODE_TRIANGLE_STRIP ||
                               p.mode == TINYGLTF_MODE_TRIANGLE_FAN;
        if (!triangles) continue;  // points and lines are not drawn
        const auto position = p.attributes.find("POSITION");
        if (position == p.attributes.end()) return Fail(at + ": no POSITION");

        std::vector<float> f;
        int width = 0;
        size_t count = 0;
        if (!Floats(position->second, {TINYGLTF_TYPE_VEC3}, at + ": POSITION", f, width, count)) return false;
        // The number of vertices merged so far, and so the offset of this primitive's own.
        const size_t base = positions.size();
        for (size_t v = 0; v < count; ++v) positions.emplace_back(f[v * 3], f[v * 3 + 1], f[v * 3 + 2]);

        std::vector<uint32_t> local;
        if (p.indices >= 0) {
          if (!Indices(p.indices, at + ": indices", count, local)) return false;
        } else {
          // Without indices the vertices are taken in order, as if the file had listed 0, 1, 2 and
          // on.
          local.resize(count);
          for (size_t v = 0; v < count; ++v) local[v] = static_cast<uint32_t>(v);
        }
        // Strips and fans are unrolled before the normals are made, because the loop below reads
        // three corners at a time and depends on their winding.
        local = Triangles(p.mode, local);

        if (auto n = p.attributes.find("NORMAL"); n != p.attributes.end()) {
          size_t normalCount = 0;
          if (!Floats(n->second, {TINYGLTF_TYPE_VEC3}, at + ": NORMAL", f, width, normalCount)) return false;
          // The loop below reads count entries, so a shorter list would be read past its end and a
          // longer one cut short.
          if (normalCount != count) return Fail(at + ": NORMAL has a different count from POSITION");
          for (size_t v = 0; v < count; ++v) normals.emplace_back(f[v * 3], f[v * 3 + 1], f[v * 3 + 2]);
        } else {
          // Area-weighted from the triangles, as the engine makes them.
          normals.resize(positions.size(), glm::vec3(0.0f));
          for (size_t t = 0; t + 2 < local.size(); t += 3) {
            const glm::vec3& a = positions[base + local[t]];
            // The length of the cross product is twice the triangle's area, so large triangles
            // weigh more in the sum: sides of 2 and 3 at a right angle add a vector of length 6.
            const glm::vec3 n = glm::cross(positions[base + local[t + 1]] - a, positions[base + local[t + 2]] - a);
            for (size_t k = 0; k < 3; ++k) normals[base + local[t + k]] += n;
          }
          for (size_t v = base; v < normals.size(); ++v) {
            const float len = glm::length(normals[v]);
            // A vertex that no triangle uses, or only flat ones, has a sum of zero; it gets an
            // upward normal instead of a division by zero.
            normals[v] = len > 0.0f ? normals[v] / len : glm::vec3(0, 1, 0);
          }
        }

        if (anyColors) {
          if (auto c = p.attributes.find("COLOR_0"); c != p.attributes.end()) {
            size_t colorCount = 0;
            if (!Floats(c->second, {TINYGLTF_TYPE_VEC3, TINYGLTF_TYPE_VEC4}, at + ": COLOR_0", f, width, colorCount))
              return false;
            if (colorCount != count) return Fail(at + ": COLOR_0 has a different count from POSITION");
            const size_t w = static_cast<size_t>(width);
            for (size_t v = 0; v < count; ++v) {
              // Colours come three or four wide, so the step is w; three-wide ones get alpha 1.
              colors.push_back(SrgbColor(f[v * w], f[v * w + 1], f[v * w + 2], w == 4 ? f[v * w + 3] : 1.0f));
            }
          } else {
            colors.resize(positions.size(), Color::White());
          }
        }

        if (anyUVs) {
          if (auto t = p.attributes.find("TEXCOORD_0"); t != p.attributes.end()) {
            size_t uvCount = 0;
            if (!Floats(t->second, {TINYGLTF_TYPE_VEC2}, at + ": TEXCOORD_0", f, width, uvCount)) return false;
            if (uvCount != count) return Fail(at + ": TEXCOORD_0 has a different count from POSITION");
            // glTF puts (0, 0) at the top left of the image, the engine at the bottom left.
            for (size_t v = 0; v < count; ++v) uvs.emplace_back(f[v * 2], 1.0f - f[v * 2 + 1]);
          } else {
            uvs.resize(positions.size(), glm::vec2(0.0f));
          }
        }

        if (p.material >= 0 && static_cast<size_t>(p.material) >= out.materials.size()) {
          return Fail(at + ": no material " + std::to_string(p.material));
        }
        // A negative number means the primitive names no material.
        materials.push_back(p.material >= 0 ? out.materials[static_cast<size_t>(p.material)] : DefaultMaterial());
        // Must come before the indices are appended, since their current number is the start.
        // After a first primitive of 36 indices the second starts at 36; with a base of 24, its
        // local index 2 becomes 26.
        subMeshes.push_back({static_cast<uint32_t>(indices.size()), static_cast<uint32_t>(local.size())});
        for (uint32_t i : local) indices.push_back(static_cast<uint32_t>(base) + i);
      }

      auto mesh = std::make_shared<Mesh>();
      mesh->name = meshName;
      mesh->SetPositions(std::move(positions));
      mesh->SetNormals(std::move(normals));
      mesh->SetColors(std::move(colors));
      mesh->SetUVs(std::move(uvs));
      mesh->SetIndices(std::move(indices));
      mesh->SetSubMeshes(std::move(subMeshes));
      // Nothing reads a model's vertices once they are uploaded.
      mesh->keepData = false;
      std::string reason;
      if (!mesh->IsValid(&reason)) return Fail(where + ": " + reason);
      // Most models are loaded long before they are first drawn, and many never are
      // (the outfits of every dog, the shop's icons): until then the lists stay packed.
      mesh->Pack();
      out.meshes.push_back({meshName, std::move(mesh), std::move(materials)});
    }
    return true;
  }

  // Copies the nodes under the same numbers, links parents and children both ways, and picks the
  // roots.
  bool Nodes(ModelAsset& out) {
    const size_t n = doc_.nodes.size();
    std::string collider;
    // Sized at once, because a child may have a higher number than its parent and is written to
    // before its own turn. Growing the list in the loop would also break the references held in
    // it.
    out.nodes.resize(n);
    for (size_t i = 0; i < n; ++i) {
      const tinygltf::Node& src = doc_.nodes[i];
      ModelNode& node = out.nodes[i];
      const std::string where = "node " + std::to_string(i);
      node.name = src.name.empty() ? "Node" + std::to_string(i) : src.name;
      // Kept as text: the collider is only checked here, and BuildUnder reads it again for the
      // objects it makes.
      node.extras = src.extras_json_string;
      // A collider the extras describe wrongly is left out (the model still loads); the
      // objects built from the model then have no collider there.
      if (ModelColliderDesc desc; !ReadModelCollider(node.extras, desc, collider)) {
        Log::Warning("{}: {} (\"{}\"): collider left out: {}", file_, where, node.name, collider);
      }
      if (src.mesh >= 0 && static_cast<size_t>(src.mesh) >= out.meshes.size()) {
        return Fail(where + ": no mesh " + std::to_string(src.mesh));
      }
      node.mesh = src.mesh;
      if (!Placement(src, where, node)) return false;
      for (int c : src.children) {
        if (c < 0 || static_cast<size_t>(c) >= n) return Fail(where + ": no child node " + std::to_string(c));
        ModelNode& child = out.nodes[static_cast<size_t>(c)];
        // Also catches a child listed twice. A longer loop, such as 1 under 2 and 2 under 1, gets
        // past this test, but neither node can become a root, so BuildUnder does not reach it.
        if (child.parent >= 0 || static_cast<size_t>(c) == i) {
          return Fail("node " + std::to_string(c) + " has more than one parent");
        }
        child.parent = static_cast<int>(i);
        node.children.push_back(c);
      }
    }

    // The file's default scene, else its first one; without scenes, the nodes that have no parent
    // become the roots.
    const int scene = doc_.defaultScene >= 0 ? doc_.defaultScene : doc_.scenes.empty() ? -1 : 0;
    if (scene >= 0) {
      if (static_cast<size_t>(scene) >= doc_.scenes.size()) return Fail("no scene " + std::to_string(scene));
      for (int r : doc_.scenes[static_cast<size_t>(scene)].nodes) {
        if (r < 0 || static_cast<size_t>(r) >= n) return Fail("the scene names no node " + std::to_string(r));
        // Such a node could be built twice, once as a root and once under its parent.
        if (out.nodes[static_cast<size_t>(r)].parent >= 0) {
          return Fail("the scene's node " + std::to_string(r) + " has a parent");
        }
        out.roots.push_back(r);
      }
    } else {
      for (size_t i = 0; i < n; ++i) {
        if (out.nodes[i].parent < 0) out.roots.push_back(static_cast<int>(i));
      }
    }
    // Every node reached from a root has one parent and roots have none, so the tree
    // has no cycle; what no root reaches is kept but never built.
    return true;
  }

  // Fills in position, rotation and scale from either a matrix or separate parts. tinygltf leaves
  // what the file omits empty, and the node then keeps its own defaults.
  bool Placement(const tinygltf::Node& src, const std::string& where, ModelNode& node) {
    auto finite = [](const std::vector<double>& v) {
      return std::all_of(v.begin(), v.end(), [](double d) { return std::isfinite(d); });
    };
    if (!finite(src.matrix) || !finite(src.translation) || !finite(src.rotation) || !finite(src.scale)) {
      return Fail(where + ": its placement holds a number that is not finite");
    }
    if (src.matrix.size() == 16) {
      glm::mat4 m(1.0f);
      for (int c = 0; c < 4; ++c) {
        // glTF lists the matrix column by column, as glm stores it, so the translation is in
        // numbers 12 to 14.
        for (int r = 0; r < 4; ++r) m[c][r] = static_cast<float>(src.matrix[static_cast<size_t>(c * 4 + r)]);
      }
      glm::vec3 axes[3] = {glm::vec3(m[0]), glm::vec3(m[1]), glm::vec3(m[2])};
      node.position = glm::vec3(m[3]);
      // The length of a column is the scale along that axis.
      node.scale = {glm::length(axes[0]), glm::length(axes[1]), glm::length(axes[2])};
      // A negative determinant means a mirrored placement, which a rotation cannot express, so the
      // sign goes into the x scale. A mirror in y becomes scale (-1, 1, 1) with a half turn about
      // z.
      if (glm::dot(glm::cross(axes[0], axes[1]), axes[2]) < 0.0f) node.scale.x = -node.scale.x;
      glm::mat3 rotation(1.0f);
      for (int a = 0; a < 3; ++a) {
        // Dividing by the signed scale also turns the mirrored x axis back. An axis scaled to zero
        // has no direction left and keeps its unit column.
        if (node.scale[a] != 0.0f) rotation[a] = axes[a] / node.scale[a];
      }
      node.rotation = glm::normalize(glm::quat_cast(rotation));
      return true;
    }
    if (!src.matrix.empty()) return Fail(where + ": a matrix needs 16 numbers");
    if (src.translation.size() == 3) {
      node.position = glm::vec3(glm::dvec3(src.translation[0], src.translation[1], src.translation[2]));
    } else if (!src.translation.empty()) {
      return Fail(where + ": translation needs 3 numbers");
    }
    if (src.rotation.size() == 4) {
      // glTF stores x, y, z, w, while the glm constructor takes w first.
      const glm::quat q(static_cast<float>(src.rotation[3]), static_cast<float>(src.rotation[0]),
                        static_cast<float>(src.rotation[1]), static_cast<float>(src.rotation[2]));
      if (glm::length(q) <= 0.0f) return Fail(where + ": the rotation is zero");
      node.rotation = glm::normalize(q);
    } else if (!src.rotation.empty()) {
      return Fail(where + ": rotation needs 4 numbers");
    }
    if (src.scale.size() == 3) {
      node.scale = glm::vec3(glm::dvec3(src.scale[0], src.scale[1], src.scale[2]));
    } else if (!src.scale.empty()) {
      return Fail(where + ": scale needs 3 numbers");
    }
    return true;
  }

  // Makes a clip of each animation. Channels are checked against the nodes already read, and their
  // keys are stored one value per time.
  bool Animations(ModelAsset& out) {
    for (size_t ai = 0; ai < doc_.animations.size(); ++ai) {
      const tinygltf::Animation& src = doc_.animations[ai];
      auto clip = std::make_shared<AnimationClip>();
      clip->name = src.name.empty() ? "Animation" + std::to_string(ai) : src.name;
      const std::string where = "animation \"" + clip->name + "\"";
      for (size_t ci = 0; ci < src.channels.size(); ++ci) {
        const tinygltf::AnimationChannel& ch = src.channels[ci];
        const std::string at = where + " channel " + std::to_string(ci);
        AnimationChannel channel;
        if (ch.target_path == "translation") {
          channel.path = AnimationPath::Translation;
        } else if (ch.target_path == "rotation") {
          channel.path = AnimationPath::Rotation;
        } else if (ch.target_path == "scale") {
          channel.path = AnimationPath::Scale;
        } else {
          continue;  // morph weights and extension targets
        }
        // glTF allows a channel without a target node, which has nothing to move here.
        if (ch.target_node < 0) continue;
        if (static_cast<size_t>(ch.target_node) >= out.nodes.size()) {
          return Fail(at + ": no node " + std::to_string(ch.target_node));
        }
        if (ch.sampler < 0 || static_cast<size_t>(ch.sampler) >= src.samplers.size()) {
          return Fail(at + ": no sampler " + std::to_string(ch.sampler));
        }
        const tinygltf::AnimationSampler& sampler = src.samplers[static_cast<size_t>(ch.sampler)];
        size_t perKey = 1, middle = 0;
        if (sampler.interpolation == "STEP") {
          channel.interpolation = AnimationInterpolation::Step;
        } else if (sampler.interpolation == "CUBICSPLINE") {
          // Only Step sets channel.interpolation, so cubic channels keep the same default as
          // linear ones and their tangents are dropped.
          perKey = 3;  // in-tangent, value, out-tangent: the value is kept
          middle = 1;
        } else if (sampler.interpolation != "LINEAR") {
          return Fail(at + ": unknown interpolation \"" + sampler.interpolation + "\"");
        }

        int width = 0;
        size_t keys = 0;
        if (!Floats(sampler.input, {TINYGLTF_TYPE_SCALAR}, at + ": key times", channel.times, width, keys)) {
          return false;
        }
        // Equal neighbours are allowed, so a value can jump at one moment.
        for (size_t k = 1; k < keys; ++k) {
          if (channel.times[k] < channel.times[k - 1]) return Fail(at + ": key times must not decrease");
        }
        std::vector<float> f;
        size_t values = 0;
        const bool rotation = channel.path == AnimationPath::Rotation;
        if (!Floats(sampler.output, {rotation ? TINYGLTF_TYPE_VEC4 : TINYGLTF_TYPE_VEC3}, at + ": key values", f, width,
                    values)) {
          return false;
        }
        // Five cubic keys need 15 values, five linear ones need 5. The copy loop below relies on
        // this to stay inside f.
        if (values != keys * perKey) {
          return Fail(fmt::format("{}: {} key times but {} key values", at, keys, values));
        }
        const size_t w = static_cast<size_t>(width);
        for (size_t k = 0; k < keys; ++k) {
          // Skips to the kept value of key k: for a cubic translation, key 1 starts at (1 * 3 + 1)
          // * 3 = 12.
          const float* v = &f[(k * perKey + middle) * w];
          // Translation and scale are three wide, so their fourth component is set to zero rather
          // than read past the value.
          channel.values.emplace_back(v[0], v[1], v[2], rotation ? v[3] : 0.0f);
        }
        channel.node = ch.target_node;
        channel.target = out.NodePath(ch.target_node);
        clip->channels.push_back(std::move(channel));
      }
      // Done once the channels are in the clip.
      clip->RecalculateDuration();
      out.clips.push_back(std::move(clip));
    }
    return true;
  }

  const tinygltf::Model& doc_;
  const std::string& file_;
  std::string& error_;
  // Null until DefaultMaterial is first called.
  std::shared_ptr<Material> defaultMaterial_;
};

// Opens and closes an awake batch around building a tree, even when building throws.
class AwakeBatch {
 public:
  // Instantiate opens a batch and BuildUnder a second one inside it, so the engine's batches have
  // to nest. Copying is ruled out because a copy would end the same batch twice.
  explicit AwakeBatch(Engine& engine) : engine_(engine) { engine_.BeginAwakeBatch(); }
  ~AwakeBatch() { engine_.EndAwakeBatch(); }
  AwakeBatch(const AwakeBatch&) = delete;
  AwakeBatch& operator=(const AwakeBatch&) = delete;

 private:
  Engine& engine_;
};

}  // namespace

// Returns null with the reason in error, or the model with error untouched. The path serves for
// messages, for the model's name and for finding files beside it; the content comes from bytes.
std::shared_ptr<ModelAsset> ModelAsset::Load(std::string_view bytes, const std::string& path, std::string& error) {
  const std::string file = fs::path(path).filename().string();
  // The first four bytes decide between the two forms, not the file's extension.
  const bool binary = bytes.size() >= 4 && std::memcmp(bytes.data(), "glTF", 4) == 0;
  size_t size = bytes.size();
  if (binary) {
    std::string reason;
    if (!CheckGlb(bytes, size, reason)) {
      error = file + ": not a readable .glb: " + reason;
      return nullptr;
    }
  } else {
    const auto first =
        std::find_if(bytes.begin(), bytes.end(), [](char c) { return !std::isspace(static_cast<unsigned char>(c)); });
    // Empty input ends up here too and is refused.
    if (first == bytes.end() || *first != '{') {
      error = file + ": not a glTF file (neither a .glb nor glTF JSON)";
      return nullptr;
    }
  }
  // tinygltf takes the length as an unsigned int, and the casts below would cut off a larger one.
  if (size > std::numeric_limits<unsigned int>::max()) {
    error = file + ": too large for a glTF file";
    return nullptr;
  }

  tinygltf::TinyGLTF loader;
  loader.SetImageLoader(&IgnoreImage, nullptr);
  // Without this tinygltf leaves extras_json_string empty, and onSurface and the colliders would
  // be lost without a message.
  loader.SetStoreOriginalJSONForExtrasAndExtensions(true);
  tinygltf::Model doc;
  std::string err, warn;
  // Buffers that a file keeps in separate files are looked for relative to this folder.
  const std::string baseDir = fs::path(path).parent_path().string();
  bool ok = false;
  // An exception thrown while parsing takes the same way out as an ordinary failure.
  try {
    ok = binary ? loader.LoadBinaryFromMemory(&doc, &err, &warn, reinterpret_cast<const unsigned char*>(bytes.data()),
                                              static_cast<unsigned int>(size), baseDir)
                : loader.LoadASCIIFromString(&doc, &err, &warn, bytes.data(), static_cast<unsigned int>(size), baseDir);
  } catch (const std::exception& e) {
    err = e.what();
    ok = false;
  }
  if (!ok) {
    err = Trimmed(err);
    // Drop the JSON library's "[json.exception.parse_error.101] " tag.
    if (err.starts_with("[json.exception.")) {
      if (const size_t close = err.find("] "); close != std::string::npos) err.erase(0, close + 2);
    }
    error = file + ": " + (err.empty() ? "not a valid glTF file" : err);
    return nullptr;
  }

  auto model = std::make_shared<ModelAsset>();
  model->name = fs::path(path).stem().string();
  Importer importer(doc, file, error);
  if (!importer.Run(*model)) return nullptr;
  return model;
}

// Reads the whole file in binary mode, so no line ending is translated, and passes it to Load. The
// temporary string lives until Load returns, which is as long as its view is used.
std::shared_ptr<ModelAsset> ModelAsset::LoadFile(const std::string& path, std::string& error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = fs::path(path).filename().string() + ": cannot read " + path + " (" + std::strerror(errno) + ")";
    return nullptr;
  }
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return Load(std::move(bytes).str(), path, error);
}

// Climbs from the node to its topmost parent and joins the names from the top down: a Tail under
// Body under Dog gives "Dog/Body/Tail". A number outside the list gives an empty path.
std::string ModelAsset::NodePath(int node) const {
  std::vector<const std::string*> names;
  // The limit on names ends the climb if parents form a loop, which can happen among nodes that no
  // root reaches.
  for (int at = node; at >= 0 && static_cast<size_t>(at) < nodes.size() && names.size() <= nodes.size();
       at = nodes[static_cast<size_t>(at)].parent) {
    names.push_back(&nodes[static_cast<size_t>(at)].name);
  }
  std::string path;
  for (auto it = names.rbegin(); it != names.rend(); ++it) {
    if (!path.empty()) path += '/';
    path += **it;
  }
  return path;
}

// Counts a mesh once, however many nodes use it.
size_t ModelAsset::TriangleCount() const {
  size_t n = 0;
  for (const ModelMesh& m : meshes) n += m.mesh->indexCount() / 3;
  return n;
}

// The first match wins if names repeat; null if there is none.
std::shared_ptr<const AnimationClip> ModelAsset::FindClip(std::string_view clipName) const {
  for (const auto& clip : clips) {
    if (clip->name == clipName) return clip;
  }
  return nullptr;
}

// Puts a new object above the file's roots, so a model with several of them still comes as one.
// Without a parent it goes into the active scene.
GameObject* ModelAsset::Instantiate(Transform* parent) const {
  Engine& engine = Engine::Current();
  AwakeBatch batch(engine);
  Scene& scene = parent ? parent->gameObject().scene() : engine.Scenes().GetActiveScene();
  GameObject* root = GameObject::Create(name.empty() ? std::string("Model") : name, scene);
  if (parent) root->transform().SetParent(parent, false);
  BuildUnder(*root);
  return root;
}

void ModelAsset::BuildUnder(GameObject& root) const {
  AwakeBatch batch(Engine::Current());
  Scene& scene = root.scene();
  // Depth first, children in their order, so each object is appended to its parent's
  // children in the file's order.
  std::vector<std::pair<int, Transform*>> todo;
  // The list is a stack, so pushing in reverse makes the first root come off first: roots 0 and 1
  // go in as 1, 0, and 0 is built with everything below it before 1.
  for (auto it = roots.rbegin(); it != roots.rend(); ++it) todo.emplace_back(*it, &root.transform());
  while (!todo.empty()) {
    // Taken by value, because pop_back destroys the entry.
    const auto [index, parent] = todo.back();
    todo.pop_back();
    const ModelNode& node = nodes[static_cast<size_t>(index)];
    GameObject* go = GameObject::Create(node.name, scene);
    go->layer = root.layer;
    Transform& t = go->transform();
    t.SetLocalPosition(node.position);
    t.SetLocalRotation(node.rotation);
    t.SetLocalScale(node.scale);
    t.SetParent(parent, false);
    if (node.mesh >= 0) {
      const ModelMesh& mesh = meshes[static_cast<size_t>(node.mesh)];
      auto* renderer = go->AddComponent<MeshRenderer>();
      renderer->sharedMesh = mesh.mesh;
      // The list belongs to the renderer but its materials are shared with the asset. Replacing an
      // entry, as MeshFader does, stays local; changing a material itself shows on the other
      // objects built from the model.
      renderer->sharedMaterials = mesh.materials;
    }
    if (!node.extras.empty()) {
      // A broken collider was reported when the model loaded.
      ModelColliderDesc desc;
      std::string ignored;
      if (ReadModelCollider(node.extras, desc, ignored)) AddModelCollider(*go, desc);
    }
    for (auto it = node.children.rbegin(); it != node.children.rend(); ++it) todo.emplace_back(*it, &t);
  }

  if (clips.empty()) return;
  Animator* animator = root.GetComponent<Animator>();
  // An Animator already on the root keeps its default state and just gains the clips; a new one
  // starts with the file's first clip.
  if (!animator) {
    animator = root.AddComponent<Animator>();
    animator->defaultState = clips.front()->name;
  }
  for (const auto& clip : clips) animator->AddClip(clip->name, clip);
}

}  // namespace engine
