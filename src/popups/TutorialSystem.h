#pragma once
// The tutorial. For now it is the subject that tells the popup queue while a tutorial
// step holds the screen (so no queued popup comes up over it); the steps themselves
// come with the tutorial work. It also observes the popup layer's open state, which
// it does not act on yet.
#include <vector>

#include "platform/core/Singleton.h"
#include "ui/IUIObservers.h"

namespace game {

class TutorialSystem final : public engine::Singleton<TutorialSystem>,
                             public IUIControllingSubject,
                             public IUIOpenObserver {
 public:
  void RegisterUIControlling(IUIControllingObserver* observer) override;
  void UnRegisterUIControlling(IUIControllingObserver* observer) override;
  void NotifyUIControlling(bool controlling) override;

  void SwitchObserver(bool /*haveAnyPopupOpen*/) override {}

 private:
  friend class engine::Singleton<TutorialSystem>;
  TutorialSystem() = default;

  std::vector<IUIControllingObserver*> controllingObservers_;
};

}  // namespace game
