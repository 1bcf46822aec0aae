#include "platform/core/ProcessState.h"

#include <algorithm>
#include <mutex>
#include <string_view>

namespace engine {
namespace {

struct Entry {
  size_t Id = 0;
  std::string Name;
  std::function<void()> Reset;
};

struct Registry {
  std::mutex Mutex;
  size_t NextId = 1;
  std::vector<Entry> Entries;  // in registration order
};

Registry& TheRegistry() {
  // Never destroyed: static fields unregister from their destructors at exit, in any order.
  static Registry* const registry = new Registry;
  return *registry;
}

// The reset of the entry with that id, or none when it has gone meanwhile.
std::function<void()> ResetOf(Registry& r, size_t id) {
  std::lock_guard lock(r.Mutex);
  const auto it = std::find_if(r.Entries.begin(), r.Entries.end(), [id](const Entry& e) { return e.Id == id; });
  return it == r.Entries.end() ? std::function<void()>() : it->Reset;
}

}  // namespace

size_t RegisterReset(std::string name, std::function<void()> reset) {
  Registry& r = TheRegistry();
  std::lock_guard lock(r.Mutex);
  const size_t id = r.NextId++;
  r.Entries.push_back({id, std::move(name), std::move(reset)});
  return id;
}

void UnregisterReset(size_t id) {
  Registry& r = TheRegistry();
  std::lock_guard lock(r.Mutex);
  std::erase_if(r.Entries, [id](const Entry& e) { return e.Id == id; });
}

void ResetProcessState() {
  Registry& r = TheRegistry();
  // Ids above `done` were registered during this call (by a reset that made a piece).
  size_t done = 0;
  for (;;) {
    std::vector<size_t> ids;
    {
      std::lock_guard lock(r.Mutex);
      for (const Entry& e : r.Entries) {
        if (e.Id > done) ids.push_back(e.Id);
      }
      done = r.NextId - 1;
    }
    if (ids.empty()) return;
    // Each reset runs unlocked (it may register or unregister) and is looked up again
    // first: an earlier reset may have destroyed the piece it belongs to.
    for (auto it = ids.rbegin(); it != ids.rend(); ++it) {
      if (const std::function<void()> reset = ResetOf(r, *it)) reset();
    }
  }
}

std::vector<std::string> RegisteredResets() {
  Registry& r = TheRegistry();
  std::lock_guard lock(r.Mutex);
  std::vector<std::string> names;
  names.reserve(r.Entries.size());
  for (const Entry& e : r.Entries) names.push_back(e.Name);
  return names;
}

std::string ProcessStaticName(const char* file, unsigned line) {
  std::string_view path = file ? file : "";
  if (const size_t src = path.rfind("src/"); src != std::string_view::npos) path.remove_prefix(src);
  return std::string(path) + ":" + std::to_string(line);
}

}  // namespace engine
