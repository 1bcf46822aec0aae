#pragma once
// The rewarded-video advertising service, as the game sees one: brought up once with an
// application id, it makes one ad object per load request for a unit id; the object
// loads in the background, says whether a video is ready, and shows it. What happens
// to the object comes back through the events it was made with:
//
//   auto ad = RewardedVideo::Service().CreateAd(unitId, {.Loaded = [] { ... }, ...});
//   ad->Load();
//   if (ad->IsLoaded()) ad->Show();   // then Opening, maybe UserEarnedReward, Closed
//
// Events arrive on the main thread, between frames' work (a backend whose SDK reports
// on another thread hands them over with Engine::Post), and never after the ad object
// that raised them is destroyed: dropping the object drops its events.
//
// No advertising SDK is linked into this build. The service installed by default fills
// no request: a load stays pending for ever, so IsLoaded is never true and nothing is
// ever shown (a screen that asks for a video waits, gives up and stays usable). The
// program installs the house video (HouseVideo.h) unless told not to; tests install a
// scripted service with SetService.
#include <functional>
#include <memory>
#include <string>

namespace engine {

struct RewardedVideoEvents {
  std::function<void()> Loaded;
  std::function<void(const std::string& error)> FailedToLoad;
  std::function<void()> Opening;
  std::function<void(const std::string& error)> FailedToShow;
  std::function<void()> UserEarnedReward;
  std::function<void()> Closed;
};

class RewardedVideoAd {
 public:
  virtual ~RewardedVideoAd() = default;
  // Asks for a video with the default request; Loaded or FailedToLoad follows.
  virtual void Load() = 0;
  // A video has loaded and has not been shown yet.
  virtual bool IsLoaded() const = 0;
  // Shows the loaded video (FailedToShow when there is none): Opening, then
  // UserEarnedReward when the viewer has watched enough, then Closed.
  virtual void Show() = 0;
};

class RewardedVideoService {
 public:
  virtual ~RewardedVideoService() = default;
  // Once, before the first ad object.
  virtual void Initialize(const std::string& applicationId) = 0;
  // A new ad object for the unit; it loads nothing until Load.
  virtual std::unique_ptr<RewardedVideoAd> CreateAd(const std::string& unitId, RewardedVideoEvents events) = 0;
};

class RewardedVideo {
 public:
  // The installed service (the one that fills nothing unless another was set).
  static RewardedVideoService& Service();
  // Installs a service; null puts the default back. Ad objects of the previous service
  // must be dropped first.
  static void SetService(std::unique_ptr<RewardedVideoService> service);
};

}  // namespace engine
