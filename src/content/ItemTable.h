#pragma once
// The decorations for the dog's head, cloak and body: one row per decoration id.
#include <cstdint>
#include <string>
#include <string_view>

#include "content/TableBase.h"

namespace game {

struct ItemData {
  std::string LocalName;  // text id of the display name
  std::string Asset;      // sprite in the item atlas, model prefix, "i" + Asset: icon in Icon3D
  uint8_t Type = 0;       // slot: ItemTable::Type_Head, Type_Cloak, Type_Body
  float TotalReward = 0.0f;
  float FoodEffect = 0.0f;
  float GlideEffect = 0.0f;
  float JumpEffect = 0.0f;
  float PerfectRage = 0.0f;
  float FlySpeed = 0.0f;

  void Read(const TableRowReader& row) {
    row.Read("LocalName", LocalName);
    row.Read("Asset", Asset);
    row.Read("Type", Type);
    row.Read("TotalReward", TotalReward);
    row.Read("FoodEffect", FoodEffect);
    row.Read("GlideEffect", GlideEffect);
    row.Read("JumpEffect", JumpEffect);
    row.Read("PerfectRage", PerfectRage);
    row.Read("FlySpeed", FlySpeed);
  }
  bool operator==(const ItemData&) const = default;
};

class ItemTable final : public TableBase<ItemData> {
 public:
  static constexpr const char* kName = "ItemTable";
  static constexpr uint8_t Type_Head = 0;
  static constexpr uint8_t Type_Cloak = 1;
  static constexpr uint8_t Type_Body = 2;

  ItemTable() = default;
  explicit ItemTable(std::string_view text) : TableBase(text, kName) {}

  // The row's field; "" or 0 (the head slot) when the table has no such row.
  std::string Asset(std::string_view id) const { return FieldOr(id, &ItemData::Asset); }
  uint8_t Type(std::string_view id) const { return FieldOr(id, &ItemData::Type); }
};

}  // namespace game
