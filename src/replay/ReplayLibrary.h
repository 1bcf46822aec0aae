#pragma once
// The stored replays, in the data folder's "replays" folder: the last 20 runs as
// run-<number>.replay (numbers rising; older ones are deleted as new ones come) and the
// longest run as best.replay. The save record is not touched. Writing happens after the
// earn popup has opened, a file at a time, each written atomically.
//
// The best run's path (for its ghost) is read from best.replay when the library opens at
// start-up and replaced when a run goes further; the listener hears of it each time.
#include <functional>
#include <memory>
#include <string>

#include "platform/core/Singleton.h"
#include "replay/GhostPath.h"

namespace game {

struct Replay;

class ReplayLibrary final : public engine::Singleton<ReplayLibrary> {
 public:
  static constexpr int kKeptRuns = 20;

  // Opens <dataFolder>/replays: the run numbers there and the best run. A missing or
  // refused best.replay leaves no best (a refused one is logged with its reason). No
  // folder (""), no library: nothing is kept.
  void Open(const std::string& dataFolder);
  // Off: nothing is read or written (a replay being played back).
  void SetEnabled(bool enabled) { enabled_ = enabled; }
  bool Enabled() const { return enabled_; }

  // Writes the run as the next run-<number>.replay, deletes the runs before the last
  // 20, and writes best.replay too when it went further than the best. False (logged)
  // when the library is off or closed or a file cannot be written.
  bool Keep(const Replay& run);

  // The best run's path; null when there is none.
  const GhostPath* BestPath() const { return best_ ? &bestPath_ : nullptr; }
  float BestDistance() const { return bestDistance_; }
  // Told the best path at once when there is one, and on every new best.
  void SetBestPathListener(std::function<void(GhostPath)> listener);

  const std::string& Folder() const { return folder_; }
  static std::string RunFileName(long long number);
  static constexpr const char* kBestFileName = "best.replay";

 private:
  friend class engine::Singleton<ReplayLibrary>;
  ReplayLibrary() = default;
  void TellBest() const;

  bool enabled_ = true;
  std::string folder_;
  long long lastNumber_ = 0;
  bool best_ = false;
  float bestDistance_ = 0.0f;
  GhostPath bestPath_;
  std::function<void(GhostPath)> listener_;
};

}  // namespace game
