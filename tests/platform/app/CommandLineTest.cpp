#include <gtest/gtest.h>

#include <initializer_list>

#include "platform/app/CommandLine.h"

namespace engine {
namespace {

CommandLineResult Parse(std::initializer_list<const char*> args) {
  std::vector<const char*> argv{"dogjump"};
  argv.insert(argv.end(), args.begin(), args.end());
  return ParseCommandLine(static_cast<int>(argv.size()), argv.data());
}

TEST(CommandLineTest, DefaultsWithNoArguments) {
  const CommandLineResult result = Parse({});
  EXPECT_FALSE(result.Exit);
  const CommandLineOptions& o = result.Options;
  EXPECT_FALSE(o.Headless);
  EXPECT_EQ(o.Width, 540);
  EXPECT_EQ(o.Height, 960);
  EXPECT_FALSE(o.Seed.has_value());
  EXPECT_FALSE(o.Clock.has_value());
  EXPECT_FALSE(o.Seconds.has_value());
  EXPECT_FALSE(o.Frames.has_value());
  EXPECT_TRUE(o.Screenshots.empty());
  EXPECT_TRUE(o.AudioOut.empty()) << "no capture: a headless run mixes nothing";
  EXPECT_EQ(o.Ads, CommandLineOptions::AdsService::House);
}

TEST(CommandLineTest, ParsesEveryOption) {
  const CommandLineResult result = Parse({"--headless",
                                          "--size",
                                          "720x1280",
                                          "--data-dir",
                                          "/tmp/save",
                                          "--locale",
                                          "pt-BR",
                                          "--seed",
                                          "18446744073709551615",
                                          "--clock",
                                          "2024-05-01T09:30:00+02:00",
                                          "--editor",
                                          "--cheat",
                                          "--log",
                                          "run.log",
                                          "--script=level.script",
                                          "--seconds",
                                          "12.5",
                                          "--screenshot",
                                          "1.5:a.png",
                                          "--screenshot",
                                          "0:dir/b:c.png",
                                          "--audio-out",
                                          "run.wav",
                                          "--notifications",
                                          "--ads",
                                          "none"});
  ASSERT_FALSE(result.Exit) << result.Message;
  const CommandLineOptions& o = result.Options;
  EXPECT_TRUE(o.Headless);
  EXPECT_EQ(o.Width, 720);
  EXPECT_EQ(o.Height, 1280);
  EXPECT_EQ(o.DataDir, "/tmp/save");
  EXPECT_EQ(o.Locale, "pt-BR");
  EXPECT_EQ(o.Seed, UINT64_MAX);
  ASSERT_TRUE(o.Clock.has_value());
  EXPECT_EQ(o.Clock->UnixMicros, int64_t{1714548600} * 1'000'000);
  EXPECT_EQ(o.Clock->UtcOffsetSeconds, 7200);
  EXPECT_TRUE(o.Editor);
  EXPECT_TRUE(o.Cheat);
  EXPECT_EQ(o.LogFile, "run.log");
  EXPECT_EQ(o.ScriptFile, "level.script");
  EXPECT_EQ(o.Seconds, 12.5);
  EXPECT_FALSE(o.Frames.has_value());
  ASSERT_EQ(o.Screenshots.size(), 2u);
  EXPECT_EQ(o.Screenshots[0].Time, 1.5);
  EXPECT_EQ(o.Screenshots[0].File, "a.png");
  EXPECT_EQ(o.Screenshots[1].Time, 0);
  EXPECT_EQ(o.Screenshots[1].File, "dir/b:c.png");  // split at the first colon only
  EXPECT_EQ(o.AudioOut, "run.wav");
  EXPECT_TRUE(o.Notifications);
  EXPECT_EQ(o.Ads, CommandLineOptions::AdsService::None);
}

TEST(CommandLineTest, AcceptsBoundaryValues) {
  const struct {
    std::initializer_list<const char*> Args;
    int Width, Height;
    std::optional<int64_t> Frames;
  } cases[] = {
      {{"--size", "64x8192"}, 64, 8192, {}},
      {{"--size", "100X200"}, 100, 200, {}},
      {{"--size", "300x300", "--size", "400x500"}, 400, 500, {}},  // last one wins
      {{"--frames", "1"}, 540, 960, 1},
  };
  for (const auto& c : cases) {
    const CommandLineResult result = Parse(c.Args);
    ASSERT_FALSE(result.Exit) << result.Message;
    EXPECT_EQ(result.Options.Width, c.Width);
    EXPECT_EQ(result.Options.Height, c.Height);
    EXPECT_EQ(result.Options.Frames, c.Frames);
  }
}

TEST(CommandLineTest, HelpExitsWithZeroAndUsage) {
  for (const char* flag : {"--help", "-h"}) {
    const CommandLineResult result = Parse({flag});
    EXPECT_TRUE(result.Exit);
    EXPECT_EQ(result.ExitCode, 0);
    EXPECT_NE(result.Message.find("--screenshot"), std::string::npos) << result.Message;
  }
}

TEST(CommandLineTest, RejectsBadValuesWithOneLineMessage) {
  const struct {
    std::initializer_list<const char*> Args;
    const char* Message;  // exact, or a prefix when it ends in "..."
  } cases[] = {
      {{"--size", "540"}, R"(--size: expected WxH with positive integers, got "540")"},
      {{"--size", "540x"}, R"(--size: expected WxH with positive integers, got "540x")"},
      {{"--size", "-64x100"}, R"(--size: expected WxH with positive integers, got "-64x100")"},
      {{"--size", "540x960x2"}, R"(--size: expected WxH with positive integers, got "540x960x2")"},
      {{"--size", "63x100"}, R"(--size: width and height must each be 64..8192, got "63x100")"},
      {{"--size", "100x8193"}, R"(--size: width and height must each be 64..8192, got "100x8193")"},
      {{"--seed", "-1"}, R"(--seed: expected a non-negative integer, got "-1")"},
      {{"--seed", "12a"}, R"(--seed: expected a non-negative integer, got "12a")"},
      {{"--seed", "18446744073709551616"}, R"(--seed: expected a non-negative integer, got "18446744073709551616")"},
      {{"--clock", "2024-13-01T00:00:00"}, R"(--clock: month out of range, got "2024-13-01T00:00:00")"},
      {{"--clock", "tomorrow"}, R"(--clock: expected YYYY-MM-DDTHH:MM:SS, got "tomorrow")"},
      {{"--seconds", "0"}, R"(--seconds: expected a finite number of seconds > 0, got "0")"},
      {{"--seconds", "inf"}, R"(--seconds: expected a finite number of seconds > 0, got "inf")"},
      {{"--seconds", "nan"}, R"(--seconds: expected a finite number of seconds > 0, got "nan")"},
      {{"--seconds", "5s"}, R"(--seconds: expected a finite number of seconds > 0, got "5s")"},
      {{"--frames", "0"}, R"(--frames: expected an integer > 0, got "0")"},
      {{"--frames", "1.5"}, R"(--frames: expected an integer > 0, got "1.5")"},
      {{"--seconds", "1", "--frames", "60"}, "--seconds and --frames cannot be used together"},
      {{"--screenshot", "a.png"}, R"(--screenshot: expected T:FILE, got "a.png")"},
      {{"--screenshot", "-1:a.png"}, R"(--screenshot: expected T:FILE with T a time in seconds >= 0, got "-1:a.png")"},
      {{"--screenshot", "nan:a.png"},
       R"(--screenshot: expected T:FILE with T a time in seconds >= 0, got "nan:a.png")"},
      {{"--screenshot", ":a.png"}, R"(--screenshot: expected T:FILE with T a time in seconds >= 0, got ":a.png")"},
      {{"--screenshot", "2:"}, R"(--screenshot: expected T:FILE with a file name after the colon, got "2:")"},
      {{"--locale", ""}, R"(--locale: expected a tag of letters, digits, '-' and '_', got "")"},
      {{"--locale", "en US"}, R"(--locale: expected a tag of letters, digits, '-' and '_', got "en US")"},
      {{"--data-dir", ""}, R"(--data-dir: expected a non-empty path, got "")"},
      {{"--headless", "--audio-out", ""}, R"(--audio-out: expected a non-empty path, got "")"},
      {{"--audio-out", "run.wav"}, "--audio-out records a headless run: add --headless"},
      {{"--ads", "always"}, R"(--ads: expected house or none, got "always")"},
      {{"--ads", ""}, R"(--ads: expected house or none, got "")"},
      {{"--bogus"}, R"(unknown option "--bogus")"},
      {{"--bogus=1"}, R"(unknown option "--bogus")"},
      {{"--headless", "level.script"}, R"(unexpected argument "level.script")"},
      {{"--size"}, "--size..."},
  };
  for (const auto& c : cases) {
    const CommandLineResult result = Parse(c.Args);
    const std::string expected = c.Message;
    SCOPED_TRACE(expected);
    EXPECT_TRUE(result.Exit);
    EXPECT_EQ(result.ExitCode, 2);
    EXPECT_EQ(result.Message.find('\n'), std::string::npos) << result.Message;
    if (expected.ends_with("..."))
      EXPECT_TRUE(result.Message.starts_with(expected.substr(0, expected.size() - 3))) << result.Message;
    else
      EXPECT_EQ(result.Message, expected);
  }
}

}  // namespace
}  // namespace engine
