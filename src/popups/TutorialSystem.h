#pragma once
// The tutorial. It keeps the tips the player has seen (given at start-up from the save,
// written back to the save when one more is seen; the tip popups show them) and is the
// subject that tells the popup queue while a tutorial step holds the screen (so no
// queued popup comes up over it). It also observes the popup layer's open state, which
// it does not act on yet.
#include <cstdint>
#include <vector>

#include "platform/core/Singleton.h"
#include "ui/IUIObservers.h"

namespace game {

// The one-time tips, as bits of the seen set.
enum class eFeatureTip : int32_t {
  None = 0,
  TapToJump = 1,
  HoldToBoost = 2,
  ComingSoon_4 = 4,
  ComingSoon_8 = 8,
};

class TutorialSystem final : public engine::Singleton<TutorialSystem>,
                             public IUIControllingSubject,
                             public IUIOpenObserver {
 public:
  // The tips seen so far.
  eFeatureTip featureTip = eFeatureTip::None;

  // At start-up, with the saved tips: logs "FeatureTip = <bits>" and keeps them.
  void Initialize(eFeatureTip bits);

  // True when every bit of the tip is in the seen set.
  bool HadTip(eFeatureTip tip) const;
  // Marks the tip seen and writes the set to the save at once; a tip already seen
  // changes nothing (no line, no write).
  void TouchTip(eFeatureTip tip);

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
