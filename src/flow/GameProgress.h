#pragma once
// What happened since launch that several screens share: whether a run has ended since
// the upgrade panel last chose its free offer, whether the last earning was multiplied
// by a video, and the reward the last run won. Kept in memory only: every launch starts
// with (false, false, "").
#include <string>
#include <utility>

namespace game {

struct GameProgress {
  bool HavePlayedOnce = false;
  bool HaveDoubleEarn = false;
  std::string LastReward;

  GameProgress() = default;
  GameProgress(bool havePlayedOnce, bool haveDoubleEarn, std::string lastReward)
      : HavePlayedOnce(havePlayedOnce), HaveDoubleEarn(haveDoubleEarn), LastReward(std::move(lastReward)) {}

  bool operator==(const GameProgress&) const = default;
};

}  // namespace game
