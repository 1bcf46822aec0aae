// The model generator on the real tables. The models the build wrote (in its generated
// asset folder) are checked: every file loads as glTF, the dogs have their parts, joints
// and clips, decorations exist for every (decoration, dog) pair and follow the dog's
// size, icons fit the unit cube, street blocks keep to their budget and length, templates
// point at real models. One fresh run gives the build's bytes again, counts the triangles
// it wrote and removes the files an earlier run left; bad rows are refused.
#include <gtest/gtest.h>
#include <tiny_gltf.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "Generator.h"
#include "Gltf.h"

namespace tools {
// Sorts faces, to compare two sets of them.
bool operator<(const Vec3& a, const Vec3& b) { return std::tie(a.x, a.y, a.z) < std::tie(b.x, b.y, b.z); }
}  // namespace tools

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

const fs::path kSource = DOGJUMP_SOURCE_DIR;
const fs::path kDogTable = kSource / "assets/Table/DogTable.json";
const fs::path kItemTable = kSource / "assets/Table/ItemTable.json";
// What the build's make_models wrote from the same tables.
const fs::path kBuilt = DOGJUMP_GENERATED_ASSETS;

json ReadJson(const fs::path& p) {
  std::ifstream in(p);
  std::stringstream s;
  s << in.rdbuf();
  return json::parse(s.str());
}

