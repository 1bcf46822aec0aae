#include "ui/TopGroup.h"

#include <fmt/format.h>

#include "persistence/PlayerDataSystem.h"
#include "platform/app/Application.h"
#include "platform/core/Log.h"
#include "platform/core/Transform.h"
#include "platform/ui/RectTransform.h"
#include "popups/PopupOption.h"
#include "services/MusicSystem.h"
#include "ui/UIStation.h"

namespace game {

using engine::Handle;

std::string TopGroup::ScoreText(float score) { return fmt::format("{0}m", fmt::format("{:.2f}", score)); }

void TopGroup::Awake() { ValueSystem::Instance().RegisterMoney(this); }

void TopGroup::Start() {
  const Handle<TopGroup> self(this);
  if (engine::Button* option = ButtonOption.Get()) {
    option->AddListener([self] {
      if (TopGroup* top = self.Get()) top->DoOpenOption();
    });
  }
  UpdateScore(PlayerDataSystem::Instance().GetBestRecord());
  DpiSystem::Instance().Register(this);
  // The developer panel's switch is the command line's developer mode.
  if (engine::Application::isDeveloperMode()) {
    if (engine::Image* money = ImageMoney.Get()) {
      money->raycastTarget = true;
      engine::TouchRelay::Get(money->gameObject())->onClick.push_back([self](engine::GameObject& go) {
        if (TopGroup* top = self.Get()) top->AddMoney(go);
      });
    }
  }
}

void TopGroup::OnDestroy() {
  if (ValueSystem::HasInstance()) ValueSystem::Instance().UnRegisterMoney(this);
  if (DpiSystem::HasInstance()) DpiSystem::Instance().UnRegister(this);
}

void TopGroup::OnMoneyChange(BigNumber money) {
  if (RichTextLocalization* text = TextMoney.Get()) text->SetText(money.ToIntString());
}

void TopGroup::UpdateScore(float score) {
  if (RichTextLocalization* text = TextScore.Get()) text->SetText(ScoreText(score));
}

void TopGroup::DoOpenOption() {
  MusicSystem::PlaySound(SoundName::ButtonYes);
  if (UIStation* station = UIStation::Current()) {
    station->AddToLine(eUI::Option, &PopupOption::PopShow);
  } else {
    engine::Log::Error("TopGroup: no popup station to open the options on");
  }
}

void TopGroup::ShowTopGroup(bool show) {
  if (engine::Animator* animator = AnimatorTop.Get()) animator->Play(show ? "Show" : "Hide");
}

void TopGroup::AddMoney(engine::GameObject& /*money*/) {
  ValueSystem& values = ValueSystem::Instance();
  values.SetMoney(values.Money() + kDeveloperMoney);
}

void TopGroup::UpdateDPI(DpiValue value) {
  // Only the anchored height moves: the row arrives before the canvas takes its new
  // reference size, so a local position read now still holds the old canvas's width,
  // which written back would pin the corner pieces that far in from the edges.
  const auto lower = [&value](engine::Component* c) {
    if (!c) return;
    if (engine::RectTransform* rect = c->gameObject().GetComponent<engine::RectTransform>()) {
      rect->anchoredPosition.y += value.SafeAreaFixed;
    } else {
      engine::Log::Error("TopGroup: {0} has no RectTransform; it keeps its place", c->gameObject().name);
    }
  };
  lower(ImageMoney.Get());
  lower(ButtonOption.Get());
  lower(ImageBest.Get());
}

}  // namespace game
