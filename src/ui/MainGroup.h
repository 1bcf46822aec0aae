#pragma once
// The HUD's main group: the top bar (money, best distance, option button) and the
// upgrade panel at the bottom. It is up on the home screen only.
#include "platform/core/Component.h"
#include "platform/core/Object.h"

namespace game {

class TopGroup;
class BottomGroup;

class MainGroup final : public engine::Component {
 public:
  engine::Handle<TopGroup> topGroup;
  engine::Handle<BottomGroup> bottomGroup;

  // The group's object active or not.
  void ShowMainGroup(bool show);
  void UpdateScore(float score);
  void ShowTopGroup(bool show);
  void ShowBottomGroup(bool show);
  void ResetWatchAd();
};

}  // namespace game
