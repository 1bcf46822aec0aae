#pragma once
// The boot's preload: whole asset categories loaded into the resource station's caches
// while the game scene loads, so play never waits for the disk. A component on the boot
// object, beside the SceneLoader that starts it; the game system waits for Preloaded.
#include <array>

#include "content/eBundle.h"
#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/core/ProcessState.h"
#include "platform/core/Task.h"

namespace game {

class PreLoadSystem final : public engine::Component {
 public:
  // The categories preloaded, started in this order. The first seven hold templates;
  // the last five hold plain assets (tables, data objects, music, sounds, fonts), which
  // go to the asset cache. The treasure box is loaded on first use.
  static constexpr std::array<eBundle, 12> kCategories = {
      eBundle::Dogs,         eBundle::Decorate, eBundle::UI,     eBundle::Element,
      eBundle::StreetBlocks, eBundle::Particle, eBundle::Icon3D, eBundle::Table,
      eBundle::DataObject,   eBundle::BGM,      eBundle::Sound,  eBundle::Font,
  };

  // Set once every preload has run to its end; stays set for the run.
  inline static engine::ProcessStatic<bool> preloaded{false};
  static bool Preloaded() { return preloaded; }

  // Starts the twelve category preloads at once (each a routine of this component),
  // brings up the atlas station and preloads the sprite atlases, then waits for the
  // category preloads one after the other, in the order they were started, and sets
  // preloaded. A preload that fails ends with its error line; the others go on.
  static engine::Task<void> Preload(engine::Handle<PreLoadSystem> self);

 private:
  // The category's preload: templates into the template cache, assets into the asset cache.
  static engine::Task<void> PreloadCategory(eBundle bundle);
};

}  // namespace game
