/*
 * Builds addresses and cache keys from a category and a name, loads through the asset store, and
 * keeps the results in the singleton's maps. A single request looks in a cache, awaits a load by
 * address on a miss, and adds what it got; spawning then instantiates the cached or loaded
 * template. A preload instead picks a category's files from the store's catalog, loads them as one
 * batch and caches them over one or two frames. Meanwhile a count for the category marks it as
 * busy, which other routines can wait on. Maps can change during any await, so no iterator is held
 * across one.
 */
#include "content/ResourceStation.h"

#include <fmt/format.h>

#include <array>

#include "platform/core/Routines.h"
#include "platform/ui/AtlasCache.h"

namespace game {
namespace {

using engine::Asset;
using engine::AssetKind;
using engine::AssetStore;
using engine::GameObject;
using engine::Handle;
using engine::Prefab;
using engine::Task;
using engine::Transform;

// The key of a file by its path in the category's folder, without the extension
// ("Assets/Data/AnimationCurve/AnimationCurve.asset" -> "DataObject_AnimationCurve/AnimationCurve");
// "" when the address is not in the folder.
std::string SubPathKey(eBundle bundle, const std::string& address) {
  const std::string& folder = ResourceStation::BundleFullPath(bundle);
  // An unknown category has an empty folder, which every address would start with, so it is ruled
  // out explicitly.
  if (folder.empty() || !address.starts_with(folder)) return {};
  std::string_view path = std::string_view(address).substr(folder.size());
  const size_t slash = path.rfind('/');
  const size_t dot = path.rfind('.');
  // A dot counts as the start of an extension only after the last slash: "v1.2/Curve" stays whole,
  // while "v1.2/Curve.asset" loses ".asset".
  if (dot != std::string_view::npos && (slash == std::string_view::npos || dot > slash)) path = path.substr(0, dot);
  return path.empty() ? std::string() : ResourceStation::Key(bundle, path);
}

}  // namespace

Transform* ResolveParent(const Handle<Transform>& parent, std::string_view what) {
  // Generation 0 marks a handle that was never set, which asks for the scene root. Any other
  // handle that no longer resolves had a parent that is gone, and placing the object at the root
  // instead would hide that.
  if (parent.RawGeneration() == 0) return nullptr;
  if (Transform* t = parent.Get()) return t;
  throw std::runtime_error(fmt::format("{}: its parent was destroyed before it could be placed", what));
}

std::string ResourceStation::Key(eBundle bundle, std::string_view fileName) {
  return fmt::format("{0}_{1}", eBundleName(bundle), fileName);
}

const std::string& ResourceStation::BundleFullPath(eBundle bundle) {
  // Built once, on the first call, and indexed by the category's numeric value. The strings are
  // static, so the returned references stay valid across awaits.
  static const std::array<std::string, kBundleCount> paths = [] {
    std::array<std::string, kBundleCount> out;
    for (size_t i = 0; i < kBundleCount; ++i) {
      out[i] = std::string(AssetRoot) + std::string(eBundleFolder(static_cast<eBundle>(i)));
    }
    return out;
  }();
  static const std::string none;
  const auto index = static_cast<size_t>(bundle);
  // A value outside the enum's range gets the shared empty string instead of reading past the
  // array.
  return index < paths.size() ? paths[index] : none;
}

std::string ResourceStation::Address(eBundle bundle, std::string_view fileName, std::string_view extension) {
  return fmt::format("{0}{1}{2}", BundleFullPath(bundle), fileName, extension);
}

AssetStore& ResourceStation::Store() {
  if (!AssetStore::HasCurrent()) throw std::runtime_error("ResourceStation: no asset store is running");
  return AssetStore::Current();
}

// --- Templates ---

std::shared_ptr<Prefab> ResourceStation::GetTemplateFromPool(const std::string& key) {
  const auto& templates = Instance().templates_;
  const auto it = templates.find(key);
  return it == templates.end() ? nullptr : it->second;
}

void ResourceStation::AddToTemplatePool(const std::string& key, std::shared_ptr<Prefab> prefab) {
  if (prefab) Instance().templates_.try_emplace(key, std::move(prefab));
}

// A failed load comes back as a null Asset with a reason, not as an exception, so each caller
// chooses: Spawn and LoadTable throw the reason, while Load and AddressLoad yield null. Only a
// missing store throws here.
Task<ResourceStation::Loaded> ResourceStation::LoadByAddress(std::string address, AssetKind kind) {
  engine::LoadHandle handle = Store().Load(address, kind);
  Task<std::shared_ptr<Asset>> wait = handle.Wait();
  Loaded loaded;
  loaded.Asset = co_await wait;
  if (!loaded.Asset) {
    // The reason is read while the handle is still held, before the release below.
    const std::string reason = handle.Error();
    loaded.Error = fmt::format("{}: {}", address, reason.empty() ? "did not load" : reason);
  }
  // The caller keeps the result; the store need not.
  handle.Release();
  co_return loaded;
}

Task<ResourceStation::Loaded> ResourceStation::LoadTemplate(eBundle bundle, std::string name, std::string extension) {
  const std::string address = Address(bundle, name, extension);
  Task<Loaded> load = LoadByAddress(address, AssetKind::Template);
  Loaded loaded = co_await load;
  if (auto prefab = std::dynamic_pointer_cast<Prefab>(loaded.Asset)) {
    // If an overlapping load cached this key first, that entry stays, and this caller still
    // receives the template it loaded itself.
    AddToTemplatePool(Key(bundle, name), std::move(prefab));
  } else if (loaded.Asset) {
    // Clearing the asset turns a file of the wrong type into an ordinary miss, so callers need to
    // test for null only.
    loaded.Asset = nullptr;
    loaded.Error = fmt::format("{}: not a template", address);
  }
  co_return loaded;
}

Task<std::shared_ptr<Prefab>> ResourceStation::Load(eBundle bundle, std::string name, std::string extension) {
  Task<Loaded> load = LoadTemplate(bundle, std::move(name), std::move(extension));
  const Loaded loaded = co_await load;
  co_return std::dynamic_pointer_cast<Prefab>(loaded.Asset);
}

Task<std::shared_ptr<Prefab>> ResourceStation::LoadAsset(eBundle bundle, std::string name, std::string extension) {
  // A hit finishes without waiting for the store.
  if (std::shared_ptr<Prefab> cached = GetTemplateFromPool(bundle, name)) co_return cached;
  Task<std::shared_ptr<Prefab>> load = Load(bundle, std::move(name), std::move(extension));
  co_return co_await load;
}

Task<Handle<GameObject>> ResourceStation::Spawn(eBundle bundle, std::string name, std::string extension,
                                                Handle<Transform> parent, bool logMiss,
                                                std::optional<Placement> placement) {
  // The key is built before the name is moved into the load, since the log line, the parent check
  // and the error text use it.
  const std::string key = Key(bundle, name);
  std::shared_ptr<Prefab> prefab = GetTemplateFromPool(key);
  if (!prefab) {
    // Written before the load starts, so it reports a cache miss even when the load then succeeds.
    if (logMiss) engine::Log::Error("{0}, key = {1}", eBundleName(bundle), key);
    Task<Loaded> load = LoadTemplate(bundle, std::move(name), std::move(extension));
    const Loaded loaded = co_await load;
    prefab = std::dynamic_pointer_cast<Prefab>(loaded.Asset);
    if (!prefab) throw std::runtime_error(fmt::format("ResourceStation: nothing to instantiate: {}", loaded.Error));
  }
  // The parent is resolved only now because it may have been destroyed during the load. The
  // template is already cached by then, so a retry with another parent needs no second load.
  GameObject* go = prefab->Instantiate(ResolveParent(parent, key));
  if (!go) throw std::runtime_error(fmt::format("ResourceStation: the template {} could not be instantiated", key));
  // The placement is applied after parenting, so it replaces the pose the instance got from its
  // template and parent. Without one, the template's local placement stands.
  if (placement) {
    go->transform().SetPosition(placement->Position);
    go->transform().SetRotation(placement->Rotation);
  }
  co_return Handle<GameObject>(go);
}

Task<Handle<GameObject>> ResourceStation::LoadInstance(eBundle bundle, std::string name, std::string extension,
                                                       Handle<Transform> parent) {
  return Spawn(bundle, std::move(name), std::move(extension), parent, false, std::nullopt);
}

// --- Other assets ---

std::shared_ptr<Asset> ResourceStation::FindAsset(const std::string& key) {
  const auto& assets = Instance().assets_;
  const auto it = assets.find(key);
  if (it == assets.end()) {
    // Every miss is logged, including the lookups LoadAsset and LoadAssets make before they load
    // the file themselves.
    engine::Log::Error("key = {0}  is NOT EXIST!!!", key);
    return nullptr;
  }
  return it->second;
}

void ResourceStation::AddAssetToPool(const std::string& key, std::shared_ptr<Asset> asset) {
  // A failed load adds nothing, so the next request tries again.
  if (!asset) return;
  // Templates name their UI sprites by atlas; they share the atlases loaded here.
  if (auto atlas = std::dynamic_pointer_cast<engine::SpriteAtlas>(asset)) engine::AtlasCache::Add(atlas);
  Instance().assets_.try_emplace(key, std::move(asset));
}

Task<std::shared_ptr<ITableBase>> ResourceStation::LoadTable(const char* name, TableMaker make) {
  {
    // The inner scope ends the iterator before the first await; another table added meanwhile
    // could rehash the map and invalidate it.
    const auto& tables = Instance().tables_;
    if (const auto it = tables.find(name); it != tables.end()) co_return it->second;
  }
  const std::string address = Address(eBundle::Table, name, sFileExtension::Json);
  Task<Loaded> load = LoadByAddress(address, AssetKind::Text);
  const Loaded loaded = co_await load;
  const auto text = std::dynamic_pointer_cast<engine::TextAsset>(loaded.Asset);
  // Two failures meet here: an asset that loaded but is not text gets its own message, and one
  // that did not load passes on the store's reason.
  if (!text) throw std::runtime_error(loaded.Asset ? fmt::format("{}: not a text asset", address) : loaded.Error);
  // Parsing comes before the map is touched, so a parser that throws leaves no entry and the next
  // request starts afresh.
  std::shared_ptr<ITableBase> table = make(text->text);
  // Another load of the same table may have finished meanwhile: the first one stays.
  Instance().tables_.try_emplace(name, table);
  co_return table;
}

std::shared_ptr<engine::FontAsset> ResourceStation::LoadRichFont(std::string_view name) {
  std::string_view base = name;
  if (const size_t slash = base.rfind('/'); slash != std::string_view::npos) base.remove_prefix(slash + 1);
  constexpr std::string_view kSdf = " SDF";
  if (base.ends_with(kSdf)) base.remove_suffix(kSdf.size());
  const std::string address = Address(eBundle::Font, base, sFileExtension::Ttf);
  // Store() would throw without a running store; testing here lets that case end in the logged
  // null below, like an unmapped font.
  if (AssetStore::HasCurrent()) {
    if (std::shared_ptr<engine::FontAsset> font = AssetStore::Current().FontAt(address)) {
      font->name = std::string(base);
      return font;
    }
  }
  engine::Log::Error("LoadRichFont: {0} is not in the address map (for {1})", address, name);
  return nullptr;
}

// --- Preloads ---

Task<std::vector<std::shared_ptr<Asset>>> ResourceStation::PreLoadBatch(eBundle bundle, Pick pick,
                                                                        std::optional<AssetKind> kind) {
  {
    // The catalog is read only after initialization has been awaited.
    Task<bool> initialize = Store().InitializeAsync();
    co_await initialize;
  }
  // Fetched again after the await, so a store that ended in the meantime raises the error in
  // Store() rather than leaving a dangling reference.
  AssetStore& store = Store();
  const std::string& folder = BundleFullPath(bundle);
  // Locations are relative to the address map's folder (or absolute), so they name the
  // category's folder without the asset root.
  const std::string_view folderInLocation = eBundleFolder(bundle);
  std::vector<engine::LoadHandle> loads;
  for (const auto& [address, locations] : store.Catalog()) {
    // An entry without locations has nothing to load, and the front location is read below, so
    // such entries must be skipped here.
    if (locations.empty() || address.find(folder) == std::string::npos) continue;
    // Fonts are mapped to installed files (whose location names no folder of ours), and
    // several font addresses may name faces of one installed collection: a font is
    // taken by its address and loaded by it, so that each keeps its own name.
    const bool font = AssetStore::KindOf(address) == AssetKind::Font;
    if (pick == Pick::Assets) {
      if (!font && locations.front().find(folderInLocation) == std::string::npos) continue;
      // Only files of the asked type: an atlas folder also holds the atlases' images.
      if (kind && AssetStore::KindOf(address) != *kind) continue;
    }
    // Fonts go by address and other files by their first location. Without a requested kind, the
    // address's extension decides how the file is decoded.
    loads.push_back(store.Load(font ? address : locations.front(), kind ? *kind : AssetStore::KindOf(address)));
  }
  // Counted before the handles are moved into the batch, for the comparison with what arrived.
  const size_t requested = loads.size();
  const engine::BatchHandle batch(std::move(loads));
  // Stored before the wait, so the station holds the batch while it is still loading as well as
  // afterwards.
  Instance().batches_.push_back(batch);
  if (pick == Pick::Templates) {
    Task<std::vector<std::shared_ptr<Asset>>> wait = batch.Wait();
    co_await wait;
  } else {
    engine::Until done([batch] { return batch.IsDone(); });  // named: see the note at Until
    co_await done;
  }
  std::vector<std::shared_ptr<Asset>> objects = batch.Results();
  // Failed files come back as null and are dropped: with 12 requested and 2 null, 10 remain and
  // the warning says 2 of the 12. The preload carries on with the rest.
  std::erase(objects, nullptr);
  if (objects.size() != requested) {
    engine::Log::Warning("ResourceStation: {} of the {} files of {} did not load", requested - objects.size(),
                         requested, eBundleName(bundle));
  }
  co_return objects;
}

ResourceStation::PreloadMark::PreloadMark(eBundle bundle) {
  // The map's first use of a category creates a null pointer, which gets a zero count below. It is
  // a count and not a flag because preloads of one category may overlap: with two running, the
  // first to end lowers it from 2 to 1 and the category stays busy.
  std::shared_ptr<int>& running = Instance().preloading_[bundle];
  if (!running) running = std::make_shared<int>(0);
  running_ = running;
  ++*running_;
}

bool ResourceStation::IsPreloading(eBundle bundle) {
  // Asking must not create the station, which Instance() would do.
  if (!HasInstance()) return false;
  const auto& running = Instance().preloading_;
  const auto it = running.find(bundle);
  // A finished preload leaves its entry behind with a count of 0, so finding the entry is not
  // enough.
  return it != running.end() && *it->second > 0;
}

Task<void> ResourceStation::PreloadEnd(eBundle bundle) {
  engine::Until preloaded([bundle] { return !IsPreloading(bundle); });
  co_await preloaded;
}

Task<void> ResourceStation::PreLoadAllTemplate(eBundle bundle) {
  // The mark lives until this coroutine ends, by return or by exception, so a failed preload also
  // releases the routines waiting in PreloadEnd. It covers the caching too: a waiter resumes when
  // the entries are in place, not merely loaded.
  const PreloadMark mark(bundle);
  Task<std::vector<std::shared_ptr<Asset>>> batch = PreLoadBatch(bundle, Pick::Templates, std::nullopt);
  std::vector<std::shared_ptr<Asset>> objects = co_await batch;
  Task<void> cache = CacheAllTemplate(bundle, std::move(objects));
  co_await cache;
}

Task<void> ResourceStation::CacheAllTemplate(eBundle bundle, std::vector<std::shared_ptr<Asset>> objects) {
  return CacheInFrames(bundle, std::move(objects), CacheInto::Templates);
}

Task<void> ResourceStation::CacheInFrames(eBundle bundle, std::vector<std::shared_ptr<Asset>> objects, CacheInto into) {
  // Capturing objects by reference holds across the frame waits because the parameter lives in
  // this coroutine's frame.
  const auto cache = [bundle, into, &objects](size_t from, size_t to) {
    for (size_t i = from; i < to; ++i) {
      const std::shared_ptr<Asset>& object = objects[i];
      if (!object) continue;
      // The object's name carries no folder, so two files of the same name in different
      // sub-folders share this key and the first one keeps it. The sub-path key below still tells
      // them apart.
      const std::string key = Key(bundle, object->name);
      if (into == CacheInto::Assets) {
        AddAssetToPool(key, object);
        // A file in a sub-folder is asked for by its path in the category too
        // ("DataObject_AnimationCurve/AnimationCurve"), as loads by address key it.
        const std::string subPathKey = SubPathKey(bundle, object->address);
        // For a file directly in the category's folder both keys can be equal, and then the second
        // add is skipped.
        if (!subPathKey.empty() && subPathKey != key) AddAssetToPool(subPathKey, object);
      } else if (auto prefab = std::dynamic_pointer_cast<Prefab>(object)) {
        // Anything else under a template key would only be an entry every lookup skips.
        AddToTemplatePool(key, std::move(prefab));
      }
    }
  };
  const size_t n = objects.size();
  // With nothing to cache, the routine ends without spending a frame.
  if (n == 0) co_return;
  // 100 objects are cached at once; 101 are split into 50 now and 51 in the next frame, which
  // spreads the work of a large category.
  const size_t first = n <= kOneFrameCacheLimit ? n : n / 2;
  cache(0, first);
  co_await engine::NextFrame();
  if (first < n) {
    cache(first, n);
    co_await engine::NextFrame();
  }
}

}  // namespace game
