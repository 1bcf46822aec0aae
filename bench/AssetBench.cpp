// Loading 100 small text files in one batch from a cold store: opening the address
// map, starting the worker, reading each file and handing it back to the main thread.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>
#include <vector>

#include "BenchSupport.h"
#include "platform/assets/AssetStore.h"
#include "platform/core/Engine.h"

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
