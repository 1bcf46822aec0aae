/*
 * Turns a text script of timed input actions into a list sorted by time. LoadInputScript reads the
 * file and hands its text to ParseInputScript, which strips comments and blanks from each line and
 * passes the rest to ParseLine for the time and action word, then to ParseArguments for what
 * follows. These helpers return an error text, with an empty one meaning success; the first error
 * stops the parse and is reported with file and line number. The Syntax table supplies the action
 * words, the usage texts and the names given by ScriptActionName.
 */
#include "platform/input/InputScript.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <initializer_list>
#include <memory>

#include "platform/app/RunLimits.h"

namespace engine {

namespace {

// Newline is left out because the text is already split on it; '\r' is in, so files with Windows
// line ends parse the same.
constexpr bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f'; }

std::string_view Trim(std::string_view s) {
  while (!s.empty() && IsSpace(s.front())) s.remove_prefix(1);
  while (!s.empty() && IsSpace(s.back())) s.remove_suffix(1);
  return s;
}

// Cuts the line at the first '#' that begins the line or follows whitespace.
std::string_view StripComment(std::string_view line) {
  // A '#' inside a word stays: "1 click Item#2 # buy" is cut at the second one, leaving the path
  // Item#2.
  for (std::size_t i = 0; i < line.size(); ++i)
    if (line[i] == '#' && (i == 0 || IsSpace(line[i - 1]))) return line.substr(0, i);
  return line;
}

// Splits off the first whitespace-separated word; `rest` keeps what follows.
std::string_view NextWord(std::string_view& rest) {
  rest = Trim(rest);
  std::size_t end = 0;
  while (end < rest.size() && !IsSpace(rest[end])) ++end;
  const std::string_view word = rest.substr(0, end);
  rest = Trim(rest.substr(end));
  return word;
}

// The words are views into the script text and hold only as long as it does.
std::vector<std::string_view> SplitWords(std::string_view rest) {
  std::vector<std::string_view> words;
  while (!(rest = Trim(rest)).empty()) words.push_back(NextWord(rest));
  return words;
}

// The whole word must be a number, so "1.5s" is refused. from_chars also accepts "inf" and "nan"
// and takes no leading '+', so callers check the range and finiteness themselves.
std::optional<double> ParseNumber(std::string_view word) {
  double value = 0;
  const auto [end, ec] = std::from_chars(word.data(), word.data() + word.size(), value);
  if (ec != std::errc{} || end != word.data() + word.size()) return std::nullopt;
  return value;
}

std::optional<float> ParseFraction(std::string_view word) {
  const auto value = ParseNumber(word);
  if (!value || !(*value >= 0.0 && *value <= 1.0)) return std::nullopt;  // also rejects NaN
  return static_cast<float>(*value);
}

// Zero is refused here; the upper limit is checked in readDuration, which can then give a
// different message.
std::optional<double> ParseDuration(std::string_view word) {
  const auto value = ParseNumber(word);
  if (!value || !std::isfinite(*value) || !(*value > 0.0)) return std::nullopt;
  return value;
}

std::string Quote(std::string_view s) { return "\"" + std::string(s) + "\""; }

// Shared by the messages for times, durations and summed backgrounds, so they quote the limit that
// is checked.
const std::string LongestSeconds = std::to_string(kLongestSeconds) + " seconds";

struct ActionSyntax {
  std::string_view Name;
  ScriptActionKind Kind;
  std::string_view Usage;
};

// SyntaxOf and ScriptActionName index this table by the enum value, so a new action needs its row
// at the matching place.
constexpr ActionSyntax Syntax[] = {
    {"tap", ScriptActionKind::Tap, "TIME tap [X Y]"},
    {"hold", ScriptActionKind::Hold, "TIME hold SECONDS [X Y]"},
    {"click", ScriptActionKind::Click, "TIME click PATH"},
    {"key", ScriptActionKind::Key, "TIME key NAME"},
    {"background", ScriptActionKind::Background, "TIME background SECONDS"},
    {"drag", ScriptActionKind::Drag, "TIME drag X Y TOX TOY SECONDS"},
    {"quit", ScriptActionKind::Quit, "TIME quit"},
};

// Comparing the size with Quit + 1 also requires Quit to stay the last kind in the enum.
constexpr bool SyntaxTableInKindOrder() {
  for (std::size_t i = 0; i < std::size(Syntax); ++i)
    if (static_cast<std::size_t>(Syntax[i].Kind) != i) return false;
  return std::size(Syntax) == static_cast<std::size_t>(ScriptActionKind::Quit) + 1;
}
static_assert(SyntaxTableInKindOrder(), "Syntax must list every action in enum order");

const ActionSyntax& SyntaxOf(ScriptActionKind kind) { return Syntax[static_cast<std::size_t>(kind)]; }

// Checks that `count` is one of the accepted argument counts (ascending);
// returns the error or "".
std::string CheckArgCount(ScriptActionKind kind, std::size_t count, std::initializer_list<std::size_t> accepted) {
  if (std::find(accepted.begin(), accepted.end(), count) != accepted.end()) return {};
  const ActionSyntax& syntax = SyntaxOf(kind);
  // Compares with the largest accepted count: tap takes 0 or 2, so 1 argument is reported as
  // missing some and 3 as too many.
  const char* problem = count < *(accepted.end() - 1) ? "missing arguments for " : "too many arguments for ";
  return problem + std::string(syntax.Name) + " (usage: " + std::string(syntax.Usage) + ")";
}

// Parses the arguments of one action into `action`; returns the error or "".
std::string ParseArguments(ScriptAction& action, std::string_view rest) {
  const std::string_view name = SyntaxOf(action.Kind).Name;

  // Handled before the split into words because a path may contain spaces: "2 click Main
  // Menu/Play" keeps "Main Menu/Play" whole.
  if (action.Kind == ScriptActionKind::Click) {
    if (rest.empty()) return "click needs the path of a UI object";
    action.Path = std::string(rest);
    return {};
  }

  const std::vector<std::string_view> args = SplitWords(rest);
  // Sets the end point to the start point as well, so the action stays in place. The argument
  // count must be checked first, since args is indexed without a test.
  auto readPoint = [&](std::size_t first) -> std::string {
    const auto x = ParseFraction(args[first]);
    const auto y = ParseFraction(args[first + 1]);
    if (!x || !y) return std::string(name) + " point must be two fractions in [0,1]";
    action.X = action.ToX = *x;
    action.Y = action.ToY = *y;
    return {};
  };
  auto readDuration = [&](std::string_view word) -> std::string {
    const auto seconds = ParseDuration(word);
    if (!seconds) return std::string(name) + " duration must be a number of seconds > 0, got " + Quote(word);
    if (*seconds > kLongestSeconds)
      return std::string(name) + " duration must be at most " + LongestSeconds + ", got " + Quote(word);
    action.Seconds = *seconds;
    return {};
  };

  std::string error;
  switch (action.Kind) {
    case ScriptActionKind::Tap:
      if (!(error = CheckArgCount(action.Kind, args.size(), {0, 2})).empty()) return error;
      return args.empty() ? std::string{} : readPoint(0);

    case ScriptActionKind::Hold:
      if (!(error = CheckArgCount(action.Kind, args.size(), {1, 3})).empty()) return error;
      if (!(error = readDuration(args[0])).empty()) return error;
      // The duration comes first and the point is optional: "hold 2 0.5 0.5" reads the point from
      // the second word on.
      return args.size() == 3 ? readPoint(1) : std::string{};

    case ScriptActionKind::Key: {
      if (!(error = CheckArgCount(action.Kind, args.size(), {1})).empty()) return error;
      const auto key = KeyCodeFromName(args[0]);
      if (!key) return "unknown key " + Quote(args[0]);
      action.Key = *key;
      return {};
    }

    case ScriptActionKind::Background:
      if (!(error = CheckArgCount(action.Kind, args.size(), {1})).empty()) return error;
      return readDuration(args[0]);

    case ScriptActionKind::Drag: {
      // Takes two points and then the duration: "drag 0.1 0.5 0.9 0.5 2" goes from (0.1, 0.5) to
      // (0.9, 0.5) in 2 seconds.
      if (!(error = CheckArgCount(action.Kind, args.size(), {5})).empty()) return error;
      const auto x = ParseFraction(args[0]), y = ParseFraction(args[1]);
      const auto toX = ParseFraction(args[2]), toY = ParseFraction(args[3]);
      if (!x || !y || !toX || !toY) return "drag points must be fractions in [0,1]";
      action.X = *x;
      action.Y = *y;
      action.ToX = *toX;
      action.ToY = *toY;
      return readDuration(args[4]);
    }

    case ScriptActionKind::Quit:
      return CheckArgCount(action.Kind, args.size(), {0});

    // Returned above; listed so that the switch names each kind.
    case ScriptActionKind::Click:
      break;
  }
  return {};
}

// Parses one non-blank, comment-stripped line; returns the error or "".
std::string ParseLine(std::string_view line, ScriptAction& action) {
  std::string_view rest = line;
  const std::string_view timeWord = NextWord(rest);
  const auto time = ParseNumber(timeWord);
  if (!time) return "expected a time in seconds, got " + Quote(timeWord);
  // Has to come before the range checks, because NaN compares false with both limits and would
  // pass them.
  if (!std::isfinite(*time)) return "time must be a finite number, got " + Quote(timeWord);
  if (*time < 0) return "time must not be negative, got " + Quote(timeWord);
  if (*time > kLongestSeconds) return "time must be at most " + LongestSeconds + ", got " + Quote(timeWord);
  action.Time = *time + 0.0;  // turns -0 into 0

  const std::string_view actionWord = NextWord(rest);
  if (actionWord.empty()) return "missing action after the time";
  // The match is exact, so "Tap" is an unknown action.
  const auto syntax =
      std::find_if(std::begin(Syntax), std::end(Syntax), [&](const ActionSyntax& s) { return s.Name == actionWord; });
  if (syntax == std::end(Syntax)) return "unknown action " + Quote(actionWord);
  action.Kind = syntax->Kind;
  return ParseArguments(action, rest);
}

}  // namespace

// The action that starts last need not end last: a 5 second hold at 1 ends at 6, after a tap at 4.
// An empty script ends at 0.
double InputScript::EndTime() const {
  double end = 0;
  for (const ScriptAction& action : Actions) end = std::max(end, action.Time + action.Seconds);
  return end;
}

std::optional<InputScript> ParseInputScript(std::string_view text, const std::string& fileName, std::string& error) {
  // Some editors put this mark at the start of a file; left in, it would become part of the first
  // word and spoil its number.
  constexpr std::string_view Utf8Bom = "\xEF\xBB\xBF";
  if (text.substr(0, Utf8Bom.size()) == Utf8Bom) text.remove_prefix(Utf8Bom.size());

  InputScript script;
  script.File = fileName;
  int lineNumber = 0;
  double backgroundSeconds = 0;  // all of the script's time away, which the device clock adds up
  while (!text.empty()) {
    const std::size_t newline = text.find('\n');
    const std::string_view rawLine = text.substr(0, newline);
    text = newline == std::string_view::npos ? std::string_view{} : text.substr(newline + 1);
    // Blank and comment lines count too, so the number in an error matches the one an editor
    // shows.
    ++lineNumber;

    const std::string_view line = Trim(StripComment(rawLine));
    if (line.empty()) continue;

    ScriptAction action;
    action.Line = lineNumber;
    std::string reason = ParseLine(line, action);
    // The sum grows inside the condition, and only for a background line that parsed without
    // error. Each one may be within the limit while the total is not.
    if (reason.empty() && action.Kind == ScriptActionKind::Background &&
        (backgroundSeconds += action.Seconds) > kLongestSeconds)
      reason = "the backgrounds add up to more than " + LongestSeconds;
    if (!reason.empty()) {
      error = fileName + ":" + std::to_string(lineNumber) + ": " + reason;
      return std::nullopt;
    }
    script.Actions.push_back(std::move(action));
  }

  // Lines may stand in any order of time. The stable sort keeps actions with equal times in file
  // order.
  std::stable_sort(script.Actions.begin(), script.Actions.end(),
                   [](const ScriptAction& a, const ScriptAction& b) { return a.Time < b.Time; });
  return script;
}

std::optional<InputScript> LoadInputScript(const std::string& path, std::string& error) {
  // fopen succeeds on a directory; the read error is caught by ferror below.
  struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
  };
  const std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path.c_str(), "rb"));
  std::string text;
  bool ok = file != nullptr;
  if (ok) {
    char buffer[4096];
    std::size_t count = 0;
    while ((count = std::fread(buffer, 1, sizeof buffer, file.get())) > 0) text.append(buffer, count);
    // fread returns 0 both at the end of the file and on an error, and ferror tells them apart. An
    // empty file is no error and gives a script without actions.
    ok = !std::ferror(file.get());
  }
  if (!ok) {
    error = path + ": cannot read the script";
    return std::nullopt;
  }
  return ParseInputScript(text, path, error);
}

// Unlike SyntaxOf, it checks the range and gives an empty name for a value outside the table.
std::string_view ScriptActionName(ScriptActionKind kind) {
  const auto index = static_cast<std::size_t>(kind);
  return index < std::size(Syntax) ? Syntax[index].Name : std::string_view{};
}

}  // namespace engine
