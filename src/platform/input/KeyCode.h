#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace engine {

// Platform-independent key identifiers. The platform layer translates native
// key codes into these; game code and input scripts only ever see KeyCode.
enum class KeyCode : uint16_t {
  None,
  Escape,
  Space,
  Return,
  Backspace,
  Tab,
  LeftShift,
  RightShift,
  LeftControl,
  RightControl,
  LeftAlt,
  RightAlt,
  UpArrow,
  DownArrow,
  LeftArrow,
  RightArrow,
  A,
  B,
  C,
  D,
  E,
  F,
  G,
  H,
  I,
  J,
  K,
  L,
  M,
  N,
  O,
  P,
  Q,
  R,
  S,
  T,
  U,
  V,
  W,
  X,
  Y,
  Z,
  Alpha0,
  Alpha1,
  Alpha2,
  Alpha3,
  Alpha4,
  Alpha5,
  Alpha6,
  Alpha7,
  Alpha8,
  Alpha9,
  F1,
  F2,
  F3,
  F4,
  F5,
  F6,
  F7,
  F8,
  F9,
  F10,
  F11,
  F12,
  Minus,
  Equals,
  Comma,
  Period,
  Slash,
  Delete,
  Home,
  End,
  PageUp,
  PageDown,
  Count
};

// Looks a key up by name, ignoring case ("escape", "enter", "a", "0", "f5",
// "lshift", ...). Returns nullopt for unknown names and for "none".
std::optional<KeyCode> KeyCodeFromName(std::string_view name);

// The canonical lower-case name of a key; KeyCodeFromName(KeyCodeName(k)) == k
// for every key except None and Count, which map to "none" and "".
std::string_view KeyCodeName(KeyCode key);

}  // namespace engine
