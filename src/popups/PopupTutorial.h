#pragma once
// The tip popup of the control hints (tap to jump, hold to boost), queued once per
// occasion until the player has closed it. While it is up the game stands still (time
// scale 0) and the looping effect is silent; its close button comes up after 2 s of
// real time, so the hint is read, and marks the tip seen.
#include <cstdint>
#include <optional>
#include <string_view>

#include "platform/core/Object.h"
#include "platform/core/ProcessState.h"
#include "platform/ui/Button.h"
#include "platform/ui/RectTransform.h"
#include "popups/TutorialSystem.h"
#include "ui/GUIBase.h"
#include "ui/UiLineUp.h"
#include "ui/eUI.h"

namespace engine {
template <class T>
class Task;
}

namespace game {

// The tip a tip popup's queue entry carries: its first argument; none without arguments,
// and none with an error line when the first argument is not a tip.
std::optional<eFeatureTip> TipArgument(const std::optional<UIArguments>& arguments, std::string_view popup);

class PopupTutorial final : public GUIBase {
 public:
  static constexpr eUI UIType = eUI::Tutorial;
  // Real seconds before the close button shows.
  static constexpr double kCloseDelaySeconds = 2.0;

  // Set in the template: the panel, the two hints, the close button.
  engine::Handle<engine::RectTransform> popupGroup;
  engine::Handle<engine::GameObject> PromptTapToStart;
  engine::Handle<engine::GameObject> PromptHoldToBoost;
  engine::Handle<engine::Button> ButtonClose;
  // The tip on show.
  eFeatureTip FeatureTip = eFeatureTip::None;

  // The queue's action: with no arguments it only gives the queue back; otherwise its
  // first argument is the eFeatureTip to show.
  static void PopShow(const std::optional<UIArguments>& arguments);
  // Queues the tip's popup, unless the player has seen the tip.
  static void RequestTip(eFeatureTip tip);

  // The base show; the game stops and the loop channel goes silent; the tip's hint
  // shows and the close button waits its 2 s.
  void Show(eFeatureTip tip);
  // The close button: the "no" sound, the tip is seen, then Hide.
  void Close();
  // The base hide; leaves the queue; the game runs again and the loop is heard again.
  void Hide() override;

  // Whether the loop channel is held silent by a tip on show.
  static bool IsLoopChannelSilent() { return loopSilent_; }

 protected:
  void Start() override;

 private:
  static engine::Task<void> ShowCloseLater(engine::Handle<PopupTutorial> self, uint32_t shown);
  // The one place that silences the looping effect for a tip and gives it back.
  static void SetLoopChannelSilent(bool silent);

  uint32_t shown_ = 0;  // counts the shows, so a late timer of an earlier one does nothing
  inline static engine::ProcessStatic<bool> loopSilent_{false};
};

}  // namespace game
