#pragma once
// The game's tuning values: a single row, "Common".
#include <cstdint>
#include <stdexcept>
#include <string_view>

#include "content/TableBase.h"

namespace game {

struct ValueData {
  float BaseJump = 0.0f;
  float BaseJetpack = 0.0f;
  float BaseOffline = 0.0f;
  int32_t Max_Jump = 0;
  int32_t Max_Jetpack = 0;
  int32_t Max_Offline = 0;
  int32_t OfflineMin_Minute = 0;  // shortest absence that pays offline earnings
  int32_t OfflineMax_Minute = 0;  // cap on the minutes one absence pays

  void Read(const TableRowReader& row) {
    row.Read("BaseJump", BaseJump);
    row.Read("BaseJetpack", BaseJetpack);
    row.Read("BaseOffline", BaseOffline);
    row.Read("Max_Jump", Max_Jump);
    row.Read("Max_Jetpack", Max_Jetpack);
    row.Read("Max_Offline", Max_Offline);
    row.Read("OfflineMin_Minute", OfflineMin_Minute);
    row.Read("OfflineMax_Minute", OfflineMax_Minute);
  }
  bool operator==(const ValueData&) const = default;
};

class ValueTable final : public TableBase<ValueData> {
 public:
  static constexpr const char* kName = "ValueTable";
  static constexpr const char* CommonID = "Common";

  ValueTable() = default;
  explicit ValueTable(std::string_view text) : TableBase(text, kName) {}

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
