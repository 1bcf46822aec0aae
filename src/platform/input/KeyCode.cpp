/*
 * Converts between KeyCode values and their text names. One table, indexed by enum value, serves
 * both directions: a name lookup scans it first and then a list of alternative spellings, while
 * the reverse direction simply indexes it. The tables are constant, so the functions share no
 * changing state and can be called in any order.
 */
#include "platform/input/KeyCode.h"

#include <array>
#include <cstddef>

namespace engine {

namespace {

constexpr std::size_t KeyCount = static_cast<std::size_t>(KeyCode::Count);

// Canonical names, indexed by KeyCode value.
constexpr std::array<std::string_view, KeyCount> CanonicalNames = {
    "none",    "escape",    "space",      "return",      "backspace",
    "tab",     "leftshift", "rightshift", "leftcontrol", "rightcontrol",
    "leftalt", "rightalt",  "up",         "down",        "left",
    "right",   "a",         "b",          "c",           "d",
    "e",       "f",         "g",          "h",           "i",
    "j",       "k",         "l",          "m",           "n",
    "o",       "p",         "q",          "r",           "s",
    "t",       "u",         "v",          "w",           "x",
    "y",       "z",         "0",          "1",           "2",
    "3",       "4",         "5",          "6",           "7",
    "8",       "9",         "f1",         "f2",          "f3",
    "f4",      "f5",        "f6",         "f7",          "f8",
    "f9",      "f10",       "f11",        "f12",         "minus",
    "equals",  "comma",     "period",     "slash",       "delete",
    "home",    "end",       "pageup",     "pagedown",
};
// A missing name would leave an empty entry at the end of the table.
static_assert(!CanonicalNames.back().empty(), "every KeyCode needs a name");

struct Alias {
  std::string_view Name;
  KeyCode Key;
};

// Extra spellings accepted on top of the canonical names.
constexpr Alias Aliases[] = {
    {"esc", KeyCode::Escape},
    {"enter", KeyCode::Return},
    {"lshift", KeyCode::LeftShift},
    {"rshift", KeyCode::RightShift},
    {"shift", KeyCode::LeftShift},
    {"lctrl", KeyCode::LeftControl},
    {"rctrl", KeyCode::RightControl},
    {"ctrl", KeyCode::LeftControl},
    {"leftctrl", KeyCode::LeftControl},
    {"rightctrl", KeyCode::RightControl},
    {"lalt", KeyCode::LeftAlt},
    {"ralt", KeyCode::RightAlt},
    {"alt", KeyCode::LeftAlt},
    {"uparrow", KeyCode::UpArrow},
    {"downarrow", KeyCode::DownArrow},
    {"leftarrow", KeyCode::LeftArrow},
    {"rightarrow", KeyCode::RightArrow},
    {"alpha0", KeyCode::Alpha0},
    {"alpha1", KeyCode::Alpha1},
    {"alpha2", KeyCode::Alpha2},
    {"alpha3", KeyCode::Alpha3},
    {"alpha4", KeyCode::Alpha4},
    {"alpha5", KeyCode::Alpha5},
    {"alpha6", KeyCode::Alpha6},
    {"alpha7", KeyCode::Alpha7},
    {"alpha8", KeyCode::Alpha8},
    {"alpha9", KeyCode::Alpha9},
    {"-", KeyCode::Minus},
    {"=", KeyCode::Equals},
    {"equal", KeyCode::Equals},
    {",", KeyCode::Comma},
    {".", KeyCode::Period},
    {"/", KeyCode::Slash},
    {"del", KeyCode::Delete},
    {"pgup", KeyCode::PageUp},
    {"pgdn", KeyCode::PageDown},
    {"pgdown", KeyCode::PageDown},
};

// Folds ASCII letters only and ignores the locale; other bytes pass through unchanged.
constexpr char ToLower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool EqualsIgnoreCase(std::string_view input, std::string_view lowerName) {
  if (input.size() != lowerName.size()) return false;
  for (std::size_t i = 0; i < input.size(); ++i)
    if (ToLower(input[i]) != lowerName[i]) return false;
  return true;
}

}  // namespace

// \"Enter\" matches no canonical name, then matches the alias \"enter\" and gives Return. An empty
// name has no equal in either table and gives nullopt.
std::optional<KeyCode> KeyCodeFromName(std::string_view name) {
  // Index 0 is None: "none" is not a key a user can press.
  for (std::size_t i = 1; i < KeyCount; ++i)
    if (EqualsIgnoreCase(name, CanonicalNames[i])) return static_cast<KeyCode>(i);
  for (const Alias& alias : Aliases)
    if (EqualsIgnoreCase(name, alias.Name)) return alias.Key;
  return std::nullopt;
}

// The view points at a string literal, so it stays valid for the whole run. The bounds check
// covers Count and values cast from outside the enum.
std::string_view KeyCodeName(KeyCode key) {
  const auto index = static_cast<std::size_t>(key);
  return index < KeyCount ? CanonicalNames[index] : std::string_view{};
}

}  // namespace engine
