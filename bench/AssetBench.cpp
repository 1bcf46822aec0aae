// Loading 100 small text files in one batch from a cold store: opening the address
// map, starting the loaders, reading each file and handing it back to the main thread.
#include <benchmark/benchmark.h>
#include <png.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>
#include <vector>

#include "BenchSupport.h"
#include "platform/assets/AssetStore.h"
#include "platform/assets/PixelFile.h"
#include "platform/core/Engine.h"
#include "platform/render/ScreenCapture.h"

// The store's PNG decoder is stb_image, built into the platform library.
#include <stb/stb_image.h>

namespace {

namespace fs = std::filesystem;

constexpr int kFiles = 100;

// A folder of small tables and their address map; removed when the program ends.
struct TextFolder {
  TextFolder() : root(fs::temp_directory_path() / ("asset_bench_" + std::to_string(getpid()))) {
    fs::create_directories(root / "Table");
    nlohmann::json entries = nlohmann::json::array();
    for (int i = 0; i < kFiles; ++i) {
      const std::string name = "Table/Row" + std::to_string(i) + ".json";
      std::ofstream(root / name) << R"({"id": )" << i << R"(, "name": "Dog)" << i << R"(", "price": 120})";
      addresses.push_back(engine::AssetStore::kAssetRoot + name);
      entries.push_back({addresses.back(), {name}});
    }
    catalog = (root / "catalog.json").string();
    std::ofstream(catalog) << nlohmann::json{{"version", 1}, {"entries", entries}}.dump();
  }
  ~TextFolder() { fs::remove_all(root); }

  fs::path root;
  std::string catalog;
  std::vector<std::string> addresses;
};

void BM_Assets_ColdBatchOfTextFiles(benchmark::State& state) {
  static const TextFolder folder;
  engine::Engine engine;
  for (auto _ : state) {
    engine::AssetStore store(engine, folder.catalog);
    const engine::BatchHandle batch = store.LoadBatch(folder.addresses, engine::AssetKind::Text);
    while (!batch.IsDone()) {
      std::this_thread::yield();
      engine.Step(bench::kFrameUs);
    }
    auto results = batch.Results();
    if (results.back() == nullptr) state.SkipWithError("a load failed");
    benchmark::DoNotOptimize(results);
  }
  bench::ReportPerItem(state, kFiles);
}
// The work happens on the worker thread: wall time is the cost.
BENCHMARK(BM_Assets_ColdBatchOfTextFiles)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace

// Decoding the game's atlas images in each form considered for storing them: the pixel
// file the sprite generator writes (zstd-compressed RGBA, PixelFile.h), and the same
// pixels as a PNG (as the engine writes one), through stb_image (the store's PNG
// decoder) and through libpng. Counters: the form's bytes on disk and the
// image's size. Measured here for the 2048 x 2048 UI atlas: the pixel file, 1.20 MB,
// in 6 to 9 ms; this PNG, 1.87 MB, in 71 ms by stb_image and 57 ms by libpng (the
// unfiltered PNG the generator wrote before, 1.80 MB, in 42 and 26 ms).
namespace {

constexpr const char* kAtlasNames[] = {"UIAtlas", "ItemAtlas", "DogAtlas"};
constexpr const char* kFormNames[] = {"pixel file", "PNG, stb_image", "PNG, libpng"};

struct AtlasImage {
  std::string pixelFile, png;
  int width = 0, height = 0;
};

const AtlasImage& Atlas(size_t index) {
  static const std::vector<AtlasImage> images = [] {
    std::vector<AtlasImage> out;
    for (const char* name : kAtlasNames) {
      AtlasImage image;
      std::ifstream in(std::string(DOGJUMP_GENERATED_ASSETS) + "/Atlases/" + name + ".rgbz", std::ios::binary);
      image.pixelFile.assign(std::istreambuf_iterator<char>(in), {});
      std::vector<uint8_t> rgba;
      std::string error;
      const fs::path png = fs::temp_directory_path() / ("atlas_bench_" + std::to_string(getpid()) + ".png");
      if (engine::DecodePixelFile(image.pixelFile, image.width, image.height, rgba, error) &&
          engine::WritePng(png.string(), image.width, image.height, rgba)) {
        std::ifstream written(png, std::ios::binary);
        image.png.assign(std::istreambuf_iterator<char>(written), {});
      }
      fs::remove(png);
      out.push_back(std::move(image));
    }
    return out;
  }();
  return images[index];
}

void BM_Decode_AtlasImage(benchmark::State& state) {
  const AtlasImage& image = Atlas(static_cast<size_t>(state.range(0)));
  const int form = static_cast<int>(state.range(1));
  state.SetLabel(std::string(kAtlasNames[state.range(0)]) + ", " + kFormNames[form]);
  if (image.png.empty()) {
    state.SkipWithError("the generated atlas images are missing");
    return;
  }
  std::vector<uint8_t> rgba;
  for (auto _ : state) {
    bool ok = false;
    if (form == 0) {
      int w = 0, h = 0;
      std::string error;
      ok = engine::DecodePixelFile(image.pixelFile, w, h, rgba, error);
    } else if (form == 1) {
      int w = 0, h = 0, n = 0;
      stbi_uc* px = stbi_load_from_memory(reinterpret_cast<const stbi_uc*>(image.png.data()),
                                          static_cast<int>(image.png.size()), &w, &h, &n, 4);
      ok = px != nullptr;
      if (px) rgba.assign(px, px + static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
      stbi_image_free(px);
    } else {
      png_image png{};
      png.version = PNG_IMAGE_VERSION;
      if (png_image_begin_read_from_memory(&png, image.png.data(), image.png.size())) {
        png.format = PNG_FORMAT_RGBA;
        rgba.resize(PNG_IMAGE_SIZE(png));
        ok = png_image_finish_read(&png, nullptr, rgba.data(), 0, nullptr) != 0;
      }
      png_image_free(&png);
    }
    if (!ok) {
      state.SkipWithError("decoding failed");
      break;
    }
    benchmark::DoNotOptimize(rgba.data());
  }
  state.counters["stored_bytes"] = static_cast<double>(form == 0 ? image.pixelFile.size() : image.png.size());
  state.counters["side"] = image.width;
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * image.width * image.height * 4);
}
BENCHMARK(BM_Decode_AtlasImage)->ArgsProduct({{0, 1, 2}, {0, 1, 2}})->Unit(benchmark::kMillisecond);

}  // namespace
