// Content loading: the boot preload of a whole template category from a cold start, and
// the object pool handing out and taking back an idle instance.
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>

#include "BenchSupport.h"
#include "content/PoolSystem.h"
#include "content/ResourceStation.h"
#include "platform/assets/AssetStore.h"
#include "platform/core/Log.h"

namespace {

namespace fs = std::filesystem;
using bench::kFrameUs;
using game::eBundle;
using game::ResourceStation;

// A temporary asset folder with its address map; removed with the object.
class TemplateFolder {
 public:
  // count templates "Dog0".. in Dogs (two objects each), and one "Arrow" in Element.
  explicit TemplateFolder(int count)
      : root_(fs::temp_directory_path() / ("dogjump_content_bench_" + std::to_string(getpid()))) {
    fs::remove_all(root_);
    nlohmann::json entries = nlohmann::json::array();
    const auto add = [&](const std::string& underAssets, const std::string& name) {
      const fs::path file = root_ / underAssets;
      fs::create_directories(file.parent_path());
      std::ofstream(file) << R"({"name": ")" << name << R"(", "position": [0, 1, 2], "children": [{"name": "Tip"}]})";
      entries.push_back({std::string(engine::AssetStore::kAssetRoot) + underAssets, {underAssets}});
    };
    for (int i = 0; i < count; ++i) add("Templates/Dogs/Dog" + std::to_string(i) + ".prefab", "Dog");
    add("Templates/Element/Arrow.prefab", "Arrow");
    std::ofstream(Catalog()) << nlohmann::json{{"version", 1}, {"entries", entries}}.dump();
  }
  ~TemplateFolder() { fs::remove_all(root_); }
  std::string Catalog() const { return (root_ / "catalog.json").string(); }

 private:
  fs::path root_;
};

engine::Task<void> Preload(bool* done) {
  engine::Task<void> preload = ResourceStation::PreLoadAllTemplate(eBundle::Dogs);
  co_await preload;
  *done = true;
}

// Time until the category's routine ends: the batch read on the worker, the templates
// parsed on the main thread, and the caching frames.
void BM_Content_PreloadCategory(benchmark::State& state) {
  const auto n = static_cast<int>(state.range(0));
  const TemplateFolder folder(n);
  engine::Engine engine;
  engine::AssetStore store(engine, folder.Catalog());
  for (auto _ : state) {
    ResourceStation::ResetInstance();  // cold: nothing cached, no batch kept
    bool done = false;
    engine.Routines().Start(Preload(&done));
    while (!done) {
      engine.Step(kFrameUs);
      if (!done) std::this_thread::yield();
    }
  }
  if (!ResourceStation::GetTemplateFromPool(eBundle::Dogs, "Dog0")) state.SkipWithError("nothing was cached");
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * n);
  ResourceStation::ResetInstance();
}
BENCHMARK(BM_Content_PreloadCategory)->Arg(200)->Unit(benchmark::kMillisecond);

engine::Task<void> GetAndRecover(engine::Handle<game::PoolSystem> pool) {
  engine::Task<engine::Handle<engine::GameObject>> get =
      pool->GetInstance(eBundle::Element, "Arrow", game::sFileExtension::Template);
  const engine::Handle<engine::GameObject> arrow = co_await get;
  pool->Recover(arrow);
}

// One idle instance taken out through the awaitable and returned, per iteration.
void BM_Content_PoolGetRecover(benchmark::State& state) {
  const TemplateFolder folder(0);
  engine::Engine engine;
  engine::AssetStore store(engine, folder.Catalog());
  ResourceStation::ResetInstance();
  game::PoolSystem* pool = game::PoolSystem::Instance();
  // The first request makes the instance (a load); every one after it reuses it.
  engine.Routines().Start(GetAndRecover(pool));
  for (int i = 0; i < 5000 && pool->IdleList("Arrow")->empty(); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
    engine.Step(kFrameUs);
  }
  if (pool->IdleList("Arrow")->size() != 1) {
    state.SkipWithError("the template did not load");
    return;
  }
  for (auto _ : state) {
    engine.Routines().Start(GetAndRecover(pool));  // ends inside Start: the idle path never waits
    engine.Routines().ReleaseStopped();
  }
  if (pool->IdleList("Arrow")->size() != 1) state.SkipWithError("the instance was not reused");
  ResourceStation::ResetInstance();
}
BENCHMARK(BM_Content_PoolGetRecover);

}  // namespace
