// dogjump: parses the command line, picks the host (a window, or headless), sets up
// the engine with the device clock, random seed and data folder, and starts the boot
// scene.
#include <cstdio>
#include <memory>
#include <optional>
#include <random>

#include "flow/BuildScenes.h"
#include "flow/GameComponents.h"
#include "platform/app/Application.h"
#include "platform/app/BuildInfo.h"
#include "platform/app/CommandLine.h"
#include "platform/app/DeviceClock.h"
#include "platform/app/EngineComponents.h"
#include "platform/app/GameLoop.h"
#include "platform/app/HeadlessHost.h"
#include "platform/app/Paths.h"
#include "platform/app/QuitSignals.h"
#include "platform/app/WindowHost.h"
#include "platform/assets/AssetStore.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/input/InputScript.h"
#include "platform/input/ScriptPlayer.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/render/Renderer.h"
#include "platform/services/Analytics.h"
#include "platform/services/HouseVideo.h"
#include "platform/services/LocalNotifications.h"
#include "platform/services/RewardedVideo.h"
#include "platform/storage/DataFolderLock.h"
#include "platform/storage/PreferenceStore.h"
#include "platform/ui/UISystem.h"
#include "replay/ReplayLibrary.h"
#include "replay/ReplayPlayer.h"
#include "sim/Simulation.h"

using namespace engine;

