/*
 * Turns argv into a CommandLineResult that holds either filled options or a message and an exit
 * code. CLI11 splits the arguments and keeps the values that need converting as text; strict
 * helpers then check and convert them. A refusal is thrown as a UsageError and caught at the end
 * of ParseCommandLine, so the first problem found is the one reported. Misplaced options, repeats
 * and unknown arguments are refused before a value is converted, and rules between options are
 * checked along the way.
 */
#include "platform/app/CommandLine.h"

#include <CLI/CLI.hpp>
#include <algorithm>
#include <charconv>
#include <cmath>
#include <filesystem>

#include "platform/app/RunLimits.h"

namespace engine {

namespace {

constexpr int UsageErrorExitCode = 2;
// The second --size message spells these bounds out as 64..8192, so a change here has to be made
// there too.
constexpr int MinWindowSize = 64;
constexpr int MaxWindowSize = 8192;

// Thrown by the value checks below; caught once in ParseCommandLine.
struct UsageError {
  std::string Message;
};

std::string Quote(std::string_view s) { return "\"" + std::string(s) + "\""; }

// Never returns, which lets callers dereference a tested optional right after the call. For --seed
// abc the message reads --seed: expected a non-negative integer, got "abc".
[[noreturn]] void Fail(std::string_view option, std::string_view reason, std::string_view value) {
  throw UsageError{std::string(option) + ": " + std::string(reason) + ", got " + Quote(value)};
}

std::string LongestSeconds() { return std::to_string(kLongestSeconds) + " seconds"; }

// A file the run writes goes into a folder that is there already: the run makes none,
// so a mistyped path is refused before anything starts.
void RequireFolderOf(std::string_view option, const std::string& file, std::string_view value) {
  // A bare name such as run.log has an empty parent path and passes, since it goes into the
  // current folder. The error_code overload makes a failed lookup count as no folder; the throwing
  // one would raise an exception that ParseCommandLine does not catch.
  const std::filesystem::path folder = std::filesystem::path(file).parent_path();
  std::error_code error;
  if (!folder.empty() && !std::filesystem::is_directory(folder, error))
    Fail(option, "the folder " + Quote(folder.string()) + " does not exist", value);
}

// Parses the whole of `text` as a number of type T, or nothing.
template <typename T>
std::optional<T> ParseWhole(std::string_view text) {
  // from_chars ignores the locale and takes no leading space or plus sign. Empty text and values
  // out of range for T give an error, and "12px" stops at the p, short of the end, so it is
  // refused too. For a double it does accept "inf" and "nan", which is why callers test isfinite
  // themselves.
  T value{};
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc{} || end != text.data() + text.size()) return std::nullopt;
  return value;
}

void ParseSize(const std::string& text, CommandLineOptions& options) {
  // Splits at the first x: "540x960" gives 540 and 960, while "540x960x2" leaves "960x2" as the
  // height, which is not a whole number and is refused.
  const std::size_t x = text.find_first_of("xX");
  if (x == std::string::npos) Fail("--size", "expected WxH with positive integers", text);
  const auto width = ParseWhole<int>(std::string_view(text).substr(0, x));
  const auto height = ParseWhole<int>(std::string_view(text).substr(x + 1));
  if (!width || !height || *width <= 0 || *height <= 0) Fail("--size", "expected WxH with positive integers", text);
  if (*width < MinWindowSize || *width > MaxWindowSize || *height < MinWindowSize || *height > MaxWindowSize)
    Fail("--size", "width and height must each be 64..8192", text);
  options.Width = *width;
  options.Height = *height;
}

void ParseLocale(const std::string& text, CommandLineOptions& options) {
  // Compares against ASCII ranges, so other bytes are refused whatever the C locale. Only the
  // characters are checked, not whether the tag names a language.
  const bool valid = !text.empty() && std::all_of(text.begin(), text.end(), [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_';
  });
  if (!valid) Fail("--locale", "expected a tag of letters, digits, '-' and '_'", text);
  options.Locale = text;
}

void ParseScreenshot(const std::string& text, CommandLineOptions& options) {
  // The first colon ends the time, so the file name may hold more of them: "2.5:C:/shots/a.png"
  // gives 2.5 and "C:/shots/a.png".
  const std::size_t colon = text.find(':');
  if (colon == std::string::npos) Fail("--screenshot", "expected T:FILE", text);
  const auto time = ParseWhole<double>(std::string_view(text).substr(0, colon));
  if (!time || !std::isfinite(*time) || *time < 0)
    Fail("--screenshot", "expected T:FILE with T a time in seconds >= 0", text);
  if (*time > kLongestSeconds) Fail("--screenshot", "expected T:FILE with T at most " + LongestSeconds(), text);
  if (colon + 1 == text.size()) Fail("--screenshot", "expected T:FILE with a file name after the colon", text);
  // Adding 0.0 turns the negative zero read from "-0", which passes the test for < 0, into plain
  // zero.
  options.Screenshots.push_back({*time + 0.0, text.substr(colon + 1)});
  // The request is already in the list here; if the folder is missing, the throw leads
  // ParseCommandLine to reset the options, which drops it again.
  RequireFolderOf("--screenshot", options.Screenshots.back().File, text);
}

void ParseAds(const std::string& text, CommandLineOptions& options) {
  // The match is exact, so "House" is refused.
  if (text == "house") {
    options.Ads = CommandLineOptions::AdsService::House;
  } else if (text == "none") {
    options.Ads = CommandLineOptions::AdsService::None;
  } else {
    Fail("--ads", "expected house or none", text);
  }
}

void ParseFrameStats(const std::string& text, CommandLineOptions& options) {
  const std::size_t colon = text.find(':');
  // Without a colon, substr takes the whole text as FROM and TO stays empty, so "5" is refused by
  // the same test as a malformed number. An empty span such as "5:5" is refused there as well.
  const auto from = ParseWhole<double>(std::string_view(text).substr(0, colon));
  const auto to = colon == std::string::npos ? std::nullopt : ParseWhole<double>(std::string_view(text).substr(colon + 1));
  if (!from || !to || !std::isfinite(*from) || !std::isfinite(*to) || *from < 0 || !(*to > *from))
    Fail("--frame-stats", "expected FROM:TO in seconds with 0 <= FROM < TO", text);
  // FROM needs no limit of its own, because it is already known to be less than TO.
  if (*to > kLongestSeconds) Fail("--frame-stats", "expected FROM:TO with TO at most " + LongestSeconds(), text);
  options.FrameStats = CommandLineOptions::TimeSpan{*from, *to};
}

// An empty path is also the default in CommandLineOptions, so without this check an option given
// as an empty string would look like one left out.
void RequireNonEmpty(std::string_view option, const std::string& value) {
  if (value.empty()) Fail(option, "expected a non-empty path", value);
}

// "--name", or "-x" that is not a number such as "-inf".
bool LooksLikeAnOption(std::string_view arg) {
  // A lone "-" and "-5" count as values. "-i" counts as an option, while "-inf" reads as a double
  // and is left to the option's own check, which gives the fitting message.
  if (arg.size() < 2 || arg[0] != '-') return false;
  const char c = arg[1];
  if (c == '-') return true;
  return ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')) && !ParseWhole<double>(arg);
}

// An option's value that looks like an option is the next option with the value left
// out ("--data-dir --headless"); CLI11 would take it as the value.
void RejectOptionsTakenAsValues(const CLI::App& app) {
  // A relative path that really begins with dashes can still be given with a folder in front, as
  // in ./--name.
  for (const CLI::Option* option : app.get_options())
    for (const std::string& value : option->results())
      if (LooksLikeAnOption(value))
        throw UsageError{option->get_name() + ": expected a value, got the option " + Quote(value)};
}

// Each option once: a second one is a mistake, not an override. --screenshot repeats.
void RejectRepeats(const CLI::App& app, const CLI::Option* repeatable) {
  // count() is the number of values received, so a repeat shows here even though TakeLast leaves
  // just the last one in the bound variable.
  for (const CLI::Option* option : app.get_options())
    if (option != repeatable && option->count() > 1) throw UsageError{option->get_name() + ": given more than once"};
}

// Reports the first argument CLI11 could not place: an unknown option or a
// stray positional argument.
void RejectExtras(const std::vector<std::string>& extras) {
  if (extras.empty()) return;
  const std::string& first = extras.front();
  // Cuts at the equals sign, so "--foo=3" is reported as "--foo". A lone "-" is reported as an
  // unexpected argument.
  if (first.size() > 1 && first[0] == '-')
    throw UsageError{"unknown option " + Quote(first.substr(0, first.find('=')))};
  throw UsageError{"unexpected argument " + Quote(first)};
}

}  // namespace

