/*
 * Shows one decoration and writes it to the current dog's record when tapped. SetData keeps the id
 * and starts a routine that loads the item table, takes the slot from it and then loads the
 * picture. A tap runs ChooseDecorate with that id and slot, then calls OnChosen. The counter
 * request_ lets a newer SetData overrule a load still under way.
 */
#include "avatar/DecorateElement.h"

#include <utility>

#include "content/ResourceStation.h"
#include "persistence/PlayerDataSystem.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/ui/AtlasCache.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"

namespace game {

using engine::Handle;

void DecorateElement::Start() {
  engine::Button* button = ButtonChoose.Get();
  if (!button || !ImageIcon) {
    engine::Log::Error("DecorateElement on {0}: {1} not set; the cell {2}", gameObject().name,
                       !button ? "ButtonChoose" : "ImageIcon", !button ? "takes no taps" : "shows no picture");
  }
  // Only a missing button ends the setup; a cell without its image still takes taps.
  if (!button) return;
  const Handle<DecorateElement> self(this);
  button->AddListener([self] {
    DecorateElement* cell = self.Get();
    if (!cell) return;
    cell->ChooseDecorate();
    if (cell->OnChosen) cell->OnChosen(*cell);
  });
}

void DecorateElement::SetData(std::string id) {
  // Copied first, because the next line moves id away.
  ID = id;
  StartRoutine(SetDataRoutine(Handle<DecorateElement>(this), std::move(id), ++request_), "DecorateElement.SetData");
}

engine::Task<void> DecorateElement::SetDataRoutine(Handle<DecorateElement> self, std::string id, uint64_t request) {
  engine::Task<std::shared_ptr<game::ItemTable>> load = ResourceStation::LoadJson<game::ItemTable>();
  std::shared_ptr<game::ItemTable> table = co_await load;
  DecorateElement* cell = self.Get();
  // The cell may have been destroyed or given another decoration during the load, so it is fetched
  // again from the handle and its request number compared.
  if (!cell || cell->request_ != request || !table) co_return;
  cell->ItemTable = table;
  cell->ItemType = table->Type(id);
  const std::string asset = table->Asset(id);
  // The slot has been set by now, but the icon is left untouched.
  if (asset.empty()) {
    engine::Log::Warning("DecorateElement: \"{0}\" is not in the item table; the cell shows no picture", id);
    co_return;
  }
  engine::Task<std::shared_ptr<engine::Sprite>> loadSprite = engine::AtlasCache::LoadSprite("ItemAtlas/" + asset);
  std::shared_ptr<engine::Sprite> sprite = co_await loadSprite;
  cell = self.Get();
  // The picture load suspended the routine a second time, so the earlier check no longer holds.
  if (!cell || cell->request_ != request || !sprite) co_return;
  if (engine::Image* icon = cell->ImageIcon.Get()) {
    icon->SetSprite(std::move(sprite));
    icon->color.a = 1.0f;  // a cell waits unseen for its first picture
  }
}

void DecorateElement::ChooseDecorate() {
  PlayerDataSystem& data = PlayerDataSystem::Instance();
  // A copy: making the dog's record may move the map's entries.
  const std::string dog = data.GetNowDog();
  // Slot gives a pointer into the record itself, so the assignment changes the save data directly;
  // null means the type has no slot.
  if (std::string* slot = data.GetDogDecorate(dog).Slot(ItemType)) {
    *slot = ID;
  } else {
    engine::Log::Warning(
        "DecorateElement: \"{0}\" has slot {1}, which is none of head, cloak or body; nothing is stored", ID,
        static_cast<int>(ItemType));
  }
}

void DecorateElement::SetSelected(bool selected) {
  // The mark is optional: without one the call does nothing.
  if (engine::GameObject* mark = Selected.Get()) mark->SetActive(selected);
}

}  // namespace game
