// Replays: what recording costs a physics step of the flight (a frame's step and input
// and the dog's pose, into buffers reserved at the start tap: no allocation), and
// writing a two-minute flight's file after the earn popup opens.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include <unistd.h>

#include "BenchSupport.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "replay/ReplayFile.h"
#include "replay/ReplayRecorder.h"
#include "run/DogControler.h"

namespace {

// One iteration: a frame and a physics step recorded, as one flight step at 50 frames a
// second; a fresh run (outside the timing) whenever the buffers are full.
void BM_Replay_RecordStep(benchmark::State& state) {
  engine::Engine engine;
  engine::GameObject* go = engine::GameObject::Create("Dog");
  game::DogControler* dog = go->AddComponent<game::DogControler>();
  game::ReplayRecorder& recorder = game::ReplayRecorder::Instance();
  recorder.StartRun(*dog);
  size_t steps = 0;
  glm::vec3 position(0.0f);
  const glm::quat rotation(1.0f, 0.0f, 0.0f, 0.0f);
  const bench::AllocationProbe probe;
  for (auto _ : state) {
    if (++steps == game::ReplayRecorder::kMostSteps) {
      state.PauseTiming();
      recorder.StartRun(*dog);
      steps = 1;
      state.ResumeTiming();
    }
    recorder.RecordFrame();
    position.z += 0.3f;
    recorder.RecordStep(position, rotation);
  }
  probe.Report(state);
  benchmark::DoNotOptimize(recorder.Run().Path.positions.data());
  recorder.CancelRun();
  game::ReplayRecorder::ResetInstance();
}
BENCHMARK(BM_Replay_RecordStep);

// A two-minute flight (7200 frames, 6000 physics steps, 40 presses and releases) written
// atomically to a file, as the library keeps a run.
void BM_Replay_WriteFile(benchmark::State& state) {
  game::Replay run;
  run.Dog = "Default";
  for (uint32_t f = 0; f < 7200; ++f) run.FrameMicros.push_back(16667);
  for (uint32_t i = 0; i < 40; ++i)
    run.Inputs.push_back({300 + i * 100, i % 2 ? game::eReplayInput::Release : game::eReplayInput::Press});
  for (int s = 0; s < 6000; ++s) {
    run.Path.positions.emplace_back(0.0f, 10.0f, 0.3f * static_cast<float>(s));
    run.Path.rotations.emplace_back(0.97f, -0.25f, 0.0f, 0.0f);
  }
  run.Distance = 1800.0f;
  const std::filesystem::path folder =
      std::filesystem::temp_directory_path() / ("dogjump-replay-bench-" + std::to_string(::getpid()));
  std::filesystem::create_directories(folder);
  const std::string file = (folder / "run-1.replay").string();
  std::string error;
  for (auto _ : state) {
    if (!game::WriteReplayFile(file, run, error)) {
      state.SkipWithError(error.c_str());
      break;
    }
  }
  state.counters["file_bytes"] = static_cast<double>(std::filesystem::file_size(file));
  std::filesystem::remove_all(folder);
}
BENCHMARK(BM_Replay_WriteFile)->Unit(benchmark::kMillisecond);

}  // namespace
