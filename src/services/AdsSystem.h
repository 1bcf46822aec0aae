#pragma once
// Rewarded videos: a screen offers a reward (more earnings, a free upgrade) for
// watching a video of the advertising service (platform/services/RewardedVideo.h).
// The system keeps one video loading or loaded in the background and shows it on
// request behind the loading blocker; the requesting screen hears through its own
// AdsRewardVideoCallBack when the reward was earned and the video has closed.
//
//   auto callback = std::make_shared<AdsRewardVideoCallBack>();
//   callback->CloseEvent = [popup] { ... grant ... };   // at most once, after the close
//   AdsSystem::Instance().ShowRewardVideo(callback);
//
// When no video is ready within about five seconds the blocker goes and nothing is
// called back; when the viewer closes the video early nothing is called back either,
// so a screen grants only inside CloseEvent and otherwise stays as it was.
//
// Loading: every close asks for the next video at once; a failed load asks again 5 s
// of game time later, for as long as loads fail; a failed show asks for nothing.
// Everything runs on the main thread (the service delivers its events there).
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/core/Singleton.h"
#include "platform/core/Task.h"
#include "platform/services/RewardedVideo.h"

namespace game {

// A callback of a rewarded-video request.
using RewardVideoCallBackEvent = std::function<void()>;

// One request's callbacks, made by the requesting screen (held by std::shared_ptr, so
// a close can keep them until it has been told). Each may stay unset.
class AdsRewardVideoCallBack : public std::enable_shared_from_this<AdsRewardVideoCallBack> {
 public:
  RewardVideoCallBackEvent LoadEvent;
  RewardVideoCallBackEvent FailToLoadEvent;
  RewardVideoCallBackEvent OpenEvent;
  RewardVideoCallBackEvent FailToShowEvent;
  RewardVideoCallBackEvent RewardEvent;
  // The video closed after the reward was earned.
  RewardVideoCallBackEvent CloseEvent;
  // The reward was earned during the current showing (cleared when a showing opens).
  bool IsAdReward = false;

  void OnLoad();
  // Asks for a new video 5 s later (AdsSystem::DelaySetRewardVideo), then FailToLoadEvent.
  void OnFailToLoad();
  // Clears IsAdReward, then OpenEvent.
  void OnOpen();
  void OnFailToShow();
  // Sets IsAdReward, then RewardEvent.
  void OnReward();
  // Starts DelayOnClose.
  void OnClose();

  // A frame after the close: CloseEvent when the reward was earned (a reward reported
  // within that frame counts), then the next video is asked for.
  static engine::Task<void> DelayOnClose(std::shared_ptr<AdsRewardVideoCallBack> self);

 private:
  static void Fire(const RewardVideoCallBackEvent& event) {
    if (event) event();
  }
};

class AdsSystem final : public engine::Singleton<AdsSystem> {
 public:
  // A request looks for a loaded video every kWaitSeconds of real time; its wait
  // counter (single precision) grows by kWaitStep after each wait and it gives up once
  // the counter reaches kWaitLimit, which is after the 51st wait.
  static constexpr double kWaitSeconds = 0.1;
  static constexpr float kWaitStep = 0.1f;
  static constexpr float kWaitLimit = 5.0f;
  // Game seconds between a failed load and the next request.
  static constexpr double kReloadDelay = 5.0;

  // Settings of the advertising service, read by Initialize and by every load.
  std::string ApplicationId = "dogjump-android-app";
  std::string RewardVideoUnitId = "dogjump-rewarded-video";

  // The current video object; a new one replaces it on every (re)load.
  std::unique_ptr<engine::RewardedVideoAd> RewardedAd;
  // The latest request's callbacks; an empty set until the first request.
  std::shared_ptr<game::AdsRewardVideoCallBack> AdsRewardVideoCallBack =
      std::make_shared<game::AdsRewardVideoCallBack>();

  // Once, at boot: brings the service up, asks for the first video, writes "Init Ads".
  void Initialize();
  bool IsInitialized() const { return initialized_; }

  // Makes the callbacks the current ones (replacing an earlier request's) and starts
  // RunRewardVideo. Returns at once.
  void ShowRewardVideo(std::shared_ptr<game::AdsRewardVideoCallBack> callback);
  // A screen's video choice in one call. In the development host, grant at once.
  // Otherwise send the analytics event watchEvent (an AnalyticsSystem event, through
  // AnalyticsSystem::SendAnalytics) and ask for a video whose watched
  // close runs grant, as long as stillOffered() says the screen still offers what the
  // video was asked for; a close after the screen moved on only writes lateWarning,
  // so nothing is granted twice.
  static void ShowGrantVideo(const std::function<void()>& watchEvent, std::function<bool()> stillOffered,
                             std::function<void()> grant, std::string lateWarning);
  // The show sequence for the current callbacks: the loading blocker, then every 0.1 s
  // of real time a look for a loaded video, which is shown; after the 51st wait it gives
  // up. A newer request ends an earlier one's wait.
  void RunRewardVideo();
  // A new video object for the unit, with the handlers below, asked to load.
  void SetAdsRewardVideoEvent();
  // SetAdsRewardVideoEvent after kReloadDelay game seconds (standing still while the
  // game is paused).
  void DelaySetRewardVideo();

  // The service's events, each acting on the current callbacks.
  void RewardVideo_OnLoad();
  void RewardVideo_OnFailToLoad(const std::string& message);
  void RewardVideo_OnOpen();
  void RewardVideo_OnFailToShow(const std::string& message);
  void RewardVideo_OnReward();
  void RewardVideo_OnClose();

  // A request is waiting for its video.
  bool IsWaitingForVideo() const { return waiting_ != 0; }

 private:
  friend class engine::Singleton<AdsSystem>;
  AdsSystem() = default;

  static engine::Task<void> RunRewardVideoRoutine(uint64_t request);
  static engine::Task<void> DelaySetRewardVideoRoutine();

  bool initialized_ = false;
  // Requests made so far; a running wait ends when it is no longer the latest.
  uint64_t requests_ = 0;
  // The request whose wait runs, 0 for none.
  uint64_t waiting_ = 0;
};

}  // namespace game
