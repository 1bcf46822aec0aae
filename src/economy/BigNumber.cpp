#include "economy/BigNumber.h"

#include <gmpxx.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <ostream>

namespace game {

// value = Coef x 10^-Scale, Scale >= 0, and Coef has no trailing zero digit while Scale > 0.
struct BigNumber::Impl {
  mpz_class Coef;
  int64_t Scale = 0;
};

namespace {

static_assert(sizeof(long) == sizeof(int64_t), "GMP's signed long has to hold an int64_t");

mpz_class Pow10(int64_t exponent) {
  mpz_class result;
  mpz_ui_pow_ui(result.get_mpz_t(), 10, static_cast<unsigned long>(exponent));
  return result;
}

constexpr bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The digits of |value|, no sign.
std::string MagnitudeDigits(const mpz_class& value) {
  std::string text(mpz_sizeinbase(value.get_mpz_t(), 10) + 2, '\0');
  mpz_get_str(text.data(), 10, value.get_mpz_t());
  text.resize(std::strlen(text.c_str()));
  if (!text.empty() && text[0] == '-') text.erase(0, 1);
  return text;
}

}  // namespace

const BigNumber::Impl& BigNumber::Get() const {
  static const Impl zero;
  return impl_ ? *impl_ : zero;
}

// Normalising and aligning, shared by the members and the operators.
struct BigNumberMath {
  using Impl = BigNumber::Impl;

  // The number coef x 10^-scale, normalised; zero needs no storage.
  static BigNumber Make(mpz_class coef, int64_t scale) {
    if (coef == 0) return {};
    if (scale > 0 && mpz_divisible_ui_p(coef.get_mpz_t(), 10)) {
      const mpz_class ten(10);
      const auto removed = static_cast<int64_t>(mpz_remove(coef.get_mpz_t(), coef.get_mpz_t(), ten.get_mpz_t()));
      if (removed > scale) {
        coef *= Pow10(removed - scale);
        scale = 0;
      } else {
        scale -= removed;
      }
    }
    return BigNumber(std::make_shared<const Impl>(Impl{std::move(coef), scale}));
  }

