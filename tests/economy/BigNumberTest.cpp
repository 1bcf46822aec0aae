/*
 * Pins down the exact behaviour of BigNumber, a signed decimal number of arbitrary size: its text
 * forms, conversions, arithmetic, ordering and value semantics. Most tests walk a table of decimal
 * strings, build the operands from text and compare the result with a number parsed from the
 * expected text, so the arithmetic checks lean on the parsing that the text tests establish. The
 * tests share no state and can run in any order.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <compare>
#include <cstdint>
#include <limits>
#include <string>

#include "economy/BigNumber.h"

namespace game {
namespace {

std::string Repeat(char c, int n) { return std::string(static_cast<std::size_t>(n), c); }

// Full is what ToFullString gives, the magnitude without its sign; Int is what ToIntString gives,
// signed and cut toward zero. "-3.75" thus has "3.75" and "-3".
struct TextCase {
  const char* Text;
  std::string Full;
  std::string Int;
};

TEST(BigNumberText, ParsesAndWritesBothForms) {
  // Sixty digits, far beyond any built-in integer, so a detour through int64 or double would show.
  const std::string big = "123456789012345678901234567890123456789012345678901234567890";
  const TextCase cases[] = {
      {"0", "0.0", "0"},
      {"0.0", "0.0", "0"},
      {"-0", "0.0", "0"},
      {"1234", "1234", "1234"},
      {"1000", "1000", "1000"},
      {"825", "825", "825"},
      {"12.5", "12.5", "12"},
      {"12.9", "12.9", "12"},
      {"0.25", "0.25", "0"},
      {"0.5", "0.5", "0"},
      {"0.000001", "0.000001", "0"},
      {"-1", "1", "-1"},
      {"-3.75", "3.75", "-3"},
      {"-12.9", "12.9", "-12"},
      {"-0.5", "0.5", "0"},
      {"+5", "5", "5"},
      {"007", "7", "7"},
      {"12.50", "12.5", "12"},
      {"100.000", "100", "100"},
      {"9223372036854775808.5", "9223372036854775808.5", "9223372036854775808"},
      {big.c_str(), big, big},
  };
  for (const TextCase& c : cases) {
    SCOPED_TRACE(c.Text);
    const std::optional<BigNumber> parsed = BigNumber::Parse(c.Text);
    // An assertion, not an expectation, because the lines below dereference the optional.
    ASSERT_TRUE(parsed.has_value());
    EXPECT_EQ(parsed->ToFullString(), c.Full);
    EXPECT_EQ(parsed->ToIntString(), c.Int);
    EXPECT_EQ(BigNumber(c.Text), *parsed);
    // The full text reads back to the same magnitude.
    EXPECT_EQ(BigNumber(c.Full), parsed->Abs());
  }
}

TEST(BigNumberText, RejectsWhatIsNotANumber) {
  // No exponent, blanks, separators or doubled signs, and a point needs digits on both sides: ".5"
  // and "5." both fail.
  for (const char* text : {"", "abc", "1e5", "1.2.3", " 12", "12 ", "NaN", "inf", "--1", "+-1", "+", "-", ".", ".5",
                           "5.", "1,000", "0x10", "1_000", "12a"}) {
    SCOPED_TRACE(text);
    EXPECT_FALSE(BigNumber::Parse(text).has_value());
    // Parse reports bad text with an empty optional, while the constructor has no such channel and
    // falls back to zero.
    EXPECT_TRUE(BigNumber(text).IsZero());
  }
  EXPECT_TRUE(BigNumber(static_cast<const char*>(nullptr)).IsZero());
}

TEST(BigNumberText, IntegersAreExact) {
  constexpr int64_t min = std::numeric_limits<int64_t>::min();
  constexpr int64_t max = std::numeric_limits<int64_t>::max();
  // The magnitude of min is one more than max, so negating it as an int64 would overflow. Both
  // text forms must still show every digit.
  EXPECT_EQ(BigNumber(min).ToIntString(), "-9223372036854775808");
  EXPECT_EQ(BigNumber(min).ToFullString(), "9223372036854775808");
  EXPECT_EQ(BigNumber(max).ToFullString(), "9223372036854775807");
  EXPECT_EQ(BigNumber(std::numeric_limits<uint64_t>::max()).ToFullString(), "18446744073709551615");
  EXPECT_EQ(BigNumber(0).ToFullString(), "0.0");
  EXPECT_EQ(BigNumber().ToFullString(), "0.0");
  EXPECT_EQ(BigNumber(-42LL), BigNumber("-42"));

  EXPECT_EQ(BigNumber(min).ToInt64(), min);
  // The fraction is cut toward zero before the range is judged: -12.9 gives -12, and max with .9
  // added still fits. One whole step beyond either end gives nullopt.
  EXPECT_EQ(BigNumber("-12.9").ToInt64(), -12);
  EXPECT_EQ(BigNumber("9223372036854775807.9").ToInt64(), max);
  EXPECT_EQ(BigNumber("9223372036854775808").ToInt64(), std::nullopt);
  EXPECT_EQ(BigNumber("-9223372036854775809").ToInt64(), std::nullopt);
}

TEST(BigNumberText, ToDoubleRoundsToNearestAndSaturates) {
  const std::string huge = "1" + Repeat('0', 400);
  EXPECT_EQ(BigNumber("0.1").ToDouble(), 0.1);
  EXPECT_EQ(BigNumber("-12.5").ToDouble(), -12.5);
  // 2^53 + 1 lies halfway between two doubles; the tie goes to the even one, 2^53.
  EXPECT_EQ(BigNumber("9007199254740993").ToDouble(), 9007199254740992.0);
  EXPECT_EQ(BigNumber(huge).ToDouble(), std::numeric_limits<double>::infinity());
  EXPECT_EQ(BigNumber("-" + huge).ToDouble(), -std::numeric_limits<double>::infinity());
  // The value 10^-401 is far below the smallest double, so it becomes 0 rather than an error.
  EXPECT_EQ(BigNumber("0." + Repeat('0', 400) + "1").ToDouble(), 0.0);
  EXPECT_EQ(BigNumber().ToDouble(), 0.0);
}

struct BinaryCase {
  const char* A;
  const char* B;
  const char* Expected;
};

TEST(BigNumberArithmetic, AddAndSubtractAreExact) {
  const BinaryCase sums[] = {
      {"0.1", "0.2", "0.3"},     {"1.5", "-1.5", "0"},
      {"0.25", "-1", "-0.75"},   {"999999999999999999999", "1", "1000000000000000000000"},
      {"12.345", "0.655", "13"}, {"-9223372036854775808", "-9223372036854775808", "-18446744073709551616"},
  };
  // Each row is checked as a sum in both orders and as two differences, so 0.1 + 0.2 = 0.3 also
  // demands 0.3 - 0.2 = 0.1.
  for (const BinaryCase& c : sums) {
    SCOPED_TRACE(std::string(c.A) + " + " + c.B);
    const BigNumber a(c.A), b(c.B), expected(c.Expected);
    EXPECT_EQ(a + b, expected);
    EXPECT_EQ(b + a, expected);
    EXPECT_EQ(expected - b, a);
    EXPECT_EQ(expected - a, b);
    // Repeats the row with a plain integer operand, but only where b is whole and fits: "0.2"
    // converts to 0, which differs from b, so that row is skipped, while "-1" goes through.
    if (const std::optional<int64_t> small = b.ToInt64(); small && BigNumber(*small) == b) {
      EXPECT_EQ(a + *small, expected);
      EXPECT_EQ(expected - *small, a);
    }
  }
  // Opposite values cancel to the plain zero, written the same way as a default-constructed
  // number.
  EXPECT_EQ((BigNumber("1.5") + BigNumber("-1.5")).ToFullString(), "0.0");
  // Twice max does not fit in an int64, so the integer operand must be widened before adding.
  EXPECT_EQ(BigNumber(std::numeric_limits<int64_t>::max()) + std::numeric_limits<int64_t>::max(),
            BigNumber("18446744073709551614"));
}

TEST(BigNumberArithmetic, MultiplyByIntegerIsExact) {
  EXPECT_EQ((BigNumber("12.5") * 2).ToFullString(), "25");
  EXPECT_EQ(BigNumber("0.125") * -8, BigNumber(-1));
  EXPECT_EQ(BigNumber("123456789012345678901234567890") * std::numeric_limits<int32_t>::min(),
            BigNumber("-265121435638598415563859841556120862720"));
  // The product is max + 1, which would overflow if worked out in int64.
  EXPECT_EQ(BigNumber(std::numeric_limits<int64_t>::min()) * int64_t{-1}, BigNumber("9223372036854775808"));
  EXPECT_TRUE((BigNumber("5") * 0).IsZero());
}

struct ScaleCase {
  const char* A;
  double Factor;
  const char* Expected;
};

TEST(BigNumberArithmetic, MultiplyByDoubleUsesFifteenSignificantDigits) {
  const ScaleCase cases[] = {
      {"1000", 0.1, "100"},
      {"100", 1.5, "150"},
      {"3", 1.0 / 3.0, "0.999999999999999"},
      {"10", 1e20, "1000000000000000000000"},
      {"1", 1e-20, "0.00000000000000000001"},
      {"-2.5", 2.0, "-5"},
      {"2", -0.75, "-1.5"},
      {"123456789012345678901234567890", 1.1, "135802467913580246791358024679"},
      {"1", 123456789.123456789, "123456789.123457"},
      {"0", 12.5, "0"},
      {"7", std::numeric_limits<double>::quiet_NaN(), "0"},
      {"7", std::numeric_limits<double>::infinity(), "0"},
      {"7", -std::numeric_limits<double>::infinity(), "0"},
  };
  for (const ScaleCase& c : cases) {
    SCOPED_TRACE(std::string(c.A) + " * " + std::to_string(c.Factor));
    EXPECT_EQ(BigNumber(c.A) * c.Factor, BigNumber(c.Expected));
  }
  // A float is widened first, so its binary error shows at the 15th digit.
  EXPECT_EQ(BigNumber(1000) * 0.1f, BigNumber("100.000001490116"));
  // 1.5 has an exact binary form, so widening the float adds no error here.
  EXPECT_EQ(BigNumber(100) * 1.5f, BigNumber(150));
}

// The forty digits are counted after the decimal point, and the rest is dropped, not rounded: 2 /
// 3 ends in 6, and -2 / 3 is cut toward zero. So 1 / 10^40 keeps its last digit, while 1 / 10^41
// gives 0. Dividing by zero gives 0 as well.
TEST(BigNumberArithmetic, DivisionKeepsFortyDigitsTruncated) {
  const BinaryCase cases[] = {
      {"10", "4", "2.5"},
      {"12345", "10", "1234.5"},
      {"-7", "2", "-3.5"},
      {"1", "0.001", "1000"},
      {"0.5", "0.25", "2"},
      {"1", "3", "0.3333333333333333333333333333333333333333"},
      {"2", "3", "0.6666666666666666666666666666666666666666"},
      {"-2", "3", "-0.6666666666666666666666666666666666666666"},
      {"1",
       "1"
       "0000000000"
       "0000000000"
       "0000000000"
       "0000000000",
       "0.0000000000000000000000000000000000000001"},
      {"1",
       "1"
       "0000000000"
       "0000000000"
       "0000000000"
       "00000000000",
       "0"},
      {"5", "0", "0"},
      {"0", "7", "0"},
  };
  for (const BinaryCase& c : cases) {
    SCOPED_TRACE(std::string(c.A) + " / " + c.B);
    EXPECT_EQ(BigNumber(c.A) / BigNumber(c.B), BigNumber(c.Expected));
  }
  EXPECT_EQ(BigNumber("12345") / 10, BigNumber("1234.5"));
  EXPECT_TRUE((BigNumber(5) / 0).IsZero());
}

// Floor goes down, not toward zero: -17.5 becomes -18, unlike ToIntString, which would cut it to
// -17.
TEST(BigNumberArithmetic, FloorAbsSignAndNegation) {
  const struct {
    const char* Value;
    const char* Floor;
    const char* Abs;
    int Sign;
  } cases[] = {
      {"17.5", "17", "17.5", 1}, {"-17.5", "-18", "17.5", -1}, {"-17", "-17", "17", -1},    {"-0.5", "-1", "0.5", -1},
      {"0.5", "0", "0.5", 1},    {"0", "0", "0", 0},           {"1000", "1000", "1000", 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Value);
    const BigNumber n(c.Value);
    EXPECT_EQ(n.Floor(), BigNumber(c.Floor));
    EXPECT_EQ(n.Abs(), BigNumber(c.Abs));
    EXPECT_EQ(n.Sign(), c.Sign);
    EXPECT_EQ(n.IsZero(), c.Sign == 0);
    EXPECT_EQ(-(-n), n);
    EXPECT_EQ(n + -n, BigNumber());
  }
}

// Trailing zeros and the sign of a zero carry no weight, so "1.50" equals "1.5" and "-0" equals
// "0". Among negatives the larger magnitude is the smaller number.
TEST(BigNumberCompare, OrdersByValue) {
  const struct {
    const char* A;
    const char* B;
    std::strong_ordering Order;
  } cases[] = {
      {"1.50", "1.5", std::strong_ordering::equal},
      {"0", "-0", std::strong_ordering::equal},
      {"1.25", "1.5", std::strong_ordering::less},
      {"10", "9.99", std::strong_ordering::greater},
      {"-2", "-1.5", std::strong_ordering::less},
      {"-0.001", "0", std::strong_ordering::less},
      {"0.001", "0", std::strong_ordering::greater},
      {"100000000000000000000000000000", "99999999999999999999999999999.9", std::strong_ordering::greater},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.A) + " vs " + c.B);
    const BigNumber a(c.A), b(c.B);
    EXPECT_EQ(a <=> b, c.Order);
    // Comparing 0 with an ordering flips it: less becomes greater and equal stays equal, which is
    // the result expected with the operands swapped.
    EXPECT_EQ(b <=> a, 0 <=> c.Order);
    EXPECT_EQ(a == b, c.Order == 0);
    EXPECT_EQ(a != b, c.Order != 0);
    EXPECT_EQ(a < b, c.Order < 0);
    EXPECT_EQ(a <= b, c.Order <= 0);
    EXPECT_EQ(a > b, c.Order > 0);
    EXPECT_EQ(a >= b, c.Order >= 0);
  }
  // Plain integers compare directly, on either side of the operator.
  EXPECT_TRUE(BigNumber(5) > 0);
  EXPECT_TRUE(0 < BigNumber(5));
}

TEST(BigNumberValue, OperationsLeaveOperandsAlone) {
  const BigNumber a("12.5");
  const BigNumber copy = a;
  // Runs each operation on the same operand; the results are discarded, since only a and its copy
  // are checked afterwards.
  const BigNumber results[] = {a + 1, a - BigNumber("0.5"), a * 3, a * 0.5, a / 5, -a, a.Floor(), a.Abs()};
  (void)results;
  EXPECT_EQ(a.ToFullString(), "12.5");
  EXPECT_EQ(copy.ToFullString(), "12.5");

  BigNumber moved("7");
  const BigNumber taken = std::move(moved);
  EXPECT_EQ(taken, BigNumber(7));
  EXPECT_TRUE(moved.IsZero());  // NOLINT(bugprone-use-after-move): a moved-from number reads as 0
}

}  // namespace
}  // namespace game