std::string ReadBytes(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

fs::path FreshDir(const std::string& name) {
  const fs::path dir = fs::temp_directory_path() / ("dogjump_models_" + std::to_string(::getpid()) + "_" + name);
  fs::remove_all(dir);
  return dir;
}

struct Loaded {
  tinygltf::Model model;
  std::vector<glm::mat4> world;  // per node, bind pose

  int Node(const std::string& name) const {
    for (size_t i = 0; i < model.nodes.size(); ++i) {
      if (model.nodes[i].name == name) return static_cast<int>(i);
    }
    return -1;
  }
  std::set<std::string> Animations() const {
    std::set<std::string> names;
    for (const auto& a : model.animations) names.insert(a.name);
    return names;
  }
};

glm::mat4 Local(const tinygltf::Node& n) {
  glm::mat4 m(1.0f);
  if (n.translation.size() == 3) m = glm::translate(m, glm::vec3(n.translation[0], n.translation[1], n.translation[2]));
  if (n.rotation.size() == 4) {
    m *= glm::mat4_cast(glm::quat(static_cast<float>(n.rotation[3]), static_cast<float>(n.rotation[0]),
                                  static_cast<float>(n.rotation[1]), static_cast<float>(n.rotation[2])));
  }
  if (n.scale.size() == 3) m = glm::scale(m, glm::vec3(n.scale[0], n.scale[1], n.scale[2]));
  return m;
}

void Walk(Loaded& l, int node, const glm::mat4& parent) {
  l.world[static_cast<size_t>(node)] = parent * Local(l.model.nodes[static_cast<size_t>(node)]);
  for (int c : l.model.nodes[static_cast<size_t>(node)].children) Walk(l, c, l.world[static_cast<size_t>(node)]);
}

Loaded Load(const fs::path& file) {
  Loaded l;
  tinygltf::TinyGLTF loader;
  std::string err, warn;
  EXPECT_TRUE(loader.LoadBinaryFromFile(&l.model, &err, &warn, file.string())) << file << ": " << err;
  EXPECT_TRUE(err.empty()) << file << ": " << err;
  l.world.assign(l.model.nodes.size(), glm::mat4(1.0f));
  if (!l.model.scenes.empty()) {
    for (int r : l.model.scenes[0].nodes) Walk(l, r, glm::mat4(1.0f));
  }
  return l;
}

template <typename T>
const T* Data(const tinygltf::Model& m, int accessor) {
  const auto& a = m.accessors[static_cast<size_t>(accessor)];
  const auto& v = m.bufferViews[static_cast<size_t>(a.bufferView)];
  return reinterpret_cast<const T*>(m.buffers[static_cast<size_t>(v.buffer)].data.data() + v.byteOffset + a.byteOffset);
}

std::vector<uint32_t> Indices(const tinygltf::Model& m, const tinygltf::Primitive& p) {
  const auto& a = m.accessors[static_cast<size_t>(p.indices)];
  std::vector<uint32_t> out(a.count);
  for (size_t i = 0; i < a.count; ++i) {
    out[i] = a.componentType == TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT ? Data<uint16_t>(m, p.indices)[i]
                                                                       : Data<uint32_t>(m, p.indices)[i];
  }
  return out;
}

size_t Triangles(const tinygltf::Model& m) {
  size_t n = 0;
  for (const auto& node : m.nodes) {
    if (node.mesh < 0) continue;
    for (const auto& p : m.meshes[static_cast<size_t>(node.mesh)].primitives) {
      n += m.accessors[static_cast<size_t>(p.indices)].count / 3;
    }
  }
  return n;
}

// Bounds of every vertex in the scene (bind pose).
std::pair<glm::vec3, glm::vec3> Bounds(const Loaded& l) {
  glm::vec3 lo(1e30f), hi(-1e30f);
  for (size_t i = 0; i < l.model.nodes.size(); ++i) {
    const auto& node = l.model.nodes[i];
    if (node.mesh < 0) continue;
    for (const auto& p : l.model.meshes[static_cast<size_t>(node.mesh)].primitives) {
      const int acc = p.attributes.at("POSITION");
      const float* pos = Data<float>(l.model, acc);
      for (size_t v = 0; v < l.model.accessors[static_cast<size_t>(acc)].count; ++v) {
        const glm::vec3 w = glm::vec3(l.world[i] * glm::vec4(pos[3 * v], pos[3 * v + 1], pos[3 * v + 2], 1.0f));
        lo = glm::min(lo, w);
        hi = glm::max(hi, w);
      }
    }
  }
  return {lo, hi};
}

// Signed volume of a mesh's triangles: positive when closed shapes face outwards.
double SignedVolume(const tinygltf::Model& m, const tinygltf::Mesh& mesh) {
  double v = 0;
  for (const auto& p : mesh.primitives) {
    const float* pos = Data<float>(m, p.attributes.at("POSITION"));
    const std::vector<uint32_t> idx = Indices(m, p);
    for (size_t i = 0; i + 2 < idx.size(); i += 3) {
      const glm::dvec3 a(pos[3 * idx[i]], pos[3 * idx[i] + 1], pos[3 * idx[i] + 2]);
      const glm::dvec3 b(pos[3 * idx[i + 1]], pos[3 * idx[i + 1] + 1], pos[3 * idx[i + 1] + 2]);
      const glm::dvec3 c(pos[3 * idx[i + 2]], pos[3 * idx[i + 2] + 1], pos[3 * idx[i + 2] + 2]);
      v += glm::dot(a, glm::cross(b, c)) / 6.0;
    }
  }
  return v;
}

// The lines of a stamp file: every file the run wrote.
std::vector<std::string> StampLines(const fs::path& stamp) {
  std::vector<std::string> lines;
  std::ifstream in(stamp);
  for (std::string line; std::getline(in, line);) {
    if (!line.empty()) lines.push_back(line);
  }
  return lines;
}

// Reads the build's models and the tables they came from.
class ModelGeneratorTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    dogs_ = new json(ReadJson(kDogTable));
    items_ = new json(ReadJson(kItemTable));
  }
  static void TearDownTestSuite() {
    delete dogs_;
    delete items_;
  }
  void SetUp() override {
    ASSERT_TRUE(fs::exists(kBuilt / "models.stamp")) << kBuilt << " holds no models: the models target writes them";
  }

  static json* dogs_;
  static json* items_;
};

json* ModelGeneratorTest::dogs_ = nullptr;
json* ModelGeneratorTest::items_ = nullptr;

TEST_F(ModelGeneratorTest, EveryModelLoadsAndHasATemplate) {
  size_t models = 0;
  for (const std::string& path : StampLines(kBuilt / "models.stamp")) {
    if (path.ends_with(".glb")) {
      ++models;
      const Loaded l = Load(kBuilt / path);
      EXPECT_GT(Triangles(l.model), 0u) << path;
    }
    if (!path.ends_with(".prefab")) continue;
    const json t = ReadJson(kBuilt / path);
    const std::string model = t.at("model").get<std::string>();
    ASSERT_TRUE(model.starts_with("Assets/")) << path;
    EXPECT_TRUE(fs::exists(kBuilt / model.substr(7))) << path << " -> " << model;
    EXPECT_EQ(t.at("name").get<std::string>(), fs::path(model).stem().string()) << path;
  }
  const size_t dogs = dogs_->size(), items = items_->size();
  // Dogs, decorations per dog, icons of both and the coin, chest, three blocks, mark and wall.
  EXPECT_EQ(models, dogs + dogs * items + dogs + items + 1 + 1 + 3 + 2);
  EXPECT_TRUE(fs::exists(kBuilt / "Templates/Element/TakeOffMark.prefab"));
  EXPECT_TRUE(fs::exists(kBuilt / "Templates/Element/StartWall.prefab"));
}

