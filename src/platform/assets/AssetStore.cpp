#include "platform/assets/AssetStore.h"

#include <cstdlib>

#include <algorithm>
#include <cctype>
#include <condition_variable>
#include <deque>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <stdexcept>
#include <thread>
#include <tuple>
#include <unordered_map>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include "platform/assets/AssetDecode.h"
#include "platform/assets/Prefab.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Routines.h"
#include "platform/render/Model.h"

namespace engine {

namespace fs = std::filesystem;

namespace {

// A loader whose queue ran dry hands the heap's free pages back to the system. Decode
// buffers are taken from the loader's own heap arena and freed on the main thread after
// their upload; the arena keeps those pages (only its top is ever given back by itself),
// so without this the resident memory of the boot holds the buffers of every image and
// model decoded so far. Under the address sanitizer the heap is the sanitizer's own and the
// C library's arenas were never set up: trimming them reads through null pointers.
#if defined(__SANITIZE_ADDRESS__)
#define DOGJUMP_OWN_HEAP 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define DOGJUMP_OWN_HEAP 1
#endif
#endif

void ReturnFreedMemory() {
#if defined(__GLIBC__) && !defined(DOGJUMP_OWN_HEAP)
  malloc_trim(0);
#endif
}

// Counts kept by the loads themselves, so that a handle outliving its store still keeps
// them right. Main thread only.
struct StoreCounts {
  size_t inFlight = 0;
  size_t resident = 0;
};

}  // namespace

// Everything here is read and written on the main thread only; a loader sees a copy of
// what it needs (the job) and hands its result back through Engine::Post.
struct LoadState {
  std::string address;
  std::shared_ptr<StoreCounts> counts;
  std::shared_ptr<Asset> asset;  // null until done, on failure, and once released
  std::string error;
  bool done = false;
  bool released = false;
  bool quiet = false;  // a failure is reported by whoever waits on it (a template's model)
  // Runs on completion, with whether the failure (if any) was quiet.
  std::function<void(LoadState&, bool quiet)> then;

  ~LoadState() {
    if (asset) --counts->resident;  // the last handle went without a Release
  }
};

namespace {

enum class Report { Log, Quiet };

void Complete(LoadState& s, std::shared_ptr<Asset> asset, std::string error, Report report = Report::Log) {
  if (s.done) return;
  s.done = true;
  --s.counts->inFlight;
  if (!asset) {
    s.error = error.empty() ? s.address + ": load failed" : std::move(error);
    if (report == Report::Log && !s.quiet) Log::Error("Asset load failed: {}", s.error);
  } else if (!s.released) {
    s.asset = std::move(asset);
    ++s.counts->resident;
  }
  if (s.then) {
    const auto then = std::move(s.then);
    s.then = nullptr;
    then(s, report == Report::Quiet);
  }
}

// One template load with everything it includes: each model and template file loads
// once however often it is named, and the includes seen so far find cycles.
struct LoadSession {
  // One part's load, shared by every template that names it.
  struct Part {
    bool done = false;
    std::shared_ptr<Asset> asset;
    std::string error;
    bool quiet = false;
    std::weak_ptr<std::vector<std::function<void(const Part&)>>> waiters;  // held by the load
  };
  std::map<std::string, Part, std::less<>> parts;
  std::map<std::string, std::vector<std::string>, std::less<>> includes;  // template -> what it includes

  // When `to` leads (through the includes known so far) to `from`, the chain from `to`
  // and back to it: "A -> B -> A".
  std::string Cycle(const std::string& from, const std::string& to) const {
    std::vector<std::string> path;
    if (!Leads(to, from, path)) return {};
    std::string out;
    for (const std::string& a : path) out += a + " -> ";
    return out + to;
  }

 private:
  bool Leads(const std::string& at, const std::string& goal, std::vector<std::string>& path) const {
    if (std::find(path.begin(), path.end(), at) != path.end()) return false;
    path.push_back(at);
    if (at == goal) return true;
    if (auto it = includes.find(at); it != includes.end()) {
      for (const std::string& next : it->second) {
        if (Leads(next, goal, path)) return true;
      }
    }
    path.pop_back();
    return false;
  }
};

// A template waiting for its models and the templates it includes; done when the last
// one arrives.
struct PendingParts {
  std::shared_ptr<LoadState> state;
  std::shared_ptr<Prefab> prefab;
  std::string file;
  size_t remaining = 0;
  std::string error;  // the first failure
  bool quiet = false;
};

// Takes a finished part for the template.
void PartArrived(PendingParts& p, const std::string& address, bool isModel, const LoadSession::Part& part) {
  bool attached = false;
  if (isModel) {
    if (auto model = std::dynamic_pointer_cast<const ModelAsset>(part.asset)) {
      p.prefab->AttachModel(address, std::move(model));
      attached = true;
    }
  } else if (auto included = std::dynamic_pointer_cast<const Prefab>(part.asset)) {
    attached = p.prefab->AttachTemplate(address, std::move(included));
  }
  if (!attached && p.error.empty()) {
    p.error = p.file + (isModel ? ": its model " : ": its template ") + address + " did not load: " +
              (part.error.empty() ? address + ": load failed" : part.error);
    p.quiet = part.quiet;
  }
  if (--p.remaining > 0) return;
  if (p.error.empty()) {
    Complete(*p.state, std::move(p.prefab), {});
  } else {
    Complete(*p.state, nullptr, std::move(p.error), p.quiet ? Report::Quiet : Report::Log);
  }
}

Task<std::shared_ptr<Asset>> WaitFor(std::shared_ptr<LoadState> s) {
  if (!s) co_return nullptr;
  if (!s->done) {
    Until done([s] { return s->done; });
    co_await done;
  }
  co_return s->asset;
}

Task<std::vector<std::shared_ptr<Asset>>> WaitForAll(BatchHandle batch) {
  if (!batch.IsDone()) {
    Until done([batch] { return batch.IsDone(); });
    co_await done;
  }
  co_return batch.Results();
}

Task<bool> Ready(bool value) { co_return value; }

std::vector<AssetStore*>& LiveStores() {
  static std::vector<AssetStore*> stores;
  return stores;
}

using CatalogEntries = std::vector<std::pair<std::string, std::vector<std::string>>>;

// {"version": 1, "entries": [["Assets/...", ["location", ...]], ...]}
bool ReadCatalog(const std::string& path, CatalogEntries& out, std::string& error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = "cannot read the file";
    return false;
  }
  nlohmann::json j;
  try {
    j = nlohmann::json::parse(in);
  } catch (const nlohmann::json::parse_error& e) {
    error = std::string("not valid JSON: ") + e.what();
    return false;
  }
  if (!j.is_object() || j.value("version", nlohmann::json()) != 1) {
    error = "not an address map of version 1";
    return false;
  }
  if (!j.contains("entries") || !j["entries"].is_array()) {
    error = "\"entries\" must be a list";
    return false;
  }
  const auto& entries = j["entries"];
  for (size_t i = 0; i < entries.size(); ++i) {
    const auto& e = entries[i];
    const bool shaped = e.is_array() && e.size() == 2 && e[0].is_string() && e[1].is_array() && !e[1].empty() &&
                        std::all_of(e[1].begin(), e[1].end(), [](const auto& l) { return l.is_string(); });
    if (!shaped) {
      error = "entry " + std::to_string(i) + " is not [address, [location, ...]]";
      return false;
    }
    out.emplace_back(e[0].get<std::string>(), e[1].get<std::vector<std::string>>());
  }
  return true;
}

}  // namespace

// One decode of an address, shared by every request for it (of the same kind) made
// while it is in flight. Each request still has its own job and completes at its own
// place in the queue, so results arrive in the order they would if each read its file;
// a loader reads the file for the first job only and the others take that result.
// Set by the main thread before the first job is queued (an asset still in use), else
// by the loader that reads the file.
struct Flight {
  bool decoded = false;
  DecodedAsset result;
};

struct AssetStore::Impl {
  struct Job {
    std::shared_ptr<LoadState> state;
    AssetKind kind = AssetKind::Text;
    std::string address;
    std::string path;
    int face = 0;
    std::shared_ptr<LoadSession> session;  // a template included by another one
    std::shared_ptr<Flight> flight;         // shared with the requests that joined it
    std::optional<std::tuple<std::string, std::string, AssetKind>> key;  // set on the request that started it
  };

  explicit Impl(Engine& e) : engine(e) {}

  Engine& engine;
  // Work posted from the loaders reaches the store through this only while it lives.
  std::shared_ptr<int> alive = std::make_shared<int>(0);
  const std::weak_ptr<int> aliveToken = alive;
  fs::path catalogDir;
  bool initialized = false;
  CatalogEntries catalog;
  std::unordered_map<std::string, size_t> byAddress;   // -> catalog index
  std::unordered_map<std::string, size_t> byLocation;  // -> catalog index
  // The decodes in flight by address, location and kind; one leaves once its first
  // result has reached the main thread. Main thread only.
  using FlightKey = std::tuple<std::string, std::string, AssetKind>;
  std::map<FlightKey, std::shared_ptr<Flight>> flights;
  // What the last decode of each gave, while anyone still holds it: a later request
  // gets that one rather than a second copy. Main thread only.
  std::map<FlightKey, std::weak_ptr<Asset>> inUse;

  // The first location the map lists for an address; null when it lists none.
  const std::string* FirstLocation(const std::string& address) const {
    const auto it = byAddress.find(address);
    if (it == byAddress.end() || catalog[it->second].second.empty()) return nullptr;
    return &catalog[it->second].second.front();
  }
  std::shared_ptr<StoreCounts> counts = std::make_shared<StoreCounts>();

  // Shared with the loaders.
  // One request, in the order it was asked for. Loaders decode side by side, but the
  // results go to the main thread in request order, whichever loader finishes first, so
  // a run sees the same completions on the same frames however the work is spread.
  struct Slot {
    Job job;
    bool ready = false;  // decoded, or sharing a decode that an earlier request makes
  };
  std::mutex mutex;
  std::condition_variable wake;
  std::deque<std::shared_ptr<Slot>> order;  // not yet handed over, in request order
  std::deque<std::shared_ptr<Slot>> todo;   // waiting for a loader
  bool stopping = false;
  bool lockstep = false;
  std::condition_variable idle;                     // signalled when a slot is handed over
  std::vector<std::thread> loaders;                 // started by the first load
  std::unordered_map<std::string, size_t> decodes;  // address -> files read for it
  size_t bytesRead = 0;

  // Starts one load; `then`, when given, runs as it completes (its failure is not logged).
  std::shared_ptr<LoadState> Start(const std::string& addressOrLocation, AssetKind kind,
                                   std::function<void(LoadState&, bool)> then,
                                   std::shared_ptr<LoadSession> session = nullptr);
  std::string Resolve(const std::string& location) const;
  // Loads a parsed template's models and included templates, then completes the
  // template's load.
  void LoadParts(std::shared_ptr<LoadState> state, std::shared_ptr<Prefab> prefab, std::string file,
                 std::shared_ptr<LoadSession> session);
  // The part of the session at the address, loaded once; `arrived` runs when it is done.
  void Need(const std::shared_ptr<LoadSession>& session, const std::string& address, AssetKind kind,
            std::function<void(const LoadSession::Part&)> arrived);

  // Cores less one for the main thread, at most four (the files are few and decoding
  // more at once only holds more of them in memory), at least one.
  static size_t LoaderCount() {
    const size_t cores = std::thread::hardware_concurrency();
    return std::clamp<size_t>(cores > 1 ? cores - 1 : 1, 1, 4);
  }

  void Enqueue(Job job) {
    {
      std::lock_guard lock(mutex);
      auto slot = std::make_shared<Slot>();
      // Only the request that started a decode reads the file; the others take its result.
      const bool decodes = job.key && !job.flight->decoded;
      slot->job = std::move(job);
      slot->ready = !decodes;
      order.push_back(slot);
      if (decodes) {
        todo.push_back(std::move(slot));
      } else {
        HandOver();
      }
    }
    if (loaders.empty()) {
      for (size_t i = LoaderCount(); i > 0; --i) loaders.emplace_back([this] { Work(); });
    }
    wake.notify_one();
  }

  void Work() {
    for (;;) {
      std::shared_ptr<Slot> slot;
      bool drained = false;
      {
        std::unique_lock lock(mutex);
        wake.wait(lock, [this] { return stopping || !todo.empty(); });
        if (stopping) return;
        slot = std::move(todo.front());
        todo.pop_front();
      }
      const Job& job = slot->job;
      DecodedAsset decoded =
          DecodeAsset(job.kind == AssetKind::Template ? AssetKind::Text : job.kind, job.path, job.face, job.address);
      {
        std::lock_guard lock(mutex);
        ++decodes[job.address];
        bytesRead += decoded.bytesRead;
        job.flight->result = std::move(decoded);
        job.flight->decoded = true;
        slot->ready = true;
        if (!stopping) HandOver();
        drained = todo.empty();
      }
      idle.notify_all();
      if (drained) ReturnFreedMemory();
    }
  }

  // Posts the results at the front of the request order that are ready. Called with the
  // mutex held.
  void HandOver() {
    while (!order.empty() && order.front()->ready) {
      Post(std::move(order.front()->job));
      order.pop_front();
    }
  }

  void Post(Job job) {
    const bool isTemplate = job.kind == AssetKind::Template;
    DecodedAsset result = job.flight->result;
    // The state and the flight move into the posted work: a loader never holds the last
    // reference, so they are only ever touched (and freed) on the main thread.
    engine.Post([this, alive = aliveToken, state = std::move(job.state), result = std::move(result), isTemplate,
                 path = std::move(job.path), address = std::move(job.address), session = std::move(job.session),
                 flight = std::move(job.flight), key = std::move(job.key)]() mutable {
      if (key && !alive.expired()) {
        // Later requests start a load of their own.
        const auto it = flights.find(*key);
        if (it != flights.end() && it->second == flight) flights.erase(it);
        if (result.asset) inUse[*key] = result.asset;
      }
      flight.reset();
      if (isTemplate && result.asset && !state->released) {
        result = ParseTemplate(static_cast<const TextAsset&>(*result.asset).text, path, address);
        auto prefab = std::static_pointer_cast<Prefab>(result.asset);
        if (prefab && (!prefab->ModelAddresses().empty() || !prefab->TemplateAddresses().empty())) {
          if (alive.expired()) {
            Complete(*state, nullptr, address + ": the asset store closed before its parts were loaded",
                     Report::Quiet);
          } else {
            LoadParts(std::move(state), std::move(prefab), fs::path(path).filename().string(), std::move(session));
          }
          return;
        }
      }
      Complete(*state, std::move(result.asset), std::move(result.error));
    });
  }

  // Blocks until every request so far has been read and its result posted.
  void WaitIdle() {
    std::unique_lock lock(mutex);
    idle.wait(lock, [this] { return stopping || order.empty(); });
  }
};

void AssetStore::Impl::LoadParts(std::shared_ptr<LoadState> state, std::shared_ptr<Prefab> prefab, std::string file,
                                 std::shared_ptr<LoadSession> session) {
  if (!session) session = std::make_shared<LoadSession>();
  auto pending = std::make_shared<PendingParts>();
  pending->state = std::move(state);
  pending->prefab = std::move(prefab);
  pending->file = std::move(file);
  // Copied: the lists live in the prefab, which the last arrival hands on.
  const std::string self = pending->state->address;
  const std::vector<std::string> models = pending->prefab->ModelAddresses();
  const std::vector<std::string> templates = pending->prefab->TemplateAddresses();
  pending->remaining = models.size() + templates.size();
  session->includes[self] = templates;
  for (const std::string& address : models) {
    Need(session, address, AssetKind::Model,
         [pending, address](const LoadSession::Part& part) { PartArrived(*pending, address, true, part); });
  }
  for (const std::string& address : templates) {
    const std::string cycle = session->Cycle(self, address);
    if (!cycle.empty()) {
      LoadSession::Part part;
      part.done = true;
      part.error = "a cycle of included templates: " + cycle;
      PartArrived(*pending, address, false, part);
      continue;
    }
    Need(session, address, AssetKind::Template,
         [pending, address](const LoadSession::Part& part) { PartArrived(*pending, address, false, part); });
  }
}

void AssetStore::Impl::Need(const std::shared_ptr<LoadSession>& session, const std::string& address, AssetKind kind,
                            std::function<void(const LoadSession::Part&)> arrived) {
  using Waiters = std::vector<std::function<void(const LoadSession::Part&)>>;
  LoadSession::Part& part = session->parts[address];
  if (part.done) {
    arrived(part);
    return;
  }
  if (auto waiters = part.waiters.lock()) {
    waiters->push_back(std::move(arrived));
    return;
  }
  // The first to ask starts the load; the load holds the waiters (the session only
  // looks at them), so nothing holds itself.
  auto waiters = std::make_shared<Waiters>();
  waiters->push_back(std::move(arrived));
  part.waiters = waiters;
  Start(
      address, kind,
      [session, address, waiters](LoadState& load, bool quiet) {
        LoadSession::Part& done = session->parts[address];
        done.done = true;
        done.asset = load.asset;
        done.error = load.error;
        done.quiet = quiet;
        // The templates that name it hold it now; the load itself is not resident.
        load.released = true;
        if (load.asset) {
          load.asset.reset();
          --load.counts->resident;
        }
        const Waiters list = std::move(*waiters);
        waiters->clear();
        for (const auto& w : list) w(done);
      },
      kind == AssetKind::Template ? session : nullptr);
}

