// Fuzz target: any text handed to the save loader either reads as a record or is
// refused with a reason; it never crashes. A record that reads is one of ours (it holds
// the game scene, its levels are at least 1, its balance and best record are not
// negative) and writes back to a text that reads again as the same record. The first
// bytes also make a date, whose written text must read back to one that writes the same.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "economy/BigNumber.h"
#include "economy/LocalDateTime.h"
#include "economy/Usefull.h"
#include "persistence/PlayerData.h"
#include "platform/core/Log.h"

namespace {

void Check(bool ok) {
  if (!ok) std::abort();
}

void CheckDate(const uint8_t* data, size_t size) {
  game::LocalDateTime t;
  if (size < sizeof t.Ticks + sizeof t.OffsetSeconds) return;
  std::memcpy(&t.Ticks, data, sizeof t.Ticks);
  std::memcpy(&t.OffsetSeconds, data + sizeof t.Ticks, sizeof t.OffsetSeconds);
  const std::string text = t.ToIso();
  const auto back = game::LocalDateTime::ParseIso(text);
  Check(back.has_value() && back->ToIso() == text);
}

}  // namespace

// A new record takes its times from the game's clock; the target is built without the
// game, so its clock stands still at one instant.
game::LocalDateTime game::Usefull::Now() { return {17096440535000000, 8 * 3600}; }

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  engine::Log::SetConsole(false);  // the loader's warnings would only slow the runs
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  CheckDate(data, size);
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  std::string why;
  auto record = game::PlayerDataFromJson(text, &why);
  if (!record) {
    Check(!why.empty());
    return 0;
  }
  Check(record->SceneDatas.Find(1) != nullptr);
  for (const auto& [index, scene] : record->SceneDatas) {
    (void)index;
    Check(scene.JumpLevel >= 1 && scene.JetpackLevel >= 1 && scene.OfflineLevel >= 1);
    Check(scene.BestRecord >= 0.0f);
    const auto money = game::BigNumber::Parse(scene.Money);
    Check(money.has_value() && money->Sign() >= 0);
  }
  const std::string again = game::ToJson(*record);
  auto back = game::PlayerDataFromJson(again, &why);
  Check(back && *back == *record && game::ToJson(*back) == again);
  return 0;
}