TEST_F(ModelGeneratorTest, DogsHavePartsJointsAndClips) {
  const std::vector<std::string> parts = {"Body",  "Head",       "Snout",       "Ear_L",     "Ear_R",  "Eye_L",
                                          "Eye_R", "Nose",       "Leg_FL",      "Leg_FR",    "Leg_BL", "Leg_BR",
                                          "Tail",  "Joint_Head", "Joint_Cloak", "Joint_Body"};
  for (const auto& [id, row] : dogs_->items()) {
    const std::string asset = row.at("Asset").get<std::string>();
    const Loaded l = Load(kBuilt / ("Models/Dogs/" + asset + ".glb"));
    ASSERT_EQ(l.model.scenes.at(0).nodes.size(), 1u) << asset;
    EXPECT_EQ(l.model.nodes[static_cast<size_t>(l.model.scenes[0].nodes[0])].name, asset);
    for (const std::string& p : parts) EXPECT_GE(l.Node(p), 0) << asset << " has no " << p;
    EXPECT_EQ(l.Animations(), (std::set<std::string>{"Stand", "Run", "Fly", "Roll", "Slide"})) << asset;
    const size_t tris = Triangles(l.model);
    EXPECT_GT(tris, 200u) << asset;
    EXPECT_LT(tris, 3000u) << asset;

    // Standing on y = 0, about a unit long, nose forward (+z), tail behind.
    const auto [lo, hi] = Bounds(l);
    EXPECT_NEAR(lo.y, 0.0f, 0.01f) << asset;
    EXPECT_GT(hi.z - lo.z, 0.75f) << asset;
    EXPECT_LT(hi.z - lo.z, 1.45f) << asset;
    auto at = [&](const char* name) { return glm::vec3(l.world[static_cast<size_t>(l.Node(name))][3]); };
    EXPECT_GT(at("Nose").z, 0.2f) << asset;
    EXPECT_LT(at("Tail").z, -0.1f) << asset;
    EXPECT_LT(at("Eye_L").x, 0.0f) << asset;  // x right: the left eye is at -x
    EXPECT_GT(at("Joint_Head").y, at("Joint_Cloak").y) << asset;
    EXPECT_GT(at("Leg_FL").y, 0.05f) << asset;  // hips above the ground: rotation swings the leg

    // Closed parts are wound outwards.
    for (const auto& n : l.model.nodes) {
      if (n.mesh < 0) continue;
      EXPECT_GT(SignedVolume(l.model, l.model.meshes[static_cast<size_t>(n.mesh)]), 0.0) << asset << "/" << n.name;
    }

    // Clips loop: the first and last keys of every channel give the same pose.
    for (const auto& anim : l.model.animations) {
      for (const auto& ch : anim.channels) {
        const auto& s = anim.samplers[static_cast<size_t>(ch.sampler)];
        EXPECT_EQ(s.interpolation, "LINEAR");
        const auto& out = l.model.accessors[static_cast<size_t>(s.output)];
        const int w = ch.target_path == "rotation" ? 4 : 3;
        const float* v = Data<float>(l.model, s.output);
        const float* last = v + (out.count - 1) * w;
        double same = 0, flipped = 0;
        for (int i = 0; i < w; ++i) {
          same = std::max(same, static_cast<double>(std::abs(v[i] - last[i])));
          flipped = std::max(flipped, static_cast<double>(std::abs(v[i] + last[i])));
        }
        EXPECT_LT(w == 4 ? std::min(same, flipped) : same, 1e-3) << asset << " " << anim.name << " " << ch.target_path;
      }
    }
  }
}

