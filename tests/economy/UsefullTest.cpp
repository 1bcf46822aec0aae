/*
 * Checks the static helpers of Usefull one by one, mostly by running a table of inputs and
 * expected results through a single call. The tables lean on edges: crossed bounds, malformed
 * text, the last value before a unit changes. The number formatting and the letter codes belong
 * together, since amounts from 10^18 up take their unit from the same letter series. The clock
 * test differs in that its result depends on whether an engine exists.
 */
#include <gtest/gtest.h>

#include <string>

#include "economy/Usefull.h"
#include "platform/app/DeviceClock.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"

namespace game {
namespace {

// 10^exponent.
BigNumber PowerOfTen(int exponent) { return BigNumber("1" + std::string(static_cast<std::size_t>(exponent), '0')); }

// The last two rows cross the bounds. With 5..3, the input 1 is below the minimum, yet the result
// is 3, so the maximum has the last word.
TEST(Usefull, CheckValidIntClampsWithMaxWinning) {
  const struct {
    int Num, Min, Max, Expected;
  } cases[] = {
      {5, 0, 3, 3}, {-2, 0, 3, 0}, {2, 0, 3, 2}, {0, 0, 3, 0}, {3, 0, 3, 3}, {1, 5, 3, 3}, {9, 5, 3, 3},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Usefull::CheckValid_Int(c.Num, c.Min, c.Max), c.Expected) << c.Num << " in " << c.Min << ".." << c.Max;
  }
}

// Six or eight digits in either case are read, after at most one '#', and the fourth pair is
// alpha: "00000080" is black at 128. Text of another length or with a character that is no hex
// digit gives white.
TEST(Usefull, HexToColorReadsChannelBytes) {
  const struct {
    const char* Hex;
    engine::Color Expected;
  } cases[] = {
      {"FFF047", engine::Color::FromBytes(255, 240, 71)},
      {"7F80C5", engine::Color::FromBytes(127, 128, 197)},
      {"00000080", engine::Color::FromBytes(0, 0, 0, 128)},
      {"#7f80c5", engine::Color::FromBytes(127, 128, 197)},
      {"fFf047Ff", engine::Color::FromBytes(255, 240, 71, 255)},
      {"", engine::Color::White()},
      {"#", engine::Color::White()},
      {"FFF", engine::Color::White()},
      {"FFF0470", engine::Color::White()},
      {"00000080FF", engine::Color::White()},
      {"00G000", engine::Color::White()},
      {"00000 80", engine::Color::White()},
      {"##000000", engine::Color::White()},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Hex);
    const engine::Color color = Usefull::HexToColor(c.Hex);
    EXPECT_FLOAT_EQ(color.r, c.Expected.r);
    EXPECT_FLOAT_EQ(color.g, c.Expected.g);
    EXPECT_FLOAT_EQ(color.b, c.Expected.b);
    EXPECT_FLOAT_EQ(color.a, c.Expected.a);
  }
}

// A mask of zero asks for nothing and so holds even for zero flags, while 0b0111 fails against
// 0b0110 for its lowest bit alone. -1 has every bit set.
TEST(Usefull, IsFlagTrueNeedsEveryBit) {
  const struct {
    int Flags, Value;
    bool Expected;
  } cases[] = {
      {0b1011, 0b0011, true},  {0b1011, 0b1000, true}, {0b1011, 0b0100, false},
      {0b0110, 0b0111, false}, {0b0000, 0b0000, true}, {-1, 0x40000000, true},
  };
  for (const auto& c : cases) EXPECT_EQ(Usefull::IsFlagTrue(c.Flags, c.Value), c.Expected) << c.Flags << " " << c.Value;
}

