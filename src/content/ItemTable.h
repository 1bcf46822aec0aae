#pragma once
// The decorations for the dog's head, cloak and body: one row per decoration id.
#include <cstdint>
#include <string>
#include <string_view>
#include <tuple>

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

  static constexpr auto Fields = std::make_tuple(
      TableField{"LocalName", &ItemData::LocalName}, TableField{"Asset", &ItemData::Asset},
      TableField{"Type", &ItemData::Type}, TableField{"TotalReward", &ItemData::TotalReward},
      TableField{"FoodEffect", &ItemData::FoodEffect}, TableField{"GlideEffect", &ItemData::GlideEffect},
      TableField{"JumpEffect", &ItemData::JumpEffect}, TableField{"PerfectRage", &ItemData::PerfectRage},
      TableField{"FlySpeed", &ItemData::FlySpeed});
  bool operator==(const ItemData&) const = default;
};

class ItemTable final : public TableBase<ItemData, "ItemTable"> {
 public:
  static constexpr uint8_t Type_Head = 0;
  static constexpr uint8_t Type_Cloak = 1;
  static constexpr uint8_t Type_Body = 2;

  using TableBase::TableBase;

  // The row's field; "" or 0 (the head slot) when the table has no such row.
  std::string Asset(std::string_view id) const { return FieldOr(id, &ItemData::Asset); }
  uint8_t Type(std::string_view id) const { return FieldOr(id, &ItemData::Type); }
};

}  // namespace game
