// Money arithmetic and money text on amounts of 20 and 200 digits: what a frame
// pays when the wallet and the price labels update.
#include <benchmark/benchmark.h>

#include <string>

#include "economy/BigNumber.h"
#include "economy/Usefull.h"

namespace {

using game::BigNumber;

// A whole number of the given digit count, digits cycling 1..9.
BigNumber Digits(int count) {
  std::string text;
  // The first digit is 1, so no leading zero shortens the number: a count of 11 gives 12345678912.
  for (int i = 0; i < count; ++i) text.push_back(static_cast<char>('1' + i % 9));
  return BigNumber(text);
}

void BM_BigNumber_Add(benchmark::State& state) {
  const BigNumber a = Digits(static_cast<int>(state.range(0)));
  // One digit shorter than a, so the operands differ in length: 20 digits plus 19 for the first
  // case. An argument below 2 would build b from empty text.
  const BigNumber b = Digits(static_cast<int>(state.range(0)) - 1);
  for (auto _ : state) benchmark::DoNotOptimize(a + b);
}
BENCHMARK(BM_BigNumber_Add)->Arg(20)->Arg(200);

void BM_BigNumber_MultiplyInt(benchmark::State& state) {
  const BigNumber a = Digits(static_cast<int>(state.range(0)));
  int32_t factor = 37;
  // Makes the compiler treat the factor as unknown, so it cannot specialise the multiplication for
  // the constant 37.
  benchmark::DoNotOptimize(factor);
  for (auto _ : state) benchmark::DoNotOptimize(a * factor);
}
BENCHMARK(BM_BigNumber_MultiplyInt)->Arg(20)->Arg(200);

void BM_BigNumber_MultiplyFloat(benchmark::State& state) {
  const BigNumber a = Digits(static_cast<int>(state.range(0)));
  float factor = 1.15f;
  // As with the integer factor, hides the constant so that the float path is timed as for a
  // runtime value.
  benchmark::DoNotOptimize(factor);
  for (auto _ : state) benchmark::DoNotOptimize(a * factor);
}
BENCHMARK(BM_BigNumber_MultiplyFloat)->Arg(20)->Arg(200);

void BM_BigNumber_ShortText(benchmark::State& state) {
  const BigNumber a = Digits(static_cast<int>(state.range(0)));
  // The number is built before the loop, so only the formatting is timed.
  for (auto _ : state) benchmark::DoNotOptimize(game::Usefull::BigNumberString(a));
}
BENCHMARK(BM_BigNumber_ShortText)->Arg(20)->Arg(200);

void BM_BigNumber_FullText(benchmark::State& state) {
  const BigNumber a = Digits(200);
  for (auto _ : state) benchmark::DoNotOptimize(a.ToFullString());
}
BENCHMARK(BM_BigNumber_FullText);

void BM_BigNumber_Parse(benchmark::State& state) {
  // Made once outside the loop, so the time covers Parse and not ToFullString.
  const std::string text = Digits(200).ToFullString();
  for (auto _ : state) benchmark::DoNotOptimize(BigNumber::Parse(text));
}
BENCHMARK(BM_BigNumber_Parse);

}  // namespace
