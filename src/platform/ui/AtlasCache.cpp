/*
 * Turns "<atlas>/<sprite>" references into sprites, keeping each atlas under its address so later
 * references find it. Lookups and additions go through Live(), which empties the cache whenever
 * the current asset store is not the one the atlases were cached under. FindSprite answers from
 * the cache alone. LoadSprite tries the cache first, then loads the atlas, adds it and reads the
 * sprite from the cached copy.
 */
#include "platform/ui/AtlasCache.h"

#include <unordered_map>

#include "platform/assets/AssetStore.h"
#include "platform/core/Log.h"
#include "platform/core/ProcessState.h"

namespace engine::AtlasCache {
namespace {

struct Cache {
  const AssetStore* owner = nullptr;  // the atlases belong to this store's run
  std::unordered_map<std::string, std::shared_ptr<SpriteAtlas>> atlases;
};

// A fresh launch (ResetProcessState) finds no atlases, even when its store happens to
// be made where the last one was.
Cache& Live() {
  static ProcessStatic<Cache> live("AtlasCache", Cache{});
  Cache& cache = live;
  const AssetStore* current = AssetStore::HasCurrent() ? &AssetStore::Current() : nullptr;
  // Atlases added while no store was current go too once one appears, as the owner then changes
  // from null to that store.
  if (cache.owner != current) {
    cache.atlases.clear();
    cache.owner = current;
  }
  return cache;
}

std::shared_ptr<Sprite> SpriteOf(const SpriteAtlas& atlas, const std::string& name, std::string_view reference) {
  std::shared_ptr<Sprite> sprite = atlas.GetSprite(name);
  if (!sprite) Log::Warning("Sprite {}: the atlas {} has no sprite \"{}\"", reference, atlas.address, name);
  return sprite;
}

}  // namespace

bool SplitReference(std::string_view reference, std::string& atlasAddress, std::string& spriteName) {
  // The last slash splits, so atlases may sit in subfolders: "Shop/Icons/Coin" gives
  // "Atlases/Shop/Icons.atlas" under the asset root and the sprite "Coin".
  const size_t slash = reference.rfind('/');
  // A slash at either end is refused, as "/Panel" names no atlas and "UIAtlas/" no sprite; both
  // outputs are then left untouched.
  if (slash == std::string_view::npos || slash == 0 || slash + 1 >= reference.size()) return false;
  atlasAddress = std::string(AssetStore::kAssetRoot) + "Atlases/" + std::string(reference.substr(0, slash)) + ".atlas";
  spriteName = std::string(reference.substr(slash + 1));
  return true;
}

void Add(const std::shared_ptr<SpriteAtlas>& atlas) {
  // emplace does not replace an entry, so the first atlas added for an address stays.
  if (atlas && !atlas->address.empty()) Live().atlases.emplace(atlas->address, atlas);
}

std::shared_ptr<SpriteAtlas> Find(const std::string& address) {
  Cache& cache = Live();
  const auto it = cache.atlases.find(address);
  return it == cache.atlases.end() ? nullptr : it->second;
}

std::shared_ptr<Sprite> FindSprite(std::string_view reference) {
  std::string address, name;
  if (!SplitReference(reference, address, name)) return nullptr;
  const std::shared_ptr<SpriteAtlas> atlas = Find(address);
  return atlas ? SpriteOf(*atlas, name, reference) : nullptr;
}

// The reference is taken by value because the coroutine still uses it after it suspends, when a
// view of the caller's text could be gone.
Task<std::shared_ptr<Sprite>> LoadSprite(std::string reference) {
  std::string address, name;
  if (!SplitReference(reference, address, name)) {
    Log::Error("Sprite \"{}\" must be written <atlas>/<sprite>", reference);
    co_return nullptr;
  }
  if (std::shared_ptr<SpriteAtlas> atlas = Find(address)) co_return SpriteOf(*atlas, name, reference);
  if (!AssetStore::HasCurrent()) {
    Log::Error("Sprite {}: no asset store to load {} from", reference, address);
    co_return nullptr;
  }
  LoadHandle load = AssetStore::Current().Load(address, AssetKind::Atlas);
  Task<std::shared_ptr<Asset>> wait = load.Wait();
  const std::shared_ptr<Asset> asset = co_await wait;
  // The error text is copied before the handle is released, since the message below needs it
  // afterwards.
  const std::string error = load.Error();
  load.Release();  // the cache holds the atlas from here on
  auto atlas = std::dynamic_pointer_cast<SpriteAtlas>(asset);
  if (!atlas) {
    Log::Error("Sprite {}: {} did not load: {}", reference, address, error);
    co_return nullptr;
  }
  // Two images may have asked at once; the first atlas in stays.
  Add(atlas);
  atlas = Find(address);
  co_return SpriteOf(*atlas, name, reference);
}

}  // namespace engine::AtlasCache
