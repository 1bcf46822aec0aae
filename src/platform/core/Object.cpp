#include "platform/core/Object.h"

#include <vector>

namespace engine {
namespace {

// Slot table of live objects. Main thread only, like all scene code.
struct Slot {
  Object* object = nullptr;
  uint32_t generation = 1;
};

struct SlotTable {
  std::vector<Slot> slots;
  std::vector<uint32_t> freeList;
  size_t live = 0;
};

SlotTable& Table() {
  static SlotTable table;
  return table;
}

}  // namespace

Object::Object() {
  SlotTable& t = Table();
  if (!t.freeList.empty()) {
    slot_ = t.freeList.back();
    t.freeList.pop_back();
  } else {
    slot_ = static_cast<uint32_t>(t.slots.size());
    t.slots.push_back({});
  }
  Slot& s = t.slots[slot_];
  s.object = this;
  generation_ = s.generation;
  ++t.live;
}

Object::~Object() {
  SlotTable& t = Table();
  Slot& s = t.slots[slot_];
  s.object = nullptr;
  // Skip 0 on wrap-around: generation 0 marks a null handle.
  if (++s.generation == 0) s.generation = 1;
  t.freeList.push_back(slot_);
  --t.live;
}

Object* Object::Lookup(uint32_t index, uint32_t generation) {
  const SlotTable& t = Table();
  if (index >= t.slots.size()) return nullptr;
  const Slot& s = t.slots[index];
  return s.generation == generation ? s.object : nullptr;
}

size_t Object::LiveCount() { return Table().live; }

}  // namespace engine
