#include "popups/PopupOption.h"

#include "services/MusicSystem.h"
#include "ui/UIStation.h"

namespace game {

void PopupOption::PopShow(const std::optional<UIArguments>& /*arguments*/) { UIStation::Show<PopupOption>(); }

void PopupOption::Start() {
  if (engine::Button* close = ButtonClose.Get()) {
    const engine::Handle<PopupOption> self(this);
    close->AddListener([self] {
      if (PopupOption* popup = self.Get()) popup->Close();
    });
  }
}

void PopupOption::Show() {
  GUIBase::Show();
  if (popupGroup.Get()) ShowPopupScale(popupGroup, nullptr);
}

void PopupOption::Close() {
  MusicSystem::PlaySound(SoundName::ButtonNo);
  Hide();
}

void PopupOption::Hide() {
  GUIBase::Hide();
  if (UIStation* station = UIStation::Current()) station->RemoveAction(UIType);
}

}  // namespace game
