#include "popups/TutorialSystem.h"

#include <algorithm>

#include "persistence/PlayerDataSystem.h"
#include "platform/core/Log.h"

namespace game {

void TutorialSystem::Initialize(eFeatureTip bits) {
  engine::Log::Info("FeatureTip = {0}", static_cast<int32_t>(bits));
  featureTip = bits;
}

bool TutorialSystem::HadTip(eFeatureTip tip) const {
  const auto bits = static_cast<int32_t>(tip);
  return (static_cast<int32_t>(featureTip) & bits) == bits;
}

void TutorialSystem::TouchTip(eFeatureTip tip) {
  if (HadTip(tip)) return;
  featureTip = static_cast<eFeatureTip>(static_cast<int32_t>(featureTip) | static_cast<int32_t>(tip));
  // A normal event of play, so at information level like the start-up line.
  engine::Log::Info("TouchTip({0}) : {1}", static_cast<int32_t>(tip), static_cast<int32_t>(featureTip));
  PlayerDataSystem::Instance().SetTip(static_cast<int32_t>(featureTip));
}

void TutorialSystem::RegisterUIControlling(IUIControllingObserver* observer) {
  if (!observer) return;
  if (std::find(controllingObservers_.begin(), controllingObservers_.end(), observer) == controllingObservers_.end())
    controllingObservers_.push_back(observer);
}

void TutorialSystem::UnRegisterUIControlling(IUIControllingObserver* observer) {
  std::erase(controllingObservers_, observer);
}

void TutorialSystem::NotifyUIControlling(bool controlling) {
  // A copy: an observer may register or unregister observers while it is told; one
  // that was unregistered meanwhile is not told.
  const std::vector<IUIControllingObserver*> observers = controllingObservers_;
  for (IUIControllingObserver* observer : observers) {
    if (std::find(controllingObservers_.begin(), controllingObservers_.end(), observer) != controllingObservers_.end())
      observer->ControllingObserver(controlling);
  }
}

}  // namespace game
