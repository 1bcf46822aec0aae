#pragma once
// The simulated player of the balancing simulator. Every frame it looks at what a
// player sees (which popup is up and which of its buttons show, the dog against the
// take-off mark, the flight display, the money and the prices on the upgrade tiles)
// and acts only through input, as an input script does: taps, holds, clicks on UI paths
// and the app going to the background between sessions. What the game decided (the
// grade, the distance, the prize, the money paid) is read back from its log lines and
// its balance once the game has produced it.
//
// One run: the home screen's start tap, the take-off tap at the model's timing, the
// jetpack by its policy, the earn popup (its plain amount, or a video for x2/x3), then
// the purchases of its policy on the home screen. After a session's runs the app goes
// away for the model's hours; coming back, the offline popup is taken the same way.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "economy/BigNumber.h"
#include "platform/core/Object.h"
#include "platform/app/GameLoop.h"
#include "sim/PlayerModel.h"
#include "sim/SimReport.h"

namespace engine {
class LogCapture;
class ScriptPlayer;
struct ScriptAction;
}  // namespace engine

namespace game {

class BottomGroup;
class DogControler;
class GameStateControler;

// Where the player stands at the end of a session (the progress line).
struct SimSessionNote {
  int Session = 0;
  int Sessions = 0;
  int Runs = 0;
  double Best = 0.0;
  std::string Money;
  int Jump = 1, Jetpack = 1, Offline = 1;
  double PlaySeconds = 0.0;
  double WorldHours = 0.0;
};

class SimulatedPlayer final : public engine::FrameDriver {
 public:
  SimulatedPlayer(PlayerModel model, uint64_t seed);
  ~SimulatedPlayer() override;

  void Apply(engine::Engine& engine, int64_t nowMicros) override;

  const std::vector<SimRunRow>& Rows() const { return rows_; }
  int SessionsPlayed() const { return session_; }
  // Every session of the model was played.
  bool Completed() const { return completed_; }
  // Why the player gave up early ("" when it did not).
  const std::string& Stopped() const { return stopped_; }
  // Error lines the game logged meanwhile.
  int GameErrors() const { return gameErrors_; }
  // The world clock's hours when the last session ended, plus the hours away after it.
  double WorldHoursEnd() const { return worldHoursEnd_; }
  // The game's reward keys in table order, as last seen.
  const std::vector<std::string>& RewardKeys() const { return rewardKeys_; }

  // Told at the end of every session, and of every action as an input script line.
  std::function<void(const SimSessionNote&)> OnSession;
  std::function<void(const std::string&)> OnAction;

  // Seconds of play without a finished run after which the player gives up.
  static constexpr double kStuckSeconds = 600.0;

 private:
  enum class eClick { None, Waiting, Clicked };

  GameStateControler* States();
  void ReadLog();
  void Decide(engine::Engine& engine);
  bool HandlePopups();
  void HandleRewardPopup(const char* get, const char* twice, const char* thrice);
  void AtHome(engine::Engine& engine);
  // One purchase step on the home screen; false when there is nothing to buy.
  bool Shop(BottomGroup& panel);
  void InRunUp(DogControler& dog);
  void InFlight(DogControler& dog);
  void TrackPopups(engine::Engine& engine);
  void EndSession(engine::Engine& engine);
  void GiveUp(engine::Engine& engine, std::string why);

  // A click on the path once it has shown for the reaction time.
  eClick ClickWhenReady(const std::string& path);
  void Act(engine::ScriptAction action);
  double Gaussian();
  double WorldHours(engine::Engine& engine) const;

  PlayerModel model_;
  uint64_t rng_;
  std::unique_ptr<engine::LogCapture> log_;
  std::vector<std::unique_ptr<engine::ScriptPlayer>> fingers_;
  std::vector<SimRunRow> rows_;
  std::vector<std::string> rewardKeys_;
  engine::Handle<GameStateControler> states_;

  double now_ = 0.0;  // seconds of unscaled game time
  std::optional<int64_t> startClock_;
  int session_ = 1;
  int runsThisSession_ = 0;
  bool completed_ = false;
  bool finished_ = false;
  std::string stopped_;
  int gameErrors_ = 0;
  double lastProgress_ = 0.0;
  double best_ = 0.0;
  double worldHoursEnd_ = 0.0;

  // The button waited for, and since when.
  std::string pendingPath_;
  double pendingSince_ = 0.0;

  // The run under way.
  SimRunRow run_;
  bool inRun_ = false;
  double plannedOffset_ = 0.0;
  std::optional<float> lastMarkDistance_;
  float step_ = 0.0f;
  std::optional<double> tappedAt_;
  bool held_ = false;
  std::optional<float> lastHeight_;
  bool scored_ = false;

  // The popups that pay: the balance when each opened, the choice, the video asked.
  bool earnOpen_ = false, offlineOpen_ = false;
  BigNumber earnBefore_ = BigNumber(0), offlineBefore_ = BigNumber(0);
  BigNumber offlinePaid_ = BigNumber(0);
  std::string choice_ = "plain";
  std::optional<double> videoAskedAt_;

  // Purchases: the last tap on a tile and the level it should raise.
  std::optional<eSimUpgrade> bought_;
  double boughtAt_ = 0.0;
  int levelBefore_ = 0;
  bool purchasesDone_ = false;
};

}  // namespace game
