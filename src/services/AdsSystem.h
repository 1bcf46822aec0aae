#pragma once
// Rewarded videos. For now only the start-up: the advertising layer (loading, showing
// and rewarding a video) is not part of this build yet, so Initialize records that the
// service was brought up and says so in the log; the video requests come with it.
#include "platform/core/Singleton.h"

namespace game {

class AdsSystem final : public engine::Singleton<AdsSystem> {
 public:
  // Once, at boot: writes "Init Ads".
  void Initialize();
  bool IsInitialized() const { return initialized_; }

 private:
  friend class engine::Singleton<AdsSystem>;
  AdsSystem() = default;

  bool initialized_ = false;
};

}  // namespace game
