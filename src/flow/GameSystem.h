#pragma once
// The game scene's controller and the hub through which the rest of the game reaches
// the HUD, the street and the game states (and through them the dog), and the progress
// flags kept since launch.
//
// When it is created: with the boot done (PlayerPrefsSystem::IsLoading) it turns the
// reward-icon camera off; otherwise it loads the boot scene in place of this one, so a
// game scene opened directly always passes through the boot first.
// From its first frame: the aspect layout (DpiSystem::Init); two frames; without the
// boot it stops here; it waits for the preload, then brings up the tutorial tips, money
// and levels, offline earnings and the rewards, applies the sound switches and starts
// the music, and a frame later tells the boot screen (NotifyInitialEnd).
// Every frame the back key shows the quit popup. Going to the background saves, schedules
// the reminders and, during a run with no popup open, queues the pause popup; coming back
// computes the offline earnings; gaining focus cancels the reminders; quitting saves and
// schedules them. Without the boot, pausing, resuming and quitting do nothing.
#include <memory>
#include <unordered_map>
#include <vector>

#include "economy/OfflineSystem.h"
#include "flow/GameProgress.h"
#include "flow/GameStateControler.h"
#include "flow/IInitialObservers.h"
#include "platform/core/Object.h"
#include "platform/core/Singleton.h"
#include "platform/core/Task.h"
#include "platform/render/Camera.h"
#include "run/StreetControler.h"
#include "ui/CanvasMain.h"

namespace game {

class GameSystem final : public engine::SingletonMono<GameSystem>, public IInitialSubject {
 public:
  GameSystem();

  // Set in the scene.
  engine::Handle<CanvasMain> canvasMain;
  engine::Handle<StreetControler> streetControler;
  engine::Handle<game::GameStateControler> GameStateControler;
  // Made with the game system.
  std::unique_ptr<game::OfflineSystem> OfflineSystem;
  game::GameProgress GameProgress{false, false, ""};
  // Set in the scene: renders the 3D reward icon of the earn popup; on only while it is open.
  engine::Handle<engine::Camera> CameraIcon3D;
  std::vector<IInitialObserver*> InitialObservers;

  // IInitialSubject.
  void RegisterInitial(IInitialObserver* observer) override;
  void NotifyInitialEnd() override;

  // Turns the reward-icon camera on or off.
  void ShowCameraIcon3D(bool show);

  // Writes the save: the version, the leave time and the close time, then the record.
  void SaveFile();

 protected:
  void Awake() override;
  void Start() override;
  void Update() override;
  void OnApplicationPause(bool paused) override;
  void OnApplicationFocus(bool focused) override;
  void OnApplicationQuit() override;

 private:
  static engine::Task<void> StartUp(engine::Handle<GameSystem> self);

  // Observers that are scene components, by observer: one that has been destroyed
  // since it registered is not called.
  std::unordered_map<IInitialObserver*, engine::Handle<engine::Component>> observerComponents_;
};

}  // namespace game
