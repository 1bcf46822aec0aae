#include "flow/GameSystem.h"

#include <algorithm>

#include "economy/GachaSystem.h"
#include "economy/Usefull.h"
#include "economy/ValueSystem.h"
#include "flow/BuildScenes.h"
#include "flow/PreLoadSystem.h"
#include "persistence/PlayerDataSystem.h"
#include "persistence/PlayerPrefsSystem.h"
#include "platform/app/Application.h"
#include "platform/assets/AssetStore.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Routines.h"
#include "platform/input/Input.h"
#include "popups/PopupPause.h"
#include "popups/PopupQuit.h"
#include "popups/TutorialSystem.h"
#include "replay/DogGhost.h"
#include "replay/ReplayLibrary.h"
#include "services/MusicSystem.h"
#include "services/NotificationSystem.h"
#include "ui/DpiSystem.h"
#include "ui/UIStation.h"

namespace game {

using engine::Handle;

GameSystem::GameSystem() : OfflineSystem(std::make_unique<game::OfflineSystem>()) {}

void GameSystem::Awake() {
  if (PlayerPrefsSystem::IsLoading) {
    // A scene without the icon camera has nothing to turn off.
    if (engine::Camera* camera = CameraIcon3D.Get()) camera->SetEnabled(false);
  } else {
    (void)engine::Engine::Current().Scenes().LoadSceneAsync(kBootSceneIndex);
  }
}

void GameSystem::Start() { StartRoutine(StartUp(Handle<GameSystem>(this)), "GameSystem.StartUp"); }

engine::Task<void> GameSystem::StartUp(Handle<GameSystem> self) {
  DpiSystem::Instance().Init();
  co_await engine::NextFrame();
  co_await engine::NextFrame();
  if (!PlayerPrefsSystem::IsLoading) co_return;
  {
    engine::Until preloaded([] { return PreLoadSystem::Preloaded(); });
    co_await preloaded;
  }
  GameSystem* system = self.Get();
  if (!system) co_return;
  TutorialSystem::Instance().Initialize(static_cast<eFeatureTip>(PlayerDataSystem::Instance().FeatureTip()));
  ValueSystem::Instance().Init();
  system->OfflineSystem->Init();
  GachaSystem::Instance().Init();
  ReplayLibrary::Instance().Open(engine::Application::persistentDataPath());
  // The best run so far flies beside the dog as its ghost (told again at each new best).
  ReplayLibrary::Instance().SetBestPathListener(&DogGhost::SetBestPath);
  // The home screen is up: the player's sound switches apply and the music starts.
  MusicSystem::SetMusicSystem();
  MusicSystem::PlayBGM(BGMName::InHouse, true);
  co_await engine::NextFrame();
  if (GameSystem* ready = self.Get()) ready->NotifyInitialEnd();
  // The frame that showed the home screen without the boot screen is out: the player
  // can play. Boot measurements wait for this line.
  co_await engine::NextFrame();
  const size_t bytes = engine::AssetStore::HasCurrent() ? engine::AssetStore::Current().BytesRead() : 0;
  engine::Log::Info("Home screen ready ({} bytes of assets read, frame {})", bytes, engine::Time::frameCount());
  engine::Application::SetStartingUp(false);
}

void GameSystem::Update() {
  if (engine::Input::GetKeyDown(engine::KeyCode::Escape)) UIStation::Show<PopupQuit>();
}

void GameSystem::RegisterInitial(IInitialObserver* observer) {
  if (!observer) return;
  auto* component = dynamic_cast<engine::Component*>(observer);
  const auto known = std::find(InitialObservers.begin(), InitialObservers.end(), observer);
  if (known != InitialObservers.end()) {
    const auto held = observerComponents_.find(observer);
    // The same observer again; or, at the address of a destroyed one, a new one, which
    // takes its place.
    if (held == observerComponents_.end() || held->second) return;
    InitialObservers.erase(known);
    observerComponents_.erase(held);
  }
  InitialObservers.push_back(observer);
  if (component) observerComponents_[observer] = Handle<engine::Component>(component);
}

void GameSystem::NotifyInitialEnd() {
  // A copy: an observer may register another while it is told.
  const std::vector<IInitialObserver*> observers = InitialObservers;
  for (IInitialObserver* observer : observers) {
    const auto component = observerComponents_.find(observer);
    if (component != observerComponents_.end() && !component->second) continue;
    observer->OnInitialEnd();
  }
}

void GameSystem::ShowCameraIcon3D(bool show) {
  engine::Camera* camera = CameraIcon3D.Get();
  if (!camera) {
    engine::Log::Warning("GameSystem.ShowCameraIcon3D({0}): the scene sets no CameraIcon3D", show);
    return;
  }
  camera->SetEnabled(show);
}

void GameSystem::SaveFile() {
  PlayerDataSystem& data = PlayerDataSystem::Instance();
  data.SetAppVersion(engine::Application::version());
  data.SetLeaveStageTime(Usefull::Now());
  data.SetCloseAppTime(Usefull::Now());
  data.Save();
}

void GameSystem::OnApplicationPause(bool paused) {
  if (!PlayerPrefsSystem::IsLoading) return;
  if (!paused) {
    OfflineSystem->MathOffline();
    return;
  }
  SaveFile();
  NotificationSystem::DoPush();
  const game::GameStateControler* states = GameStateControler.Get();
  if (!states || states->GameStateNow != eGameStateNow::Playing || UIStation::HaveAnyPopupOpen()) return;
  if (UIStation* station = UIStation::Current()) {
    station->AddToLine(eUI::Pause, &PopupPause::PopShow);
  } else {
    engine::Log::Error("GameSystem: there is no popup station to show the pause popup");
  }
}

void GameSystem::OnApplicationFocus(bool focused) {
  if (focused) NotificationSystem::CancelPush();
}

void GameSystem::OnApplicationQuit() {
  if (!PlayerPrefsSystem::IsLoading) return;
  SaveFile();
  NotificationSystem::DoPush();
}

}  // namespace game
