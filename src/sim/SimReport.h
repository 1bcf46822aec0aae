#pragma once
// What the balancing simulator writes: one CSV row per run, and the summary of a
// model's week worked out from those rows alone (so the two always agree).
#include <string>
#include <vector>

namespace game {

// One simulated run, as the game showed it. Levels are those the run was flown with;
// money, earning and times are taken when the earn popup has paid.
struct SimRunRow {
  int Run = 0;
  int Session = 0;
  std::string Grade;       // Super, Good, OK or Fail
  std::string Distance;    // metres, as the game logged them ("91.36")
  std::string Earning;     // whole coins the run paid (video multiplier included)
  std::string MoneyAfter;  // the balance after the payout
  int Jump = 1, Jetpack = 1, Offline = 1;
  std::string Prize;           // the reward key won, "" for none
  std::string Choice;          // plain, x2 or x3
  double PlaySeconds = 0;      // game time since the start, at the payout
  double WorldHours = 0;       // device clock since the start, away time included
  std::string OfflineEarning;  // paid by the offline popup before this run ("" for none)
};

std::string SimCsvHeader();
std::string SimCsvLine(const SimRunRow& row);

struct SimSummaryInput {
  std::string Model;
  unsigned long long Seed = 0;
  int Sessions = 0;                     // sessions played
  bool Completed = false;               // every session of the model was played
  std::string Stopped;                  // why it stopped early
  std::vector<std::string> RewardKeys;  // the game's reward keys, in table order
  // How far the world clock got: the last session's end plus the hours away after it
  // (when the next session would begin). A window of the world clock up to there counts.
  double WorldHoursEnd = 0;
};

// The summary as JSON text: per reward key and per Jump/Jetpack level 2..20 the first
// run that had it (its number and play time; null when never), the best distance
// within 1 h of play (null when the rows end before it) and within 1 h, 1 day and 1 week
// of the world clock (null past WorldHoursEnd), grade counts and the final state.
std::string SimSummaryJson(const SimSummaryInput& input, const std::vector<SimRunRow>& rows);

}  // namespace game
