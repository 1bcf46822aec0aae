#pragma once
// The HUD's switch group: the left arrow turns the camera to the avatar view, the right
// arrow turns it back, and the collection counter shows how many dogs and decorations
// the player owns of all there are. The left arrow is there once the player owns a
// decoration.
//
// Animator states: the left arrow's "Loop_Left", "Show_Left" and "Hide", the right
// arrow's "Show_Right" and "Hide".
#include <memory>

#include "content/DogTable.h"
#include "content/ItemTable.h"
#include "economy/GachaSystem.h"
#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/core/Task.h"
#include "platform/render/Animator.h"
#include "platform/ui/Button.h"
#include "platform/ui/RectTransform.h"
#include "ui/DpiSystem.h"
#include "ui/TextLocalization.h"

namespace game {

class SwitchGroup final : public engine::Component,
                          public IDpiObserver,
                          public INewItemObserver,
                          public INewDogObserver {
 public:
  // The rectangles that hold the arrows (moved outwards on tablets).
  engine::Handle<engine::RectTransform> TransformLeft;
  engine::Handle<engine::RectTransform> TransformRight;
  engine::Handle<engine::Button> ButtonLeft;
  engine::Handle<engine::Button> ButtonRight;
  // "owned/total", filled in code (its own localization is off).
  engine::Handle<RichTextLocalization> TextCount;
  engine::Handle<engine::Animator> AnimatorSwitchLeft;
  engine::Handle<engine::Animator> AnimatorSwitchRight;
  // Loaded on the first count.
  std::shared_ptr<game::DogTable> DogTable;
  std::shared_ptr<game::ItemTable> ItemTable;

  // Seconds after a switch until the arrow for the way back shows.
  static constexpr double kArrowBackSeconds = 1.0;

  // The left arrow: in the idle state, with the camera still, turns to the avatar view.
  void DoLeft();
  // The right arrow: in the avatar state, with the camera still, turns back.
  void DoRight();
  // Both arrows hide; a second later the left one (isLeft) or the right one shows.
  void ShowButton(bool isLeft);
  // The left arrow is there exactly when the player owns a decoration.
  void CheckLeftButton();
  // The group up or away; shown, the left arrow beckons and the right one is hidden.
  void ShowSwitchGroup(bool show);
  // New items and dogs: the counter again.
  void OnAddItem() override;
  void OnAddDog() override;
  // Recounts the collection (the tables load on first use).
  void ChangeCountText();

  // The arrows' holders move outwards by TabletSwitchFixedX.
  void UpdateDPI(DpiValue value) override;

 protected:
  void Start() override;
  void OnDestroy() override;

 private:
  static engine::Task<void> CountCollection(engine::Handle<SwitchGroup> self);
  void PlayLeft(const char* state);
  void PlayRight(const char* state);
};

}  // namespace game
