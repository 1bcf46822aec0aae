// The simulator's CSV lines and the summary worked out from them: milestones are the
// first row that reached them, best distances only count rows inside the window, and
// windows the simulation never reached stay empty.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "sim/SimReport.h"

namespace game {
namespace {

SimRunRow Row(int run, const char* grade, const char* distance, int jump, int jetpack, const char* prize,
              double playSeconds, double worldHours) {
  SimRunRow r;
  r.Run = run;
  r.Session = 1 + run / 3;
  r.Grade = grade;
  r.Distance = distance;
  r.Earning = "10";
  r.MoneyAfter = std::to_string(100 * run);
  r.Jump = jump;
  r.Jetpack = jetpack;
  r.Prize = prize;
  r.Choice = "plain";
  r.PlaySeconds = playSeconds;
  r.WorldHours = worldHours;
  return r;
}

// Four runs: Jump 1, 2, 2, 4 and Jetpack 1, 1, 3, 3; prizes "1" and "2" and an unlisted "Dog9".
const std::vector<SimRunRow> kRows = {
    Row(1, "Super", "60.50", 1, 1, "", 20.0, 0.01),
    Row(2, "Good", "90.25", 2, 1, "1", 40.0, 0.02),
    Row(3, "Fail", "130.00", 2, 3, "Dog9", 3700.0, 20.0),
    Row(4, "OK", "110.75", 4, 3, "2", 3800.0, 30.0),
};

nlohmann::json Summary(const std::vector<SimRunRow>& rows, double worldHoursEnd = 40.0) {
  SimSummaryInput input;
  input.WorldHoursEnd = worldHoursEnd;
  input.Model = "test";
  input.Seed = 7;
  input.Sessions = 2;
  input.Completed = true;
  input.RewardKeys = {"1", "2", "3"};
  return nlohmann::json::parse(SimSummaryJson(input, rows));
}

TEST(SimReport, ACsvLineHasEveryColumnInHeaderOrder) {
  SimRunRow r = kRows[1];
  r.OfflineEarning = "150";
  EXPECT_EQ(SimCsvHeader(),
            "run,session,grade,distance,earning,money_after,jump,jetpack,offline,prize,choice,play_seconds,"
            "world_hours,offline_earning\n");
  EXPECT_EQ(SimCsvLine(r), "2,1,Good,90.25,10,200,2,1,1,1,plain,40.000,0.0200,150\n");
}

TEST(SimReport, MilestonesAreTheFirstRowThatReachedThem) {
  const nlohmann::json s = Summary(kRows);
  struct Case {
    const char* group;
    const char* key;
    int run;  // 0: never reached
  };
  const Case cases[] = {
      {"jump_levels", "2", 2},    {"jump_levels", "3", 4},    {"jump_levels", "4", 4},
      {"jump_levels", "5", 0},    {"jump_levels", "20", 0},   {"jetpack_levels", "2", 3},
      {"jetpack_levels", "3", 3}, {"jetpack_levels", "4", 0}, {"rewards", "1", 2},
      {"rewards", "2", 4},        {"rewards", "3", 0},        {"rewards", "Dog9", 3},
  };
  for (const Case& c : cases) {
    const nlohmann::json& m = s.at(c.group).at(c.key);
    if (c.run == 0) {
      EXPECT_TRUE(m.is_null()) << c.group << " " << c.key << ": " << m;
      continue;
    }
    ASSERT_TRUE(m.is_object()) << c.group << " " << c.key;
    const SimRunRow& row = kRows[static_cast<size_t>(c.run - 1)];
    EXPECT_EQ(m.at("run"), c.run) << c.group << " " << c.key;
    EXPECT_DOUBLE_EQ(m.at("play_seconds").get<double>(), row.PlaySeconds) << c.group << " " << c.key;
    EXPECT_DOUBLE_EQ(m.at("world_hours").get<double>(), row.WorldHours) << c.group << " " << c.key;
  }
  // Table keys first, in table order, then what else was won.
  std::vector<std::string> keys;
  for (const auto& [key, value] : s.at("rewards").items()) keys.push_back(key);
  EXPECT_EQ(keys, (std::vector<std::string>{"1", "2", "3", "Dog9"}));
}

TEST(SimReport, BestDistancesCountOnlyTheirWindow) {
  const nlohmann::json best = Summary(kRows).at("best_distance");
  EXPECT_DOUBLE_EQ(best.at("play_1h").get<double>(), 90.25);    // runs 1 and 2
  EXPECT_DOUBLE_EQ(best.at("world_1h").get<double>(), 90.25);   // runs 1 and 2
  EXPECT_DOUBLE_EQ(best.at("world_1d").get<double>(), 130.0);   // runs 1 to 3
  EXPECT_TRUE(best.at("world_1w").is_null());                   // the week was not reached
  EXPECT_TRUE(Summary({kRows[0], kRows[1]}).at("best_distance").at("play_1h").is_null());
  // The hours away after the last session count: a week ends while the player is away.
  EXPECT_DOUBLE_EQ(Summary(kRows, 168.0).at("best_distance").at("world_1w").get<double>(), 130.0);
}

TEST(SimReport, TheSummaryCountsGradesAndEndsWithTheLastRow) {
  const nlohmann::json s = Summary(kRows);
  EXPECT_EQ(s.at("runs"), 4);
  EXPECT_EQ(s.at("grades"), nlohmann::json::parse(R"({"Super": 1, "Good": 1, "OK": 1, "Fail": 1})"));
  EXPECT_EQ(s.at("final").at("money"), "400");
  EXPECT_EQ(s.at("final").at("jump"), 4);
  EXPECT_DOUBLE_EQ(s.at("final").at("best_distance").get<double>(), 130.0);
  EXPECT_DOUBLE_EQ(s.at("play_seconds").get<double>(), 3800.0);
  const nlohmann::json empty = Summary({});
  EXPECT_EQ(empty.at("runs"), 0);
  EXPECT_FALSE(empty.contains("final"));
}

}  // namespace
}  // namespace game
