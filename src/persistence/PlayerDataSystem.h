#pragma once
// Owns the progress record for the whole process: loads it once at boot, hands out
// accessors that change it in memory, and saves it (on pause, on quit, when a tip is
// seen) through the storage back end.
#include <memory>
#include <string>
#include <vector>

#include "economy/LocalDateTime.h"
#include "persistence/PlayerData.h"
#include "persistence/SLMaster.h"
#include "platform/core/Singleton.h"

namespace game {

class BigNumber;
class DogTable;

class PlayerDataSystem : public engine::Singleton<PlayerDataSystem> {
 public:
  game::PlayerData PlayerData = game::PlayerData::New();
  std::unique_ptr<game::SLMaster> SLMaster;

  void Init() { Load(); }
  void Load();
  void Save();
  void Delete();

  const std::string& GetAppVersion() const { return PlayerData.AppVersion; }
  void SetAppVersion(std::string version) { PlayerData.AppVersion = std::move(version); }
  const LocalDateTime& GetCloseAppTime() const { return PlayerData.CloseAppTime; }
  void SetCloseAppTime(const LocalDateTime& t) { PlayerData.CloseAppTime = t; }
  int FeatureTip() const { return PlayerData.FeatureTip; }
  void SetTip(int tip);

  // Build index of the active scene (the game scene, 1, when no scene is loaded).
  int NowScene() const;
  game::SceneData& SceneData(int scene);
  game::SceneData& NowSceneData() { return SceneData(NowScene()); }

  BigNumber GetMoney();
  void SetMoney(const BigNumber& money);
  float GetBestRecord() { return NowSceneData().BestRecord; }
  void SetBestRecord(float best) { NowSceneData().BestRecord = best; }
  int GetJumpLevel() { return NowSceneData().JumpLevel; }
  void SetJumpLevel(int level) { NowSceneData().JumpLevel = level; }
  int GetJetpackLevel() { return NowSceneData().JetpackLevel; }
  void SetJetpackLevel(int level) { NowSceneData().JetpackLevel = level; }
  int GetOfflineLevel() { return NowSceneData().OfflineLevel; }
  void SetOfflineLevel(int level) { NowSceneData().OfflineLevel = level; }
  const LocalDateTime& GetLeaveStageTime() { return NowSceneData().LeaveStageTime; }
  // Also makes the leave time known again (see SceneData::LeaveStageTimeUnknown).
  void SetLeaveStageTime(const LocalDateTime& t) {
    NowSceneData().LeaveStageTime = t;
    NowSceneData().LeaveStageTimeUnknown = false;
  }
  // False while the save's leave time could not be read and no save has written one since.
  bool IsLeaveStageTimeKnown() { return !NowSceneData().LeaveStageTimeUnknown; }
  const std::string& GetNowDog() { return NowSceneData().NowDog; }
  void SetNowDog(std::string dog) { NowSceneData().NowDog = std::move(dog); }
  // A dog the table has no row for (a save's, with no model to show) becomes the starting
  // dog, with a warning; the next save writes that.
  void CheckNowDog(const game::DogTable& dogs);

  // The dog's dress, added empty when the dog has none; the stored object itself.
  DogDecorate& GetDogDecorate(const std::string& dogID);
  void SetDogDecorate(const std::string& dogID, const DogDecorate& decorate);
  void SetDogDecorateHead(const std::string& dogID, std::string id) { GetDogDecorate(dogID).Head = std::move(id); }
  void SetDogDecorateCloak(const std::string& dogID, std::string id) { GetDogDecorate(dogID).Cloak = std::move(id); }
  void SetDogDecorateBody(const std::string& dogID, std::string id) { GetDogDecorate(dogID).Body = std::move(id); }

  // Owned dogs; an empty list first gets "Default". The stored list itself.
  std::vector<std::string>& GetHaveDog();
  bool IsHaveDog(const std::string& dogID);
  void AddHaveDog(const std::string& dogID);
  std::vector<std::string>& GetHaveItem() { return NowSceneData().HaveItem; }
  bool IsHaveItem(const std::string& itemID);
  void AddHaveItem(const std::string& itemID);
};

}  // namespace game
