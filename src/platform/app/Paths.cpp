/*
 * Works out the data folder, the language tag and the device identifier for a run. The first two
 * prefer the caller's value and ask SDL only when it is empty; the identifier reads the system's
 * machine id files and needs the data folder's path only as a fallback.
 */
#include "platform/app/Paths.h"

#include <SDL2/SDL.h>
#include <fmt/format.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <system_error>

#include "platform/app/BuildInfo.h"

namespace engine {

std::string ResolveDataFolder(const std::string& requested, std::string& error) {
  std::string folder = requested;
  if (folder.empty()) {
    char* pref = SDL_GetPrefPath("DogJump", build::kProductName);
    if (!pref) {
      error = std::string("no per-user data folder: ") + SDL_GetError();
      return {};
    }
    folder = pref;
    // SDL allocated this string, so it is released with SDL_free once copied.
    SDL_free(pref);
  }
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  if (ec || !std::filesystem::is_directory(folder, ec)) {
    error = "cannot use the data folder \"" + folder + "\": " + (ec ? ec.message() : "not a folder");
    return {};
  }
  return std::filesystem::absolute(folder, ec).string();
}

std::string ResolveSystemLanguage(const std::string& override) {
  if (!override.empty()) return override;
  std::string tag = "en";
  if (SDL_Locale* locales = SDL_GetPreferredLocales()) {
    // SDL ends the list with an entry whose language is null, so this also covers an empty list.
    if (locales[0].language) {
      tag = locales[0].language;
      if (locales[0].country) tag += std::string("-") + locales[0].country;
    }
    SDL_free(locales);
  }
  return tag;
}

std::string DeviceIdentifier(const std::string& dataFolder) {
  std::string machine;
  for (const char* file : {"/etc/machine-id", "/var/lib/dbus/machine-id"}) {
    std::ifstream in(file);
    if (std::getline(in, machine) && !machine.empty()) break;
    machine.clear();
  }
  if (machine.empty()) machine = dataFolder;
  // FNV-1a over the game's package id and the machine id, so apps do not share it.
  uint64_t h = 0xCBF29CE484222325ull;
  for (const char c : std::string(build::kPackageId) + "/" + machine) {
    // The cast keeps bytes above 127 from being sign-extended into the upper bits; the unsigned
    // product wraps at 64 bits, as the hash expects.
    h = (h ^ static_cast<unsigned char>(c)) * 0x100000001B3ull;
  }
  return fmt::format("{:016x}", h);
}

}  // namespace engine
