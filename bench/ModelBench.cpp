// Models: reading a dog-sized .glb (what the asset store's worker does once a file),
// making an instance of it (a dog appearing), and the animators of ten running dogs.
#include <cmath>
#include <cstring>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "BenchSupport.h"
#include "platform/render/Animator.h"
#include "platform/render/Model.h"

namespace {

using bench::kFrameUs;
using nlohmann::json;

// Twelve meshes of 170 make the 2,040 triangles LoadDog insists on, so a change here must be
// matched there.
constexpr int kTrianglesPerMesh = 170;  // twelve meshes: about 2,000 triangles
constexpr int kKeys = 31;               // one second at 30 keys a second
const char* const kClips[] = {"idle", "run", "jump", "glide", "land"};

// Writes a glTF document with one binary buffer, as the model generator does.
class GlbWriter {
 public:
  // Public because DogGlb adds its own sections directly. Sections not listed here, such as
  // materials, start as null and turn into arrays on their first push_back.
  json doc = {{"asset", {{"version", "2.0"}}}, {"scene", 0}, {"nodes", json::array()}};

  // width is the number of floats in one element: 1,530 position floats at width 3 become a count
  // of 510. The result is the accessor index that meshes and samplers refer to.
  int Floats(const std::vector<float>& values, const char* type, size_t width) {
    return View(values.data(), values.size() * 4, 5126, type, values.size() / width);
  }
  int Shorts(const std::vector<uint16_t>& values) {
    return View(values.data(), values.size() * 2, 5123, "SCALAR", values.size());
  }

  // Call this last, once every view is in: the buffer's length goes into the JSON, and the JSON's
  // padded length goes into the header.
  std::string Bytes() {
    doc["buffers"] = {{{"byteLength", bin_.size()}}};
    std::string text = doc.dump();
    while (text.size() % 4) text.push_back(' ');
    std::string out = "glTF";
    U32(out, 2);
    // 28 is the 12-byte file header plus two 8-byte chunk headers. bin_ needs no padding here
    // because View keeps it at a multiple of four.
    U32(out, static_cast<uint32_t>(28 + text.size() + bin_.size()));
    U32(out, static_cast<uint32_t>(text.size()));
    out += "JSON" + text;
    U32(out, static_cast<uint32_t>(bin_.size()));
    // The explicit length keeps the zero byte of the chunk's tag, which a plain C string would
    // lose.
    out += std::string("BIN\0", 4) + bin_;
    return out;
  }

 private:
  static void U32(std::string& out, uint32_t v) {
    // Lowest byte first, as the format requires: 28 is written as 1C 00 00 00.
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>(v >> (8 * i)));
  }
  int View(const void* data, size_t bytes, int componentType, const char* type, size_t count) {
    // The offset is taken before the append. Padding follows the data, so the next view starts on
    // a multiple of four while byteLength counts only the real bytes.
    const size_t start = bin_.size();
    bin_.append(static_cast<const char*>(data), bytes);
    while (bin_.size() % 4) bin_.push_back('\0');
    doc["bufferViews"].push_back({{"buffer", 0}, {"byteOffset", start}, {"byteLength", bytes}});
    doc["accessors"].push_back({{"bufferView", doc["bufferViews"].size() - 1},
                                {"componentType", componentType},
                                {"count", count},
                                {"type", type}});
    return static_cast<int>(doc["accessors"].size() - 1);
  }

  std::string bin_;
};

