#pragma once
// A signed whole number of any size, as a plain value type: copies are deep, moves
// are cheap and leave the source at 0. It holds the integer arithmetic that money
// needs and nothing more; the digits live in a system library kept out of this header.
#include <compare>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

class BigInteger {
 public:
  BigInteger() noexcept;  // 0
  explicit BigInteger(int64_t value);
  static BigInteger FromUnsigned(uint64_t value);
  // Reads [+|-]digits: at least one decimal digit, leading zeros allowed; anything
  // else (spaces, a point, an empty text) gives nothing.
  static std::optional<BigInteger> Parse(std::string_view text);

  BigInteger(const BigInteger& other);
  BigInteger(BigInteger&& other) noexcept;
  BigInteger& operator=(const BigInteger& other);
  BigInteger& operator=(BigInteger&& other) noexcept;
  ~BigInteger();

  // Decimal digits with "-" when negative, no leading zeros: "0", "-42".
  std::string ToString() const;
  std::optional<int64_t> ToInt64() const;  // nothing when out of the int64 range
  int Sign() const noexcept;               // -1, 0 or 1

  // 10^exponent; exponent >= 0.
  static BigInteger PowerOfTen(int64_t exponent);
  // Divides out every factor of ten (12300 -> 123) and returns how many it removed;
  // 0 stays 0 and counts none.
  int64_t RemoveFactorsOfTen();
  // Quotients rounded toward zero (-7 / 2 = -3) and toward negative infinity
  // (-7 / 2 = -4). The divisor must not be zero.
  static BigInteger DivideTruncating(const BigInteger& a, const BigInteger& b);
  static BigInteger DivideFlooring(const BigInteger& a, const BigInteger& b);

  BigInteger operator-() const;
  BigInteger& operator+=(const BigInteger& b);
  BigInteger& operator*=(const BigInteger& b);
  friend BigInteger operator+(const BigInteger& a, const BigInteger& b);
  friend BigInteger operator-(const BigInteger& a, const BigInteger& b);
  friend BigInteger operator*(const BigInteger& a, const BigInteger& b);
  friend BigInteger operator*(const BigInteger& a, int64_t b);

  friend bool operator==(const BigInteger& a, const BigInteger& b) noexcept;
  friend std::strong_ordering operator<=>(const BigInteger& a, const BigInteger& b) noexcept;

 private:
  struct Access;  // BigInteger.cpp: the library's view of storage_

  // The library's own number record, in place: no allocation beyond the digits
  // themselves, and a 0 allocates nothing. BigInteger.cpp checks that it fits.
  static constexpr std::size_t kStorageBytes = 16;
  alignas(8) unsigned char storage_[kStorageBytes];
};

}  // namespace engine
