/*
 * Feeds argument lists to ParseCommandLine and checks the CommandLineResult that comes back. A run
 * that may go on has Exit false and its settings in Options; a run that must stop has Exit true, a
 * Message and an ExitCode, 0 for help and 2 for a usage error. Every case goes through Parse,
 * which builds the argument array, and the cases share no state. Most sit in tables, one row for
 * each command line. The limits are accepted in one table and refused just past the edge in
 * another, so a changed limit has to be changed in both.
 */
#include <gtest/gtest.h>

#include <initializer_list>

#include "platform/app/CommandLine.h"

namespace engine {
namespace {

// Puts a program name in front of the arguments, since ParseCommandLine takes its input in the
// form main gets it. Without that name the first real argument would sit in slot 0, and Parse({})
// would pass an empty array.
CommandLineResult Parse(std::initializer_list<const char*> args) {
  std::vector<const char*> argv{"dogjump"};
  argv.insert(argv.end(), args.begin(), args.end());
  // The array has no null pointer after its last element, unlike the argv of main, so the parser
  // has to stop by the count. It dies on return, which means the result must not point into it.
  return ParseCommandLine(static_cast<int>(argv.size()), argv.data());
}

// Pins what a plain run gets. The rows without --size in AcceptsBoundaryValues expect the same 540
// by 960, so a new default size has to be changed there too.
TEST(CommandLineTest, DefaultsWithNoArguments) {
  const CommandLineResult result = Parse({});
  EXPECT_FALSE(result.Exit);
  const CommandLineOptions& o = result.Options;
  EXPECT_FALSE(o.Headless);
  EXPECT_EQ(o.Width, 540);
  EXPECT_EQ(o.Height, 960);
  // Unset is not the same as zero here: 0 is a seed a user may ask for, so the options below are
  // optionals and stay empty until given.
  EXPECT_FALSE(o.Seed.has_value());
  EXPECT_FALSE(o.Clock.has_value());
  EXPECT_FALSE(o.Seconds.has_value());
  EXPECT_FALSE(o.Frames.has_value());
  EXPECT_TRUE(o.Screenshots.empty());
  EXPECT_TRUE(o.AudioOut.empty()) << "no capture: a headless run mixes nothing";
  EXPECT_EQ(o.Ads, CommandLineOptions::AdsService::House);
  EXPECT_FALSE(o.Gles) << "desktop OpenGL unless asked";
}

// Gives many options at once, with values such as 720x1280 and none that differ from the defaults,
// so one that is dropped shows up. --frames is absent because it cannot go with --seconds, and
// --replay because it refuses --data-dir and --script. Both ways to hand over a value appear: as
// the next argument, and after an equals sign in --script=level.script. The output files are named
// in the working folder, because a folder that does not exist is an error.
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
                                          "0:./b:c.png",
                                          "--audio-out",
                                          "run.wav",
                                          "--notifications",
                                          "--ads",
                                          "none",
                                          "--gles"});
  // Stops here on a refused line, and prints the parser's reason, as the checks below would only
  // add noise.
  ASSERT_FALSE(result.Exit) << result.Message;
  const CommandLineOptions& o = result.Options;
  EXPECT_TRUE(o.Headless);
  EXPECT_EQ(o.Width, 720);
  EXPECT_EQ(o.Height, 1280);
  EXPECT_EQ(o.DataDir, "/tmp/save");
  EXPECT_EQ(o.Locale, "pt-BR");
  // 18446744073709551615 is 2^64 - 1, the largest seed that fits; the rejection table has the next
  // number up.
  EXPECT_EQ(o.Seed, UINT64_MAX);
  ASSERT_TRUE(o.Clock.has_value());
  // 09:30 at +02:00 is 07:30 UTC, which is 1714548600 seconds after the start of 1970. The offset
  // is kept beside the instant, 2 hours being 7200 seconds.
  EXPECT_EQ(o.Clock->UnixMicros, int64_t{1714548600} * 1'000'000);
  EXPECT_EQ(o.Clock->UtcOffsetSeconds, 7200);
  EXPECT_TRUE(o.Editor);
  EXPECT_TRUE(o.Cheat);
  EXPECT_EQ(o.LogFile, "run.log");
  EXPECT_EQ(o.ScriptFile, "level.script");
  // An empty optional never equals a number, so this checks in one go that the value is there and
  // that it is right.
  EXPECT_EQ(o.Seconds, 12.5);
  EXPECT_FALSE(o.Frames.has_value());
  // Must hold before the list is indexed. The screenshots keep the order of the command line, not
  // of their times: the one at 1.5 stays ahead of the one at 0.
  ASSERT_EQ(o.Screenshots.size(), 2u);
  EXPECT_EQ(o.Screenshots[0].Time, 1.5);
  EXPECT_EQ(o.Screenshots[0].File, "a.png");
  EXPECT_EQ(o.Screenshots[1].Time, 0);
  EXPECT_EQ(o.Screenshots[1].File, "./b:c.png");  // split at the first colon only
  EXPECT_EQ(o.AudioOut, "run.wav");
  EXPECT_TRUE(o.Notifications);
  EXPECT_EQ(o.Ads, CommandLineOptions::AdsService::None);
  EXPECT_TRUE(o.Gles);
}

