/*
 * Keeps finished runs as numbered files and the furthest one as a separate file, with that run's
 * distance and path held in memory. Open finds the highest number in use and loads the best run;
 * Keep writes under the next number, prunes old runs and may replace the best. In both, the
 * listener is told once the new best is in place.
 */
#include "replay/ReplayLibrary.h"

#include <charconv>
#include <filesystem>
#include <system_error>
#include <vector>

#include "platform/core/Log.h"
#include "replay/ReplayFile.h"

namespace game {
namespace {

namespace fs = std::filesystem;

// The number of a "run-<number>.replay" name; none for any other name.
std::optional<long long> RunNumber(const std::string& name) {
  // "run-12.replay" gives 12. "run-.replay" fails the length test, "run-7x.replay" stops short of
  // the suffix, and a number too large for long long sets ec. from_chars accepts a minus sign, so
  // n <= 0 is refused as well.
  constexpr std::string_view prefix = "run-", suffix = ".replay";
  if (name.size() <= prefix.size() + suffix.size() || !name.starts_with(prefix) || !name.ends_with(suffix))
    return std::nullopt;
  const char* begin = name.data() + prefix.size();
  const char* end = name.data() + name.size() - suffix.size();
  long long n = 0;
  const auto [at, ec] = std::from_chars(begin, end, n);
  if (ec != std::errc() || at != end || n <= 0) return std::nullopt;
  return n;
}

}  // namespace

std::string ReplayLibrary::RunFileName(long long number) { return "run-" + std::to_string(number) + ".replay"; }

void ReplayLibrary::Open(const std::string& dataFolder) {
  if (!enabled_ || dataFolder.empty()) return;
  folder_ = (fs::path(dataFolder) / "replays").string();
  lastNumber_ = 0;
  best_ = false;
  bestDistance_ = 0.0f;
  bestPath_ = {};
  std::error_code ec;
  // A folder that does not exist yet sets ec and skips the loop, so numbering starts at 1.
  for (fs::directory_iterator it(folder_, ec), end; !ec && it != end; it.increment(ec)) {
    if (const std::optional<long long> n = RunNumber(it->path().filename().string())) lastNumber_ = std::max(lastNumber_, *n);
  }
  const std::string bestFile = (fs::path(folder_) / kBestFileName).string();
  if (!fs::exists(bestFile, ec)) return;
  std::string error;
  std::optional<Replay> best = ReadReplayFile(bestFile, error);
  if (!best) {
    engine::Log::Warning("Replay {0} refused: {1}; there is no best run to show", bestFile, error);
    return;
  }
  best_ = true;
  bestDistance_ = best->Distance;
  bestPath_ = std::move(best->Path);
  TellBest();
}

bool ReplayLibrary::Keep(const Replay& run) {
  if (!enabled_ || folder_.empty()) return false;
  std::error_code ec;
  fs::create_directories(folder_, ec);
  if (ec) {
    engine::Log::Warning("Replay: cannot make the folder {0}: {1}; the run is not kept", folder_, ec.message());
    return false;
  }
  const long long number = lastNumber_ + 1;
  const std::string file = (fs::path(folder_) / RunFileName(number)).string();
  std::string error;
  if (!WriteReplayFile(file, run, error)) {
    engine::Log::Warning("Replay: {0}; the run is not kept", error);
    return false;
  }
  // Moved on only after the write succeeded, so a failed run's number is used again.
  lastNumber_ = number;
  std::vector<fs::path> old;
  for (fs::directory_iterator it(folder_, ec), end; !ec && it != end; it.increment(ec)) {
    const std::optional<long long> n = RunNumber(it->path().filename().string());
    // With 20 runs kept, writing run 25 drops 5 and below and leaves 6 to 25. The paths are
    // collected first so that nothing is deleted while the folder is being walked.
    if (n && *n <= number - kKeptRuns) old.push_back(it->path());
  }
  for (const fs::path& path : old) fs::remove(path, ec);
  engine::Log::Info("Replay kept: {0} ({1}m)", file, DistanceText(run.Distance));
  // A tie keeps the older best; without a best, the run becomes it whatever its distance.
  if (best_ && run.Distance <= bestDistance_) return true;
  const std::string bestFile = (fs::path(folder_) / kBestFileName).string();
  if (!WriteReplayFile(bestFile, run, error)) {
    engine::Log::Warning("Replay: {0}; the best run stays as it was", error);
    // Still true, because the numbered file is already written. The best in memory changes only
    // after its file does, so the two stay in agreement.
    return true;
  }
  best_ = true;
  bestDistance_ = run.Distance;
  bestPath_ = run.Path;
  engine::Log::Info("Replay: the best run is now {0}m", DistanceText(run.Distance));
  TellBest();
  return true;
}

// Telling the listener here as well means it may be set before or after Open.
void ReplayLibrary::SetBestPathListener(std::function<void(GhostPath)> listener) {
  listener_ = std::move(listener);
  TellBest();
}

void ReplayLibrary::TellBest() const {
  if (best_ && listener_) listener_(bestPath_);
}

}  // namespace game
