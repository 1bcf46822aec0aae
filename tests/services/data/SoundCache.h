#pragma once
// The game's sounds as the boot's preload caches them: every file of the Sound and BGM
// categories of the store's address map, read (and, while an audio system that mixes
// lives, decoded) once for the whole test program, then put in each test's resource
// station under its key.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "content/ResourceStation.h"
#include "platform/assets/AssetDecode.h"
#include "platform/assets/AssetStore.h"

namespace sound_test {

inline void CacheSounds(const engine::AssetStore& store) {
  static std::vector<std::pair<std::string, std::shared_ptr<engine::Asset>>> sounds;
  if (sounds.empty()) {
    for (const auto& [address, locations] : store.Catalog()) {
      for (game::eBundle bundle : {game::eBundle::Sound, game::eBundle::BGM}) {
        if (!address.starts_with(game::ResourceStation::BundleFullPath(bundle)) || locations.empty()) continue;
        engine::DecodedAsset clip = engine::DecodeAsset(engine::AssetKind::Audio,
                                                        store.ResolveLocation(locations.front()), 0, address);
        if (!clip.asset) ADD_FAILURE() << clip.error;
        sounds.emplace_back(game::ResourceStation::Key(bundle, engine::AssetNameOf(address)), clip.asset);
      }
    }
  }
  for (const auto& [key, clip] : sounds) game::ResourceStation::AddAssetToPool(key, clip);
}

}  // namespace sound_test
