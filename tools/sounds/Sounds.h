#pragma once
// The game's sounds, synthesized: the twelve effects (one clip per sound name of the
// game, mono) and the home music (stereo, a loop).
#include <vector>

#include "Synth.h"

namespace sounds {

// ButtonYes, ButtonNo, CostMoney, Doge, EarnNormal, EarnX2, Jetpack (loop), Jump, Land,
// TreasureOpen, Run (loop), Reward, in the game's order.
std::vector<Clip> MakeEffects();
// "InHouse": a cheerful 32-second loop at 120 beats a minute.
Clip MakeInHouse();

}  // namespace sounds
