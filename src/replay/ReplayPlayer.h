#pragma once
// Plays a recorded run back (--replay FILE), in a window or headless, as the frame
// driver of the game loop. The game runs on a scratch data folder (made for the
// playback and removed after it), so nothing the player owns is read or changed.
// Once the home screen is up the player sets what the run started from (levels, dog,
// best record, what is owned; every tip counts as seen, as the recorded frames already
// hold any time the game stood still), lines the fixed steps up with the recording,
// taps start, and then gives every frame its recorded game-time step and the recorded
// presses and releases at their frames (a touch at the screen centre). At the scoring
// it compares the distance (to the hundredth) and the prize with the recording, logs
// the result and quits.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "platform/app/GameLoop.h"
#include "replay/ReplayFile.h"

namespace game {

class DogControler;

class ReplayPlayer final : public engine::FrameDriver {
 public:
  // How long the home screen may take to come up, and the played run to score after
  // the recorded frames have run out, in seconds of game time.
  static constexpr double kMostWaitSeconds = 60.0;
  // Frames the home screen stays settled before the player acts on it.
  static constexpr int kSettleFrames = 30;

  // Reads the file and makes the scratch data folder; null with the reason logged
  // ("Replay FILE refused: reason") and given in error.
  static std::unique_ptr<ReplayPlayer> Open(const std::string& file, std::string& error);
  // A recorded run, played in the given data folder (kept; tests own theirs).
  ReplayPlayer(Replay replay, std::string file, std::string dataDir);
  ~ReplayPlayer() override;

  void Apply(engine::Engine& engine, int64_t nowMicros) override;
  int64_t FrameMicros(const engine::Engine& engine, int64_t hostMicros) override;

  const std::string& DataDir() const { return dataDir_; }
  // The playback has ended (matched, differed or given up).
  bool Finished() const { return phase_ == ePhase::Done; }
  bool Matched() const { return matched_; }
  // 0 when the played run scored the recorded distance and prize, 1 otherwise.
  int ExitCode() const { return matched_ ? 0 : 1; }

 private:
  enum class ePhase { Home, Dressing, Align, Start, Play, Done };

  // The home screen is up and still: the idle dog with its model, no popup.
  static DogControler* IdleDog();
  void Dress(DogControler& dog) const;
  void Press(engine::Engine& engine, bool down) const;
  void Played(const Replay& played);
  void GiveUp(engine::Engine& engine, const std::string& why);

  Replay replay_;
  std::string file_;
  std::string dataDir_;
  bool removeDataDir_ = false;
  ePhase phase_ = ePhase::Home;
  int settled_ = 0;
  size_t frame_ = 0;      // the recorded frame being played
  size_t nextInput_ = 0;  // the first input not yet given
  int64_t waitStartUs_ = -1;
  int64_t playStartUs_ = 0;
  bool matched_ = false;
};

}  // namespace game
