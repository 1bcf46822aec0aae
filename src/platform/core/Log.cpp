/*
 * Sends each message to one shared spdlog logger and to every living LogCapture. One state mutex
 * covers writing, changes to the sink list and the list of captures. Each capture guards its lines
 * with its own mutex, which Write takes while holding the state's, so code holding a capture's
 * mutex must not log.
 */
#include "platform/core/Log.h"

#include <spdlog/sinks/basic_file_sink.h>
#include <spdlog/sinks/stdout_color_sinks.h>
#include <spdlog/spdlog.h>

#include <algorithm>
#include <filesystem>
#include <memory>

namespace engine {
namespace {

struct LogState {
  std::mutex mutex;
  std::shared_ptr<spdlog::logger> logger;
  // Kept apart from the logger's sink list so that SetConsole can put the same sink back.
  std::shared_ptr<spdlog::sinks::sink> console;
  std::vector<LogCapture*> captures;
  bool consoleOn = true;

  LogState() {
    console = std::make_shared<spdlog::sinks::stderr_color_sink_mt>();
    logger = std::make_shared<spdlog::logger>("dogjump", console);
    logger->set_pattern("[%H:%M:%S.%e] [%l] %v");
    logger->set_level(spdlog::level::info);
    logger->flush_on(spdlog::level::warn);
  }
};

LogState& State() {
  static LogState state;
  return state;
}

spdlog::level::level_enum ToSpd(LogLevel level) {
  switch (level) {
    case LogLevel::Info:
      return spdlog::level::info;
    case LogLevel::Warning:
      return spdlog::level::warn;
    case LogLevel::Error:
      return spdlog::level::err;
  }
  return spdlog::level::info;
}

}  // namespace

void Log::Write(LogLevel level, std::string_view message) {
  LogState& s = State();
  std::lock_guard lock(s.mutex);
  // Passed as an argument, not as the format, so braces in a message print as they are.
  s.logger->log(ToSpd(level), "{}", message);
  for (LogCapture* c : s.captures) c->Push(level, message);
}

// For example, {true, "Camera"}, {false, "Dog"}, {false, "Cat"} gives "Dog, Cat".
std::string Log::Unset(std::initializer_list<std::pair<bool, std::string_view>> fields) {
  std::string names;
  for (const auto& [set, name] : fields) {
    if (set) continue;
    if (!names.empty()) names += ", ";
    names += name;
  }
  return names;
}

bool Log::AddFile(const std::string& path) {
  // The file sink would make the missing folders; a log goes only where there is one.
  const std::filesystem::path folder = std::filesystem::path(path).parent_path();
  // A bare file name has an empty folder and skips this check. With the error argument, a failed
  // lookup counts as no folder instead of throwing.
  if (std::error_code error; !folder.empty() && !std::filesystem::is_directory(folder, error)) return false;
  LogState& s = State();
  std::lock_guard lock(s.mutex);
  try {
    // The true empties a file that already exists.
    auto sink = std::make_shared<spdlog::sinks::basic_file_sink_mt>(path, true);
    sink->set_pattern("[%Y-%m-%d %H:%M:%S.%e] [%l] %v");
    s.logger->sinks().push_back(sink);
    // Lowered from warnings, so info lines also reach the file at once.
    s.logger->flush_on(spdlog::level::info);
    return true;
  } catch (const spdlog::spdlog_ex&) {
    return false;
  }
}

void Log::SetConsole(bool on) {
  LogState& s = State();
  std::lock_guard lock(s.mutex);
  // Without this, a repeated "on" would insert the console twice and double its lines.
  if (on == s.consoleOn) return;
  s.consoleOn = on;
  auto& sinks = s.logger->sinks();
  if (on) {
    sinks.insert(sinks.begin(), s.console);
  } else {
    sinks.erase(std::remove(sinks.begin(), sinks.end(), s.console), sinks.end());
  }
}

LogCapture::LogCapture() {
  LogState& s = State();
  std::lock_guard lock(s.mutex);
  s.captures.push_back(this);
}

LogCapture::~LogCapture() {
  // Waits for a Write in progress, so no Push can reach this capture once it is off the list.
  LogState& s = State();
  std::lock_guard lock(s.mutex);
  s.captures.erase(std::remove(s.captures.begin(), s.captures.end(), this), s.captures.end());
}

std::vector<LogLine> LogCapture::Lines() const {
  std::lock_guard lock(mutex_);
  return lines_;
}

int LogCapture::Count(LogLevel level, std::string_view fragment) const {
  std::lock_guard lock(mutex_);
  int n = 0;
  for (const LogLine& l : lines_) {
    // An empty fragment matches every line of the level.
    if (l.Level == level && l.Text.find(fragment) != std::string::npos) ++n;
  }
  return n;
}

void LogCapture::Clear() {
  std::lock_guard lock(mutex_);
  lines_.clear();
}

void LogCapture::Push(LogLevel level, std::string_view text) {
  std::lock_guard lock(mutex_);
  lines_.push_back({level, std::string(text)});
}

}  // namespace engine
