#pragma once
// Money and the three upgrade levels while the game runs. Every change goes through
// a setter that copies the value into the save record and tells the observers. The
// displayed balance, MoneyFake, rolls to each new balance in ten steps over 0.3 s of
// game time, so the counters on screen count up instead of jumping.
#include <cstdint>
#include <vector>

#include "economy/BigNumber.h"
#include "platform/core/Routines.h"
#include "platform/core/Singleton.h"

namespace engine {
class Engine;
}

namespace game {

class IMoneyObserver {
 public:
  virtual ~IMoneyObserver() = default;
  virtual void OnMoneyChange(BigNumber money) = 0;
};
class IJumpLevelObserver {
 public:
  virtual ~IJumpLevelObserver() = default;
  virtual void OnJumpLevelChange(int jumpLevel) = 0;
};
class IJetpackLevelObserver {
 public:
  virtual ~IJetpackLevelObserver() = default;
  virtual void OnJetpackLevelChange(int jetpackLevel) = 0;
};
class IOfflineLevelObserver {
 public:
  virtual ~IOfflineLevelObserver() = default;
  virtual void OnOfflineLevelChange(int offlineLevel) = 0;
};

class IMoneySubject {
 public:
  virtual ~IMoneySubject() = default;
  virtual void RegisterMoney(IMoneyObserver* observer) = 0;
  virtual void UnRegisterMoney(IMoneyObserver* observer) = 0;
  virtual void NotifyMoney(BigNumber money) = 0;
};
class IJumpLevelSubject {
 public:
  virtual ~IJumpLevelSubject() = default;
  virtual void RegisterJumpLevel(IJumpLevelObserver* observer) = 0;
  virtual void UnRegisterJumpLevel(IJumpLevelObserver* observer) = 0;
  virtual void NotifyJumpLevel(int jumpLevel) = 0;
};
class IJetpackLevelSubject {
 public:
  virtual ~IJetpackLevelSubject() = default;
  virtual void RegisterJetpackLevel(IJetpackLevelObserver* observer) = 0;
  virtual void UnRegisterJetpackLevel(IJetpackLevelObserver* observer) = 0;
  virtual void NotifyJetpackLevel(int jetpackLevel) = 0;
};
class IOfflineLevelSubject {
 public:
  virtual ~IOfflineLevelSubject() = default;
  virtual void RegisterOfflineLevel(IOfflineLevelObserver* observer) = 0;
  virtual void UnRegisterOfflineLevel(IOfflineLevelObserver* observer) = 0;
  virtual void NotifyOfflineLevel(int offlineLevel) = 0;
};

class ValueSystem final : public engine::Singleton<ValueSystem>,
                          public IMoneySubject,
                          public IJumpLevelSubject,
                          public IJetpackLevelSubject,
                          public IOfflineLevelSubject {
 public:
  ValueSystem() = default;
  ~ValueSystem() override;

  // Steps of the display roll and its length.
  static constexpr int times = 10;
  static constexpr float totalsecond = 0.3f;

  const BigNumber& Money() const { return money; }
  void SetMoney(const BigNumber& value);
  const BigNumber& MoneyFake() const { return moneyFake; }
  void SetMoneyFakeValue(const BigNumber& value);
  // Restarts the display roll toward the target.
  void SetMoneyFake(BigNumber targetMoney);

  int JumpLevel() const { return jumpLevel; }
  void SetJumpLevel(int level);
  int JetpackLevel() const { return jetpackLevel; }
  void SetJetpackLevel(int level);
  int OfflineLevel() const { return offlineLevel; }
  void SetOfflineLevel(int level);

  // Money and levels from the save record, each through its setter.
  void Init();

  void RegisterMoney(IMoneyObserver* observer) override;
  void UnRegisterMoney(IMoneyObserver* observer) override;
  void NotifyMoney(BigNumber money) override;
  void RegisterJumpLevel(IJumpLevelObserver* observer) override;
  void UnRegisterJumpLevel(IJumpLevelObserver* observer) override;
  void NotifyJumpLevel(int jumpLevel) override;
  void RegisterJetpackLevel(IJetpackLevelObserver* observer) override;
  void UnRegisterJetpackLevel(IJetpackLevelObserver* observer) override;
  void NotifyJetpackLevel(int jetpackLevel) override;
  void RegisterOfflineLevel(IOfflineLevelObserver* observer) override;
  void UnRegisterOfflineLevel(IOfflineLevelObserver* observer) override;
  void NotifyOfflineLevel(int offlineLevel) override;

  bool IsRolling() const;

 private:
  engine::Task<void> DelayAddMoney(BigNumber difference);
  void StopRoll();

  BigNumber money = BigNumber("0");
  BigNumber moneyFake = BigNumber("0");
  int jumpLevel = 1;
  int jetpackLevel = 1;
  int offlineLevel = 1;
  // The roll in progress: its routine and the engine that runs it.
  engine::RoutineId EnumeratorDelayAddMoney = 0;
  engine::Engine* rollEngine_ = nullptr;
  std::vector<IMoneyObserver*> MoneyObservers;
  std::vector<IJumpLevelObserver*> JumpLevelObservers;
  std::vector<IJetpackLevelObserver*> JetpackLevelObservers;
  std::vector<IOfflineLevelObserver*> OfflineLevelObservers;
};

}  // namespace game