// Up to four digits stand as they are; beyond that digits are cut, not rounded, so 999999 stays
// "999.9K" and does not become "1.000M". From 10^18 each further factor of 1000 moves one letter
// code on.
TEST(Usefull, BigNumberStringShowsFourDigitsAndAUnit) {
  const struct {
    BigNumber Value;
    const char* Expected;
  } cases[] = {
      {BigNumber(0), "0"},
      {BigNumber(7), "7"},
      {BigNumber(1234), "1234"},
      {BigNumber(10000), "10.00K"},
      {BigNumber(12345), "12.34K"},
      {BigNumber(123456), "123.4K"},
      {BigNumber(999999), "999.9K"},
      {BigNumber(1000000), "1.000M"},
      {BigNumber(1234567), "1.234M"},
      {PowerOfTen(9), "1.000B"},
      {PowerOfTen(12), "1.000T"},
      {PowerOfTen(15), "1.000Q"},
      {PowerOfTen(17), "100.0Q"},
      {PowerOfTen(18) - 1, "999.9Q"},
      {PowerOfTen(18), "1.000aa"},
      {PowerOfTen(20), "100.0aa"},
      {PowerOfTen(21), "1.000bb"},
      {PowerOfTen(18 + 3 * 25), "1.000zz"},
      {PowerOfTen(18 + 3 * 26), "1.000Aa"},
      {PowerOfTen(18 + 3 * 52), "1.000AA"},
      {PowerOfTen(18 + 3 * 77), "1.000ZZ"},
      {PowerOfTen(18 + 3 * 78), "1.000aaa"},
      {PowerOfTen(18 + 3 * 182) * 55, "55.00aaaa"},
      // Not whole or negative: the integer part's magnitude.
      {BigNumber("12345.6"), "12.34K"},
      {BigNumber(-12345), "12.34K"},
      {BigNumber("0.5"), "0"},
  };
  for (const auto& c : cases) EXPECT_EQ(Usefull::BigNumberString(c.Value), c.Expected) << c.Value;

  EXPECT_EQ(Usefull::BigNumberFix("0.0"), "0");
  EXPECT_EQ(Usefull::BigNumberDigit("0.0"), "");
}

// Each length starts in lower case and gains one leading capital every 26 codes, so n letters last
// 26 * (n + 1) codes: 78 for two, 104 for three. For 130, 130 - 78 = 52 is two full runs, hence
// two capitals and the first letter, "AAa".
TEST(Usefull, LetterCodeRunsGrowAtEachBoundary) {
  const struct {
    int B;
    const char* Expected;
  } cases[] = {
      {0, "aa"},    {1, "bb"},     {25, "zz"},    {26, "Aa"},     {51, "Zz"},   {52, "AA"},
      {77, "ZZ"},   {78, "aaa"},   {103, "zzz"},  {104, "Aaa"},   {130, "AAa"}, {156, "AAA"},
      {181, "ZZZ"}, {182, "aaaa"}, {311, "ZZZZ"}, {312, "aaaaa"}, {-1, ""},
  };
  for (const auto& c : cases) EXPECT_EQ(Usefull::LetterCode(c.B), c.Expected) << c.B;
}

TEST(Usefull, NowReadsTheEngineClockWhenThereIsOne) {
  ASSERT_FALSE(engine::Engine::HasCurrent());
  // Read before the call under test, so it is a lower bound for the result.
  const LocalDateTime before = LocalDateTime::FromDevice(engine::DeviceClock::SystemNow());
  const LocalDateTime system = Usefull::Now();
  EXPECT_GE(system.Ticks, before.Ticks);
  EXPECT_LT(MinutesBetween(before, system), 1.0);

  engine::Log::SetConsole(false);
  {
    engine::EngineConfig config;
    config.ClockStart = {1709644053500000, 8 * 3600};  // 2024-03-05T21:07:33.5+08:00
    engine::Engine running(config);
    // The clock start counts microseconds and Ticks counts tenths of one, hence the extra zero. No
    // frame is stepped in between, so the match can be exact.
    EXPECT_EQ(Usefull::Now(), (LocalDateTime{17096440535000000, 8 * 3600}));
  }
  engine::Log::SetConsole(true);
}

}  // namespace
}  // namespace game
