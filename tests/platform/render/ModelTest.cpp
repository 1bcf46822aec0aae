/*
 * Checks that glTF models load, turn into object trees, and reach templates and scene files by
 * address. The first tests need no engine: they load one box document as text and as binary,
 * compare the result field by field, then damage it one way at a time and match the error text.
 * The instance tests load that model afresh for each test and step frames to watch its clips move
 * objects. The template tests write assets and an address map to a temporary folder, open a store
 * on them, and step frames until a load is done.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>
#include <vector>

#include "platform/assets/AssetStore.h"
#include "platform/assets/ComponentRegistry.h"
#include "platform/assets/Prefab.h"
#include "platform/core/EngineFixture.h"
#include "platform/core/Scene.h"
#include "platform/render/Animator.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Model.h"
#include "platform/render/RenderComponents.h"
#include "support/SourceTree.h"

namespace engine {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

const fs::path kData = test_support::SourceTree() / "tests/platform/render/data";

// A file that cannot be opened gives an empty string, not an error, so a wrong path only shows
// later, as a parse failure in BoxJson or a failed Load.
std::string ReadAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The box model: Root (at y = 1) with Child, whose mesh is a box (red) and a quad
// (glass); "Move" takes Child from x = 0 to 2 and turns it 90 degrees about y over 1 s,
// "Hop" steps Root from y = 1 to 2 at 0.5 s.
json BoxJson() { return json::parse(ReadAll(kData / "BoxModel.gltf")); }

// Writes the low byte first whatever the host's byte order, because numbers in a .glb are
// little-endian: 12 becomes the bytes 0C 00 00 00.
void PutU32(std::string& out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>(v >> (8 * i)));
}

// The inverse of PutU32: it starts at the highest byte and shifts down to the lowest. The cast to
// uint8_t keeps a byte of 0x80 or more from spreading its sign bit where char is signed. Four
// bytes have to exist from the given offset.
uint32_t GetU32(const std::string& in, size_t at) {
  uint32_t v = 0;
  for (int i = 3; i >= 0; --i) v = v << 8 | static_cast<uint8_t>(in[at + static_cast<size_t>(i)]);
  return v;
}

// The same document as a .glb: the base64 buffer moves into the binary chunk.
std::string ToGlb(json doc) {
  // Relies on buffer 0 being a data URI, whose header ends at the first comma; the base64 digits
  // follow it.
  const std::string uri = doc["buffers"][0]["uri"];
  const std::string base64 = uri.substr(uri.find(',') + 1);
  std::string bin;
  uint32_t bits = 0;
  int count = 0;
  for (char c : base64) {
    // A digit's place in this alphabet is its 6-bit value. The padding sign is not in the alphabet
    // and is skipped, so count covers real digits only and its remainder tells how long the tail
    // is.
    const size_t v = std::string("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/").find(c);
    if (v == std::string::npos) continue;
    bits = bits << 6 | static_cast<uint32_t>(v);
    if (++count % 4 == 0) {
      // Four digits make 24 bits, which leave as three bytes from the top down: "TWFu" gathers
      // 0x4D616E and gives "Man".
      for (int s = 16; s >= 0; s -= 8) bin.push_back(static_cast<char>(bits >> s));
      bits = 0;
    }
  }
  // A tail of three digits has 18 bits, two bytes and 2 spare bits, hence the shifts by 10 and 2.
  // A tail of two digits has 12 bits, one byte and 4 spare bits, hence the shift by 4.
  if (count % 4 == 3) {
    bin.push_back(static_cast<char>(bits >> 10));
    bin.push_back(static_cast<char>(bits >> 2));
  } else if (count % 4 == 2) {
    bin.push_back(static_cast<char>(bits >> 4));
  }
  // In a .glb, a first buffer without a uri is the one that means the binary chunk.
  doc["buffers"][0].erase("uri");
  // Chunks have to end on a 4-byte boundary. The text is padded with spaces, which JSON ignores,
  // and the binary data with zeros; both happen before any length is written, so the lengths
  // include the padding.
  std::string text = doc.dump();
  while (text.size() % 4) text.push_back(' ');
  while (bin.size() % 4) bin.push_back('\0');
  std::string glb = "glTF";
  PutU32(glb, 2);
  // The total counts the 12-byte file header, then each chunk with its own 8 bytes of length and
  // type.
  PutU32(glb, static_cast<uint32_t>(12 + 8 + text.size() + 8 + bin.size()));
  PutU32(glb, static_cast<uint32_t>(text.size()));
  glb += "JSON" + text;
  PutU32(glb, static_cast<uint32_t>(bin.size()));
  // The length is given because the type ends in a zero byte, which would otherwise end the string
  // after three characters.
  glb += std::string("BIN\0", 4) + bin;
  return glb;
}

::testing::AssertionResult Near(const glm::vec3& actual, const glm::vec3& expected, float tolerance = 1e-3f) {
  // Compares each axis by itself, with the tolerance included. A NaN fails the comparison, so it
  // is reported as a difference.
  if (glm::all(glm::lessThanEqual(glm::abs(actual - expected), glm::vec3(tolerance)))) {
    return ::testing::AssertionSuccess();
  }
  return ::testing::AssertionFailure() << "(" << actual.x << ", " << actual.y << ", " << actual.z << ") is not ("
                                       << expected.x << ", " << expected.y << ", " << expected.z << ")";
}

// Lists direct children only, in sibling order, so callers can check order as well as presence.
std::vector<std::string> ChildNames(const GameObject& go) {
  std::vector<std::string> names;
  for (Transform* t : go.transform().Children()) names.push_back(t->gameObject().name);
  return names;
}

// Runs the same expectations over both forms, so a difference between the text and binary readers
// shows up under the form's name.
TEST(ModelTest, ImportsNodesMeshesMaterialsAndClips) {
  const struct {
    const char* Form;
    std::string Bytes;
    const char* File;
  } forms[] = {
      {"text", ReadAll(kData / "BoxModel.gltf"), "BoxModel.gltf"},
      {"binary", ToGlb(BoxJson()), "BoxModel.glb"},
  };
  for (const auto& f : forms) {
    SCOPED_TRACE(f.Form);
    std::string error;
    const auto model = ModelAsset::Load(f.Bytes, (kData / f.File).string(), error);
    ASSERT_NE(model, nullptr) << error;
    // The model takes its name from the path it was given, without folder or extension.
    EXPECT_EQ(model->name, "BoxModel");

    ASSERT_EQ(model->nodes.size(), 2u);
    EXPECT_THAT(model->roots, ElementsAre(0));
    const ModelNode& root = model->nodes[0];
    const ModelNode& child = model->nodes[1];
    EXPECT_EQ(root.name, "Root");
    EXPECT_TRUE(Near(root.position, {0, 1, 0}));
    EXPECT_THAT(root.children, ElementsAre(1));
    EXPECT_EQ(child.parent, 0);
    EXPECT_EQ(child.mesh, 0);
    // Extras are kept as JSON text. Parsing them before comparing keeps spacing out of the check;
    // a node without extras has an empty string.
    EXPECT_EQ(json::parse(child.extras), json({{"socket", "head"}}));
    EXPECT_EQ(root.extras, "");
    EXPECT_EQ(model->NodePath(1), "Root/Child");

    ASSERT_EQ(model->meshes.size(), 1u);
    const Mesh& mesh = *model->meshes[0].mesh;
    // The box's 12 triangles and the quad's 2, or 42 indices in all.
    EXPECT_EQ(model->TriangleCount(), 14u);
    ASSERT_EQ(mesh.subMeshCount(), 2u);
    EXPECT_EQ(mesh.GetSubMesh(0).indexCount, 36u);
    // Both primitives share one index list, so the quad's part starts where the box's 36 indices
    // end. Vertices are joined the same way: 0 to 7 are the box's corners and 8 to 11 the quad's.
    EXPECT_EQ(mesh.GetSubMesh(1).indexStart, 36u);
    EXPECT_EQ(mesh.GetSubMesh(1).indexCount, 6u);
    ASSERT_EQ(mesh.vertexCount(), 12u);
    EXPECT_TRUE(Near(mesh.bounds().size(), {2, 2, 1}));
    // No axis flip and no winding flip: the box's triangles and made normals face out.
    const auto& p = mesh.positions();
    for (size_t i = 0; i < 36; i += 3) {
      const glm::vec3 a = p[mesh.indices()[i]], b = p[mesh.indices()[i + 1]], c = p[mesh.indices()[i + 2]];
      // The cross product is the side the winding faces, and a + b + c points from the origin
      // towards the triangle's middle. For a box around the origin, a positive dot product means
      // the triangle faces out.
      EXPECT_GT(glm::dot(glm::cross(b - a, c - a), a + b + c), 0.0f) << "triangle " << i / 3;
    }
    for (size_t v = 0; v < 8; ++v) EXPECT_GT(glm::dot(mesh.normals()[v], p[v]), 0.5f) << "vertex " << v;
    EXPECT_TRUE(Near(mesh.normals()[8], {0, 0, -1}));
    // Vertex colours: white where the primitive has none; linear red stays red; alpha as is.
    ASSERT_EQ(mesh.colors().size(), 12u);
    EXPECT_EQ(mesh.colors()[0], Color::White());
    EXPECT_NEAR(mesh.colors()[8].r, 1.0f, 1e-6f);
    EXPECT_EQ(mesh.colors()[8].g, 0.0f);
    EXPECT_FLOAT_EQ(mesh.colors()[11].a, 0.5f);

    ASSERT_EQ(model->materials.size(), 2u);
    EXPECT_EQ(model->meshes[0].materials, model->materials);
    const Material& red = *model->materials[0];
    EXPECT_EQ(red.name, "Red");
    // Colour factors are linear in the file and stored as display values: 1.055 * 0.214^(1/2.4) -
    // 0.055 is about 0.5. Alpha is not converted, as the glass material's 0.5 shows.
    EXPECT_NEAR(red.color.r, 0.5f, 1e-3f) << "linear 0.214 is display 0.5";
    EXPECT_EQ(red.color.g, 0.0f);
    EXPECT_FALSE(red.transparent || red.doubleSided || red.unlit || red.onSurface);
    const Material& glass = *model->materials[1];
    EXPECT_TRUE(glass.transparent && glass.doubleSided && glass.unlit && glass.onSurface);
    EXPECT_FLOAT_EQ(glass.color.a, 0.5f);

    ASSERT_EQ(model->clips.size(), 2u);
    const AnimationClip& move = *model->clips[0];
    EXPECT_EQ(move.name, "Move");
    EXPECT_FLOAT_EQ(move.duration, 1.0f);
    ASSERT_EQ(move.channels.size(), 2u);
    // Channels name their target by its path below the model's top, which lets a clip be bound to
    // any instance by looking the path up there.
    EXPECT_EQ(move.channels[0].target, "Root/Child");
    EXPECT_EQ(move.channels[1].path, AnimationPath::Rotation);
    const auto hop = model->FindClip("Hop");
    ASSERT_NE(hop, nullptr);
    EXPECT_FLOAT_EQ(hop->duration, 0.5f);
    EXPECT_EQ(hop->channels[0].target, "Root");
    EXPECT_EQ(hop->channels[0].interpolation, AnimationInterpolation::Step);
  }
}

// A model's meshes stay packed from loading to their first draw: a flat-shaded box (24
// corners at 8 places with 6 normals, 16-bit indices in the file) holds less than half
// of its full lists, a second load of it shares that, and reading gives the box back.
TEST(ModelTest, LoadedMeshesStayPackedUntilRead) {
  // The order of the checks matters here: packed state, size and sharing are looked at first,
  // because reading a list unpacks the mesh.
  std::string error;
  const auto model = ModelAsset::LoadFile((kData / "FlatBox.gltf").string(), error);
  ASSERT_NE(model, nullptr) << error;
  ASSERT_EQ(model->meshes.size(), 1u);
  Mesh& mesh = *model->meshes[0].mesh;
  EXPECT_TRUE(mesh.packed());
  EXPECT_FALSE(mesh.keepData);
  ASSERT_EQ(mesh.vertexCount(), 24u);
  ASSERT_EQ(mesh.indexCount(), 36u);
  // With 12-byte vectors and 4-byte indices this is 24 * 2 * 12 + 36 * 4 = 720 bytes, so the
  // packed form may take 360 at most.
  const size_t full = 24 * 2 * sizeof(glm::vec3) + 36 * sizeof(uint32_t);
  EXPECT_LE(mesh.DataBytes(), full / 2);
  EXPECT_TRUE(Near(mesh.bounds().size(), {1, 1, 1}));
  // The same mesh in another model shares the packed copy.
  const auto again = ModelAsset::LoadFile((kData / "FlatBox.gltf").string(), error);
  ASSERT_NE(again, nullptr) << error;
  EXPECT_TRUE(again->meshes[0].mesh->SharesPackedListsWith(mesh));

  // This read of the normals is what unpacks the mesh; checks on the packed lists belong above it.
  ASSERT_EQ(mesh.normals().size(), 24u);
  EXPECT_FALSE(mesh.packed());
  for (size_t i = 0; i < 36; i += 3) {
    const uint32_t a = mesh.indices()[i], b = mesh.indices()[i + 1], c = mesh.indices()[i + 2];
    const glm::vec3 front = glm::cross(mesh.positions()[b] - mesh.positions()[a], mesh.positions()[c] - mesh.positions()[a]);
    EXPECT_GT(glm::dot(front, mesh.normals()[a]), 0.0f) << "triangle " << i / 3;
    // In a flat-shaded box the corners of a triangle carry the same normal, so unpacking must not
    // have mixed up the normals of corners that share a place.
    EXPECT_EQ(mesh.normals()[a], mesh.normals()[c]);
  }
}

TEST(ModelTest, BrokenFilesFailWithAReasonNamingTheFile) {
  using Edit = std::function<void(json&)>;
  // A case takes one of three routes: an edit of the box document, raw bytes, or neither, which
  // selects the damaged binary chunk built in the loop. A new case with no edit and empty bytes
  // would therefore test that chunk, not an empty file.
  const struct {
    const char* Name;
    Edit Change;  // of the document, or null for the raw bytes below
    std::string Bytes;
    // Matched as part of the error, so it need only hold the telling words. The numbers come from
    // the edits: the box has 8 positions, so a count of 9 overruns the view, and pointing its
    // positions at a list of 4 makes index 4 the first one out of range.
    const char* Reason;
  } cases[] = {
      {"not glTF", nullptr, "hello", "not a glTF file"},
      {"bad JSON", nullptr, "{\"asset\": ", "Broken.gltf: parse error at line 1"},
      {"no version", [](json& d) { d.erase("asset"); }, "", "\"asset\" object not found"},
      {"missing buffer", [](json& d) { d["buffers"][0]["uri"] = "Gone.bin"; }, "", "Gone.bin"},
      {"accessor past its view", [](json& d) { d["accessors"][0]["count"] = 9; }, "",
       "POSITION: accessor 0 reads past the end of its buffer view"},
      {"view past its buffer", [](json& d) { d["bufferViews"][0]["byteLength"] = 4000; }, "",
       "buffer view 0 runs past the end of its buffer"},
      {"index out of range", [](json& d) { d["meshes"][0]["primitives"][0]["attributes"]["POSITION"] = 2; }, "",
       "index 4 is out of range (4 vertices)"},
      {"no such material", [](json& d) { d["meshes"][0]["primitives"][1]["material"] = 7; }, "", "no material 7"},
      {"on-surface flag not a flag", [](json& d) { d["materials"][1]["extras"]["onSurface"] = "yes"; }, "",
       "material 1: onSurface needs true or false"},
      {"two parents",
       [](json& d) {
         // Root already lists node 1 as its child, so this second claim breaks the rule that nodes
         // form a tree.
         d["nodes"].push_back({{"name", "Extra"}, {"children", {1}}});
       },
       "", "node 1 has more than one parent"},
      {"keys mismatch", [](json& d) { d["accessors"][7]["count"] = 1; }, "",
       "animation \"Move\" channel 0: 2 key times but 1 key values"},
      {"truncated glb", nullptr, ToGlb(BoxJson()).substr(0, 100), "truncated"},
      {"chunk past the end", nullptr, "", "binary chunk runs past the end"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    std::string bytes = c.Bytes;
    if (c.Change) {
      json doc = BoxJson();
      c.Change(doc);
      bytes = doc.dump();
    } else if (bytes.empty()) {
      // A .glb whose binary chunk claims 8 bytes more than the file holds.
      const std::string glb = ToGlb(BoxJson());
      // The JSON chunk's length is at offset 12 and its text starts at 20, so this is where the
      // binary chunk's length field begins.
      const size_t chunk = 20 + GetU32(glb, 12);
      bytes = glb.substr(0, chunk);
      // Only the length field is replaced: the old four bytes are skipped when the rest is
      // appended, so the file keeps its size and the header's total still agrees with it.
      PutU32(bytes, GetU32(glb, chunk) + 8);
      bytes += glb.substr(chunk + 4);
    }
    std::string error;
    // The binary cases go in under a .gltf name too and still expect .glb errors, so the form has
    // to be told from the bytes and not from the extension.
    EXPECT_EQ(ModelAsset::Load(bytes, (kData / "Broken.gltf").string(), error), nullptr);
    EXPECT_THAT(error, HasSubstr("Broken.gltf: "));
    EXPECT_THAT(error, HasSubstr(c.Reason));
  }
  std::string error;
  // LoadFile reports an unreadable file the same way Load reports bad content: a null result and a
  // reason that starts with the file's name.
  EXPECT_EQ(ModelAsset::LoadFile((kData / "Nowhere.glb").string(), error), nullptr);
  EXPECT_THAT(error, HasSubstr("Nowhere.glb: cannot read"));
}

class ModelInstanceTest : public engine_test::EngineFixture {
 protected:
  void SetUp() override {
    // A failed ASSERT in SetUp keeps the test body from running, so the tests can use model_
    // without checking it.
    std::string error;
    model_ = ModelAsset::Load(ReadAll(kData / "BoxModel.gltf"), "BoxModel.gltf", error);
    ASSERT_NE(model_, nullptr) << error;
  }
  std::shared_ptr<ModelAsset> model_;
};

// Builds one instance under a holder and one at the top level, then checks that they share meshes
// and materials but have their own objects and animators.
TEST_F(ModelInstanceTest, InstancesAreIndependentTreesSharingMeshes) {
  GameObject* holder = GameObject::Create("Holder");
  GameObject* a = model_->Instantiate(&holder->transform());
  GameObject* b = model_->Instantiate();
  ASSERT_NE(a, b);
  EXPECT_EQ(a->name, "BoxModel");
  EXPECT_EQ(a->transform().parent(), &holder->transform());
  EXPECT_EQ(b->transform().parent(), nullptr);
  for (GameObject* go : {a, b}) {
    EXPECT_THAT(ChildNames(*go), ElementsAre("Root"));
    Transform* child = go->transform().Find("Root/Child");
    ASSERT_NE(child, nullptr);
    EXPECT_TRUE(Near(go->transform().Find("Root")->localPosition(), {0, 1, 0}));
    auto* renderer = child->gameObject().GetComponent<MeshRenderer>();
    ASSERT_NE(renderer, nullptr);
    EXPECT_EQ(renderer->sharedMesh, model_->meshes[0].mesh);
    EXPECT_EQ(renderer->sharedMaterials, model_->materials);
    // Root has no mesh, so it gets no renderer; only nodes that draw something do.
    EXPECT_EQ(go->transform().Find("Root")->gameObject().GetComponent<MeshRenderer>(), nullptr);
    auto* animator = go->GetComponent<Animator>();
    ASSERT_NE(animator, nullptr);
    EXPECT_THAT(animator->StateNames(), ElementsAre("Move", "Hop"));
    EXPECT_EQ(animator->defaultState, "Move");
    // Move's two channels on Child and Hop's one on Root.
    EXPECT_EQ(animator->BoundChannelCount(), 3u);
  }
  EXPECT_NE(a->transform().Find("Root/Child"), b->transform().Find("Root/Child"));

  // Each plays on its own.
  b->GetComponent<Animator>()->SetEnabled(false);
  // Thirty frames are half a second, and Move takes Child from 0 to 2 over one second, so the
  // running instance is at x = 1 while the disabled one stays at 0.
  StepFrames(30);
  EXPECT_TRUE(Near(a->transform().Find("Root/Child")->localPosition(), {1, 0, 0}));
  EXPECT_TRUE(Near(b->transform().Find("Root/Child")->localPosition(), {0, 0, 0}));
}

TEST_F(ModelInstanceTest, BuildingUnderAnObjectKeepsItsAnimatorSettings) {
  // The object is given a layer, an animator and a child before the model arrives, to show that
  // BuildUnder adds to what is there: it reuses the animator, keeps its default state and puts
  // Root after Hat.
  GameObject* dog = GameObject::Create("Dog");
  dog->layer = 5;
  auto* animator = dog->AddComponent<Animator>();
  animator->defaultState = "Hop";
  GameObject::Create("Hat")->transform().SetParent(&dog->transform(), false);
  model_->BuildUnder(*dog);
  EXPECT_THAT(ChildNames(*dog), ElementsAre("Hat", "Root"));
  EXPECT_EQ(dog->transform().Find("Root/Child")->gameObject().layer, 5) << "model objects take the layer they join";
  EXPECT_EQ(dog->GetComponents<Animator>().size(), 1u);
  EXPECT_EQ(animator->defaultState, "Hop");
  StepFrames(1);
  EXPECT_EQ(animator->GetCurrentStateName(), "Hop");
}

// A component that points at an object by path, to see that references reach into a model.
class Pointer final : public Component {
 public:
  // Filled from a path in the template, so it can only be resolved once the model's objects exist,
  // and it has to point into its own instance.
  Handle<GameObject> target;
};

// Templates naming models, loaded through an address map in a temporary folder.
class ModelTemplateTest : public engine_test::EngineFixture {
 protected:
  void SetUp() override {
    // Component types are registered before any template is read, since templates refer to them by
    // name.
    RegisterRenderComponents();
    ComponentRegistry::Instance().Register<Pointer>("ModelTestPointer").Field("target", &Pointer::target);
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    // The test's name and the process id keep tests that run side by side out of each other's
    // folders; leftovers under the same name are removed first.
    folder_ = fs::path(::testing::TempDir()) / ("models_" + std::string(info->name()) + "_" + std::to_string(getpid()));
    fs::remove_all(folder_);
    fs::create_directories(folder_);
    Add("Assets/Models/Box.glb", ToGlb(BoxJson()));
    Add("Assets/Models/Bad.glb", "glTF but not really");
    Add("Assets/Templates/Dog.prefab", kDog);
    Add("Assets/Templates/BadModel.prefab", R"({"name": "Dog", "model": "Assets/Models/Bad.glb"})");
    // The model sits on a child object here, so this also covers models named below the template's
    // top object.
    Add("Assets/Templates/NoModel.prefab", R"({"name": "Dog", "children": [{"model": "Assets/Models/Gone.glb"}]})");
    // The address map is written from entries_, so every Add has to come before this point. An
    // entry is an address followed by a list holding its location.
    json list = json::array();
    for (const auto& [address, location] : entries_) list.push_back({address, {location}});
    // The temporary stream closes at the end of this statement, so the map is fully written before
    // the store opens it.
    std::ofstream(folder_ / "catalog.json") << json{{"version", 1}, {"entries", list}}.dump();
    store_ = std::make_unique<AssetStore>(engine, (folder_ / "catalog.json").string());
  }
  void TearDown() override {
    // The store goes before the engine it was built with, and the folder last, once nothing reads
    // from it.
    store_.reset();
    EngineFixture::TearDown();
    fs::remove_all(folder_);
  }

  // The address doubles as the file's location below the folder. Parent folders are made first
  // because opening a stream does not create them.
  void Add(const std::string& address, const std::string& bytes) {
    const fs::path path = folder_ / address;
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
    entries_.emplace_back(address, address);
  }

  // Pauses for real time between frames so that loading work can get on, and gives up after 5000
  // turns instead of hanging. It also advances game time, so call it before building objects whose
  // animation is measured.
  bool StepUntilDone(const LoadHandle& load) {
    for (int i = 0; i < 5000 && !load.IsDone(); ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
      StepFrames(1);
    }
    return load.IsDone();
  }

  // The model brings an animator of its own, yet the template lists one too: the result must be a
  // single animator with the template's settings.
  static constexpr const char* kDog = R"({"name": "Dog", "model": "Assets/Models/Box.glb",
    "components": [{"type": "Animator", "speed": 2, "defaultState": "Move"},
                   {"type": "ModelTestPointer", "target": "Root/Child"}],
    "children": [{"name": "Hat"}]})";

  fs::path folder_;
  std::vector<std::pair<std::string, std::string>> entries_;
  std::unique_ptr<AssetStore> store_;
};

TEST_F(ModelTemplateTest, TemplateLoadsWithItsModelAndBuildsItEachTime) {
  LoadHandle load = store_->Load("Assets/Templates/Dog.prefab", AssetStore::KindOf("Assets/Templates/Dog.prefab"));
  ASSERT_TRUE(StepUntilDone(load));
  auto dog = std::dynamic_pointer_cast<Prefab>(load.Result());
  ASSERT_NE(dog, nullptr) << load.Error();
  EXPECT_THAT(dog->ModelAddresses(), ElementsAre("Assets/Models/Box.glb"));
  EXPECT_TRUE(dog->HasAllModels());
  EXPECT_EQ(store_->InFlight(), 0u);
  // Only the template counts as resident, although its model is loaded as well.
  EXPECT_EQ(store_->Resident(), 1u) << "the model is held by the template, not by a load";
  EXPECT_EQ(AssetStore::KindOf("Assets/Models/Box.glb"), AssetKind::Model);
  // The extension is matched without regard to case.
  EXPECT_EQ(AssetStore::KindOf("Assets/Models/Box.GLTF"), AssetKind::Model);

  GameObject* first = dog->Instantiate();
  GameObject* second = dog->Instantiate();
  ASSERT_TRUE(first && second);
  for (GameObject* go : {first, second}) {
    EXPECT_THAT(ChildNames(*go), ElementsAre("Root", "Hat")) << "the model comes before the file's children";
    Transform* child = go->transform().Find("Root/Child");
    ASSERT_NE(child, nullptr);
    // Each copy's reference leads to the child in that copy, not to one shared between copies.
    EXPECT_EQ(go->GetComponent<Pointer>()->target.Get(), &child->gameObject());
    auto* animator = go->GetComponent<Animator>();
    ASSERT_NE(animator, nullptr);
    EXPECT_EQ(go->GetComponents<Animator>().size(), 1u);
    EXPECT_EQ(animator->speed, 2.0f);
  }
  EXPECT_NE(first->transform().Find("Root/Child"), second->transform().Find("Root/Child"));
  StepFrames(15);  // a quarter second at double speed: halfway
  EXPECT_TRUE(Near(first->transform().Find("Root/Child")->localPosition(), {1, 0, 0}));
  // Starts three quarters into the one-second clip, where x is 1.5, without touching the first
  // copy.
  second->GetComponent<Animator>()->Play("Move", 0, 0.75f);
  StepFrames(1);
  // One frame at double speed plays 2/60 s of the clip, and Child moves 2 units a second, which
  // adds 4/60 to both copies.
  EXPECT_TRUE(Near(second->transform().Find("Root/Child")->localPosition(), {1.5f + 4.0f / 60.0f, 0, 0}));
  EXPECT_TRUE(Near(first->transform().Find("Root/Child")->localPosition(), {1.0f + 4.0f / 60.0f, 0, 0}));
}

TEST_F(ModelTemplateTest, MissingOrBrokenModelFailsTheTemplate) {
  ExpectErrors();
  const struct {
    const char* Address;
    const char* Model;
    const char* Reason;
  } cases[] = {
      {"Assets/Templates/BadModel.prefab", "Assets/Models/Bad.glb", "Bad.glb: not a readable .glb"},
      {"Assets/Templates/NoModel.prefab", "Assets/Models/Gone.glb", "not in the address map"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Address);
    // Clearing per case lets the count below prove that one failure gives one log line, with no
    // extra line for the model inside it.
    log.Clear();
    LoadHandle load = store_->Load(c.Address, AssetKind::Template);
    ASSERT_TRUE(StepUntilDone(load));
    EXPECT_EQ(load.Result(), nullptr);
    EXPECT_THAT(load.Error(), HasSubstr(fs::path(c.Address).filename().string() + ": its model " + c.Model));
    EXPECT_THAT(load.Error(), HasSubstr(c.Reason));
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_EQ(log.Lines()[0].Text, "Asset load failed: " + load.Error());
  }
  // A failed load leaves nothing behind, neither work in flight nor an asset held.
  EXPECT_EQ(store_->InFlight(), 0u);
  EXPECT_EQ(store_->Resident(), 0u);
}

TEST_F(ModelTemplateTest, ClosingTheStoreWhileModelsLoadIsQuietAndClean) {
  LoadHandle load = store_->Load("Assets/Templates/Dog.prefab", AssetKind::Template);
  // Until the template waits for its model, when the timing allows.
  for (int i = 0; i < 5000 && store_->InFlight() < 2 && !load.IsDone(); ++i) {
    // Two loads in flight are the template and the model it waits for, the moment at which closing
    // is most interesting.
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
    StepFrames(1);
  }
  store_.reset();
  // Frames after the close give late work a chance to arrive with the store gone. The handle
  // outlives the store and must still end up done.
  StepFrames(2);
  ASSERT_TRUE(load.IsDone());
  // Timing decides whether the load finished before the close, so a result is accepted as well as
  // an error that says the store closed.
  if (!load.Result()) {
    EXPECT_THAT(load.Error(), HasSubstr("closed"));
  }
}

TEST_F(ModelTemplateTest, TemplateWithoutItsModelBuildsTheRest) {
  ExpectErrors();
  std::string error;
  // Parsing directly, without the store, leaves the template with a model address but no model.
  // Instantiate then logs one error and still builds the other children.
  auto dog = Prefab::Parse(R"({"name": "Dog", "model": "Assets/Models/Box.glb", "children": [{"name": "Hat"}]})",
                           "Dog.prefab", error);
  ASSERT_NE(dog, nullptr) << error;
  EXPECT_FALSE(dog->HasAllModels());
  GameObject* go = dog->Instantiate();
  ASSERT_NE(go, nullptr);
  EXPECT_THAT(ChildNames(*go), ElementsAre("Hat"));
  ASSERT_EQ(log.Lines().size(), 1u);
  EXPECT_EQ(log.Lines()[0].Level, LogLevel::Error);
  EXPECT_THAT(log.Lines()[0].Text, HasSubstr("Dog.prefab: built without its model Assets/Models/Box.glb"));

  // An empty address is refused at parsing, and the error gives the place in the document as a
  // path.
  EXPECT_EQ(Prefab::Parse(R"({"model": ""})", "Dog.prefab", error), nullptr);
  EXPECT_THAT(error, HasSubstr("Dog.prefab: /model: \"model\" must be the address of a model"));
}

TEST_F(ModelTemplateTest, SceneFileBuildsItsModels) {
  Scene scene("Street", 4);
  std::string error;
  // No frames are stepped before the result is checked, so the model has to be loaded and built
  // within this call.
  ASSERT_TRUE(BuildSceneFromJson(scene, R"({"objects": [{"name": "Dog", "model": "Assets/Models/Box.glb"}]})",
                                 "Street.scene", error))
      << error;
  ASSERT_EQ(scene.GetRootGameObjects().size(), 1u);
  EXPECT_NE(scene.GetRootGameObjects()[0]->transform().Find("Root/Child"), nullptr);

  Scene broken("Street", 4);
  EXPECT_FALSE(
      BuildSceneFromJson(broken, R"({"objects": [{"model": "Assets/Models/Bad.glb"}]})", "Street.scene", error));
  // The reasons are chained from the outside in: the scene file, the model's address, then the
  // loader's own message.
  EXPECT_THAT(error, HasSubstr("Street.scene: its model Assets/Models/Bad.glb: Bad.glb: not a readable .glb"));
}

}  // namespace
}  // namespace engine
