// Writing and reading the save text of a large record: 100 dogs, each dressed, and
// 100 decorations owned.
#include <benchmark/benchmark.h>

#include <string>

#include "persistence/PlayerData.h"

namespace {

// Both benchmarks below convert this one record, built before their timed loops, so only the
// writing or the parsing is measured.
game::PlayerData LargeRecord() {
  game::PlayerData p;
  p.AppVersion = "1.0.0";
  game::SceneData& s = p.SceneDatas[1];
  // Thirty digits, more than a 64-bit integer can hold, so the amount is kept as text.
  s.Money = "123456789012345678901234567890";
  s.BestRecord = 1234.5f;
  for (int i = 0; i < 100; ++i) {
    // Names run from Dog1000 (i = 0) to Dog1099 (i = 99): no dog repeats, and each name has the
    // same length.
    const std::string dog = "Dog" + std::to_string(1000 + i);
    s.HaveDog.push_back(dog);
    s.DogDecorates.Set(dog, {"Head" + std::to_string(i), "Cloak" + std::to_string(i), "Body" + std::to_string(i)});
    s.HaveItem.push_back("Item" + std::to_string(2000 + i));
  }
  return p;
}

void BM_SaveText_Write(benchmark::State& state) {
  const game::PlayerData p = LargeRecord();
  size_t bytes = 0;
  for (auto _ : state) {
    std::string text = game::ToJson(p);
    bytes = text.size();
    benchmark::DoNotOptimize(text);
  }
  // The record never changes, so the last text's size times the iterations is the total written.
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
}
BENCHMARK(BM_SaveText_Write);

void BM_SaveText_Read(benchmark::State& state) {
  const std::string text = game::ToJson(LargeRecord());
  for (auto _ : state) {
    auto p = game::PlayerDataFromJson(text);
    if (!p) state.SkipWithError("the record did not read back");
    benchmark::DoNotOptimize(p);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_SaveText_Read);

}  // namespace
