#pragma once
// A recorded run and its file. A run is reproduced from what it started from (the Jump,
// Jetpack and Offline levels, the dog and its decorations, the best record and what the
// player owns, which decide the prize; the seed of the random source), the game-time step
// of every frame from the start tap to the scoring, the inputs with the frame each came
// on, and where the fixed steps stood at the start tap. The dog's pose after each
// physics step is kept for drawing the run again.
//
// The file: "DJRP", the format version (u16), the physics step in microseconds (u32),
// the body's length (u32), the body, and a CRC-32 of everything before it; all numbers
// little-endian. A file of another version or step, a short or damaged one is refused
// with the reason.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "replay/GhostPath.h"

namespace game {

// The inputs a run reads: the start tap (a click on the home screen), the take-off tap,
// and every other press and release of the screen (the jetpack).
enum class eReplayInput : uint8_t { StartTap = 0, TakeOff = 1, Press = 2, Release = 3 };

struct ReplayInput {
  uint32_t Frame = 0;  // counted from the start tap's frame (0)
  eReplayInput Kind = eReplayInput::Press;
};

struct Replay {
  static constexpr uint16_t kVersion = 1;

  uint32_t StepMicros = 20000;  // the physics step the run was recorded with
  // What the run started from.
  uint64_t Seed = 0;
  int32_t JumpLevel = 1, JetpackLevel = 1, OfflineLevel = 1;
  float BestRecord = 0.0f;
  std::string Dog, Head, Cloak, Body;
  std::vector<std::string> HaveDogs, HaveItems;
  // The fixed-step accumulator (scaled microseconds not yet stepped) at the end of the
  // start tap frame's fixed steps.
  uint32_t StartPhaseMicros = 0;
  // The run itself.
  std::vector<ReplayInput> Inputs;
  std::vector<uint32_t> FrameMicros;  // game time of each frame, the start tap's first
  GhostPath Path;
  // The result.
  float Distance = 0.0f;
  std::string Prize;  // the reward key won, "" for none
};

std::string EncodeReplay(const Replay& replay);
// Nullopt with the reason in error.
std::optional<Replay> DecodeReplay(std::string_view bytes, std::string& error);

// Reads and decodes a file; nullopt with the reason ("no such file", "damaged: ...").
std::optional<Replay> ReadReplayFile(const std::string& path, std::string& error);
// Writes it atomically; false with the reason.
bool WriteReplayFile(const std::string& path, const Replay& replay, std::string& error);

// The distance as the score line shows it (two decimals), for comparing two runs.
std::string DistanceText(float distance);

}  // namespace game
