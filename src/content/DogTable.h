#pragma once
// The dogs: one row per dog, keyed by the dog id that the save data and the reward rows use.
#include <string>
#include <string_view>
#include <tuple>

#include "content/TableBase.h"

namespace game {

struct DogData {
  std::string LocalName;  // text id of the display name
  std::string Asset;      // model in Dogs, sprite in the dog atlas, "i" + Asset: icon in Icon3D
  std::string ItemAsset;  // suffix of this dog's variant of every decoration model

  static constexpr auto Fields =
      std::make_tuple(TableField{"LocalName", &DogData::LocalName}, TableField{"Asset", &DogData::Asset},
                      TableField{"ItemAsset", &DogData::ItemAsset});
  bool operator==(const DogData&) const = default;
};

class DogTable final : public TableBase<DogData, "DogTable"> {
 public:
  // The starting dog.
  static constexpr const char* DefaultDog = "Default";

  using TableBase::TableBase;

  // The row's field, or "" when the table has no such row.
  std::string LocalName(std::string_view id) const { return FieldOr(id, &DogData::LocalName); }
  std::string Asset(std::string_view id) const { return FieldOr(id, &DogData::Asset); }
  std::string ItemAsset(std::string_view id) const { return FieldOr(id, &DogData::ItemAsset); }
};

}  // namespace game
