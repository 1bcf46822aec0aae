#pragma once
// The game's tuning values: a single row, "Common".
#include <cstdint>
#include <stdexcept>
#include <string_view>
#include <tuple>

#include "content/TableBase.h"

namespace game {

struct ValueData {
  // Per upgrade (Jump, Jetpack, Offline): carried in the table's format, read by no rule.
  float BaseJump = 0.0f, BaseJetpack = 0.0f, BaseOffline = 0.0f;
  int32_t Max_Jump = 0, Max_Jetpack = 0, Max_Offline = 0;
  int32_t OfflineMin_Minute = 0;  // shortest absence that pays offline earnings
  int32_t OfflineMax_Minute = 0;  // cap on the minutes one absence pays

  static constexpr auto Fields = std::make_tuple(
      TableField{"BaseJump", &ValueData::BaseJump}, TableField{"BaseJetpack", &ValueData::BaseJetpack},
      TableField{"BaseOffline", &ValueData::BaseOffline}, TableField{"Max_Jump", &ValueData::Max_Jump},
      TableField{"Max_Jetpack", &ValueData::Max_Jetpack}, TableField{"Max_Offline", &ValueData::Max_Offline},
      TableField{"OfflineMin_Minute", &ValueData::OfflineMin_Minute},
      TableField{"OfflineMax_Minute", &ValueData::OfflineMax_Minute});
  bool operator==(const ValueData&) const = default;
};

class ValueTable final : public TableBase<ValueData, "ValueTable"> {
 public:
  static constexpr const char* CommonID = "Common";

  using TableBase::TableBase;

  // Each reads the row "Common", which the table must hold (std::out_of_range otherwise).
  int32_t OfflineMin_Minute() const { return Common().OfflineMin_Minute; }
  int32_t OfflineMax_Minute() const { return Common().OfflineMax_Minute; }
  float BaseJump() const { return Common().BaseJump; }
  float BaseJetpack() const { return Common().BaseJetpack; }
  float BaseOffline() const { return Common().BaseOffline; }
  int32_t Max_Jump() const { return Common().Max_Jump; }
  int32_t Max_Jetpack() const { return Common().Max_Jetpack; }
  int32_t Max_Offline() const { return Common().Max_Offline; }

 private:
  const ValueData& Common() const {
    const ValueData* row = Find(CommonID);
    if (!row) throw std::out_of_range("ValueTable.json has no row \"Common\"");
    return *row;
  }
};

}  // namespace game
