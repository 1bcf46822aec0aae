/*
 * Does exact decimal arithmetic on whole BigInteger coefficients, with the place of the decimal
 * point kept apart as a scale. Operators read their operands through Get, bring the coefficients
 * to one scale where they differ, and hand the result to BigNumberMath::Make, which restores the
 * normal form. Equality, IsZero and the text output lean on that form, so new code that builds an
 * Impl directly must keep it. Stored values are const and shared between copies, so an operation
 * builds a new Impl or returns an operand's storage unchanged.
 */
#include "economy/BigNumber.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <ostream>
#include <utility>

#include "platform/core/BigInteger.h"

namespace game {

using engine::BigInteger;

// value = Coef x 10^-Scale, Scale >= 0, and Coef has no trailing zero digit while Scale > 0.
struct BigNumber::Impl {
  // Spelled out for make_shared: the fuzzing clang has no parenthesised aggregate init.
  Impl() = default;
  Impl(BigInteger coef, int64_t scale) : Coef(std::move(coef)), Scale(scale) {}

  // Signed: the number's sign is held here alone, since Scale is not negative.
  BigInteger Coef;
  int64_t Scale = 0;
};

namespace {

// A plain range test, independent of the locale; a negative char is simply not a digit.
constexpr bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The digits of |value|, no sign.
std::string MagnitudeDigits(const BigInteger& value) {
  std::string text = value.ToString();
  if (value.Sign() < 0) text.erase(0, 1);
  return text;
}

}  // namespace

// Stands in a shared zero for the null pointer, so callers can read Coef and Scale without testing
// for null.
const BigNumber::Impl& BigNumber::Get() const {
  static const Impl zero;
  return impl_ ? *impl_ : zero;
}

// Normalising and aligning, shared by the members and the operators.
struct BigNumberMath {
  using Impl = BigNumber::Impl;

  // The number coef x 10^-scale, normalised; zero needs no storage.
  static BigNumber Make(BigInteger coef, int64_t scale) {
    // IsZero looks only at the pointer, so a zero result must end up without storage.
    if (coef.Sign() == 0) return {};
    // At scale 0 trailing zeros belong to the whole number and stay: 1200 is kept as 1200.
    if (scale > 0) {
      const int64_t removed = coef.RemoveFactorsOfTen();
      // More zeros came off than there were fraction digits, so the surplus goes back: 1500 at
      // scale 1 is stripped to 15 with 2 removed, then becomes 150 at scale 0.
      if (removed > scale) {
        coef *= BigInteger::PowerOfTen(removed - scale);
        scale = 0;
      } else {
        // 1500 at scale 3 becomes 15 at scale 1, which is 1.5.
        scale -= removed;
      }
    }
    return BigNumber(std::make_shared<const Impl>(std::move(coef), scale));
  }

  // The coefficients of a and b at their common scale, which is returned.
  static int64_t Align(const Impl& a, const Impl& b, BigInteger& ca, BigInteger& cb) {
    // Only the number with the smaller scale is multiplied up, so no digit is lost: 1.5 and 0.25
    // become 150 and 25 at scale 2.
    if (a.Scale == b.Scale) {
      ca = a.Coef;
      cb = b.Coef;
    } else if (a.Scale < b.Scale) {
      ca = a.Coef * BigInteger::PowerOfTen(b.Scale - a.Scale);
      cb = b.Coef;
    } else {
      ca = a.Coef;
      cb = b.Coef * BigInteger::PowerOfTen(a.Scale - b.Scale);
    }
    return std::max(a.Scale, b.Scale);
  }

