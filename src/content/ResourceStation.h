#pragma once
// The one gateway to the asset store. It turns a category, a file name and an extension
// into an address ("Assets/Templates/Dogs/" + name + ".prefab"), loads asynchronously,
// and keeps what it loaded for the whole run in caches keyed by "<Category>_<name>"
// (templates, other assets) or by table class name (tables). Cache entries are only
// ever added: an add under a key that is present keeps the first entry. It also
// instantiates templates and preloads whole categories at boot.
//
// Every operation is class-wide (static) and runs on the main thread; the state lives
// in the singleton, which Initialize() (or any first use) creates. The awaitables are
// lazy engine::Tasks, to be awaited from a routine: "faults" means the Task throws
// std::runtime_error with the reason; "none" is a null pointer or an empty handle.
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <utility>
#include <vector>

#include "content/TableBase.h"
#include "content/eBundle.h"
#include "platform/assets/Asset.h"
#include "platform/assets/AssetStore.h"
#include "platform/assets/Prefab.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Object.h"
#include "platform/core/Singleton.h"
#include "platform/core/Task.h"
#include "platform/core/Transform.h"

namespace game {

// The asset store's decoding for an asset type; Asset itself goes by the address's extension.
template <class T>
engine::AssetKind AssetKindFor(const std::string& address) {
  if constexpr (std::is_same_v<T, engine::TextAsset>) return engine::AssetKind::Text;
  if constexpr (std::is_same_v<T, engine::Prefab>) return engine::AssetKind::Template;
  if constexpr (std::is_same_v<T, engine::Texture2D>) return engine::AssetKind::Texture;
  if constexpr (std::is_same_v<T, engine::SpriteAtlas>) return engine::AssetKind::Atlas;
  if constexpr (std::is_same_v<T, engine::AudioClip>) return engine::AssetKind::Audio;
  if constexpr (std::is_same_v<T, engine::FontAsset>) return engine::AssetKind::Font;
  if constexpr (std::is_same_v<T, engine::DataObject>) return engine::AssetKind::DataObject;
  if constexpr (std::is_same_v<T, engine::Asset>) return engine::AssetStore::KindOf(address);
  static_assert(std::is_base_of_v<engine::Asset, T>, "not an asset type");
  return engine::AssetStore::KindOf(address);
}

class ResourceStation final : public engine::Singleton<ResourceStation> {
 public:
  // The root of every address; ends in "/".
  static constexpr std::string_view AssetRoot = engine::AssetStore::kAssetRoot;
  // A category with more loaded objects than this is cached over two frames.
  static constexpr size_t kOneFrameCacheLimit = 100;

  // Creates the station (and its empty caches); nothing else.
  static void Initialize() { (void)Instance(); }

  // "<Category>_<fileName>", no extension: "Dogs_Shiba".
  static std::string Key(eBundle bundle, std::string_view fileName);
  // AssetRoot + the category's folder: "Assets/Templates/Dogs/".
  static const std::string& BundleFullPath(eBundle bundle);
  // BundleFullPath + fileName + extension; fileName may hold a sub-path.
  static std::string Address(eBundle bundle, std::string_view fileName, std::string_view extension);

  // --- Templates ---
  // The cached template, or null.
  static std::shared_ptr<engine::Prefab> GetTemplateFromPool(const std::string& key);
  static std::shared_ptr<engine::Prefab> GetTemplateFromPool(eBundle bundle, std::string_view name) {
    return GetTemplateFromPool(Key(bundle, name));
  }
  // Adds when the key is absent (and the template is not null).
  static void AddToTemplatePool(const std::string& key, std::shared_ptr<engine::Prefab> prefab);

  // Loads the template by address, never looking at the cache, and caches it. Yields
  // null when the address does not resolve (the key stays a miss).
  static engine::Task<std::shared_ptr<engine::Prefab>> Load(eBundle bundle, std::string name, std::string extension);
  // The cached template, else Load.
  static engine::Task<std::shared_ptr<engine::Prefab>> LoadAsset(eBundle bundle, std::string name,
                                                                 std::string extension);
  // A new instance of the template (cached, else loaded) under parent (empty: a root of
  // the active scene), keeping the template's local placement. Faults when there is
  // nothing to instantiate or the parent was destroyed meanwhile.
  static engine::Task<engine::Handle<engine::GameObject>> LoadInstance(eBundle bundle, std::string name,
                                                                       std::string extension,
                                                                       engine::Handle<engine::Transform> parent = {});
  // As LoadInstance, placed at the world origin without rotation, yielding the
  // instance's T (empty when it has none). An uncached template logs "{0}, key = {1}".
  template <class T>
  static engine::Task<engine::Handle<T>> Load(eBundle bundle, std::string name, std::string extension,
                                              engine::Handle<engine::Transform> parent);
  // The same without the log line, placed at (x, y, 0) in the world with the rotation.
  template <class T>
  static engine::Task<engine::Handle<T>> Load(eBundle bundle, std::string name, std::string extension,
                                              glm::vec2 position, glm::quat rotation,
                                              engine::Handle<engine::Transform> parent);

  // --- Other assets ---
  // The cached asset if it is a T; a missing key logs "key = {0}  is NOT EXIST!!!".
  template <class T>
  static std::shared_ptr<T> GetAssetFromPool(const std::string& key) {
    return std::dynamic_pointer_cast<T>(FindAsset(key));
  }
  // Adds when the key is absent (and the asset is not null).
  static void AddAssetToPool(const std::string& key, std::shared_ptr<engine::Asset> asset);

  // Loads by address without the cache; null when it does not load as a T.
  template <class T>
  static engine::Task<std::shared_ptr<T>> AddressLoad(eBundle bundle, std::string fileName, std::string extension);
  // The cached asset; else logs "{0},asset key = {1}", loads by address and caches it.
  // So an asset no preload cached writes two error lines on first use. While a preload
  // of the category is under way, it waits for that preload before looking.
  template <class T>
  static engine::Task<std::shared_ptr<T>> LoadAsset(eBundle bundle, std::string fileName, std::string extension);
  // LoadAsset for each name with its extension, one after the other, without the
  // second log line. Throws std::invalid_argument when the two lists differ in length.
  template <class T>
  static engine::Task<std::vector<std::shared_ptr<T>>> LoadAssets(eBundle bundle, std::vector<std::string> fileNames,
                                                                  std::vector<std::string> extensions);

  // The table of class T (T::kName names its file "Table/<kName>.json"): cached, else
  // loaded by address and parsed. Faults on a missing or malformed file, caching nothing.
  // Two overlapping first loads each get their own table; the first to finish is cached.
  template <class T>
  static engine::Task<std::shared_ptr<T>> LoadJson();

  // A rich-text font by resource path ("Fonts & Materials/Baloo-Regular SDF"): the font
  // "Assets/Font/Baloo-Regular.ttf" of the address map (last path part, " SDF" dropped),
  // read synchronously and not cached. Null with an error line when the map lacks it.
  static std::shared_ptr<engine::FontAsset> LoadRichFont(std::string_view name);

  // --- Preloads (frame-stepped routines) ---
  // Loads every file of the category's folder (sub-folders too) as one batch that stays
  // resident for the run, then CacheAllTemplate.
  static engine::Task<void> PreLoadAllTemplate(eBundle bundle);
  // The same for the category's assets of type T, then CacheAllAsset. A file is taken
  // when its address and its location both name the folder and its extension is T's;
  // the batch is checked once a frame.
  template <class T>
  static engine::Task<void> PreLoadAllAsset(eBundle bundle);
  // Caches by "<Category>_<object name>": all at once up to kOneFrameCacheLimit objects,
  // else the first half (n / 2) in this frame and the rest in the next; each part is
  // followed by a frame wait. Objects that are not templates are skipped.
  static engine::Task<void> CacheAllTemplate(eBundle bundle, std::vector<std::shared_ptr<engine::Asset>> objects);
  template <class T>
  static engine::Task<void> CacheAllAsset(eBundle bundle, std::vector<std::shared_ptr<T>> objects);
  // A preload of the category has started and not finished.
  static bool IsPreloading(eBundle bundle);
  // Completes once no preload of the category is under way.
  static engine::Task<void> PreloadEnd(eBundle bundle);

 private:
  friend class engine::Singleton<ResourceStation>;
  ResourceStation() = default;