// Twenty nodes, twelve of them with a flat-shaded mesh, five materials, five clips
// turning ten joints and bobbing the body.
std::string DogGlb() {
  GlbWriter w;
  const struct {
    const char* name;
    // Row number in this table, -1 for the root. The row order is the node numbering that the
    // clips below use too.
    int parent;
    bool mesh;
  } nodes[] = {
      {"Dog", -1, false},        {"Body", 0, true},    {"Head", 1, true},     {"Jaw", 2, true},
      {"EarL", 2, true},         {"EarR", 2, true},    {"Nose", 2, true},     {"Eyes", 2, false},
      {"Socket_Head", 2, false}, {"Tail", 1, true},    {"TailTip", 9, false}, {"Collar", 1, false},
      {"LegFL", 1, true},        {"LegFR", 1, true},   {"LegBL", 1, true},    {"LegBR", 1, true},
      {"PawFL", 12, false},      {"PawFR", 13, false}, {"PawBL", 14, true},   {"PawBR", 15, false},
  };
  for (int m = 0; m < 5; ++m) {
    w.doc["materials"].push_back({{"pbrMetallicRoughness", {{"baseColorFactor", {0.2 * m, 0.5, 0.3, 1.0}}}}});
  }
  int meshes = 0;
  for (size_t i = 0; i < std::size(nodes); ++i) {
    json node = {{"name", nodes[i].name}, {"translation", {0.0, 0.1, 0.05 * static_cast<double>(i)}}};
    if (nodes[i].mesh) {
      std::vector<float> positions, normals;
      std::vector<uint16_t> indices;
      for (int t = 0; t < kTrianglesPerMesh; ++t) {
        // Each triangle joins two rim points 0.3 radians apart to one shared tip position. Its
        // three corners are stored separately with the same normal, which gives the flat shading.
        const float a = 0.037f * static_cast<float>(t), r = 0.1f + 0.001f * static_cast<float>(t % 7);
        const float corners[3][3] = {{r * std::cos(a), r * std::sin(a), 0.0f},
                                     {r * std::cos(a + 0.3f), r * std::sin(a + 0.3f), 0.02f},
                                     {0.0f, 0.0f, 0.1f}};
        for (const auto& c : corners) {
          positions.insert(positions.end(), c, c + 3);
          normals.insert(normals.end(), {std::cos(a), std::sin(a), 0.0f});
          // The size is read before the push, so indices run 0, 1, 2 up to 509, well within 16
          // bits.
          indices.push_back(static_cast<uint16_t>(indices.size()));
        }
      }
      const int position = w.Floats(positions, "VEC3", 3);
      const int normal = w.Floats(normals, "VEC3", 3);
      const int index = w.Shorts(indices);
      w.doc["meshes"].push_back({{"primitives",
                                  {{{"attributes", {{"POSITION", position}, {"NORMAL", normal}}},
                                    {"indices", index},
                                    {"material", meshes % 5}}}}});
      // The counter is both the mesh's index and, modulo 5, its material: the sixth mesh, index 5,
      // goes back to material 0.
      node["mesh"] = meshes++;
    }
    w.doc["nodes"].push_back(node);
    // A parent must stand in an earlier row, since its node has to be in the array already.
    // Indexing past the end would insert null nodes and shift the numbering.
    if (nodes[i].parent >= 0) w.doc["nodes"][nodes[i].parent]["children"].push_back(i);
  }
  w.doc["scenes"] = {{{"nodes", {0}}}};

  std::vector<float> times;
  // Dividing by kKeys - 1 puts the first key at 0 and the last at exactly 1 second. All samplers
  // of all clips share this one input.
  for (int k = 0; k < kKeys; ++k) times.push_back(static_cast<float>(k) / (kKeys - 1));
  const int input = w.Floats(times, "SCALAR", 1);
  const int joints[] = {2, 3, 4, 5, 9, 10, 12, 13, 14, 15};
  for (size_t c = 0; c < std::size(kClips); ++c) {
    json samplers = json::array(), channels = json::array();
    for (int joint : joints) {
      std::vector<float> turns;
      for (int k = 0; k < kKeys; ++k) {
        // Half the turn angle, as a quaternion stores its sine and cosine; this turns about x in
        // x, y, z, w order. The sine goes through one full cycle, so the last key meets the first,
        // and joint + c shifts the phase by joint and clip.
        const float half =
            0.3f * std::sin(6.2832f * static_cast<float>(k) / (kKeys - 1) + static_cast<float>(joint + c));
        turns.insert(turns.end(), {std::sin(half), 0.0f, 0.0f, std::cos(half)});
      }
      samplers.push_back({{"input", input}, {"output", w.Floats(turns, "VEC4", 4)}});
      channels.push_back({{"sampler", samplers.size() - 1}, {"target", {{"node", joint}, {"path", "rotation"}}}});
    }
    std::vector<float> bob;
    // The height climbs from 0.10 to 0.18 over five keys, then drops back; the channel below
    // applies it to node 1, the body.
    for (int k = 0; k < kKeys; ++k) bob.insert(bob.end(), {0.0f, 0.1f + 0.02f * static_cast<float>(k % 5), 0.0f});
    samplers.push_back({{"input", input}, {"output", w.Floats(bob, "VEC3", 3)}});
    channels.push_back({{"sampler", samplers.size() - 1}, {"target", {{"node", 1}, {"path", "translation"}}}});
    w.doc["animations"].push_back({{"name", kClips[c]}, {"samplers", samplers}, {"channels", channels}});
  }
  return w.Bytes();
}

