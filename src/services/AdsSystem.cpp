#include "services/AdsSystem.h"

#include "platform/core/Log.h"

namespace game {

void AdsSystem::Initialize() {
  initialized_ = true;
  engine::Log::Info("Init Ads");
}

}  // namespace game