  struct Loaded {
    std::shared_ptr<engine::Asset> Asset;
    std::string Error;  // why Asset is null
  };
  struct Placement {
    glm::vec3 Position;
    glm::quat Rotation;
  };
  using TableMaker = std::shared_ptr<ITableBase> (*)(const std::string& text);
  enum class CacheInto { Templates, Assets };
  // Counts a category's preload as under way while it lives (in the preload's frame).
  class PreloadMark {
   public:
    explicit PreloadMark(eBundle bundle);
    ~PreloadMark() { --*running_; }
    PreloadMark(const PreloadMark&) = delete;
    PreloadMark& operator=(const PreloadMark&) = delete;

   private:
    std::shared_ptr<int> running_;  // the station's count, kept should the station go first
  };

  static engine::AssetStore& Store();
  static std::shared_ptr<engine::Asset> FindAsset(const std::string& key);
  static engine::Task<Loaded> LoadByAddress(std::string address, engine::AssetKind kind);
  static engine::Task<Loaded> LoadTemplate(eBundle bundle, std::string name, std::string extension);
  static engine::Task<engine::Handle<engine::GameObject>> Spawn(eBundle bundle, std::string name, std::string extension,
                                                                engine::Handle<engine::Transform> parent, bool logMiss,
                                                                std::optional<Placement> placement);
  static engine::Task<std::shared_ptr<ITableBase>> LoadTable(const char* name, TableMaker make);
  enum class Pick { Templates, Assets };
  // Starts the store, picks the category's files and loads them as one batch kept for
  // the run; kind empty: each file as its extension says.
  static engine::Task<std::vector<std::shared_ptr<engine::Asset>>> PreLoadBatch(eBundle bundle, Pick pick,
                                                                                std::optional<engine::AssetKind> kind);
  static engine::Task<void> CacheInFrames(eBundle bundle, std::vector<std::shared_ptr<engine::Asset>> objects,
                                          CacheInto into);

  template <class T>
  static std::shared_ptr<ITableBase> MakeTable(const std::string& text) {
    return std::make_shared<T>(text);
  }
  template <class T>
  static engine::Handle<T> ComponentOf(const engine::Handle<engine::GameObject>& go) {
    engine::GameObject* object = go.Get();
    return engine::Handle<T>(object ? object->GetComponent<T>() : nullptr);
  }

