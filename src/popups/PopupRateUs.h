#pragma once
// The rating prompt, queued at the end of a run that granted one of the first rewards.
// Each time it comes up it counts itself (ShowRateUsTimes), so it stops after a few.
//
// For now it is the shared popup frame asking for a rating, with a rate and a no
// button that both close it; the store's own review sheet, which replaces the panel,
// comes with the review service.
#include <optional>

#include "platform/core/Object.h"
#include "platform/ui/Button.h"
#include "platform/ui/RectTransform.h"
#include "ui/GUIBase.h"
#include "ui/UiLineUp.h"
#include "ui/eUI.h"

namespace game {

class PopupRateUs final : public GUIBase {
 public:
  static constexpr eUI UIType = eUI::RateUs;

  // The panel that pops in.
  engine::Handle<engine::RectTransform> PopupGroupRect;
  engine::Handle<engine::Button> ButtonRateUs;
  engine::Handle<engine::Button> ButtonClose;

  // The queue's action (arguments ignored): makes the popup (once) and shows it.
  static void PopShow(const std::optional<UIArguments>& arguments);

  // Counts the prompt, then the base show and the panel's pop-in.
  void Show() override;
  // The rate button: the "yes" sound, then Hide.
  void RateUs();
  // The no button: the "no" sound, then Hide.
  void Close();
  // The base hide; the popup leaves the queue.
  void Hide() override;

 protected:
  void Start() override;
};

}  // namespace game
