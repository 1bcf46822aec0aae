#pragma once
// Every process-wide flag and service back to how a launch finds them, for fixtures
// that bring up the boot or the game scene (the resource station is the fixtures' own).
#include "content/AtlasStation.h"
#include "economy/GachaSystem.h"
#include "economy/ValueSystem.h"
#include "flow/PreLoadSystem.h"
#include "persistence/PlayerDataSystem.h"
#include "persistence/PlayerPrefsSystem.h"
#include "popups/TutorialSystem.h"
#include "services/AdsSystem.h"
#include "services/MusicSystem.h"
#include "services/NotificationSystem.h"
#include "services/SocialSdk.h"
#include "ui/DpiSystem.h"
#include "ui/UIStation.h"

namespace test_support {

inline void FreshLaunch() {
  game::PlayerPrefsSystem::ResetRunFlags();
  game::PreLoadSystem::preloaded = false;
  game::SocialSdk::Reset();
  game::NotificationSystem::Reset();
  game::AdsSystem::ResetInstance();
  game::PlayerDataSystem::ResetInstance();
  game::DpiSystem::ResetInstance();
  game::DpiSystem::nowDPI = game::eDPI::DPI_16_9;
  game::TutorialSystem::ResetInstance();
  game::ValueSystem::ResetInstance();
  game::GachaSystem::ResetInstance();
  game::AtlasStation::ResetInstance();
  game::UIStation::collection.clear();
  game::MusicSystem::SetVolumeDown(false);
  game::MusicSystem::ResetSounds();
}

}  // namespace test_support
