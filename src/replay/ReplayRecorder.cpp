/*
 * Fills one Replay with a run's starting values, frames, input and dog poses. StartRun clears the
 * last run, reseeds the random source and starts a routine that calls RecordStep after physics
 * steps, while RecordFrame and MarkTakeOff add the frames and presses. EndRun closes the run with
 * its result, and KeepFinished then passes it on. The recording_, finished_ and overflowed_ flags
 * decide which of these calls take effect, so one that comes outside a run is ignored.
 */
#include "replay/ReplayRecorder.h"

#include "economy/ValueSystem.h"
#include "persistence/PlayerDataSystem.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Routines.h"
#include "replay/ReplayLibrary.h"
#include "run/DogControler.h"

namespace game {
namespace {

// The dog's pose after each physics step while its run is the one recorded: the dog
// model's parent, where the dog is drawn.
engine::Task<void> RecordSteps(engine::Handle<DogControler> dog, uint64_t run) {
  for (;;) {
    co_await engine::EndOfPhysicsStep();
    if (!ReplayRecorder::HasInstance()) co_return;
    ReplayRecorder& recorder = ReplayRecorder::Instance();
    DogControler* d = dog.Get();
    // The run number matters when a new run starts before the next physics step: recording_ is
    // true again by then, and without the number two routines would store each pose twice.
    if (!d || !recorder.Recording() || recorder.RunNumber() != run) co_return;
    const engine::Transform& pose = d->TransformActor ? *d->TransformActor : d->transform();
    recorder.RecordStep(pose.position(), pose.rotation());
  }
}

}  // namespace

void ReplayRecorder::StartRun(DogControler& dog) {
  engine::Engine& engine = engine::Engine::Current();
  run_.Inputs.clear();
  run_.FrameMicros.clear();
  run_.Path.positions.clear();
  run_.Path.rotations.clear();
  // Once: the buffers stay for every later run.
  run_.Inputs.reserve(kMostInputs);
  run_.FrameMicros.reserve(kMostFrames);
  run_.Path.positions.reserve(kMostSteps);
  run_.Path.rotations.reserve(kMostSteps);

  run_.StepMicros = static_cast<uint32_t>(engine::kFixedStepUs);
  run_.Path.step = static_cast<float>(engine::kFixedStepUs) / 1e6f;
  // Reseeding with this value on the next line makes the later draws repeatable from run_.Seed
  // alone.
  run_.Seed = forcedSeed_ ? *forcedSeed_ : engine.Rng().NextU64();
  engine.Rng().Seed(run_.Seed);
  const ValueSystem& values = ValueSystem::Instance();
  run_.JumpLevel = values.JumpLevel();
  run_.JetpackLevel = values.JetpackLevel();
  run_.OfflineLevel = values.OfflineLevel();
  PlayerDataSystem& data = PlayerDataSystem::Instance();
  run_.BestRecord = data.GetBestRecord();
  run_.Dog = data.GetNowDog();
  const DogDecorate& worn = data.GetDogDecorate(run_.Dog);
  run_.Head = worn.Head;
  run_.Cloak = worn.Cloak;
  run_.Body = worn.Body;
  run_.HaveDogs = data.GetHaveDog();
  run_.HaveItems = data.GetHaveItem();
  // The start tap comes after this frame's fixed steps: what they left unstepped.
  const engine::TimeState& time = engine.time();
  // With a step of 20000, a clock at 130000 and a fixed time of 120000 give a phase of 10000.
  run_.StartPhaseMicros = static_cast<uint32_t>((time.timeUs - time.fixedTimeUs) % engine::kFixedStepUs);
  run_.Inputs.push_back({0, eReplayInput::StartTap});
  run_.Distance = 0.0f;
  run_.Prize.clear();

  recording_ = true;
  finished_ = false;
  overflowed_ = false;
  ++runNumber_;
  dog.StartRoutine(RecordSteps(engine::Handle<DogControler>(&dog), runNumber_), "ReplayRecorder.RecordSteps");
}

void ReplayRecorder::RecordFrame() {
  if (!recording_) return;
  // A full buffer only raises the flag. recording_ stays true, so EndRun still gets through to log
  // that the run is dropped.
  if (run_.FrameMicros.size() >= kMostFrames || run_.Inputs.size() + 2 > kMostInputs) {
    overflowed_ = true;
    return;
  }
  const auto frame = static_cast<uint32_t>(run_.FrameMicros.size());
  run_.FrameMicros.push_back(static_cast<uint32_t>(engine::Engine::Current().time().deltaUs));
  const bool down = engine::Input::anyKeyDown();
  const bool held = engine::Input::anyKey();
  // The start tap's own press and release are the StartTap; what is held after it counts.
  if (frame == 0) {
    if (held) run_.Inputs.push_back({frame, eReplayInput::Press});
  } else if (down) {
    // A new press while one was held reads as one let go and pressed again.
    if (lastHeld_) run_.Inputs.push_back({frame, eReplayInput::Release});
    run_.Inputs.push_back({frame, eReplayInput::Press});
    // Pressed and let go within one frame: the release goes in now, as lastHeld_ will be false and
    // no later frame would add it.
    if (!held) run_.Inputs.push_back({frame, eReplayInput::Release});
  } else if (lastHeld_ && !held) {
    run_.Inputs.push_back({frame, eReplayInput::Release});
  }
  // Set on frame 0 as well, before this run reads it, so a press held at the end of an earlier run
  // has no effect.
  lastHeld_ = held;
}

void ReplayRecorder::MarkTakeOff() {
  if (!recording_ || run_.FrameMicros.empty()) return;
  // RecordFrame has already added this frame: with 241 stored, the index is 240. The search below
  // goes back from the newest input and stops at an older frame, so earlier presses keep their
  // kind.
  const auto frame = static_cast<uint32_t>(run_.FrameMicros.size() - 1);
  for (auto it = run_.Inputs.rbegin(); it != run_.Inputs.rend() && it->Frame == frame; ++it) {
    if (it->Kind == eReplayInput::Press) {
      it->Kind = eReplayInput::TakeOff;
      return;
    }
  }
}

void ReplayRecorder::RecordStep(const glm::vec3& position, const glm::quat& rotation) {
  if (!recording_) return;
  if (run_.Path.positions.size() >= kMostSteps) {
    overflowed_ = true;
    return;
  }
  run_.Path.positions.push_back(position);
  run_.Path.rotations.push_back(rotation);
}

void ReplayRecorder::CancelRun() { recording_ = false; }

void ReplayRecorder::EndRun(float distance, const std::string& prize) {
  if (!recording_) return;
  recording_ = false;
  run_.Distance = distance;
  run_.Prize = prize;
  if (overflowed_) {
    engine::Log::Warning(
        "Replay: the run of {0}m outlasted the recorder ({1} frames, {2} physics steps at most); it is not kept",
        DistanceText(distance), kMostFrames, kMostSteps);
    return;
  }
  finished_ = true;
  if (OnRunEnded) OnRunEnded(run_);
}

void ReplayRecorder::KeepFinished() {
  if (!finished_) return;
  // Cleared first, so a second call for the same run does nothing, also when a playback listener
  // is set and the run is not kept.
  finished_ = false;
  if (OnRunEnded) return;
  ReplayLibrary::Instance().Keep(run_);
}

}  // namespace game
