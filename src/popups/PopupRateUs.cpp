#include "popups/PopupRateUs.h"

#include "persistence/PlayerPrefsSystem.h"
#include "services/MusicSystem.h"
#include "ui/UIStation.h"

namespace game {

void PopupRateUs::PopShow(const std::optional<UIArguments>& /*arguments*/) { UIStation::Show<PopupRateUs>(); }

void PopupRateUs::Start() {
  const engine::Handle<PopupRateUs> self(this);
  if (engine::Button* rate = ButtonRateUs.Get()) {
    rate->AddListener([self] {
      if (PopupRateUs* popup = self.Get()) popup->RateUs();
    });
  }
  if (engine::Button* close = ButtonClose.Get()) {
    close->AddListener([self] {
      if (PopupRateUs* popup = self.Get()) popup->Close();
    });
  }
}

void PopupRateUs::Show() {
  PlayerPrefsSystem::SetShowRateUsTimes(PlayerPrefsSystem::ShowRateUsTimes() + 1);
  GUIBase::Show();
  if (PopupGroupRect.Get()) ShowPopupScale(PopupGroupRect, nullptr);
}

void PopupRateUs::RateUs() {
  MusicSystem::PlaySound(SoundName::ButtonYes);
  Hide();
}

void PopupRateUs::Close() {
  MusicSystem::PlaySound(SoundName::ButtonNo);
  Hide();
}

void PopupRateUs::Hide() {
  GUIBase::Hide();
  if (UIStation* station = UIStation::Current()) station->RemoveAction(UIType);
}

}  // namespace game