  // The integer part of n, truncated toward zero, when n has a fraction (Scale > 0).
  static BigInteger Whole(const Impl& n) {
    return BigInteger::DivideTruncating(n.Coef, BigInteger::PowerOfTen(n.Scale));
  }
};

BigNumber::BigNumber(int64_t value) {
  if (value != 0) impl_ = std::make_shared<const Impl>(BigInteger(value), 0);
}

BigNumber::BigNumber(uint64_t value) {
  if (value != 0) impl_ = std::make_shared<const Impl>(BigInteger::FromUnsigned(value), 0);
}

// A string_view must not be built from a null pointer, so null becomes the empty text, which Parse
// rejects and which therefore gives 0.
BigNumber::BigNumber(const char* text) : BigNumber(text ? std::string_view(text) : std::string_view()) {}

BigNumber::BigNumber(std::string_view text) {
  if (std::optional<BigNumber> parsed = Parse(text)) impl_ = std::move(parsed->impl_);
}

std::optional<BigNumber> BigNumber::Parse(std::string_view text) {
  std::size_t pos = 0;
  if (!text.empty() && (text[0] == '-' || text[0] == '+')) ++pos;
  const std::size_t intStart = pos;
  while (pos < text.size() && IsDigit(text[pos])) ++pos;
  // Turns away the empty text, a lone sign and ".5".
  if (pos == intStart) return std::nullopt;
  const std::size_t point = pos;

  int64_t scale = 0;
  if (pos < text.size() && text[pos] == '.') {
    const std::size_t fracStart = ++pos;
    while (pos < text.size() && IsDigit(text[pos])) ++pos;
    scale = static_cast<int64_t>(pos - fracStart);
    if (scale == 0) return std::nullopt;
  }
  // Anything left after the number, a space or an exponent included, rejects the whole text.
  if (pos != text.size()) return std::nullopt;

  // The coefficient is the text without its point; a whole number is read as it stands.
  std::optional<BigInteger> coef;
  if (scale == 0) {
    coef = BigInteger::Parse(text);
  } else {
    // The sign stays at the front of the digits. "-1.50" is read as -150 at scale 2, and Make
    // reduces it to -15 at scale 1.
    std::string digits(text.substr(0, point));
    digits.append(text.substr(point + 1));
    coef = BigInteger::Parse(digits);
  }
  if (!coef) return std::nullopt;
  return BigNumberMath::Make(std::move(*coef), scale);
}

std::string BigNumber::ToFullString() const {
  const Impl& n = Get();
  if (n.Coef.Sign() == 0) return "0.0";
  std::string digits = MagnitudeDigits(n.Coef);
  if (n.Scale == 0) return digits;
  const auto scale = static_cast<std::size_t>(n.Scale);
  // With no digit left for the whole part, zeros fill the gap after the point: 25 at scale 3 gives
  // "0.025".
  if (digits.size() <= scale) return "0." + std::string(scale - digits.size(), '0') + digits;
  // The point goes in |scale| digits from the end: 125 at scale 1 gives "12.5".
  digits.insert(digits.size() - scale, 1, '.');
  return digits;
}

std::string BigNumber::ToIntString() const {
  const Impl& n = Get();
  return n.Scale == 0 ? n.Coef.ToString() : BigNumberMath::Whole(n).ToString();
}

std::optional<int64_t> BigNumber::ToInt64() const {
  const Impl& n = Get();
  // Only the whole part has to fit, so a long fraction does not make the conversion fail.
  return n.Scale == 0 ? n.Coef.ToInt64() : BigNumberMath::Whole(n).ToInt64();
}

double BigNumber::ToDouble() const {
  if (IsZero()) return 0.0;
  // The decimal text gives a correctly rounded double.
  std::string text = Sign() < 0 ? "-" : "";
  text += ToFullString();
  double value = 0.0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  (void)end;
  // from_chars reports too large and too small alike and leaves value untouched, so the magnitude
  // tells them apart and the sign has to be applied here.
  if (error == std::errc::result_out_of_range) {
    const bool underflow = Abs() < BigNumber(1);
    value = underflow ? 0.0 : std::numeric_limits<double>::infinity();
    if (Sign() < 0) value = -value;
  }
  return value;
}

// Only a nonzero number has storage (Make and the constructors keep it so).
bool BigNumber::IsZero() const { return !impl_; }

int BigNumber::Sign() const { return Get().Coef.Sign(); }

BigNumber BigNumber::Abs() const {
  if (Sign() >= 0) return *this;
  return -*this;
}

BigNumber BigNumber::Floor() const {
  const Impl& n = Get();
  if (n.Scale == 0) return *this;
  // -17.5 is -175 at scale 1; flooring -175 / 10 gives -18, where truncation would give -17.
  return BigNumberMath::Make(BigInteger::DivideFlooring(n.Coef, BigInteger::PowerOfTen(n.Scale)), 0);
}

BigNumber BigNumber::operator-() const {
  const Impl& n = Get();
  if (n.Coef.Sign() == 0) return {};
  // Changing the sign alters neither the digits nor the scale, so the result is already normalised
  // and skips Make.
  return BigNumber(std::make_shared<const Impl>(-n.Coef, n.Scale));
}

BigNumber operator+(const BigNumber& a, const BigNumber& b) {
  if (b.IsZero()) return a;
  if (a.IsZero()) return b;
  const BigNumber::Impl& x = a.Get();
  const BigNumber::Impl& y = b.Get();
  // Even with equal scales the sum may need normalising: 0.5 + 0.5 is 10 at scale 1, which Make
  // turns into 1.
  if (x.Scale == y.Scale) return BigNumberMath::Make(x.Coef + y.Coef, x.Scale);
  BigInteger cx, cy;
  const int64_t scale = BigNumberMath::Align(x, y, cx, cy);
  return BigNumberMath::Make(cx + cy, scale);
}

BigNumber operator+(const BigNumber& a, int64_t b) {
  if (b == 0) return a;
  const BigNumber::Impl& n = a.Get();
  BigInteger sum(b);
  // Raises b to a's scale before adding: for 1.25 + 3, 300 + 125 gives 425 at scale 2, or 4.25.
  if (n.Scale > 0) sum *= BigInteger::PowerOfTen(n.Scale);
  sum += n.Coef;
  return BigNumberMath::Make(std::move(sum), n.Scale);
}

BigNumber operator-(const BigNumber& a, const BigNumber& b) {
  if (b.IsZero()) return a;
  const BigNumber::Impl& x = a.Get();
  const BigNumber::Impl& y = b.Get();
  if (x.Scale == y.Scale) return BigNumberMath::Make(x.Coef - y.Coef, x.Scale);
  BigInteger cx, cy;
  const int64_t scale = BigNumberMath::Align(x, y, cx, cy);
  return BigNumberMath::Make(cx - cy, scale);
}

BigNumber operator-(const BigNumber& a, int64_t b) {
  if (b == 0) return a;
  const BigNumber::Impl& n = a.Get();
  BigInteger subtrahend(b);
  if (n.Scale > 0) subtrahend *= BigInteger::PowerOfTen(n.Scale);
  return BigNumberMath::Make(n.Coef - subtrahend, n.Scale);
}

// Without this overload an int would convert equally well to int64_t, float or double, and the
// call would be ambiguous.
BigNumber operator*(const BigNumber& a, int32_t b) { return a * static_cast<int64_t>(b); }

BigNumber operator*(const BigNumber& a, int64_t b) {
  if (b == 1) return a;
  const BigNumber::Impl& n = a.Get();
  return BigNumberMath::Make(n.Coef * b, n.Scale);
}

BigNumber operator*(const BigNumber& a, double b) {
  if (!std::isfinite(b) || b == 0.0 || a.IsZero()) return {};
  // 15 significant digits, always as d.dddddddddddddde[+-]x: the same digits as "%.15g".
  char text[32];
  const auto [end, error] = std::to_chars(text, text + sizeof text, b, std::chars_format::scientific, 14);
  if (error != std::errc()) return {};
  const std::string_view written(text, static_cast<std::size_t>(end - text));

  const bool negative = written[0] == '-';
  std::size_t pos = negative ? 1 : 0;
  int64_t mantissa = 0;
  // Gathers the digits around the point into one integer, stopping at the exponent. Fifteen digits
  // fit easily in an int64_t.
  for (; pos < written.size() && written[pos] != 'e'; ++pos) {
    if (IsDigit(written[pos])) mantissa = mantissa * 10 + (written[pos] - '0');
  }
  int exponent = 0;
  // from_chars accepts a leading '-' but not a '+', so a plus sign is stepped over.
  std::from_chars(written.data() + pos + 1 + (written[pos + 1] == '+'), written.data() + written.size(), exponent);

  const BigNumber::Impl& n = a.Get();
  // For b = 0.1 the mantissa is 100000000000000 and the exponent -1, so a whole number a gets
  // scale 0 + 14 + 1 = 15, and Make strips the zeros again.
  BigInteger product = n.Coef * (negative ? -mantissa : mantissa);
  // factor = mantissa x 10^(exponent - 14)
  int64_t scale = n.Scale + 14 - exponent;
  // A large factor drives the scale below zero, which Impl does not allow: a whole number times
  // 1e20 gives -6, so the product takes 10^6 and the scale becomes 0.
  if (scale < 0) {
    product *= BigInteger::PowerOfTen(-scale);
    scale = 0;
  }
  return BigNumberMath::Make(std::move(product), scale);
}

BigNumber operator/(const BigNumber& a, const BigNumber& b) {
  const BigNumber::Impl& x = a.Get();
  const BigNumber::Impl& y = b.Get();
  if (y.Coef.Sign() == 0 || x.Coef.Sign() == 0) return {};
  // a / b = (x.Coef / y.Coef) x 10^(y.Scale - x.Scale); keep kDivisionDigits fraction digits.
  const int64_t shift = BigNumber::kDivisionDigits + y.Scale - x.Scale;
  // A negative shift moves the power of ten to the divisor, so PowerOfTen gets no negative
  // argument. For 1 / 4 the shift is 40: 10^40 / 4 is 25 x 10^38 at scale 40, which Make reduces
  // to 0.25.
  BigInteger quotient = shift >= 0
                            ? BigInteger::DivideTruncating(x.Coef * BigInteger::PowerOfTen(shift), y.Coef)
                            : BigInteger::DivideTruncating(x.Coef, y.Coef * BigInteger::PowerOfTen(-shift));
  return BigNumberMath::Make(std::move(quotient), BigNumber::kDivisionDigits);
}

BigNumber operator/(const BigNumber& a, int64_t b) { return a / BigNumber(b); }

bool operator==(const BigNumber& a, const BigNumber& b) {
  const BigNumber::Impl& x = a.Get();
  const BigNumber::Impl& y = b.Get();
  // Normalised numbers have one representation for each value, so no aligning is needed; an Impl
  // with spare trailing zeros would compare unequal here.
  return x.Scale == y.Scale && x.Coef == y.Coef;
}

std::strong_ordering operator<=>(const BigNumber& a, const BigNumber& b) {
  const BigNumber::Impl& x = a.Get();
  const BigNumber::Impl& y = b.Get();
  const int sx = x.Coef.Sign(), sy = y.Coef.Sign();
  // Differing signs settle the order without building any power of ten.
  if (sx != sy) return sx <=> sy;
  if (x.Scale == y.Scale) return x.Coef <=> y.Coef;
  BigInteger cx, cy;
  BigNumberMath::Align(x, y, cx, cy);
  // 1.5 against 1.25 is compared as 150 against 125.
  return cx <=> cy;
}

std::ostream& operator<<(std::ostream& out, const BigNumber& n) {
  // ToFullString leaves the sign out, so it is written first.
  if (n.Sign() < 0) out << '-';
  return out << n.ToFullString();
}

}  // namespace game
