/*
 * Plays a recorded run back through the real game and reports whether it ends with the same
 * distance and prize. Apply is a state machine: it waits for an idle home screen, dresses the game
 * as recorded, waits again, presses the start tap and then feeds the recorded inputs by frame
 * number. FrameMicros supplies the length of each frame, first to line up the fixed-step phase and
 * then from the recording. Apply advances frame_, so a frame's length has to be asked for before
 * Apply runs in it. The run's end arrives through the recorder's OnRunEnded callback, and both
 * outcomes ask the engine to quit.
 */
#include "replay/ReplayPlayer.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "economy/ValueSystem.h"
#include "flow/GameStateControler.h"
#include "persistence/PlayerDataSystem.h"
#include "platform/core/Engine.h"
#include "platform/core/FindObjects.h"
#include "platform/core/Log.h"
#include "platform/ui/Image.h"
#include "popups/TutorialSystem.h"
#include "replay/ReplayRecorder.h"
#include "run/DogControler.h"
#include "ui/CanvasMain.h"
#include "ui/GameGroup.h"
#include "ui/UIStation.h"

namespace game {
namespace {

constexpr eFeatureTip kEveryTip = static_cast<eFeatureTip>(
    static_cast<int32_t>(eFeatureTip::TapToJump) | static_cast<int32_t>(eFeatureTip::HoldToBoost) |
    static_cast<int32_t>(eFeatureTip::ComingSoon_4) | static_cast<int32_t>(eFeatureTip::ComingSoon_8));

// Script and replay touches use one finger, as a device's first finger.
constexpr int kFinger = 0;

// The remainder in C++ takes the sign of a, so -3000 % 20000 is -3000; adding m brings it to
// 17000, within 0 to m - 1.
int64_t PositiveModulo(int64_t a, int64_t m) { return ((a % m) + m) % m; }

std::string PrizeText(const std::string& prize) { return prize.empty() ? "none" : "\"" + prize + "\""; }

}  // namespace

std::unique_ptr<ReplayPlayer> ReplayPlayer::Open(const std::string& file, std::string& error) {
  std::optional<Replay> replay = ReadReplayFile(file, error);
  if (!replay) {
    error = "Replay " + file + " refused: " + error;
    engine::Log::Error("{0}", error);
    return nullptr;
  }
  std::error_code ec;
  std::string pattern = (std::filesystem::temp_directory_path(ec) / "dogjump-replay-XXXXXX").string();
  // mkdtemp replaces the X's inside pattern itself, so afterwards pattern holds the name of the
  // new folder.
  if (ec || ::mkdtemp(pattern.data()) == nullptr) {
    error = "Replay " + file + ": cannot make a scratch data folder in the temporary folder";
    engine::Log::Error("{0}", error);
    return nullptr;
  }
  auto player = std::make_unique<ReplayPlayer>(std::move(*replay), file, pattern);
  // The folder was made here, so the player owns it and its destructor deletes it with all it
  // holds.
  player->removeDataDir_ = true;
  return player;
}

ReplayPlayer::ReplayPlayer(Replay replay, std::string file, std::string dataDir)
    : replay_(std::move(replay)), file_(std::move(file)), dataDir_(std::move(dataDir)) {
  // The callback captures this, so the destructor has to clear it before the player goes.
  ReplayRecorder::Instance().OnRunEnded = [this](const Replay& played) { Played(played); };
  engine::Log::Info("Replay: playing {0}: {1}m, prize {2}, Jump {3}, Jetpack {4}, dog {5}, {6} frames", file_,
                    DistanceText(replay_.Distance), PrizeText(replay_.Prize), replay_.JumpLevel,
                    replay_.JetpackLevel, replay_.Dog, replay_.FrameMicros.size());
}

ReplayPlayer::~ReplayPlayer() {
  // The recorder may already be gone at shutdown, so it is checked for before use.
  if (ReplayRecorder::HasInstance()) {
    ReplayRecorder::Instance().OnRunEnded = nullptr;
    ReplayRecorder::Instance().ForceSeed(std::nullopt);
  }
  if (removeDataDir_) {
    std::error_code ec;
    std::filesystem::remove_all(dataDir_, ec);
  }
}

// Gives the dog only when a start tap could work: game and dog both idle, the dog's model made, no
// popup open and the start image taking touches. Otherwise null, which Apply treats as not ready
// yet.
DogControler* ReplayPlayer::IdleDog() {
  // Looked up, not asked for: during the boot there is no game scene to ask.
  GameStateControler* states = engine::FindObjectOfType<GameStateControler>();
  if (!states || states->GameStateNow != eGameStateNow::Idle) return nullptr;
  DogControler* dog = states->DogControler.Get();
  if (!dog || dog->DogStateNow != eDogStateNow::Idle || !dog->CloneDog) return nullptr;
  if (!UIStation::Current() || UIStation::HaveAnyPopupOpen()) return nullptr;
  CanvasMain* hud = dog->Hud();
  GameGroup* group = hud ? hud->gameGroup.Get() : nullptr;
  engine::Image* start = group ? group->ImagePressToStart.Get() : nullptr;
  return start && start->raycastTarget ? dog : nullptr;
}

// Overwrites the running game's levels, record, possessions and outfit with the recorded ones.
// InitDog comes last, once all of them are set.
void ReplayPlayer::Dress(DogControler& dog) const {
  ValueSystem& values = ValueSystem::Instance();
  values.SetJumpLevel(replay_.JumpLevel);
  values.SetJetpackLevel(replay_.JetpackLevel);
  values.SetOfflineLevel(replay_.OfflineLevel);
  PlayerDataSystem& data = PlayerDataSystem::Instance();
  data.SetBestRecord(replay_.BestRecord);
  data.GetHaveDog() = replay_.HaveDogs;
  data.GetHaveItem() = replay_.HaveItems;
  data.SetNowDog(replay_.Dog);
  data.SetDogDecorate(replay_.Dog, DogDecorate{replay_.Head, replay_.Cloak, replay_.Body});
  TutorialSystem::Instance().featureTip = kEveryTip;
  dog.InitDog();
}

// Drives the mouse and the touch state together, at the centre of the screen.
void ReplayPlayer::Press(engine::Engine& engine, bool down) const {
  engine::InputState& in = engine.input();
  const glm::vec2 centre(static_cast<float>(engine.ScreenWidth()) * 0.5f, static_cast<float>(engine.ScreenHeight()) * 0.5f);
  in.SetMousePosition(centre);
  in.SetMouseButton(0, down);
  if (down) {
    in.TouchBegan(kFinger, centre);
  } else {
    in.TouchEnded(kFinger, centre);
  }
}

int64_t ReplayPlayer::FrameMicros(const engine::Engine& engine, int64_t hostMicros) {
  if (phase_ == ePhase::Align) {
    // This frame leaves the accumulator where the start tap's frame, at its recorded
    // length, ends on the recorded phase.
    const engine::TimeState& time = engine.time();
    const int64_t step = engine::kFixedStepUs;
    const int64_t first = replay_.FrameMicros.empty() ? 0 : replay_.FrameMicros.front();
    // Example with a step of 20000, a recorded phase of 5000 and a first frame of 16000: want is
    // -11000, wrapped to 9000. If the accumulator holds 12000 now, the length is 17000: 29000
    // steps once and leaves 9000, then the tap's 16000 makes 25000, which steps once and leaves
    // 5000.
    const int64_t want = PositiveModulo(static_cast<int64_t>(replay_.StartPhaseMicros) - first, step);
    int64_t length = PositiveModulo(want - (time.timeUs - time.fixedTimeUs), step);
    // Avoids a frame of zero or very little time: 2000 becomes 22000, and a whole extra step
    // leaves the phase unchanged.
    if (length < step / 4) length += step;
    phase_ = ePhase::Start;
    return length;
  }
  // Before the run, and once the recorded frames are used up, the host's own time is used.
  if (phase_ == ePhase::Play && frame_ < replay_.FrameMicros.size()) return replay_.FrameMicros[frame_];
  return hostMicros;
}

void ReplayPlayer::Apply(engine::Engine& engine, int64_t nowMicros) {
  switch (phase_) {
    case ePhase::Home:
    case ePhase::Dressing: {
      // Set once and not reset between Home and Dressing, so one time limit covers both waits.
      if (waitStartUs_ < 0) waitStartUs_ = nowMicros;
      if (static_cast<double>(nowMicros - waitStartUs_) > kMostWaitSeconds * 1e6) {
        GiveUp(engine, "the home screen did not come up");
        return;
      }
      DogControler* dog = IdleDog();
      // After dressing, the recorded dog must also be the current one. A single frame that is not
      // ready restarts the count, so the settle frames have to be consecutive.
      if (!dog || (phase_ == ePhase::Dressing && dog->NowDog != replay_.Dog)) {
        settled_ = 0;
        return;
      }
      if (++settled_ < kSettleFrames) return;
      settled_ = 0;
      if (phase_ == ePhase::Home) {
        Dress(*dog);
        phase_ = ePhase::Dressing;
      } else {
        phase_ = ePhase::Align;
      }
      return;
    }
    case ePhase::Align:
    case ePhase::Done:
      return;
    case ePhase::Start:
      // The start tap's press; its release, next frame, is the click that starts.
      ReplayRecorder::Instance().ForceSeed(replay_.Seed);
      Press(engine, true);
      phase_ = ePhase::Play;
      frame_ = 0;
      playStartUs_ = nowMicros;
      return;
    case ePhase::Play:
      break;
  }
  // The tap's release went in on frame 0, so by frame 1 the recorder must be recording.
  if (frame_ == 1 && !ReplayRecorder::Instance().Recording()) {
    GiveUp(engine, "the start tap did not start a run");
    return;
  }
  const std::vector<ReplayInput>& inputs = replay_.Inputs;
  // Inputs that share a frame are all applied in it, in recorded order.
  for (; nextInput_ < inputs.size() && inputs[nextInput_].Frame <= frame_; ++nextInput_) {
    // StartTap counts as a release here, because its press was already made in the Start phase.
    const eReplayInput kind = inputs[nextInput_].Kind;
    Press(engine, kind == eReplayInput::Press || kind == eReplayInput::TakeOff);
  }
  ++frame_;
  // Checked only after the last recorded frame. The allowance is the fixed wait plus a quarter of
  // a second per recorded frame, so 1000 frames add 250 s.
  if (frame_ > replay_.FrameMicros.size() &&
      static_cast<double>(nowMicros - playStartUs_) > kMostWaitSeconds * 1e6 + replay_.FrameMicros.size() * 2.5e5) {
    GiveUp(engine, "the played run had not scored " + std::to_string(frame_) + " frames after the start tap");
  }
}

void ReplayPlayer::Played(const Replay& played) {
  // Only the first outcome counts; a run that ends after GiveUp is ignored too.
  if (phase_ == ePhase::Done) return;
  phase_ = ePhase::Done;
  const std::string recorded = DistanceText(replay_.Distance);
  const std::string distance = DistanceText(played.Distance);
  // Distances are compared as the two-decimal text, so 12.341 and 12.344 match. A differing prize
  // is reported only when the distances agree.
  matched_ = recorded == distance && replay_.Prize == played.Prize;
  if (matched_) {
    engine::Log::Info("Replay matches: {0}m, prize {1}, {2} frames", distance, PrizeText(played.Prize),
                      played.FrameMicros.size());
  } else if (recorded != distance) {
    engine::Log::Error("Replay differs: recorded {0} m, played {1} m", recorded, distance);
  } else {
    engine::Log::Error("Replay differs: recorded the prize {0}, played {1}", PrizeText(replay_.Prize),
                       PrizeText(played.Prize));
  }
  if (engine::Engine::HasCurrent()) engine::Engine::Current().RequestQuit();
}

void ReplayPlayer::GiveUp(engine::Engine& engine, const std::string& why) {
  // Done makes Apply stop feeding inputs and Played ignore a later end of the run.
  phase_ = ePhase::Done;
  matched_ = false;
  engine::Log::Error("Replay differs: recorded {0} m; {1}", DistanceText(replay_.Distance), why);
  engine.RequestQuit();
}

}  // namespace game