TEST_F(ModelGeneratorTest, DecorationsExistForEveryDogAndFitIt) {
  for (const auto& [itemId, item] : items_->items()) {
    const std::string asset = item.at("Asset").get<std::string>();
    std::set<float> lengths;
    for (const auto& [dogId, dog] : dogs_->items()) {
      const std::string name = asset + dog.at("ItemAsset").get<std::string>();
      const Loaded l = Load(kBuilt / ("Models/Decorate/" + name + ".glb"));
      ASSERT_FALSE(l.model.scenes.empty()) << name;
      EXPECT_EQ(l.model.nodes[static_cast<size_t>(l.model.scenes[0].nodes.at(0))].name, name);
      EXPECT_LT(Triangles(l.model), 3000u) << name;
      // Built round the joint: near the origin.
      const auto [lo, hi] = Bounds(l);
      EXPECT_LT(glm::length(glm::max(glm::abs(lo), glm::abs(hi))), 1.0f) << name;
      lengths.insert(std::round((hi.z - lo.z) * 1000.0f));
    }
    EXPECT_GT(lengths.size(), 1u) << asset << ": the same size on every dog";
  }
}

TEST_F(ModelGeneratorTest, IconsFitTheUnitCube) {
  std::vector<std::string> names = {"Coin"};
  for (const json* table : {dogs_, items_}) {
    for (const auto& [id, row] : table->items())
      names.push_back(std::string("i").append(row.at("Asset").get<std::string>()));
  }
  for (const std::string& n : names) {
    const Loaded l = Load(kBuilt / ("Models/Icon3D/" + n + ".glb"));
    const auto [lo, hi] = Bounds(l);
    const glm::vec3 size = hi - lo, centre = (hi + lo) * 0.5f;
    EXPECT_NEAR(std::max({size.x, size.y, size.z}), 1.0f, 0.01f) << n;
    EXPECT_LT(glm::length(centre), 0.01f) << n;
  }
}

TEST_F(ModelGeneratorTest, StreetBlocksKeepTheirBudgetAndLength) {
  for (const char* name : {"Map01", "Map02", "Map03"}) {
    const Loaded l = Load(kBuilt / (std::string("Models/StreetBlocks/") + name + ".glb"));
    EXPECT_LT(Triangles(l.model), 25000u) << name;
    // Cut into stretches along the street, each a mesh of one primitive per material,
    // lying (within a few units) in its own stretch; the long sheets in "Spans".
    EXPECT_LE(l.model.meshes.size(), 6u) << name;
    for (size_t n = 0; n < l.model.nodes.size(); ++n) {
      const tinygltf::Node& node = l.model.nodes[n];
      if (node.mesh < 0) continue;
      const tinygltf::Mesh& mesh = l.model.meshes[static_cast<size_t>(node.mesh)];
      // (materials laid on other surfaces have twins marked so, drawn as primitives of their own)
      EXPECT_LE(mesh.primitives.size(), 28u) << name << " " << node.name;
      if (node.name == "Spans") continue;
      ASSERT_EQ(node.name.rfind("Piece", 0), 0u) << name << " " << node.name;
      const float start = 100.0f * std::stof(node.name.substr(5));
      for (const tinygltf::Primitive& p : mesh.primitives) {
        const tinygltf::Accessor& at = l.model.accessors[static_cast<size_t>(p.attributes.at("POSITION"))];
        EXPECT_GE(at.minValues[2], start - 5.0f - 1e-3f) << name << " " << node.name;
        EXPECT_LE(at.maxValues[2], start + 105.0f + 1e-3f) << name << " " << node.name;
      }
    }
    // Paint, panes, doors and paths are marked as lying on other surfaces.
    const auto marked = std::count_if(l.model.materials.begin(), l.model.materials.end(), [](const tinygltf::Material& m) {
      return m.extras.IsObject() && m.extras.Has("onSurface") && m.extras.Get("onSurface").Get<bool>();
    });
    EXPECT_GE(marked, 3) << name;
    const auto [lo, hi] = Bounds(l);
    EXPECT_GE(lo.z, 0.0f) << name;
    EXPECT_LE(hi.z, 500.0f) << name;
    const int ground = l.Node("Ground");
    ASSERT_GE(ground, 0) << name;
    const tinygltf::Value& extras = l.model.nodes[static_cast<size_t>(ground)].extras;
    ASSERT_TRUE(extras.IsObject()) << name;
    EXPECT_EQ(extras.Get("collider").Get<std::string>(), "box");
    const tinygltf::Value &size = extras.Get("size"), &centre = extras.Get("center");
    ASSERT_EQ(size.ArrayLen(), 3u);
    ASSERT_EQ(centre.ArrayLen(), 3u);
    EXPECT_NEAR(centre.Get(1).GetNumberAsDouble() + size.Get(1).GetNumberAsDouble() / 2, 0.0, 1e-6) << name;
    EXPECT_GE(size.Get(2).GetNumberAsDouble(), 500.0) << name;
    EXPECT_NEAR(centre.Get(2).GetNumberAsDouble(), 250.0, 1e-6) << name;
  }
}

