#pragma once
// The treasure box's prize: a small 3D icon of the reward won on a run, shown at the
// box's item anchor. Icons are templates of the Icon3D category named "i" + the dog's
// or decoration's asset, taken from the object pool.
//
// Showing an icon is asynchronous (the tables load on first need, the icon comes from
// the pool). The box shows one icon at a time: an icon that arrives for a call that a
// newer one has superseded goes straight back to the pool.
#include <cstdint>
#include <memory>
#include <string>

#include "content/DogTable.h"
#include "content/ItemTable.h"
#include "content/RewardTable.h"
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Object.h"
#include "platform/core/Task.h"
#include "platform/core/Transform.h"

namespace game {

class Treasure final : public engine::Component {
 public:
  // Set in the box's template: where the icon sits.
  engine::Handle<engine::Transform> TransformItem;
  // The icon now shown, or none.
  engine::Handle<engine::GameObject> ItemModel;
  // Loaded on first need and kept.
  std::shared_ptr<const game::RewardTable> RewardTable;
  std::shared_ptr<const game::ItemTable> ItemTable;
  std::shared_ptr<const game::DogTable> DogTable;

  // Shows the icon of the reward in the box, giving the one shown back to the pool
  // first. An empty key leaves the box as it is.
  void ReplaceItem(const std::string& rewardKey);
  // Loads the reward's icon and shows it; an icon still shown when it arrives goes back
  // to the pool.
  void SetItem(const std::string& rewardKey);

  // The icon template of a reward: "i" + the asset of its dog or decoration; "i" alone
  // for a reward of any other type.
  static std::string IconName(const game::RewardTable& rewards, const game::ItemTable& items,
                              const game::DogTable& dogs, const std::string& rewardKey);

 private:
  void RecoverItem();
  static engine::Task<void> SetItemRoutine(engine::Handle<Treasure> self, std::string rewardKey, uint64_t request);

  // The latest SetItem; a load that finds a newer one gives its icon back.
  uint64_t request_ = 0;
};

}  // namespace game
