#pragma once
// Asset categories and the file extensions callers pass with them. Each category is a
// folder under the asset root; the three atlas categories share one folder.
#include <array>
#include <cstdint>
#include <string_view>

namespace game {

enum class eBundle : int32_t {
  Dogs,
  Decorate,
  Treasure,
  UI,
  Element,
  StreetBlocks,
  Particle,
  Icon3D,
  UIAtlas,
  DogAtlas,
  ItemAtlas,
  Table,
  DataObject,
  BGM,
  Sound,
  Font,
};

inline constexpr size_t kBundleCount = 16;

// The member name ("Dogs", "UIAtlas"); "" for a value outside the enumeration.
constexpr std::string_view eBundleName(eBundle bundle) {
  constexpr std::array<std::string_view, kBundleCount> names = {
      "Dogs",    "Decorate", "Treasure",  "UI",    "Element",    "StreetBlocks", "Particle", "Icon3D",
      "UIAtlas", "DogAtlas", "ItemAtlas", "Table", "DataObject", "BGM",          "Sound",    "Font",
  };
  const auto index = static_cast<size_t>(bundle);
  return index < names.size() ? names[index] : std::string_view();
}

// The category's folder relative to the asset root, ending in "/".
constexpr std::string_view eBundleFolder(eBundle bundle) {
  constexpr std::array<std::string_view, kBundleCount> folders = {
      "Templates/Dogs/",
      "Templates/Decorate/",
      "Templates/Treasure/",
      "Templates/UI/",
      "Templates/Element/",
      "Templates/StreetBlocks/",
      "Templates/Particle/",
      "Templates/Icon3D/",
      "Atlases/",
      "Atlases/",
      "Atlases/",
      "Table/",
      "Data/",
      "Music/BGM/",
      "Music/Sound/",
      "Font/",
  };
  const auto index = static_cast<size_t>(bundle);
  return index < folders.size() ? folders[index] : std::string_view();
}

// File extensions, with the leading dot. Templates, atlases and data objects use the
// asset store's own file types.
struct sFileExtension {
  static constexpr const char* Template = ".prefab";
  static constexpr const char* Atlas = ".atlas";
  static constexpr const char* DataObject = ".asset";
  static constexpr const char* Json = ".json";
  static constexpr const char* Mp3 = ".mp3";
  static constexpr const char* Wav = ".wav";
  static constexpr const char* Ttf = ".ttf";
};

}  // namespace game
