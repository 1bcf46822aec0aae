/*
 * Turns a parsed script into input, frame by frame. Apply first moves drags in flight, then
 * carries out releases that are due, and last starts new actions, which queue their own releases
 * for a later call. That order lets a drag reach its end point before its touch ends, and keeps a
 * press visible for a frame. Times are compared as whole microseconds of game time.
 */
#include "platform/input/ScriptPlayer.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"

namespace engine {
namespace {
// Script touches use one finger id; a real device's first finger is 0 too.
constexpr int kScriptFinger = 0;

int64_t Micros(double seconds) { return static_cast<int64_t>(std::llround(seconds * 1e6)); }
}  // namespace

ScriptPlayer::ScriptPlayer(InputScript script) : script_(std::move(script)) {}

// On a 1080 by 1920 screen, the script point (0.25, 0.25) becomes (270, 1440). The size is read
// when the action plays.
glm::vec2 ScriptPlayer::ToScreen(const Engine& engine, float x, float y) const {
  // Script points are fractions from the top-left; the engine's origin is bottom-left.
  return {x * static_cast<float>(engine.ScreenWidth()), (1.0f - y) * static_cast<float>(engine.ScreenHeight())};
}

// The position is set before the button, so the press is recorded at the new point. Whoever calls
// this must also queue a Touch release.
void ScriptPlayer::Press(Engine& engine, const glm::vec2& p) {
  InputState& in = engine.input();
  in.SetMousePosition(p);
  in.SetMouseButton(0, true);
  in.TouchBegan(kScriptFinger, p);
}

void ScriptPlayer::Fail(const ScriptAction& a, const std::string& why) {
  ++errors_;
  Log::Error("{}:{}: {} failed: {}", script_.File, a.Line, ScriptActionName(a.Kind), why);
}

void ScriptPlayer::Apply(Engine& engine, int64_t now) {
  ++frame_;
  InputState& in = engine.input();

  // Drags in flight move their touch.
  for (const Drag& d : drags_) {
    if (now <= d.startMicros) continue;
    // A drag at 9 for 2 seconds that starts on time is halfway, t = 0.5, when now is 10 seconds.
    // If the first frame came after the end time, t is 1 and the division is skipped.
    const float t =
        d.endMicros > d.startMicros
            ? std::clamp(static_cast<float>(now - d.startMicros) / static_cast<float>(d.endMicros - d.startMicros),
                         0.0f, 1.0f)
            : 1.0f;
    const glm::vec2 p = d.from + (d.to - d.from) * t;
    in.SetMousePosition(p);
    in.TouchMoved(kScriptFinger, p);
  }
  std::erase_if(drags_, [now](const Drag& d) { return now >= d.endMicros; });

  // Releases that are due.
  for (auto it = releases_.begin(); it != releases_.end();) {
    // A tap queued in call 7 has afterFrame 7, so it can be released in call 8 at the earliest,
    // even though its time is already reached.
    if (now < it->atMicros || frame_ <= it->afterFrame) {
      ++it;
      continue;
    }
    switch (it->kind) {
      case Release::Kind::Touch:
        in.SetMousePosition(it->point);
        in.SetMouseButton(0, false);
        in.TouchEnded(kScriptFinger, it->point);
        break;
      case Release::Kind::Key:
        in.SetKey(it->key, false);
        break;
      case Release::Kind::Foreground:
        engine.SendApplicationPause(false);
        engine.SendApplicationFocus(true);
        break;
    }
    it = releases_.erase(it);
  }

  // New actions.
  while (next_ < script_.Actions.size() && Micros(script_.Actions[next_].Time) <= now) {
    const ScriptAction& a = script_.Actions[next_++];
    switch (a.Kind) {
      case ScriptActionKind::Tap: {
        const glm::vec2 p = ToScreen(engine, a.X, a.Y);
        Press(engine, p);
        releases_.push_back({Release::Kind::Touch, now, frame_, p, KeyCode::None});
        break;
      }
      case ScriptActionKind::Hold: {
        const glm::vec2 p = ToScreen(engine, a.X, a.Y);
        Press(engine, p);
        releases_.push_back({Release::Kind::Touch, Micros(a.Time + a.Seconds), frame_, p, KeyCode::None});
        break;
      }
      case ScriptActionKind::Drag: {
        const glm::vec2 from = ToScreen(engine, a.X, a.Y);
        const glm::vec2 to = ToScreen(engine, a.ToX, a.ToY);
        Press(engine, from);
        // Starts from now, not a.Time, so a late frame begins at the start point instead of
        // jumping ahead; the end time still follows the script.
        drags_.push_back({now, Micros(a.Time + a.Seconds), from, to});
        releases_.push_back({Release::Kind::Touch, Micros(a.Time + a.Seconds), frame_, to, KeyCode::None});
        break;
      }
      case ScriptActionKind::Click: {
        if (!resolver_) {
          Fail(a, "clicking UI objects needs the UI layer, which this run has not installed");
          break;
        }
        glm::vec2 p;
        std::string why;
        // The resolver already answers in screen pixels, so ToScreen is not used. A failure
        // presses nothing and queues no release, and the script goes on.
        if (!resolver_(a.Path, p, why)) {
          Fail(a, "\"" + a.Path + "\": " + why);
          break;
        }
        Press(engine, p);
        releases_.push_back({Release::Kind::Touch, now, frame_, p, KeyCode::None});
        break;
      }
      case ScriptActionKind::Key:
        in.SetKey(a.Key, true);
        releases_.push_back({Release::Kind::Key, now, frame_, {}, a.Key});
        break;
      case ScriptActionKind::Background:
        Log::Info("Script: the app goes to the background for {} s", a.Seconds);
        engine.SendApplicationFocus(false);
        engine.SendApplicationPause(true);
        engine.Clock().Advance(Micros(a.Seconds));
        // Queued for now, not now plus Seconds: the clock has already been advanced, so the return
        // waits only for a later call.
        releases_.push_back({Release::Kind::Foreground, now, frame_, {}, KeyCode::None});
        break;
      case ScriptActionKind::Quit:
        Log::Info("Script: quit");
        engine.RequestQuit();
        break;
    }
  }
}

bool ScriptPlayer::Done() const { return next_ >= script_.Actions.size() && releases_.empty() && drags_.empty(); }

}  // namespace engine
