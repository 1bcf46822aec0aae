#pragma once
// A rewarded-video service that the test plays: it records every ad object the game
// makes, and the test says when a video loads, fails, opens, rewards and closes. A
// loaded video is used up by its showing (it is no longer loaded once shown); events
// of an object the game has dropped are not delivered, as a real service drops them.
//
//   auto* videos = ScriptedRewardedVideo::Install();   // until Uninstall()
//   videos->FinishLoad();                               // the latest object has a video
//   ...the game shows it...
//   videos->WatchToTheEnd();                            // opening, reward, close
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/services/RewardedVideo.h"

namespace services_test {

class ScriptedRewardedVideo final : public engine::RewardedVideoService {
 public:
  struct Ad {
    std::string UnitId;
    engine::RewardedVideoEvents Events;
    int Loads = 0;  // load requests
    bool Loaded = false;
    int Shows = 0;
    bool Alive = true;  // the game still holds the object
  };

  // Installs a fresh one as the service and returns it (the service owns it).
  static ScriptedRewardedVideo* Install() {
    auto service = std::make_unique<ScriptedRewardedVideo>();
    ScriptedRewardedVideo* raw = service.get();
    engine::RewardedVideo::SetService(std::move(service));
    return raw;
  }
  // Puts the default service back; the game's ad objects must be gone first.
  static void Uninstall() { engine::RewardedVideo::SetService(nullptr); }

  // Every load is answered at once with a video.
  bool FillAtOnce = false;
  // Every showing fails (with the message "the video cannot be shown").
  bool FailShows = false;
  std::string ApplicationId;
  int Initializes = 0;
  // Every object made, oldest first.
  std::vector<std::shared_ptr<Ad>> Ads;

  void Initialize(const std::string& applicationId) override {
    ApplicationId = applicationId;
    ++Initializes;
  }

  std::unique_ptr<engine::RewardedVideoAd> CreateAd(const std::string& unitId,
                                                    engine::RewardedVideoEvents events) override {
    auto state = std::make_shared<Ad>();
    state->UnitId = unitId;
    state->Events = std::move(events);
    Ads.push_back(state);
    return std::make_unique<Object>(state, FillAtOnce, FailShows);
  }

  // The latest object (the test fails when there is none).
  Ad& Latest() {
    if (Ads.empty()) {
      ADD_FAILURE() << "the game made no rewarded-video object";
      static Ad none;
      return none;
    }
    return *Ads.back();
  }
  // The latest object that was shown.
  Ad& Shown() {
    for (auto it = Ads.rbegin(); it != Ads.rend(); ++it) {
      if ((*it)->Shows > 0) return **it;
    }
    ADD_FAILURE() << "no video was shown";
    static Ad none;
    return none;
  }

  void FinishLoad() {
    Ad& ad = Latest();
    ad.Loaded = true;
    Fire(ad, ad.Events.Loaded);
  }
  void FailLoad(const std::string& message) {
    Ad& ad = Latest();
    if (ad.Alive && ad.Events.FailedToLoad) ad.Events.FailedToLoad(message);
  }
  void Open() { Fire(Shown(), Shown().Events.Opening); }
  void Reward() { Fire(Shown(), Shown().Events.UserEarnedReward); }
  void Close() { Fire(Shown(), Shown().Events.Closed); }
  void WatchToTheEnd() {
    Open();
    Reward();
    Close();
  }

 private:
  class Object final : public engine::RewardedVideoAd {
   public:
    Object(std::shared_ptr<Ad> state, bool fillAtOnce, bool failShows)
        : state_(std::move(state)), fillAtOnce_(fillAtOnce), failShows_(failShows) {}
    ~Object() override { state_->Alive = false; }
    void Load() override {
      ++state_->Loads;
      if (!fillAtOnce_) return;
      state_->Loaded = true;
      if (state_->Events.Loaded) state_->Events.Loaded();
    }
    bool IsLoaded() const override { return state_->Loaded; }
    void Show() override {
      if (!state_->Loaded || failShows_) {
        if (state_->Events.FailedToShow) state_->Events.FailedToShow("the video cannot be shown");
        return;
      }
      state_->Loaded = false;
      ++state_->Shows;
    }

   private:
    std::shared_ptr<Ad> state_;
    bool fillAtOnce_;
    bool failShows_;
  };

  static void Fire(const Ad& ad, const std::function<void()>& event) {
    if (ad.Alive && event) event();
  }
};

}  // namespace services_test