// Returns null after marking the benchmark as skipped, both on a failed load and on wrong counts,
// so callers only test the pointer and return.
std::shared_ptr<engine::ModelAsset> LoadDog(benchmark::State& state) {
  std::string error;
  auto model = engine::ModelAsset::Load(DogGlb(), "Dog.glb", error);
  if (!model) {
    state.SkipWithError(("the dog did not load: " + error).c_str());
  } else if (model->nodes.size() != 20 || model->TriangleCount() != 2040 || model->clips.size() != 5) {
    state.SkipWithError("the dog is not the size it should be");
    model.reset();
  }
  return model;
}

void BM_Model_LoadDog(benchmark::State& state) {
  const std::string bytes = DogGlb();
  std::string error;
  for (auto _ : state) {
    auto model = engine::ModelAsset::Load(bytes, "Dog.glb", error);
    if (!model) {
      // SkipWithError does not leave the loop by itself, hence the break.
      state.SkipWithError(("the dog did not load: " + error).c_str());
      break;
    }
    benchmark::DoNotOptimize(model);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes.size()));
}
BENCHMARK(BM_Model_LoadDog);

// An instance made, destroyed and flushed by a frame, each iteration.
void BM_Model_InstantiateDog(benchmark::State& state) {
  const auto model = LoadDog(state);
  if (!model) return;
  engine::Engine engine;
  engine.Step(kFrameUs);
  const bench::AllocationProbe probe;
  for (auto _ : state) {
    engine::GameObject* dog = model->Instantiate();
    engine::Destroy(dog);
    engine.Step(kFrameUs);
  }
  probe.Report(state);
  // Destroying the root must take all twenty nodes with it; leftovers would pile up with each
  // iteration and distort the timing.
  if (engine.Scenes().GetActiveScene().ObjectCount() != 0) state.SkipWithError("instances were left behind");
}
BENCHMARK(BM_Model_InstantiateDog);

// Ten dogs running, a frame an iteration: the animators write 11 channels each.
void BM_Model_Animate10Dogs(benchmark::State& state) {
  const auto model = LoadDog(state);
  if (!model) return;
  engine::Engine engine;
  // The last argument runs from 0 to 0.9, so no two dogs start at the same point of the clip. The
  // instance's root has to carry the Animator, as the pointer is used unchecked.
  for (int i = 0; i < 10; ++i) model->Instantiate()->GetComponent<engine::Animator>()->Play("run", 0, 0.1f * i);
  engine.Step(kFrameUs);
  bench::RunFrames(state, engine);
  // Reported per dog, not per channel: each item covers 11 channels.
  bench::ReportPerItem(state, 10);
}
BENCHMARK(BM_Model_Animate10Dogs);

}  // namespace
