#pragma once
// Money: a signed decimal of any size, coefficient x 10^-scale. A number is an
// immutable value; every operation makes a new one and copies share the digits,
// so passing numbers around by value is cheap. A moved-from number reads as 0.
//
// Numbers are kept normalised (no trailing zero digits after the point), so equal
// values always have the same digits and the same text.
#include <compare>
#include <concepts>
#include <cstdint>
#include <iosfwd>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

namespace game {

class BigNumber {
 public:
  // Fraction digits kept by a division whose quotient does not terminate sooner.
  static constexpr int kDivisionDigits = 40;

  BigNumber() noexcept = default;  // 0
  BigNumber(int64_t value);
  BigNumber(uint64_t value);
  // Other integer types, so that a literal 0 is the number 0 rather than a null text.
  template <std::integral T>
  requires(!std::same_as<T, bool> && !std::same_as<T, char> && !std::same_as<T, int64_t> && !std::same_as<T, uint64_t>)
      BigNumber(T value)
      : BigNumber(static_cast<std::conditional_t<std::is_signed_v<T>, int64_t, uint64_t>>(value)) {}

  // Text as Parse reads it; text that is not a number (or a null pointer) gives 0,
  // silently. Use Parse where bad text has to be noticed.
  BigNumber(const char* text);
  BigNumber(std::string_view text);
  BigNumber(const std::string& text) : BigNumber(std::string_view(text)) {}

  // Reads [+|-]digits[.digits]: at least one digit before the point and, when there
  // is a point, at least one after it (so ".5" and "5." are not numbers). Leading
  // zeros are fine. No spaces, exponents, grouping, "inf" or "nan".
  static std::optional<BigNumber> Parse(std::string_view text);

  // The magnitude in plain decimal digits, with "." and the fraction only when there
  // is one: 1234 -> "1234", 0.25 -> "0.25", and 0 -> "0.0". There is never a sign:
  // -12.5 gives "12.5" (money is never negative). Parse reads this text back exactly.
  std::string ToFullString() const;
  // The integer part, truncated toward zero, with "-" when it is negative:
  // 12.9 -> "12", -12.9 -> "-12", -0.5 -> "0".
  std::string ToIntString() const;

  // The integer part (truncated toward zero) when it fits.
  std::optional<int64_t> ToInt64() const;
  // The nearest double; beyond the double range, +-infinity.
  double ToDouble() const;

  bool IsZero() const;
  int Sign() const;  // -1, 0 or 1
  BigNumber Abs() const;
  // Rounds toward negative infinity: Floor(-17.5) = -18.
  BigNumber Floor() const;
  BigNumber operator-() const;

  friend BigNumber operator+(const BigNumber& a, const BigNumber& b);
  friend BigNumber operator+(const BigNumber& a, int64_t b);
  friend BigNumber operator-(const BigNumber& a, const BigNumber& b);
  friend BigNumber operator-(const BigNumber& a, int64_t b);
  friend BigNumber operator*(const BigNumber& a, int32_t b);
  friend BigNumber operator*(const BigNumber& a, int64_t b);
  // The factor is taken at its decimal value rounded to 15 significant digits, then
  // multiplied exactly (a float is widened to double first, so 0.1f counts as
  // 0.100000001490116). NaN and infinity count as 0.
  friend BigNumber operator*(const BigNumber& a, double b);
  friend BigNumber operator*(const BigNumber& a, float b) { return a * static_cast<double>(b); }
  // Exact when the quotient ends within kDivisionDigits fraction digits, otherwise
  // truncated toward zero there. Dividing by zero gives 0.
  friend BigNumber operator/(const BigNumber& a, const BigNumber& b);
  friend BigNumber operator/(const BigNumber& a, int64_t b);

  // By value: 1.50 == 1.5.
  friend bool operator==(const BigNumber& a, const BigNumber& b);
  friend std::strong_ordering operator<=>(const BigNumber& a, const BigNumber& b);

  // The signed text, for logs and test output: "-" then the full text.
  friend std::ostream& operator<<(std::ostream& out, const BigNumber& n);

 private:
  struct Impl;
  friend struct BigNumberMath;  // the arithmetic helpers, BigNumber.cpp
  explicit BigNumber(std::shared_ptr<const Impl> impl) noexcept : impl_(std::move(impl)) {}
  const Impl& Get() const;

  std::shared_ptr<const Impl> impl_;  // null is 0
};

}  // namespace game
