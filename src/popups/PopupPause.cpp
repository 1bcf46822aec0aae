/*
 * Freezes game time on show and releases it on hide, so a Show needs a later Hide or the game
 * stays at time scale 0.
 */
#include "popups/PopupPause.h"

#include "platform/core/Engine.h"
#include "services/MusicSystem.h"
#include "ui/UIStation.h"

namespace game {

void PopupPause::PopShow(const std::optional<UIArguments>& /*arguments*/) { UIStation::Show<PopupPause>(); }

void PopupPause::Start() {
  if (engine::Button* button = ButtonClose.Get()) {
    const engine::Handle<PopupPause> self(this);
    button->AddListener([self] {
      if (PopupPause* popup = self.Get()) popup->Close();
    });
  }
}

void PopupPause::Show() {
  GUIBase::Show();
  engine::Time::SetTimeScale(0.0f);
}

void PopupPause::Close() {
  MusicSystem::PlaySound(SoundName::ButtonNo);
  Hide();
}

void PopupPause::Hide() {
  GUIBase::Hide();
  if (UIStation* station = UIStation::Current()) station->RemoveAction(UIType);
  // Sets 1 outright and does not bring back the scale that was in force before Show.
  engine::Time::SetTimeScale(1.0f);
}

}  // namespace game
