// The file analytics service: each event a JSON line of its service in analytics.jsonl,
// there as soon as it is sent; a file grown to 1 MiB set aside for a new one; the
// dependency check fails while the file cannot be opened and passes once it can.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/EngineFixture.h"
#include "platform/services/Analytics.h"

namespace engine_test {
namespace {

namespace fs = std::filesystem;
using engine::AnalyticsDependencyStatus;

using Status = std::optional<AnalyticsDependencyStatus>;
engine::Task<void> Into(engine::Task<AnalyticsDependencyStatus> check, std::shared_ptr<Status> out) {
  *out = co_await check;
}

std::vector<std::string> Lines(const fs::path& file) {
  std::vector<std::string> lines;
  std::ifstream in(file);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

class AnalyticsTest : public EngineFixture {
 protected:
  void SetUp() override {
    folder_ = fs::path(::testing::TempDir()) /
              ("analytics_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + "_" +
               std::to_string(getpid()));
    fs::remove_all(folder_);
    fs::create_directories(folder_);
  }
  void TearDown() override {
    fs::remove_all(folder_);
    EngineFixture::TearDown();
  }

  // The check's answer, run as a routine for a few frames.
  Status Check(engine::AnalyticsService& service) {
    auto out = std::make_shared<Status>();
    engine.Routines().Start(Into(service.CheckAndFixDependencies(), out));
    StepFrames(2);
    return *out;
  }
  fs::path File() const { return folder_ / engine::kAnalyticsFileName; }

  fs::path folder_;
};

TEST_F(AnalyticsTest, EachEventIsAJsonLineOfItsServiceInTheFileAsSoonAsItIsSent) {
  const std::unique_ptr<engine::AnalyticsService> analytics = engine::MakeFileAnalytics(folder_.string());
  analytics->CustomEvent("WatchAds_Earn2X");
  analytics->SetUserId("4f1c");
  StepSeconds(1.5);  // the device clock moves with the frames
  analytics->CustomEvent("FinishAds_Earn2X");
  analytics->LogEvent("GetReward1");
  // Read while the service still holds the file: every line is out already.
  std::vector<std::string> lines = Lines(File());
  ASSERT_EQ(lines.size(), 3u);
  const nlohmann::ordered_json expected[] = {
      {{"time", "1970-01-01T00:00:00.000000+00:00"}, {"service", "custom"}, {"event", "WatchAds_Earn2X"}},
      {{"time", "1970-01-01T00:00:01.500000+00:00"},
       {"service", "custom"},
       {"user", "4f1c"},
       {"event", "FinishAds_Earn2X"}},
      {{"time", "1970-01-01T00:00:01.500000+00:00"}, {"service", "eventlog"}, {"event", "GetReward1"}},
  };
  for (size_t i = 0; i < lines.size(); ++i) EXPECT_EQ(lines[i], expected[i].dump()) << i;

  // A later run appends.
  engine::MakeFileAnalytics(folder_.string())->LogEvent("Dog1");
  lines = Lines(File());
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(nlohmann::json::parse(lines[3])["event"], "Dog1");
}

TEST_F(AnalyticsTest, AFileGrownToOneMebibyteIsSetAsideForANewOne) {
  const std::string old(engine::kAnalyticsRotateBytes - 1, 'x');
  std::ofstream(File()) << old << "\n";
  const std::unique_ptr<engine::AnalyticsService> analytics = engine::MakeFileAnalytics(folder_.string());
  analytics->CustomEvent("WatchAds_Offline3X");
  analytics->CustomEvent("FinishAds_Offline3X");
  EXPECT_EQ(fs::file_size(folder_ / engine::kAnalyticsOldFileName), engine::kAnalyticsRotateBytes);
  const std::vector<std::string> lines = Lines(File());
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(nlohmann::json::parse(lines[0])["event"], "WatchAds_Offline3X");
  EXPECT_EQ(nlohmann::json::parse(lines[1])["event"], "FinishAds_Offline3X");
}

TEST_F(AnalyticsTest, TheCheckFailsWhileTheFileCannotBeOpenedAndPassesOnceItCan) {
  // The data folder is taken by a file: nothing can be written under it.
  const fs::path blocked = folder_ / "data";
  std::ofstream(blocked) << "not a folder";
  const std::unique_ptr<engine::AnalyticsService> analytics = engine::MakeFileAnalytics(blocked.string());
  EXPECT_EQ(Check(*analytics), AnalyticsDependencyStatus::StorageUnavailable);
  analytics->LogEvent("GetReward2");
  EXPECT_TRUE(log.Has(engine::LogLevel::Warning, "Analytics: event GetReward2 not written"));

  fs::remove(blocked);
  fs::create_directories(blocked);
  EXPECT_EQ(Check(*analytics), AnalyticsDependencyStatus::Available);
  analytics->LogEvent("GetReward3");
  const std::vector<std::string> lines = Lines(blocked / engine::kAnalyticsFileName);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(nlohmann::json::parse(lines[0])["event"], "GetReward3");
}

TEST_F(AnalyticsTest, TheDefaultServiceKeepsNothingAndLacksNothing) {
  EXPECT_EQ(Check(engine::Analytics::Service()), AnalyticsDependencyStatus::Available);
  engine::Analytics::Service().CustomEvent("WatchAds_Earn2X");
  EXPECT_TRUE(fs::is_empty(folder_));
  const struct {
    AnalyticsDependencyStatus status;
    const char* name;
  } names[] = {{AnalyticsDependencyStatus::Available, "Available"},
               {AnalyticsDependencyStatus::StorageUnavailable, "StorageUnavailable"},
               {AnalyticsDependencyStatus::Unavailable, "Unavailable"},
               {static_cast<AnalyticsDependencyStatus>(9), ""}};
  for (const auto& n : names) EXPECT_EQ(engine::AnalyticsDependencyStatusName(n.status), n.name);
}

}  // namespace
}  // namespace engine_test
