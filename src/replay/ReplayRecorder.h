#pragma once
// Records the run being played, at no cost to the flight: the buffers are reserved for
// the longest run at the first start tap and kept, so a frame or a physics step only
// writes into them. From the start tap to the scoring it keeps every frame's game-time
// step and the screen's presses and releases (DogControler's Update), the take-off tap,
// and the dog's pose after every physics step. A run that outlasts the buffers is not
// kept (a log line says so at its scoring); it plays on as ever. The finished run is
// handed to the replay library once the earn popup has opened.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>

#include "platform/core/Singleton.h"
#include "replay/ReplayFile.h"

namespace game {

class DogControler;

class ReplayRecorder final : public engine::Singleton<ReplayRecorder> {
 public:
  // The longest run kept: 20 minutes of frames at 60 a second (a paused game still counts
  // its frames), 10 minutes of flight in physics steps, and a press and a release every
  // step of a minute.
  static constexpr size_t kMostFrames = 72000;
  static constexpr size_t kMostSteps = 30000;
  static constexpr size_t kMostInputs = 6000;

  // The start tap, before the run-up begins: what the run starts from, and a fresh seed
  // of the random source (or the one given to ForceSeed) that the rest of the run draws from.
  void StartRun(DogControler& dog);
  // The frame's step and input, read from the engine; from DogControler::Update.
  void RecordFrame();
  // The take-off tap came this frame (DogStateOpening::Jump).
  void MarkTakeOff();
  // Back to the idle state without a scoring (a reset): the run is dropped.
  void CancelRun();
  // The scoring: the run ends with its distance and prize.
  void EndRun(float distance, const std::string& prize);
  // The earn popup has opened: the finished run goes to the library (once).
  void KeepFinished();

  bool Recording() const { return recording_; }
  // The run being recorded, or the last one finished.
  const Replay& Run() const { return run_; }

  // Playback: the next start tap reseeds the random source with this seed.
  void ForceSeed(std::optional<uint64_t> seed) { forcedSeed_ = seed; }
  // Playback: told of every finished run instead of keeping it.
  std::function<void(const Replay&)> OnRunEnded;

  // For the recording routine: the pose after a physics step.
  void RecordStep(const glm::vec3& position, const glm::quat& rotation);
  // Which run the recorder is on (a routine of an earlier run stops on a change).
  uint64_t RunNumber() const { return runNumber_; }

 private:
  friend class engine::Singleton<ReplayRecorder>;
  ReplayRecorder() = default;

  Replay run_;
  bool recording_ = false;
  bool finished_ = false;
  bool overflowed_ = false;
  bool lastHeld_ = false;
  uint64_t runNumber_ = 0;
  std::optional<uint64_t> forcedSeed_;
};

}  // namespace game
