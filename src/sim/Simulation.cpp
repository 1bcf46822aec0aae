/*
 * Runs the balancing simulator either for one player model or for a folder of them. For one model,
 * Open loads the model, prepares the output folder, moves logging to a file and creates the
 * player, whose callbacks collect input lines and print progress. Finish comes after the game has
 * run: it turns the player's rows into result files and plots, and derives the exit status. For a
 * folder, SimulateModels starts this program once per model and then charts the results together.
 */
#include "sim/Simulation.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fmt/format.h>
#include <system_error>

#include "platform/core/Log.h"
#include "platform/storage/AtomicFile.h"
#include "sim/Plots.h"

namespace game {
namespace {

namespace fs = std::filesystem;

// Marks a data folder as the simulator's own, so a later simulation may clear it.
constexpr const char* kMarker = ".simulation";

// A fresh DIR/data: one left by a simulation is cleared, any other is refused.
bool FreshDataFolder(const fs::path& data, std::string& error) {
  // Each filesystem call below resets or sets ec, so a check after a call reports that call alone.
  // The error_code overloads return failures instead of throwing.
  std::error_code ec;
  if (fs::exists(data, ec)) {
    // An empty folder is accepted without the marker, since clearing it loses nothing. A plain
    // file at this path counts as not empty and is refused.
    const bool empty = fs::is_directory(data, ec) && fs::is_empty(data, ec);
    if (!empty && !fs::exists(data / kMarker, ec)) {
      error = data.string() + " is not a folder this simulator made; pick another --out";
      return false;
    }
    fs::remove_all(data, ec);
    if (ec) {
      error = "cannot clear " + data.string() + ": " + ec.message();
      return false;
    }
  }
  fs::create_directories(data, ec);
  if (ec) {
    error = "cannot make " + data.string() + ": " + ec.message();
    return false;
  }
  // The marker goes in before the game fills the folder. Without it the next simulation into the
  // same place would find a non-empty, unmarked folder and refuse it.
  return engine::WriteFileAtomically((data / kMarker).string(), "", error, engine::FileDurability::RenameOnly);
}

std::string PlayTime(double seconds) {
  // Fractions of a second are dropped. 3725.9 becomes 3725, which gives 1 hour, 62 % 60 = 2
  // minutes and 5 seconds: "1:02:05".
  const auto s = static_cast<long long>(seconds);
  return fmt::format("{}:{:02}:{:02}", s / 3600, s / 60 % 60, s % 60);
}

}  // namespace

bool IsModelFolder(const std::string& path) {
  std::error_code ec;
  return fs::is_directory(path, ec);
}

int SimulateModels(const std::string& folder, const std::string& outDir, uint64_t seed) {
  std::vector<fs::path> models;
  // A folder that cannot be read leaves the iterator at its end, so it takes the same "holds no
  // model" exit as an empty one.
  std::error_code ec;
  for (const fs::directory_entry& e : fs::directory_iterator(folder, ec))
    if (e.is_regular_file() && e.path().extension() == ".json") models.push_back(e.path());
  // Directory order is unspecified; sorting keeps the runs and the chart's entries in the same
  // order each time.
  std::sort(models.begin(), models.end());
  if (models.empty()) {
    std::fprintf(stderr, "dogjump: --simulate: %s holds no model (*.json)\n", folder.c_str());
    return 2;
  }
  std::vector<std::string> data, names;
  int status = 0;
  for (const fs::path& model : models) {
    const std::string name = model.stem().string();
    const std::string out = (fs::path(outDir) / name).string();
    std::string error;
    // A fresh start per model: a new player on a new device.
    if (!RunProgram({"/proc/self/exe", "--headless", "--simulate", model.string(), "--out", out, "--seed",
                     std::to_string(seed)},
                    error)) {
      std::fprintf(stderr, "dogjump: %s: %s\n", model.string().c_str(), error.c_str());
      status = 1;
    }
    // A failed model does not stop the others: status remembers the failure, and its path is still
    // listed so that data and names keep matching indexes.
    data.push_back(out + "/milestones.dat");
    names.push_back(name);
  }
  const fs::path chart = fs::path(outDir) / "milestones.png";
  std::string error;
  if (RunGnuplot((fs::path(outDir) / "milestones.gp").string(), ComparisonPlotScript(chart.string(), data, names),
                 error)) {
    std::printf("compared %zu models in %s\n", models.size(), chart.string().c_str());
  } else {
    // A missing chart is only reported; the exit status depends on the model runs alone.
    std::printf("no comparison chart: %s\n", error.c_str());
  }
  return status;
}

// The wall clock starts here, so the speed Finish prints also covers the rest of Open.
Simulation::Simulation(PlayerModel model, std::string outDir, uint64_t seed)
    : model_(std::move(model)), outDir_(std::move(outDir)), seed_(seed), started_(std::chrono::steady_clock::now()) {}

std::unique_ptr<Simulation> Simulation::Open(const std::string& modelFile, const std::string& outDir, uint64_t seed,
                                             std::string& error) {
  std::optional<PlayerModel> model = LoadPlayerModel(modelFile, error);
  if (!model) return nullptr;
  std::unique_ptr<Simulation> sim(new Simulation(std::move(*model), outDir, seed));
  const fs::path data = fs::path(outDir) / "data";
  if (!FreshDataFolder(data, error)) {
    error = "--out: " + error;
    return nullptr;
  }
  sim->dataDir_ = data.string();
  // The game's log goes to a file; the terminal shows a line per session.
  engine::Log::SetConsole(false);
  if (!engine::Log::AddFile((fs::path(outDir) / "game.log").string())) {
    error = "--out: cannot write " + (fs::path(outDir) / "game.log").string();
    return nullptr;
  }
  // The local model was moved from above, so the player is built from the member.
  sim->player_ = std::make_unique<SimulatedPlayer>(sim->model_, seed);
  Simulation* self = sim.get();
  // The raw pointer stays good when the unique_ptr is handed to the caller, because the Simulation
  // itself does not move, and it owns the player that holds this callback.
  sim->player_->OnAction = [self](const std::string& line) { self->actions_ += line + "\n"; };
  sim->player_->OnSession = [](const SimSessionNote& n) {
    std::printf("session %d/%d: %d runs, best %.2f m, money %s, Jump %d Jetpack %d Offline %d, play %s, day %.1f\n",
                n.Session, n.Sessions, n.Runs, n.Best, n.Money.c_str(), n.Jump, n.Jetpack, n.Offline,
                PlayTime(n.PlaySeconds).c_str(), n.WorldHours / 24.0 + 1.0);
    std::fflush(stdout);
  };
  std::printf("simulating %s (seed %llu) into %s\n", sim->model_.Name.c_str(), static_cast<unsigned long long>(seed),
              outDir.c_str());
  std::fflush(stdout);
  return sim;
}

// The result is dereferenced unchecked, so kDefaultClock must stay a text that ParseIso8601
// accepts.
engine::DeviceTime Simulation::ClockStart() const { return *engine::ParseIso8601(kDefaultClock); }

int Simulation::Finish() {
  const SimulatedPlayer& player = *player_;
  const std::vector<SimRunRow>& rows = player.Rows();
  std::string csv = SimCsvHeader();
  for (const SimRunRow& row : rows) csv += SimCsvLine(row);

  SimSummaryInput input;
  input.Model = model_.Name;
  input.Seed = seed_;
  input.Sessions = player.SessionsPlayed();
  input.Completed = player.Completed();
  input.Stopped = player.Stopped();
  // An unfinished run without a reason gets one here, so the checks below need only look at
  // Stopped.
  if (!input.Completed && input.Stopped.empty()) input.Stopped = "the game ended before every session was played";
  input.RewardKeys = player.RewardKeys();
  input.WorldHoursEnd = player.WorldHoursEnd();

  const fs::path out(outDir_);
  std::string error;
  bool written = true;
  // Only the first pair spells out its type; the list takes its element type from it and the other
  // braces convert. A failed write does not keep the remaining files from being tried.
  for (const auto& [name, text] : {std::pair<const char*, std::string>{"runs.csv", csv},
                                   {"summary.json", SimSummaryJson(input, rows)},
                                   {"actions.script", actions_},
                                   {"milestones.dat", MilestoneData(input.RewardKeys, rows)}}) {
    if (!engine::WriteFileAtomically((out / name).string(), text, error, engine::FileDurability::RenameOnly)) {
      std::fprintf(stderr, "dogjump: %s\n", error.c_str());
      written = false;
    }
  }

  const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - started_).count();
  // The last row's PlaySeconds stands for the whole run. With 7200 s of play simulated in 4.0 s,
  // the line below reports 1800x.
  const double play = rows.empty() ? 0.0 : rows.back().PlaySeconds;
  std::printf("%zu runs in %d sessions, %s of play, simulated in %.1f s (%.0fx real time)\n", rows.size(),
              input.Sessions, PlayTime(play).c_str(), wall, wall > 0.0 ? play / wall : 0.0);
  if (player.GameErrors() > 0) std::printf("the game logged %d errors (see game.log)\n", player.GameErrors());
  if (!input.Stopped.empty()) std::fprintf(stderr, "dogjump: the simulation stopped early: %s\n", input.Stopped.c_str());

  if (written) {
    // The plots are tried only when all four files were written. A gnuplot failure changes the
    // message but not the exit status.
    if (RunGnuplot((out / "plots.gp").string(), ModelPlotScript(out.string(), model_.Name), error)) {
      std::printf("wrote runs.csv, summary.json and the plots to %s\n", out.string().c_str());
    } else {
      std::printf("wrote runs.csv and summary.json to %s; no plots: %s\n", out.string().c_str(), error.c_str());
    }
  }
  std::fflush(stdout);
  return written && input.Stopped.empty() ? 0 : 1;
}

}  // namespace game
