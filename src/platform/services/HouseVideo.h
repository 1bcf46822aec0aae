#pragma once
// The house video: a rewarded-video service of our own that needs no network. Its
// "video" is a full-screen card drawn over everything, built from a template, that
// plays for a few seconds with a countdown, rewards the viewer at its end and closes
// with its close button:
//
//   RewardedVideo::SetService(MakeHouseVideoService());
//
// Events, as a rewarded-video service raises them (see RewardedVideo.h):
//   Load   -> Loaded LoadSeconds later (real time), or FailedToLoad when told to fail;
//   Show   -> Opening once the card is on screen (FailedToShow when nothing is loaded or
//             the card cannot be made);
//   the end of the play -> UserEarnedReward;
//   the close button    -> Closed (before the end: Closed alone, nothing earned).
// A card that goes without its button (its scene unloaded) closes the video too. The
// card's clocks are real time: the video plays on while the game stands still.
//
// The card's template: a root with a Canvas (drawn above the game's canvases) and a
// full-screen raycast target, so nothing behind it takes touches, and these objects
// under it, each optional but the button:
//   ButtonClose       the close button (a Button on it or on a child)
//   Countdown         shown while the video plays
//   Countdown/Number  a Text: the whole seconds left ("" once the video has ended)
//   Progress/Fill     a filled Image: the share of the video played
//   Waiting           shown while the video plays
//   Earned            shown once it has ended (hidden until then)
#include <memory>
#include <string>

#include "platform/services/RewardedVideo.h"

namespace engine {

struct HouseVideoSettings {
  // The card's template address.
  std::string CardTemplate = "Assets/Templates/Element/VideoCard.prefab";
  // Real seconds from a load request to a ready video.
  double LoadSeconds = 1.0;
  // Real seconds the video plays before it rewards.
  double VideoSeconds = 5.0;
  // When not empty, every load fails with this message (a service without fill).
  std::string FailLoads;
};

std::unique_ptr<RewardedVideoService> MakeHouseVideoService(HouseVideoSettings settings = {});

}  // namespace engine