AssetStore::AssetStore(Engine& engine, std::string catalogPath) : impl_(std::make_unique<Impl>(engine)) {
  std::error_code ec;
  const fs::path abs = fs::absolute(catalogPath, ec);
  impl_->catalogDir = (ec ? fs::path(catalogPath) : abs).lexically_normal().parent_path();
  std::string error;
  if (ReadCatalog(catalogPath, impl_->catalog, error)) {
    impl_->initialized = true;
    for (size_t i = 0; i < impl_->catalog.size(); ++i) {
      impl_->byAddress.emplace(impl_->catalog[i].first, i);
      for (const std::string& location : impl_->catalog[i].second) impl_->byLocation.emplace(location, i);
    }
  } else {
    impl_->catalog.clear();
    Log::Error("Could not read the address map {}: {}", catalogPath, error);
  }
  LiveStores().push_back(this);
}

void AssetStore::SetLockstep(bool on) {
  if (on == impl_->lockstep) return;
  impl_->lockstep = on;
  Impl* impl = impl_.get();
  impl->engine.SetBeforeFrame(on ? std::function<void()>([impl] { impl->WaitIdle(); }) : nullptr);
}

AssetStore::~AssetStore() {
  SetLockstep(false);
  std::erase(LiveStores(), this);
  std::deque<std::shared_ptr<Impl::Slot>> dropped;
  {
    std::lock_guard lock(impl_->mutex);
    impl_->stopping = true;
    dropped.swap(impl_->order);
    impl_->todo.clear();
  }
  impl_->wake.notify_all();
  // The decodes in hand finish; nothing more is handed over.
  for (std::thread& loader : impl_->loaders) loader.join();
  for (const auto& slot : dropped) {
    Complete(*slot->job.state, nullptr, slot->job.address + ": the asset store closed before it was loaded",
             Report::Quiet);
  }
}

AssetStore& AssetStore::Current() {
  if (LiveStores().empty()) throw std::logic_error("no asset store exists");
  return *LiveStores().back();
}

bool AssetStore::HasCurrent() { return !LiveStores().empty(); }

Task<bool> AssetStore::InitializeAsync() { return Ready(impl_->initialized); }

bool AssetStore::IsInitialized() const { return impl_->initialized; }

const std::vector<std::pair<std::string, std::vector<std::string>>>& AssetStore::Catalog() const {
  return impl_->catalog;
}

std::string AssetStore::DefaultCatalogPath() {
#ifndef DOGJUMP_DEFAULT_CATALOG
#define DOGJUMP_DEFAULT_CATALOG "catalog.json"
#endif
  const char* env = std::getenv("DOGJUMP_CATALOG");
  return env && *env ? std::string(env) : std::string(DOGJUMP_DEFAULT_CATALOG);
}

std::string AssetStore::FileOf(const std::string& address) const {
  const std::string* location = impl_->FirstLocation(address);
  return location ? ResolveLocation(*location) : std::string();
}

std::string AssetStore::ResolveLocation(const std::string& location) const { return impl_->Resolve(location); }

std::shared_ptr<FontAsset> AssetStore::FontAt(const std::string& address) const {
  const std::string* location = impl_->FirstLocation(address);
  if (!location) return nullptr;
  auto font = std::make_shared<FontAsset>();
  font->address = address;
  font->path = ResolveLocation(*location);
  font->faceIndex = SplitFace(*location).second;
  return font;
}

