/*
 * Records analytics events as JSON lines in a local file, or drops them when no service has been
 * installed. Both kinds of event start from Line, which stamps time and service, and end in Write,
 * which sets a full file aside, opens the current one if needed, appends and flushes. The
 * dependency check shares the same open step, so a file it opens stays open for the events that
 * follow.
 */
#include "platform/services/Analytics.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <system_error>

#include "platform/app/DeviceClock.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/services/ServiceSlot.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

// A device without analytics services: events go nowhere and nothing is missing.
class SilentAnalytics final : public AnalyticsService {
 public:
  void SetUserId(const std::string& /*userId*/) override {}
  void CustomEvent(const std::string& /*name*/) override {}
  Task<AnalyticsDependencyStatus> CheckAndFixDependencies() override { co_return AnalyticsDependencyStatus::Available; }
  void LogEvent(const std::string& /*name*/) override {}
};

using Slot = ServiceSlot<AnalyticsService, SilentAnalytics>;

// Events can be logged with no engine running; the system clock then stands in for the engine's.
DeviceTime Now() { return Engine::HasCurrent() ? Engine::Current().Clock().Now() : DeviceClock::SystemNow(); }

class FileAnalytics final : public AnalyticsService {
 public:
  // Only the paths are worked out here; the folder and file are created by the first event or
  // dependency check.
  explicit FileAnalytics(std::string folder)
      : path_((fs::path(folder) / kAnalyticsFileName).string()),
        oldPath_((fs::path(folder) / kAnalyticsOldFileName).string()) {}
  ~FileAnalytics() override { Close(); }

  void SetUserId(const std::string& userId) override { userId_ = userId; }

  void CustomEvent(const std::string& name) override {
    nlohmann::ordered_json line = Line("custom");
    // The key is left out until an id is set. The ordered JSON keeps insertion order, so user
    // lands between service and event.
    if (!userId_.empty()) line["user"] = userId_;
    line["event"] = name;
    Write(line);
  }

  Task<AnalyticsDependencyStatus> CheckAndFixDependencies() override {
    co_return Opened() ? AnalyticsDependencyStatus::Available : AnalyticsDependencyStatus::StorageUnavailable;
  }

  void LogEvent(const std::string& name) override {
    nlohmann::ordered_json line = Line("eventlog");
    line["event"] = name;
    Write(line);
  }

 private:
  static nlohmann::ordered_json Line(const char* service) {
    nlohmann::ordered_json line;
    line["time"] = FormatIso8601(Now());
    line["service"] = service;
    return line;
  }

  // The file open for appending; false (with the reason kept) when it cannot be.
  bool Opened() {
    if (file_) return true;
    std::error_code ec;
    // An error here is not examined, because the open below fails too if the folder is missing.
    fs::create_directories(fs::path(path_).parent_path(), ec);
    // Cleared so that a value left by an earlier call is not reported as the reason.
    errno = 0;
    file_ = std::fopen(path_.c_str(), "ab");
    if (!file_) {
      reason_ = errno ? std::strerror(errno) : "unknown error";
      return false;
    }
    return true;
  }

  void Close() {
    if (file_) std::fclose(file_);
    file_ = nullptr;
  }

  void Write(const nlohmann::ordered_json& line) {
    // Indent -1 keeps the event on one line, and the replace handler substitutes invalid UTF-8
    // where the default would throw.
    const std::string text = line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
    std::error_code ec;
    // The size is tested before the append, so the last line may carry a file past the limit: at
    // 1048575 bytes it still takes one more, at 1048576 it is set aside. A file that does not
    // exist yet sets ec and skips this.
    if (const uintmax_t size = fs::file_size(path_, ec); !ec && size >= kAnalyticsRotateBytes) {
      // Closed first so that Opened below starts on the path afresh; a handle kept open could go
      // on writing to the renamed file. If the rename fails, the same file is reopened and
      // appended to.
      Close();
      fs::rename(path_, oldPath_, ec);
      if (ec) Log::Warning("Analytics: {0} could not be set aside ({1}); it grows on", path_, ec.message());
    }
    if (!Opened()) {
      Log::Warning("Analytics: event {0} not written: cannot open {1} ({2})", line.value("event", ""), path_, reason_);
      return;
    }
    if (std::fputs(text.c_str(), file_) < 0 || std::fflush(file_) != 0) {
      Log::Warning("Analytics: event {0} not written to {1}", line.value("event", ""), path_);
      Close();  // opened again for the next event
    }
  }

  std::string path_;
  std::string oldPath_;
  std::string userId_;
  std::string reason_;
  std::FILE* file_ = nullptr;
};

}  // namespace

std::string_view AnalyticsDependencyStatusName(AnalyticsDependencyStatus status) {
  switch (status) {
    case AnalyticsDependencyStatus::Available:
      return "Available";
    case AnalyticsDependencyStatus::StorageUnavailable:
      return "StorageUnavailable";
    case AnalyticsDependencyStatus::Unavailable:
      return "Unavailable";
  }
  // Reached only by a value cast from outside the enumeration.
  return "";
}

AnalyticsService& Analytics::Service() { return Slot::Get(); }

void Analytics::SetService(std::unique_ptr<AnalyticsService> service) { Slot::Set(std::move(service)); }

std::unique_ptr<AnalyticsService> MakeFileAnalytics(std::string folder) {
  return std::make_unique<FileAnalytics>(std::move(folder));
}

}  // namespace engine
