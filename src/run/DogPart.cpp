/*
 * Puts decorations from the object pool on a dog's head, cloak and body joints. The three setters
 * share one path: Set numbers the request and starts SetRoutine, which loads the tables if needed,
 * takes off the old piece, fetches the new model and hangs it on the joint. Requests can overlap
 * while they wait, so the routine compares its number with the slot's latest and gives up when a
 * newer one exists.
 */
#include "run/DogPart.h"

#include <exception>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "content/PoolSystem.h"
#include "content/ResourceStation.h"
#include "content/eBundle.h"
#include "persistence/PlayerDataSystem.h"
#include "platform/core/Log.h"

namespace game {

// The three slots are one operation on different members.
struct DogPart::SlotFields {
  // Used for log lines and routine names. The other fields are pointers to members, read on a
  // given part as part->*f.Joint, so one routine can serve each slot.
  const char* Name;
  engine::Handle<engine::Transform> DogPart::*Joint;
  engine::Handle<engine::GameObject> DogPart::*Decorate;
  std::string DogPart::*NowID;
};

// The slot's value is the index into this table, so the rows must stay in the order of the Slot
// values.
const DogPart::SlotFields& DogPart::Fields(Slot slot) {
  static const std::array<SlotFields, 3> fields = {{
      {"head", &DogPart::TransformJoinHead, &DogPart::DecorateHead, &DogPart::nowHeadID_},
      {"cloak", &DogPart::TransformJoinCloak, &DogPart::DecorateCloak, &DogPart::nowCloakID_},
      {"body", &DogPart::TransformJoinBody, &DogPart::DecorateBody, &DogPart::nowBodyID_},
  }};
  return fields[static_cast<size_t>(slot)];
}

void DogPart::SetHead(const std::string& id) { Set(Slot::Head, id); }
void DogPart::SetCloak(const std::string& id) { Set(Slot::Cloak, id); }
void DogPart::SetBody(const std::string& id) { Set(Slot::Body, id); }

// Joins the item's asset name and the current dog's suffix: "Hat" and "_Small" would give
// "Hat_Small". A table not yet loaded adds nothing, so SetRoutine loads both before it calls this.
std::string DogPart::GetDecorateName(const std::string& id) const {
  const std::string asset = ItemTable ? ItemTable->Asset(id) : std::string();
  const std::string suffix = DogTable ? DogTable->ItemAsset(PlayerDataSystem::Instance().GetNowDog()) : std::string();
  return asset + suffix;
}

void DogPart::Set(Slot slot, const std::string& id) {
  // Counted per slot, so a new hat does not cancel a cloak still loading. If hat A is request 1
  // and hat B is request 2, A finds 2 here after its wait and is dropped.
  const uint64_t request = ++requests_[static_cast<size_t>(slot)];
  StartRoutine(SetRoutine(engine::Handle<DogPart>(this), slot, id, request),
               std::string("DogPart.Set ") + Fields(slot).Name);
}

void DogPart::TakeOff(Slot slot) {
  const SlotFields& f = Fields(slot);
  if (this->*f.Decorate) {
    if (PoolSystem* pool = PoolSystem::Instance()) pool->Recover(this->*f.Decorate);
  }
  this->*f.Decorate = nullptr;
  (this->*f.NowID).clear();
}

engine::Task<void> DogPart::SetRoutine(engine::Handle<DogPart> self, Slot slot, std::string id, uint64_t request) {
  const SlotFields& f = Fields(slot);
  const size_t index = static_cast<size_t>(slot);
  DogPart* part = self.Get();
  if (!part) co_return;
  // Needs no tables. Set has already raised the count, so a model still loading for this slot will
  // not be put on afterwards.
  if (id.empty()) {
    part->TakeOff(slot);
    co_return;
  }
  if (part->*f.NowID == id) co_return;

  if (!part->DogTable) {
    engine::Task<std::shared_ptr<game::DogTable>> load = ResourceStation::LoadJson<game::DogTable>();
    std::shared_ptr<game::DogTable> table = co_await load;
    part = self.Get();
    if (!part) co_return;
    // Another slot's routine may have stored the table during the wait; the first one stored is
    // kept.
    if (!part->DogTable) part->DogTable = std::move(table);
  }
  if (!part->ItemTable) {
    engine::Task<std::shared_ptr<game::ItemTable>> load = ResourceStation::LoadJson<game::ItemTable>();
    std::shared_ptr<game::ItemTable> table = co_await load;
    part = self.Get();
    if (!part) co_return;
    if (!part->ItemTable) part->ItemTable = std::move(table);
  }
  // Checked before TakeOff, so an outdated request cannot strip what a newer one has put on.
  if (part->requests_[index] != request) co_return;

  const std::string dogName = part->gameObject().name;
  if (!part->ItemTable->Contains(id)) {
    engine::Log::Error("DogPart on {0}: no decoration {1} in the item table; the {2} is left bare", dogName, id, f.Name);
    part->TakeOff(slot);
    co_return;
  }
  if (!(part->*f.Joint)) {
    engine::Log::Error("DogPart on {0}: no {1} joint to put {2} on", dogName, f.Name, id);
    co_return;
  }
  const std::string modelName = part->GetDecorateName(id);
  part->TakeOff(slot);

  PoolSystem* pool = PoolSystem::Instance();
  if (!pool) co_return;
  // The pool is held by handle across the wait, because it may be gone when the model has to be
  // given back.
  const engine::Handle<PoolSystem> poolHandle(pool);
  engine::Handle<engine::GameObject> model;
  try {
    engine::Task<engine::Handle<engine::GameObject>> get =
        pool->GetInstance(eBundle::Decorate, modelName, sFileExtension::Template);
    model = co_await get;
  } catch (const std::exception& e) {
    engine::Log::Error("DogPart on {0}: the {1} decoration {2} has no model {3}: {4}", dogName, f.Name, id, modelName,
                       e.what());
    co_return;
  }
  if (!model) co_return;

  // A newer call for the slot, or a joint gone meanwhile: the model is not worn.
  part = self.Get();
  engine::Transform* joint = part ? (part->*f.Joint).Get() : nullptr;
  if (!part || part->requests_[index] != request || !joint) {
    if (part && !joint) engine::Log::Error("DogPart on {0}: the {1} joint is gone; {2} is not put on", dogName, f.Name, id);
    // The model was already taken from the pool, so it is returned here; otherwise it would stay
    // out with nobody holding it.
    if (PoolSystem* owner = poolHandle.Get()) owner->Recover(model);
    co_return;
  }
  engine::Transform& placed = model->transform();
  placed.SetParent(joint, false);
  placed.SetLocalPosition(glm::vec3(0.0f));
  placed.SetLocalScale(glm::vec3(1.0f));
  placed.SetLocalRotation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
  part->*f.Decorate = model;
  // Set only once the model is on the joint. After a failed load it stays empty, so asking for the
  // same id tries again.
  part->*f.NowID = id;
}

}  // namespace game
