/*
 * Wraps GMP integers as a value type by keeping GMP's record inside the object's own bytes. Each
 * constructor leaves an initialised record and the destructor clears it, so every method may hand
 * the record straight to GMP. Static functions and binary operators start from a fresh 0 and let
 * GMP write the result into it. Moves transfer the record byte for byte and then give the source a
 * new 0, so that no two objects own the same digits.
 */
#include "platform/core/BigInteger.h"

#include <gmp.h>

#include <cassert>
#include <cstring>
#include <new>

namespace engine {

// storage_ holds a GMP integer record (alloc, size, limb pointer) in place; GMP
// only ever sees it through these two functions.
struct BigInteger::Access {
  static_assert(sizeof(__mpz_struct) == kStorageBytes, "the header's storage must match GMP's record");
  static_assert(alignof(__mpz_struct) <= 8, "the header's storage alignment must suit GMP's record");
  static_assert(sizeof(long) == sizeof(int64_t), "GMP's signed long has to hold an int64_t");

  // The record is created inside a byte array, so launder is needed to get a usable pointer to it
  // from the array's address.
  static mpz_ptr Z(BigInteger& n) noexcept { return std::launder(reinterpret_cast<mpz_ptr>(n.storage_)); }
  static mpz_srcptr Z(const BigInteger& n) noexcept {
    return std::launder(reinterpret_cast<mpz_srcptr>(n.storage_));
  }
};

namespace {

constexpr bool IsDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

// Since GMP 6.2 an initialised record points at a shared dummy limb, so a 0 costs no allocation.
BigInteger::BigInteger() noexcept { mpz_init(Access::Z(*this)); }

BigInteger::BigInteger(int64_t value) { mpz_init_set_si(Access::Z(*this), static_cast<long>(value)); }

// A separate factory, because values above the int64 maximum would turn negative through the
// signed constructor.
BigInteger BigInteger::FromUnsigned(uint64_t value) {
  BigInteger result;
  mpz_set_ui(Access::Z(result), static_cast<unsigned long>(value));
  return result;
}

std::optional<BigInteger> BigInteger::Parse(std::string_view text) {
  std::size_t start = 0;
  if (!text.empty() && (text[0] == '-' || text[0] == '+')) start = 1;
  // Catches both an empty text and a lone sign; text[0] below is valid because of it.
  if (start == text.size()) return std::nullopt;
  // The digits are checked here because mpz_set_str accepts white space within the number, which
  // this format does not allow.
  for (std::size_t i = start; i < text.size(); ++i) {
    if (!IsDigit(text[i])) return std::nullopt;
  }
  // GMP reads a terminated text and takes "-" but not "+".
  std::string terminated(text.substr(text[0] == '+' ? 1 : 0));
  BigInteger result;
  if (mpz_set_str(Access::Z(result), terminated.c_str(), 10) != 0) return std::nullopt;
  return result;
}

BigInteger::BigInteger(const BigInteger& other) { mpz_init_set(Access::Z(*this), Access::Z(other)); }

BigInteger::BigInteger(BigInteger&& other) noexcept {
  // The bytes include the pointer to the digits, so ownership moves without copying them.
  // Initialising other again stops its destructor from freeing what this object now holds.
  std::memcpy(storage_, other.storage_, kStorageBytes);
  mpz_init(Access::Z(other));
}

BigInteger& BigInteger::operator=(const BigInteger& other) {
  // Assigning an object to itself is fine here: mpz_set accepts the same record as source and
  // target.
  mpz_set(Access::Z(*this), Access::Z(other));
  return *this;
}

BigInteger& BigInteger::operator=(BigInteger&& other) noexcept {
  // Without this test a self-move would free the digits and then lose the value.
  if (this != &other) {
    mpz_clear(Access::Z(*this));
    std::memcpy(storage_, other.storage_, kStorageBytes);
    mpz_init(Access::Z(other));
  }
  return *this;
}

BigInteger::~BigInteger() { mpz_clear(Access::Z(*this)); }

std::string BigInteger::ToString() const {
  mpz_srcptr z = Access::Z(*this);
  // mpz_sizeinbase may count one digit too many; room for the sign and the terminator too.
  std::string text(mpz_sizeinbase(z, 10) + 2, '\0');
  mpz_get_str(text.data(), 10, z);
  // Cuts the text at GMP's terminator. For -42 the buffer has at least 4 characters, "-42" and the
  // terminator fill them, and 3 remain.
  text.resize(std::strlen(text.c_str()));
  return text;
}

std::optional<int64_t> BigInteger::ToInt64() const {
  mpz_srcptr z = Access::Z(*this);
  if (!mpz_fits_slong_p(z)) return std::nullopt;
  return static_cast<int64_t>(mpz_get_si(z));
}

int BigInteger::Sign() const noexcept { return mpz_sgn(Access::Z(*this)); }

BigInteger BigInteger::PowerOfTen(int64_t exponent) {
  // A negative exponent would become a huge unsigned one in the cast below, so callers must rule
  // it out; the assert is gone in NDEBUG builds.
  assert(exponent >= 0);
  BigInteger result;
  mpz_ui_pow_ui(Access::Z(result), 10, static_cast<unsigned long>(exponent));
  return result;
}

int64_t BigInteger::RemoveFactorsOfTen() {
  mpz_ptr z = Access::Z(*this);
  // Zero has to leave early, as it can be divided by ten without end. The divisibility test also
  // spares the common case the temporary below.
  if (mpz_sgn(z) == 0 || !mpz_divisible_ui_p(z, 10)) return 0;
  mpz_t ten;
  mpz_init_set_ui(ten, 10);
  // For 12300, mpz_remove leaves 123 in z and returns 2.
  const auto removed = static_cast<int64_t>(mpz_remove(z, z, ten));
  mpz_clear(ten);
  return removed;
}

BigInteger BigInteger::DivideTruncating(const BigInteger& a, const BigInteger& b) {
  // GMP raises a fatal error on division by zero rather than returning one, so the caller must
  // check the divisor first.
  assert(b.Sign() != 0);
  BigInteger result;
  mpz_tdiv_q(Access::Z(result), Access::Z(a), Access::Z(b));
  return result;
}

BigInteger BigInteger::DivideFlooring(const BigInteger& a, const BigInteger& b) {
  assert(b.Sign() != 0);
  BigInteger result;
  mpz_fdiv_q(Access::Z(result), Access::Z(a), Access::Z(b));
  return result;
}

BigInteger BigInteger::operator-() const {
  BigInteger result;
  mpz_neg(Access::Z(result), Access::Z(*this));
  return result;
}

BigInteger& BigInteger::operator+=(const BigInteger& b) {
  // GMP lets the result overlap its operands, so a += a works too, as does a *= a below.
  mpz_add(Access::Z(*this), Access::Z(*this), Access::Z(b));
  return *this;
}

BigInteger& BigInteger::operator*=(const BigInteger& b) {
  mpz_mul(Access::Z(*this), Access::Z(*this), Access::Z(b));
  return *this;
}

BigInteger operator+(const BigInteger& a, const BigInteger& b) {
  BigInteger result;
  mpz_add(BigInteger::Access::Z(result), BigInteger::Access::Z(a), BigInteger::Access::Z(b));
  return result;
}

BigInteger operator-(const BigInteger& a, const BigInteger& b) {
  BigInteger result;
  mpz_sub(BigInteger::Access::Z(result), BigInteger::Access::Z(a), BigInteger::Access::Z(b));
  return result;
}

BigInteger operator*(const BigInteger& a, const BigInteger& b) {
  BigInteger result;
  mpz_mul(BigInteger::Access::Z(result), BigInteger::Access::Z(a), BigInteger::Access::Z(b));
  return result;
}

BigInteger operator*(const BigInteger& a, int64_t b) {
  BigInteger result;
  mpz_mul_si(BigInteger::Access::Z(result), BigInteger::Access::Z(a), static_cast<long>(b));
  return result;
}

bool operator==(const BigInteger& a, const BigInteger& b) noexcept { return mpz_cmp(BigInteger::Access::Z(a), BigInteger::Access::Z(b)) == 0; }

std::strong_ordering operator<=>(const BigInteger& a, const BigInteger& b) noexcept {
  // mpz_cmp promises only the sign of its result, not -1 or 1, so it is compared with 0 to get the
  // ordering.
  return mpz_cmp(BigInteger::Access::Z(a), BigInteger::Access::Z(b)) <=> 0;
}

}  // namespace engine
