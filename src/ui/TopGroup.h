#pragma once
// The HUD's top bar: the money, the best distance and the option button. It slides in
// and out with its animator ("Show", "Hide").
//
// In developer mode a tap on the money adds a large sum to the balance.
#include <string>

#include "economy/BigNumber.h"
#include "economy/ValueSystem.h"
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Object.h"
#include "platform/render/Animator.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "ui/DpiSystem.h"
#include "ui/TextLocalization.h"

namespace game {

class TopGroup final : public engine::Component, public IMoneyObserver, public IDpiObserver {
 public:
  engine::Handle<engine::Image> ImageMoney;
  // Filled by the money observer (its own localization is off).
  engine::Handle<RichTextLocalization> TextMoney;
  engine::Handle<engine::Button> ButtonOption;
  engine::Handle<engine::Image> ImageBest;
  engine::Handle<RichTextLocalization> TextScore;
  engine::Handle<engine::Animator> AnimatorTop;

  // What a developer's tap on the money adds.
  static constexpr int64_t kDeveloperMoney = 99999999;

  // The balance as a whole number.
  void OnMoneyChange(BigNumber money) override;
  // The best distance in metres with two decimals ("12.30m").
  void UpdateScore(float score);
  // The option button: the "yes" sound, then the option popup waits for its turn.
  void DoOpenOption();
  // Plays "Show" or "Hide".
  void ShowTopGroup(bool show);
  // Developer mode: the money tap.
  void AddMoney(engine::GameObject& money);

  // The money, the option button and the best distance move down by the safe area.
  void UpdateDPI(DpiValue value) override;

  // "{0}m" with the distance formatted "0.00".
  static std::string ScoreText(float score);

 protected:
  void Awake() override;
  void Start() override;
  void OnDestroy() override;
};

}  // namespace game
