#pragma once
// A player model for the balancing simulator: how a simulated player times the
// take-off, uses the jetpack, spends money, treats rewarded videos and spreads the week
// over sessions. Read from a small JSON file:
//
//   {
//     "name": "casual",
//     "takeOff": {"mean": 0.0, "sigma": 0.08},
//     "jetpack": {"policy": "always"},          // or "never", or "fromHeight" with "height"
//     "purchase": {"policy": "cheapest"},       // "jumpFirst", "jetpackFirst", or "mix" with
//                                               // "mix": {"Jump": 2, "Jetpack": 1, "Offline": 1}
//     "video": {"policy": "never"},             // or "always"
//     "sessions": {"count": 21, "runs": 8, "hoursBetween": [4, 4, 16]},
//     "reaction": 0.4
//   }
//
// takeOff: the tap's time against the moment the dog reaches the take-off mark, drawn
// per run from a normal distribution (seconds; negative is early). jetpack fromHeight:
// the screen is held once the dog, coming down, is at or below the height. sessions:
// how many, the runs in each, and the hours away between them (cycled). reaction: the
// seconds between a button showing and the player's tap on it. "name" and "reaction"
// may be left out; every other part is required, and an unknown key is refused.
#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace game {

enum class eSimUpgrade : int { Jump = 0, Jetpack = 1, Offline = 2 };

struct PlayerModel {
  enum class eJetpack { Always, FromHeight, Never };
  enum class ePurchase { Cheapest, JumpFirst, JetpackFirst, Mix };

  std::string Name;
  double TakeOffMean = 0.0;
  double TakeOffSigma = 0.0;
  eJetpack Jetpack = eJetpack::Always;
  double JetpackHeight = 0.0;
  ePurchase Purchase = ePurchase::Cheapest;
  // Weights of Jump, Jetpack, Offline for the mix.
  std::array<double, 3> Mix{};
  bool Videos = false;
  int Sessions = 1;
  int RunsPerSession = 1;
  std::vector<double> HoursBetween{8.0};
  double Reaction = 0.4;

  // The hours away after session n (1-based).
  double HoursAfterSession(int session) const;
};

// On failure: nothing, and error reads "FILE: KEY: reason" (or "FILE: reason" for the
// whole file).
std::optional<PlayerModel> ParsePlayerModel(std::string_view text, const std::string& fileName, std::string& error);
std::optional<PlayerModel> LoadPlayerModel(const std::string& path, std::string& error);

}  // namespace game
