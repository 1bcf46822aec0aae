#pragma once
// The distance rewards: one row per prize, keyed by the reward key (a decimal number as
// text). The row order is the order in which the gacha considers prizes.
#include <cstdint>
#include <string>
#include <string_view>
#include <tuple>

#include "content/TableBase.h"

namespace game {

struct RewardData {
  float Distance = 0.0f;  // metres a run must reach
  std::string RewardID;   // a DogTable or ItemTable row
  uint8_t Type = 0;       // 0 dog, 1 decoration

  static constexpr auto Fields =
      std::make_tuple(TableField{"Distance", &RewardData::Distance}, TableField{"RewardID", &RewardData::RewardID},
                      TableField{"Type", &RewardData::Type});
  bool operator==(const RewardData&) const = default;
};

class RewardTable final : public TableBase<RewardData, "RewardTable"> {
 public:
  using TableBase::TableBase;

  // The row's field; 0, "" or 0 (a dog) when the table has no such row.
  float Distance(std::string_view id) const { return FieldOr(id, &RewardData::Distance); }
  std::string RewardID(std::string_view id) const { return FieldOr(id, &RewardData::RewardID); }
  uint8_t Type(std::string_view id) const { return FieldOr(id, &RewardData::Type); }
};

}  // namespace game
