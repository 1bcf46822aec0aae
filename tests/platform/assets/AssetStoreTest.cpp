#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/assets/Asset.h"
#include "platform/assets/AssetStore.h"
#include "platform/assets/PixelFile.h"
#include "platform/assets/Prefab.h"
#include "platform/core/EngineFixture.h"
#include "platform/core/Scene.h"
#include "platform/core/Routines.h"
#include "platform/core/Task.h"

namespace engine {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// A 2x2 RGBA PNG: red, green on the top row; blue, white at half alpha below.
constexpr unsigned char kPng2x2[] = {
    0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0x00, 0x00, 0x00, 0x0d, 0x49, 0x48, 0x44, 0x52, 0x00, 0x00, 0x00,
    0x02, 0x00, 0x00, 0x00, 0x02, 0x08, 0x06, 0x00, 0x00, 0x00, 0x72, 0xb6, 0x0d, 0x24, 0x00, 0x00, 0x00, 0x13, 0x49,
    0x44, 0x41, 0x54, 0x78, 0xda, 0x63, 0xf8, 0xcf, 0xc0, 0xf0, 0x1f, 0x0c, 0x81, 0x34, 0x08, 0x34, 0x00, 0x00, 0x49,
    0x49, 0x09, 0x78, 0x9c, 0x51, 0x17, 0x92, 0x00, 0x00, 0x00, 0x00, 0x49, 0x45, 0x4e, 0x44, 0xae, 0x42, 0x60, 0x82};
const std::string kPng(reinterpret_cast<const char*>(kPng2x2), sizeof kPng2x2);
// The same pixels as a pixel file.
const std::vector<uint8_t> kPixels2x2 = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 128};
const std::string kPixelFile = EncodePixelFile(2, 2, kPixels2x2, 3);

const char* kCurve = R"({"type": "AnimationCurve", "keys": [
  {"time": 1, "value": 2, "inTangent": 0, "outTangent": 0}, {"time": 0, "value": 0}]})";

// Awaits a load the way game code does, inside a routine.
Task<void> AwaitLoad(LoadHandle load, std::shared_ptr<Asset>* out, int* resumed) {
  auto wait = load.Wait();
  *out = co_await wait;
  ++*resumed;
}

Task<void> AwaitBatch(BatchHandle batch, std::vector<std::shared_ptr<Asset>>* out, int* resumed) {
  auto wait = batch.Wait();
  *out = co_await wait;
  ++*resumed;
}

// A folder with an address map and a file of every kind, good and broken.
class AssetStoreTest : public engine_test::EngineFixture {
 protected:
  void SetUp() override {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    folder_ = fs::path(::testing::TempDir()) / ("assets_" + std::string(info->name()) + "_" + std::to_string(getpid()));
    fs::remove_all(folder_);
    fs::create_directories(folder_);

    Add("Assets/Text/Hello.txt", "hello");
    Add("Assets/UI/Pixels.png", kPng);
    Add("Assets/UI/Pixels.rgbz", kPixelFile);
    Add("Assets/UI/UIAtlas.atlas", R"({"texture": "UIAtlas.png", "sprites": [
      {"name": "Coin", "rect": [1, 0, 1, 2], "pivot": [0.5, 1], "border": [0, 1, 0, 1]},
      {"name": "Dot", "rect": [0, 0, 1, 1]}]})");
    Write("data/UI/UIAtlas.png", kPng);
    Add("Assets/Sound/Jump.wav", std::string("RIFF\0\0\0\0WAVE", 12));
    Add("Assets/Data/Bounce.asset", kCurve);
    Add("Assets/Data/Tuning.asset", R"({"type": "Tuning", "speed": 3})");
    Add("Assets/Prefab/Dog.prefab", R"({"name": "Dog", "children": [{"name": "Body"}, {"name": "Tail"}]})");
    Write("fonts/Collection.ttc", "not really a font");
    entries_.push_back({"Assets/Font/Test.ttf", {(folder_ / "fonts/Collection.ttc").string() + "#2"}});
    Write("data/Text/First.txt", "first");
    Write("data/Text/Second.txt", "second");
    entries_.push_back({"Assets/Text/Twice.txt", {"data/Text/First.txt", "data/Text/Second.txt"}});

    // Broken input.
    entries_.push_back({"Assets/Text/Missing.txt", {"data/Text/Missing.txt"}});
    entries_.push_back({"Assets/Font/Gone.ttf", {"fonts/Gone.ttf"}});
    Add("Assets/UI/Broken.png", "not a picture");
    Add("Assets/UI/Short.rgbz", kPixelFile.substr(0, 10));
    Add("Assets/UI/Cut.rgbz", kPixelFile.substr(0, kPixelFile.size() - 4));
    Add("Assets/UI/Wider.rgbz", EncodePixelFile(3, 2, kPixels2x2, 3));
    Add("Assets/UI/BadJson.atlas", R"({"texture": "UIAtlas.png", "sprites": [)");
    Add("Assets/UI/Outside.atlas",
        R"({"texture": "UIAtlas.png", "sprites": [{"name": "Coin", "rect": [1, 1, 2, 1]}]})");
    Add("Assets/UI/NoTexture.atlas", R"({"texture": "Gone.png", "sprites": []})");
    Add("Assets/Data/BadKeys.asset", R"({"type": "AnimationCurve", "keys": [{"time": 0, "value": 1}, {"time": "x"}]})");
    Add("Assets/Data/NoType.asset", R"({"keys": []})");
    Add("Assets/Prefab/Broken.prefab", R"({"name": "Dog", "children": [)");
  }

  void TearDown() override {
    store.reset();
    EngineFixture::TearDown();
    fs::remove_all(folder_);
  }

  void Write(const std::string& relative, const std::string& bytes) {
    const fs::path path = folder_ / relative;
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
  }
  // A file at data/<path under Assets/>, listed under its address.
  void Add(const std::string& address, const std::string& bytes) {
    const std::string location = "data/" + address.substr(std::string(AssetStore::kAssetRoot).size());
    Write(location, bytes);
    entries_.push_back({address, {location}});
  }
  std::string CatalogPath() const { return (folder_ / "catalog.json").string(); }

  AssetStore& Open() {
    json list = json::array();
    for (const auto& [address, locations] : entries_) list.push_back({address, locations});
    Write("catalog.json", json{{"version", 1}, {"entries", list}}.dump());
    store = std::make_unique<AssetStore>(engine, CatalogPath());
    return *store;
  }

  // Frames go on until the load is done; the worker is a real thread, so each frame
  // also gives it a millisecond of real time.
  template <class H>
  bool StepUntilDone(const H& handle, int maxFrames = 5000) {
    for (int i = 0; i < maxFrames && !handle.IsDone(); ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
      StepFrames(1);
    }
    return handle.IsDone();
  }

  template <class T>
  std::shared_ptr<T> LoadNow(const std::string& address, AssetKind kind) {
    LoadHandle load = store->Load(address, kind);
    EXPECT_TRUE(StepUntilDone(load)) << address;
    EXPECT_EQ(load.Error(), "") << address;
    auto asset = std::dynamic_pointer_cast<T>(load.Result());
    EXPECT_NE(asset, nullptr) << address;
    return asset;
  }

  fs::path folder_;
  std::vector<std::pair<std::string, std::vector<std::string>>> entries_;
  std::unique_ptr<AssetStore> store;
};

