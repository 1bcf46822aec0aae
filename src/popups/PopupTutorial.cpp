/*
 * Queues a control hint, shows it over the frozen game and gives time and sound back when it
 * closes. RequestTip puts the tip in the queue entry, PopShow unpacks it and calls Show, and Close
 * marks it seen before Hide undoes the freeze.
 */
#include "popups/PopupTutorial.h"

#include "services/MusicSystem.h"

#include <any>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Routines.h"
#include "popups/TipPopup.h"
#include "services/MusicSystem.h"
#include "ui/UIStation.h"

namespace game {

std::optional<eFeatureTip> TipArgument(const std::optional<UIArguments>& arguments, std::string_view popup) {
  if (!arguments || arguments->empty()) return std::nullopt;
  // The pointer form of any_cast yields null on a wrong type instead of throwing.
  if (const auto* tip = std::any_cast<eFeatureTip>(&arguments->front())) return *tip;
  engine::Log::Error("{0}.PopShow: the first argument is not an eFeatureTip", popup);
  return std::nullopt;
}

void PopupTutorial::PopShow(const std::optional<UIArguments>& arguments) { PopShowTip<PopupTutorial>(arguments); }

void PopupTutorial::RequestTip(eFeatureTip tip) {
  // HadTip is true for None, whose bits are 0, so None is not queued.
  if (TutorialSystem::Instance().HadTip(tip)) return;
  if (UIStation* station = UIStation::Current())
    station->AddToLine(eUI::Tutorial, &PopupTutorial::PopShow, UIArguments{std::any(tip)});
}

void PopupTutorial::Start() { ListenToClose(*this); }

void PopupTutorial::Show(eFeatureTip tip) {
  engine::Log::Info("Tip shown: {0}", static_cast<int32_t>(tip));
  GUIBase::Show();
  engine::Time::SetTimeScale(0.0f);
  SetLoopChannelSilent(true);
  FeatureTip = tip;
  if (engine::GameObject* tap = PromptTapToStart.Get()) tap->SetActive(tip == eFeatureTip::TapToJump);
  if (engine::GameObject* hold = PromptHoldToBoost.Get()) hold->SetActive(tip == eFeatureTip::HoldToBoost);
  if (engine::Button* close = ButtonClose.Get()) close->gameObject().SetActive(false);
  // Numbers this show for its timer. If the popup closes and shows again within 2 s, the first
  // timer holds 1 while shown_ is 2, so it leaves the button to the second.
  StartRoutine(ShowCloseLater(engine::Handle<PopupTutorial>(this), ++shown_), "PopupTutorial.ShowCloseLater");
}

engine::Task<void> PopupTutorial::ShowCloseLater(engine::Handle<PopupTutorial> self, uint32_t shown) {
  // Show set the time scale to 0, so a wait in game time would not end.
  co_await engine::RealSeconds(kCloseDelaySeconds);
  PopupTutorial* popup = self.Get();
  if (!popup || popup->shown_ != shown || !popup->IsOpen()) co_return;
  if (engine::Button* close = popup->ButtonClose.Get()) close->gameObject().SetActive(true);
}

void PopupTutorial::Close() { CloseTip(*this); }

void PopupTutorial::Hide() {
  GUIBase::Hide();
  if (UIStation* station = UIStation::Current()) station->RemoveAction(UIType);
  engine::Time::SetTimeScale(1.0f);
  SetLoopChannelSilent(false);
}

void PopupTutorial::SetLoopChannelSilent(bool silent) {
  loopSilent_ = silent;
  MusicSystem::SetSoundLoopVolumeZero(silent);
}

}  // namespace game
