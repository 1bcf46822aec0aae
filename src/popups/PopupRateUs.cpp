/*
 * Takes a turn in the popup queue only to start the store's review. Show counts the prompt, starts
 * the routine and hides in the same call, so the queue does not wait for the store's answer.
 */
#include "popups/PopupRateUs.h"

#include "persistence/PlayerPrefsSystem.h"
#include "platform/core/Log.h"
#include "platform/core/Routines.h"
#include "platform/services/InAppReview.h"
#include "ui/UIStation.h"

namespace game {

void PopupRateUs::PopShow(const std::optional<UIArguments>& /*arguments*/) { UIStation::Show<PopupRateUs>(); }

void PopupRateUs::Show() {
  PlayerPrefsSystem::SetShowRateUsTimes(PlayerPrefsSystem::ShowRateUsTimes() + 1);
  // The routine is static and uses no member of the popup, so the Hide that follows takes nothing
  // from it.
  engine::StartRoutine(AndroidNativeReview(), "PopupRateUs.AndroidNativeReview");
  Hide();
}

void PopupRateUs::Hide() {
  GUIBase::Hide();
  if (UIStation* station = UIStation::Current()) station->RemoveAction(UIType);
}

engine::Task<void> PopupRateUs::AndroidNativeReview() {
  engine::Task<engine::ReviewRequest> request = engine::InAppReview::Service().RequestReviewInfo();
  const engine::ReviewRequest info = co_await request;
  // A failed request stops here, before its Info could be passed to the launch.
  if (info.Error != engine::ReviewErrorCode::NoError) {
    engine::Log::Warning("{0}", engine::ReviewErrorCodeName(info.Error));
    co_return;
  }
  engine::Task<engine::ReviewErrorCode> launch = engine::InAppReview::Service().LaunchReviewFlow(info.Info);
  const engine::ReviewErrorCode launched = co_await launch;
  if (launched != engine::ReviewErrorCode::NoError) engine::Log::Warning("{0}", engine::ReviewErrorCodeName(launched));
}

}  // namespace game
