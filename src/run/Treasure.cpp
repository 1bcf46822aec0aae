/*
 * Resolves a reward key to an icon name through three tables, takes that icon from the object pool
 * and puts it at the box's anchor. Each request raises request_ and starts a routine carrying its
 * own number, which the routine compares with request_ after its waits to learn whether it is
 * still wanted. The box may be destroyed during a wait, so the routine holds it by handle and
 * looks the pointer up again before using it. Tables stay on the box, so later requests skip those
 * loads.
 */
#include "run/Treasure.h"

#include <exception>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "content/PoolSystem.h"
#include "content/ResourceStation.h"
#include "content/eBundle.h"
#include "economy/GachaSystem.h"
#include "platform/core/Log.h"

namespace game {

// The reward's type decides which table its id is looked up in. A dog reward whose asset is
// "Corgi" gives "iCorgi".
std::string Treasure::IconName(const game::RewardTable& rewards, const game::ItemTable& items,
                               const game::DogTable& dogs, const std::string& rewardKey) {
  const std::string id = rewards.RewardID(rewardKey);
  const uint8_t type = rewards.Type(rewardKey);
  if (type == static_cast<uint8_t>(eRewardType::Dog)) return "i" + dogs.Asset(id);
  if (type == static_cast<uint8_t>(eRewardType::Item)) return "i" + items.Asset(id);
  return "i";
}

// The old icon goes back at once, so the box is empty while the new one loads, and stays empty if
// that load fails. SetItem alone keeps the old icon until its successor is in hand.
void Treasure::ReplaceItem(const std::string& rewardKey) {
  if (rewardKey.empty()) return;
  RecoverItem();
  SetItem(rewardKey);
}

// The number is raised before the routine starts, so an earlier routine still waiting finds itself
// outdated at its next check.
void Treasure::SetItem(const std::string& rewardKey) {
  StartRoutine(SetItemRoutine(engine::Handle<Treasure>(this), rewardKey, ++request_), "Treasure.SetItem");
}

void Treasure::RecoverItem() {
  if (ItemModel) {
    if (PoolSystem* pool = PoolSystem::Instance()) pool->Recover(ItemModel);
  }
  ItemModel = nullptr;
}

// The key is taken by value because the routine outlives the caller's string across its waits.
engine::Task<void> Treasure::SetItemRoutine(engine::Handle<Treasure> self, std::string rewardKey, uint64_t request) {
  Treasure* box = self.Get();
  if (!box) co_return;
  if (!box->RewardTable) {
    engine::Task<std::shared_ptr<game::RewardTable>> load = ResourceStation::LoadJson<game::RewardTable>();
    std::shared_ptr<game::RewardTable> table = co_await load;
    box = self.Get();
    if (!box) co_return;
    // Two requests can be loading the same table at once; the first to finish stores it and the
    // other drops its copy.
    if (!box->RewardTable) box->RewardTable = std::move(table);
  }
  if (!box->ItemTable) {
    engine::Task<std::shared_ptr<game::ItemTable>> load = ResourceStation::LoadJson<game::ItemTable>();
    std::shared_ptr<game::ItemTable> table = co_await load;
    box = self.Get();
    if (!box) co_return;
    if (!box->ItemTable) box->ItemTable = std::move(table);
  }
  if (!box->DogTable) {
    engine::Task<std::shared_ptr<game::DogTable>> load = ResourceStation::LoadJson<game::DogTable>();
    std::shared_ptr<game::DogTable> table = co_await load;
    box = self.Get();
    if (!box) co_return;
    if (!box->DogTable) box->DogTable = std::move(table);
  }
  // Checked before the pool is asked, so an outdated request takes no icon at all.
  if (box->request_ != request) co_return;

  if (!box->RewardTable->Contains(rewardKey)) {
    engine::Log::Error("Treasure: no reward {0} in the reward table; the box stays empty", rewardKey);
    co_return;
  }
  if (!box->TransformItem) {
    engine::Log::Error("Treasure on {0}: no item anchor to show the reward {1} at", box->gameObject().name, rewardKey);
    co_return;
  }
  const std::string iconName = IconName(*box->RewardTable, *box->ItemTable, *box->DogTable, rewardKey);
  PoolSystem* pool = PoolSystem::Instance();
  if (!pool) co_return;
  // The pool too can go away during the wait, so the return path below reaches it through a
  // handle.
  const engine::Handle<PoolSystem> poolHandle(pool);
  engine::Handle<engine::GameObject> icon;
  try {
    engine::Task<engine::Handle<engine::GameObject>> get =
        pool->GetInstance(eBundle::Icon3D, iconName, sFileExtension::Template, box->TransformItem);
    icon = co_await get;
  } catch (const std::exception& e) {
    engine::Log::Error("Treasure: the reward {0} has no icon {1}: {2}", rewardKey, iconName, e.what());
    co_return;
  }
  if (!icon) co_return;

  // A newer call, or the anchor gone meanwhile: this icon is not shown.
  box = self.Get();
  engine::Transform* anchor = box ? box->TransformItem.Get() : nullptr;
  if (!box || box->request_ != request || !anchor) {
    // This icon was never stored in ItemModel, so RecoverItem would not find it; it has to be
    // handed back here.
    if (PoolSystem* owner = poolHandle.Get()) owner->Recover(icon);
    co_return;
  }
  box->RecoverItem();
  // A new icon keeps its template's placement under the anchor, a pooled one its last
  // world placement: both sit exactly at the anchor.
  engine::Transform& placed = icon->transform();
  placed.SetParent(anchor, false);
  placed.SetLocalPosition(glm::vec3(0.0f));
  placed.SetLocalScale(glm::vec3(1.0f));
  // glm's quaternion constructor takes w first, so this is the identity: no rotation.
  placed.SetLocalRotation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
  // Icons are shared with the earn popup, which puts its own on the icon camera's
  // layer: one taken for the box is drawn on the box's layer.
  icon->SetLayerRecursively(anchor->gameObject().layer);
  box->ItemModel = icon;
}

}  // namespace game
