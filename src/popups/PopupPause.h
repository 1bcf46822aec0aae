#pragma once
// The pause popup: queued when the app goes to the background during a run. The game
// stands still (time scale 0) while it is up; its close button resumes the game.
#include <optional>

#include "platform/core/Object.h"
#include "platform/ui/Button.h"
#include "platform/ui/RectTransform.h"
#include "ui/GUIBase.h"
#include "ui/UiLineUp.h"
#include "ui/eUI.h"

namespace game {

class PopupPause final : public GUIBase {
 public:
  static constexpr eUI UIType = eUI::Pause;

  // Set in the template: the panel and the resume button.
  engine::Handle<engine::RectTransform> popupGroup;
  engine::Handle<engine::Button> ButtonClose;

  // The queue's action (the arguments are not used): makes the popup once and shows it.
  static void PopShow(const std::optional<UIArguments>& arguments);

  // The base show; game time stops.
  void Show() override;
  // The close button: the "no" sound, then Hide.
  void Close();
  // The base hide; leaves the queue; game time runs again.
  void Hide() override;

 protected:
  void Start() override;
};

}  // namespace game
