// Checks the shipped data tables (assets/Table/*.json) against the record layouts
// and the rules the game code relies on.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "content/DogTable.h"
#include "content/ItemTable.h"
#include "content/LocalSpriteTable.h"
#include "content/LocalizationTable.h"
#include "content/RewardTable.h"
#include "content/TableBase.h"
#include "content/ValueTable.h"
#include "support/SourceTree.h"

namespace {

using Json = nlohmann::ordered_json;
namespace fs = std::filesystem;

// Text ids the game code passes to the localization table. Every label id set on a
// screen is listed too, so a renamed or dropped row shows up here first.
const char* const kCodeTextIds[] = {
    // avatar screen counter caption
    "Collect",
    // earn popup captions
    "Earn_Text",
    "Earn_Dog",
    "Earn_Item",
    // notifications (title, offline reminder with {0}, return reminders)
    "AppName",
    "Push_Offline",
    "Push_Leave1",
    "Push_Leave2",
    "Push_Leave3",
    "Push_Leave4",
    "Push_Leave5",
};

const char* const kLabelTextIds[] = {
    // shared buttons
    "Common_Get",
    "Common_Double",
    "Common_Triple",
    "Common_Close",
    "Common_GotIt",
    "Common_Yes",
    "Common_No",
    // boot and loading blocker
    "Loading_Text",
    // the house video's card
    "VideoCard_Title",
    "VideoCard_RewardIn",
    "VideoCard_Hint",
    "VideoCard_Earned",
    "VideoCard_Collect",
    // HUD
    "Main_TapToStart",
    "Main_OutOfPower",
    "Main_NewBest",
    "Main_Best",
    // take-off grade badge
    "Grade_Fail",
    "Grade_OK",
    "Grade_Good",
    "Grade_Super",
    // upgrade panel
    "Upgrade_Jump",
    "Upgrade_Jetpack",
    "Upgrade_Offline",
    "Upgrade_Free",
    // earn popup
    "Earn_Title",
    // offline popup
    "Offline_Title",
    "Offline_Text",
    // avatar screen
    "Avatar_Title",
    "Avatar_Head",
    "Avatar_Cloak",
    "Avatar_Body",
    "Avatar_Dog",
    "Avatar_DragHint",
    "Avatar_RowEmpty",
    // tutorial and coming-soon tips
    "Tutorial_TapToJump",
    "Tutorial_HoldToBoost",
    "ComingSoon_Title",
    "ComingSoon_Text",
    // option, pause and quit popups
    "Option_Title",
    "Option_Music",
    "Option_Sound",
    "Option_RateUs",
    "Option_Version",
    "Pause_Title",
    "Pause_Resume",
    "Quit_Title",
    "Quit_Text",
    // rating prompt
    "RateUs_Title",
    "RateUs_Text",
    "RateUs_Rate",
};

bool HasTables(const fs::path& dir) {
  std::error_code ec;
  return fs::is_regular_file(dir / "Table" / "DogTable.json", ec);
}

fs::path AssetDir() {
  std::vector<fs::path> candidates;
  if (const char* env = std::getenv("DOGJUMP_ASSETS"); env != nullptr && *env != '\0') {
    candidates.emplace_back(env);
  }
#ifdef DOGJUMP_ASSET_DIR
  candidates.emplace_back(DOGJUMP_ASSET_DIR);
#endif
  candidates.push_back(test_support::SourceTree() / "assets");
  candidates.emplace_back("assets");
  candidates.emplace_back("../assets");
  candidates.emplace_back("../../assets");
  for (const fs::path& dir : candidates) {
    if (HasTables(dir)) return dir;
  }
  return candidates.front();
}

fs::path TablePath(const std::string& name) { return AssetDir() / "Table" / (name + ".json"); }

// A table file's text; a missing file fails the caller and reads as "".
std::string TableText(const std::string& name) {
  const fs::path path = TablePath(name);
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    ADD_FAILURE() << "cannot open " << path;
    return "";
  }
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Loads a table once per test program; a missing or malformed file fails the caller.
const Json& Table(const std::string& name) {
  static std::map<std::string, Json> cache;
  if (auto it = cache.find(name); it != cache.end()) return it->second;
  Json parsed = Json::object();
  if (const std::string text = TableText(name); !text.empty()) {
    try {
      parsed = Json::parse(text);
    } catch (const Json::parse_error& e) {
      ADD_FAILURE() << TablePath(name) << ": " << e.what();
    }
  }
  return cache.emplace(name, std::move(parsed)).first->second;
}

std::set<std::string> Placeholders(const std::string& text) {
  std::set<std::string> found;
  for (std::size_t open = text.find('{'); open != std::string::npos; open = text.find('{', open + 1)) {
    const std::size_t close = text.find('}', open);
    if (close == std::string::npos) break;
    found.insert(text.substr(open, close - open + 1));
  }
  return found;
}

// The file of the table class TTable against the Fields of its record.
template <class TTable>
void CheckTableFormat() {
  using game::TableFieldKind;
  const std::string name = TTable::kName;
  SCOPED_TRACE(name);
  constexpr auto layout = game::TableLayout<typename TTable::Record>();
  const Json& table = Table(name);
  ASSERT_TRUE(table.is_object());
  EXPECT_FALSE(table.empty());
  for (const auto& [id, row] : table.items()) {
    SCOPED_TRACE(id);
    ASSERT_TRUE(row.is_object());
    // A misspelt member would be ignored by the reader and leave the field empty.
    for (const auto& [member, value] : row.items()) {
      bool known = false;
      for (const game::TableFieldInfo& field : layout) known = known || field.Name == member;
      EXPECT_TRUE(known) << "unknown member " << member;
    }
    for (const auto& [fieldName, kind] : layout) {
      const std::string field(fieldName);
      ASSERT_TRUE(row.contains(field)) << "missing " << field;
      const Json& value = row[field];
      switch (kind) {
        case TableFieldKind::String:
          EXPECT_TRUE(value.is_string()) << field;
          if (value.is_string()) {
            EXPECT_FALSE(value.get<std::string>().empty()) << field;
          }
          break;
        case TableFieldKind::Float:
          EXPECT_TRUE(value.is_number()) << field;
          break;
        case TableFieldKind::Int:
          EXPECT_TRUE(value.is_number_integer()) << field;
          break;
        case TableFieldKind::Byte:
          EXPECT_TRUE(value.is_number_unsigned() && value.get<unsigned>() <= 255u) << field;
          break;
      }
    }
  }
  // The game's reader takes every row too (TTable's TableBase: the localization table's
  // own constructor would read the preferences).
  try {
    const typename TTable::TableBase read(TableText(name));
    EXPECT_EQ(static_cast<size_t>(read.Count()), table.size());
  } catch (const std::runtime_error& e) {
    ADD_FAILURE() << e.what();
  }
}

TEST(DataCheckFormat, EveryTableIsAnObjectOfRowsWithItsRecordFields) {
  CheckTableFormat<game::DogTable>();
  CheckTableFormat<game::ItemTable>();
  CheckTableFormat<game::RewardTable>();
  CheckTableFormat<game::ValueTable>();
  CheckTableFormat<game::LocalizationTable>();
  CheckTableFormat<game::LocalSpriteTable>();
}

TEST(DataCheckDogs, StarterFirstAssetsUniqueAndNamed) {
  const Json& dogs = Table("DogTable");
  const Json& texts = Table("LocalizationTable");
  ASSERT_FALSE(dogs.empty());
  EXPECT_EQ(dogs.begin().key(), "Default");

  std::set<std::string> assets, suffixes;
  for (const auto& [id, row] : dogs.items()) {
    SCOPED_TRACE(id);
    const std::string asset = row.value("Asset", "");
    EXPECT_TRUE(assets.insert(asset).second) << "duplicate Asset " << asset;
    EXPECT_TRUE(suffixes.insert(row.value("ItemAsset", "")).second) << "duplicate ItemAsset";
    EXPECT_TRUE(texts.contains(row.value("LocalName", ""))) << row.value("LocalName", "");
  }
  // The developer panel's pool test loads this model.
  EXPECT_TRUE(assets.contains("1003_dalmantian_run"));
}

TEST(DataCheckItems, SlotsAssetsAndNames) {
  const Json& items = Table("ItemTable");
  const Json& texts = Table("LocalizationTable");
  std::set<std::string> assets;
  int perSlot[3] = {0, 0, 0};
  for (const auto& [id, row] : items.items()) {
    SCOPED_TRACE(id);
    const unsigned type = row.value("Type", 99u);
    ASSERT_LE(type, 2u);
    ++perSlot[type];
    EXPECT_TRUE(assets.insert(row.value("Asset", "")).second) << "duplicate Asset";
    EXPECT_TRUE(texts.contains(row.value("LocalName", ""))) << row.value("LocalName", "");
  }
  // Every slot of the avatar screen has something to cycle through.
  for (int slot = 0; slot < 3; ++slot) EXPECT_GT(perSlot[slot], 0) << "slot " << slot;
}

TEST(DataCheckIds, DogAndItemIdsNeverLookLikeEmptyMarkersOrEachOther) {
  const Json& dogs = Table("DogTable");
  const Json& items = Table("ItemTable");
  // The avatar buttons treat any id containing these as "nothing worn" / the starter dog.
  const char* const markers[] = {"HH", "CC", "BB", "Default"};
  auto check = [&](const std::string& id) {
    for (const char* marker : markers) EXPECT_EQ(id.find(marker), std::string::npos) << id;
  };
  for (const auto& [id, row] : dogs.items()) {
    if (id != "Default") check(id);
    // The gacha skips a prize owned under either type.
    EXPECT_FALSE(items.contains(id)) << id << " is both a dog and a decoration";
  }
  for (const auto& [id, row] : items.items()) check(id);
}

TEST(DataCheckRewards, KeysInOrderDistancesRisingPrizesExistOnce) {
  const Json& rewards = Table("RewardTable");
  const Json& dogs = Table("DogTable");
  const Json& items = Table("ItemTable");

  int expectedKey = 1;
  double previous = 0.0;
  std::set<std::string> prizes;
  for (const auto& [id, row] : rewards.items()) {
    SCOPED_TRACE(id);
    EXPECT_EQ(id, std::to_string(expectedKey++));
    const double distance = row.value("Distance", 0.0);
    EXPECT_GT(distance, previous);
    previous = distance;

    const std::string prize = row.value("RewardID", "");
    const unsigned type = row.value("Type", 99u);
    if (type == 0) {
      EXPECT_TRUE(dogs.contains(prize)) << "no dog " << prize;
      EXPECT_NE(prize, "Default");
    } else if (type == 1) {
      EXPECT_TRUE(items.contains(prize)) << "no decoration " << prize;
    } else {
      ADD_FAILURE() << "Type " << type;
    }
    EXPECT_TRUE(prizes.insert(prize).second) << prize << " is rewarded twice";
  }

  // The collection counter's total is every decoration plus every dog but the starter:
  // each of them must be winnable.
  for (const auto& [id, row] : dogs.items()) {
    if (id != "Default") {
      EXPECT_TRUE(prizes.contains(id)) << "dog " << id << " is never won";
    }
  }
  for (const auto& [id, row] : items.items()) {
    EXPECT_TRUE(prizes.contains(id)) << "decoration " << id << " is never won";
  }
  // The coming-soon notice is triggered by reward keys from 25 on.
  EXPECT_GE(rewards.size(), 25u);
}

TEST(DataCheckValues, CommonRowHoldsTheOfflineWindow) {
  const Json& values = Table("ValueTable");
  ASSERT_TRUE(values.contains("Common"));
  const Json& common = values["Common"];
  const int minMinutes = common.value("OfflineMin_Minute", 0);
  const int maxMinutes = common.value("OfflineMax_Minute", 0);
  EXPECT_GT(minMinutes, 0);
  EXPECT_LE(minMinutes, maxMinutes);
}

TEST(DataCheckTexts, EveryRowTranslatedWithMatchingPlaceholders) {
  const Json& texts = Table("LocalizationTable");
  for (const auto& [id, row] : texts.items()) {
    SCOPED_TRACE(id);
    const std::string en = row.value("EN", "");
    for (const game::TableFieldInfo& field : game::TableLayout<game::LocalizationData>()) {
      const std::string language(field.Name);
      const std::string text = row.value(language, "");
      EXPECT_FALSE(text.empty()) << language;
      // Line breaks are written as the [r] marker, never as raw control characters.
      EXPECT_EQ(text.find_first_of("\n\r\t"), std::string::npos) << language;
      EXPECT_EQ(Placeholders(text), Placeholders(en)) << language;
    }
  }
}

TEST(DataCheckTexts, IdsUsedByTheGameExist) {
  const Json& texts = Table("LocalizationTable");
  for (const char* id : kCodeTextIds) EXPECT_TRUE(texts.contains(id)) << id;
  for (const char* id : kLabelTextIds) EXPECT_TRUE(texts.contains(id)) << id;
  // The offline reminder formats the full-period amount into its text.
  ASSERT_TRUE(texts.contains("Push_Offline"));
  EXPECT_TRUE(Placeholders(texts["Push_Offline"].value("EN", "")).contains("{0}"));
}

}  // namespace