// The edges that still pass: the smallest and largest side, a capital X in the size, a single
// frame, and the longest run. That run is 60,000,000,000 frames or 1,000,000,000 seconds, which
// agree at 60 frames a second; the frame count needs more than 32 bits.
TEST(CommandLineTest, AcceptsBoundaryValues) {
  const struct {
    std::initializer_list<const char*> Args;
    int Width, Height;
    std::optional<int64_t> Frames;
    std::optional<double> Seconds;
    // Negative means that the row takes no screenshot. Zero cannot serve as that mark, because it
    // is a time one may ask for.
    double ShotTime;
  } cases[] = {
      {{"--size", "64x8192"}, 64, 8192, {}, {}, -1},
      {{"--size", "100X200"}, 100, 200, {}, {}, -1},
      {{"--frames", "1"}, 540, 960, 1, {}, -1},
      // The longest run there is (RunLimits.h).
      {{"--frames", "60000000000"}, 540, 960, 60'000'000'000, {}, -1},
      {{"--seconds", "1e9", "--screenshot", "1000000000:a.png"}, 540, 960, {}, 1e9, 1e9},
      {{"--seconds", "0.001", "--screenshot", "-0:a.png"}, 540, 960, {}, 0.001, 0},
  };
  for (const auto& c : cases) {
    const CommandLineResult result = Parse(c.Args);
    ASSERT_FALSE(result.Exit) << result.Message;
    EXPECT_EQ(result.Options.Width, c.Width);
    EXPECT_EQ(result.Options.Height, c.Height);
    // Compares the whole optional, so a row with {} also checks that the field stayed unset when
    // the other options were read.
    EXPECT_EQ(result.Options.Frames, c.Frames);
    EXPECT_EQ(result.Options.Seconds, c.Seconds);
    if (c.ShotTime >= 0) {
      ASSERT_EQ(result.Options.Screenshots.size(), 1u);
      // For "-0:a.png" the expected time is 0, and negative zero compares equal to it. The leading
      // dash does not turn the argument into an option.
      EXPECT_EQ(result.Options.Screenshots[0].Time, c.ShotTime);
    }
  }
}

// Asking for help ends the run but is no error, hence code 0 where a bad command line gives 2. One
// option name is looked for in the text, so the usage can be reworded freely.
TEST(CommandLineTest, HelpExitsWithZeroAndUsage) {
  for (const char* flag : {"--help", "-h"}) {
    const CommandLineResult result = Parse({flag});
    EXPECT_TRUE(result.Exit);
    EXPECT_EQ(result.ExitCode, 0);
    EXPECT_NE(result.Message.find("--screenshot"), std::string::npos) << result.Message;
  }
}

// The order of the checks shows in the messages. "inf" is refused as not finite and "-5" as not
// above 0, while 1.5e17 passes both and meets the upper limit; likewise "540" fails on its form
// and "63x100" on its range. A leading dash alone does not make an option: "-5", "-inf" and
// "-64x100" are read as values, but "-h", "-x" and an unknown "--bogus" count as options in the
// place of a value. The folder rows need no-such-folder to be absent from the working folder.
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
      {{"--replay", ""}, R"(--replay: expected a non-empty path, got "")"},
      {{"--replay", "a.replay", "--data-dir", "d"},
       "--replay plays a run alone, in a scratch data folder: no --script, --simulate or --data-dir"},
      {{"--bogus"}, R"(unknown option "--bogus")"},
      {{"--bogus=1"}, R"(unknown option "--bogus")"},
      {{"--headless", "level.script"}, R"(unexpected argument "level.script")"},
      {{"--size"}, "--size..."},
      // Times past the longest run (RunLimits.h), which would overflow the clocks.
      {{"--seconds", "1.5e17"}, R"(--seconds: expected at most 1000000000 seconds, got "1.5e17")"},
      {{"--seconds", "1000000000.5"}, R"(--seconds: expected at most 1000000000 seconds, got "1000000000.5")"},
      {{"--seconds", "-5"}, R"(--seconds: expected a finite number of seconds > 0, got "-5")"},
      {{"--seconds", "-inf"}, R"(--seconds: expected a finite number of seconds > 0, got "-inf")"},
      {{"--frames", "60000000001"}, R"(--frames: expected at most 60000000000 frames, got "60000000001")"},
      {{"--frames", "9223372036854775807"},
       R"(--frames: expected at most 60000000000 frames, got "9223372036854775807")"},
      {{"--frames", "-3"}, R"(--frames: expected an integer > 0, got "-3")"},
      {{"--screenshot", "1e15:a.png"},
       R"(--screenshot: expected T:FILE with T at most 1000000000 seconds, got "1e15:a.png")"},
      {{"--screenshot", "inf:a.png"},
       R"(--screenshot: expected T:FILE with T a time in seconds >= 0, got "inf:a.png")"},
      // Files the run writes go into folders that are there: nothing is created.
      {{"--log", "no-such-folder/deeper/run.log"},
       R"(--log: the folder "no-such-folder/deeper" does not exist, got "no-such-folder/deeper/run.log")"},
      {{"--screenshot", "1:no-such-folder/a.png"},
       R"(--screenshot: the folder "no-such-folder" does not exist, got "1:no-such-folder/a.png")"},
      {{"--screenshot", "1:a.png", "--screenshot", "2:no-such-folder/b.png"},
       R"(--screenshot: the folder "no-such-folder" does not exist, got "2:no-such-folder/b.png")"},
      {{"--headless", "--audio-out", "no-such-folder/run.wav"},
       R"(--audio-out: the folder "no-such-folder" does not exist, got "no-such-folder/run.wav")"},
      // An option where a value should be is the value left out.
      {{"--data-dir", "--headless"}, R"(--data-dir: expected a value, got the option "--headless")"},
      {{"--data-dir=--headless"}, R"(--data-dir: expected a value, got the option "--headless")"},
      {{"--script", "--seconds", "5"}, R"(--script: expected a value, got the option "--seconds")"},
      {{"--size", "-h"}, R"(--size: expected a value, got the option "-h")"},
      {{"--screenshot", "--cheat"}, R"(--screenshot: expected a value, got the option "--cheat")"},
      {{"--log", "--bogus"}, R"(--log: expected a value, got the option "--bogus")"},
      {{"--locale", "-x"}, R"(--locale: expected a value, got the option "-x")"},
      // Each option once (--screenshot repeats).
      {{"--size", "300x300", "--size", "400x500"}, "--size: given more than once"},
      {{"--seconds", "1", "--seconds", "1"}, "--seconds: given more than once"},
      {{"--log=a.log", "--log", "b.log"}, "--log: given more than once"},
      {{"--headless", "--cheat", "--headless"}, "--headless: given more than once"},
  };
  for (const auto& c : cases) {
    const CommandLineResult result = Parse(c.Args);
    const std::string expected = c.Message;
    // The checks below do not stop the test, so each failure has to say which row it came from.
    SCOPED_TRACE(expected);
    EXPECT_TRUE(result.Exit);
    EXPECT_EQ(result.ExitCode, 2);
    // Keeps a usage error to a single line, unlike the help text, which this test does not cover.
    EXPECT_EQ(result.Message.find('\n'), std::string::npos) << result.Message;
    // Cuts the three dots and compares only the start. For "--size..." the message has to begin
    // with "--size", and the rest of its wording is free.
    if (expected.ends_with("..."))
      EXPECT_TRUE(result.Message.starts_with(expected.substr(0, expected.size() - 3))) << result.Message;
    else
      EXPECT_EQ(result.Message, expected);
  }
}

