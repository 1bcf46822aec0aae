/*
 * Moves the player between the idle and the avatar view and keeps the collection counter current.
 * A click runs DoLeft or DoRight, which check the game state, start the camera switch and leave
 * the arrows to ShowButton. Counting runs as a routine, since the two tables may have to load
 * first; they then stay on the group for later counts. The registrations made in Start are undone
 * in OnDestroy.
 */
#include "ui/SwitchGroup.h"

#include "content/ResourceStation.h"
#include "flow/GameStateControler.h"
#include "persistence/PlayerDataSystem.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Transform.h"
#include "services/MusicSystem.h"

namespace game {

using engine::Handle;

void SwitchGroup::Start() {
  DpiSystem::Instance().Register(this);
  GachaSystem::Instance().RegisterItem(this);
  GachaSystem::Instance().RegisterDog(this);
  // The listeners hold a handle instead of this, so a click that arrives after the group is gone
  // finds null and does nothing.
  const Handle<SwitchGroup> self(this);
  if (engine::Button* left = ButtonLeft.Get()) {
    left->AddListener([self] {
      if (SwitchGroup* group = self.Get()) group->DoLeft();
    });
  }
  if (engine::Button* right = ButtonRight.Get()) {
    right->AddListener([self] {
      if (SwitchGroup* group = self.Get()) group->DoRight();
    });
  }
  CheckLeftButton();
  PlayLeft("Loop_Left");
  PlayRight("Hide");
  ChangeCountText();
}

void SwitchGroup::OnDestroy() {
  if (DpiSystem::HasInstance()) DpiSystem::Instance().UnRegister(this);
  if (GachaSystem::HasInstance()) {
    GachaSystem::Instance().UnRegisterItem(this);
    GachaSystem::Instance().UnRegisterDog(this);
  }
}

void SwitchGroup::PlayLeft(const char* state) {
  if (engine::Animator* animator = AnimatorSwitchLeft.Get()) animator->Play(state);
}

void SwitchGroup::PlayRight(const char* state) {
  if (engine::Animator* animator = AnimatorSwitchRight.Get()) animator->Play(state);
}

void SwitchGroup::DoLeft() {
  GameStateControler* controler = GameStateControler::Current();
  // Taps are dropped without a sound unless the game is idle and the camera is still, so a double
  // tap cannot start a second switch while the first tween runs.
  if (!controler || controler->GameStateNow != eGameStateNow::Idle || controler->IsCameraTweening()) return;
  MusicSystem::PlaySound(SoundName::ButtonYes);
  controler->SwitchLeft();
  // The flag names the arrow to bring back, not the one that was pressed: false asks for the right
  // one.
  ShowButton(false);
}

void SwitchGroup::DoRight() {
  GameStateControler* controler = GameStateControler::Current();
  if (!controler || controler->GameStateNow != eGameStateNow::Avatar || controler->IsCameraTweening()) return;
  MusicSystem::PlaySound(SoundName::ButtonYes);
  controler->SwitchRight();
  ShowButton(true);
}

void SwitchGroup::ShowButton(bool isLeft) {
  PlayLeft("Hide");
  PlayRight("Hide");
  const Handle<SwitchGroup> self(this);
  // The group can be destroyed within the second of waiting, so the delayed step reads the handle
  // again before it plays anything.
  engine::Engine::Current().Routines().After(
      kArrowBackSeconds,
      [self, isLeft] {
        SwitchGroup* group = self.Get();
        if (!group) return;
        if (isLeft) {
          group->PlayLeft("Show_Left");
        } else {
          group->PlayRight("Show_Right");
        }
      },
      false, this);
}

void SwitchGroup::CheckLeftButton() {
  engine::Button* left = ButtonLeft.Get();
  if (!left) return;
  left->gameObject().SetActive(!PlayerDataSystem::Instance().GetHaveItem().empty());
}

void SwitchGroup::ShowSwitchGroup(bool show) {
  gameObject().SetActive(show);
  CheckLeftButton();
  // Puts the arrows back to the idle view's layout, whatever state a switch left them in.
  if (show) {
    PlayLeft("Loop_Left");
    PlayRight("Hide");
  }
}

void SwitchGroup::OnAddItem() { ChangeCountText(); }

void SwitchGroup::OnAddDog() { ChangeCountText(); }

void SwitchGroup::ChangeCountText() { StartRoutine(CountCollection(Handle<SwitchGroup>(this)), "SwitchGroup.Count"); }

// Static, with a handle in place of this: a load can outlast the group, so the handle is read
// again after each co_await before a member is touched.
engine::Task<void> SwitchGroup::CountCollection(Handle<SwitchGroup> self) {
  SwitchGroup* group = self.Get();
  if (!group) co_return;
  if (!group->DogTable) {
    engine::Task<std::shared_ptr<game::DogTable>> load = ResourceStation::LoadJson<game::DogTable>();
    std::shared_ptr<game::DogTable> table = co_await load;
    group = self.Get();
    if (!group) co_return;
    group->DogTable = std::move(table);
  }
  if (!group->ItemTable) {
    engine::Task<std::shared_ptr<game::ItemTable>> load = ResourceStation::LoadJson<game::ItemTable>();
    std::shared_ptr<game::ItemTable> table = co_await load;
    group = self.Get();
    if (!group) co_return;
    group->ItemTable = std::move(table);
  }
  // A table that did not load leaves the label as it was; its pointer is still null, so the next
  // count tries the load again.
  if (!group->DogTable || !group->ItemTable) co_return;
  if (RichTextLocalization* text = group->TextCount.Get()) {
    text->SetText(GachaSystem::CollectionText(*group->ItemTable, *group->DogTable));
  }
}

// The positions are set, not added to, so a repeated call changes nothing: a value of 40 puts the
// holders at x = -40 and x = 40.
void SwitchGroup::UpdateDPI(DpiValue value) {
  // The row names how far the arrows sit from the middle; their height stays as laid out.
  if (engine::RectTransform* left = TransformLeft.Get()) left->anchoredPosition.x = -value.TabletSwitchFixedX;
  if (engine::RectTransform* right = TransformRight.Get()) right->anchoredPosition.x = value.TabletSwitchFixedX;
}

}  // namespace game
