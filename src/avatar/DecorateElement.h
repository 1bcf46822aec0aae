#pragma once
// One cell of a row of decorations: the decoration's picture; a tap puts it in its slot
// (head, cloak or body, from the item table) of the current dog's save record. The
// cell changes only the record: the screen that placed it is told through OnChosen
// and dresses the model.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "content/ItemTable.h"
#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/core/Task.h"

namespace engine {
class Button;
class GameObject;
class Image;
}  // namespace engine

namespace game {

class DecorateElement final : public engine::Component {
 public:
  // --- Set in the template ---
  engine::Handle<engine::Image> ImageIcon;
  engine::Handle<engine::Button> ButtonChoose;
  // Shown while the cell's decoration is the one worn (the screen says which).
  engine::Handle<engine::GameObject> Selected;

  // --- Kept by the cell ---
  // The decoration ("" until SetData).
  std::string ID;
  // Its slot: ItemTable::Type_Head, Type_Cloak or Type_Body (head for an id the table lacks).
  uint8_t ItemType = game::ItemTable::Type_Head;
  std::shared_ptr<const game::ItemTable> ItemTable;
  // Told after a tap has stored the decoration.
  std::function<void(DecorateElement&)> OnChosen;

  // Shows the decoration (asynchronous: the table and the picture load; the icon keeps
  // its rectangle). A later call wins over an earlier one still loading.
  void SetData(std::string id);
  // Stores ID in its slot of the current dog's record (made empty first when the dog
  // has none); an unknown slot stores nothing.
  void ChooseDecorate();
  void SetSelected(bool selected);

 protected:
  void Start() override;

 private:
  static engine::Task<void> SetDataRoutine(engine::Handle<DecorateElement> self, std::string id, uint64_t request);

  uint64_t request_ = 0;
};

}  // namespace game
