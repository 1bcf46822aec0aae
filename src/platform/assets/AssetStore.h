#pragma once
// The asset store: loads assets by address, asynchronously. The address map
// (catalog.json, written by the build) maps each address ("Assets/Table/DogTable.json")
// to the locations of its file (a path relative to the catalog, or absolute for
// installed fonts; "file#2" names face 2 of a font collection). File reading and
// decoding run on a small pool of loader threads (cores less one, at most four); results
// arrive on the main thread at the start of a frame, in the order they were asked for. A load handle keeps its asset resident until it is released; a batch handle
// keeps a whole list resident.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/assets/Asset.h"
#include "platform/core/Task.h"

namespace engine {

class Engine;

// What a load is for: decides how the file is decoded. A template load also loads the
// models its objects name and the templates they include, theirs too (see Prefab.h),
// each file once, and is done once all are attached; a missing or broken one, or a
// cycle of includes, fails it.
enum class AssetKind { Text, Template, Texture, Atlas, Audio, Font, DataObject, Model };

struct LoadState;  // shared between the loaders, the main thread and the handles

// One asset in flight or loaded. Copies refer to the same load.
class LoadHandle {
 public:
  LoadHandle() = default;
  explicit LoadHandle(std::shared_ptr<LoadState> s) : state_(std::move(s)) {}
  bool IsValid() const { return state_ != nullptr; }
  bool IsDone() const;
  // The loaded asset, or null (not done, failed, or released).
  std::shared_ptr<Asset> Result() const;
  // Why it failed ("" while loading or after success).
  std::string Error() const;
  // Completes on the main thread; yields null on failure (the reason is in Error()).
  Task<std::shared_ptr<Asset>> Wait() const;
  // The store lets go of the asset (callers that took the result keep theirs).
  void Release();

 private:
  std::shared_ptr<LoadState> state_;
};

// Several assets loaded together; done when all are (failed ones yield null).
class BatchHandle {
 public:
  BatchHandle() = default;
  explicit BatchHandle(std::vector<LoadHandle> loads) : loads_(std::move(loads)) {}
  bool IsDone() const;
  std::vector<std::shared_ptr<Asset>> Results() const;
  Task<std::vector<std::shared_ptr<Asset>>> Wait() const;
  void Release();

 private:
  std::vector<LoadHandle> loads_;
};

class AssetStore {
 public:
  // Reads the address map; a missing or broken map logs an error and leaves the store
  // empty (every load then fails with a clear reason). Its loaders hand results to the
  // engine, so the store goes before the engine does. Main thread only.
  AssetStore(Engine& engine, std::string catalogPath);
  ~AssetStore();
  AssetStore(const AssetStore&) = delete;
  AssetStore& operator=(const AssetStore&) = delete;

  static AssetStore& Current();
  static bool HasCurrent();

  // The root of every address ("Assets/").
  static constexpr const char* kAssetRoot = "Assets/";
  // The address map the program reads: $DOGJUMP_CATALOG, else the one the build wrote.
  static std::string DefaultCatalogPath();
  // The file an address names through the map ("" when the map does not list it).
  std::string FileOf(const std::string& address) const;

  // Completes at once when the map is read (kept for callers that await it).
  Task<bool> InitializeAsync();
  bool IsInitialized() const;
  // Address -> locations, in the map's order.
  const std::vector<std::pair<std::string, std::vector<std::string>>>& Catalog() const;
  // The file a location names, resolved against the catalog's folder.
  std::string ResolveLocation(const std::string& location) const;
  // The font the map lists for an address: its resolved file and the face inside it
  // (a location "file.ttc#2" is face 2); null when the map does not list the address.
  std::shared_ptr<FontAsset> FontAt(const std::string& address) const;

  // Starts one load: by address, or by a location taken from the catalog. A load of an
  // address (and kind) already in flight joins it: the file is read and decoded once,
  // and every request completes, on the main thread, where it would on its own, with
  // the same asset (a template is parsed for each) or the same failure. A later load
  // gets the asset the last one gave while anyone still holds it.
  LoadHandle Load(const std::string& addressOrLocation, AssetKind kind);
  BatchHandle LoadBatch(const std::vector<std::string>& locations, AssetKind kind);

  // Lockstep (headless runs): each frame first waits until every file asked for so far
  // has been read, so a load always completes on the frame after it was asked for and
  // a run is the same however fast the machine is.
  void SetLockstep(bool on);

  // Loads that have not completed yet.
  size_t InFlight() const;
  // Assets kept resident by unreleased handles (joined loads count once each).
  size_t Resident() const;
  // How often a loader has read and decoded the file of an address.
  size_t Decodes(const std::string& address) const;
  // The bytes of every file read so far.
  size_t BytesRead() const;

  // The kind an address's extension implies (".prefab" template, ".atlas" atlas, ".glb"
  // model, ...).
  static AssetKind KindOf(const std::string& address);

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace engine
