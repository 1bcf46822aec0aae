#pragma once
// The player's progress record and its JSON text: one line, members in declared order,
// dates in ISO 8601 with the local offset, the best distance as a float in shortest
// round-trip form with a decimal place; the game scene ("1") is always written. Reading
// needs the object "SceneDatas" holding scene "1" (without it the text is not a save
// record), ignores unknown members and leaves missing ones at their new-record values;
// anything else that is off (not JSON, wrong types, numbers out of range, a money text
// that is not a number, a bad date) makes the text unreadable, with the reason. Values
// that fit but cannot be right are mended with a warning: a level below 1 reads as 1, a
// negative balance or best record as 0. The one exception is a scene's leave time: one
// that does not read is logged and marked unknown, and the rest of the record reads as
// usual (losing the whole save over the time it was left would cost the player far
// more than one absence's offline earnings).
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "economy/LocalDateTime.h"
#include "persistence/OrderedMap.h"

namespace game {

struct DogDecorate {
  std::string Head;
  std::string Cloak;
  std::string Body;

  // The field of a decoration slot as the item table numbers them (0 head, 1 cloak,
  // 2 body); null for any other number.
  std::string* Slot(uint8_t type) { return type == 0 ? &Head : type == 1 ? &Cloak : type == 2 ? &Body : nullptr; }
  const std::string* Slot(uint8_t type) const { return const_cast<DogDecorate*>(this)->Slot(type); }

  bool operator==(const DogDecorate&) const = default;
};

struct SceneData {
  std::string Money = "0";
  float BestRecord = 0.0f;
  int32_t JumpLevel = 1;
  int32_t JetpackLevel = 1;
  int32_t OfflineLevel = 1;
  LocalDateTime LeaveStageTime;
  std::string NowDog = "Default";
  OrderedMap<std::string, DogDecorate> DogDecorates;
  std::vector<std::string> HaveDog;
  std::vector<std::string> HaveItem;
  // Not saved: the text's leave time could not be read, so LeaveStageTime holds the
  // time of reading instead and measures no absence. Setting the leave time clears it.
  bool LeaveStageTimeUnknown = false;

  // A new scene record made now (its leave time is the current local time).
  static SceneData New();
  // By what is saved (the unknown-leave-time flag plays no part).
  bool operator==(const SceneData& other) const;
};

struct PlayerData {
  std::string AppVersion;
  LocalDateTime CloseAppTime;
  int32_t FeatureTip = 0;
  OrderedMap<int32_t, SceneData> SceneDatas;

  static PlayerData New();
  bool operator==(const PlayerData&) const = default;
};

std::string ToJson(const PlayerData& data);
// The record, or nullopt with the reason in *error.
std::optional<PlayerData> PlayerDataFromJson(std::string_view text, std::string* error = nullptr);

// The float text of the save: shortest round trip, always with a decimal place.
std::string FloatText(float value);

}  // namespace game
