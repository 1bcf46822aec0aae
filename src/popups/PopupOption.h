#pragma once
// The settings popup, opened from the HUD's option button through the popup queue.
//
// For now it is the shared popup frame with its title and a close button; the music
// and sound switches, the rate button, the version label and the developer toggle come
// with the settings work, on the same popup.
#include <optional>

#include "platform/core/Object.h"
#include "platform/ui/Button.h"
#include "platform/ui/RectTransform.h"
#include "ui/GUIBase.h"
#include "ui/UiLineUp.h"
#include "ui/eUI.h"

namespace game {

class PopupOption final : public GUIBase {
 public:
  static constexpr eUI UIType = eUI::Option;

  // The panel that pops in.
  engine::Handle<engine::RectTransform> popupGroup;
  engine::Handle<engine::Button> ButtonClose;

  // The queue's action (arguments ignored): makes the popup (once) and shows it.
  static void PopShow(const std::optional<UIArguments>& arguments);

  // The base show, then the panel pops in.
  void Show() override;
  // The close button: the "no" sound, then Hide.
  void Close();
  // The base hide; the popup leaves the queue, so the next waiting popup can come up.
  void Hide() override;

 protected:
  void Start() override;
};

}  // namespace game
