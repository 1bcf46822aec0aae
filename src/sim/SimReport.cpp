/*
 * Turns the rows of a simulation into CSV text and one JSON summary. The summary's helpers are
 * plain scans over the same row list: a milestone is the first row that meets a test, so rows must
 * come in run order, and the last row stands for the end of play. The ordered JSON type keeps keys
 * in the order they are added.
 */
#include "sim/SimReport.h"

#include <algorithm>
#include <cstdlib>
#include <fmt/format.h>
#include <functional>
#include <nlohmann/json.hpp>

namespace game {
namespace {

using Json = nlohmann::ordered_json;

constexpr int kTopLevel = 20;

// Play and world times go out in fixed decimals, so the same rows give the same bytes.
double Rounded(double value, double scale) { return static_cast<double>(std::llround(value * scale)) / scale; }

Json Milestone(const SimRunRow& row) {
  Json m;
  m["run"] = row.Run;
  m["play_seconds"] = Rounded(row.PlaySeconds, 1000.0);
  m["world_hours"] = Rounded(row.WorldHours, 10000.0);
  return m;
}

// The first row for which `reached` holds, as a milestone; null when none.
Json First(const std::vector<SimRunRow>& rows, const std::function<bool(const SimRunRow&)>& reached) {
  const auto it = std::find_if(rows.begin(), rows.end(), reached);
  return it == rows.end() ? Json(nullptr) : Milestone(*it);
}

// The test is "at least", not "equal", since several levels may be bought between two runs: rows
// with levels 2 and then 5 give 3, 4 and 5 the same milestone.
Json Levels(const std::vector<SimRunRow>& rows, int SimRunRow::*level) {
  Json out = Json::object();
  for (int l = 2; l <= kTopLevel; ++l)
    out[std::to_string(l)] = First(rows, [&](const SimRunRow& r) { return r.*level >= l; });
  return out;
}

// The best distance of the rows within the limit, when the simulation lasted that long.
Json BestWithin(const std::vector<SimRunRow>& rows, double SimRunRow::*clock, double limit, double lasted) {
  // Null says the simulation ended before the limit. Once it lasted that long, a window without
  // rows gives 0, as when the first payout comes at 1.2 hours and the limit is 1.
  if (rows.empty() || lasted < limit) return nullptr;
  double best = 0.0;
  for (const SimRunRow& r : rows)
    if (r.*clock <= limit) best = std::max(best, std::strtod(r.Distance.c_str(), nullptr));
  return Rounded(best, 100.0);
}

}  // namespace

std::string SimCsvHeader() {
  return "run,session,grade,distance,earning,money_after,jump,jetpack,offline,prize,choice,play_seconds,"
         "world_hours,offline_earning\n";
}

// The fields follow the order of SimCsvHeader and must change with it. Text goes in unquoted, so
// no field may hold a comma or a line break.
std::string SimCsvLine(const SimRunRow& r) {
  return fmt::format("{},{},{},{},{},{},{},{},{},{},{},{:.3f},{:.4f},{}\n", r.Run, r.Session, r.Grade, r.Distance,
                     r.Earning, r.MoneyAfter, r.Jump, r.Jetpack, r.Offline, r.Prize, r.Choice, r.PlaySeconds,
                     r.WorldHours, r.OfflineEarning);
}

std::string SimSummaryJson(const SimSummaryInput& input, const std::vector<SimRunRow>& rows) {
  Json s;
  s["model"] = input.Model;
  s["seed"] = input.Seed;
  s["completed"] = input.Completed;
  if (!input.Stopped.empty()) s["stopped"] = input.Stopped;
  s["sessions"] = input.Sessions;
  s["runs"] = rows.size();
  s["play_seconds"] = rows.empty() ? 0.0 : Rounded(rows.back().PlaySeconds, 1000.0);
  s["world_hours"] = rows.empty() ? 0.0 : Rounded(rows.back().WorldHours, 10000.0);
  s["world_hours_end"] = Rounded(input.WorldHoursEnd, 10000.0);

  Json grades;
  // The fixed list keeps a grade that no run got in the summary, as 0.
  for (const char* g : {"Super", "Good", "OK", "Fail"})
    grades[g] = std::count_if(rows.begin(), rows.end(), [g](const SimRunRow& r) { return r.Grade == g; });
  s["grades"] = grades;

  // Every reward key of the table, then any other key a run won.
  std::vector<std::string> keys = input.RewardKeys;
  for (const SimRunRow& r : rows)
    if (!r.Prize.empty() && std::find(keys.begin(), keys.end(), r.Prize) == keys.end()) keys.push_back(r.Prize);
  Json rewards = Json::object();
  for (const std::string& key : keys) rewards[key] = First(rows, [&](const SimRunRow& r) { return r.Prize == key; });
  s["rewards"] = rewards;
  s["jump_levels"] = Levels(rows, &SimRunRow::Jump);
  s["jetpack_levels"] = Levels(rows, &SimRunRow::Jetpack);

  Json best;
  const double played = rows.empty() ? 0.0 : rows.back().PlaySeconds;
  // A player who gave up in a later session has rows beyond WorldHoursEnd: with 24.0 there and a
  // last row at 24.3, the clock lasted 24.3.
  const double lasted = std::max(input.WorldHoursEnd, rows.empty() ? 0.0 : rows.back().WorldHours);
  best["play_1h"] = BestWithin(rows, &SimRunRow::PlaySeconds, 3600.0, played);
  best["world_1h"] = BestWithin(rows, &SimRunRow::WorldHours, 1.0, lasted);
  best["world_1d"] = BestWithin(rows, &SimRunRow::WorldHours, 24.0, lasted);
  best["world_1w"] = BestWithin(rows, &SimRunRow::WorldHours, 24.0 * 7.0, lasted);
  s["best_distance"] = best;

  // Without rows the key is left out. The levels are those of the last run, so purchases made
  // after it do not show.
  if (!rows.empty()) {
    const SimRunRow& last = rows.back();
    Json final;
    final["money"] = last.MoneyAfter;
    final["jump"] = last.Jump;
    final["jetpack"] = last.Jetpack;
    final["offline"] = last.Offline;
    double farthest = 0.0;
    for (const SimRunRow& r : rows) farthest = std::max(farthest, std::strtod(r.Distance.c_str(), nullptr));
    final["best_distance"] = Rounded(farthest, 100.0);
    s["final"] = final;
  }
  return s.dump(2) + "\n";
}

}  // namespace game
