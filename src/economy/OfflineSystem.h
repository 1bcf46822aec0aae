#pragma once
// Money earned while the game is closed or in the background. Owned by the game system
// (made with it).
//
// Not built yet: the earnings themselves (the rate per Offline level, the minutes away
// since the last leave time, the carried-over minutes and the offline popup) come with
// the offline-earnings work. Until then Init and MathOffline are the calls the game
// system makes at start-up and on every return from the background, and they do nothing.
#include <cstdint>

namespace game {

class OfflineSystem {
 public:
  // Minutes below which an absence pays nothing, and the most minutes one absence pays;
  // the value table replaces both once the earnings are computed.
  int32_t OFFLINE_TIME_MIN = 3;
  float OFFLINE_TIME_LIMIT = 120.0f;

  // At start-up, after ValueSystem.Init. Does nothing yet.
  void Init();
  // On return from the background. Does nothing yet.
  void MathOffline();
};

}  // namespace game
