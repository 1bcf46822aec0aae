// Fuzz target: any text handed to the save loader either reads as a record or is
// refused with a reason; it never crashes. A record that reads must write back to a
// text that reads again as the same record.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "persistence/PlayerData.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  std::string why;
  auto record = game::PlayerDataFromJson(text, &why);
  if (!record) return 0;
  const std::string again = game::ToJson(*record);
  auto back = game::PlayerDataFromJson(again, &why);
  if (!back || !(*back == *record) || game::ToJson(*back) != again) std::abort();
  return 0;
}
