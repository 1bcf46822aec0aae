/*
 * Runs the settings popup's switches from stored flags, which are read again whenever a look is
 * drawn, so the popup keeps no on/off state itself. Creation starts the sprite loads, Start wires
 * the taps, and Show draws the switches. The loads may end before or after the first Show, so both
 * draw the looks and the later one puts the right picture up. Routines and click handlers hold a
 * handle and look the popup up again, because they may outlive it.
 */
#include "popups/PopupOption.h"

#include "devtools/Cheater.h"
#include "persistence/PlayerPrefsSystem.h"
#include "platform/app/Application.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/services/StorePage.h"
#include "platform/ui/AtlasCache.h"
#include "services/MusicSystem.h"
#include "ui/UIStation.h"

namespace game {

using engine::Handle;

void PopupOption::PopShow(const std::optional<UIArguments>& /*arguments*/) { UIStation::Show<PopupOption>(); }

void PopupOption::OnCreate() { StartRoutine(LoadSprites(Handle<PopupOption>(this)), "PopupOption.LoadSprites"); }

engine::Task<void> PopupOption::LoadSprites(Handle<PopupOption> self) {
  PopupOption* popup = self.Get();
  if (!popup) co_return;
  // Copies: the template's lists stay as they are while the loads run.
  constexpr const char* kNames[] = {"music", "sounds", "ghost"};
  const std::vector<std::string> lists[3] = {popup->SpriteBGM, popup->SpriteSound, popup->SpriteGhost};
  // The slots start out null, and a slot with no name in its list stays null, which ShowLook
  // skips.
  std::array<std::shared_ptr<engine::Sprite>, 2> looks[3]{};
  for (size_t s = 0; s < 3; ++s) {
    // A wrong count is logged but not fatal: the loop below takes at most two names. A list of one
    // fills slot 0 alone, so switching to muted leaves the image as it was; a third name is
    // ignored.
    if (lists[s].size() != 2) {
      engine::Log::Error("PopupOption: the {0} switch lists {1} looks, not 2 (on, off)", kNames[s], lists[s].size());
    }
    for (size_t i = 0; i < lists[s].size() && i < 2; ++i) {
      engine::Task<std::shared_ptr<engine::Sprite>> load = engine::AtlasCache::LoadSprite(lists[s][i]);
      looks[s][i] = co_await load;
    }
  }
  // The popup may have been destroyed during the awaits, so the pointer from before them must not
  // be used again.
  popup = self.Get();
  if (!popup) co_return;
  popup->bgmSprites_ = looks[0];
  popup->soundSprites_ = looks[1];
  popup->ghostSprites_ = looks[2];
  // A Show that ran during the loads found empty slots and changed no image, so the switches are
  // drawn again here.
  popup->SetBGMSprite();
  popup->SetSoundSprite();
  popup->SetGhostSprite();
}

void PopupOption::Start() {
  const Handle<PopupOption> self(this);
  // The outer lambda captures by reference and must stay within Start; the handler it stores
  // copies the handle and the method pointer, since it runs long after Start has returned.
  const auto relay = [&](engine::Image* image, void (PopupOption::*tap)(engine::GameObject&)) {
    if (!image) return;
    engine::TouchRelay::Get(image->gameObject())->onClick.push_back([self, tap](engine::GameObject& go) {
      if (PopupOption* popup = self.Get()) (popup->*tap)(go);
    });
  };
  relay(BGM.Get(), &PopupOption::SwitchBGMMute);
  relay(Sound.Get(), &PopupOption::SwitchSoundMute);
  relay(Ghost.Get(), &PopupOption::SwitchGhost);
  relay(CheatImage.Get(), &PopupOption::ShowForce);
  if (engine::Button* rate = ButtonRateUs.Get()) {
    rate->AddListener([self] {
      if (PopupOption* popup = self.Get()) popup->RateUs();
    });
  }
  if (engine::Button* close = ButtonClose.Get()) {
    close->AddListener([self] {
      if (PopupOption* popup = self.Get()) popup->Close();
    });
  }
}

void PopupOption::Show() {
  GUIBase::Show();
  if (popupGroup.Get()) ShowPopupScale(popupGroup, nullptr);
  SetBGMSprite();
  SetSoundSprite();
  SetGhostSprite();
}

void PopupOption::SwitchBGMMute(engine::GameObject& /*go*/) {
  MusicSystem::SetBGMMute(!PlayerPrefsSystem::IsMuteBGM());
  MusicSystem::PlaySound(SoundName::ButtonYes);
  // Drawn after the flag is flipped, because SetBGMSprite reads the stored flag and not a value
  // passed to it.
  SetBGMSprite();
}

void PopupOption::SwitchSoundMute(engine::GameObject& /*go*/) {
  MusicSystem::SetSoundMute(!PlayerPrefsSystem::IsMuteSound());
  MusicSystem::PlaySound(SoundName::ButtonYes);
  SetSoundSprite();
}

void PopupOption::SwitchGhost(engine::GameObject& /*go*/) {
  PlayerPrefsSystem::SetIsHideGhost(!PlayerPrefsSystem::IsHideGhost());
  MusicSystem::PlaySound(SoundName::ButtonYes);
  SetGhostSprite();
}

void PopupOption::ShowLook(engine::Image* image, const std::array<std::shared_ptr<engine::Sprite>, 2>& looks,
                           bool muted) {
  // With muted true the index is 1, otherwise 0. A null image or a look not loaded yet changes
  // nothing.
  if (image && looks[muted ? 1 : 0]) image->SetSprite(looks[muted ? 1 : 0]);
}

void PopupOption::SetBGMSprite() { ShowLook(BGM.Get(), bgmSprites_, PlayerPrefsSystem::IsMuteBGM()); }

void PopupOption::SetSoundSprite() { ShowLook(Sound.Get(), soundSprites_, PlayerPrefsSystem::IsMuteSound()); }

void PopupOption::SetGhostSprite() { ShowLook(Ghost.Get(), ghostSprites_, PlayerPrefsSystem::IsHideGhost()); }

void PopupOption::RateUs() {
  MusicSystem::PlaySound(SoundName::ButtonYes);
  engine::StorePage::OpenDetails(engine::Application::identifier());
}

void PopupOption::ShowForce(engine::GameObject& /*go*/) {
  Cheater::ToggleForce();
}

void PopupOption::Close() {
  MusicSystem::PlaySound(SoundName::ButtonNo);
  Hide();
}

void PopupOption::Hide() {
  GUIBase::Hide();
  // Leaving the queue belongs in Hide and not in Close, so a hide that does not come from the
  // close button also frees the popup's place.
  if (UIStation* station = UIStation::Current()) station->RemoveAction(UIType);
}

}  // namespace game