TEST_F(AssetStoreTest, DecodesEveryKind) {
  Open();
  auto text = LoadNow<TextAsset>("Assets/Text/Hello.txt", AssetKind::Text);
  ASSERT_TRUE(text);
  EXPECT_EQ(text->text, "hello");
  EXPECT_EQ(text->name, "Hello");
  EXPECT_EQ(text->address, "Assets/Text/Hello.txt");

  // A PNG and a pixel file of the same image: rows from the top, red first, blue
  // starting the second row.
  for (const char* image : {"Assets/UI/Pixels.png", "Assets/UI/Pixels.rgbz"}) {
    auto tex = LoadNow<Texture2D>(image, AssetKind::Texture);
    ASSERT_TRUE(tex) << image;
    EXPECT_EQ(tex->width, 2) << image;
    EXPECT_EQ(tex->height, 2) << image;
    std::string error;
    ASSERT_TRUE(tex->Unpack(error)) << image << ": " << error;  // a pixel file is decoded when first needed
    EXPECT_EQ(tex->rgba, kPixels2x2) << image;
    EXPECT_FALSE(tex->keepPixels) << image;
  }

  auto atlas = LoadNow<SpriteAtlas>("Assets/UI/UIAtlas.atlas", AssetKind::Atlas);
  ASSERT_TRUE(atlas);
  ASSERT_TRUE(atlas->texture);
  EXPECT_EQ(atlas->texture->width, 2);
  EXPECT_EQ(atlas->texture->name, "UIAtlas");
  EXPECT_EQ(atlas->texture->address, "Assets/UI/UIAtlas.png");
  auto coin = atlas->GetSprite("Coin");
  ASSERT_TRUE(coin);
  EXPECT_EQ(coin->rect, glm::vec4(1, 0, 1, 2));
  EXPECT_EQ(coin->pivot, glm::vec2(0.5f, 1.0f));
  EXPECT_EQ(coin->border, glm::vec4(0, 1, 0, 1));
  EXPECT_EQ(coin->texture, atlas->texture);
  auto dot = atlas->GetSprite("Dot");
  ASSERT_TRUE(dot);
  EXPECT_EQ(dot->pivot, glm::vec2(0.5f));
  EXPECT_EQ(dot->border, glm::vec4(0.0f));
  EXPECT_EQ(atlas->GetSprite("Nope"), nullptr);

  auto clip = LoadNow<AudioClip>("Assets/Sound/Jump.wav", AssetKind::Audio);
  ASSERT_TRUE(clip);
  EXPECT_EQ(clip->format, "wav");
  EXPECT_EQ(clip->bytes.size(), 12u);

  auto font = LoadNow<FontAsset>("Assets/Font/Test.ttf", AssetKind::Font);
  ASSERT_TRUE(font);
  EXPECT_EQ(font->path, (folder_ / "fonts/Collection.ttc").string());
  EXPECT_EQ(font->faceIndex, 2);
  EXPECT_EQ(font->name, "Test");

  auto curve = LoadNow<DataObject>("Assets/Data/Bounce.asset", AssetKind::DataObject);
  ASSERT_TRUE(curve);
  EXPECT_EQ(curve->type, "AnimationCurve");
  ASSERT_EQ(curve->curve.keys().size(), 2u);
  EXPECT_EQ(curve->curve.keys()[0].time, 0.0f);  // keys come sorted
  EXPECT_FLOAT_EQ(curve->curve.Evaluate(1.0f), 2.0f);

  auto tuning = LoadNow<DataObject>("Assets/Data/Tuning.asset", AssetKind::DataObject);
  ASSERT_TRUE(tuning);
  EXPECT_EQ(tuning->type, "Tuning");
  EXPECT_EQ(json::parse(tuning->json)["speed"], 3);
  EXPECT_TRUE(tuning->curve.empty());

  auto dog = LoadNow<Prefab>("Assets/Prefab/Dog.prefab", AssetKind::Template);
  ASSERT_TRUE(dog);
  EXPECT_EQ(dog->RootName(), "Dog");
  EXPECT_EQ(dog->ObjectCount(), 3u);
  EXPECT_EQ(dog->name, "Dog");
  EXPECT_EQ(dog->address, "Assets/Prefab/Dog.prefab");
}

