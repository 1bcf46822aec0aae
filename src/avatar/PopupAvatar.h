#pragma once
// The avatar screen: up while the game is in its avatar view (the game state opens it
// once the camera has swung round and closes it on the way back). It is shown and
// hidden directly, outside the popup queue, and covers no part of the screen with a
// dimming layer, so the dog stays in view.
//
// Four cycling buttons (AvatarButton) choose the head, cloak and body decorations and
// the dog; under them a row of cells (DecorateElement) holds every owned decoration of
// the slot last tapped, to pick one directly. A counter shows the collection ("Collect"
// over owned/total), and dragging over the drag area turns the dog (AvatarStates.h).
// Every choice goes into the save record in memory and onto the dog model at once;
// the save points write it out. A new dog keeps the outfit of the dog worn before.
//
// Only owned entries appear: a decoration button cycles through the slot's owned
// decorations in the order they were won, then its empty marker ("HH", "CC", "BB"),
// which takes the decoration off; the dog button through the owned dogs.
//
// Template: the buttons, the drag area and the counter are set as fields; the animator
// on the screen plays "Show" and "Hide" (scale and alpha only: the layout moves the dog
// button). The screen reads the layout row once, when it is made.
#include <cstdint>
#include <glm/glm.hpp>
#include <memory>
#include <string>
#include <vector>

#include "avatar/AvatarButton.h"
#include "avatar/AvatarStates.h"
#include "content/DogTable.h"
#include "content/ItemTable.h"
#include "content/LocalizationTable.h"
#include "economy/GachaSystem.h"
#include "persistence/PlayerData.h"
#include "platform/core/Object.h"
#include "platform/core/Task.h"
#include "ui/DpiSystem.h"
#include "ui/GUIBase.h"
#include "ui/eUI.h"

namespace engine {
class Animator;
class GameObject;
class RectTransform;
struct PointerEvent;
}  // namespace engine

namespace game {

class DecorateElement;
class RichTextLocalization;

class PopupAvatar final : public GUIBase, public INewItemObserver, public INewDogObserver, public IDpiObserver {
 public:
  static constexpr eUI UIType = eUI::Avatar;
  static constexpr const char* EmptyHead = AvatarButton::EmptyHead;
  static constexpr const char* EmptyCloak = AvatarButton::EmptyCloak;
  static constexpr const char* EmptyBody = AvatarButton::EmptyBody;
  static constexpr const char* Localization_Collect = "Collect";
  // The width of the drag area (its height is the layout row's).
  static constexpr float kDragAreaWidth = 500.0f;
  // The row's cell template (Element category) and the distance between cell centres.
  static constexpr const char* kDecorateElementTemplate = "DecorateElement";
  static constexpr float kCellPitch = 142.0f;

  // --- Set in the template ---
  AvatarButton AvatarButtonHead;
  AvatarButton AvatarButtonCloak;
  AvatarButton AvatarButtonBody;
  AvatarButton AvatarButtonDog;
  engine::Handle<engine::GameObject> DragArea;
  engine::Handle<engine::RectTransform> DragAreaRect;
  engine::Handle<RichTextLocalization> TextCollect;
  engine::Handle<engine::Animator> AnimatorButton;
  engine::Handle<engine::RectTransform> ButtonDogRect;
  // The row: the cells' parent, the line shown when the slot has nothing yet, and the
  // marker that points from the row up to the slot's button.
  engine::Handle<engine::RectTransform> DecorateRow;
  engine::Handle<engine::GameObject> TextRowEmpty;
  engine::Handle<engine::RectTransform> RowPointer;

  // --- Kept by the screen ---
  // The pointer at the last drag event (screen pixels, z 0).
  glm::vec3 PrevPos{0.0f};
  eAvatarStateNow StateNow = eAvatarStateNow::Idle;
  // Loaded on first need.
  std::shared_ptr<game::ItemTable> ItemTable;
  std::shared_ptr<game::DogTable> DogTable;
  std::shared_ptr<game::LocalizationTable> LocalizationTable;
  std::unique_ptr<game::AvatarStateContext> AvatarStateContext = std::make_unique<game::AvatarStateContext>();
  // The current dog and what it wears, as GetNowDogState read them from the save.
  std::string NowDog;
  game::DogDecorate DogDecorate;
  // The slot the row shows (ItemTable::Type_Head, Type_Cloak or Type_Body).
  uint8_t RowSlot = game::ItemTable::Type_Head;
  // The row's cells made so far (kept and reused).
  std::vector<engine::Handle<DecorateElement>> DecorateElements;

  // The current dog, its record and its buttons' lists; Idle; the base show; "Show".
  void Show() override;
  // The base hide, then "Hide".
  void Hide() override;
  // A prize won: the counter again (the lists wait for the next Show).
  void OnAddItem() override;
  void OnAddDog() override;
  // The dog button moves up by DogChangeButtonY; the drag area becomes
  // kDragAreaWidth x AvatarDragAreaHeight.
  void UpdateDPI(DpiValue value) override;

  // The decoration buttons' choice: an empty marker takes its slot's decoration off,
  // any other id goes in its slot (the item table's; head for an id it lacks). The
  // record is stored and the model dressed.
  void SetDecorate(const std::string& itemID);
  // The dog button's choice: the new dog takes the outfit worn so far and is loaded.
  void SetDog(const std::string& dogID);
  // Idle or OnDrag, each a fresh state; any other value does nothing.
  void SetState(eAvatarStateNow state);
  // The drag area's drags, passed to the current state.
  void OnBeginDrag(const engine::PointerEvent& e);
  void OnDrag(const engine::PointerEvent& e);
  void OnEndDrag(const engine::PointerEvent& e);

  // NowDog and DogDecorate from the save record (the dog's record is made empty there
  // when it has none).
  void GetNowDogState();
  // DogDecorate into the save record as NowDog's, and NowDog as the current dog.
  void SetNowDogState();
  // The buttons' lists from what the player owns (asynchronous: the item table loads).
  void SetItems();
  // The counter (asynchronous: the tables load).
  void ChangeCountText();
  // The row shows the slot's owned decorations (cells are made as needed).
  void ShowDecorateRow(uint8_t slot);

 protected:
  void OnCreate() override;
  void Start() override;
  void OnDestroy() override;

 private:
  static engine::Task<void> SetItemsRoutine(engine::Handle<PopupAvatar> self);
  static engine::Task<void> CountRoutine(engine::Handle<PopupAvatar> self);
  static engine::Task<void> MakeCells(engine::Handle<PopupAvatar> self);

  // The button of a slot.
  AvatarButton& SlotButton(uint8_t slot);
  // What the slot's record holds now.
  const std::string& Worn(uint8_t slot) const;
  // The cells placed for the row's slot with the cells there are.
  void LayOutRow();
  // A cell's tap has stored its decoration: the model, the slot's button and the row follow.
  void OnCellChosen(const DecorateElement& cell);
  // The model wears the current dog's record.
  static void DressModel();

  bool cellsLoading_ = false;
};

}  // namespace game