// A face as its corners, in order: what the renderer draws of it.
using Face = std::vector<tools::Vec3>;

std::vector<Face> Triangles(const tools::MeshBuilder& m) {
  std::vector<Face> out;
  for (size_t i = 0; i + 2 < m.indices.size(); i += 3) {
    out.push_back({m.positions[m.indices[i]], m.positions[m.indices[i + 1]], m.positions[m.indices[i + 2]]});
  }
  return out;
}

TEST(StreetSplit, EachFaceGoesToOnePieceWholeAndInOrder) {
  // Pieces 10 long, 3 of them, faces may reach 1 past their piece. Material 0: a quad in
  // piece 0, one across the 10 mark but within the slack (piece 1 by its centre), a
  // quad longer than a piece, one before the street; material 1: a triangle in piece 2
  // and one past the last piece.
  tools::MeshParts parts;
  parts[0].Quad({0, 0, 1}, {0, 0, 4}, {1, 0, 4}, {1, 0, 1});
  parts[0].Quad({0, 0, 9.5f}, {0, 0, 10.8f}, {1, 0, 10.8f}, {1, 0, 9.5f});
  parts[0].Quad({0, 0, 2}, {0, 0, 28}, {1, 0, 28}, {1, 0, 2});
  parts[0].Quad({0, 0, -3}, {0, 0, -1}, {1, 0, -1}, {1, 0, -3});
  parts[1].Tri({0, 0, 21}, {0, 0, 25}, {1, 0, 21});
  parts[1].Tri({0, 0, 31}, {0, 0, 35}, {1, 0, 31});
  const std::vector<tools::MeshParts> pieces = tools::SplitAlongZ(parts, 10.0f, 3, 1.0f);
  ASSERT_EQ(pieces.size(), 4u);

  struct Row {
    size_t piece;
    int material;
    std::vector<size_t> faces;  // of the material's triangles in parts, in order
  };
  const Row rows[] = {
      {0, 0, {0, 1}}, {1, 0, {2, 3}}, {2, 1, {0}}, {3, 0, {4, 5, 6, 7}}, {3, 1, {1}},
  };
  std::map<int, std::vector<Face>> whole;
  for (const auto& [material, mesh] : parts) whole[material] = Triangles(mesh);
  std::map<int, std::vector<Face>> together;
  for (const Row& row : rows) {
    SCOPED_TRACE("piece " + std::to_string(row.piece) + " material " + std::to_string(row.material));
    const auto found = pieces[row.piece].find(row.material);
    ASSERT_NE(found, pieces[row.piece].end());
    const std::vector<Face> got = Triangles(found->second);
    std::vector<Face> want;
    for (size_t f : row.faces) want.push_back(whole[row.material][f]);
    EXPECT_EQ(got, want);
    // A quad keeps its four shared corners and their normals.
    EXPECT_EQ(found->second.positions.size(), found->second.normals.size());
    EXPECT_EQ(found->second.positions.size(), row.material == 0 ? row.faces.size() * 2 : row.faces.size() * 3);
    together[row.material].insert(together[row.material].end(), got.begin(), got.end());
  }
  size_t primitives = 0;
  for (const tools::MeshParts& piece : pieces) primitives += piece.size();
  EXPECT_EQ(primitives, std::size(rows));  // nothing else was made
  // The pieces together are the parts: the same triangles, none twice.
  for (auto& [material, faces] : whole) {
    std::sort(faces.begin(), faces.end());
    std::sort(together[material].begin(), together[material].end());
    EXPECT_EQ(together[material], faces) << "material " << material;
  }
}

TEST_F(ModelGeneratorTest, StreetPiecesSitWhereTheRunNeedsThem) {
  const Loaded mark = Load(kBuilt / "Models/Street/TakeOffMark.glb");
  const auto [mlo, mhi] = Bounds(mark);
  EXPECT_NEAR(mhi.x - mlo.x, 8.0f, 0.5f);  // across the road
  EXPECT_LT(mhi.y, 0.05f);                 // flat on it
  EXPECT_GE(mlo.y, 0.0f);
  EXPECT_LT(std::abs(mlo.z + mhi.z) * 0.5f, 2.0f);  // at the origin
  const Loaded wall = Load(kBuilt / "Models/Street/StartWall.glb");
  const auto [wlo, whi] = Bounds(wall);
  EXPECT_LE(whi.z, 0.0f);  // behind the street's start
  EXPECT_GT(whi.x - wlo.x, 8.0f);
}

