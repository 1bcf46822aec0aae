#pragma once
// The rating prompt, queued at the end of a run that granted one of the first rewards.
// When its turn comes it counts itself (ShowRateUsTimes, so it stops after a few),
// starts the app store's in-app review (platform/services/InAppReview.h) and leaves the
// queue at once: the panel of its template is never put on screen, the store's own
// review sheet (where there is one) takes its place. A review step that fails writes
// its error code's name to the log; nothing is retried and the count stays.
#include <optional>

#include "platform/core/Object.h"
#include "platform/core/Task.h"
#include "platform/ui/Button.h"
#include "platform/ui/RectTransform.h"
#include "ui/GUIBase.h"
#include "ui/UiLineUp.h"
#include "ui/eUI.h"

namespace game {

class PopupRateUs final : public GUIBase {
 public:
  static constexpr eUI UIType = eUI::RateUs;

  // The template's panel and its buttons (kept for a panel of our own; never shown).
  engine::Handle<engine::RectTransform> PopupGroupRect;
  engine::Handle<engine::Button> ButtonRateUs;
  engine::Handle<engine::Button> ButtonClose;

  // The queue's action (arguments ignored): makes the popup (once) and shows it.
  static void PopShow(const std::optional<UIArguments>& arguments);

  // Counts the prompt, starts AndroidNativeReview, then Hide at once.
  void Show() override;
  // The base hide; the popup leaves the queue, so the next one can come up.
  void Hide() override;

  // The review: ask the store for review information, then launch the flow with it;
  // each step's error ends it with a warning naming the error code.
  static engine::Task<void> AndroidNativeReview();
};

}  // namespace game
