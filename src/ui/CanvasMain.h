#pragma once
// The HUD's root: the game group (press to start, energy tank, new best), the main group
// (top bar and upgrade panel) and the switch group (the arrows to the avatar view).
// Each operation goes to its group; callers may equally call the groups directly.
#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/ui/Canvas.h"
#include "ui/DpiSystem.h"

namespace game {

class GameGroup;
class MainGroup;
class SwitchGroup;

class CanvasMain final : public engine::Component, public IDpiObserver {
 public:
  // The canvas's scaler, taken when the HUD is created.
  engine::Handle<engine::CanvasScaler> canvasScaler;
  engine::Handle<GameGroup> gameGroup;
  engine::Handle<MainGroup> mainGroup;
  engine::Handle<SwitchGroup> switchGroup;

  void ShowPressToStart(bool show);
  void ShowEnergyTank(bool isShow, float energy);
  void UpdateEnergyTank(float energy);
  void PlayNewBest(bool show);
  void ShowFlightReadout(bool show);
  void UpdateFlightReadout(float distance, float height);
  void ShowTooEarly();
  void ShowMainGroup(bool show);
  void UpdateScore(float score);
  void ShowTopGroup(bool show);
  void ShowBottomGroup(bool show);
  void ResetWatchAd();
  void ShowSwitchGroup(bool show);

  // The aspect class's reference resolution for the HUD canvas.
  void UpdateDPI(DpiValue value) override;

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  GameGroup* Game() const;
  MainGroup* Main() const;
  SwitchGroup* Switch() const;
};

}  // namespace game
