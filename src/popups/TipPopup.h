#pragma once
// What the two tip popups share: the queue action (with a tip as its first argument the
// popup is made once and shown with it; without arguments the entry only gives the
// queue back) and the close button, which marks the tip on show seen.
#include <optional>

#include "platform/core/Routines.h"
#include "popups/PopupTutorial.h"
#include "services/MusicSystem.h"
#include "ui/UIStation.h"

namespace game {

template <class T>
void PopShowTip(const std::optional<UIArguments>& arguments) {
  const std::optional<eFeatureTip> tip = TipArgument(arguments, engine::TypeName<T>());
  UIStation* station = UIStation::Current();
  if (!station) return;
  if (!tip) {
    station->RemoveAction(T::UIType);
    return;
  }
  station->StartRoutine(
      [](eFeatureTip shown) -> engine::Task<void> {
        engine::Task<engine::Handle<T>> canvas = UIStation::Canvas<T>();
        const engine::Handle<T> popup = co_await canvas;
        if (T* p = popup.Get()) p->Show(shown);
      }(*tip),
      "PopShowTip");
}

// The close button's click calls the popup's Close().
template <class T>
void ListenToClose(T& popup) {
  engine::Button* close = popup.ButtonClose.Get();
  if (!close) return;
  const engine::Handle<T> self(&popup);
  close->AddListener([self] {
    if (T* p = self.Get()) p->Close();
  });
}

// Close(): the "no" sound, the tip on show is seen (and saved), then the popup hides.
template <class T>
void CloseTip(T& popup) {
  MusicSystem::PlaySound(SoundName::ButtonNo);
  TutorialSystem::Instance().TouchTip(popup.FeatureTip);
  popup.Hide();
}

}  // namespace game