  std::unordered_map<std::string, std::shared_ptr<engine::Prefab>> templates_;
  std::unordered_map<std::string, std::shared_ptr<engine::Asset>> assets_;
  std::unordered_map<std::string, std::shared_ptr<ITableBase>> tables_;
  // Preload batches: kept open so that their assets stay resident for the run.
  std::vector<engine::BatchHandle> batches_;
  // Preloads under way, by category.
  std::map<eBundle, std::shared_ptr<int>> preloading_;
};

// The parent a caller passed: null for none (the scene root); throws std::runtime_error
// when a parent was given but has been destroyed since.
engine::Transform* ResolveParent(const engine::Handle<engine::Transform>& parent, std::string_view what);

// --- Template definitions ---

template <class T>
engine::Task<engine::Handle<T>> ResourceStation::Load(eBundle bundle, std::string name, std::string extension,
                                                      engine::Handle<engine::Transform> parent) {
  engine::Task<engine::Handle<engine::GameObject>> spawn = Spawn(
      bundle, std::move(name), std::move(extension), parent, true, Placement{glm::vec3(0.0f), glm::quat(1, 0, 0, 0)});
  const engine::Handle<engine::GameObject> go = co_await spawn;
  co_return ComponentOf<T>(go);
}

template <class T>
engine::Task<engine::Handle<T>> ResourceStation::Load(eBundle bundle, std::string name, std::string extension,
                                                      glm::vec2 position, glm::quat rotation,
                                                      engine::Handle<engine::Transform> parent) {
  engine::Task<engine::Handle<engine::GameObject>> spawn = Spawn(bundle, std::move(name), std::move(extension), parent,
                                                                 false, Placement{glm::vec3(position, 0.0f), rotation});
  const engine::Handle<engine::GameObject> go = co_await spawn;
  co_return ComponentOf<T>(go);
}

template <class T>
engine::Task<std::shared_ptr<T>> ResourceStation::AddressLoad(eBundle bundle, std::string fileName,
                                                              std::string extension) {
  std::string address = Address(bundle, fileName, extension);
  const engine::AssetKind kind = AssetKindFor<T>(address);
  engine::Task<Loaded> load = LoadByAddress(std::move(address), kind);
  const Loaded loaded = co_await load;
  co_return std::dynamic_pointer_cast<T>(loaded.Asset);
}

template <class T>
engine::Task<std::shared_ptr<T>> ResourceStation::LoadAsset(eBundle bundle, std::string fileName,
                                                            std::string extension) {
  const std::string key = Key(bundle, fileName);
  if (IsPreloading(bundle)) {
    engine::Task<void> preloaded = PreloadEnd(bundle);
    co_await preloaded;
  }
  if (std::shared_ptr<T> cached = GetAssetFromPool<T>(key)) co_return cached;
  engine::Log::Error("{0},asset key = {1}", eBundleName(bundle), key);
  engine::Task<std::shared_ptr<T>> load = AddressLoad<T>(bundle, std::move(fileName), std::move(extension));
  std::shared_ptr<T> result = co_await load;
  AddAssetToPool(key, result);
  co_return result;
}

template <class T>
engine::Task<std::vector<std::shared_ptr<T>>> ResourceStation::LoadAssets(eBundle bundle,
                                                                          std::vector<std::string> fileNames,
                                                                          std::vector<std::string> extensions) {
  if (fileNames.size() != extensions.size()) {
    throw std::invalid_argument("ResourceStation::LoadAssets: one extension per file name");
  }
  std::vector<std::shared_ptr<T>> out;
  out.reserve(fileNames.size());
  for (size_t i = 0; i < fileNames.size(); ++i) {
    const std::string key = Key(bundle, fileNames[i]);
    std::shared_ptr<T> asset = GetAssetFromPool<T>(key);
    if (!asset) {
      engine::Task<std::shared_ptr<T>> load = AddressLoad<T>(bundle, fileNames[i], extensions[i]);
      asset = co_await load;
      AddAssetToPool(key, asset);
    }
    out.push_back(std::move(asset));
  }
  co_return out;
}

template <class T>
engine::Task<std::shared_ptr<T>> ResourceStation::LoadJson() {
  static_assert(std::is_base_of_v<ITableBase, T>, "LoadJson loads tables");
  engine::Task<std::shared_ptr<ITableBase>> load = LoadTable(T::kName, &MakeTable<T>);
  const std::shared_ptr<ITableBase> table = co_await load;
  std::shared_ptr<T> typed = std::dynamic_pointer_cast<T>(table);
  if (!typed)
    throw std::logic_error(std::string("ResourceStation: the table cached as ") + T::kName + " is another class");
  co_return typed;
}

template <class T>
engine::Task<void> ResourceStation::PreLoadAllAsset(eBundle bundle) {
  const PreloadMark mark(bundle);
  std::optional<engine::AssetKind> kind;
  if constexpr (!std::is_same_v<T, engine::Asset>) kind = AssetKindFor<T>("");
  engine::Task<std::vector<std::shared_ptr<engine::Asset>>> batch = PreLoadBatch(bundle, Pick::Assets, kind);
  const std::vector<std::shared_ptr<engine::Asset>> loaded = co_await batch;
  std::vector<std::shared_ptr<T>> objects;
  objects.reserve(loaded.size());
  for (const std::shared_ptr<engine::Asset>& asset : loaded) {
    if (std::shared_ptr<T> typed = std::dynamic_pointer_cast<T>(asset)) objects.push_back(std::move(typed));
  }
  engine::Task<void> cache = CacheAllAsset<T>(bundle, std::move(objects));
  co_await cache;
}

template <class T>
engine::Task<void> ResourceStation::CacheAllAsset(eBundle bundle, std::vector<std::shared_ptr<T>> objects) {
  std::vector<std::shared_ptr<engine::Asset>> assets(objects.begin(), objects.end());
  engine::Task<void> cache = CacheInFrames(bundle, std::move(assets), CacheInto::Assets);
  co_await cache;
}

}  // namespace game
