#pragma once
// The dogs: one row per dog, keyed by the dog id that the save data and the reward rows use.
#include <string>
#include <string_view>

#include "content/TableBase.h"

namespace game {

struct DogData {
  std::string LocalName;  // text id of the display name
  std::string Asset;      // model in Dogs, sprite in the dog atlas, "i" + Asset: icon in Icon3D
  std::string ItemAsset;  // suffix of this dog's variant of every decoration model

  void Read(const TableRowReader& row) {
    row.Read("LocalName", LocalName);
    row.Read("Asset", Asset);
    row.Read("ItemAsset", ItemAsset);
  }
  bool operator==(const DogData&) const = default;
};

class DogTable final : public TableBase<DogData> {
 public:
  static constexpr const char* kName = "DogTable";
  // The starting dog.
  static constexpr const char* DefaultDog = "Default";

  DogTable() = default;
  explicit DogTable(std::string_view text) : TableBase(text, kName) {}

  // The row's field, or "" when the table has no such row.
  std::string LocalName(std::string_view id) const { return FieldOr(id, &DogData::LocalName); }
  std::string Asset(std::string_view id) const { return FieldOr(id, &DogData::Asset); }
  std::string ItemAsset(std::string_view id) const { return FieldOr(id, &DogData::ItemAsset); }
};

}  // namespace game