// A pixel file loaded is checked whole but held compressed until something needs its
// pixels (the upload, or the UI reading which texels are opaque): a texture loaded long
// before it is drawn costs a fraction of its decoded size. Whether it has see-through
// pixels, which sprites blend by, is known from the start, wherever in the image they are.
TEST_F(AssetStoreTest, ALoadedPixelFileHoldsItsCompressedBytesUntilItsPixelsAreNeeded) {
  constexpr int kSide = 256;  // decoded, several times the piece the check reads at a time
  std::vector<uint8_t> opaque(static_cast<size_t>(kSide) * kSide * 4);
  for (size_t i = 0; i < opaque.size(); ++i) opaque[i] = (i % 4 == 3) ? 255 : static_cast<uint8_t>(i / 1024);
  std::vector<uint8_t> lastSeeThrough = opaque;
  lastSeeThrough.back() = 254;
  const struct {
    const char* address;
    const std::vector<uint8_t>& pixels;
    bool translucent;
  } cases[] = {{"Assets/UI/Opaque.rgbz", opaque, false}, {"Assets/UI/LastSeeThrough.rgbz", lastSeeThrough, true}};
  for (const auto& c : cases) Add(c.address, EncodePixelFile(kSide, kSide, c.pixels, 3));
  Add("Assets/UI/Packed.atlas", R"({"texture": "LastSeeThrough.rgbz", "sprites": [{"name": "All", "rect": [0, 0, 256, 256]}]})");
  Open();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.address);
    std::shared_ptr<Texture2D> tex = LoadNow<Texture2D>(c.address, AssetKind::Texture);
    ASSERT_TRUE(tex);
    EXPECT_EQ(tex->width, kSide);
    EXPECT_EQ(tex->height, kSide);
    EXPECT_TRUE(tex->rgba.empty());
    EXPECT_GT(tex->packed.size(), 0u);
    EXPECT_LT(tex->packed.size(), c.pixels.size() / 4);
    EXPECT_EQ(tex->HasTranslucentPixels(), c.translucent);
    EXPECT_EQ(fs::path(tex->file).filename(), fs::path(c.address).filename());
    std::string error;
    ASSERT_TRUE(tex->Unpack(error)) << error;
    EXPECT_EQ(tex->rgba, c.pixels);
    EXPECT_TRUE(tex->packed.empty());
    EXPECT_EQ(tex->HasTranslucentPixels(), c.translucent);
  }
  auto atlas = LoadNow<SpriteAtlas>("Assets/UI/Packed.atlas", AssetKind::Atlas);
  ASSERT_TRUE(atlas && atlas->texture);
  EXPECT_TRUE(atlas->texture->rgba.empty());
  EXPECT_FALSE(atlas->texture->packed.empty());
  EXPECT_TRUE(atlas->texture->HasTranslucentPixels());
}

