#pragma once

#include "platform/input/KeyCode.h"

namespace engine {

// Translates an SDL_Keycode (SDLK_* value) into a KeyCode; KeyCode::None when
// the key has no counterpart. The Android back button maps to Escape so the
// game handles it like the desktop "back" key.
KeyCode KeyCodeFromSdl(int sdlKeycode);

}  // namespace engine
