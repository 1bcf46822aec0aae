// The real content: loading and instantiating a generated dog, and building one frame's
// draw list for the street scene (two street blocks, the start wall, the take-off mark
// and the dog) as the game camera sees it.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>

#include "BenchSupport.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/render/Camera.h"
#include "platform/render/DrawList.h"
#include "platform/render/Model.h"
#include "platform/render/RenderRegistry.h"

namespace {

constexpr int64_t kFrameUs = 16667;

std::string Generated(const std::string& file) { return std::string(DOGJUMP_GENERATED_ASSETS) + "/" + file; }

std::shared_ptr<engine::ModelAsset> LoadOrSkip(benchmark::State& state, const std::string& file) {
  std::string error;
  auto model = engine::ModelAsset::LoadFile(Generated(file), error);
  if (!model) state.SkipWithError(("cannot load " + file + ": " + error).c_str());
  return model;
}

void BM_Street_LoadDogModel(benchmark::State& state) {
  for (auto _ : state) {
    auto model = LoadOrSkip(state, "Models/Dogs/1000_default_run.glb");
    if (!model) break;
    benchmark::DoNotOptimize(model);
  }
}
BENCHMARK(BM_Street_LoadDogModel)->Unit(benchmark::kMicrosecond);

void BM_Street_InstantiateDog(benchmark::State& state) {
  auto model = LoadOrSkip(state, "Models/Dogs/1000_default_run.glb");
  if (!model) return;
  engine::Engine engine;
  engine.Step(kFrameUs);
  for (auto _ : state) {
    engine::GameObject* dog = model->Instantiate();
    engine::Destroy(dog);
    engine.Step(kFrameUs);
  }
}
BENCHMARK(BM_Street_InstantiateDog)->Unit(benchmark::kMicrosecond);

// A loaded model's meshes wait packed for their first draw: packing an outfit's mesh (on
// a loader thread, once a load) and unpacking it (on the main thread, at its upload).
// Arg 0 packs, 1 unpacks.
void BM_Street_PackOutfitMesh(benchmark::State& state) {
  auto model = LoadOrSkip(state, "Models/Decorate/Body_KnightArmor_1000.glb");
  if (!model) return;
  engine::Mesh lists(*model->meshes[0].mesh);
  (void)lists.positions();  // unpacked: the lists as the importer makes them
  auto packed = std::make_shared<engine::Mesh>(lists);
  packed->Pack();
  state.counters["vertices"] = static_cast<double>(lists.vertexCount());
  state.counters["packed_bytes"] = static_cast<double>(packed->DataBytes());
  state.counters["list_bytes"] = static_cast<double>(lists.DataBytes());
  const bool pack = state.range(0) == 0;
  // Packing again while a copy is held would only find that copy.
  if (pack) packed.reset();
  for (auto _ : state) {
    engine::Mesh mesh(pack ? lists : *packed);
    if (pack) {
      mesh.Pack();
    } else {
      benchmark::DoNotOptimize(mesh.positions().data());
    }
    benchmark::DoNotOptimize(mesh.DataBytes());
  }
}
BENCHMARK(BM_Street_PackOutfitMesh)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// The draw list of the street scene, without GL: culling, sorting, counting.
void BM_Street_BuildDrawList(benchmark::State& state) {
  engine::Engine engine;
  const char* files[] = {"Models/StreetBlocks/Map01.glb", "Models/StreetBlocks/Map02.glb",
                         "Models/Street/StartWall.glb", "Models/Street/TakeOffMark.glb",
                         "Models/Dogs/1000_default_run.glb"};
  const float z[] = {0, 500, 0, 12, 2};
  std::vector<std::shared_ptr<engine::ModelAsset>> models;
  for (size_t i = 0; i < std::size(files); ++i) {
    auto model = LoadOrSkip(state, files[i]);
    if (!model) return;
    model->Instantiate()->transform().SetPosition({0, 0, z[i]});
    models.push_back(model);
  }
  engine::GameObject* camGo = engine::GameObject::Create("Main Camera");
  auto* cam = camGo->AddComponent<engine::Camera>();
  cam->fieldOfView = 50;
  cam->farClipPlane = 1200;
  camGo->transform().SetPosition({0.6f, 1.6f, -3.5f});
  camGo->transform().LookAt({0, 0.5f, 2});
  engine.Step(kFrameUs);
  engine::DrawListBuilder builder;
  int drawCalls = 0;
  int64_t triangles = 0;
  for (auto _ : state) {
    const auto& list = builder.Build(engine::RenderRegistry::Cameras(), engine::RenderRegistry::Renderers(), 540, 960);
    drawCalls = list.drawCalls;
    triangles = list.triangles;
    benchmark::DoNotOptimize(&list);
  }
  state.counters["draw_calls"] = drawCalls;
  state.counters["triangles"] = static_cast<double>(triangles);
}
BENCHMARK(BM_Street_BuildDrawList)->Unit(benchmark::kMicrosecond);

}  // namespace