// The frame-cost measures: a span of game time for the mean frame time, and the overdraw
// heat map, which only a screenshot can go beside.
TEST(CommandLineTest, FrameStatsTakeASpanAndOverdrawNeedsAScreenshot) {
  // Accepted and refused lines share this table. A refused row sets From to -1, which no valid
  // span can have, as a span starts at 0 or later. The end must lie past the start, so 4:4 is
  // refused as well as 8:4.
  const struct {
    std::initializer_list<const char*> Args;
    double From, To;  // From < 0: a usage error with Message
    const char* Message;
  } cases[] = {
      {{"--frame-stats", "4:8"}, 4, 8, ""},
      {{"--frame-stats", "0:0.5", "--overdraw", "--screenshot", "1:a.png"}, 0, 0.5, ""},
      {{"--frame-stats", "8:4"}, -1, 0, R"(--frame-stats: expected FROM:TO in seconds with 0 <= FROM < TO, got "8:4")"},
      {{"--frame-stats", "4:4"}, -1, 0, R"(--frame-stats: expected FROM:TO in seconds with 0 <= FROM < TO, got "4:4")"},
      {{"--frame-stats", "4"}, -1, 0, R"(--frame-stats: expected FROM:TO in seconds with 0 <= FROM < TO, got "4")"},
      {{"--frame-stats", "1:inf"}, -1, 0, R"(--frame-stats: expected FROM:TO in seconds with 0 <= FROM < TO, got "1:inf")"},
      {{"--frame-stats", "1:2e9"}, -1, 0,
       R"(--frame-stats: expected FROM:TO with TO at most 1000000000 seconds, got "1:2e9")"},
      {{"--overdraw"}, -1, 0, "--overdraw draws beside a screenshot: add --screenshot"},
  };
  for (const auto& c : cases) {
    std::string args;
    // Names the row by its arguments, because the accepted rows have an empty Message that would
    // say nothing in a failure.
    for (const char* a : c.Args) args += std::string(a) + " ";
    SCOPED_TRACE(args);
    const CommandLineResult result = Parse(c.Args);
    // A refused line is done after its message; its options are not looked at.
    if (c.From < 0) {
      EXPECT_TRUE(result.Exit);
      EXPECT_EQ(result.ExitCode, 2);
      EXPECT_EQ(result.Message, c.Message);
      continue;
    }
    ASSERT_FALSE(result.Exit) << result.Message;
    ASSERT_TRUE(result.Options.FrameStats.has_value());
    EXPECT_EQ(result.Options.FrameStats->From, c.From);
    EXPECT_EQ(result.Options.FrameStats->To, c.To);
    // Works out the expected flag from the number of arguments: the plain row has 2 and the row
    // with --overdraw has 5. A new accepted row with more than 2 arguments but no --overdraw would
    // break this.
    EXPECT_EQ(result.Options.Overdraw, c.Args.size() > 2);
  }
  EXPECT_FALSE(Parse({}).Options.FrameStats.has_value());
  EXPECT_FALSE(Parse({}).Options.Overdraw);
}

}  // namespace
}  // namespace engine
