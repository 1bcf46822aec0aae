/*
 * Checks whole-number arithmetic of unlimited size, mostly by comparing decimal text. Values
 * usually enter through Num and leave through ToString, so the other tests rest on parsing and
 * printing being right; when several fail together, look at ParseThenPrint first. The tables
 * concentrate on signs, zero, the limits of int64_t and numbers hundreds of digits long. PrintTo
 * has to stay in BigInteger's own namespace, because GoogleTest finds it by argument-dependent
 * lookup.
 */
#include "platform/core/BigInteger.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <utility>

namespace engine {
// Failure messages show the number, not its bytes.
void PrintTo(const BigInteger& n, std::ostream* out) { *out << n.ToString(); }
}  // namespace engine

using engine::BigInteger;

namespace {

// Bad text records a failure and yields zero, so the test goes on to its other cases instead of
// reading an empty optional.
BigInteger Num(std::string_view text) {
  std::optional<BigInteger> parsed = BigInteger::Parse(text);
  EXPECT_TRUE(parsed.has_value()) << "not a number: " << text;
  return parsed ? *parsed : BigInteger();
}

// count digits cycling 1..9 (no zero, so no factor of ten hides in them).
std::string Digits(int count) {
  std::string text;
  for (int i = 0; i < count; ++i) text.push_back(static_cast<char>('1' + i % 9));
  return text;
}

// Nearly 1000 bits, so it spans many machine words. 300 digits are 33 full cycles and three more,
// so it ends in 123.
const std::string kHuge = Digits(300);
const std::string kOneThen40Zeros = "1" + std::string(40, '0');

// Zero has a single form: a minus sign in front of it is dropped, as are plus signs and leading
// zeros. 18446744073709551616 is 2^64, whose lowest 64 bits are all zero.
TEST(BigIntegerTest, ParseThenPrint) {
  const struct {
    std::string text, printed;
  } cases[] = {
      {"0", "0"},
      {"-0", "0"},
      {"+0", "0"},
      {"000", "0"},
      {"7", "7"},
      {"+17", "17"},
      {"-42", "-42"},
      {"-000123", "-123"},
      {"9223372036854775807", "9223372036854775807"},
      {"9223372036854775808", "9223372036854775808"},
      {"-9223372036854775809", "-9223372036854775809"},
      {"18446744073709551616", "18446744073709551616"},
      {kHuge, kHuge},
      {"-" + kHuge, "-" + kHuge},
      {"+00" + kHuge, kHuge},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const BigInteger n = Num(c.text);
    EXPECT_EQ(n.ToString(), c.printed);
    EXPECT_EQ(Num(n.ToString()), n);  // the printed text reads back as the same number
  }
}

TEST(BigIntegerTest, BadTextIsNoNumber) {
  using namespace std::string_view_literals;
  // The sv suffix takes the length from the literal, so the text with the NUL keeps all three
  // characters. That literal is written in two parts because \0 followed directly by 2 would be
  // read as one octal escape.
  const std::string_view cases[] = {
      ""sv,  "-"sv,   "+"sv,    " 1"sv,  "1 "sv,  "1 000"sv, "1.5"sv,  "1."sv,   ".5"sv,
      "12a"sv, "--1"sv, "+-1"sv, "-+1"sv, "1-"sv, "0x10"sv,  "1e5"sv,  "inf"sv,  "nan"sv,
      "1,000"sv, "\t7"sv, "7\n"sv,
      "1\0"
      "2"sv,  // a NUL inside the text must not end the number early
      "\xd9\xa1"sv,  // a digit of another script
  };
  for (const std::string_view text : cases) {
    SCOPED_TRACE(std::string(text));
    EXPECT_FALSE(BigInteger::Parse(text).has_value());
  }
}

// The two roundings differ only when the signs differ and the division leaves a remainder: -7 / 2
// is -3.5, which truncates to -3 and floors to -4. This holds for tiny quotients too: -1 divided
// by 10^40 gives 0 and -1.
TEST(BigIntegerTest, DivisionsRoundTowardZeroOrDown) {
  const struct {
    std::string a, b, truncated, floored;
  } cases[] = {
      {"7", "2", "3", "3"},
      {"-7", "2", "-3", "-4"},
      {"7", "-2", "-3", "-4"},
      {"-7", "-2", "3", "3"},
      {"-6", "2", "-3", "-3"},  // exact: both agree
      {"0", "-5", "0", "0"},
      {"-1", kOneThen40Zeros, "0", "-1"},
      {"1", "-" + kOneThen40Zeros, "0", "-1"},
      {"-" + kOneThen40Zeros, "3", "-3333333333333333333333333333333333333333",
       "-3333333333333333333333333333333333333334"},
      {kHuge + "00", "-100", "-" + kHuge, "-" + kHuge},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.a + " / " + c.b);
    EXPECT_EQ(BigInteger::DivideTruncating(Num(c.a), Num(c.b)).ToString(), c.truncated);
    EXPECT_EQ(BigInteger::DivideFlooring(Num(c.a), Num(c.b)).ToString(), c.floored);
  }
}

