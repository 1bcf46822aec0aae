#pragma once
// The social platform's SDK, which the game only brings up at boot (it registers no
// callbacks and asks nothing of it). This build links no social platform, so bringing
// it up only records that it was done; a platform layer would start its SDK here.
#include "platform/core/ProcessState.h"

namespace game {

class SocialSdk {
 public:
  static void Initialize();
  static bool IsInitialized() { return initialized_; }

 private:
  inline static engine::ProcessStatic<bool> initialized_{false};
};

}  // namespace game
