// The dog's run in the real game scene, headless: a frame of the flight, a whole run as
// the headless host plays it, how far the dog flies at three upgrade levels, and the
// frames of a flight at a huge level.
//
// What runs: the game scene as the boot leaves it (the real address map with loads in
// lockstep, as a headless run makes them; the UI atlas, the language fonts and the
// popups' curve cached as the boot's preload caches them), every component, routine,
// tween and animator of the scene, the UI layer's layout and touches, and the physics
// world (Bullet) stepping the dog's body over the street blocks. What does not: drawing.
// The renderer is installed without a GL context, so a frame builds no draw list and
// submits nothing; a headless run of the game draws only the frames it captures, so its
// frames cost the same. The boot scene and the preload are not run (the levels are set
// by the benchmarks).
//
// The fingers are a player's: a touch (and mouse button 0) on the press-to-start area,
// put down and lifted as the script player does. Each run has a scene of its own, loaded
// outside the timing, so that every run is a first run on a fresh save (no record yet,
// so no prize and the plain four-second landing).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "BenchSupport.h"
#include "content/ResourceStation.h"
#include "content/eBundle.h"
#include "economy/ValueSystem.h"
#include "flow/BuildScenes.h"
#include "flow/GameComponents.h"
#include "flow/GameStateControler.h"
#include "flow/GameSystem.h"
#include "persistence/PlayerDataSystem.h"
#include "persistence/PlayerPrefsSystem.h"
#include "popups/TutorialSystem.h"
#include "replay/DogGhost.h"
#include "platform/app/EngineComponents.h"
#include "platform/app/HeadlessHost.h"
#include "platform/assets/Asset.h"
#include "platform/assets/AssetStore.h"
#include "platform/core/Engine.h"
#include "platform/core/FindObjects.h"
#include "platform/core/Log.h"
#include "platform/core/ProcessState.h"
#include "platform/core/Routines.h"
#include "platform/core/Task.h"
#include "platform/input/Input.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/render/Renderer.h"
#include "platform/storage/PreferenceStore.h"
#include "platform/ui/AtlasCache.h"
#include "platform/ui/UISystem.h"
#include "run/DogControler.h"
#include "run/DogStates.h"
#include "run/StreetControler.h"
#include "ui/GUIBase.h"
#include "ui/UIStation.h"