CommandLineResult ParseCommandLine(int argc, const char* const* argv) {
  CommandLineResult result;
  CommandLineOptions& options = result.Options;

  CLI::App app{"Run the game. With --headless it renders off-screen, driven by --script.", "dogjump"};
  // Lets the parse finish with unplaced arguments set aside in remaining(), where RejectExtras
  // words the error.
  app.allow_extras();
  // Repeats are counted and refused after the parse (RejectRepeats), with our message.
  app.option_defaults()->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);

  // CLI11 keeps references to these and writes them during the parse, so they must outlive it.
  // Being text, they reach the strict helpers as typed, and an error can quote them.
  std::string size, seed, clock, locale, seconds, frames, ads;
  std::vector<std::string> screenshots;

  app.add_flag("--headless", options.Headless, "Run without a window (off-screen rendering)");
  auto* sizeOption = app.add_option("--size", size, "Screen size in pixels (default 540x960)")->type_name("WxH");
  auto* dataDirOption =
      app.add_option("--data-dir", options.DataDir, "Directory for saves and settings")->type_name("DIR");
  auto* localeOption = app.add_option("--locale", locale, "Language tag, e.g. en or pt-BR")->type_name("TAG");
  auto* seedOption = app.add_option("--seed", seed, "Random seed")->type_name("N");
  auto* clockOption = app.add_option("--clock", clock,
                                     "Start the device clock at this time, e.g. "
                                     "2024-05-01T09:30:00+02:00")
                          ->type_name("ISO-8601");
  app.add_flag("--editor", options.Editor, "Enable the in-game editor");
  app.add_flag("--cheat", options.Cheat, "Enable cheats");
  auto* logOption = app.add_option("--log", options.LogFile, "Write the log to FILE")->type_name("FILE");
  auto* scriptOption =
      app.add_option("--script", options.ScriptFile, "Play the input script in FILE")->type_name("FILE");
  auto* secondsOption = app.add_option("--seconds", seconds, "Quit after S seconds of game time")->type_name("S");
  auto* framesOption = app.add_option("--frames", frames, "Quit after N frames")->type_name("N");
  // TakeAll overrides the TakeLast default, so each request is kept. Barring extra arguments gives
  // each --screenshot exactly one value; otherwise a vector option would also swallow the stray
  // words after it.
  auto* screenshotOption = app.add_option("--screenshot", screenshots, "Save a screenshot at game time T (repeatable)")
                               ->type_name("T:FILE")
                               ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll)
                               ->allow_extra_args(false);
  auto* audioOutOption =
      app.add_option("--audio-out", options.AudioOut, "Headless: write the mixed sound to a 44.1 kHz WAV file")
          ->type_name("FILE.wav");
  app.add_flag("--notifications", options.Notifications, "List the scheduled local notifications and exit");
  auto* adsOption = app.add_option("--ads", ads, "Rewarded videos: house (an in-game video, the default) or none")
                        ->type_name("house|none");
  auto* simulateOption =
      app.add_option("--simulate", options.SimulateModel, "Headless: play a player model's runs for balancing")
          ->type_name("MODEL.json");
  auto* outOption =
      app.add_option("--out", options.OutDir, "Where --simulate writes runs.csv, summary.json and plots")
          ->type_name("DIR");
  app.add_flag("--gles", options.Gles, "Draw through an OpenGL ES 3.0 context, as phones do");
  std::string frameStats;
  auto* frameStatsOption =
      app.add_option("--frame-stats", frameStats,
                     "Log the mean frame time between game times FROM and TO (a window draws uncapped)")
          ->type_name("FROM:TO");
  auto* overdrawOption =
      app.add_flag("--overdraw", options.Overdraw, "Write each screenshot's overdraw heat map beside it (FILE-overdraw.png)");
  auto* replayOption = app.add_option("--replay", options.ReplayFile, "Play back a recorded run")->type_name("FILE");

  // CLI11 wants the arguments in reverse order, without the program name.
  std::vector<std::string> args;
  // Stopping above 0 leaves out the program name. For "dogjump --seed 7" the list becomes "7",
  // "--seed".
  for (int i = argc - 1; i > 0; --i) args.emplace_back(argv[i]);

  try {
    app.parse(std::move(args));
    // This check has to come first. In "--data-dir --size 540x960" the folder takes "--size" as
    // its value and 540x960 is left over, so RejectExtras would blame the stray size instead of
    // the missing folder.
    RejectOptionsTakenAsValues(app);
    RejectRepeats(app, screenshotOption);
    RejectExtras(app.remaining());

    // An option pointer dereferences to true when the option was given, so one left out is not
    // checked and keeps its default from CommandLineOptions.
    if (*sizeOption) ParseSize(size, options);
    if (*dataDirOption) RequireNonEmpty("--data-dir", options.DataDir);
    if (*localeOption) ParseLocale(locale, options);
    if (*seedOption) {
      // Covers the full unsigned 64-bit range from 0; "-1" and anything larger give no value
      // rather than wrapping round.
      options.Seed = ParseWhole<uint64_t>(seed);
      if (!options.Seed) Fail("--seed", "expected a non-negative integer", seed);
    }
    if (*clockOption) {
      std::string reason;
      options.Clock = ParseIso8601(clock, &reason);
      if (!options.Clock) Fail("--clock", reason, clock);
    }
    if (*logOption) {
      // The empty path must be refused first, because its empty parent folder would pass
      // RequireFolderOf.
      RequireNonEmpty("--log", options.LogFile);
      RequireFolderOf("--log", options.LogFile, options.LogFile);
    }
    if (*scriptOption) RequireNonEmpty("--script", options.ScriptFile);
    if (*secondsOption && *framesOption) throw UsageError{"--seconds and --frames cannot be used together"};
    if (*secondsOption) {
      options.Seconds = ParseWhole<double>(seconds);
      if (!options.Seconds || !std::isfinite(*options.Seconds) || !(*options.Seconds > 0))
        Fail("--seconds", "expected a finite number of seconds > 0", seconds);
      if (*options.Seconds > kLongestSeconds) Fail("--seconds", "expected at most " + LongestSeconds(), seconds);
    }
    if (*framesOption) {
      options.Frames = ParseWhole<int64_t>(frames);
      if (!options.Frames || *options.Frames <= 0) Fail("--frames", "expected an integer > 0", frames);
      if (*options.Frames > kMostFrames)
        Fail("--frames", "expected at most " + std::to_string(kMostFrames) + " frames", frames);
    }
    if (*adsOption) ParseAds(ads, options);
    if (*screenshotOption)
      for (const std::string& request : screenshots) ParseScreenshot(request, options);
    if (*audioOutOption) {
      RequireNonEmpty("--audio-out", options.AudioOut);
      RequireFolderOf("--audio-out", options.AudioOut, options.AudioOut);
      if (!options.Headless) throw UsageError{"--audio-out records a headless run: add --headless"};
    }
    if (*simulateOption || *outOption) {
      // The pair is tested before the paths, so --out alone is told about its missing partner and
      // not about an empty --simulate path.
      if (!*simulateOption || !*outOption) throw UsageError{"--simulate and --out go together"};
      RequireNonEmpty("--simulate", options.SimulateModel);
      RequireNonEmpty("--out", options.OutDir);
      if (!options.Headless) throw UsageError{"--simulate plays headless: add --headless"};
      if (*scriptOption) throw UsageError{"--simulate and --script cannot be used together"};
    }
    if (*frameStatsOption) ParseFrameStats(frameStats, options);
    if (*overdrawOption && !*screenshotOption) throw UsageError{"--overdraw draws beside a screenshot: add --screenshot"};
    if (*replayOption) {
      RequireNonEmpty("--replay", options.ReplayFile);
      // --out needs no mention, since the block above has already refused it without --simulate.
      if (*scriptOption || *simulateOption || *dataDirOption)
        throw UsageError{"--replay plays a run alone, in a scratch data folder: no --script, --simulate or --data-dir"};
    }
  } catch (const CLI::CallForHelp&) {
    // CallForHelp derives from ParseError, so it must be caught first or --help would end with the
    // usage error code. It is thrown during the parse, so the later checks do not run and "--help
    // --frames 0" still prints the help.
    result.Exit = true;
    result.ExitCode = 0;
    result.Message = app.help();
  } catch (const CLI::ParseError& e) {
    result.Exit = true;
    result.ExitCode = UsageErrorExitCode;
    result.Message = e.what();
  } catch (const UsageError& e) {
    result.Exit = true;
    result.ExitCode = UsageErrorExitCode;
    result.Message = e.Message;
  }
  // Drops values stored before the failure: with "--seed 7 --frames 0" the seed is already set
  // when the frames are refused, and the caller gets plain defaults.
  if (result.Exit) result.Options = {};
  return result;
}

}  // namespace engine
