#pragma once
// The settings popup, opened from the HUD's option button through the popup queue: the
// music, sounds and ghost switches (each an image that shows whether it is on), the rate
// button (the game's page in the app store), the close button, the version label and,
// in a corner, an inconspicuous image that toggles the developer readouts.
//
// The switches show and flip the player's stored mute flags ("IsMuteBGM",
// "IsMuteSound"); the music switch also starts the music when it unmutes stopped music.
// The ghost switch shows and flips "IsHideGhost" (the best run's ghost, from the next run).
#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/Object.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "ui/GUIBase.h"
#include "ui/TextLocalization.h"
#include "ui/UiLineUp.h"
#include "ui/eUI.h"

namespace game {

class PopupOption final : public GUIBase {
 public:
  static constexpr eUI UIType = eUI::Option;

  // What pops in.
  engine::Handle<engine::RectTransform> popupGroup;
  // The music switch's image and its two looks: [0] music on, [1] muted ("<atlas>/<sprite>").
  engine::Handle<engine::Image> BGM;
  std::vector<std::string> SpriteBGM;
  // The sounds switch's image and its looks: [0] on, [1] muted.
  engine::Handle<engine::Image> Sound;
  std::vector<std::string> SpriteSound;
  // The ghost switch's image and its looks: [0] the ghost flies, [1] hidden.
  engine::Handle<engine::Image> Ghost;
  std::vector<std::string> SpriteGhost;
  engine::Handle<engine::Button> ButtonRateUs;
  engine::Handle<engine::Button> ButtonClose;
  // Taps toggle the developer readouts (nothing shows outside developer mode).
  engine::Handle<engine::Image> CheatImage;
  // Fills itself with the version.
  engine::Handle<game::TextAppVersion> TextAppVersion;

  // The queue's action (arguments ignored): makes the popup (once) and shows it.
  static void PopShow(const std::optional<UIArguments>& arguments);

  // The base show, the pop-in, and the switches showing the stored flags.
  void Show() override;
  // The switches' taps: flip the stored flag (through the audio service), the "yes"
  // sound (not heard when the sounds were just muted), and the switch's new look.
  void SwitchBGMMute(engine::GameObject& go);
  void SwitchSoundMute(engine::GameObject& go);
  void SwitchGhost(engine::GameObject& go);
  // The switch shows sprite 1 when its flag says muted, sprite 0 otherwise.
  void SetBGMSprite();
  void SetSoundSprite();
  void SetGhostSprite();
  // The "yes" sound, then the game's page in the app store.
  void RateUs();
  // Toggles the developer readouts.
  void ShowForce(engine::GameObject& go);
  // The close button: the "no" sound, then Hide.
  void Close();
  // The base hide; the popup leaves the queue, so the next waiting popup can come up.
  void Hide() override;

 protected:
  void OnCreate() override;
  void Start() override;

 private:
  // The looks of a switch: found at once in a cached atlas, else loaded.
  static engine::Task<void> LoadSprites(engine::Handle<PopupOption> self);
  static void ShowLook(engine::Image* image, const std::array<std::shared_ptr<engine::Sprite>, 2>& looks,
                       bool muted);

  // The two-slot arrays of the looks, made with the popup.
  std::array<std::shared_ptr<engine::Sprite>, 2> bgmSprites_{};
  std::array<std::shared_ptr<engine::Sprite>, 2> soundSprites_{};
  std::array<std::shared_ptr<engine::Sprite>, 2> ghostSprites_{};
};

}  // namespace game
