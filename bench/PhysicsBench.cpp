// Physics steps of the run's world: the dog's body over the generated street blocks (their
// ground boxes come from the model), in the air and sliding on the ground, and a hundred
// bodies resting on a block for scale. Each iteration is one 0.02 s step; the heap
// allocations of a step (ours through operator new, Bullet's through its own allocator)
// are counted after a warm-up in which the contact pairs have formed.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "BenchSupport.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Model.h"

namespace {

constexpr float kStep = 0.02f;
constexpr int kWarmUpSteps = 300;
// The dog is put back at the start of the street this often (outside the timing).
constexpr int kStepsPerLap = 1000;

// The street of a run and the world that steps it.
class StreetWorld {
 public:
  explicit StreetWorld(benchmark::State& state) {
    physics_.Install(engine_);
    std::string error;
    model_ =
        engine::ModelAsset::LoadFile(std::string(DOGJUMP_GENERATED_ASSETS) + "/Models/StreetBlocks/Map01.glb", error);
    if (!model_) {
      state.SkipWithError(("cannot load Map01.glb: " + error).c_str());
      return;
    }
    for (int i = 0; i < 3; ++i) model_->Instantiate()->transform().SetPosition({0, 0, 500.0f * static_cast<float>(i)});
    engine_.Step(bench::kFrameUs);  // the objects wake
  }
  bool ok() const { return model_ != nullptr; }

  // The dog as the run sets it up: a box whose bottom is at its origin, the rotations
  // and the sideways move frozen.
  engine::Rigidbody* MakeDog(const glm::vec3& at) {
    engine::GameObject* dog = engine::GameObject::Create("Dog");
    dog->transform().SetPosition(at);
    auto* box = dog->AddComponent<engine::BoxCollider>();
    box->center = {0, 0.3f, 0};
    box->size = {0.5f, 0.6f, 1.0f};
    auto* body = dog->AddComponent<engine::Rigidbody>();
    body->constraints = engine::RigidbodyConstraints::FreezePositionX | engine::RigidbodyConstraints::FreezeRotationY |
                        engine::RigidbodyConstraints::FreezeRotationZ;
    return body;
  }

  engine::PhysicsWorld& physics() { return physics_; }

 private:
  engine::PhysicsWorld physics_;  // outlives the engine's objects
  engine::Engine engine_;
  std::shared_ptr<engine::ModelAsset> model_;
};

// Runs the timed steps; perStep runs before each step (the game's forces), lap when the
// dog has to be put back.
template <class PerStep, class Lap>
void RunSteps(benchmark::State& state, engine::PhysicsWorld& physics, PerStep perStep, Lap lap) {
  for (int i = 0; i < kWarmUpSteps; ++i) {
    perStep();
    physics.Step(kStep);
  }
  const uint64_t heap = bench::Allocations();
  const uint64_t bullet = engine::PhysicsWorld::LibraryAllocations();
  int steps = 0;
  for (auto _ : state) {
    perStep();
    physics.Step(kStep);
    if (++steps % kStepsPerLap == 0) {
      state.PauseTiming();
      lap();
      state.ResumeTiming();
    }
  }
  if (bench::CountingAllocations()) {
    state.counters["allocs_per_step"] =
        benchmark::Counter(static_cast<double>(bench::Allocations() - heap), benchmark::Counter::kAvgIterations);
  }
  state.counters["bullet_allocs_per_step"] = benchmark::Counter(
      static_cast<double>(engine::PhysicsWorld::LibraryAllocations() - bullet), benchmark::Counter::kAvgIterations);
}

// In flight: thrust, air drag and glide lift as continuous forces every step, gravity on,
// high above the ground (no contacts).
void BM_Physics_DogInFlight(benchmark::State& state) {
  StreetWorld world(state);
  if (!world.ok()) return;
  engine::Rigidbody* dog = world.MakeDog({0, 40, 10});
  auto lap = [dog] {
    dog->transform().SetPosition({0, 40, 10});
    dog->SetVelocity({0, 0, 20});
  };
  lap();
  RunSteps(
      state, world.physics(),
      [dog] {
        dog->AddForce({0, 0.8660254f * 14.0f, 0.5f * 14.0f});  // jetpack
        dog->AddForce({0, 0, -0.5f});                          // air drag
        dog->AddForce({0, 3.8f, 0});                           // glide lift
      },
      lap);
}
BENCHMARK(BM_Physics_DogInFlight)->Repetitions(5)->ReportAggregatesOnly(true);

// On the ground: pushed along the street against friction, so its contact with a
// street block's ground stays and it stays awake.
void BM_Physics_DogSliding(benchmark::State& state) {
  StreetWorld world(state);
  if (!world.ok()) return;
  // Each lap starts just before the join of two blocks and crosses it.
  engine::Rigidbody* dog = world.MakeDog({0, 0.01f, 490});
  auto lap = [dog] {
    dog->transform().SetPosition({0, 0.01f, 490});
    dog->SetVelocity({0, 0, 0});
  };
  RunSteps(
      state, world.physics(),
      [dog] {
        dog->AddForce({0, 0, 8});
      },
      lap);
}
BENCHMARK(BM_Physics_DogSliding)->Repetitions(5)->ReportAggregatesOnly(true);

// A hundred boxes resting on the first block, kept awake.
void BM_Physics_BodiesResting(benchmark::State& state) {
  StreetWorld world(state);
  if (!world.ok()) return;
  std::vector<engine::Rigidbody*> bodies;
  const int n = static_cast<int>(state.range(0));
  for (int i = 0; i < n; ++i) {
    engine::Rigidbody* body =
        world.MakeDog({static_cast<float>(i % 10) * 2.0f - 9.0f, 0.01f, 20.0f + 2.0f * static_cast<float>(i / 10)});
    body->constraints = engine::RigidbodyConstraints::None;
    bodies.push_back(body);
  }
  RunSteps(
      state, world.physics(),
      [&bodies] {
        for (engine::Rigidbody* b : bodies) b->WakeUp();
      },
      [] {});
  state.counters["per_body"] = benchmark::Counter(
      static_cast<double>(n), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_Physics_BodiesResting)->Arg(100)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace
