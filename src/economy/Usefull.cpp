/*
 * Stateless helpers for time, clamping, colours, flags and short money text. The money text is
 * built from the full digit string of a number: one function cuts the digits, another picks the
 * unit, and both work from the length of that string, so they must be given the same one.
 */
#include "economy/Usefull.h"

#include "platform/app/DeviceClock.h"
#include "platform/core/Engine.h"

namespace game {

namespace {

// The value of one hex digit, or -1.
int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

LocalDateTime Usefull::Now() {
  const engine::DeviceTime now =
      engine::Engine::HasCurrent() ? engine::Engine::Current().Clock().Now() : engine::DeviceClock::SystemNow();
  return LocalDateTime::FromDevice(now);
}

int Usefull::CheckValid_Int(int num, int min, int max) {
  // The lower bound is applied first, so 5 with min 10 and max 3 becomes 10 and then 3.
  if (num < min) num = min;
  return num > max ? max : num;
}

engine::Color Usefull::HexToColor(std::string_view hex) {
  if (!hex.empty() && hex[0] == '#') hex.remove_prefix(1);
  // Allowing only 6 or 8 characters keeps hex[i + 1] inside the text and i / 2 inside the four
  // bytes. "#FF8000" becomes 255, 128, 0 with the alpha left at 255.
  if (hex.size() != 6 && hex.size() != 8) return engine::Color::White();
  int bytes[4] = {0, 0, 0, 255};
  for (std::size_t i = 0; i < hex.size(); i += 2) {
    const int high = HexDigit(hex[i]);
    const int low = HexDigit(hex[i + 1]);
    if (high < 0 || low < 0) return engine::Color::White();
    bytes[i / 2] = high * 16 + low;
  }
  return engine::Color::FromBytes(bytes[0], bytes[1], bytes[2], bytes[3]);
}

// With flags 6, a value of 2 is true, but 3 is false because only one of its two bits is set.
bool Usefull::IsFlagTrue(int flags, int value) { return (flags & value) == value; }

std::string Usefull::BigNumberString(const BigNumber& n) {
  // For a whole non-negative number this is its full text (and "0" for "0.0", which
  // gives the same short text).
  const std::string s = n.Abs().ToIntString();
  return BigNumberFix(s) + BigNumberDigit(s);
}

std::string Usefull::BigNumberFix(std::string_view s) {
  if (s == "0.0") return "0";
  if (s.size() < 5) return std::string(s);
  std::string text(s.substr(0, 4));
  // The remainder is the number of digits in the leading group: 1234567 gives "1.234", 12345 gives
  // "12.34" and 123456 gives "123.4".
  switch (s.size() % 3) {
    case 1:
      text.insert(1, 1, '.');
      break;
    case 2:
      text.insert(2, 1, '.');
      break;
    default:
      text.insert(3, 1, '.');
      break;
  }
  return text;
}

std::string Usefull::BigNumberDigit(std::string_view s) {
  if (s.empty()) return {};
  const std::size_t groups = (s.size() - 1) / 3;
  switch (groups) {
    case 0:
      return {};
    case 1:
      // BigNumberFix shows four digits in full, so 1234 takes no unit and K starts at five digits.
      return s.size() == 4 ? "" : "K";
    case 2:
      return "M";
    case 3:
      return "B";
    case 4:
      return "T";
    case 5:
      return "Q";
    default:
      return LetterCode(static_cast<int>(groups - 6));
  }
}

std::string Usefull::LetterCode(int b) {
  if (b < 0) return {};
  int letters = 2;
  int start = 0;
  // Runs of n letters hold (n + 1) x 26 codes.
  while (b - start >= (letters + 1) * 26) {
    // Skips all codes of the current length. For b = 110 the 78 two-letter codes are passed,
    // leaving k = 32 with three letters: one capital and letter 6, so "Ggg".
    start += (letters + 1) * 26;
    ++letters;
  }
  const int k = b - start;
  const int capitals = k / 26;
  const char letter = static_cast<char>(k % 26);
  std::string code(static_cast<std::size_t>(letters), static_cast<char>(Lower_A + letter));
  for (int i = 0; i < capitals; ++i) code[static_cast<std::size_t>(i)] = static_cast<char>(Capital_A + letter);
  return code;
}

}  // namespace game
