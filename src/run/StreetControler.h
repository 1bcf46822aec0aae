#pragma once
// The street the dog flies over: the blocks ahead of the dog. For now only the scene's
// handle to it, which the game system hands out; the blocks come with the street work.
#include "platform/core/Component.h"

namespace game {

class StreetControler final : public engine::Component {};

}  // namespace game
