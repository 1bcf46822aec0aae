#pragma once
// Money earned while the game is closed or in the background: (Offline level + 4) coins
// a minute, for the whole minutes since the game was last left, up to a cap. Owned by
// the game system (made with it), which calls Init at start-up and MathOffline on every
// return from the background. An absence that pays queues the offline popup; one too
// short to pay, or one that finds the game busy (a run, the avatar screen, an offline
// popup already waiting or open), keeps its minutes in the preference OfflineSaveMin
// for the next computation.
//
// Where the clock or the save cannot be trusted, the computation pays nothing rather
// than too much: a device clock set back before the leave time pays nothing and keeps
// the carried minutes; a clock that jumps far forward pays the cap once (the instant up
// to which minutes were counted is kept in memory until the next save writes a new
// leave time, and counting starts from the later of the two); a leave time that could
// not be read from the save pays nothing, with an error line, until the next save
// writes a fresh one.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "economy/LocalDateTime.h"

namespace game {

class OfflineSystem {
 public:
  // Minutes below which an absence pays nothing, and the most minutes one absence pays;
  // the value table's OfflineMin_Minute and OfflineMax_Minute replace both once loaded.
  int32_t OFFLINE_TIME_MIN = 3;
  float OFFLINE_TIME_LIMIT = 120.0f;

  OfflineSystem();
  ~OfflineSystem();
  OfflineSystem(const OfflineSystem&) = delete;
  OfflineSystem& operator=(const OfflineSystem&) = delete;

  // At start-up, after ValueSystem.Init: SetOfflineLimit, then OfflineMoney at once
  // (with the defaults when the table has not come yet).
  void Init();
  // Loads the value table and takes its two limits; asynchronous.
  void SetOfflineLimit();
  // On return from the background: OfflineMoney.
  void MathOffline();

  // Now is strictly later than the instant counting starts from (the leave time, or
  // the end of what was counted since it, whichever is later).
  bool IsEnough() const;
  // The whole minutes from that instant to now, truncated (2:59 is 2); 0 when now is
  // not later.
  int32_t OfflineMinutes() const;
  // Computes the absence: shows its earnings, or carries its minutes over.
  void OfflineMoney();
  // Queues the offline popup with (Offline level + 4) × totalMin.
  void ShowOffline(float totalMin);
  // The short money text of the most one absence can pay (for the reminder).
  std::string FullOfflineText() const;

 private:
  // The instant counting starts from now; none when the leave time is unknown.
  std::optional<LocalDateTime> CountFrom() const;

  // What has been counted since the leave time it was counted against; dropped once a
  // save writes another leave time.
  struct Counted {
    LocalDateTime LeaveTime;
    LocalDateTime Until;
  };
  std::optional<Counted> counted_;
  // Read by the table load after its wait: gone once this object is.
  std::shared_ptr<OfflineSystem*> self_;
};

}  // namespace game