// Broken input of every kind, and the reason its failure gives.
const struct BadFile {
  const char* Address;
  AssetKind Kind;
  const char* Reason;
} kBadFiles[] = {
    {"Assets/Text/Missing.txt", AssetKind::Text, "Missing.txt: cannot read"},
    {"Assets/UI/Broken.png", AssetKind::Texture, "Broken.png: not a readable image"},
    {"Assets/UI/Short.rgbz", AssetKind::Texture, "Short.rgbz: not a readable image (truncated header)"},
    {"Assets/UI/Cut.rgbz", AssetKind::Texture, "Cut.rgbz: not a readable image (broken compressed pixels"},
    {"Assets/UI/Wider.rgbz", AssetKind::Texture,
     "Wider.rgbz: not a readable image (holds 16 bytes, not the 24 of 3x2)"},
    {"Assets/Text/Hello.txt", AssetKind::Texture, "Hello.txt: not a readable image"},
    {"Assets/UI/BadJson.atlas", AssetKind::Atlas, "BadJson.atlas: not valid JSON"},
    {"Assets/UI/Outside.atlas", AssetKind::Atlas,
     "Outside.atlas: sprite \"Coin\": rect [1, 1, 2, 1] leaves the 2x2 texture UIAtlas.png"},
    {"Assets/UI/NoTexture.atlas", AssetKind::Atlas, "NoTexture.atlas: its texture Gone.png: cannot read"},
    {"Assets/Data/BadKeys.asset", AssetKind::DataObject, "BadKeys.asset: key 1: needs numbers"},
    {"Assets/Data/NoType.asset", AssetKind::DataObject, "NoType.asset: a data object needs a \"type\""},
    {"Assets/Font/Gone.ttf", AssetKind::Font, "Gone.ttf: font file"},
    {"Assets/Prefab/Broken.prefab", AssetKind::Template, "Broken.prefab"},
    {"Assets/Nowhere.txt", AssetKind::Text, "not in the address map: Assets/Nowhere.txt"},
};

TEST_F(AssetStoreTest, BadInputFailsWithAReasonNamingTheFile) {
  ExpectErrors();
  Open();
  for (const auto& c : kBadFiles) {
    SCOPED_TRACE(c.Address);
    log.Clear();
    LoadHandle load = store->Load(c.Address, c.Kind);
    std::shared_ptr<Asset> awaited = std::make_shared<TextAsset>();
    int resumed = 0;
    engine.Routines().Start(AwaitLoad(load, &awaited, &resumed));
    ASSERT_TRUE(StepUntilDone(load));
    EXPECT_EQ(load.Result(), nullptr);
    EXPECT_NE(load.Error().find(c.Reason), std::string::npos) << load.Error();
    EXPECT_EQ(resumed, 1);
    EXPECT_EQ(awaited, nullptr);
    EXPECT_EQ(log.Count(LogLevel::Error, c.Reason), 1);
  }
  EXPECT_EQ(store->Resident(), 0u);
  EXPECT_EQ(store->InFlight(), 0u);
}