  // The coefficients of a and b at their common scale, which is returned.
  static int64_t Align(const Impl& a, const Impl& b, mpz_class& ca, mpz_class& cb) {
    if (a.Scale == b.Scale) {
      ca = a.Coef;
      cb = b.Coef;
    } else if (a.Scale < b.Scale) {
      ca = a.Coef * Pow10(b.Scale - a.Scale);
      cb = b.Coef;
    } else {
      ca = a.Coef;
      cb = b.Coef * Pow10(a.Scale - b.Scale);
    }
    return std::max(a.Scale, b.Scale);
  }
};

BigNumber::BigNumber(int64_t value) {
  if (value != 0) impl_ = std::make_shared<const Impl>(Impl{mpz_class(static_cast<long>(value)), 0});
}

BigNumber::BigNumber(uint64_t value) {
  if (value != 0) impl_ = std::make_shared<const Impl>(Impl{mpz_class(static_cast<unsigned long>(value)), 0});
}

BigNumber::BigNumber(const char* text) : BigNumber(text ? std::string_view(text) : std::string_view()) {}

BigNumber::BigNumber(std::string_view text) {
  if (std::optional<BigNumber> parsed = Parse(text)) impl_ = std::move(parsed->impl_);
}

std::optional<BigNumber> BigNumber::Parse(std::string_view text) {
  std::size_t pos = 0;
  const bool negative = !text.empty() && text[0] == '-';
  if (!text.empty() && (text[0] == '-' || text[0] == '+')) ++pos;

  std::string digits;
  digits.reserve(text.size() + 1);
  if (negative) digits.push_back('-');
  const std::size_t intStart = pos;
  while (pos < text.size() && IsDigit(text[pos])) digits.push_back(text[pos++]);
  if (pos == intStart) return std::nullopt;

  int64_t scale = 0;
  if (pos < text.size() && text[pos] == '.') {
    const std::size_t fracStart = ++pos;
    while (pos < text.size() && IsDigit(text[pos])) digits.push_back(text[pos++]);
    scale = static_cast<int64_t>(pos - fracStart);
    if (scale == 0) return std::nullopt;
  }
  if (pos != text.size()) return std::nullopt;

  mpz_class coef;
  if (mpz_set_str(coef.get_mpz_t(), digits.c_str(), 10) != 0) return std::nullopt;
  return BigNumberMath::Make(std::move(coef), scale);
}

std::string BigNumber::ToFullString() const {
  const Impl& n = Get();
  if (n.Coef == 0) return "0.0";
  std::string digits = MagnitudeDigits(n.Coef);
  if (n.Scale == 0) return digits;
  const auto scale = static_cast<std::size_t>(n.Scale);
  if (digits.size() <= scale) return "0." + std::string(scale - digits.size(), '0') + digits;
  digits.insert(digits.size() - scale, 1, '.');
  return digits;
}

std::string BigNumber::ToIntString() const {
  const Impl& n = Get();
  if (n.Scale == 0) return n.Coef.get_str();
  mpz_class whole;
  mpz_tdiv_q(whole.get_mpz_t(), n.Coef.get_mpz_t(), Pow10(n.Scale).get_mpz_t());
  return whole.get_str();
}

std::optional<int64_t> BigNumber::ToInt64() const {
  const Impl& n = Get();
  mpz_class whole;
  if (n.Scale == 0)
    whole = n.Coef;
  else
    mpz_tdiv_q(whole.get_mpz_t(), n.Coef.get_mpz_t(), Pow10(n.Scale).get_mpz_t());
  if (!mpz_fits_slong_p(whole.get_mpz_t())) return std::nullopt;
  return static_cast<int64_t>(mpz_get_si(whole.get_mpz_t()));
}

double BigNumber::ToDouble() const {
  if (IsZero()) return 0.0;
  // The decimal text gives a correctly rounded double.
  std::string text = Sign() < 0 ? "-" : "";
  text += ToFullString();
  double value = 0.0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  (void)end;
  if (error == std::errc::result_out_of_range) {
    const bool underflow = Abs() < BigNumber(1);
    value = underflow ? 0.0 : std::numeric_limits<double>::infinity();
    if (Sign() < 0) value = -value;
  }
  return value;
}

bool BigNumber::IsZero() const { return Get().Coef == 0; }

int BigNumber::Sign() const { return sgn(Get().Coef); }

BigNumber BigNumber::Abs() const {
  if (Sign() >= 0) return *this;
  return -*this;
}

BigNumber BigNumber::Floor() const {
  const Impl& n = Get();
  if (n.Scale == 0) return *this;
  mpz_class whole;
  mpz_fdiv_q(whole.get_mpz_t(), n.Coef.get_mpz_t(), Pow10(n.Scale).get_mpz_t());
  return BigNumberMath::Make(std::move(whole), 0);
}

BigNumber BigNumber::operator-() const {
  const Impl& n = Get();
  if (n.Coef == 0) return {};
  return BigNumber(std::make_shared<const Impl>(Impl{-n.Coef, n.Scale}));
}

BigNumber operator+(const BigNumber& a, const BigNumber& b) {
  if (b.IsZero()) return a;
  if (a.IsZero()) return b;
  const BigNumber::Impl& x = a.Get();
  const BigNumber::Impl& y = b.Get();
  if (x.Scale == y.Scale) return BigNumberMath::Make(x.Coef + y.Coef, x.Scale);
  mpz_class cx, cy;
  const int64_t scale = BigNumberMath::Align(x, y, cx, cy);
  return BigNumberMath::Make(cx + cy, scale);
}

BigNumber operator+(const BigNumber& a, int64_t b) {
  if (b == 0) return a;
  const BigNumber::Impl& n = a.Get();
  mpz_class sum(static_cast<long>(b));
  if (n.Scale > 0) sum *= Pow10(n.Scale);
  sum += n.Coef;
  return BigNumberMath::Make(std::move(sum), n.Scale);
}

BigNumber operator-(const BigNumber& a, const BigNumber& b) {
  if (b.IsZero()) return a;
  const BigNumber::Impl& x = a.Get();
  const BigNumber::Impl& y = b.Get();
  if (x.Scale == y.Scale) return BigNumberMath::Make(x.Coef - y.Coef, x.Scale);
  mpz_class cx, cy;
  const int64_t scale = BigNumberMath::Align(x, y, cx, cy);
  return BigNumberMath::Make(cx - cy, scale);
}

BigNumber operator-(const BigNumber& a, int64_t b) {
  if (b == 0) return a;
  const BigNumber::Impl& n = a.Get();
  mpz_class difference(static_cast<long>(b));
  if (n.Scale > 0) difference *= Pow10(n.Scale);
  difference = n.Coef - difference;
  return BigNumberMath::Make(std::move(difference), n.Scale);
}

BigNumber operator*(const BigNumber& a, int32_t b) { return a * static_cast<int64_t>(b); }

BigNumber operator*(const BigNumber& a, int64_t b) {
  if (b == 1) return a;
  const BigNumber::Impl& n = a.Get();
  return BigNumberMath::Make(n.Coef * static_cast<long>(b), n.Scale);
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
  long mantissa = 0;
  for (; pos < written.size() && written[pos] != 'e'; ++pos) {
    if (IsDigit(written[pos])) mantissa = mantissa * 10 + (written[pos] - '0');
  }
  int exponent = 0;
  std::from_chars(written.data() + pos + 1 + (written[pos + 1] == '+'), written.data() + written.size(), exponent);

  const BigNumber::Impl& n = a.Get();
  mpz_class product = n.Coef * (negative ? -mantissa : mantissa);
  // factor = mantissa x 10^(exponent - 14)
  int64_t scale = n.Scale + 14 - exponent;
  if (scale < 0) {
    product *= Pow10(-scale);
    scale = 0;
  }
  return BigNumberMath::Make(std::move(product), scale);
}

BigNumber operator/(const BigNumber& a, const BigNumber& b) {
  const BigNumber::Impl& x = a.Get();
  const BigNumber::Impl& y = b.Get();
  if (y.Coef == 0 || x.Coef == 0) return {};
  // a / b = (x.Coef / y.Coef) x 10^(y.Scale - x.Scale); keep kDivisionDigits fraction digits.
  const int64_t shift = BigNumber::kDivisionDigits + y.Scale - x.Scale;
  mpz_class numerator = x.Coef;
  mpz_class denominator = y.Coef;
  if (shift >= 0)
    numerator *= Pow10(shift);
  else
    denominator *= Pow10(-shift);
  mpz_class quotient;
  mpz_tdiv_q(quotient.get_mpz_t(), numerator.get_mpz_t(), denominator.get_mpz_t());
  return BigNumberMath::Make(std::move(quotient), BigNumber::kDivisionDigits);
}

BigNumber operator/(const BigNumber& a, int64_t b) { return a / BigNumber(b); }

bool operator==(const BigNumber& a, const BigNumber& b) {
  const BigNumber::Impl& x = a.Get();
  const BigNumber::Impl& y = b.Get();
  return x.Scale == y.Scale && x.Coef == y.Coef;
}

std::strong_ordering operator<=>(const BigNumber& a, const BigNumber& b) {
  const BigNumber::Impl& x = a.Get();
  const BigNumber::Impl& y = b.Get();
  int result = 0;
  const int sx = sgn(x.Coef), sy = sgn(y.Coef);
  if (sx != sy) {
    result = sx - sy;
  } else if (x.Scale == y.Scale) {
    result = cmp(x.Coef, y.Coef);
  } else {
    mpz_class cx, cy;
    BigNumberMath::Align(x, y, cx, cy);
    result = cmp(cx, cy);
  }
  return result <=> 0;
}

std::ostream& operator<<(std::ostream& out, const BigNumber& n) {
  if (n.Sign() < 0) out << '-';
  return out << n.ToFullString();
}

}  // namespace game
