/*
 * Passes HUD calls on to the game, main and switch groups, and fits the canvas scaler to the
 * screen's aspect class. Each forwarding method fetches its group through a private getter; when
 * the handle is empty the getter logs an error and the call is dropped. Separately, the component
 * registers with DpiSystem, whose Notify later hands it the layout row.
 */
#include "ui/CanvasMain.h"

#include "platform/core/Log.h"
#include "ui/GameGroup.h"
#include "ui/MainGroup.h"
#include "ui/SwitchGroup.h"

namespace game {

void CanvasMain::Awake() {
  canvasScaler = GetComponent<engine::CanvasScaler>();
  // Registering only adds this object to the list, with no immediate UpdateDPI, so it has to
  // happen before the notification that should reach it. The list holds a raw pointer, which
  // OnDestroy must take out again.
  DpiSystem::Instance().Register(this);
}

void CanvasMain::OnDestroy() {
  if (DpiSystem::HasInstance()) DpiSystem::Instance().UnRegister(this);
}

// Null is a normal result here: callers test it and skip their call.
GameGroup* CanvasMain::Game() const {
  GameGroup* g = gameGroup.Get();
  if (!g) engine::Log::Error("CanvasMain on {0}: gameGroup is not set", gameObject().name);
  return g;
}

MainGroup* CanvasMain::Main() const {
  MainGroup* g = mainGroup.Get();
  if (!g) engine::Log::Error("CanvasMain on {0}: mainGroup is not set", gameObject().name);
  return g;
}

SwitchGroup* CanvasMain::Switch() const {
  SwitchGroup* g = switchGroup.Get();
  if (!g) engine::Log::Error("CanvasMain on {0}: switchGroup is not set", gameObject().name);
  return g;
}

void CanvasMain::ShowPressToStart(bool show) {
  if (GameGroup* g = Game()) g->ShowPressToStart(show);
}
void CanvasMain::ShowEnergyTank(bool isShow, float energy) {
  if (GameGroup* g = Game()) g->ShowEnergyTank(isShow, energy);
}
void CanvasMain::UpdateEnergyTank(float energy) {
  if (GameGroup* g = Game()) g->UpdateEnergyTank(energy);
}
void CanvasMain::PlayNewBest(bool show) {
  if (GameGroup* g = Game()) g->PlayNewBest(show);
}
void CanvasMain::ShowFlightReadout(bool show) {
  if (GameGroup* g = Game()) g->ShowFlightReadout(show);
}
void CanvasMain::UpdateFlightReadout(float distance, float height) {
  if (GameGroup* g = Game()) g->UpdateFlightReadout(distance, height);
}
void CanvasMain::ShowTooEarly() {
  if (GameGroup* g = Game()) g->ShowTooEarly();
}
void CanvasMain::ShowMainGroup(bool show) {
  if (MainGroup* g = Main()) g->ShowMainGroup(show);
}
void CanvasMain::UpdateScore(float score) {
  if (MainGroup* g = Main()) g->UpdateScore(score);
}
void CanvasMain::ShowTopGroup(bool show) {
  if (MainGroup* g = Main()) g->ShowTopGroup(show);
}
void CanvasMain::ShowBottomGroup(bool show) {
  if (MainGroup* g = Main()) g->ShowBottomGroup(show);
}
void CanvasMain::ResetWatchAd() {
  if (MainGroup* g = Main()) g->ResetWatchAd();
}
void CanvasMain::ShowSwitchGroup(bool show) {
  if (SwitchGroup* g = Switch()) g->ShowSwitchGroup(show);
}

void CanvasMain::UpdateDPI(DpiValue value) {
  // A 1080x2340 screen gives 217, class DPI_195_90, so the reference becomes 1080 by 2340.
  if (engine::CanvasScaler* scaler = canvasScaler.Get()) scaler->referenceResolution = value.Resolutions;
}

}  // namespace game