namespace {

using Clock = std::chrono::steady_clock;
using game::eDogStateNow;

double SecondsSince(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

// Where the dog is against the take-off mark when the tap comes: d ≥ 0.1 is in the
// Super band (−0.5 to 0.7) and d ≥ −1.0 in the Good band before it (−1.5 to −0.5).
constexpr float kSuperTap = 0.1f;
constexpr float kGoodTap = -1.0f;

// The UI atlas, once for the whole program (decoded without GL it is plain pixels) and
// handed to each scene's store.
std::shared_ptr<engine::SpriteAtlas>& UiAtlas() {
  static std::shared_ptr<engine::SpriteAtlas> atlas;
  return atlas;
}

// What the boot's preload leaves cached for the game scene: the UI atlas, the language
// fonts and the popups' pop-in curve.
engine::Task<void> CacheBootAssets(bool* done) {
  if (UiAtlas()) {
    engine::AtlasCache::Add(UiAtlas());
  } else {
    engine::Task<std::shared_ptr<engine::Sprite>> sprite = engine::AtlasCache::LoadSprite("UIAtlas/White");
    (void)co_await sprite;
    UiAtlas() = engine::AtlasCache::Find(std::string(engine::AssetStore::kAssetRoot) + "Atlases/UIAtlas.atlas");
  }
  for (const char* font : {"Baloo-Regular", "GenJyuuGothic-P-Bold", "FZHei"}) {
    game::ResourceStation::AddAssetToPool(game::ResourceStation::Key(game::eBundle::Font, font),
                                          game::ResourceStation::LoadRichFont(font));
  }
  engine::Task<std::shared_ptr<engine::DataObject>> curve = game::ResourceStation::AddressLoad<engine::DataObject>(
      game::eBundle::DataObject, game::GUIBase::kScaleCurveFile, game::sFileExtension::DataObject);
  const std::shared_ptr<engine::DataObject> loaded = co_await curve;
  if (loaded) {
    game::ResourceStation::AddAssetToPool(
        game::ResourceStation::Key(game::eBundle::DataObject, game::GUIBase::kScaleCurveFile), loaded);
  }
  *done = UiAtlas() && loaded;
}

// The game scene with its dog ready for a run, stepped frame by frame. Only one engine
// lives at a time, so scenes follow one another.
class RunScene {
 public:
  RunScene() {
    engine::ResetProcessState();
    game::PlayerPrefsSystem::SetNowLanguage(game::eLanguage::EN);
    // The boot has run (the game system does not send the game back to it).
    game::PlayerPrefsSystem::IsLoading = true;
    // A player who has seen the control tips: a tip would stop the run until closed.
    game::TutorialSystem::Instance().Initialize(game::eFeatureTip{3});
    renderer_.Install(engine_);
    physics_.Install(engine_);
    ui_.Install(engine_, renderer_);
    assets_ = std::make_unique<engine::AssetStore>(engine_, engine::AssetStore::DefaultCatalogPath());
    assets_->SetLockstep(true);
  }
  ~RunScene() {
    // Routines first: their frames hold loads of the store.
    engine_.Routines().Clear();
    game::ResourceStation::ResetInstance();
    assets_.reset();
  }
  RunScene(const RunScene&) = delete;
  RunScene& operator=(const RunScene&) = delete;

  // The scene, its first frames and the dog's first model; false with the reason.
  bool Load(std::string& error) {
    bool cached = false;
    engine_.Routines().Start(CacheBootAssets(&cached));
    if (!FramesUntil([&] { return cached; }, 600)) return Fail(error, "the boot's assets did not load");
    game::RegisterBuildScenes(engine_.Scenes());
    (void)engine_.Scenes().LoadSceneAsync(game::kGameSceneIndex);
    if (!FramesUntil([this] { return Controler() && System()->canvasMain; }, 600))
      return Fail(error, "the game scene did not load");
    if (!FramesUntil([this] { return Dog() && Dog()->CurrentState() && Dog()->CloneDog; }, 600))
      return Fail(error, "the dog's model did not load");
    // The labels localize and the counters count on the first frames.
    for (int i = 0; i < 10; ++i) Frame();
    return true;
  }

  game::GameSystem* System() const { return engine::FindObjectOfType<game::GameSystem>(); }
  game::GameStateControler* Controler() const {
    game::GameSystem* system = System();
    return system ? system->GameStateControler.Get() : nullptr;
  }
  game::DogControler* Dog() const {
    game::GameStateControler* states = Controler();
    return states ? states->DogControler.Get() : nullptr;
  }
  eDogStateNow DogState() const { return Dog()->DogStateNow; }
  // d: the dog's distance past the take-off mark.
  float FromMark() const { return Dog()->ActorPosition().z - Dog()->TransformJumpPoint->position().z; }
  // The earn popup is waiting in the popup line or open.
  bool EarnShown() const {
    const game::UIStation* station = game::UIStation::Current();
    return (station && station->IsLiningUp(game::eUI::Earn)) || game::UIStation::IsOpen(game::eUI::Earn);
  }
  double GameSeconds() const { return static_cast<double>(engine_.time().unscaledTimeUs) / 1e6; }

  // The finger is down (or lifted) from the next frame on.
  void Finger(bool down) { fingerDown_ = down; }

  // A frame of the headless host (1/60 s, sixty of them exactly a second).
  void Frame() { Step(engine::HeadlessHost::FrameMicros(frames_++)); }
  // A frame of exactly one physics step.
  void FixedFrame() { Step(engine::kFixedStepUs); }

  template <class Condition>
  bool FramesUntil(Condition condition, int maxFrames) {
    for (int i = 0; i < maxFrames && !condition(); ++i) Frame();
    return condition();
  }

  // The start tap on the press-to-start area: the run-up begins.
  bool StartRun(std::string& error) {
    Tap();
    return DogState() == eDogStateNow::Opening || Fail(error, "the start tap did not start the run");
  }

  // The run-up until the dog is at least `from` past the mark, then the take-off tap
  // on the next frame; the finger stays down when held.
  bool TakeOff(float from, bool held, std::string& error) {
    if (!FramesUntil([&] { return DogState() != eDogStateNow::Opening || FromMark() >= from; }, 600) ||
        DogState() != eDogStateNow::Opening) {
      return Fail(error, "the run-up ended before the tap");
    }
    Finger(true);
    Frame();
    if (!held) Finger(false);
    return DogState() == eDogStateNow::Flying || Fail(error, "the take-off tap did not take off");
  }

  // The flight to its end and the landing until the earn popup is there; the finger is
  // lifted once the dog is down.
  bool Land(std::string& error) {
    if (!FramesUntil([this] { return DogState() != eDogStateNow::Flying; }, 60 * 120))
      return Fail(error, "the flight did not end");
    Finger(false);
    if (!FramesUntil([this] { return DogState() == eDogStateNow::Earning; }, 60 * 20))
      return Fail(error, "the landing did not end");
    if (!FramesUntil([this] { return EarnShown(); }, 60 * 5)) return Fail(error, "the earn popup did not come");
    return true;
  }

  // The take-off's grade as the run logged it ("Super"), "" before one.
  std::string TakeOffGrade() const {
    for (const char* grade : {"Super", "Good", "OK", "Fail"}) {
      if (log_.Has(engine::LogLevel::Info, std::string("Take-off: ") + grade + " ")) return grade;
    }
    return {};
  }

 private:
  static bool Fail(std::string& error, const char* why) {
    error = why;
    return false;
  }

  void Tap() {
    Finger(true);
    Frame();
    Finger(false);
    Frame();
  }

  void Step(int64_t frameUs) {
    engine_.Step(frameUs, [this] {
      if (fingerDown_ == touching_) return;
      engine::InputState& in = engine_.input();
      const glm::vec2 p = TouchPoint();
      in.SetMousePosition(p);
      in.SetMouseButton(0, fingerDown_);
      if (fingerDown_) {
        in.TouchBegan(0, p);
      } else {
        in.TouchEnded(0, p);
      }
      touching_ = fingerDown_;
    });
  }

  // The press-to-start area's centre on the screen (canvas 1080x1920, origin bottom left).
  glm::vec2 TouchPoint() const {
    return glm::vec2(540.0f, 1250.0f) * (static_cast<float>(engine_.ScreenHeight()) / 1920.0f);
  }

  // The preferences in memory, a fresh save for every scene.
  struct Preferences {
    Preferences() { engine::PlayerPrefs::OpenInMemory(); }
    ~Preferences() { engine::PlayerPrefs::Close(); }
  };

  // Declared in this order so that the preferences and the log outlive the engine, the
  // renderer and the physics world outlive the engine's objects, and the store goes first.
  Preferences preferences_;
  engine::LogCapture log_;
  engine::Renderer renderer_;
  engine::PhysicsWorld physics_;
  engine::Engine engine_;
  engine::UISystem ui_;
  std::unique_ptr<engine::AssetStore> assets_;
  uint64_t frames_ = 0;
  bool fingerDown_ = false;
  bool touching_ = false;
};

// The component types registered and the console quiet for the length of a benchmark.
class QuietGame {
 public:
  QuietGame() {
    engine::Log::SetConsole(false);
    engine::RegisterEngineComponents();
    game::RegisterGameComponents();
  }
  ~QuietGame() {
    engine::ResetProcessState();
    engine::Log::SetConsole(true);
  }
  QuietGame(const QuietGame&) = delete;
  QuietGame& operator=(const QuietGame&) = delete;
};

// A loaded scene with a run started, the levels set first; null with the reason.
std::unique_ptr<RunScene> StartedRun(int level, std::string& error) {
  auto scene = std::make_unique<RunScene>();
  if (!scene->Load(error)) return nullptr;
  game::ValueSystem::Instance().SetJumpLevel(level);
  game::ValueSystem::Instance().SetJetpackLevel(level);
  if (!scene->StartRun(error)) return nullptr;
  return scene;
}

// One frame of the flight: a Super take-off at level 1, the screen held from the tap.
// Every iteration is a frame of exactly one 0.02 s physics step while the dog is in the
// air, from the take-off to the touch-down, so the coasting first second, the jetpack's
// second and the glide are all in it; when the dog is down a new scene flies again
// (outside the timing). The counters give the heap allocations per step during the
// flight, the program's (operator new) and Bullet's (its own allocator): over the whole
// flight, with its one-off work (the take-off's effect and smoke made on first use, a
// new street block ahead, the flight display shown), and once the flight display shows.
// With the argument 1 the best run's ghost flies alongside (a long path up the street).
void BM_FlightFrame(benchmark::State& state) {
  const QuietGame game;
  std::unique_ptr<RunScene> scene;
  std::string error;
  // Allocations of all the flight's steps, and of those after the flight display has
  // shown (the jetpack's burn and the glide, past the take-off's one-off work).
  uint64_t heap = 0, bullet = 0;
  uint64_t glidingHeap = 0, glidingBullet = 0, glidingSteps = 0;
  uint64_t flights = 0, ghostSteps = 0;
  engine::Handle<game::DogGhost> ghost;
  for (auto _ : state) {
    if (!scene || scene->DogState() != eDogStateNow::Flying) {
      state.PauseTiming();
      scene.reset();
      scene = StartedRun(1, error);
      if (scene && state.range(0) == 1) {
        game::GhostPath path;
        for (int k = 0; k < 100000; ++k) {
          path.positions.push_back({1.0f, 5.0f, 0.3f * static_cast<float>(k)});
          path.rotations.push_back(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
        }
        game::DogGhost::SetBestPath(std::move(path));
        ghost = engine::Handle<game::DogGhost>(engine::FindObjectOfType<game::DogGhost>());
      }
      if (!scene || !scene->TakeOff(kSuperTap, true, error)) {
        state.SkipWithError(error.c_str());
        break;
      }
      ++flights;
      state.ResumeTiming();
    }
    const auto* flight = dynamic_cast<const game::DogStateFlying*>(scene->Dog()->CurrentState());
    const bool gliding = flight && flight->IsShowUI;
    const uint64_t heapBefore = bench::Allocations();
    const uint64_t bulletBefore = engine::PhysicsWorld::LibraryAllocations();
    scene->FixedFrame();
    const uint64_t stepHeap = bench::Allocations() - heapBefore;
    const uint64_t stepBullet = engine::PhysicsWorld::LibraryAllocations() - bulletBefore;
    heap += stepHeap;
    bullet += stepBullet;
    if (ghost && ghost->IsShowing()) ++ghostSteps;
    if (gliding) {
      glidingHeap += stepHeap;
      glidingBullet += stepBullet;
      ++glidingSteps;
    }
  }
  const auto perStep = [](uint64_t n, uint64_t steps) {
    return steps ? static_cast<double>(n) / static_cast<double>(steps) : 0.0;
  };
  if (bench::CountingAllocations()) {
    state.counters["allocs_per_step"] = perStep(heap, state.iterations());
    state.counters["allocs_per_step_gliding"] = perStep(glidingHeap, glidingSteps);
  }
  state.counters["bullet_allocs_per_step"] = perStep(bullet, state.iterations());
  state.counters["bullet_allocs_per_step_gliding"] = perStep(glidingBullet, glidingSteps);
  state.counters["flights"] = static_cast<double>(flights);
  if (state.range(0) == 1) state.counters["ghost_shown_share"] = perStep(ghostSteps, state.iterations());
  scene.reset();
}
BENCHMARK(BM_FlightFrame)->Arg(0)->Arg(1)->Iterations(2000)->Repetitions(3)->Unit(benchmark::kMicrosecond);

// A whole run as the headless host plays it: the start tap, the run-up, a Super take-off
// tap, the screen held through the flight, the landing, until the earn popup is there,
// on the host's 1/60 s frames. The time is the run's alone (the scene loads before it);
// the counter gives game seconds played per wall second.
void BM_WholeRunHeadless(benchmark::State& state) {
  const QuietGame game;
  double gameSeconds = 0.0;
  double wallSeconds = 0.0;
  for (auto _ : state) {
    std::string error;
    auto scene = std::make_unique<RunScene>();
    if (!scene->Load(error)) {
      state.SkipWithError(error.c_str());
      break;
    }
    const double gameStart = scene->GameSeconds();
    const Clock::time_point start = Clock::now();
    if (!scene->StartRun(error) || !scene->TakeOff(kSuperTap, true, error) || !scene->Land(error)) {
      state.SkipWithError(error.c_str());
      break;
    }
    const double wall = SecondsSince(start);
    state.SetIterationTime(wall);
    wallSeconds += wall;
    gameSeconds += scene->GameSeconds() - gameStart;
  }
  if (wallSeconds > 0.0) {
    state.counters["game_s_per_wall_s"] = gameSeconds / wallSeconds;
    state.counters["game_s"] = benchmark::Counter(gameSeconds, benchmark::Counter::kAvgIterations);
  }
}
BENCHMARK(BM_WholeRunHeadless)->Iterations(3)->Repetitions(3)->Unit(benchmark::kMillisecond)->UseManualTime();

// How far the dog flies: a perfect run (Super take-off, the screen held for the whole
// flight), a good run (Good take-off, held) and an idle run (Super take-off, never
// held), at Jump and Jetpack levels 1, 5 and 10. The distance is the record the run
// stores. Runs the nine runs once and prints the table.
void BM_RunDistances(benchmark::State& state) {
  const QuietGame game;
  struct Kind {
    const char* name;
    float tapFrom;
    const char* grade;  // the take-off's grade the tap has to give
    bool held;
  };
  constexpr Kind kinds[] = {
      {"perfect", kSuperTap, "Super", true}, {"good", kGoodTap, "Good", true}, {"idle", kSuperTap, "Super", false}};
  constexpr int levels[] = {1, 5, 10};
  float distances[3][3] = {};
  for (auto _ : state) {
    for (int k = 0; k < 3; ++k) {
      for (int l = 0; l < 3; ++l) {
        std::string error;
        std::unique_ptr<RunScene> scene = StartedRun(levels[l], error);
        if (!scene || !scene->TakeOff(kinds[k].tapFrom, kinds[k].held, error) || !scene->Land(error)) {
          state.SkipWithError(error.c_str());
          return;
        }
        const std::string grade = scene->TakeOffGrade();
        if (grade != kinds[k].grade) {
          state.SkipWithError(("the take-off was graded " + grade).c_str());
          return;
        }
        distances[k][l] = game::PlayerDataSystem::Instance().GetBestRecord();
      }
    }
  }
  std::printf("\nDistance flown (m)  %10s %10s %10s\n", "level 1", "level 5", "level 10");
  for (int k = 0; k < 3; ++k) {
    std::printf("%-19s", kinds[k].name);
    for (int l = 0; l < 3; ++l) {
      std::printf(" %10.2f", distances[k][l]);
      state.counters[std::string(kinds[k].name) + "_L" + std::to_string(levels[l])] = distances[k][l];
    }
    std::printf("\n");
  }
  std::fflush(stdout);
}
BENCHMARK(BM_RunDistances)->Iterations(1)->Unit(benchmark::kMillisecond);

// A flight at Jump and Jetpack level 99999, frame by frame (one 0.02 s physics step
// each) from the take-off to the touch-down, the screen held for the first three
// seconds. The time is the flight's frames alone; the counters compare the median
// frame of the flight's first third with its last third (flat: a ratio near 1; the
// work of a frame does not grow with the distance or the speed) and give the most
// street blocks placed in one frame, the most blocks and colliders kept, the game
// seconds flown and the distance.
void BM_FlightAtHugeLevel(benchmark::State& state) {
  const QuietGame game;
  constexpr int kLevel = 99999;
  constexpr int kHeldFrames = 3 * 50;
  constexpr int kMaxFrames = 300 * 50;
  std::vector<double> frameUs;
  frameUs.reserve(kMaxFrames);
  uint64_t mostPlaced = 0;
  size_t mostBlocks = 0, mostColliders = 0;
  double flown = 0.0, distance = 0.0;
  for (auto _ : state) {
    state.PauseTiming();
    std::string error;
    std::unique_ptr<RunScene> scene = StartedRun(kLevel, error);
    if (!scene || !scene->TakeOff(kSuperTap, true, error)) {
      state.SkipWithError(error.c_str());
      break;
    }
    game::StreetControler* street = scene->Dog()->Street();
    const engine::PhysicsWorld* physics = engine::PhysicsWorld::Current();
    if (!street || !physics) {
      state.SkipWithError("the scene has no street or no physics world");
      break;
    }
    frameUs.clear();
    state.ResumeTiming();
    for (int frame = 0; frame < kMaxFrames && scene->DogState() == eDogStateNow::Flying; ++frame) {
      if (frame == kHeldFrames) scene->Finger(false);
      const uint64_t placedBefore = street->BlockPlacements();
      const Clock::time_point start = Clock::now();
      scene->FixedFrame();
      frameUs.push_back(SecondsSince(start) * 1e6);
      mostPlaced = std::max(mostPlaced, street->BlockPlacements() - placedBefore);
      mostBlocks = std::max(mostBlocks, street->StreetBlocks.size());
      mostColliders = std::max(mostColliders, physics->ColliderCount());
    }
    state.PauseTiming();
    if (scene->DogState() == eDogStateNow::Flying) {
      state.SkipWithError("the flight did not come down");
      break;
    }
    flown = static_cast<double>(frameUs.size()) * 0.02;
    distance = scene->Dog()->ActorPosition().z;
    scene.reset();
    state.ResumeTiming();
  }
  const auto median = [](std::vector<double> part) {
    if (part.empty()) return 0.0;
    std::nth_element(part.begin(), part.begin() + static_cast<std::ptrdiff_t>(part.size() / 2), part.end());
    return part[part.size() / 2];
  };
  const size_t third = frameUs.size() / 3;
  const double first = median({frameUs.begin(), frameUs.begin() + static_cast<std::ptrdiff_t>(third)});
  const double last = median({frameUs.end() - static_cast<std::ptrdiff_t>(third), frameUs.end()});
  state.counters["first_third_us"] = first;
  state.counters["last_third_us"] = last;
  state.counters["last_over_first"] = first > 0.0 ? last / first : 0.0;
  state.counters["most_blocks_placed_a_frame"] = static_cast<double>(mostPlaced);
  state.counters["most_blocks"] = static_cast<double>(mostBlocks);
  state.counters["most_colliders"] = static_cast<double>(mostColliders);
  state.counters["flight_s"] = flown;
  state.counters["distance"] = distance;
}
BENCHMARK(BM_FlightAtHugeLevel)->Iterations(1)->Repetitions(3)->Unit(benchmark::kMillisecond);

}  // namespace
