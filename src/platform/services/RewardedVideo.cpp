#include "platform/services/RewardedVideo.h"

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

std::unique_ptr<RewardedVideoService>& Installed() {
  // Never destroyed: ad objects held by process-wide services may outlive static
  // destruction order.
  static auto* service = new std::unique_ptr<RewardedVideoService>(std::make_unique<UnfilledService>());
  return *service;
}

}  // namespace

RewardedVideoService& RewardedVideo::Service() { return *Installed(); }

void RewardedVideo::SetService(std::unique_ptr<RewardedVideoService> service) {
  Installed() = service ? std::move(service) : std::make_unique<UnfilledService>();
}

}  // namespace engine
