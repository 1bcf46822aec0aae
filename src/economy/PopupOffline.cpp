/*
 * Pays out a stored profit once per showing, as it stands or multiplied after a rewarded video.
 * The queue enters through PopShow, which reads the amount and starts a routine on the station
 * that obtains the popup and calls Show. Show draws the multiplier and starts the timer for the
 * plain button, and the buttons or the back key lead to a payout that ends in Hide, which frees
 * the queue. Two fields guard the money across these delays: showing_ tells a late timer or video
 * which showing it belongs to, and paid_ refuses a second payout.
 */
#include "economy/PopupOffline.h"

#include <fmt/format.h>

#include <any>
#include <utility>

#include "economy/ValueSystem.h"
#include "platform/app/Random.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Routines.h"
#include "services/AdsSystem.h"
#include "services/AnalyticsSystem.h"
#include "services/MusicSystem.h"
#include "ui/UIStation.h"

namespace game {

using engine::Handle;

namespace {

// The profit argument: a BigNumber; anything else is 0, with an error line.
BigNumber ProfitArgument(const std::any& value) {
  // The pointer form of any_cast gives null on a mismatch instead of throwing. The type must match
  // exactly, so a plain int or double also ends in the error line.
  if (const BigNumber* n = std::any_cast<BigNumber>(&value)) return *n;
  engine::Log::Error("PopupOffline.PopShow: the profit argument is a {0}, not a BigNumber; the popup shows 0",
                     value.type().name());
  return BigNumber(0);
}

void SetShown(const Handle<engine::Button>& button, bool shown) {
  if (engine::Button* b = button.Get()) b->gameObject().SetActive(shown);
}

}  // namespace

// --- Showing ---

void PopupOffline::PopShow(const std::optional<UIArguments>& arguments) {
  BigNumber profit(0);
  if (arguments && !arguments->empty()) profit = ProfitArgument((*arguments)[0]);
  UIStation* station = UIStation::Current();
  if (!station) {
    engine::Log::Error("PopupOffline.PopShow: there is no popup station; the offline earnings are not shown");
    return;
  }
  // The station runs the routine because no popup instance may exist yet at this point.
  station->StartRoutine(PopShowRoutine(std::move(profit)), "PopupOffline.PopShow");
}

engine::Task<void> PopupOffline::PopShowRoutine(BigNumber profit) {
  engine::Task<Handle<PopupOffline>> canvas = UIStation::Canvas<PopupOffline>();
  const Handle<PopupOffline> popup = co_await canvas;
  if (PopupOffline* p = popup.Get()) p->Show(std::move(profit));
}

void PopupOffline::Start() {
  const Handle<PopupOffline> self(this);
  // The listeners hold a handle rather than this, so a click that arrives after the popup is gone
  // finds null and does nothing.
  const auto bind = [self](Handle<engine::Button>& button, void (PopupOffline::*action)()) {
    if (engine::Button* b = button.Get()) {
      b->AddListener([self, action] {
        if (PopupOffline* popup = self.Get()) (popup->*action)();
      });
    }
  };
  bind(ButtonGet, &PopupOffline::DoGet);
  bind(ButtonDouble, &PopupOffline::DoDouble);
  bind(ButtonTriple, &PopupOffline::DoDouble);
}

void PopupOffline::Show() { Show(BigNumber(0)); }

void PopupOffline::Show(BigNumber profit) {
  GUIBase::Show();
  // The number goes up before the early exit below, so even an empty showing makes the timers of
  // earlier ones stale.
  const uint64_t showing = ++showing_;
  paid_ = false;
  if (profit.Sign() <= 0) {
    // Nothing to offer: the popup goes at once and lets the next one in the queue run.
    Hide();
    return;
  }
  Profit = std::move(profit);
  if (RichTextLocalization* text = TextProfit.Get()) text->SetText(fmt::format("${0}", Profit.ToIntString()));

  IsTriple = engine::Random::Value() > 0.5f;
  SetShown(ButtonDouble, !IsTriple);
  SetShown(ButtonTriple, IsTriple);
  // The popup object is reused, so the plain button may still be visible from the last showing and
  // must be hidden before the timer starts.
  SetShown(ButtonGet, false);
  StartRoutine(OfferGetLater(Handle<PopupOffline>(this), showing), "PopupOffline.OfferGet");

  ShowPopupScale(PopupGroupRect, nullptr);
}

engine::Task<void> PopupOffline::OfferGetLater(Handle<PopupOffline> self, uint64_t showing) {
  co_await engine::Seconds(kGetDelay);
  PopupOffline* popup = self.Get();
  // Three things can change during the wait: the popup is destroyed, it is shown again under a new
  // number, or it is closed. Without the number check, a timer from showing 1 could reveal the
  // button too early in showing 2.
  if (!popup || popup->showing_ != showing || !popup->IsOpen()) co_return;
  SetShown(popup->ButtonGet, true);
}

// --- The choices ---

void PopupOffline::AddMoney(const BigNumber& amount) {
  ValueSystem& values = ValueSystem::Instance();
  values.SetMoney(values.Money() + amount);
}

void PopupOffline::DoGet() {
  // A second tap, or a tap after the popup has closed, stops here, so the profit is added once.
  if (paid_ || !IsOpen()) return;
  paid_ = true;
  MusicSystem::PlaySound(SoundName::EarnNormal);
  AddMoney(Profit);
  Hide();
}

void PopupOffline::DoDouble() {
  // paid_ is only tested here and not set, because the video may never be watched and the plain
  // choice must then still work.
  if (paid_ || !IsOpen()) return;
  const Handle<PopupOffline> self(this);
  const uint64_t showing = showing_;
  // A video that closes after the popup has moved on pays nothing.
  AdsSystem::ShowGrantVideo(
      IsTriple ? AnalyticsSystem::WatchAds_Offline3X : AnalyticsSystem::WatchAds_Offline2X,
      [self, showing] {
        // Taking the plain amount does not change the number, so this still passes if the popup
        // was closed but not shown again. AdsAfterCall then refuses the grant through paid_ and
        // IsOpen.
        const PopupOffline* popup = self.Get();
        return popup && popup->showing_ == showing;
      },
      [self] {
        if (PopupOffline* popup = self.Get()) popup->AdsAfterCall();
      },
      "PopupOffline: a video closed after its offline earnings were closed; nothing more is paid");
}

void PopupOffline::AdsAfterCall() {
  if (paid_ || !IsOpen()) {
    engine::Log::Warning("PopupOffline: the offline earnings were already taken; the video pays nothing more");
    return;
  }
  paid_ = true;
  MusicSystem::PlaySound(SoundName::EarnX2);
  // IsTriple is drawn only in Show, so it still holds the offer the player accepted: a Profit of
  // 250 pays 750 when it is set and 500 when it is not.
  AddMoney(Profit * static_cast<int32_t>(IsTriple ? 3 : 2));
  AnalyticsSystem::SendAnalytics(IsTriple ? AnalyticsSystem::FinishAds_Offline3X
                                          : AnalyticsSystem::FinishAds_Offline2X);
  Hide();
}

void PopupOffline::EscapeDo() {
  // The visible button stands for "offered", so the back key follows the same 1.5 s delay without
  // a timer of its own.
  const engine::Button* get = ButtonGet.Get();
  if (get && get->gameObject().activeInHierarchy() && get->interactable) DoGet();
}

// --- Closing ---

void PopupOffline::Hide() {
  GUIBase::Hide();
  if (UIStation* station = UIStation::Current()) station->RemoveAction(UIType);
}

}  // namespace game
