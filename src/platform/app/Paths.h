#pragma once
#include <string>

namespace engine {

// The folder for saves and preferences: the given one (made if missing), else the
// platform's per-user data folder. Empty with a reason when it cannot be made.
std::string ResolveDataFolder(const std::string& requested, std::string& error);

// The device language as a tag ("en-US", "zh-TW", "ja"): the override if given,
// else the system's first preferred locale, else "en".
std::string ResolveSystemLanguage(const std::string& override);

// An identifier of this device for this game: 16 hex digits derived from the system's
// machine id (never the id itself), the same on every start; derived from the data
// folder when the system has none.
std::string DeviceIdentifier(const std::string& dataFolder);

}  // namespace engine