std::shared_ptr<LoadState> AssetStore::Impl::Start(const std::string& addressOrLocation, AssetKind kind,
                                                   std::function<void(LoadState&, bool)> then,
                                                   std::shared_ptr<LoadSession> session) {
  auto state = std::make_shared<LoadState>();
  state->counts = counts;
  state->quiet = static_cast<bool>(then);
  state->then = std::move(then);
  ++counts->inFlight;

  std::optional<size_t> index;
  bool isAddress = false;
  if (auto a = byAddress.find(addressOrLocation); a != byAddress.end()) {
    index = a->second;
    isAddress = true;
  } else if (auto l = byLocation.find(addressOrLocation); l != byLocation.end()) {
    index = l->second;
  }
  if (!index) {
    // Failures arrive like results, at the start of the next frame.
    state->address = addressOrLocation;
    engine.Post([state, a = addressOrLocation] { Complete(*state, nullptr, "not in the address map: " + a); });
    return state;
  }

  const auto& [address, locations] = catalog[*index];
  const std::string& location = isAddress ? locations.front() : addressOrLocation;
  state->address = address;
  Job job;
  job.state = state;
  job.kind = kind;
  job.address = address;
  job.path = Resolve(location);
  job.face = SplitFace(location).second;
  // Only the file's contents are shared: a template is parsed, and its parts loaded,
  // for each request in its own session, so no load ever waits on another one.
  Impl::FlightKey key{address, location, kind};
  std::shared_ptr<Flight>& flight = flights[key];
  if (!flight) {
    flight = std::make_shared<Flight>();
    if (const auto kept = inUse.find(key); kept != inUse.end()) {
      flight->result.asset = kept->second.lock();
      flight->decoded = flight->result.asset != nullptr;
    }
    job.key = std::move(key);
  }
  job.flight = flight;
  job.session = std::move(session);
  Enqueue(std::move(job));
  return state;
}

std::string AssetStore::Impl::Resolve(const std::string& location) const {
  const fs::path file(SplitFace(location).first);
  if (file.is_absolute()) return file.lexically_normal().string();
  return (catalogDir / file).lexically_normal().string();
}

LoadHandle AssetStore::Load(const std::string& addressOrLocation, AssetKind kind) {
  return LoadHandle(impl_->Start(addressOrLocation, kind, nullptr));
}

BatchHandle AssetStore::LoadBatch(const std::vector<std::string>& locations, AssetKind kind) {
  std::vector<LoadHandle> loads;
  loads.reserve(locations.size());
  for (const std::string& l : locations) loads.push_back(Load(l, kind));
  return BatchHandle(std::move(loads));
}

size_t AssetStore::InFlight() const { return impl_->counts->inFlight; }

size_t AssetStore::Resident() const { return impl_->counts->resident; }

size_t AssetStore::Decodes(const std::string& address) const {
  std::lock_guard lock(impl_->mutex);
  const auto it = impl_->decodes.find(address);
  return it == impl_->decodes.end() ? 0 : it->second;
}

size_t AssetStore::BytesRead() const {
  std::lock_guard lock(impl_->mutex);
  return impl_->bytesRead;
}

AssetKind AssetStore::KindOf(const std::string& address) {
  std::string ext = fs::path(address).extension().string();
  for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (ext == ".prefab" || ext == ".scene") return AssetKind::Template;
  if (ext == ".atlas") return AssetKind::Atlas;
  if (ext == ".png" || ext == ".jpg" || ext == ".jpeg" || ext == ".rgbz") return AssetKind::Texture;
  if (ext == ".wav" || ext == ".mp3" || ext == ".ogg") return AssetKind::Audio;
  if (ext == ".ttf" || ext == ".otf" || ext == ".ttc") return AssetKind::Font;
  if (ext == ".asset") return AssetKind::DataObject;
  if (ext == ".glb" || ext == ".gltf") return AssetKind::Model;
  return AssetKind::Text;
}

bool LoadHandle::IsDone() const { return state_ && state_->done; }

std::shared_ptr<Asset> LoadHandle::Result() const { return state_ ? state_->asset : nullptr; }

std::string LoadHandle::Error() const { return state_ ? state_->error : std::string(); }

Task<std::shared_ptr<Asset>> LoadHandle::Wait() const { return WaitFor(state_); }

void LoadHandle::Release() {
  if (!state_) return;
  state_->released = true;
  if (state_->asset) {
    state_->asset.reset();
    --state_->counts->resident;
  }
}

bool BatchHandle::IsDone() const {
  return std::all_of(loads_.begin(), loads_.end(), [](const LoadHandle& l) { return !l.IsValid() || l.IsDone(); });
}

std::vector<std::shared_ptr<Asset>> BatchHandle::Results() const {
  std::vector<std::shared_ptr<Asset>> out;
  out.reserve(loads_.size());
  for (const LoadHandle& l : loads_) out.push_back(l.Result());
  return out;
}

Task<std::vector<std::shared_ptr<Asset>>> BatchHandle::Wait() const { return WaitForAll(*this); }

void BatchHandle::Release() {
  for (LoadHandle& l : loads_) l.Release();
}

}  // namespace engine
