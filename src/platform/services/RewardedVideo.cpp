#include "platform/services/RewardedVideo.h"

#include "platform/services/ServiceSlot.h"

namespace engine {
namespace {

// What a device without an advertising SDK does: the request is taken and never
// answered, so there is never a video to show.
class UnfilledAd final : public RewardedVideoAd {
 public:
  void Load() override {}
  bool IsLoaded() const override { return false; }
  void Show() override {}
};

class UnfilledService final : public RewardedVideoService {
 public:
  void Initialize(const std::string& /*applicationId*/) override {}
  std::unique_ptr<RewardedVideoAd> CreateAd(const std::string& /*unitId*/, RewardedVideoEvents /*events*/) override {
    return std::make_unique<UnfilledAd>();
  }
};

using Slot = ServiceSlot<RewardedVideoService, UnfilledService>;

}  // namespace

RewardedVideoService& RewardedVideo::Service() { return Slot::Get(); }

void RewardedVideo::SetService(std::unique_ptr<RewardedVideoService> service) { Slot::Set(std::move(service)); }

}  // namespace engine
