#pragma once
// One cycling selector of the avatar screen: a button showing the icon of the current
// choice. Each tap steps to the next entry of its list (wrapping round), reports it to
// the screen and shows its icon; a list of one entry (or none) does not step and makes
// no sound. While pressed the icon sinks a little.
//
// A plain record of the screen, not a component: its widgets are set in the screen's
// template ("AvatarButtonHead": {"ButtonNext": "ButtonHead", "ImageIcon":
// "ButtonHead/Icon", "DefaultSprite": "UIAtlas/Avatar_EmptyHead"}), and its
// asynchronous work runs as routines of the screen that owns it (Init).
//
// Icons: an id holding "HH", "CC", "BB" or "Default" shows DefaultSprite (the empty
// markers and the starting dog); a dog's icon is its portrait in the dog atlas, a
// decoration's its picture in the item atlas, each named by the table's Asset. Icons
// take their sprite's own size.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "economy/GachaSystem.h"
#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/core/Task.h"

namespace engine {
class Button;
class Image;
struct Sprite;
}  // namespace engine

namespace game {

class AvatarButton {
 public:
  // The entries that stand for a bare slot; always the last entry of a decoration list.
  static constexpr const char* EmptyHead = "HH";
  static constexpr const char* EmptyCloak = "CC";
  static constexpr const char* EmptyBody = "BB";
  // Where the icon sits pressed and released (local position).
  static constexpr float kIconDownY = -5.0f;
  static constexpr float kIconUpY = 10.0f;

  // The ids to cycle through, in order (a copy of the list given to SetHave).
  std::vector<std::string> Haves;
  // The entry shown.
  int NowIndex = 0;
  // --- Set in the template ---
  engine::Handle<engine::Button> ButtonNext;
  engine::Handle<engine::Image> ImageIcon;
  // The icon of the empty markers and the starting dog ("UIAtlas/..." or another atlas).
  std::string DefaultSprite;
  // --- Set by Init ---
  eRewardType RewardType = eRewardType::Item;
  std::function<void(const std::string&)> ButtonCallBack;

  // Whether the id stands for the empty marker or the starting dog (shows DefaultSprite).
  static bool IsDefaultIcon(std::string_view id);

  // Taps go to DoNext, presses and releases move the icon; the owner (the screen, which
  // holds this button for its whole life) runs the icon loads. An unset button writes
  // an error line naming it and stays inert.
  void Init(engine::Component& owner, std::string_view name, std::function<void(const std::string&)> callback,
            eRewardType rewardType);
  // The list and the entry to show: the first equal to nowID, else the last. An empty
  // list is refused with an error line.
  void SetHave(std::vector<std::string> haves, const std::string& nowID);
  // The shown entry ("" before the first SetHave).
  const std::string& NowID() const;
  // A tap: the icon up; with two entries or more the sound, the next entry (wrapping),
  // the callback with it, and its icon.
  void DoNext();
  // The icon at its pressed (true) or released place.
  void ShowOnDown(bool isDown);
  // Puts the id's icon on (asynchronous; a later call wins over an earlier one still loading).
  void ShowImage(const std::string& id);

 private:
  static engine::Task<void> ShowImageRoutine(engine::Handle<engine::Component> owner, AvatarButton* self,
                                             std::string id, uint64_t request);
  void PutIcon(std::shared_ptr<engine::Sprite> sprite);

  engine::Handle<engine::Component> owner_;
  std::string name_;
  uint64_t iconRequest_ = 0;
};

}  // namespace game
