#include "economy/OfflineSystem.h"

#include <cmath>
#include <exception>
#include <limits>

#include "content/ResourceStation.h"
#include "content/ValueTable.h"
#include "economy/BigNumber.h"
#include "economy/PopupOffline.h"
#include "economy/Usefull.h"
#include "economy/ValueSystem.h"
#include "flow/GameStateControler.h"
#include "flow/GameSystem.h"
#include "persistence/PlayerDataSystem.h"
#include "persistence/PlayerPrefsSystem.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Routines.h"
#include "ui/UIStation.h"

namespace game {

namespace {

// Coins a minute away at the current Offline level (level + 4, summed as a big number so
// that a level near the integer maximum cannot overflow).
BigNumber Rate() { return BigNumber(ValueSystem::Instance().OfflineLevel()) + BigNumber(4); }

// The minutes carried over from earlier absences; a stored value that is not a
// non-negative number counts as none.
float CarriedMinutes() {
  const float carried = PlayerPrefsSystem::OfflineSaveMin();
  if (std::isfinite(carried) && carried >= 0.0f) return carried;
  engine::Log::Warning("OfflineSystem: the carried minutes read {0}; they count as 0", carried);
  return 0.0f;
}

// The game is on the home screen, so the popup may come up now.
bool GameIsIdle() {
  const GameSystem* system = GameSystem::Instance();
  const GameStateControler* states = system ? system->GameStateControler.Get() : nullptr;
  if (!states) {
    engine::Log::Warning("OfflineSystem: the game system holds no game states; the offline minutes are carried over");
    return false;
  }
  return states->GameStateNow == eGameStateNow::Idle;
}

// The queue holds one request per popup: while an offline popup waits or is open, a
// second one would be dropped, and its minutes with it.
bool OfflinePopupFree() {
  const UIStation* station = UIStation::Current();
  if (!station) {
    engine::Log::Warning("OfflineSystem: there is no popup station; the offline minutes are carried over");
    return false;
  }
  return !station->IsLiningUp(eUI::Offline);
}

engine::Task<void> LoadLimits(std::weak_ptr<OfflineSystem*> owner) {
  int32_t least = 0;
  int32_t most = 0;
  try {
    engine::Task<std::shared_ptr<ValueTable>> load = ResourceStation::LoadJson<ValueTable>();
    const std::shared_ptr<ValueTable> table = co_await load;
    if (!table) co_return;  // the station wrote why
    least = table->OfflineMin_Minute();
    most = table->OfflineMax_Minute();
  } catch (const std::exception& e) {
    engine::Log::Error("OfflineSystem: the value table did not load ({0}); the offline limits stay 3 and 120 minutes",
                       e.what());
    co_return;
  }
  const std::shared_ptr<OfflineSystem*> self = owner.lock();
  if (!self) co_return;
  if (least < 0 || most < least) {
    engine::Log::Error("OfflineSystem: the value table's offline limits {0} and {1} minutes are not a range; "
                       "the limits stay {2} and {3}",
                       least, most, (*self)->OFFLINE_TIME_MIN, (*self)->OFFLINE_TIME_LIMIT);
    co_return;
  }
  (*self)->OFFLINE_TIME_MIN = least;
  (*self)->OFFLINE_TIME_LIMIT = static_cast<float>(most);
}

}  // namespace

OfflineSystem::OfflineSystem() : self_(std::make_shared<OfflineSystem*>(this)) {}

OfflineSystem::~OfflineSystem() = default;

void OfflineSystem::Init() {
  SetOfflineLimit();
  OfflineMoney();
}

void OfflineSystem::SetOfflineLimit() {
  if (!engine::Engine::HasCurrent()) {
    engine::Log::Error("OfflineSystem.SetOfflineLimit with no engine running: the offline limits stay as they are");
    return;
  }
  engine::StartRoutine(LoadLimits(self_), "OfflineSystem.SetOfflineLimit");
}

void OfflineSystem::MathOffline() { OfflineMoney(); }

std::optional<LocalDateTime> OfflineSystem::CountFrom() const {
  PlayerDataSystem& data = PlayerDataSystem::Instance();
  if (!data.IsLeaveStageTimeKnown()) return std::nullopt;
  const LocalDateTime& leave = data.GetLeaveStageTime();
  // What was counted against this leave time is not counted again; a save since has
  // written a new leave time, and everything before it is paid or carried.
  if (counted_ && counted_->LeaveTime == leave) return counted_->Until;
  return leave;
}

bool OfflineSystem::IsEnough() const {
  const std::optional<LocalDateTime> from = CountFrom();
  return from && Usefull::Now().Ticks > from->Ticks;
}

int32_t OfflineSystem::OfflineMinutes() const {
  const std::optional<LocalDateTime> from = CountFrom();
  if (!from) return 0;
  const double minutes = std::trunc(MinutesBetween(*from, Usefull::Now()));
  if (!(minutes > 0.0)) return 0;
  return minutes >= std::numeric_limits<int32_t>::max() ? std::numeric_limits<int32_t>::max()
                                                        : static_cast<int32_t>(minutes);
}

void OfflineSystem::OfflineMoney() {
  PlayerDataSystem& data = PlayerDataSystem::Instance();
  if (!data.IsLeaveStageTimeKnown()) {
    // The save's leave time could not be read (its error line was written at load): no
    // absence can be measured, so nothing is paid and the carried minutes wait. The
    // next save writes a fresh leave time.
    engine::Log::Warning("OfflineSystem: the leave time is unknown; this return pays no offline earnings");
    return;
  }
  // A device clock set back before the leave time stops here too: nothing is paid
  // and the carried minutes stay as they are.
  if (!IsEnough()) return;
  const LocalDateTime now = Usefull::Now();
  const LocalDateTime from = *CountFrom();
  const int32_t minutes = OfflineMinutes();

  float totalMin = CarriedMinutes() + static_cast<float>(minutes);
  PlayerPrefsSystem::SetOfflineSaveMin(0.0f);
  bool capped = false;
  if (totalMin >= static_cast<float>(OFFLINE_TIME_MIN) && totalMin > OFFLINE_TIME_LIMIT) {
    totalMin = OFFLINE_TIME_LIMIT;
    capped = true;
  }
  // Up to here the absence is counted: the whole minutes (their seconds left over count
  // next time), or everything up to now when the cap took the rest. A clock that jumped
  // far forward thus pays the cap once, however often this runs before the next save.
  counted_ = Counted{data.GetLeaveStageTime(), capped ? now : from.AddSeconds(minutes * 60.0)};

  if (totalMin >= static_cast<float>(OFFLINE_TIME_MIN) && GameIsIdle() && OfflinePopupFree()) {
    ShowOffline(totalMin);
    return;
  }
  // Too few minutes, or the game is busy: they wait for the next computation.
  PlayerPrefsSystem::SetOfflineSaveMin(PlayerPrefsSystem::OfflineSaveMin() + totalMin);
}

void OfflineSystem::ShowOffline(float totalMin) {
  const BigNumber profit = Rate() * totalMin;
  UIStation* station = UIStation::Current();
  if (!station) {
    engine::Log::Error("OfflineSystem.ShowOffline: there is no popup station; the offline earnings are not shown");
    return;
  }
  station->AddToLine(eUI::Offline, &PopupOffline::PopShow, UIArguments{profit});
}

std::string OfflineSystem::FullOfflineText() const { return Usefull::BigNumberString(Rate() * OFFLINE_TIME_LIMIT); }

}  // namespace game
