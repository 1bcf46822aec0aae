#pragma once
// The popup queue. Popups that must not come up over one another (earnings, offline
// earnings, rate us, tips) ask for their turn here; the queue runs the action of one
// waiting popup at a time, the one with the lowest id first, and the next when the
// shown one leaves the queue (its Hide() calls RemoveAction with its id).
//
// The first request while the queue is idle waits for the end of the next physics
// step, so that every request made in the same frame is in before the first one is
// picked. While the tutorial holds the screen (ControllingObserver(true)) nothing new
// is started; when it lets go, the head of the queue is (re)started at once.
//
// A popup whose action never leads to its Hide() (its template did not load) stays at
// the head, and nothing queued behind it shows until something removes it.
#include <any>
#include <functional>
#include <map>
#include <optional>
#include <utility>
#include <vector>

#include "platform/core/Object.h"
#include "platform/core/Task.h"
#include "ui/IUIObservers.h"
#include "ui/eUI.h"

namespace game {

class UIStation;

// What a popup is shown with: values of different types (float, std::string,
// BigNumber, enums), read back with std::any_cast.
using UIArguments = std::vector<std::any>;
// Shows a popup with its arguments (none when the request gave none).
using UIAction = std::function<void(const std::optional<UIArguments>& arguments)>;

class UiLineUp final : public IUIControllingObserver {
 public:
  // The station owns the queue and its routines, and hears of its open state. The
  // queue registers with the tutorial for as long as it lives.
  explicit UiLineUp(engine::Handle<UIStation> station);
  ~UiLineUp() override;
  UiLineUp(const UiLineUp&) = delete;
  UiLineUp& operator=(const UiLineUp&) = delete;

  // From the first request until the queue is empty again.
  bool isLiningUp = false;
  // One entry per id: its action and arguments. Entries stay until RemoveAction.
  std::map<eUI, std::pair<UIAction, std::optional<UIArguments>>> actions;
  bool CanExecuteAction = true;

  // Queues the popup; a second request for an id that still waits is dropped.
  void AddToLine(eUI id, UIAction action, std::optional<UIArguments> arguments = std::nullopt);
  // Runs the action of the waiting entry with the lowest id (the entry stays).
  void ExecuteAction();
  // Takes the entry out; starts the next one at once, or tells the station the queue
  // is empty.
  void RemoveAction(eUI id);
  bool IsLiningUp(eUI id) const { return actions.contains(id); }

  // The tutorial holds the screen (true) or lets it go (false).
  void ControllingObserver(bool controlling) override;

 private:
  static engine::Task<void> ExecuteAfterPhysicsStep(engine::Handle<UIStation> station);
  void NotifyStation(bool open);

  engine::Handle<UIStation> station_;
};

}  // namespace game
