/*
 * Holds the player's money and upgrade levels, passes each change to the saved data and tells the
 * registered observers. Levels are announced at once, while money has two values: the real
 * balance, stored immediately, and a shown amount that rolls towards it in a routine on the
 * current engine. Money observers receive only the shown amount. A new balance stops the running
 * roll and starts another, so at most one roll is tracked at a time.
 */
#include "economy/ValueSystem.h"

#include <algorithm>

#include "persistence/PlayerDataSystem.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"

namespace game {
namespace {
template <class T>
void AddOnce(std::vector<T*>& list, T* o) {
  // Null and duplicates are ignored, so registering twice still gives one call per change and a
  // single removal is enough.
  if (o && std::find(list.begin(), list.end(), o) == list.end()) list.push_back(o);
}
template <class T>
void Remove(std::vector<T*>& list, T* o) {
  list.erase(std::remove(list.begin(), list.end(), o), list.end());
}
}  // namespace

// The roll routine works on this object's fields, so it must not outlive it.
ValueSystem::~ValueSystem() { StopRoll(); }

void ValueSystem::SetMoney(const BigNumber& value) {
  // The balance is set before the roll starts because the roll ends on money, not on the target it
  // was given.
  money = value;
  PlayerDataSystem::Instance().SetMoney(money);
  SetMoneyFake(money);
}

void ValueSystem::SetMoneyFakeValue(const BigNumber& value) {
  // Observers get whole amounts only, even when the balance has a fraction.
  moneyFake = value.Floor();
  NotifyMoney(moneyFake);
}

bool ValueSystem::IsRolling() const {
  // The id counts only on the engine that issued it, so the current engine is compared before its
  // routines are asked.
  return EnumeratorDelayAddMoney != 0 && engine::Engine::HasCurrent() && &engine::Engine::Current() == rollEngine_ &&
         rollEngine_->Routines().IsRunning(EnumeratorDelayAddMoney);
}

void ValueSystem::StopRoll() {
  // Only the engine that runs the roll knows its id; another engine's ids mean nothing.
  if (IsRolling()) rollEngine_->Routines().Stop(EnumeratorDelayAddMoney);
  EnumeratorDelayAddMoney = 0;
  rollEngine_ = nullptr;
}

void ValueSystem::SetMoneyFake(BigNumber targetMoney) {
  StopRoll();
  if (!engine::Engine::HasCurrent()) {
    // No frame loop to roll on (a tool or a test without an engine): show it at once.
    SetMoneyFakeValue(money);
    return;
  }
  engine::Engine& e = engine::Engine::Current();
  // Measured from the amount on display, not from the previous balance, so a roll that was
  // interrupted continues from where it stopped without a jump.
  const BigNumber difference = targetMoney - moneyFake;
  rollEngine_ = &e;
  EnumeratorDelayAddMoney = e.Routines().Start(DelayAddMoney(difference), nullptr, "ValueSystem.DelayAddMoney");
  if (EnumeratorDelayAddMoney == 0) rollEngine_ = nullptr;
}

engine::Task<void> ValueSystem::DelayAddMoney(BigNumber difference) {
  // A change smaller than the number of steps has less than one whole unit per step, so it is
  // shown in one go.
  if (difference.Abs() < BigNumber(times)) {
    SetMoneyFakeValue(money);
    co_return;
  }
  const BigNumber each = (difference / times).Floor();
  const float wait = totalsecond / static_cast<float>(times);
  // One step fewer than times, because the last one is the exact assignment after the loop, which
  // makes up what Floor dropped. If times were 10, a difference of 1005 would give nine steps of
  // 100 and then a final 105.
  for (int i = 0; i < times - 1; ++i) {
    SetMoneyFakeValue(moneyFake + each);
    co_await engine::Seconds(wait);
  }
  SetMoneyFakeValue(money);
}

void ValueSystem::SetJumpLevel(int level) {
  // The field is set before the observers are called, so one that reads it back sees the new
  // level. The other two level setters keep the same order.
  jumpLevel = level;
  NotifyJumpLevel(jumpLevel);
  PlayerDataSystem::Instance().SetJumpLevel(jumpLevel);
}

void ValueSystem::SetJetpackLevel(int level) {
  jetpackLevel = level;
  NotifyJetpackLevel(jetpackLevel);
  PlayerDataSystem::Instance().SetJetpackLevel(jetpackLevel);
}

void ValueSystem::SetOfflineLevel(int level) {
  offlineLevel = level;
  NotifyOfflineLevel(offlineLevel);
  PlayerDataSystem::Instance().SetOfflineLevel(offlineLevel);
}

// Loads through the setters so that observers already registered hear the stored values; each
// value is also written back unchanged. Money starts a roll from the amount shown so far.
void ValueSystem::Init() {
  PlayerDataSystem& data = PlayerDataSystem::Instance();
  SetJumpLevel(data.GetJumpLevel());
  SetJetpackLevel(data.GetJetpackLevel());
  SetOfflineLevel(data.GetOfflineLevel());
  SetMoney(data.GetMoney());
}

void ValueSystem::RegisterMoney(IMoneyObserver* o) { AddOnce(MoneyObservers, o); }
void ValueSystem::UnRegisterMoney(IMoneyObserver* o) { Remove(MoneyObservers, o); }
void ValueSystem::NotifyMoney(BigNumber value) {
  // The loop walks a copy, since growing the original vector would invalidate its iterators. An
  // observer added during the loop is first called at the next change. The level notifications
  // below copy their lists for the same reason.
  const auto observers = MoneyObservers;  // an observer may register another
  for (IMoneyObserver* o : observers) o->OnMoneyChange(value);
}
void ValueSystem::RegisterJumpLevel(IJumpLevelObserver* o) { AddOnce(JumpLevelObservers, o); }
void ValueSystem::UnRegisterJumpLevel(IJumpLevelObserver* o) { Remove(JumpLevelObservers, o); }
void ValueSystem::NotifyJumpLevel(int level) {
  const auto observers = JumpLevelObservers;
  for (IJumpLevelObserver* o : observers) o->OnJumpLevelChange(level);
}
void ValueSystem::RegisterJetpackLevel(IJetpackLevelObserver* o) { AddOnce(JetpackLevelObservers, o); }
void ValueSystem::UnRegisterJetpackLevel(IJetpackLevelObserver* o) { Remove(JetpackLevelObservers, o); }
void ValueSystem::NotifyJetpackLevel(int level) {
  const auto observers = JetpackLevelObservers;
  for (IJetpackLevelObserver* o : observers) o->OnJetpackLevelChange(level);
}
void ValueSystem::RegisterOfflineLevel(IOfflineLevelObserver* o) { AddOnce(OfflineLevelObservers, o); }
void ValueSystem::UnRegisterOfflineLevel(IOfflineLevelObserver* o) { Remove(OfflineLevelObservers, o); }
void ValueSystem::NotifyOfflineLevel(int level) {
  const auto observers = OfflineLevelObservers;
  for (IOfflineLevelObserver* o : observers) o->OnOfflineLevelChange(level);
}

}  // namespace game
