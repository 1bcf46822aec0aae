// Boot to the first interactive home screen, headless, with the game's real assets: the
// GL context, the engine with its renderer and UI, the asset store on the real address
// map, the boot scene's start sequence, the game scene, the preload of every category
// and the game system's start-up, until the boot screen has been told to go
// (NotifyInitialEnd), then that first home-screen frame drawn. Either as on a device
// (arg 0: frames at most 60 a second, as the window host's frame-rate cap makes them,
// and loads that never hold a frame up) or as a headless run (arg 1: frames as fast as
// they go, each waiting for the loads asked for so far: lockstep). Beside it, in the
// same run, the floor: opening the headless host alone (the offscreen window and its GL
// context). The counters give the last iteration's frames, its time to the end of the
// start-up and the time of the drawn frame, how often the files that many screens ask
// for (the UI atlas, the localization table, the popup frame) were read, and the
// process's peak resident memory so far (run one case alone to read it for that case).
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <chrono>
#include <iterator>
#include <string>
#include <thread>

#include "flow/BuildScenes.h"
#include "flow/GameComponents.h"
#include "flow/SceneLoader.h"
#include "platform/app/Application.h"
#include "platform/app/EngineComponents.h"
#include "platform/app/HeadlessHost.h"
#include "platform/assets/AssetStore.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/ProcessState.h"
#include "platform/render/GlDevice.h"
#include "platform/render/Renderer.h"
#include "platform/storage/PreferenceStore.h"
#include "platform/ui/UISystem.h"

namespace {

using Clock = std::chrono::steady_clock;

double SecondsSince(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

// The boot object has been switched off: the game system's start-up has ended.
bool BootEnded(engine::Engine& engine) {
  for (const auto& go : engine.Scenes().PersistentScene().Objects()) {
    if (go->GetComponent<game::SceneLoader>()) return !go->activeSelf();
  }
  return false;
}

void BM_Boot_GlContextOnly(benchmark::State& state) {
  for (auto _ : state) {
    const Clock::time_point start = Clock::now();
    engine::HeadlessHost host(540, 960);
    std::string error;
    if (!host.Open(error) || !host.CanDraw()) {
      state.SkipWithError("no offscreen GL context");
      break;
    }
    state.SetIterationTime(SecondsSince(start));
  }
}
BENCHMARK(BM_Boot_GlContextOnly)->Unit(benchmark::kMillisecond)->UseManualTime();

void BM_Boot_ToHomeScreen(benchmark::State& state) {
  const bool lockstep = state.range(0) != 0;
  engine::Log::SetConsole(false);
  engine::RegisterEngineComponents();
  game::RegisterGameComponents();
  engine::AppInfo info;
  info.Version = "bench";
  info.SystemLanguage = "en-US";
  info.Headless = true;
  uint64_t frames = 0;
  double bootSeconds = 0.0;
  double frameSeconds = 0.0;
  const char* const shared[] = {"Assets/Atlases/UIAtlas.atlas", "Assets/Table/LocalizationTable.json",
                                "Assets/Templates/Element/PopupFrame.prefab"};
  size_t reads[std::size(shared)] = {};
  for (auto _ : state) {
    // What a new process starts with, and what its host tells it.
    engine::ResetProcessState();
    engine::Application::SetInfo(info);
    engine::PlayerPrefs::OpenInMemory();
    const Clock::time_point start = Clock::now();
    {
      engine::HeadlessHost host(540, 960);
      std::string error;
      if (!host.Open(error) || !host.CanDraw()) {
        state.SkipWithError("no offscreen GL context");
        break;
      }
      engine::Renderer renderer;
      engine::Engine engine;
      renderer.Install(engine);
      engine::UISystem ui;
      ui.Install(engine, renderer);
      engine::AssetStore assets(engine, engine::AssetStore::DefaultCatalogPath());
      assets.SetLockstep(lockstep);
      game::RegisterBuildScenes(engine.Scenes());
      (void)engine.Scenes().LoadSceneAsync(game::kBootSceneIndex);
      frames = 0;
      while (!BootEnded(engine) && SecondsSince(start) < 60.0) {
        const Clock::time_point frameStart = Clock::now();
        engine.Step(host.NextFrameMicros(engine), [&] { host.PumpEvents(engine); });
        ++frames;
        if (!lockstep) std::this_thread::sleep_until(frameStart + std::chrono::microseconds(16667));
      }
      if (!BootEnded(engine)) {
        state.SkipWithError("the boot never ended");
        break;
      }
      bootSeconds = SecondsSince(start);
      // The first home-screen frame, drawn (headless frames are drawn only when captured).
      engine::GlDevice* device = engine::GlDevice::Current();
      if (device) device->drawOnDemand = false;
      renderer.Render();
      if (device) device->drawOnDemand = true;
      const double total = SecondsSince(start);
      state.SetIterationTime(total);
      frameSeconds = total - bootSeconds;
      for (size_t i = 0; i < std::size(shared); ++i) reads[i] = assets.Decodes(shared[i]);
      assets.SetLockstep(false);
    }
    engine::PlayerPrefs::Close();
  }
  // Of the last iteration: frames stepped, and the time to the start-up's end and of the drawn frame.
  state.counters["frames"] = static_cast<double>(frames);
  state.counters["boot_ms"] = bootSeconds * 1e3;
  state.counters["frame_ms"] = frameSeconds * 1e3;
  state.counters["atlas_reads"] = static_cast<double>(reads[0]);
  state.counters["table_reads"] = static_cast<double>(reads[1]);
  state.counters["frame_reads"] = static_cast<double>(reads[2]);
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  state.counters["peak_rss_mib"] = static_cast<double>(usage.ru_maxrss) / 1024.0;
  engine::ResetProcessState();
  engine::Log::SetConsole(true);
}
BENCHMARK(BM_Boot_ToHomeScreen)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseManualTime();

}  // namespace
