#pragma once
// The popup that offers the money earned while the game was away. The player watches a
// rewarded video for twice or three times the amount (which of the two is drawn at
// random at every showing) or, 1.5 s after the popup opens, takes the plain amount. A
// profit of nothing never shows: the popup closes at once and the next queued popup runs.
//
// Queued by the offline earnings with the amount:
//   station->AddToLine(eUI::Offline, &PopupOffline::PopShow, UIArguments{profit});
#include <cstdint>
#include <optional>

#include "economy/BigNumber.h"
#include "platform/core/Object.h"
#include "platform/core/Task.h"
#include "platform/ui/Button.h"
#include "platform/ui/RectTransform.h"
#include "ui/GUIBase.h"
#include "ui/TextLocalization.h"
#include "ui/UiLineUp.h"
#include "ui/eUI.h"

namespace game {

class PopupOffline final : public GUIBase {
 public:
  static constexpr eUI UIType = eUI::Offline;
  // The plain choice is offered this long after the popup opens (game seconds).
  static constexpr double kGetDelay = 1.5;

  // --- Set in the template ---
  // The panel that pops in.
  engine::Handle<engine::RectTransform> PopupGroupRect;
  // A video for twice the amount; a video for three times (one of the two is shown).
  engine::Handle<engine::Button> ButtonDouble;
  engine::Handle<engine::Button> ButtonTriple;
  // The plain amount.
  engine::Handle<engine::Button> ButtonGet;
  engine::Handle<RichTextLocalization> TextProfit;

  // --- Kept by the popup ---
  // The plain amount of the showing.
  BigNumber Profit = BigNumber(0);
  // This showing offers ×3 (else ×2).
  bool IsTriple = false;

  // The queue's action: makes the popup (once) and shows it with the profit of the
  // arguments (0 without them).
  static void PopShow(const std::optional<UIArguments>& arguments);

  // Shows the profit; one of nothing (or less) hides the popup at once.
  void Show(BigNumber profit);
  // Shows a profit of nothing.
  void Show() override;
  // The base hide, then the popup leaves the queue.
  void Hide() override;
  // The back key takes the plain amount once it is offered; before that it does nothing
  // (closing without paying would lose the earnings).
  void EscapeDo() override;

  // The plain choice: the sound, the money, Hide.
  void DoGet();
  // The video choice (both video buttons): asks for a rewarded video whose watched close
  // grants the multiplied amount; in the development host it grants at once. When no
  // video comes the buttons stay usable.
  void DoDouble();
  // The grant after a watched video: Profit × 3 or × 2 (by IsTriple), then Hide.
  void AdsAfterCall();

 protected:
  void Start() override;

 private:
  static engine::Task<void> PopShowRoutine(BigNumber profit);
  static engine::Task<void> OfferGetLater(engine::Handle<PopupOffline> self, uint64_t showing);
  static void AddMoney(const BigNumber& amount);

  // Counts the showings, so that a timer or a video of an earlier one does nothing.
  uint64_t showing_ = 0;
  // The current showing has paid (a second grant is refused).
  bool paid_ = false;
};

}  // namespace game
