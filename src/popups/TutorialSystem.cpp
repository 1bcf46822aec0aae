#include "popups/TutorialSystem.h"

#include <algorithm>

#include "platform/core/Log.h"

namespace game {

void TutorialSystem::Initialize(eFeatureTip bits) {
  engine::Log::Info("FeatureTip = {0}", static_cast<int32_t>(bits));
  featureTip = bits;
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
