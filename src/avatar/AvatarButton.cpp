/*
 * Steps through a list of ids and loads the icon that belongs to the current one. Init ties the
 * button's taps and touches to this record and keeps the owner, so it has to come before SetHave,
 * which already asks for an icon. SetHave and DoNext both choose NowIndex and go through
 * ShowImage, which starts a coroutine on the owner. Each request takes a new number from
 * iconRequest_, and a load that finishes under an old number is dropped before PutIcon.
 */
#include "avatar/AvatarButton.h"

#include <algorithm>
#include <utility>

#include "content/DogTable.h"
#include "content/ItemTable.h"
#include "content/ResourceStation.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Transform.h"
#include "platform/ui/AtlasCache.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "services/MusicSystem.h"

namespace game {

namespace {

// The atlases of the icons (the boot's atlas preload has them all in the atlas cache).
constexpr const char* kDogAtlas = "DogAtlas/";
constexpr const char* kItemAtlas = "ItemAtlas/";

}  // namespace

// The markers match anywhere in the id and with exact case, so an id that merely contains "HH"
// counts as default too. The test runs ahead of the reward type, for dogs and items alike.
bool AvatarButton::IsDefaultIcon(std::string_view id) {
  for (std::string_view marker : {EmptyHead, EmptyCloak, EmptyBody, "Default"}) {
    if (id.find(marker) != std::string_view::npos) return true;
  }
  return false;
}

void AvatarButton::Init(engine::Component& owner, std::string_view name,
                        std::function<void(const std::string&)> callback, eRewardType rewardType) {
  // Stored before the widgets are checked, so a record without its button can still show icons
  // through ShowImage.
  owner_ = engine::Handle<engine::Component>(&owner);
  name_ = name;
  RewardType = rewardType;
  ButtonCallBack = std::move(callback);
  engine::Button* button = ButtonNext.Get();
  if (!button || !ImageIcon) {
    engine::Log::Error("PopupAvatar: {0} has no {1}; it does not cycle", name_, !button ? "ButtonNext" : "ImageIcon");
    return;
  }
  // The button is part of its owner: while the owner lives, so does this record.
  AvatarButton* self = this;
  const engine::Handle<engine::Component> alive = owner_;
  // The lambdas hold a plain pointer to this record, so the owner's handle is tested before self
  // is touched. Init adds listeners without removing earlier ones, so it should run once per
  // button.
  button->AddListener([alive, self] {
    if (alive.Get()) self->DoNext();
  });
  engine::TouchRelay* relay = engine::TouchRelay::Get(button->gameObject());
  relay->onDown.push_back([alive, self](engine::GameObject&) {
    if (alive.Get()) self->ShowOnDown(true);
  });
  relay->onUp.push_back([alive, self](engine::GameObject&) {
    if (alive.Get()) self->ShowOnDown(false);
  });
}

void AvatarButton::SetHave(std::vector<std::string> haves, const std::string& nowID) {
  // Refusing an empty list keeps NowIndex valid and makes the size() - 1 below sound.
  if (haves.empty()) {
    engine::Log::Error("PopupAvatar: {0} was given no entries; it keeps its {1}", name_, Haves.size());
    return;
  }
  Haves = std::move(haves);
  const auto it = std::find(Haves.begin(), Haves.end(), nowID);
  // With the list a, b, HH the id b gives 1, while an id not in the list gives 2, the last entry.
  NowIndex = static_cast<int>(it == Haves.end() ? Haves.size() - 1 : it - Haves.begin());
  ShowImage(Haves[NowIndex]);
}

const std::string& AvatarButton::NowID() const {
  // The result is a reference, so the empty answer needs a string that outlives the call.
  static const std::string none;
  return NowIndex >= 0 && NowIndex < static_cast<int>(Haves.size()) ? Haves[NowIndex] : none;
}

void AvatarButton::DoNext() {
  // Comes before the early return so that a button with a single entry also lets its icon rise.
  ShowOnDown(false);
  if (Haves.size() <= 1) return;
  MusicSystem::PlaySound(SoundName::ButtonYes);
  // Three entries run 0, 1, 2, 0. The index moves before the callback, so NowID already gives the
  // new entry inside it.
  NowIndex = NowIndex + 1 >= static_cast<int>(Haves.size()) ? 0 : NowIndex + 1;
  // A copy: the callback may hand this button a new list.
  const std::string id = Haves[NowIndex];
  if (ButtonCallBack) ButtonCallBack(id);
  ShowImage(id);
}

void AvatarButton::ShowOnDown(bool isDown) {
  if (engine::Image* icon = ImageIcon.Get()) {
    icon->transform().SetLocalPosition(glm::vec3(0.0f, isDown ? kIconDownY : kIconUpY, 0.0f));
  }
}

void AvatarButton::ShowImage(const std::string& id) {
  engine::Component* owner = owner_.Get();
  if (!owner) {
    engine::Log::Error("PopupAvatar: {0} shows an icon before Init; it keeps its picture", name_);
    return;
  }
  // With requests 4 and 5 both loading, 4 finds iconRequest_ at 5 when it ends and leaves the icon
  // alone, whichever load is quicker.
  owner->StartRoutine(ShowImageRoutine(owner_, this, id, ++iconRequest_), "AvatarButton.ShowImage");
}

// The id and the handle are taken by value because the coroutine outlives the call that started
// it; a reference could dangle after the first co_await.
engine::Task<void> AvatarButton::ShowImageRoutine(engine::Handle<engine::Component> owner, AvatarButton* self,
                                                  std::string id, uint64_t request) {
  if (!owner.Get()) co_return;
  const eRewardType type = self->RewardType;
  std::string reference;
  if (IsDefaultIcon(id)) {
    reference = self->DefaultSprite;
  } else if (type == eRewardType::Dog) {
    engine::Task<std::shared_ptr<DogTable>> load = ResourceStation::LoadJson<DogTable>();
    const std::shared_ptr<DogTable> dogs = co_await load;
    const std::string asset = dogs ? dogs->Asset(id) : std::string();
    if (!asset.empty()) reference = kDogAtlas + asset;
  } else if (type == eRewardType::Item) {
    engine::Task<std::shared_ptr<ItemTable>> load = ResourceStation::LoadJson<ItemTable>();
    const std::shared_ptr<ItemTable> items = co_await load;
    const std::string asset = items ? items->Asset(id) : std::string();
    if (!asset.empty()) reference = kItemAtlas + asset;
  } else {
    // Other reward types have no table to look in: the icon keeps its sprite and is only resized.
    if (engine::Image* icon = self->ImageIcon.Get()) icon->SetNativeSize();
    co_return;
  }
  std::shared_ptr<engine::Sprite> sprite;
  // An empty reference does not end the routine: the null sprite goes on to PutIcon, which hides
  // the old picture.
  if (reference.empty()) {
    engine::Log::Warning("PopupAvatar: {0} has no picture for \"{1}\"; it shows no icon", self->name_, id);
  } else {
    engine::Task<std::shared_ptr<engine::Sprite>> load = engine::AtlasCache::LoadSprite(reference);
    sprite = co_await load;
  }
  // A later request (or none: the screen went) owns the icon now.
  if (!owner.Get() || self->iconRequest_ != request) co_return;
  self->PutIcon(std::move(sprite));
}

void AvatarButton::PutIcon(std::shared_ptr<engine::Sprite> sprite) {
  engine::Image* icon = ImageIcon.Get();
  if (!icon) return;
  // Without a sprite an image is a white square: show nothing instead.
  icon->color.a = sprite ? 1.0f : 0.0f;
  icon->SetSprite(std::move(sprite));
  // Has to follow SetSprite, since the size comes from the sprite just set.
  icon->SetNativeSize();
}

}  // namespace game
