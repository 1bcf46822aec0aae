// Ten particle systems of about 200 live particles each, as a busy effect-filled frame
// would have: the frame's simulation (their Update, in the engine's frame) and the
// building of their draw data (the camera-facing quads of the draw list). CPU only; no
// GL context is involved.
#include <memory>
#include <string>

#include "BenchSupport.h"
#include "platform/render/Camera.h"
#include "platform/render/DrawList.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/RenderRegistry.h"

namespace {

constexpr int kSystems = 10;
constexpr int kParticlesEach = 200;

void BM_Particles_SimulateAndBuild(benchmark::State& state) {
  engine::Engine engine;
  engine::GameObject* cam = engine::GameObject::Create("Main Camera");
  cam->transform().SetPosition({0, 3, -12});
  cam->AddComponent<engine::Camera>();
  for (int i = 0; i < kSystems; ++i) {
    engine::GameObject* go = engine::GameObject::Create("fx" + std::to_string(i));
    go->transform().SetPosition({static_cast<float>(i - kSystems / 2), 0, 0});
    auto* ps = go->AddComponent<engine::ParticleSystem>();
    ps->randomSeed = i + 1;
    ps->simulationSpace = i % 2 ? engine::ParticleSpace::World : engine::ParticleSpace::Local;
    ps->startLifetime = engine::FloatRange(0.8f, 1.0f);
    ps->rateOverTime = 260.0f;  // lives of 0.9 s on average: the cap is reached
    ps->maxParticles = kParticlesEach;
    ps->startSize = engine::FloatRange(0.2f, 0.5f);
    ps->gravityModifier = -0.2f;
    ps->startColor = engine::Color(1, 0.6f, 0.2f, 1);
    ps->endColor = engine::Color(0.4f, 0.4f, 0.4f, 0);
    ps->sizeOverLifetime = {0.5f, 1.5f};
  }
  engine::DrawListBuilder builder;
  const auto frame = [&] {
    engine.Step(bench::kFrameUs);
    return &builder.Build(engine::RenderRegistry::Cameras(), engine::RenderRegistry::Renderers(), 540, 960,
                          engine::RenderRegistry::Custom());
  };
  for (int i = 0; i < 180; ++i) frame();  // full, and every buffer at its size, outside the timing
  const bench::AllocationProbe probe;
  int64_t particles = 0;
  for (auto _ : state) {
    const engine::DrawList* list = frame();
    benchmark::DoNotOptimize(list->triangles);
    particles = list->triangles / 2;
  }
  probe.Report(state);
  state.counters["particles"] = static_cast<double>(particles);
  state.counters["draws"] = static_cast<double>(builder.List().drawCalls);
  bench::ReportPerItem(state, particles);
}
BENCHMARK(BM_Particles_SimulateAndBuild);

}  // namespace
