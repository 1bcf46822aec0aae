/*
 * Checks the two ways of arriving at a KeyCode: from a name, as scripts write it, and from an SDL
 * keycode. Names must be unique, lead back to their own key, and be found in any case or by an
 * alias. Input that matches nothing gives an empty optional for a name and KeyCode::None for an
 * SDL key.
 */
#include <SDL2/SDL_keycode.h>
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "platform/input/KeyCode.h"
#include "platform/input/SdlKeyMap.h"

namespace engine {
namespace {

TEST(KeyCodeTest, EveryKeyRoundTripsThroughItsUniqueName) {
  std::set<std::string_view> seen;
  // Value 0 is left out and Count is the end, not a key, so a key added before Count is covered
  // without a change here.
  for (int i = 1; i < static_cast<int>(KeyCode::Count); ++i) {
    const auto key = static_cast<KeyCode>(i);
    const std::string_view name = KeyCodeName(key);
    SCOPED_TRACE(std::string(name));
    EXPECT_FALSE(name.empty());
    EXPECT_TRUE(seen.insert(name).second) << "duplicate name";
    EXPECT_EQ(KeyCodeFromName(name), key);
  }
}

// Names are not trimmed, so "escape " is unknown, and "none" does not name a key.
TEST(KeyCodeTest, NamesIgnoreCaseAndAcceptAliases) {
  const struct {
    const char* Name;
    std::optional<KeyCode> Key;
  } cases[] = {
      {"ESCAPE", KeyCode::Escape},      {"Enter", KeyCode::Return}, {"lshift", KeyCode::LeftShift},
      {"RCtrl", KeyCode::RightControl}, {"up", KeyCode::UpArrow},   {"Z", KeyCode::Z},
      {"7", KeyCode::Alpha7},           {"F12", KeyCode::F12},      {"pagedown", KeyCode::PageDown},
      {"none", std::nullopt},           {"", std::nullopt},         {"f13", std::nullopt},
      {"escape ", std::nullopt},        {"jump", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(KeyCodeFromName(c.Name), c.Key) << '"' << c.Name << '"';
}

// Several SDL keys may share one code: the Android back button counts as Escape.
TEST(KeyCodeTest, SdlKeysMapToKeyCodes) {
  const struct {
    int Sdl;
    KeyCode Key;
  } cases[] = {
      {SDLK_a, KeyCode::A},
      {SDLK_z, KeyCode::Z},
      {SDLK_0, KeyCode::Alpha0},
      {SDLK_9, KeyCode::Alpha9},
      {SDLK_F1, KeyCode::F1},
      {SDLK_F12, KeyCode::F12},
      {SDLK_ESCAPE, KeyCode::Escape},
      {SDLK_AC_BACK, KeyCode::Escape},
      {SDLK_RETURN, KeyCode::Return},
      {SDLK_LSHIFT, KeyCode::LeftShift},
      {SDLK_RALT, KeyCode::RightAlt},
      {SDLK_LEFT, KeyCode::LeftArrow},
      {SDLK_PAGEDOWN, KeyCode::PageDown},
      {SDLK_F13, KeyCode::None},
      {SDLK_UNKNOWN, KeyCode::None},
      {SDLK_BACKQUOTE, KeyCode::None},
  };
  for (const auto& c : cases) EXPECT_EQ(KeyCodeFromSdl(c.Sdl), c.Key) << "SDL keycode " << c.Sdl;
}

}  // namespace
}  // namespace engine