int main(int argc, char** argv) {
  // From here on SIGINT and SIGTERM end the program in every state; inside the game
  // loop they quit as a quit does.
  QuitSignals::Install();
  const CommandLineResult cl = ParseCommandLine(argc, argv);
  if (cl.Exit) {
    if (cl.ExitCode == 0) {
      std::printf("%s\n", cl.Message.c_str());
    } else {
      std::fprintf(stderr, "dogjump: %s\n", cl.Message.c_str());
    }
    return cl.ExitCode;
  }
  const CommandLineOptions& opt = cl.Options;

  if (!opt.LogFile.empty() && !Log::AddFile(opt.LogFile)) {
    std::fprintf(stderr, "dogjump: --log: cannot write \"%s\"\n", opt.LogFile.c_str());
    return 2;
  }

  // The script is read before anything starts, so a bad line stops the run at once.
  std::optional<ScriptPlayer> script;
  if (!opt.ScriptFile.empty()) {
    std::string error;
    std::optional<InputScript> parsed = LoadInputScript(opt.ScriptFile, error);
    if (!parsed) {
      std::fprintf(stderr, "dogjump: %s\n", error.c_str());
      return 2;
    }
    script.emplace(std::move(*parsed));
  }

  // The balancing simulator: its model is read before anything starts; the game then
  // plays in a fresh data folder inside --out, from a fixed clock and seed.
  if (!opt.SimulateModel.empty() && game::IsModelFolder(opt.SimulateModel))
    return game::SimulateModels(opt.SimulateModel, opt.OutDir, opt.Seed.value_or(game::Simulation::kDefaultSeed));
  std::unique_ptr<game::Simulation> simulation;
  if (!opt.SimulateModel.empty()) {
    std::string error;
    simulation = game::Simulation::Open(opt.SimulateModel, opt.OutDir,
                                        opt.Seed.value_or(game::Simulation::kDefaultSeed), error);
    if (!simulation) {
      std::fprintf(stderr, "dogjump: %s\n", error.c_str());
      return 2;
    }
  }

  // A recorded run: read before anything starts; it plays in a scratch data folder.
  std::unique_ptr<game::ReplayPlayer> replay;
  if (!opt.ReplayFile.empty()) {
    std::string error;
    replay = game::ReplayPlayer::Open(opt.ReplayFile, error);
    if (!replay) return 2;
    game::ReplayLibrary::Instance().SetEnabled(false);
  }

  std::string dataError;
  AppInfo info;
  info.Version = build::kVersion;
  info.PackageId = build::kPackageId;
  info.ProductName = build::kProductName;
  info.PersistentDataPath = ResolveDataFolder(simulation ? simulation->DataDir() : replay ? replay->DataDir() : opt.DataDir, dataError);
  if (info.PersistentDataPath.empty()) {
    std::fprintf(stderr, "dogjump: --data-dir: %s\n", dataError.c_str());
    return 2;
  }

  if (opt.Notifications) {
    // The notification service keeps its schedule in the data folder's preferences.
    PlayerPrefs::Open(info.PersistentDataPath);
    const std::string listing = LocalNotifications::Listing(LocalNotifications::Service().Scheduled());
    PlayerPrefs::Close();
    std::printf("%s", listing.c_str());
    return 0;
  }

  std::unique_ptr<Host> host;
  if (opt.Headless) {
    host = std::make_unique<HeadlessHost>(opt.Width, opt.Height, opt.Gles);
  } else {
    if (!WindowHost::DisplayAvailable()) {
      std::fprintf(stderr,
                   "dogjump: no display found; to play without a window run it headless, e.g. "
                   "./run --headless --seconds 5\n");
      return 2;
    }
    auto window = std::make_unique<WindowHost>(opt.Width, opt.Height, "Dog Jump", opt.Gles);
    window->SetUncapped(opt.FrameStats.has_value());
    host = std::move(window);
  }
  // One running game per data folder, or each would write its progress over the other's.
  DataFolderLock folderLock;
  if (std::string error; !folderLock.Acquire(info.PersistentDataPath, error)) {
    std::fprintf(stderr, "dogjump: %s\n", error.c_str());
    return 2;
  }
  if (std::string error; !host->Open(error)) {
    // Headless, only a context asked for with --gles fails to open: without it the run
    // goes on without drawing.
    if (opt.Headless) {
      std::fprintf(stderr, "dogjump: --gles: cannot draw headless (%s)\n", error.c_str());
      return 2;
    }
    std::fprintf(stderr,
                 "dogjump: cannot open a window (%s); to play without a window run it headless, e.g. "
                 "./run --headless --seconds 5\n",
                 error.c_str());
    return 2;
  }

  info.SystemLanguage = ResolveSystemLanguage(opt.Locale);
  info.DeviceUniqueIdentifier = DeviceIdentifier(info.PersistentDataPath);
  info.IsEditor = opt.Editor;
  info.DeveloperMode = opt.Cheat;
  info.Headless = opt.Headless;
  Application::SetInfo(info);

  EngineConfig config;
  config.Seed = simulation ? simulation->Seed() : opt.Seed ? *opt.Seed : std::random_device{}();
  config.ClockStart = opt.Clock ? *opt.Clock : simulation ? simulation->ClockStart() : DeviceClock::SystemNow();
  config.ClockFollowsFrames = opt.Headless;
  config.ScreenWidth = opt.Width;
  config.ScreenHeight = opt.Height;

  // A window plays on the sound device; a headless run mixes only to record (--audio-out).
  // The audio module outlives the engine, whose sources play through it.
  AudioSystem audio(!opt.Headless           ? AudioOutput::Device
                    : opt.AudioOut.empty() ? AudioOutput::Off
                                           : AudioOutput::Capture);
  if (!opt.AudioOut.empty()) {
    std::string error;
    if (audio.Output() != AudioOutput::Capture || !audio.WriteTo(opt.AudioOut, error)) {
      std::fprintf(stderr, "dogjump: --audio-out: %s\n", error.empty() ? "the sound cannot be mixed" : error.c_str());
      return 2;
    }
  }

  // Preferences and saves live in the data folder; the store is open for the whole run.
  PlayerPrefs::Open(info.PersistentDataPath);
  // The platform services this build has: analytics into the data folder, the house video.
  Analytics::SetService(MakeFileAnalytics(info.PersistentDataPath));
  if (opt.Ads == CommandLineOptions::AdsService::House) RewardedVideo::SetService(MakeHouseVideoService());
  RegisterEngineComponents();
  game::RegisterGameComponents();

  LoopResult result;
  {
    Renderer renderer;  // declared first: the engine's frames call it until the engine goes
    PhysicsWorld physics;
    Engine engine(config);
    renderer.Install(engine);
    renderer.SetOverdrawCapture(opt.Overdraw);
    physics.Install(engine);
    audio.Install(engine);
    UISystem ui;  // lays out, draws and gives touches to the canvases
    ui.Install(engine, renderer);
    // Script clicks land on the centre of the UI object they name.
    if (script) script->SetClickResolver(&EventSystem::ResolveClick);
    // The asset store posts finished loads to the engine, so it goes first at the end.
    AssetStore assets(engine, AssetStore::DefaultCatalogPath());
    // Headless runs are reproducible: loads land on the frame after they were asked for.
    assets.SetLockstep(opt.Headless);
    Log::Info("dogjump {} ({}), seed {}, device clock {}, language {}, data {}", info.Version,
              opt.Headless ? "headless" : "window", config.Seed, FormatIso8601(engine.Clock().Now()),
              info.SystemLanguage, info.PersistentDataPath);
    game::RegisterBuildScenes(engine.Scenes());
    (void)engine.Scenes().LoadSceneAsync(game::kBootSceneIndex);

    LoopLimits limits;
    limits.Frames = opt.Frames;
    limits.Seconds = opt.Seconds;
    limits.Screenshots = opt.Screenshots;
    limits.FrameStats = opt.FrameStats;
    engine::FrameDriver* driver = simulation ? &simulation->Player() : nullptr;
    if (replay) driver = replay.get();
    result = RunGameLoop(*host, engine, limits, script ? &*script : nullptr, driver);
  }
  PlayerPrefs::Close();
  Log::Info("Run ended after {} frames ({:.3f} s of game time)", result.Frames, result.Seconds);
  // Ended by a signal: the shell's status for it, after the quit handlers have run.
  if (result.Signal != 0) return 128 + result.Signal;
  if (simulation) return simulation->Finish();
  if (replay) return replay->ExitCode();
  return result.ScriptErrors > 0 ? 1 : 0;
}
