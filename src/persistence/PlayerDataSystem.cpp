/*
 * Holds the progress record in memory and passes it to the SLMaster back end for loading, saving
 * and deleting. The per-scene accessors go through NowSceneData, which looks up the active scene
 * and adds a new record for it when there is none, so even a read can change what the next save
 * writes. Changes stay in memory until Save runs, and Save does nothing once the progress has been
 * deleted.
 */
#include "persistence/PlayerDataSystem.h"

#include <algorithm>

#include "content/DogTable.h"
#include "economy/BigNumber.h"
#include "flow/BuildScenes.h"
#include "persistence/PlayerPrefsSystem.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"

namespace game {

void PlayerDataSystem::Load() {
  SLMaster = SLMaster::GetSLMaster();
  PlayerData = SLMaster->Load();
}

void PlayerDataSystem::Save() {
  // The record is still in memory after a delete, so without this check the next save would bring
  // the deleted progress back.
  if (PlayerPrefsSystem::IsDelete) return;
  // A save can come before any Load, so the back end is made here when there is none yet.
  if (!SLMaster) SLMaster = SLMaster::GetSLMaster();
  SLMaster->Save(PlayerData);
}

void PlayerDataSystem::Delete() {
  engine::Log::Info("Delete All PlayerData");
  if (!SLMaster) SLMaster = SLMaster::GetSLMaster();
  SLMaster->DeleteSave();
}

// Saves at once, whereas the other setters leave that to a later Save.
void PlayerDataSystem::SetTip(int tip) {
  PlayerData.FeatureTip = tip;
  Save();
}

int PlayerDataSystem::NowScene() const {
  if (!engine::Engine::HasCurrent()) return kGameSceneIndex;
  const int index = engine::Engine::Current().Scenes().GetActiveScene().buildIndex();
  // A negative index would otherwise become a scene key of its own in the record.
  return index < 0 ? kGameSceneIndex : index;
}

// The reference points into the vector inside OrderedMap. Adding another scene can move the
// entries, so do not hold it across a call that may add one.
game::SceneData& PlayerDataSystem::SceneData(int scene) {
  if (game::SceneData* s = PlayerData.SceneDatas.Find(scene)) return *s;
  PlayerData.SceneDatas.Set(scene, game::SceneData::New());
  return *PlayerData.SceneDatas.Find(scene);
}

BigNumber PlayerDataSystem::GetMoney() { return BigNumber(NowSceneData().Money); }

// The full text has no sign; a negative balance keeps it, so the save shows it as it is
// (and reads it as 0) instead of turning a debt into money.
void PlayerDataSystem::SetMoney(const BigNumber& money) {
  NowSceneData().Money = (money.Sign() < 0 ? "-" : "") + money.ToFullString();
}

void PlayerDataSystem::CheckNowDog(const game::DogTable& dogs) {
  std::string& dog = NowSceneData().NowDog;
  if (dogs.Contains(dog)) return;
  // The warning comes before the assignment because dog refers to the stored name, which the next
  // line overwrites.
  engine::Log::Warning("PlayerData: the dog \"{0}\" is not in the dog table; the dog is {1}", dog, DogTable::DefaultDog);
  dog = DogTable::DefaultDog;
}

DogDecorate& PlayerDataSystem::GetDogDecorate(const std::string& dogID) { return NowSceneData().DogDecorates[dogID]; }

void PlayerDataSystem::SetDogDecorate(const std::string& dogID, const DogDecorate& decorate) {
  GetDogDecorate(dogID) = decorate;
}

std::vector<std::string>& PlayerDataSystem::GetHaveDog() {
  std::vector<std::string>& dogs = NowSceneData().HaveDog;
  // This makes the starting dog owned in a new record: IsHaveDog("Default") is true there, and the
  // first AddHaveDog of another dog leaves two entries.
  if (dogs.empty()) dogs.push_back("Default");
  return dogs;
}

bool PlayerDataSystem::IsHaveDog(const std::string& dogID) {
  const auto& dogs = GetHaveDog();
  return std::find(dogs.begin(), dogs.end(), dogID) != dogs.end();
}

void PlayerDataSystem::AddHaveDog(const std::string& dogID) {
  auto& dogs = GetHaveDog();
  // The check keeps each dog in the list once, however often it is added.
  if (std::find(dogs.begin(), dogs.end(), dogID) == dogs.end()) dogs.push_back(dogID);
}

bool PlayerDataSystem::IsHaveItem(const std::string& itemID) {
  const auto& items = GetHaveItem();
  return std::find(items.begin(), items.end(), itemID) != items.end();
}

void PlayerDataSystem::AddHaveItem(const std::string& itemID) {
  auto& items = GetHaveItem();
  if (std::find(items.begin(), items.end(), itemID) == items.end()) items.push_back(itemID);
}

}  // namespace game
