// The frame loop: a frame with nothing in it, a flat crowd of updating components, and
// a hierarchy the size of a level.
#include <string>
#include <vector>

#include "BenchSupport.h"

namespace {

using bench::Accumulator;
using bench::Idle;
using bench::kFrameUs;
using bench::PositionReader;

void BM_Frame_Empty(benchmark::State& state) {
  engine::Engine engine;
  engine.Step(kFrameUs);
  bench::RunFrames(state, engine);
}
BENCHMARK(BM_Frame_Empty);

void BM_FrameLoop_UpdatingComponents(benchmark::State& state) {
  const auto n = static_cast<int>(state.range(0));
  engine::Engine engine;
  std::vector<Accumulator*> comps;
  comps.reserve(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) {
    comps.push_back(engine::GameObject::Create("obj" + std::to_string(i))->AddComponent<Accumulator>());
  }
  engine.Step(kFrameUs);  // Start calls happen here, outside the timing
  bench::RunFrames(state, engine);
  float sum = 0.0f;
  for (const Accumulator* c : comps) sum += c->total;
  benchmark::DoNotOptimize(sum);
  bench::ReportPerItem(state, n);
}
BENCHMARK(BM_FrameLoop_UpdatingComponents)->Arg(100)->Arg(1000)->Arg(10000);

// Components that override no callback still sit in the engine's list and are called.
void BM_FrameLoop_IdleComponents(benchmark::State& state) {
  const auto n = static_cast<int>(state.range(0));
  engine::Engine engine;
  for (int i = 0; i < n; ++i) engine::GameObject::Create("obj" + std::to_string(i))->AddComponent<Idle>();
  engine.Step(kFrameUs);
  bench::RunFrames(state, engine);
  bench::ReportPerItem(state, n);
}
BENCHMARK(BM_FrameLoop_IdleComponents)->Arg(1000);

// A level-sized scene: 12 roots, each with 4 children, each with 5 grandchildren
// (300 objects, 3 deep). Every other object carries a second component.
void BM_FrameLoop_Scene300(benchmark::State& state) {
  engine::Engine engine;
  int objects = 0;
  int components = 0;
  auto make = [&](engine::Transform* parent) {
    engine::GameObject* go = engine::GameObject::Create("node" + std::to_string(objects));
    if (parent) go->transform().SetParent(parent, false);
    go->transform().SetLocalPosition(glm::vec3(static_cast<float>(objects % 7), 0.0f, 1.0f));
    go->AddComponent<Accumulator>();
    ++components;
    if (objects % 2 == 0) {
      go->AddComponent<PositionReader>();
      ++components;
    }
    ++objects;
    return &go->transform();
  };
  for (int r = 0; r < 12; ++r) {
    engine::Transform* root = make(nullptr);
    for (int c = 0; c < 4; ++c) {
      engine::Transform* child = make(root);
      for (int g = 0; g < 5; ++g) make(child);
    }
  }
  engine.Step(kFrameUs);
  if (engine.BehaviourCount() != static_cast<size_t>(components)) {
    state.SkipWithError("the scene did not register every component");
    return;
  }
  bench::RunFrames(state, engine);
  state.counters["objects"] = objects;
  bench::ReportPerItem(state, components);
}
BENCHMARK(BM_FrameLoop_Scene300);

}  // namespace
