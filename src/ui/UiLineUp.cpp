/*
 * Runs queued popup actions one at a time from a map sorted by id. AddToLine starts an idle queue
 * through a station routine, RemoveAction moves it on, and ControllingObserver restarts the head
 * when the tutorial lets go. An entry stays in the map while its popup shows, so erasing it is
 * what lets the next one run.
 */
#include "ui/UiLineUp.h"

#include "platform/core/Log.h"
#include "platform/core/Routines.h"
#include "popups/TutorialSystem.h"
#include "ui/UIStation.h"

namespace game {

UiLineUp::UiLineUp(engine::Handle<UIStation> station) : station_(station) {
  TutorialSystem::Instance().RegisterUIControlling(this);
}

UiLineUp::~UiLineUp() {
  // The HasInstance check keeps teardown from asking for a tutorial system that is already gone.
  if (TutorialSystem::HasInstance()) TutorialSystem::Instance().UnRegisterUIControlling(this);
}

void UiLineUp::AddToLine(eUI id, UIAction action, std::optional<UIArguments> arguments) {
  actions.try_emplace(id, std::move(action), std::move(arguments));
  if (isLiningUp) return;
  isLiningUp = true;
  if (!CanExecuteAction) return;
  if (UIStation* station = station_.Get()) {
    station->StartRoutine(ExecuteAfterPhysicsStep(station_), "UiLineUp.ExecuteAction");
  } else {
    engine::Log::Error("UiLineUp: no popup station to run the queue");
  }
  NotifyStation(true);
}

engine::Task<void> UiLineUp::ExecuteAfterPhysicsStep(engine::Handle<UIStation> station) {
  co_await engine::EndOfPhysicsStep();
  // Both are looked up after the wait, since the station or its queue may have gone meanwhile.
  if (UIStation* s = station.Get(); s && s->uiLineUp) s->uiLineUp->ExecuteAction();
}

void UiLineUp::ExecuteAction() {
  // Reached with nothing queued when the tutorial lets go of an idle queue.
  if (actions.empty()) return;
  // The map is ordered by id: its first entry is the waiting popup of the lowest id.
  // Copies: the action may add to or remove from the queue.
  const UIAction action = actions.begin()->second.first;
  const std::optional<UIArguments> arguments = actions.begin()->second.second;
  if (action) action(arguments);
}

void UiLineUp::RemoveAction(eUI id) {
  actions.erase(id);
  if (actions.empty()) {
    isLiningUp = false;
    NotifyStation(false);
    return;
  }
  if (CanExecuteAction) ExecuteAction();
}

void UiLineUp::ControllingObserver(bool controlling) {
  CanExecuteAction = !controlling;
  if (!controlling) ExecuteAction();
}

void UiLineUp::NotifyStation(bool open) {
  if (UIStation* station = station_.Get()) station->NotifyUIOpen(open);
}

}  // namespace game
