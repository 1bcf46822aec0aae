// The routine scheduler: routines resumed every frame, and routines waiting on a long
// timer (the cost of checking them).
#include <cstdint>
#include <string>

#include "BenchSupport.h"

namespace {

using bench::kFrameUs;

engine::Task<void> EveryFrame(uint64_t* resumes) {
  for (;;) {
    co_await engine::NextFrame();
    ++*resumes;
  }
}

engine::Task<void> LongWait(uint64_t* wakes) {
  for (;;) {
    co_await engine::Seconds(1000);
    ++*wakes;  // after 60,000 frames; a long run may see a few
  }
}

// Starts a routine of its own in Start, as gameplay scripts do.
class RoutineOwner : public engine::Component {
 public:
  explicit RoutineOwner(uint64_t* resumes) : resumes_(resumes) {}

 protected:
  void Start() override { StartRoutine(EveryFrame(resumes_)); }

 private:
  uint64_t* resumes_;
};

void BM_Routines_Resume(benchmark::State& state) {
  const auto n = static_cast<int>(state.range(0));
  engine::Engine engine;
  uint64_t resumes = 0;
  for (int i = 0; i < n; ++i) engine.Routines().Start(EveryFrame(&resumes));
  engine.Step(kFrameUs);
  resumes = 0;
  bench::RunFrames(state, engine);
  state.counters["resumes_per_frame"] =
      benchmark::Counter(static_cast<double>(resumes), benchmark::Counter::kAvgIterations);
  bench::ReportPerItem(state, n);
}
BENCHMARK(BM_Routines_Resume)->Arg(1000);

// The same, owned by components: each resume also checks that its owner still lives.
void BM_Routines_ResumeOwned(benchmark::State& state) {
  const auto n = static_cast<int>(state.range(0));
  engine::Engine engine;
  uint64_t resumes = 0;
  for (int i = 0; i < n; ++i) {
    engine::GameObject::Create("owner" + std::to_string(i))->AddComponent<RoutineOwner>(&resumes);
  }
  engine.Step(kFrameUs);  // Start begins the routines
  engine.Step(kFrameUs);
  if (engine.Routines().Count() != static_cast<size_t>(n)) {
    state.SkipWithError("not every component started its routine");
    return;
  }
  resumes = 0;
  bench::RunFrames(state, engine);
  state.counters["resumes_per_frame"] =
      benchmark::Counter(static_cast<double>(resumes), benchmark::Counter::kAvgIterations);
  bench::ReportPerItem(state, n);
}
BENCHMARK(BM_Routines_ResumeOwned)->Arg(1000);

void BM_Routines_Waiting(benchmark::State& state) {
  const auto n = static_cast<int>(state.range(0));
  engine::Engine engine;
  uint64_t wakes = 0;
  for (int i = 0; i < n; ++i) engine.Routines().Start(LongWait(&wakes));
  engine.Step(kFrameUs);
  bench::RunFrames(state, engine);
  state.counters["wakes_per_frame"] =
      benchmark::Counter(static_cast<double>(wakes), benchmark::Counter::kAvgIterations);
  bench::ReportPerItem(state, n);
}
BENCHMARK(BM_Routines_Waiting)->Arg(1000);

}  // namespace
