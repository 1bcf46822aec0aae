#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/input/KeyCode.h"

namespace engine {

// Headless input scripts: one action a line, "TIME ACTION [ARGS]", with TIME
// in game seconds. Points are fractions of the screen, (0,0) top-left.
//
//   1.5 tap [X Y]                   touch and release (default: centre)
//   4   hold SECONDS [X Y]          touch held for SECONDS
//   5   click PATH                  tap the centre of the UI object at PATH
//   6   key NAME                    press and release a key
//   8   background SECONDS          app paused for SECONDS of device clock
//   9   drag X Y TOX TOY SECONDS    touch moved from X Y to TOX TOY
//   12  quit
//
// Times and durations are at most kLongestSeconds (RunLimits.h), and so are all the
// background durations together. Blank lines are skipped. A '#' at the start of a line or preceded by
// whitespace starts a comment, on every line including click paths; a '#'
// inside a word ("Item#2") is kept.
enum class ScriptActionKind { Tap, Hold, Click, Key, Background, Drag, Quit };

struct ScriptAction {
  double Time = 0;
  ScriptActionKind Kind = ScriptActionKind::Tap;
  float X = 0.5f, Y = 0.5f;      // touch point; drag start
  float ToX = 0.5f, ToY = 0.5f;  // drag end; equals X, Y for tap and hold
  double Seconds = 0;            // duration of hold, drag and background
  KeyCode Key = KeyCode::None;
  std::string Path{};  // click target, relative to the canvas
  int Line = 0;        // 1-based source line, for diagnostics
};

struct InputScript {
  std::string File;
  std::vector<ScriptAction> Actions;  // sorted by Time, file order for ties

  // When the script is finished: the latest Time + Seconds over all actions
  // (a long hold may outlast later taps). 0 for an empty script.
  double EndTime() const;
};

// On failure returns nullopt and sets error to "FILE:LINE: reason".
std::optional<InputScript> ParseInputScript(std::string_view text, const std::string& fileName, std::string& error);

// Reads and parses a script file; "FILE: cannot read the script" when the
// file cannot be read.
std::optional<InputScript> LoadInputScript(const std::string& path, std::string& error);

std::string_view ScriptActionName(ScriptActionKind kind);

}  // namespace engine
