/*
 * Runs the screen where the player dresses, swaps and turns the dog. A button's choice re-reads
 * the save record, changes one entry, stores it and then has the dog controller update the model;
 * for a tapped cell the screen only catches up with the record. Lists, counter and cells come from
 * coroutines that hold a handle to the screen and look it up again before touching it after a
 * wait, since it may be gone by then. RowSlot joins the two halves: a tap on a decoration button
 * sets it, and the row's layout and cell loading read it.
 */
#include "avatar/PopupAvatar.h"

#include <algorithm>
#include <exception>
#include <string_view>
#include <utility>

#include "avatar/DecorateElement.h"
#include "content/ResourceStation.h"
#include "flow/GameStateControler.h"
#include "persistence/PlayerDataSystem.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Transform.h"
#include "platform/render/Animator.h"
#include "platform/ui/Button.h"
#include "platform/ui/RectTransform.h"
#include "run/DogControler.h"
#include "services/MusicSystem.h"
#include "ui/TextLocalization.h"
#include "ui/UIStation.h"

namespace game {

using engine::Handle;

namespace {

// Whether the id holds one of the empty markers.
bool HasEmptyMarker(std::string_view id) {
  // The marker counts anywhere in the id, while SetDecorate then compares whole ids, so an id that
  // merely contains "HH" passes here but takes nothing off.
  for (std::string_view marker : {AvatarButton::EmptyHead, AvatarButton::EmptyCloak, AvatarButton::EmptyBody}) {
    if (id.find(marker) != std::string_view::npos) return true;
  }
  return false;
}

// The dog controller of the game scene, with an error line naming what could not be done.
DogControler* Dog(std::string_view what) {
  // Null when there is no game state or its dog handle is empty, so callers must test the result.
  const GameStateControler* states = GameStateControler::Current();
  DogControler* dog = states ? states->DogControler.Get() : nullptr;
  if (!dog) engine::Log::Error("PopupAvatar: there is no dog controller; {0}", what);
  return dog;
}

void PlayState(const Handle<engine::Animator>& animator, const char* state) {
  engine::Animator* a = animator.Get();
  // A template whose animator lacks the state still opens and closes, only without the motion.
  if (!a || !a->HasState(state)) return;
  a->Play(state, 0, 0.0f);
  // The first pose at once: the frame that shows the screen draws it already.
  a->Evaluate(0.0f);
}

}  // namespace

// --- Life ---

void PopupAvatar::OnCreate() {
  // The gacha system is handed the bare pointer, so OnDestroy has to take both registrations back.
  GachaSystem& gacha = GachaSystem::Instance();
  gacha.RegisterItem(this);
  gacha.RegisterDog(this);

  // Callbacks capture this handle instead of the pointer: a tap or drag that arrives after the
  // screen is gone finds null and does nothing.
  const Handle<PopupAvatar> self(this);
  const auto decorate = [self](const std::string& id) {
    if (PopupAvatar* popup = self.Get()) popup->SetDecorate(id);
  };
  AvatarButtonHead.Init(*this, "AvatarButtonHead", decorate, eRewardType::Item);
  AvatarButtonCloak.Init(*this, "AvatarButtonCloak", decorate, eRewardType::Item);
  AvatarButtonBody.Init(*this, "AvatarButtonBody", decorate, eRewardType::Item);
  AvatarButtonDog.Init(
      *this, "AvatarButtonDog",
      [self](const std::string& id) {
        if (PopupAvatar* popup = self.Get()) popup->SetDog(id);
      },
      eRewardType::Dog);
  // A tap on a decoration button (after its own step) shows that slot in the row.
  for (uint8_t slot : {ItemTable::Type_Head, ItemTable::Type_Cloak, ItemTable::Type_Body}) {
    if (engine::Button* button = SlotButton(slot).ButtonNext.Get()) {
      // The slot is captured by value, because the loop variable no longer exists when the tap
      // comes.
      button->AddListener([self, slot] {
        if (PopupAvatar* popup = self.Get()) popup->ShowDecorateRow(slot);
      });
    }
  }

  if (engine::GameObject* area = DragArea.Get()) {
    engine::TouchRelay* relay = engine::TouchRelay::Get(*area);
    relay->onBeginDrag.push_back([self](engine::GameObject&, const engine::PointerEvent& e) {
      if (PopupAvatar* popup = self.Get()) popup->OnBeginDrag(e);
    });
    relay->onDrag.push_back([self](engine::GameObject&, const engine::PointerEvent& e) {
      if (PopupAvatar* popup = self.Get()) popup->OnDrag(e);
    });
    relay->onEndDrag.push_back([self](engine::GameObject&, const engine::PointerEvent& e) {
      if (PopupAvatar* popup = self.Get()) popup->OnEndDrag(e);
    });
  }
  // TextRowEmpty and RowPointer are not in this list; LayOutRow skips either one when it is unset.
  const std::string missing = engine::Log::Unset({{DragArea.Get() != nullptr, "DragArea"},
                                                  {DragAreaRect.Get() != nullptr, "DragAreaRect"},
                                                  {TextCollect.Get() != nullptr, "TextCollect"},
                                                  {AnimatorButton.Get() != nullptr, "AnimatorButton"},
                                                  {ButtonDogRect.Get() != nullptr, "ButtonDogRect"},
                                                  {DecorateRow.Get() != nullptr, "DecorateRow"}});
  if (!missing.empty()) {
    engine::Log::Error("PopupAvatar on {0}: {1} not set; the screen works without them", gameObject().name, missing);
  }

  ChangeCountText();
  // Read once: the screen follows no later layout change.
  UpdateDPI(DpiSystem::Instance().GetDpiValue());
}

void PopupAvatar::Start() {
  StartRoutine(RichTextLocalization::UseLanguageFont(TextCollect), "PopupAvatar.CounterFont");
}

void PopupAvatar::OnDestroy() {
  // At shutdown the gacha system may go first, and then there is nothing left to unregister from.
  if (!GachaSystem::HasInstance()) return;
  GachaSystem::Instance().UnRegisterItem(this);
  GachaSystem::Instance().UnRegisterDog(this);
}

// --- Showing ---

void PopupAvatar::Show() {
  // The record and RowSlot must be set before SetItems, whose routine uses them as the current
  // choices and as the slot to lay out.
  GetNowDogState();
  RowSlot = ItemTable::Type_Head;
  SetItems();
  SetState(eAvatarStateNow::Idle);
  GUIBase::Show();
  PlayState(AnimatorButton, "Show");
}

void PopupAvatar::Hide() {
  GUIBase::Hide();
  PlayState(AnimatorButton, "Hide");
}

void PopupAvatar::OnAddItem() { ChangeCountText(); }

void PopupAvatar::OnAddDog() { ChangeCountText(); }

void PopupAvatar::UpdateDPI(DpiValue value) {
  // This adds to the template's position, so each further call would lift the button again: an
  // offset of 20 applied twice gives 40. The size below is set outright and can be repeated.
  if (engine::RectTransform* button = ButtonDogRect.Get()) button->anchoredPosition.y += value.DogChangeButtonY;
  if (engine::RectTransform* area = DragAreaRect.Get()) area->SetSize({kDragAreaWidth, value.AvatarDragAreaHeight});
}

// --- The record ---

void PopupAvatar::GetNowDogState() {
  PlayerDataSystem& data = PlayerDataSystem::Instance();
  NowDog = data.GetNowDog();
  DogDecorate = data.GetDogDecorate(NowDog);
}

void PopupAvatar::SetNowDogState() {
  PlayerDataSystem& data = PlayerDataSystem::Instance();
  // The outfit is filed under whatever NowDog holds at this moment; SetDog relies on that to pass
  // it to another dog.
  data.SetDogDecorate(NowDog, DogDecorate);
  data.SetNowDog(NowDog);
}

void PopupAvatar::SetItems() { StartRoutine(SetItemsRoutine(Handle<PopupAvatar>(this)), "PopupAvatar.SetItems"); }

engine::Task<void> PopupAvatar::SetItemsRoutine(Handle<PopupAvatar> self) {
  engine::Task<std::shared_ptr<game::ItemTable>> load = ResourceStation::LoadJson<game::ItemTable>();
  std::shared_ptr<game::ItemTable> table = co_await load;
  PopupAvatar* popup = self.Get();
  // If the table fails to load, the buttons keep the lists they had.
  if (!popup || !table) co_return;
  popup->ItemTable = table;
  PlayerDataSystem& data = PlayerDataSystem::Instance();
  // Each slot's owned decorations in the order they were won, then its empty marker.
  std::vector<std::string> slots[3];
  for (const std::string& id : data.GetHaveItem()) {
    const uint8_t type = table->Type(id);
    // A type past the body slot would index outside the array, so it falls back to the head: type
    // 7 lands in slots[0]. An id without a row has type 0 and lands there too.
    slots[type <= ItemTable::Type_Body ? type : ItemTable::Type_Head].push_back(id);
  }
  // The marker is added even when nothing is owned and must stay last: the row's code takes the
  // list size less one as the number of decorations, so two owned heads make a list of three and a
  // row of two cells.
  slots[ItemTable::Type_Head].emplace_back(EmptyHead);
  slots[ItemTable::Type_Cloak].emplace_back(EmptyCloak);
  slots[ItemTable::Type_Body].emplace_back(EmptyBody);
  // The worn ids are read here, after the wait, so a choice made during the load is the one shown.
  popup->AvatarButtonHead.SetHave(std::move(slots[ItemTable::Type_Head]), popup->DogDecorate.Head);
  popup->AvatarButtonCloak.SetHave(std::move(slots[ItemTable::Type_Cloak]), popup->DogDecorate.Cloak);
  popup->AvatarButtonBody.SetHave(std::move(slots[ItemTable::Type_Body]), popup->DogDecorate.Body);
  popup->AvatarButtonDog.SetHave(data.GetHaveDog(), popup->NowDog);
  popup->ShowDecorateRow(popup->RowSlot);
}

// --- Choices ---

void PopupAvatar::SetDecorate(const std::string& itemID) {
  // Starting from the stored record keeps the other slots intact, including changes that cells
  // wrote without passing through this method.
  GetNowDogState();
  if (HasEmptyMarker(itemID)) {
    // Only the markers themselves take a decoration off.
    if (itemID == EmptyHead) DogDecorate.Head.clear();
    if (itemID == EmptyCloak) DogDecorate.Cloak.clear();
    if (itemID == EmptyBody) DogDecorate.Body.clear();
  } else if (!ItemTable) {
    // Without the table the id's slot is unknown, so this returns before anything is stored. The
    // markers above need no table.
    engine::Log::Error("PopupAvatar.SetDecorate: the item table has not loaded; \"{0}\" is not worn", itemID);
    return;
  } else if (std::string* slot = DogDecorate.Slot(ItemTable->Type(itemID))) {
    *slot = itemID;
  } else {
    // Reached only when the row's type is one that Slot has no place for; an id missing from the
    // table has type 0 and was handled as a head decoration above.
    engine::Log::Warning("PopupAvatar.SetDecorate: \"{0}\" is in no slot the dog has; nothing changes", itemID);
    return;
  }
  // DressModel passes no outfit along, so the record has to be stored before it runs.
  SetNowDogState();
  DressModel();
}

void PopupAvatar::SetDog(const std::string& dogID) {
  // The outfit worn so far becomes the new dog's.
  GetNowDogState();
  // Only the name changes between reading and storing. If dog A wears X and B is chosen, B is
  // stored with X in place of its own earlier outfit, while A's record stays as it was.
  NowDog = dogID;
  SetNowDogState();
  if (DogControler* dog = Dog("the new dog is not loaded")) dog->InitDog();
}

void PopupAvatar::DressModel() {
  if (DogControler* dog = Dog("the model is not dressed")) dog->InitDecorate();
}

// --- Turning the dog ---

void PopupAvatar::SetState(eAvatarStateNow state) {
  const Handle<PopupAvatar> self(this);
  switch (state) {
    case eAvatarStateNow::Idle:
      // The context takes ownership of each new state, and the state is given only a handle back
      // to the screen.
      AvatarStateContext->SetState(std::make_unique<AvatarStateIdle>(self));
      return;
    case eAvatarStateNow::OnDrag:
      AvatarStateContext->SetState(std::make_unique<AvatarStateOnDrag>(self));
      return;
  }
}

void PopupAvatar::OnBeginDrag(const engine::PointerEvent& e) { AvatarStateContext->StateOnBeginDrag(e.position); }

void PopupAvatar::OnDrag(const engine::PointerEvent& e) { AvatarStateContext->StateOnDrag(e.position); }

void PopupAvatar::OnEndDrag(const engine::PointerEvent& e) { AvatarStateContext->StateOnEndDrag(e.position); }

// --- The counter ---

void PopupAvatar::ChangeCountText() { StartRoutine(CountRoutine(Handle<PopupAvatar>(this)), "PopupAvatar.Count"); }

engine::Task<void> PopupAvatar::CountRoutine(Handle<PopupAvatar> self) {
  engine::Task<std::shared_ptr<game::DogTable>> loadDogs = ResourceStation::LoadJson<game::DogTable>();
  std::shared_ptr<game::DogTable> dogs = co_await loadDogs;
  engine::Task<std::shared_ptr<game::ItemTable>> loadItems = ResourceStation::LoadJson<game::ItemTable>();
  std::shared_ptr<game::ItemTable> items = co_await loadItems;
  engine::Task<std::shared_ptr<game::LocalizationTable>> loadTexts =
      ResourceStation::LoadJson<game::LocalizationTable>();
  std::shared_ptr<game::LocalizationTable> texts = co_await loadTexts;
  PopupAvatar* popup = self.Get();
  // Nothing is stored until all three tables are there, so a failed load leaves the old label and
  // tables alone. ItemTable is also set by SetItemsRoutine; SetDecorate works as soon as either
  // routine has finished.
  if (!popup || !dogs || !items || !texts) co_return;
  popup->DogTable = dogs;
  popup->ItemTable = items;
  popup->LocalizationTable = texts;
  if (RichTextLocalization* label = popup->TextCollect.Get()) {
    label->SetText(texts->LocalizationText(Localization_Collect) + "\n" + GachaSystem::CollectionText(*items, *dogs));
  }
}

// --- The row ---

AvatarButton& PopupAvatar::SlotButton(uint8_t slot) {
  // Any value other than body or cloak gives the head button, the same fallback as in
  // SetItemsRoutine and ShowDecorateRow.
  return slot == ItemTable::Type_Body    ? AvatarButtonBody
         : slot == ItemTable::Type_Cloak ? AvatarButtonCloak
                                         : AvatarButtonHead;
}

const std::string& PopupAvatar::Worn(uint8_t slot) const {
  // The result refers into DogDecorate, so its text changes with the next GetNowDogState.
  const std::string* worn = DogDecorate.Slot(slot);
  return worn ? *worn : DogDecorate.Head;
}

void PopupAvatar::ShowDecorateRow(uint8_t slot) {
  RowSlot = slot <= ItemTable::Type_Body ? slot : ItemTable::Type_Head;
  // The cells at hand are placed at once, so the row answers the tap before any further cell has
  // loaded.
  LayOutRow();
  const std::vector<std::string>& haves = SlotButton(RowSlot).Haves;
  // The marker is not counted. The test for an empty list matters before SetItems has filled it:
  // the size is unsigned, and 0 - 1 would wrap to a huge number.
  const size_t wanted = haves.empty() ? 0 : haves.size() - 1;
  // The flag allows one loader at a time. A tap on another slot meanwhile only changes RowSlot,
  // which the running loader reads again on each round.
  if (DecorateElements.size() < wanted && !cellsLoading_ && DecorateRow) {
    cellsLoading_ = true;
    StartRoutine(MakeCells(Handle<PopupAvatar>(this)), "PopupAvatar.MakeCells");
  }
}

void PopupAvatar::LayOutRow() {
  // The slot's list without its empty marker: the owned decorations.
  const std::vector<std::string>& haves = SlotButton(RowSlot).Haves;
  const size_t count = haves.empty() ? 0 : haves.size() - 1;
  // The index that falls on the row's centre. Three cells have middle 1 and stand at -142, 0 and
  // 142; two have middle 0.5 and stand at -71 and 71.
  const float middle = (static_cast<float>(count) - 1.0f) * 0.5f;
  for (size_t i = 0; i < DecorateElements.size(); ++i) {
    DecorateElement* cell = DecorateElements[i].Get();
    if (!cell) continue;
    // Surplus cells are hidden, not destroyed, and serve again when a slot with more decorations
    // is shown.
    cell->gameObject().SetActive(i < count);
    if (i >= count) continue;
    if (cell->ID != haves[i]) cell->SetData(haves[i]);
    // This compares with DogDecorate as last read, so GetNowDogState must run first whenever the
    // record has changed.
    cell->SetSelected(haves[i] == Worn(RowSlot));
    if (auto* rect = cell->GetComponent<engine::RectTransform>()) {
      rect->anchoredPosition = {(static_cast<float>(i) - middle) * kCellPitch, 0.0f};
    }
  }
  if (engine::GameObject* empty = TextRowEmpty.Get()) empty->SetActive(count == 0);
  // The pointer stands under the slot's button.
  engine::RectTransform* pointer = RowPointer.Get();
  const engine::Button* button = SlotButton(RowSlot).ButtonNext.Get();
  const auto* buttonRect = button ? button->GetComponent<engine::RectTransform>() : nullptr;
  // Only x is copied; the pointer keeps the height the template gave it.
  if (pointer && buttonRect) pointer->anchoredPosition.x = buttonRect->anchoredPosition.x;
}

engine::Task<void> PopupAvatar::MakeCells(Handle<PopupAvatar> self) {
  for (;;) {
    PopupAvatar* popup = self.Get();
    if (!popup) co_return;
    // Looked up afresh each round, because the slot or its list may change during the wait. The
    // reference must not be used past the co_await below.
    const std::vector<std::string>& haves = popup->SlotButton(popup->RowSlot).Haves;
    const size_t wanted = haves.empty() ? 0 : haves.size() - 1;
    engine::RectTransform* row = popup->DecorateRow.Get();
    // The target follows the slot shown now: if the player moves from five decorations to two
    // while one cell exists, loading stops at two.
    if (!row || popup->DecorateElements.size() >= wanted) break;
    Handle<DecorateElement> cell;
    try {
      engine::Task<Handle<DecorateElement>> load = UIStation::LoadElement<DecorateElement>(
          kDecorateElementTemplate, Handle<engine::Transform>(&row->transform()));
      cell = co_await load;
    } catch (const std::exception& e) {
      engine::Log::Error("PopupAvatar: the cell {0} did not load ({1}); the row shows what it has",
                         kDecorateElementTemplate, e.what());
    }
    popup = self.Get();
    if (!popup) co_return;  // the cell went with the screen
    // A load that threw also leaves the cell empty and ends up here, so the loop stops instead of
    // asking for the same template without end.
    if (!cell) {
      engine::Log::Error("PopupAvatar: the cell {0} has no DecorateElement; the row shows what it has",
                         kDecorateElementTemplate);
      break;
    }
    cell->OnChosen = [self](DecorateElement& chosen) {
      if (PopupAvatar* owner = self.Get()) owner->OnCellChosen(chosen);
    };
    popup->DecorateElements.push_back(cell);
  }
  if (PopupAvatar* popup = self.Get()) {
    // Each break comes through here, so after a failed load the next ShowDecorateRow can try
    // again. The cells made in this run get their data and places in the layout that follows.
    popup->cellsLoading_ = false;
    popup->LayOutRow();
  }
}

void PopupAvatar::OnCellChosen(const DecorateElement& cell) {
  MusicSystem::PlaySound(SoundName::ButtonYes);
  // The tap changed the save record but not this screen's copy; without the new read LayOutRow
  // would mark the previous decoration as selected.
  GetNowDogState();
  DressModel();
  // The slot's button shows the decoration now worn.
  AvatarButton& button = SlotButton(cell.ItemType);
  // The list stays the same and only the current entry moves to the tapped id. An empty list has
  // not been filled yet and is left alone.
  if (!button.Haves.empty()) button.SetHave(button.Haves, cell.ID);
  LayOutRow();
}

}  // namespace game
