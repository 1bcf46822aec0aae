#include "popups/PopupQuit.h"

#include "platform/app/Application.h"
#include "platform/core/Engine.h"
#include "platform/core/Transform.h"

namespace game {

void PopupQuit::Start() {
  const engine::Handle<PopupQuit> self(this);
  if (engine::Button* yes = ButtonYes.Get()) {
    yes->AddListener([self] {
      if (PopupQuit* popup = self.Get()) popup->Quit();
    });
  }
  if (engine::Button* no = ButtonNo.Get()) {
    no->AddListener([self] {
      if (PopupQuit* popup = self.Get()) popup->Close();
    });
  }
}

void PopupQuit::Show() {
  GUIBase::Show();
  if (engine::Time::timeScale() <= 0.0f) {
    // Over the frozen game (under the pause popup) the question comes up at full size
    // at once: the player is already waiting on a popup.
    if (engine::RectTransform* panel = PopupGroupRect.Get()) panel->transform().SetLocalScale(glm::vec3(1.0f));
    return;
  }
  ShowPopupScale(PopupGroupRect, nullptr);
}

void PopupQuit::Quit() { engine::Application::Quit(); }

void PopupQuit::Close() { Hide(); }

void PopupQuit::EscapeDo() { Hide(); }

}  // namespace game
