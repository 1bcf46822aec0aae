#pragma once
// The tip popup of the coming-soon notice, queued at the end of a run whose reward lies
// past the shipped ones, until the player has closed it once. The game keeps running
// under it.
#include <optional>

#include "platform/core/Object.h"
#include "platform/ui/Button.h"
#include "platform/ui/RectTransform.h"
#include "popups/TutorialSystem.h"
#include "ui/GUIBase.h"
#include "ui/UiLineUp.h"
#include "ui/eUI.h"

namespace game {

class PopupComingSoon final : public GUIBase {
 public:
  static constexpr eUI UIType = eUI::ComingSoon;

  // Set in the template: the panel that pops in and the close button.
  engine::Handle<engine::RectTransform> popupGroup;
  engine::Handle<engine::Button> ButtonClose;
  // The tip on show.
  eFeatureTip FeatureTip = eFeatureTip::None;

  // The queue's action: with no arguments it only gives the queue back; otherwise its
  // first argument is the eFeatureTip to show.
  static void PopShow(const std::optional<UIArguments>& arguments);

  // The base show; the panel pops in.
  void Show(eFeatureTip tip);
  // The close button: the "no" sound, the tip is seen, then Hide.
  void Close();
  // The base hide; leaves the queue.
  void Hide() override;

 protected:
  void Start() override;
};

}  // namespace game