TEST(BigIntegerTest, PowersOfTen) {
  EXPECT_EQ(BigInteger::PowerOfTen(0).ToString(), "1");
  EXPECT_EQ(BigInteger::PowerOfTen(1).ToString(), "10");
  EXPECT_EQ(BigInteger::PowerOfTen(40).ToString(), kOneThen40Zeros);
  // 10^18 is the largest power of ten an int64_t can hold; 10^19 must come back empty, not wrapped
  // round.
  EXPECT_EQ(BigInteger::PowerOfTen(18).ToInt64(), std::optional<int64_t>(1'000'000'000'000'000'000));
  EXPECT_EQ(BigInteger::PowerOfTen(19).ToInt64(), std::nullopt);
}

// The number removed is the smaller of the counts of twos and fives: 250 is 2 * 5 * 5 * 5, so one
// ten goes and 25 stays. Zero could be divided by ten for ever, so it has to be left alone with a
// count of 0.
TEST(BigIntegerTest, RemoveFactorsOfTen) {
  const struct {
    std::string before, after;
    int64_t removed;
  } cases[] = {
      {"12300", "123", 2},
      {"-5000", "-5", 3},
      {"250", "25", 1},  // a lone 5 and a lone 2 are no factor of ten on their own
      {"1050", "105", 1},
      {"7", "7", 0},
      {"-1", "-1", 0},
      {"0", "0", 0},
      {"10", "1", 1},
      {"1" + std::string(200, '0'), "1", 200},
      {kHuge + std::string(45, '0'), kHuge, 45},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.before);
    BigInteger n = Num(c.before);
    // Changes n in place and returns the count, so the remaining value is checked afterwards.
    EXPECT_EQ(n.RemoveFactorsOfTen(), c.removed);
    EXPECT_EQ(n.ToString(), c.after);
  }
}