TEST_F(AssetStoreTest, ResultsArriveOnTheMainThreadAtTheStartOfAFrame) {
  Open();
  LoadHandle load = store->Load("Assets/Text/Hello.txt", AssetKind::Text);
  LoadHandle unknown = store->Load("Assets/Nowhere.txt", AssetKind::Text);
  std::shared_ptr<Asset> awaited;
  int resumed = 0;
  engine.Routines().Start(AwaitLoad(load, &awaited, &resumed));
  // Both finished off the main thread; nothing shows until a frame runs the results.
  for (int i = 0; i < 5000 && engine.PendingPosts() < 2; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  ASSERT_EQ(engine.PendingPosts(), 2u);
  EXPECT_FALSE(load.IsDone());
  EXPECT_FALSE(unknown.IsDone());
  EXPECT_EQ(load.Result(), nullptr);
  EXPECT_EQ(store->InFlight(), 2u);

  StepFrames(1);
  EXPECT_TRUE(load.IsDone());
  EXPECT_TRUE(unknown.IsDone());
  EXPECT_EQ(store->InFlight(), 0u);
  // The routine resumed in that same frame's routine step.
  EXPECT_EQ(resumed, 1);
  EXPECT_EQ(awaited, load.Result());
  EXPECT_TRUE(log.Has(LogLevel::Error, "not in the address map"));
  log.Clear();

  // Awaiting a finished load goes straight through.
  std::shared_ptr<Asset> again;
  EXPECT_EQ(engine.Routines().Start(AwaitLoad(load, &again, &resumed)), 0u);
  EXPECT_EQ(again, load.Result());
}

TEST_F(AssetStoreTest, BatchIsDoneOnlyWhenEveryLoadIs) {
  ExpectErrors();
  Open();
  LoadHandle first = store->Load("Assets/Text/Hello.txt", AssetKind::Text);
  ASSERT_TRUE(StepUntilDone(first));
  LoadHandle second = store->Load("Assets/UI/Pixels.png", AssetKind::Texture);
  const BatchHandle pair({first, second});
  EXPECT_FALSE(pair.IsDone());  // the second one cannot be done before a frame
  std::vector<std::shared_ptr<Asset>> awaited;
  int resumed = 0;
  engine.Routines().Start(AwaitBatch(pair, &awaited, &resumed));
  EXPECT_EQ(resumed, 0);
  ASSERT_TRUE(StepUntilDone(pair));
  EXPECT_TRUE(second.IsDone());
  EXPECT_EQ(resumed, 1);
  EXPECT_EQ(awaited, pair.Results());

  // A failed load yields null in its place.
  const BatchHandle batch =
      store->LoadBatch({"Assets/Text/Hello.txt", "Assets/Text/Missing.txt", "data/Text/Second.txt"}, AssetKind::Text);
  ASSERT_TRUE(StepUntilDone(batch));
  const auto results = batch.Results();
  ASSERT_EQ(results.size(), 3u);
  EXPECT_NE(results[0], nullptr);
  EXPECT_EQ(results[1], nullptr);
  ASSERT_NE(results[2], nullptr);
  EXPECT_EQ(results[2]->address, "Assets/Text/Twice.txt");
  EXPECT_TRUE(BatchHandle().IsDone());
}

TEST_F(AssetStoreTest, ReleaseLetsGoOfResidentAssets) {
  Open();
  LoadHandle a = store->Load("Assets/Text/Hello.txt", AssetKind::Text);
  LoadHandle b = store->Load("Assets/UI/Pixels.png", AssetKind::Texture);
  auto c = std::make_optional(store->Load("Assets/Sound/Jump.wav", AssetKind::Audio));
  EXPECT_EQ(store->InFlight(), 3u);
  ASSERT_TRUE(StepUntilDone(BatchHandle({a, b, *c})));
  EXPECT_EQ(store->InFlight(), 0u);
  EXPECT_EQ(store->Resident(), 3u);

  const std::shared_ptr<Asset> kept = a.Result();
  LoadHandle copy = a;
  copy.Release();  // copies share the load
  EXPECT_EQ(a.Result(), nullptr);
  a.Release();
  EXPECT_EQ(store->Resident(), 2u);
  EXPECT_EQ(std::static_pointer_cast<TextAsset>(kept)->text, "hello");  // the caller's reference lives on

  c.reset();  // the last handle gone without a Release
  EXPECT_EQ(store->Resident(), 1u);

  // Released while in flight: never resident.
  LoadHandle early = store->Load("Assets/Text/Hello.txt", AssetKind::Text);
  early.Release();
  ASSERT_TRUE(StepUntilDone(early));
  EXPECT_EQ(early.Result(), nullptr);
  EXPECT_EQ(early.Error(), "");
  EXPECT_EQ(store->Resident(), 1u);

  BatchHandle batch({b});
  batch.Release();
  EXPECT_EQ(store->Resident(), 0u);
  EXPECT_EQ(b.Result(), nullptr);
}

TEST_F(AssetStoreTest, DroppingTheStoreWithLoadsInFlightIsClean) {
  // Files of their own: loads of one file would share a single read and finish at once.
  for (int i = 0; i < 200; ++i) Add("Assets/UI/Pixels" + std::to_string(i) + ".png", kPng);
  Open();
  std::vector<LoadHandle> loads;
  for (int i = 0; i < 200; ++i) {
    loads.push_back(store->Load("Assets/UI/Pixels" + std::to_string(i) + ".png", AssetKind::Texture));
  }
  std::shared_ptr<Asset> awaited = std::make_shared<TextAsset>();
  int resumed = 0;
  engine.Routines().Start(AwaitLoad(loads.back(), &awaited, &resumed));
  store.reset();
  // The loads that never started fail at once; any that were done come in the next frame.
  // How many a loader finished before the drop depends on the machine (one loader on two
  // cores can get through all of them), so each load is checked for one outcome or the other.
  StepFrames(1);
  EXPECT_EQ(resumed, 1);
  EXPECT_EQ(awaited, loads.back().Result());
  for (LoadHandle& load : loads) {
    ASSERT_TRUE(load.IsDone());
    if (!load.Result()) {
      EXPECT_NE(load.Error().find("closed"), std::string::npos) << load.Error();
    } else {
      EXPECT_EQ(load.Error(), "");
    }
  }
  for (LoadHandle& load : loads) load.Release();
}

TEST_F(AssetStoreTest, BrokenOrMissingCatalogLeavesTheStoreEmpty) {
  ExpectErrors();
  const struct {
    const char* Name;
    std::optional<std::string> Text;
    const char* Reason;
  } cases[] = {
      {"missing", std::nullopt, "cannot read"},
      {"not JSON", "{\"version\": 1, ", "not valid JSON"},
      {"other version", R"({"version": 2, "entries": []})", "version 1"},
      {"no entries", R"({"version": 1})", "\"entries\" must be a list"},
      {"bad entry", R"({"version": 1, "entries": [["Assets/A.txt", ["a.txt"]], ["Assets/B.txt", []]]})",
       "entry 1 is not"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    log.Clear();
    fs::remove(CatalogPath());
    if (c.Text) Write("catalog.json", *c.Text);
    AssetStore broken(engine, CatalogPath());
    EXPECT_FALSE(broken.IsInitialized());
    EXPECT_TRUE(broken.Catalog().empty());
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_NE(log.Lines()[0].Text.find(CatalogPath()), std::string::npos) << log.Lines()[0].Text;
    EXPECT_NE(log.Lines()[0].Text.find(c.Reason), std::string::npos) << log.Lines()[0].Text;
    LoadHandle load = broken.Load("Assets/A.txt", AssetKind::Text);
    ASSERT_TRUE(StepUntilDone(load));
    EXPECT_EQ(load.Error(), "not in the address map: Assets/A.txt");
  }
}

TEST_F(AssetStoreTest, AddressesAndLocations) {
  Open();
  EXPECT_TRUE(store->IsInitialized());
  EXPECT_EQ(store->Catalog().size(), entries_.size());
  EXPECT_EQ(store->ResolveLocation("data/Text/First.txt"), (folder_ / "data/Text/First.txt").string());
  EXPECT_EQ(store->ResolveLocation("/abs/Font.ttc#3"), "/abs/Font.ttc");
  EXPECT_EQ(store->ResolveLocation("../x/a#b.txt"), (folder_.parent_path() / "x/a#b.txt").string());

  // An address takes its first location; a location from the map loads that file.
  EXPECT_EQ(LoadNow<TextAsset>("Assets/Text/Twice.txt", AssetKind::Text)->text, "first");
  auto second = LoadNow<TextAsset>("data/Text/Second.txt", AssetKind::Text);
  EXPECT_EQ(second->text, "second");
  EXPECT_EQ(second->address, "Assets/Text/Twice.txt");
  EXPECT_EQ(second->name, "Twice");

  const struct {
    const char* Address;
    AssetKind Kind;
  } kinds[] = {
      {"Assets/Prefab/Dog.prefab", AssetKind::Template},
      {"Assets/Scene/Game.scene", AssetKind::Template},
      {"Assets/UI/UIAtlas.atlas", AssetKind::Atlas},
      {"Assets/UI/Icon.PNG", AssetKind::Texture},
      {"Assets/UI/Photo.jpg", AssetKind::Texture},
      {"Assets/Sound/Jump.wav", AssetKind::Audio},
      {"Assets/Sound/Music.mp3", AssetKind::Audio},
      {"Assets/Sound/Loop.ogg", AssetKind::Audio},
      {"Assets/Font/A.ttf", AssetKind::Font},
      {"Assets/Font/B.otf", AssetKind::Font},
      {"Assets/Font/C.ttc", AssetKind::Font},
      {"Assets/Data/Curve.asset", AssetKind::DataObject},
      {"Assets/Table/DogTable.json", AssetKind::Text},
      {"Assets/README", AssetKind::Text},
  };
  for (const auto& k : kinds) EXPECT_EQ(AssetStore::KindOf(k.Address), k.Kind) << k.Address;
}

TEST_F(AssetStoreTest, CurrentIsTheNewestLiveStore) {
  Open();
  EXPECT_EQ(&AssetStore::Current(), store.get());
  {
    AssetStore newer(engine, CatalogPath());
    EXPECT_EQ(&AssetStore::Current(), &newer);
  }
  EXPECT_EQ(&AssetStore::Current(), store.get());
  store.reset();
  EXPECT_FALSE(AssetStore::HasCurrent());
}

// The map the build writes: every location names a file, and the fonts are there with
// the face of each language.
TEST_F(AssetStoreTest, GeneratedCatalogMapsEveryFileAndTheFonts) {
#ifndef DOGJUMP_TEST_CATALOG
  GTEST_SKIP() << "built without the generated address map";
#else
  store = std::make_unique<AssetStore>(engine, DOGJUMP_TEST_CATALOG);
  ASSERT_TRUE(store->IsInitialized());
  for (const auto& [address, locations] : store->Catalog()) {
    EXPECT_TRUE(address.starts_with(AssetStore::kAssetRoot)) << address;
    EXPECT_NE(address, "Assets/Font/fonts.json");
    for (const std::string& l : locations) EXPECT_TRUE(fs::is_regular_file(store->ResolveLocation(l))) << l;
  }
  const struct {
    const char* Address;
    int Face;  // in Debian's NotoSansCJK-Regular.ttc
  } fonts[] = {
      {"Assets/Font/Baloo-Regular.ttf", 0},
      {"Assets/Font/NotoSansCJKtc-Regular.ttf", 3},
      {"Assets/Font/NotoSansCJKsc-Regular.ttf", 2},
      {"Assets/Font/NotoSansCJKjp-Regular.ttf", 0},
  };
  for (const auto& f : fonts) {
    SCOPED_TRACE(f.Address);
    auto font = LoadNow<FontAsset>(f.Address, AssetKind::Font);
    ASSERT_TRUE(font);
    EXPECT_EQ(font->faceIndex, f.Face);
  }
#endif
}

// Requests made together for one file: the worker reads it once, every request still
// completes on the next frame with the one asset, and other files are not held up.
TEST_F(AssetStoreTest, RequestsForAnAddressInFlightShareOneDecode) {
  ExpectErrors();
  Open();
  store->SetLockstep(true);  // each load completes on the frame after it was asked for
  std::vector<LoadHandle> atlases;
  std::vector<LoadHandle> pixels;
  for (int i = 0; i < 12; ++i) {
    atlases.push_back(store->Load("Assets/UI/UIAtlas.atlas", AssetKind::Atlas));
    pixels.push_back(store->Load("Assets/UI/Pixels.png", AssetKind::Texture));
  }
  // The same address by another location, or as another kind, is another load.
  LoadHandle byAddress = store->Load("Assets/Text/Twice.txt", AssetKind::Text);
  LoadHandle byLocation = store->Load("data/Text/Second.txt", AssetKind::Text);
  LoadHandle asText = store->Load("Assets/Text/Hello.txt", AssetKind::Text);
  LoadHandle asTexture = store->Load("Assets/Text/Hello.txt", AssetKind::Texture);
  pixels[3].Release();  // one requester letting go leaves the others their asset
  EXPECT_EQ(store->InFlight(), 28u);
  StepFrames(1);
  EXPECT_EQ(store->InFlight(), 0u);

  for (const auto* loads : {&atlases, &pixels}) {
    for (const LoadHandle& load : *loads) EXPECT_TRUE(load.IsDone());
  }
  EXPECT_EQ(store->Decodes("Assets/UI/UIAtlas.atlas"), 1u);
  EXPECT_EQ(store->Decodes("Assets/UI/Pixels.png"), 1u);
  ASSERT_NE(atlases[0].Result(), nullptr);
  for (const LoadHandle& load : atlases) EXPECT_EQ(load.Result(), atlases[0].Result());
  ASSERT_NE(pixels[0].Result(), nullptr);
  EXPECT_EQ(pixels[3].Result(), nullptr);
  for (size_t i = 0; i < pixels.size(); ++i) {
    if (i != 3) {
      EXPECT_EQ(pixels[i].Result(), pixels[0].Result()) << i;
    }
  }
  EXPECT_NE(pixels[0].Result(), std::static_pointer_cast<SpriteAtlas>(atlases[0].Result())->texture);
  EXPECT_EQ(store->Resident(), 26u);  // every unreleased handle holds it: 12 + 11 + the three texts

  EXPECT_EQ(store->Decodes("Assets/Text/Twice.txt"), 2u);
  EXPECT_EQ(std::static_pointer_cast<TextAsset>(byAddress.Result())->text, "first");
  EXPECT_EQ(std::static_pointer_cast<TextAsset>(byLocation.Result())->text, "second");
  EXPECT_EQ(store->Decodes("Assets/Text/Hello.txt"), 2u);
  EXPECT_EQ(std::static_pointer_cast<TextAsset>(asText.Result())->text, "hello");
  EXPECT_EQ(asTexture.Result(), nullptr);
  EXPECT_NE(asTexture.Error().find("not a readable image"), std::string::npos) << asTexture.Error();

  // Once loaded, a new request gets the same atlas while anyone holds it, still on the
  // next frame; once everyone has let go it reads the file again.
  LoadHandle later = store->Load("Assets/UI/UIAtlas.atlas", AssetKind::Atlas);
  EXPECT_FALSE(later.IsDone());
  StepFrames(1);
  EXPECT_EQ(later.Result(), atlases[0].Result());
  EXPECT_EQ(store->Decodes("Assets/UI/UIAtlas.atlas"), 1u);
  std::weak_ptr<Asset> first = later.Result();
  later.Release();
  for (LoadHandle& load : atlases) load.Release();
  EXPECT_TRUE(first.expired());
  LoadHandle fresh = store->Load("Assets/UI/UIAtlas.atlas", AssetKind::Atlas);
  StepFrames(1);
  ASSERT_NE(fresh.Result(), nullptr);
  EXPECT_EQ(store->Decodes("Assets/UI/UIAtlas.atlas"), 2u);
  store->SetLockstep(false);
}

TEST_F(AssetStoreTest, AFailedLoadReportsToEveryJoinedRequest) {
  ExpectErrors();
  Open();
  for (const auto& c : kBadFiles) {
    SCOPED_TRACE(c.Address);
    log.Clear();
    std::vector<LoadHandle> loads;
    std::vector<std::shared_ptr<Asset>> awaited(5, std::make_shared<TextAsset>());
    int resumed = 0;
    for (size_t i = 0; i < awaited.size(); ++i) {
      loads.push_back(store->Load(c.Address, c.Kind));
      engine.Routines().Start(AwaitLoad(loads.back(), &awaited[i], &resumed));
    }
    ASSERT_TRUE(StepUntilDone(BatchHandle(loads)));
    EXPECT_EQ(store->Decodes(c.Address), store->FileOf(c.Address).empty() ? 0u : 1u);
    EXPECT_EQ(resumed, 5);
    for (size_t i = 0; i < loads.size(); ++i) {
      EXPECT_EQ(awaited[i], nullptr) << i;
      EXPECT_NE(loads[i].Error().find(c.Reason), std::string::npos) << loads[i].Error();
    }
    // Each requester's failure is logged, as it was when each read the file.
    EXPECT_EQ(log.Count(LogLevel::Error, c.Reason), 5);
    store.reset();  // a fresh store for the next case counts from zero
    Open();
  }
}

// What has completed is always a run from the first request: no later load ends first.
bool CompletedInOrder(const std::vector<LoadHandle>& loads) {
  const auto open = std::find_if(loads.begin(), loads.end(), [](const LoadHandle& l) { return !l.IsDone(); });
  return std::none_of(open, loads.end(), [](const LoadHandle& l) { return l.IsDone(); });
}

// The loaders read files side by side, yet results come in the order they were asked
// for: a big file asked for first holds back the small ones behind it, and requests that
// join a read, or fail, keep their places. Dropping the store while loaders are busy
// keeps that order too.
TEST_F(AssetStoreTest, LoadsAcrossThePoolCompleteInRequestOrder) {
  ExpectErrors();
  constexpr int kSmall = 40;
  Add("Assets/Text/Big.txt", std::string(16 << 20, 'x'));
  for (int i = 0; i < kSmall; ++i) Add("Assets/Text/Small" + std::to_string(i) + ".txt", std::to_string(i));
  for (int i = 0; i < 6; ++i) Add("Assets/Text/Large" + std::to_string(i) + ".txt", std::string(4 << 20, 'y'));
  Open();
  std::vector<LoadHandle> loads;
  std::vector<std::string> expected;  // "" for a failure
  for (int round = 0; round < 2; ++round) {
    loads.push_back(store->Load("Assets/Text/Big.txt", AssetKind::Text));  // the second joins the first
    expected.push_back(std::string(16 << 20, 'x'));
    for (int i = 0; i < kSmall; ++i) {
      loads.push_back(store->Load("Assets/Text/Small" + std::to_string(i) + ".txt", AssetKind::Text));
      expected.push_back(std::to_string(i));
      if (i % 8 == 3) {
        loads.push_back(store->Load("Assets/Text/Missing.txt", AssetKind::Text));
        expected.emplace_back();
      }
    }
  }
  for (int frame = 0; frame < 5000 && !BatchHandle(loads).IsDone(); ++frame) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
    StepFrames(1);
    ASSERT_TRUE(CompletedInOrder(loads)) << "frame " << frame;
  }
  ASSERT_TRUE(BatchHandle(loads).IsDone());
  for (size_t i = 0; i < loads.size(); ++i) {
    const auto text = std::static_pointer_cast<TextAsset>(loads[i].Result());
    EXPECT_EQ(text ? text->text : std::string(), expected[i]) << i;
  }
  EXPECT_EQ(store->Decodes("Assets/Text/Big.txt"), 1u);
  EXPECT_EQ(log.Count(LogLevel::Error, "Missing.txt: cannot read"), 10);

  std::vector<LoadHandle> late;
  for (int i = 0; i < 6; ++i) {
    late.push_back(store->Load("Assets/Text/Large" + std::to_string(i) + ".txt", AssetKind::Text));
  }
  late.push_back(store->Load("Assets/Text/Small0.txt", AssetKind::Text));
  std::this_thread::sleep_for(std::chrono::milliseconds(2));  // some loaders are reading now
  store.reset();
  StepFrames(1);
  ASSERT_TRUE(BatchHandle(late).IsDone());
  // Those handed over before the store went arrived; every one after the first that did
  // not failed with the reason.
  const auto closed = std::find_if(late.begin(), late.end(), [](const LoadHandle& l) { return !l.Result(); });
  for (auto it = closed; it != late.end(); ++it) {
    EXPECT_EQ(it->Result(), nullptr);
    EXPECT_NE(it->Error().find("closed before it was loaded"), std::string::npos) << it->Error();
  }
}

// Templates that include one frame, asked for together: the frame's file is read once,
// and each template still gets its own parsed copy with the frame in it.
TEST_F(AssetStoreTest, TemplatesIncludingOneFrameReadItOnce) {
  Add("Assets/Prefab/Frame.prefab", R"({"name": "Frame", "children": [{"name": "Title"}]})");
  const std::vector<std::string> popups = {"Assets/Prefab/Pause.prefab", "Assets/Prefab/Quit.prefab",
                                           "Assets/Prefab/Earn.prefab"};
  for (const std::string& popup : popups) {
    Add(popup, R"({"name": "Popup", "children": [{"template": "Assets/Prefab/Frame.prefab"}]})");
  }
  Open();
  std::vector<LoadHandle> loads;
  for (const std::string& popup : popups) loads.push_back(store->Load(popup, AssetKind::Template));
  loads.push_back(store->Load(popups[0], AssetKind::Template));
  ASSERT_TRUE(StepUntilDone(BatchHandle(loads)));
  EXPECT_EQ(store->Decodes("Assets/Prefab/Frame.prefab"), 1u);
  EXPECT_EQ(store->Decodes(popups[0]), 1u);
  for (const LoadHandle& load : loads) {
    auto prefab = std::dynamic_pointer_cast<Prefab>(load.Result());
    ASSERT_NE(prefab, nullptr) << load.Error();
    EXPECT_TRUE(prefab->HasAllTemplates());
    GameObject* popup = prefab->Instantiate();
    ASSERT_NE(popup, nullptr);
    ASSERT_EQ(popup->transform().childCount(), 1);
    EXPECT_EQ(popup->transform().GetChild(0)->childCount(), 1);  // the frame with its title
  }
}

}  // namespace
}  // namespace engine
