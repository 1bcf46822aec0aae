#pragma once
// Small helpers used all over the game: the current local time, clamping, colours
// from hex text, bit flags and the short money text ("12.34K", "1.000aa").
#include <string>
#include <string_view>

#include "economy/BigNumber.h"
#include "economy/LocalDateTime.h"
#include "platform/core/Color.h"

namespace game {

class Usefull {
 public:
  Usefull() = delete;

  static constexpr int SECONDS_PER_MINUTE = 60;
  static constexpr int MINUTES_PER_HOUR = 60;
  static constexpr int Lower_A = 97;    // 'a'
  static constexpr int Capital_A = 65;  // 'A'

  // The device's local date and time: the running engine's device clock, or the
  // system clock when no engine is running.
  static LocalDateTime Now();

  // num raised to min, then lowered to max; when min > max, max wins.
  static int CheckValid_Int(int num, int min, int max);

  // "RRGGBB" or "RRGGBBAA" (alpha only with exactly eight digits, else opaque), an
  // optional leading '#', either case. Any other text gives opaque white.
  static engine::Color HexToColor(std::string_view hex);

  // Every bit of value is set in flags (so a value of 0 is always true).
  static bool IsFlagTrue(int flags, int value);

  // The short money text: four significant digits and a unit, "12345" -> "12.34K".
  // Digits past the fourth are dropped, never rounded. Meant for whole non-negative
  // amounts; anything else is shown by the magnitude of its integer part
  // (-12345.6 -> "12.34K", 0.5 -> "0").
  static std::string BigNumberString(const BigNumber& n);
  // The digits part of the short text for a full text s: s itself below five
  // characters, otherwise its first four digits with the point after the 1st, 2nd or
  // 3rd of them (as the length is 1, 2 or 0 mod 3). "0.0" gives "0".
  static std::string BigNumberFix(std::string_view s);
  // The unit for a full text s of L digits: none up to 4 digits, then K, M, B, T, Q
  // for each three more, then LetterCode(0), LetterCode(1), ...
  static std::string BigNumberDigit(std::string_view s);
  // The letter unit number b (0-based): aa..zz, Aa..Zz, AA..ZZ, then aaa..zzz, Aaa..Zzz,
  // AAa..ZZz, AAA..ZZZ, then four letters and so on. Codes of n letters come in n + 1
  // runs of 26, each with one more capital than the last. Negative b gives "".
  static std::string LetterCode(int b);
};

}  // namespace game