// The negative range reaches one further than the positive: -2^63 fits, 2^63 does not.
// 18446744073709551615 has its low 64 bits all set, so taking just those bits would wrongly give
// -1.
TEST(BigIntegerTest, Int64Edges) {
  constexpr int64_t kMax = std::numeric_limits<int64_t>::max();
  constexpr int64_t kMin = std::numeric_limits<int64_t>::min();
  const struct {
    std::string text;
    std::optional<int64_t> value;
  } cases[] = {
      {"0", 0},
      {"-1", -1},
      {"9223372036854775807", kMax},
      {"-9223372036854775808", kMin},
      {"9223372036854775808", std::nullopt},
      {"-9223372036854775809", std::nullopt},
      {"18446744073709551615", std::nullopt},
      {kHuge, std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(Num(c.text).ToInt64(), c.value);
  }
  EXPECT_EQ(BigInteger(kMax).ToString(), "9223372036854775807");
  EXPECT_EQ(BigInteger(kMin).ToString(), "-9223372036854775808");
  EXPECT_EQ(BigInteger::FromUnsigned(std::numeric_limits<uint64_t>::max()).ToString(), "18446744073709551615");
  EXPECT_EQ((BigInteger(kMax) + BigInteger(1)).ToString(), "9223372036854775808");
  EXPECT_EQ((BigInteger(kMin) - BigInteger(1)).ToString(), "-9223372036854775809");
  // Negating the smallest int64_t overflows in built-in arithmetic; here it must give 2^63.
  EXPECT_EQ((-BigInteger(kMin)).ToString(), "9223372036854775808");
  // The right operand is a plain int64_t. The result is 2^126, positive because both signs are
  // negative.
  EXPECT_EQ((BigInteger(kMin) * kMin).ToString(), "85070591730234615865843651857942052864");
  EXPECT_EQ((BigInteger(kMax) * int64_t{-1}).ToInt64(), -kMax);
}

TEST(BigIntegerTest, ArithmeticBeyondInt64) {
  const BigInteger huge = Num(kHuge);
  // Results that cancel out must equal a default-constructed zero, whatever size the operands had.
  EXPECT_EQ(huge - huge, BigInteger());
  EXPECT_EQ(huge + -huge, BigInteger());
  EXPECT_EQ((huge * BigInteger::PowerOfTen(3)).ToString(), kHuge + "000");
  EXPECT_EQ(BigInteger::DivideTruncating(huge * huge, huge), huge);
  EXPECT_EQ((Num("99999999999999999999") + BigInteger(1)).ToString(), "100000000000000000000");
  EXPECT_EQ((Num("-12345678901234567890") * Num("-98765432109876543210")).ToString(),
            "1219326311370217952237463801111263526900");

  // The compound operators change the left side in place, here from a small value to one beyond 64
  // bits, and the sum also changes sign.
  BigInteger sum(5);
  sum += Num("-" + kOneThen40Zeros);
  EXPECT_EQ(sum.ToString(), "-9999999999999999999999999999999999999995");
  BigInteger product(-3);
  product *= BigInteger::PowerOfTen(20);
  EXPECT_EQ(product.ToString(), "-300000000000000000000");
}

// Compares every pair in both directions. The list is sorted, so comparing two indexes gives the
// expected order of the numbers. Among negatives the longer number is the smaller one, which a
// comparison by length alone would get wrong.
TEST(BigIntegerTest, OrderAndSign) {
  // Ascending, with equal values written differently in between.
  const std::string ascending[] = {"-" + kHuge, "-" + kOneThen40Zeros, "-9223372036854775809", "-1", "0",
                                   "1",         "9223372036854775808", kOneThen40Zeros,        kHuge};
  constexpr int kCount = static_cast<int>(std::size(ascending));
  for (int i = 0; i < kCount; ++i) {
    const BigInteger a = Num(ascending[i]);
    EXPECT_EQ(a.Sign(), ascending[i][0] == '-' ? -1 : (ascending[i] == "0" ? 0 : 1)) << ascending[i];
    for (int j = 0; j < kCount; ++j) {
      const BigInteger b = Num(ascending[j]);
      EXPECT_EQ(a <=> b, i <=> j) << ascending[i] << " vs " << ascending[j];
      EXPECT_EQ(a == b, i == j) << ascending[i] << " vs " << ascending[j];
    }
  }
  EXPECT_EQ(Num("-0007"), BigInteger(-7));
  EXPECT_EQ(Num(kHuge), Num("000" + kHuge));
}

TEST(BigIntegerTest, CopiesAreDeepAndMovesLeaveZero) {
  BigInteger original = Num(kHuge);
  BigInteger copy = original;
  // Changing the copy must not show in the original, as it would if the two shared their digits.
  copy += BigInteger(1);
  EXPECT_EQ(original.ToString(), kHuge);
  copy = original;
  EXPECT_EQ(copy, original);

  // The standard library promises only a valid, unspecified value after most moves; this type is
  // held to more, namely zero.
  BigInteger moved = std::move(copy);
  EXPECT_EQ(moved, original);
  EXPECT_EQ(copy.Sign(), 0);  // NOLINT(bugprone-use-after-move): a moved-from integer is 0
  copy = BigInteger(12);      // and usable again
  EXPECT_EQ(copy.ToString(), "12");

  // The target starts with a value of its own. A move that merely swapped the two would leave 99
  // in the source, so the check for 0 below rules that out.
  BigInteger target(99);
  target = std::move(moved);
  EXPECT_EQ(target, original);
  EXPECT_EQ(moved.ToString(), "0");  // NOLINT(bugprone-use-after-move)
}

}  // namespace
