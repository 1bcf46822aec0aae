/*
 * Pins down the text format of input scripts: which lines parse, what each one becomes, and the
 * exact words of the error when one does not. Most tests are tables of script text next to the
 * expected result, fed straight to ParseInputScript; one goes through LoadInputScript and real
 * files instead. A parse hands back either a whole script or nothing plus one message that begins
 * with the file name, and with the line number when a line is at fault. The remaining tests check
 * what holds for a script as a whole: its order by time, its end time, and the limit on the total
 * time spent in the background.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/input/InputScript.h"

namespace engine {
namespace {

// Parses a text that should hold exactly one action. A rejected line is recorded as a failure and
// a default action comes back, so a loop over a table goes on to its next row instead of stopping
// at the first bad one.
ScriptAction ParseOne(const std::string& line) {
  std::string error;
  const auto script = ParseInputScript(line, "t.script", error);
  if (!script) {
    ADD_FAILURE() << line << " -> " << error;
    return {};
  }
  // This has to be an EXPECT: the ASSERT macros return without a value and so cannot be used in a
  // function that returns something. The next line therefore copes with an empty list itself.
  EXPECT_EQ(script->Actions.size(), 1u) << line;
  return script->Actions.empty() ? ScriptAction{} : script->Actions.front();
}

// Fields that a row leaves out keep the defaults of ScriptAction, so the rows check those defaults
// too. "1.5 tap" gives no point and must leave X, Y, ToX and ToY as they start out, and "2 tap 0
// 1" names no Kind, which works only while Tap is the default kind. A tap or hold with a point has
// the same point as its target, because it does not move.
TEST(InputScriptTest, ParsesEveryAction) {
  const struct {
    const char* Line;
    ScriptAction Expected;
  } cases[] = {
      {"1.5 tap", {.Time = 1.5, .Kind = ScriptActionKind::Tap}},
      {"0 tap 0.25 0.9", {.Kind = ScriptActionKind::Tap, .X = 0.25f, .Y = 0.9f, .ToX = 0.25f, .ToY = 0.9f}},
      {"2 tap 0 1", {.Time = 2, .X = 0, .Y = 1, .ToX = 0, .ToY = 1}},
      {"4.0 hold 2.5", {.Time = 4, .Kind = ScriptActionKind::Hold, .Seconds = 2.5}},
      {"4 hold 2.5 0.3 0.7",
       {.Time = 4, .Kind = ScriptActionKind::Hold, .X = 0.3f, .Y = 0.7f, .ToX = 0.3f, .ToY = 0.7f, .Seconds = 2.5}},
      {"5 click PopupEarn/ButtonGet", {.Time = 5, .Kind = ScriptActionKind::Click, .Path = "PopupEarn/ButtonGet"}},
      {"5 click  Shop Panel/Item#2  ", {.Time = 5, .Kind = ScriptActionKind::Click, .Path = "Shop Panel/Item#2"}},
      {"5 click Menu/Play # the big button", {.Time = 5, .Kind = ScriptActionKind::Click, .Path = "Menu/Play"}},
      {"6 key escape", {.Time = 6, .Kind = ScriptActionKind::Key, .Key = KeyCode::Escape}},
      {"6 key Enter", {.Time = 6, .Kind = ScriptActionKind::Key, .Key = KeyCode::Return}},
      {"8 background 180", {.Time = 8, .Kind = ScriptActionKind::Background, .Seconds = 180}},
      {"9 drag 0.5 0.5 0.8 0.5 0.4",
       {.Time = 9, .Kind = ScriptActionKind::Drag, .X = 0.5f, .Y = 0.5f, .ToX = 0.8f, .ToY = 0.5f, .Seconds = 0.4}},
      {"12 quit", {.Time = 12, .Kind = ScriptActionKind::Quit}},
      {"\t 1e1\tquit\t# tabs and exponent", {.Time = 10, .Kind = ScriptActionKind::Quit}},
      {"3 quit\r", {.Time = 3, .Kind = ScriptActionKind::Quit}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Line);
    const ScriptAction a = ParseOne(c.Line);
    const ScriptAction& e = c.Expected;
    // Time and Seconds are compared exactly, so a value such as 0.4 must be read at full double
    // precision; a detour through float would already change it. The coordinates are floats and
    // get the usual small tolerance.
    EXPECT_EQ(a.Time, e.Time);
    EXPECT_EQ(a.Kind, e.Kind);
    EXPECT_FLOAT_EQ(a.X, e.X);
    EXPECT_FLOAT_EQ(a.Y, e.Y);
    EXPECT_FLOAT_EQ(a.ToX, e.ToX);
    EXPECT_FLOAT_EQ(a.ToY, e.ToY);
    EXPECT_EQ(a.Seconds, e.Seconds);
    EXPECT_EQ(a.Key, e.Key);
    EXPECT_EQ(a.Path, e.Path);
    // Lines count from 1, and every row is a single line.
    EXPECT_EQ(a.Line, 1);
  }
}

// Each row breaks one rule of the syntax and gives the full reason. Some rows sit right at a
// border between two messages: "1 hold 2 0.5" has half a point and counts as missing arguments,
// while "1e400 tap" does not fit a double and is reported as no time at all, unlike "inf", which
// is read and then refused.
TEST(InputScriptTest, ErrorsNameFileAndLine) {
  const struct {
    const char* Line;
    const char* Reason;
  } cases[] = {
      {"1 jump", R"(unknown action "jump")"},
      {"1 Tap", R"(unknown action "Tap")"},
      {"abc tap", R"(expected a time in seconds, got "abc")"},
      {"tap", R"(expected a time in seconds, got "tap")"},
      {"-1 tap", R"(time must not be negative, got "-1")"},
      {"nan tap", R"(time must be a finite number, got "nan")"},
      {"inf quit", R"(time must be a finite number, got "inf")"},
      {"1.5", "missing action after the time"},
      {"1.5 # only a comment", "missing action after the time"},
      {"1 tap 0.5", "missing arguments for tap (usage: TIME tap [X Y])"},
      {"1 tap 0.5 0.5 0.5", "too many arguments for tap (usage: TIME tap [X Y])"},
      {"1 tap 1.5 0.2", "tap point must be two fractions in [0,1]"},
      {"1 tap 0.5 -0.1", "tap point must be two fractions in [0,1]"},
      {"1 tap nan 0.5", "tap point must be two fractions in [0,1]"},
      {"1 tap a b", "tap point must be two fractions in [0,1]"},
      {"1 hold", "missing arguments for hold (usage: TIME hold SECONDS [X Y])"},
      {"1 hold 2 0.5", "missing arguments for hold (usage: TIME hold SECONDS [X Y])"},
      {"1 hold 2 0.5 0.5 1", "too many arguments for hold (usage: TIME hold SECONDS [X Y])"},
      {"1 hold 0", R"(hold duration must be a number of seconds > 0, got "0")"},
      {"1 hold inf", R"(hold duration must be a number of seconds > 0, got "inf")"},
      {"1 hold 1 2 0", "hold point must be two fractions in [0,1]"},
      {"1 click", "click needs the path of a UI object"},
      {"1 click   # no path", "click needs the path of a UI object"},
      {"1 key", "missing arguments for key (usage: TIME key NAME)"},
      {"1 key a b", "too many arguments for key (usage: TIME key NAME)"},
      {"1 key jump", R"(unknown key "jump")"},
      {"1 background", "missing arguments for background (usage: TIME background SECONDS)"},
      {"1 background -5", R"(background duration must be a number of seconds > 0, got "-5")"},
      {"1 drag 0 0 1 1", "missing arguments for drag (usage: TIME drag X Y TOX TOY SECONDS)"},
      {"1 drag 0 0 1 1 1 1", "too many arguments for drag (usage: TIME drag X Y TOX TOY SECONDS)"},
      {"1 drag 0 0 1 2 1", "drag points must be fractions in [0,1]"},
      {"1 drag 0 0 1 1 0", R"(drag duration must be a number of seconds > 0, got "0")"},
      {"1 quit now", "too many arguments for quit (usage: TIME quit)"},
      {"1 quit#", R"(unknown action "quit#")"},  // '#' inside a word is not a comment
      // Past the longest run (RunLimits.h): the clocks would overflow.
      {"1e15 tap", R"(time must be at most 1000000000 seconds, got "1e15")"},
      {"1000000000.001 quit", R"(time must be at most 1000000000 seconds, got "1000000000.001")"},
      {"1e400 tap", R"(expected a time in seconds, got "1e400")"},
      {"-inf tap", R"(time must be a finite number, got "-inf")"},
      {"1 hold 1e15", R"(hold duration must be at most 1000000000 seconds, got "1e15")"},
      {"1 hold nan", R"(hold duration must be a number of seconds > 0, got "nan")"},
      {"1 background 1e15", R"(background duration must be at most 1000000000 seconds, got "1e15")"},
      {"1 background -inf", R"(background duration must be a number of seconds > 0, got "-inf")"},
      {"1 drag 0 0 1 1 1e15", R"(drag duration must be at most 1000000000 seconds, got "1e15")"},
  };
  for (const auto& c : cases) {
    // The bad line sits after a comment, a blank line and a good action.
    const std::string text = "# header\n\n0 tap\n" + std::string(c.Line) + "\n5 quit\n";
    std::string error;
    // One bad line rejects the whole script, although the lines around it are good.
    EXPECT_FALSE(ParseInputScript(text, "level.script", error).has_value()) << c.Line;
    // The message is compared in full, so changing its wording means changing the table. The
    // number is 4 because the comment and the blank line count as well: header 1, blank 2, "0 tap"
    // 3.
    EXPECT_EQ(error, "level.script:4: " + std::string(c.Reason)) << c.Line;
  }
}

TEST(InputScriptTest, TimesUpToTheLongestRunAndBackgroundsThatAddUpToIt) {
  const struct {
    const char* Text;
    const char* Error;  // "" when the script parses
  } cases[] = {
      {"1000000000 hold 1000000000\n1e9 background 1e9\n", ""},
      {"0 background 600000000\n5 background 400000000\n", ""},
      // The device clock adds up every background: the line that goes past is named.
      {"0 background 600000000\n5 tap\n9 background 400000000.5\n",
       "long.script:3: the backgrounds add up to more than 1000000000 seconds"},
      {"1e9 background 1e9\n1e9 background 1e9\n1e9 background 1e9\n",
       "long.script:2: the backgrounds add up to more than 1000000000 seconds"},
  };
  for (const auto& c : cases) {
    std::string error;
    const auto script = ParseInputScript(c.Text, "long.script", error);
    // An empty Error stands for a script that must parse, so the expected outcome follows from its
    // first character.
    EXPECT_EQ(script.has_value(), *c.Error == '\0') << c.Text;
    // For the rows that parse, this also checks that error is left empty.
    EXPECT_EQ(error, c.Error) << c.Text;
  }
}

// Actions at the same time must run in the order they were written, which calls for a stable sort.
// The last line has no newline at its end and must still be read.
TEST(InputScriptTest, SortsByTimeKeepingFileOrderForTies) {
  std::string error;
  const auto script = ParseInputScript(
      "3 quit\n"
      "  # comment\n"
      "1 key a\n"
      "2 tap\n"
      "1 key b\n"
      "0 hold 1\n"
      "1 key c",
      "s.script", error);
  ASSERT_TRUE(script.has_value()) << error;
  EXPECT_EQ(script->File, "s.script");
  std::vector<int> lines;
  for (const ScriptAction& action : script->Actions) lines.push_back(action.Line);
  EXPECT_EQ(lines, (std::vector<int>{6, 3, 5, 7, 4, 1}));
}

// The end is the largest sum of start and duration, not the start of the last action: 4 + 2.5 is
// 6.5, and 8 + 180 is 188 even though a tap follows at 9. A script without actions is valid and
// ends at 0.
TEST(InputScriptTest, EndTimeIsLatestFinish) {
  const struct {
    const char* Text;
    double End;
  } cases[] = {
      {"", 0},
      {"# nothing\n", 0},
      {"1 tap\n7 key a\n", 7},
      {"1 tap\n4 hold 2.5\n", 6.5},
      {"2 drag 0 0 1 1 0.5\n", 2.5},
      {"8 background 180\n9 tap\n", 188},  // the background outlasts a later tap
      {"10 quit\n", 10},
  };
  for (const auto& c : cases) {
    std::string error;
    const auto script = ParseInputScript(c.Text, "e.script", error);
    ASSERT_TRUE(script.has_value()) << error;
    EXPECT_DOUBLE_EQ(script->EndTime(), c.End) << c.Text;
  }
}

TEST(InputScriptTest, LoadsFilesAndReportsUnreadableOnes) {
  const std::filesystem::path dir = std::filesystem::path(::testing::TempDir()) / "input_script_test";
  std::filesystem::create_directories(dir);
  const std::string good = (dir / "good.script").string();
  const std::string bad = (dir / "bad.script").string();
  // The stream is a temporary, so the file is flushed and closed at the end of this statement,
  // before anything reads it. The three bytes in front are the UTF-8 byte order mark; they must be
  // skipped, or the first line would no longer start with '#'.
  std::ofstream(good) << "\xEF\xBB\xBF# saved with a BOM\r\n1 tap\r\n2 quit\r\n";
  std::ofstream(bad) << "1 tap\n2 fly\n";

  std::string error;
  const auto script = LoadInputScript(good, error);
  ASSERT_TRUE(script.has_value()) << error;
  EXPECT_EQ(script->File, good);
  ASSERT_EQ(script->Actions.size(), 2u);
  EXPECT_EQ(script->Actions[1].Kind, ScriptActionKind::Quit);
  EXPECT_EQ(script->Actions[1].Line, 3);

  // The same error string is used again, so each failed load has to replace what it holds.
  EXPECT_FALSE(LoadInputScript(bad, error).has_value());
  EXPECT_EQ(error, bad + ":2: unknown action \"fly\"");

  // A missing file and a directory give the same message, without a line number because no line
  // was read.
  for (const std::string& unreadable : {(dir / "missing.script").string(), dir.string()}) {
    EXPECT_FALSE(LoadInputScript(unreadable, error).has_value());
    EXPECT_EQ(error, unreadable + ": cannot read the script");
  }
  std::filesystem::remove_all(dir);
}

// Writes each kind by the name ScriptActionName gives it and parses that back, so the names used
// for output and the words of the syntax cannot drift apart. A new kind has to be added to the
// list here.
TEST(InputScriptTest, ActionNamesMatchTheScriptSyntax) {
  const ScriptActionKind kinds[] = {ScriptActionKind::Tap, ScriptActionKind::Hold,       ScriptActionKind::Click,
                                    ScriptActionKind::Key, ScriptActionKind::Background, ScriptActionKind::Drag,
                                    ScriptActionKind::Quit};
  for (const ScriptActionKind kind : kinds) {
    std::string line = "1 " + std::string(ScriptActionName(kind));
    // The fewest arguments each kind accepts; tap and quit need none.
    line += kind == ScriptActionKind::Click                                          ? " A/B"
            : kind == ScriptActionKind::Key                                          ? " a"
            : kind == ScriptActionKind::Hold || kind == ScriptActionKind::Background ? " 1"
            : kind == ScriptActionKind::Drag                                         ? " 0 0 1 1 1"
                                                                                     : "";
    EXPECT_EQ(ParseOne(line).Kind, kind) << line;
  }
}

}  // namespace
}  // namespace engine
