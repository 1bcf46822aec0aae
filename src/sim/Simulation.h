#pragma once
// The balancing simulator's run (--simulate MODEL.json --out DIR): reads the player
// model, gives the game a fresh data folder inside DIR (DIR/data), a fixed device clock
// and seed, and the simulated player as the frame driver; the game's log goes to
// DIR/game.log. At the end it writes DIR/runs.csv, summary.json, actions.script (the
// player's input as an input script: --script plays the same week again, given the same
// --seed and --clock and a fresh data folder), milestones.dat and the plots.
#include <chrono>
#include <cstdint>
#include <memory>
#include <string>

#include "platform/app/IsoTime.h"
#include "sim/PlayerModel.h"
#include "sim/SimulatedPlayer.h"

namespace game {

// --simulate FOLDER: each model file in it (*.json, by name) simulated by a fresh start
// of this program into DIR/<file name>, then DIR/milestones.png compares them all.
bool IsModelFolder(const std::string& path);
int SimulateModels(const std::string& folder, const std::string& outDir, uint64_t seed);

class Simulation {
 public:
  // The seed when the command line gives none: a model alone gives the same week.
  static constexpr uint64_t kDefaultSeed = 1;
  // The device clock at the start when the command line gives none (a Monday morning).
  static constexpr const char* kDefaultClock = "2027-01-04T08:00:00+00:00";

  // Null with a reason ("FILE: KEY: reason", or what is wrong with DIR).
  static std::unique_ptr<Simulation> Open(const std::string& modelFile, const std::string& outDir, uint64_t seed,
                                          std::string& error);

  const std::string& DataDir() const { return dataDir_; }
  uint64_t Seed() const { return seed_; }
  engine::DeviceTime ClockStart() const;
  SimulatedPlayer& Player() { return *player_; }

  // Writes the results and the plots and prints where they went. The exit status: 0,
  // or 1 when the player gave up, the run was cut short or a file could not be written.
  int Finish();

 private:
  Simulation(PlayerModel model, std::string outDir, uint64_t seed);

  PlayerModel model_;
  std::string outDir_;
  std::string dataDir_;
  uint64_t seed_;
  std::unique_ptr<SimulatedPlayer> player_;
  std::string actions_;
  std::chrono::steady_clock::time_point started_;
};

}  // namespace game
