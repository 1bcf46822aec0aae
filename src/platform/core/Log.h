#pragma once
// The debug log: three levels, one line a message. The console (and an optional file)
// get a formatted line; a LogCapture installed by a test sees the raw message text.
#include <fmt/format.h>

#include <initializer_list>
#include <mutex>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace engine {

enum class LogLevel { Info, Warning, Error };

class Log {
 public:
  template <class... A>
  static void Info(fmt::format_string<A...> f, A&&... a) {
    Write(LogLevel::Info, fmt::format(f, std::forward<A>(a)...));
  }
  template <class... A>
  static void Warning(fmt::format_string<A...> f, A&&... a) {
    Write(LogLevel::Warning, fmt::format(f, std::forward<A>(a)...));
  }
  template <class... A>
  static void Error(fmt::format_string<A...> f, A&&... a) {
    Write(LogLevel::Error, fmt::format(f, std::forward<A>(a)...));
  }
  static void Write(LogLevel level, std::string_view message);

  // Adds a file that receives every line from now on (the program's --log); false when
  // it cannot be written, or its folder is not there (none is made).
  static bool AddFile(const std::string& path);
  // Console output on or off (tests run quiet unless asked).
  static void SetConsole(bool on);

  // The names of the fields that are not set, joined with ", " for an error line ("" when
  // every one is):  Log::Unset({{camera.Get() != nullptr, "Camera"}, {dog.Get() != nullptr, "Dog"}})
  static std::string Unset(std::initializer_list<std::pair<bool, std::string_view>> fields);
};

struct LogLine {
  LogLevel Level;
  std::string Text;
};

// Collects every message written while it lives. Thread-safe; several may live at once.
class LogCapture {
 public:
  LogCapture();
  ~LogCapture();
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  std::vector<LogLine> Lines() const;
  // Number of lines of the level whose text contains the fragment.
  int Count(LogLevel level, std::string_view fragment) const;
  bool Has(LogLevel level, std::string_view fragment) const { return Count(level, fragment) > 0; }
  void Clear();

  void Push(LogLevel level, std::string_view text);

 private:
  mutable std::mutex mutex_;
  std::vector<LogLine> lines_;
};

}  // namespace engine
