/*
 * Keeps one rewarded video object and passes its events to the callbacks of the latest request. A
 * request swaps in its callbacks and starts a routine that polls until the video is loaded and
 * shown, or the wait runs out. The service's events reach whichever callbacks are current when
 * they arrive, and a close or a failed load leads from there back to SetAdsRewardVideoEvent, which
 * replaces the video object. Requests are numbered, so an older wait ends once it sees a newer
 * number.
 */
#include "services/AdsSystem.h"

#include "platform/app/Application.h"
#include "platform/core/Log.h"
#include "platform/core/Object.h"
#include "platform/core/Routines.h"
#include "popups/PopupLoading.h"
#include "services/AnalyticsSystem.h"
#include "ui/UIStation.h"

namespace game {
namespace {

// The popup can be destroyed while a request waits, in which case there is nothing to hide.
void HideLoading(const engine::Handle<PopupLoading>& loading) {
  if (PopupLoading* popup = loading.Get()) popup->Hide();
}

}  // namespace

// --- AdsRewardVideoCallBack ---

void AdsRewardVideoCallBack::OnLoad() { Fire(LoadEvent); }

// The retry is scheduled first, so it is already under way when FailToLoadEvent runs.
void AdsRewardVideoCallBack::OnFailToLoad() {
  AdsSystem::Instance().DelaySetRewardVideo();
  Fire(FailToLoadEvent);
}

// Clearing the flag here keeps a reward from an earlier showing from counting at this one's close.
void AdsRewardVideoCallBack::OnOpen() {
  IsAdReward = false;
  Fire(OpenEvent);
}

void AdsRewardVideoCallBack::OnFailToShow() { Fire(FailToShowEvent); }

void AdsRewardVideoCallBack::OnReward() {
  IsAdReward = true;
  Fire(RewardEvent);
}

// A new request can replace the system's pointer to these callbacks during the frame's wait, so
// the routine is given a pointer of its own.
void AdsRewardVideoCallBack::OnClose() {
  // The routine holds the callbacks, so they live until it has run.
  std::shared_ptr<AdsRewardVideoCallBack> self = weak_from_this().lock();
  if (!self) {
    engine::Log::Error("AdsRewardVideoCallBack.OnClose: the callbacks are not held by a shared_ptr; the close is lost");
    return;
  }
  engine::StartRoutine(DelayOnClose(std::move(self)), "AdsRewardVideoCallBack.DelayOnClose");
}

engine::Task<void> AdsRewardVideoCallBack::DelayOnClose(std::shared_ptr<AdsRewardVideoCallBack> self) {
  // Asking for the next video replaces the object that raised the close. Waiting a frame lets that
  // object's handler return before it is destroyed.
  co_await engine::NextFrame();
  if (self->CloseEvent && self->IsAdReward) self->CloseEvent();
  if (AdsSystem::HasInstance()) AdsSystem::Instance().SetAdsRewardVideoEvent();
}

// --- AdsSystem ---

void AdsSystem::Initialize() {
  // The service is set up with the application id before the first video object is created from
  // it.
  engine::RewardedVideo::Service().Initialize(ApplicationId);
  SetAdsRewardVideoEvent();
  initialized_ = true;
  engine::Log::Info("Init Ads");
}

void AdsSystem::ShowRewardVideo(std::shared_ptr<game::AdsRewardVideoCallBack> callback) {
  // A null callback becomes an empty set, so the event handlers can use the pointer without
  // testing it.
  AdsRewardVideoCallBack = callback ? std::move(callback) : std::make_shared<game::AdsRewardVideoCallBack>();
  RunRewardVideo();
}

// stillOffered is asked when the video closes, not now. If the player leaves the screen while the
// video runs, it returns false at the close and only the warning is written.
void AdsSystem::ShowGrantVideo(const std::function<void()>& watchEvent, std::function<bool()> stillOffered,
                               std::function<void()> grant, std::string lateWarning) {
  // On this path neither the analytics event nor stillOffered is called.
  if (engine::Application::isEditor()) {
    grant();
    return;
  }
  AnalyticsSystem::SendAnalytics(watchEvent);
  auto callback = std::make_shared<game::AdsRewardVideoCallBack>();
  callback->CloseEvent = [stillOffered = std::move(stillOffered), grant = std::move(grant),
                          lateWarning = std::move(lateWarning)] {
    if (!stillOffered()) {
      engine::Log::Warning("{0}", lateWarning);
      return;
    }
    grant();
  };
  Instance().ShowRewardVideo(std::move(callback));
}

void AdsSystem::RunRewardVideo() {
  // Numbers start at 1, which leaves 0 free to mean that nothing is waiting.
  const uint64_t request = ++requests_;
  waiting_ = request;
  engine::StartRoutine(RunRewardVideoRoutine(request), "AdsSystem.RunRewardVideo");
}

engine::Task<void> AdsSystem::RunRewardVideoRoutine(uint64_t request) {
  // Still the latest request of the live system.
  const auto latest = [request] { return HasInstance() && Instance().requests_ == request; };
  float counter = 0.0f;
  engine::Task<engine::Handle<PopupLoading>> canvas = UIStation::Canvas<PopupLoading>();
  const engine::Handle<PopupLoading> loading = co_await canvas;
  // A newer request made while the blocker was being made shows it itself.
  if (!latest()) co_return;
  if (PopupLoading* popup = loading.Get()) {
    popup->Show();
  } else {
    engine::Log::Warning("AdsSystem: there is no loading popup; the video is waited for without it");
  }
  while (true) {
    AdsSystem& ads = Instance();
    if (engine::RewardedVideoAd* ad = ads.RewardedAd.get(); ad && ad->IsLoaded()) {
      engine::Log::Info("RewardVideo Load ad Time:{}", counter);
      // The blocker and waiting_ are cleared before Show, so an event raised during that call
      // already finds the wait over.
      HideLoading(loading);
      ads.waiting_ = 0;
      ad->Show();
      co_return;
    }
    // Tested after the loaded check, so a video that arrives during the last wait is still shown.
    // Fifty steps of 0.1f add up to just under 5.0f in single precision, which is why one more is
    // needed.
    if (counter >= kWaitLimit) {
      HideLoading(loading);
      ads.waiting_ = 0;
      co_return;
    }
    co_await engine::RealSeconds(kWaitSeconds);
    // A newer request has put its own number in waiting_ and needs the blocker, so both are left
    // alone here.
    if (!latest()) co_return;
    counter += kWaitStep;
  }
}

// The handlers look up the current callbacks when an event arrives. A video loaded before a screen
// asks for one therefore still reports its opening, reward and close to that screen.
void AdsSystem::SetAdsRewardVideoEvent() {
  engine::RewardedVideoEvents events;
  events.Loaded = [this] { RewardVideo_OnLoad(); };
  events.FailedToLoad = [this](const std::string& message) { RewardVideo_OnFailToLoad(message); };
  events.Opening = [this] { RewardVideo_OnOpen(); };
  events.FailedToShow = [this](const std::string& message) { RewardVideo_OnFailToShow(message); };
  events.UserEarnedReward = [this] { RewardVideo_OnReward(); };
  events.Closed = [this] { RewardVideo_OnClose(); };
  // The handlers may use `this`: the object is ours, and a dropped object raises nothing.
  // It is current before it loads, so a load that answers at once finds it.
  RewardedAd = engine::RewardedVideo::Service().CreateAd(RewardVideoUnitId, std::move(events));
  if (RewardedAd) {
    RewardedAd->Load();
  } else {
    engine::Log::Error("AdsSystem: the advertising service made no video object for {0}", RewardVideoUnitId);
  }
}

void AdsSystem::DelaySetRewardVideo() {
  engine::StartRoutine(DelaySetRewardVideoRoutine(), "AdsSystem.DelaySetRewardVideo");
}

engine::Task<void> AdsSystem::DelaySetRewardVideoRoutine() {
  co_await engine::Seconds(kReloadDelay);
  // The system may have gone during the delay; the static routine holds no pointer to it.
  if (HasInstance()) Instance().SetAdsRewardVideoEvent();
}

void AdsSystem::RewardVideo_OnLoad() { AdsRewardVideoCallBack->OnLoad(); }

void AdsSystem::RewardVideo_OnFailToLoad(const std::string& message) {
  engine::Log::Warning("RewardVideo_OnFailToLoad");
  engine::Log::Error("{0}", message);
  // This call also schedules the retry, so it matters even when the callback set is empty.
  AdsRewardVideoCallBack->OnFailToLoad();
}

void AdsSystem::RewardVideo_OnOpen() {
  engine::Log::Warning("RewardVideo_OnOpen");
  AdsRewardVideoCallBack->OnOpen();
}

void AdsSystem::RewardVideo_OnFailToShow(const std::string& message) {
  engine::Log::Warning("RewardVideo_OnFailToShow");
  engine::Log::Error("{0}", message);
  AdsRewardVideoCallBack->OnFailToShow();
}

void AdsSystem::RewardVideo_OnReward() {
  engine::Log::Warning("RewardVideo_OnReward");
  AdsRewardVideoCallBack->OnReward();
}

void AdsSystem::RewardVideo_OnClose() {
  engine::Log::Warning("RewardVideo_OnClose");
  // The next video is requested from within this call's routine, whether or not a reward was
  // earned.
  AdsRewardVideoCallBack->OnClose();
}

}  // namespace game