TEST_F(ModelGeneratorTest, ChestOpensItsLid) {
  const Loaded l = Load(kBuilt / "Models/Treasure/Treasure.glb");
  ASSERT_GE(l.Node("Lid"), 0);
  EXPECT_EQ(l.Animations(), (std::set<std::string>{"Idle", "Show"}));
  for (const auto& n : l.model.nodes) {
    if (n.mesh < 0) continue;
    EXPECT_GT(SignedVolume(l.model, l.model.meshes[static_cast<size_t>(n.mesh)]), 0.0) << n.name;
  }
}

// The checks above read the build's output. A fresh run writes the same files with the
// same bytes, so they hold for every run, and reports the triangles of what it wrote. Its
// folder holds what an earlier run left: a model that run wrote and this one does not is
// removed; other files are left alone.
TEST_F(ModelGeneratorTest, AFreshRunGivesTheBuildsBytesAndDropsStaleFiles) {
  const fs::path fresh = FreshDir("fresh");
  fs::create_directories(fresh / "Models/Dogs");
  std::ofstream(fresh / "Models/Dogs/Gone.glb") << "x";
  std::ofstream(fresh / "Other.txt") << "x";
  std::ofstream(fresh / "models.stamp") << "Models/Dogs/Gone.glb\n";
  const auto r = tools::GenerateModels(kDogTable, kItemTable, fresh);
  ASSERT_TRUE(r.ok) << r.error;
  EXPECT_FALSE(fs::exists(fresh / "Models/Dogs/Gone.glb"));
  EXPECT_TRUE(fs::exists(fresh / "Other.txt"));

  EXPECT_EQ(ReadBytes(kBuilt / "models.stamp"), ReadBytes(fresh / "models.stamp"));
  ASSERT_EQ(r.files.size(), StampLines(kBuilt / "models.stamp").size());
  for (const auto& f : r.files) {
    EXPECT_EQ(ReadBytes(kBuilt / f.path), ReadBytes(fresh / f.path)) << f.path;
    if (f.path.ends_with(".glb")) {
      EXPECT_EQ(Triangles(Load(fresh / f.path).model), f.triangles) << f.path;
    }
  }
  fs::remove_all(fresh);
}

TEST(ModelGeneratorInput, UnknownNamesGetFallbacksAndBadRowsAreRefused) {
  const fs::path dir = FreshDir("c");
  fs::create_directories(dir);
  std::ofstream(dir / "Dogs.json")
      << R"({"Mystery": {"LocalName": "x", "Asset": "2000_mystery_run", "ItemAsset": "_2000"}})";
  std::ofstream(dir / "Items.json") << R"({"A": {"Asset": "Head_Sombrero", "Type": 0},
    "B": {"Asset": "Cloak_Thing", "Type": 1}, "C": {"Asset": "Body_Stuff", "Type": 2}})";
  const auto r = tools::GenerateModels(dir / "Dogs.json", dir / "Items.json", dir / "out");
  ASSERT_TRUE(r.ok) << r.error;
  for (const char* f : {"Models/Dogs/2000_mystery_run.glb", "Models/Decorate/Head_Sombrero_2000.glb",
                        "Models/Decorate/Cloak_Thing_2000.glb", "Models/Decorate/Body_Stuff_2000.glb"}) {
    const Loaded l = Load(dir / "out" / f);
    EXPECT_GT(Triangles(l.model), 0u) << f;
  }

  std::ofstream(dir / "Bad.json") << R"({"A": {"Asset": "Head_Hat", "Type": 7}})";
  const auto bad = tools::GenerateModels(dir / "Dogs.json", dir / "Bad.json", dir / "out2");
  EXPECT_FALSE(bad.ok);
  EXPECT_NE(bad.error.find("\"A\""), std::string::npos) << bad.error;
  std::ofstream(dir / "Escape.json") << R"({"A": {"Asset": "../../x", "ItemAsset": "_1"}})";
  EXPECT_FALSE(tools::GenerateModels(dir / "Escape.json", dir / "Items.json", dir / "out3").ok);
  fs::remove_all(dir);
}

}  // namespace
