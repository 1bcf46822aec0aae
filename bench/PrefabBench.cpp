// Templates: parsing a 50-object template (the asset store's worker does this once a
// file), and making an instance of it (what spawning a street piece costs a frame).
#include <nlohmann/json.hpp>
#include <string>

#include "BenchSupport.h"
#include "platform/assets/ComponentRegistry.h"
#include "platform/assets/Prefab.h"

namespace {

using bench::kFrameUs;

// Points at the template's root, as followers and effects do.
class Follower : public engine::Component {
 public:
  float speed = 0.0f;
  engine::Handle<engine::GameObject> target;
};

void RegisterBenchTypes() {
  static const bool done = [] {
    engine::ComponentRegistry& r = engine::ComponentRegistry::Instance();
    r.Register<bench::Accumulator>("BenchAccumulator").Field("total", &bench::Accumulator::total);
    r.Register<Follower>("BenchFollower").Field("speed", &Follower::speed).Field("target", &Follower::target);
    return true;
  }();
  (void)done;
}

// A root with 7 children of 6 children each: 50 objects, two components each, one of
// them with a reference.
std::string FiftyObjects() {
  using nlohmann::json;
  auto node = [](const std::string& name, int i) {
    return json{
        {"name", name},
        {"position", {i % 5, 0, i}},
        {"components",
         {{{"type", "BenchAccumulator"}, {"total", 0}}, {{"type", "BenchFollower"}, {"speed", 1.5}, {"target", "."}}}}};
  };
  json root = node("Piece", 0);
  int n = 1;
  for (int c = 0; c < 7; ++c) {
    json child = node("part" + std::to_string(c), n++);
    for (int g = 0; g < 6; ++g) child["children"].push_back(node("bit" + std::to_string(g), n++));
    root["children"].push_back(std::move(child));
  }
  return root.dump();
}

void BM_Prefab_Parse50(benchmark::State& state) {
  RegisterBenchTypes();
  const std::string text = FiftyObjects();
  std::string error;
  for (auto _ : state) benchmark::DoNotOptimize(engine::Prefab::Parse(text, "Piece.prefab", error));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_Prefab_Parse50);

// An instance made, destroyed and flushed by a frame, each iteration.
void BM_Prefab_Instantiate50(benchmark::State& state) {
  RegisterBenchTypes();
  std::string error;
  const auto prefab = engine::Prefab::Parse(FiftyObjects(), "Piece.prefab", error);
  if (!prefab || prefab->ObjectCount() != 50) {
    state.SkipWithError(("the template did not parse: " + error).c_str());
    return;
  }
  engine::Engine engine;
  engine.Step(kFrameUs);
  const bench::AllocationProbe probe;
  for (auto _ : state) {
    engine::GameObject* piece = prefab->Instantiate();
    engine::Destroy(piece);
    engine.Step(kFrameUs);
  }
  probe.Report(state);
  if (engine.Scenes().GetActiveScene().ObjectCount() != 0) state.SkipWithError("instances were left behind");
  bench::ReportPerItem(state, 50);
}
BENCHMARK(BM_Prefab_Instantiate50);

}  // namespace
