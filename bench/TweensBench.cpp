// The tween manager: float tweens through a setter, and local moves of transforms.
// The tweens last long enough never to finish during a run.
#include <string>
#include <vector>

#include "BenchSupport.h"

namespace {

using bench::kFrameUs;

constexpr float kNeverEnds = 1e6f;

void BM_Tweens_Advance(benchmark::State& state) {
  const auto n = static_cast<int>(state.range(0));
  engine::Engine engine;
  std::vector<float> values(static_cast<size_t>(n), 0.0f);
  for (float& v : values) engine::Tweens::To([p = &v](float x) { *p = x; }, 0.0f, 1.0f, kNeverEnds);
  engine.Step(kFrameUs);  // tweens start on the frame after they are made
  if (engine.Tweens().ActiveCount() != static_cast<size_t>(n)) {
    state.SkipWithError("tweens missing after the first frame");
    return;
  }
  bench::RunFrames(state, engine);
  float sum = 0.0f;
  for (float v : values) sum += v;
  benchmark::DoNotOptimize(sum);
  bench::ReportPerItem(state, n);
}
BENCHMARK(BM_Tweens_Advance)->Arg(1000);

void BM_Tweens_LocalMove(benchmark::State& state) {
  const auto n = static_cast<int>(state.range(0));
  engine::Engine engine;
  for (int i = 0; i < n; ++i) {
    engine::GameObject* go = engine::GameObject::Create("moved" + std::to_string(i));
    engine::Tweens::LocalMove(go->transform(), glm::vec3(1.0f, 2.0f, 3.0f), kNeverEnds);
  }
  engine.Step(kFrameUs);
  if (engine.Tweens().ActiveCount() != static_cast<size_t>(n)) {
    state.SkipWithError("tweens missing after the first frame");
    return;
  }
  bench::RunFrames(state, engine);
  bench::ReportPerItem(state, n);
}
BENCHMARK(BM_Tweens_LocalMove)->Arg(1000);

}  // namespace
