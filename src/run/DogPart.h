#pragma once
// What a dog model wears: up to three decorations, one on each of its joints (head,
// cloak, body). Each decoration is a model from the object pool named after the
// decoration's asset and the current dog's item suffix ("Head_Crown" + "_1004"), since
// every decoration is made once per dog model to fit it.
//
// Putting a decoration on is asynchronous: the tables load on first need and the model
// comes from the pool. A slot records its decoration's ID only once the model is on
// the joint. A newer call for a slot supersedes an older one still loading: the older
// one's model goes straight back to the pool when it arrives, so a joint never carries
// two decorations.
#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "content/DogTable.h"
#include "content/ItemTable.h"
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Object.h"
#include "platform/core/Task.h"
#include "platform/core/Transform.h"

namespace game {

class DogPart final : public engine::Component {
 public:
  // Set in the dog's template: the joints the decorations are attached to.
  engine::Handle<engine::Transform> TransformJoinHead;
  engine::Handle<engine::Transform> TransformJoinCloak;
  engine::Handle<engine::Transform> TransformJoinBody;
  // Loaded on first need and kept.
  std::shared_ptr<const game::DogTable> DogTable;
  std::shared_ptr<const game::ItemTable> ItemTable;
  // The decoration now on each joint, or none, with its item ID ("" for none).
  engine::Handle<engine::GameObject> DecorateHead;
  engine::Handle<engine::GameObject> DecorateCloak;
  engine::Handle<engine::GameObject> DecorateBody;

  // The item ID now worn on each joint; written only by SetHead, SetCloak and SetBody.
  const std::string& NowHeadID() const { return nowHeadID_; }
  const std::string& NowCloakID() const { return nowCloakID_; }
  const std::string& NowBodyID() const { return nowBodyID_; }

  // Puts the decoration on its joint, or takes the slot's decoration off with "".
  // Wearing the ID already worn changes nothing.
  void SetHead(const std::string& id);
  void SetCloak(const std::string& id);
  void SetBody(const std::string& id);

  // The model name of decoration id for the current dog: the item's asset followed by
  // the dog's item suffix; a table not loaded yet, or a row it lacks, adds "".
  std::string GetDecorateName(const std::string& id) const;

 private:
  enum class Slot : uint8_t { Head, Cloak, Body };
  struct SlotFields;
  static const SlotFields& Fields(Slot slot);

  void Set(Slot slot, const std::string& id);
  // Returns the slot's decoration to the pool and records the slot as empty.
  void TakeOff(Slot slot);
  static engine::Task<void> SetRoutine(engine::Handle<DogPart> self, Slot slot, std::string id, uint64_t request);

  std::string nowHeadID_;
  std::string nowCloakID_;
  std::string nowBodyID_;
  // The latest call for each slot; a load that finds a newer one gives its model back.
  std::array<uint64_t, 3> requests_{};
};

}  // namespace game
