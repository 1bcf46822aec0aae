/*
 * Keeps a row of street blocks under a moving dog and drives the markers that lie on it. Blocks
 * sit in a map keyed by index: LoadStreetBlock appends at nowStreet, while ShowStreetAt works out
 * the span around the dog and fills each gap by moving a block through MoveBlock or by starting
 * LoadBlockAt. Both of these finish in PlaceBlock, which counts the placement and keeps nowStreet
 * above the index used. Block loads finish later, so they hold the street by handle and look it up
 * again after the wait.
 */
#include "run/StreetControler.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <string>

#include "content/PoolSystem.h"
#include "content/eBundle.h"
#include "economy/Usefull.h"
#include "persistence/PlayerDataSystem.h"

namespace game {
namespace {

constexpr glm::vec3 kForward{0.0f, 0.0f, 1.0f};
// The last index a span may end on: far enough below the int32 limit that the next
// index to load stays in range.
constexpr int32_t kLastIndex = std::numeric_limits<int32_t>::max() - 16;

// The blocks take the models Map01, Map02 and Map03 in turn.
std::string ModelName(int32_t index) { return "Map0" + std::to_string(index % 3 + 1); }
// Indices three apart share a model: 0, 3 and 6 are all Map01.
bool SameModel(int32_t a, int32_t b) { return a % 3 == b % 3; }

}  // namespace

void StreetControler::FirstCreateStreetBlock() {
  StartRoutine(FirstCreate(engine::Handle<StreetControler>(this)), "StreetControler.FirstCreateStreetBlock");
}

// Each load is awaited before the next starts, because nowStreet only moves on when a block has
// arrived. The street is checked again each turn, as it may go away during a wait.
engine::Task<void> StreetControler::FirstCreate(engine::Handle<StreetControler> self) {
  for (int i = 0; i < 3; ++i) {
    if (!self) co_return;
    engine::Task<void> load = LoadStreetBlock(self);
    co_await load;
  }
}

void StreetControler::CreateStreetBlock() {
  StartRoutine(LoadStreetBlock(engine::Handle<StreetControler>(this)), "StreetControler.LoadStreetBlock");
}

void StreetControler::CreateStreetBlock(int32_t street) {
  const auto found = StreetBlocks.find(street);
  if (found != StreetBlocks.end()) {
    if (engine::GameObject* block = found->second.Get()) block->SetActive(true);
    return;
  }
  CreateStreetBlock();
}

engine::Task<void> StreetControler::LoadStreetBlock(engine::Handle<StreetControler> self) {
  if (!self || self->StreetBlocks.contains(self->nowStreet)) co_return;
  PoolSystem* pool = PoolSystem::Instance();
  if (!pool) co_return;
  engine::Task<engine::Handle<engine::GameObject>> get =
      pool->GetInstance(eBundle::StreetBlocks, ModelName(self->nowStreet), sFileExtension::Template,
                        engine::Handle<engine::Transform>(&self->transform()));
  const engine::Handle<engine::GameObject> block = co_await get;
  StreetControler* street = self.Get();
  // A failed load leaves nowStreet as it was, so the next request tries the same index again.
  if (!street || !block) co_return;
  const int32_t index = street->nowStreet;
  block->transform().SetLocalPosition(kForward * (static_cast<float>(index) * kBlockLength));
  street->StreetBlocks[index] = block;
  ++street->nowStreet;
}

void StreetControler::ResetStreetBlock() {
  // A long flight moved the first blocks ahead with it.
  for (int32_t index = 0; index <= 2; ++index) {
    // Treating 0 to 2 as the span protects those blocks from being taken, so block 3 can become
    // block 0 but block 1 is never moved. An index with no block of its model to take stays empty
    // here.
    if (!StreetBlocks.contains(index)) MoveBlock(index, 0, 2);
  }
  for (auto& [index, block] : StreetBlocks) {
    // Hidden blocks stay in the map, where ShowStreetAt can show them again or move them.
    if (index > 2 && block) block->SetActive(false);
  }
}

int32_t StreetControler::BlockIndexAt(double z) {
  // Written as a negated test because every comparison with NaN is false; z <= 0 would let it
  // through.
  if (!(z > 0.0)) return 0;  // NaN too
  const double index = std::floor(z / static_cast<double>(kBlockLength));
  // The limit is applied before the cast, since converting a double that does not fit in int32 is
  // undefined. In range, z = 1234 gives 2.
  return index >= static_cast<double>(kLastIndex) ? kLastIndex : static_cast<int32_t>(index);
}

// At z = 1234 the dog is over block 2, and 2234 lies in block 4, so the span is 1 to 5. Near the
// start it is shorter: at z = 0 it is 0 to 3.
int32_t StreetControler::ShowStreetAt(float z) {
  const int32_t first = std::max(BlockIndexAt(z) - 1, 0);
  const int32_t last = std::min(BlockIndexAt(static_cast<double>(z) + kStreetAhead) + 1, kLastIndex);
  for (int32_t index = first; index <= last; ++index) {
    if (const auto found = StreetBlocks.find(index); found != StreetBlocks.end()) {
      if (engine::GameObject* block = found->second.Get()) {
        if (!block->activeSelf()) block->SetActive(true);
        continue;
      }
      // Dropping the dead entry also stops it counting towards the model's limit, so a replacement
      // can be loaded.
      StreetBlocks.erase(found);  // destroyed elsewhere
    }
    // The order matters: reusing a block comes first, and a load is considered only when nothing
    // can be moved. A gap left by the limit or by a load under way is looked at again on the next
    // call.
    if (MoveBlock(index, first, last) || BlocksOfModel(index) >= kBlocksPerModel ||
        std::find(loading_.begin(), loading_.end(), index) != loading_.end()) {
      continue;
    }
    // Listed before the routine starts, so that LoadBlockAt's removal of the index cannot come
    // first.
    loading_.push_back(index);
    StartRoutine(LoadBlockAt(engine::Handle<StreetControler>(this), index), "StreetControler.LoadBlockAt");
  }
  return last;
}

// The caller makes sure index has no entry yet, since inserting under a key already taken would
// not place the block. With a span of 1 to 5, index 3 can take block 0, which then moves from 0 to
// 1500.
bool StreetControler::MoveBlock(int32_t index, int32_t first, int32_t last) {
  // The farthest behind first: the map runs in index order.
  for (auto it = StreetBlocks.begin(); it != StreetBlocks.end(); ++it) {
    if ((it->first >= first && it->first <= last) || !SameModel(it->first, index) || !it->second) continue;
    // The map's entry changes its key (no allocation in a physics step).
    auto entry = StreetBlocks.extract(it);
    // Taking the entry out invalidates the iterator, which is harmless only because the function
    // returns without advancing it.
    entry.key() = index;
    StreetBlocks.insert(std::move(entry));
    PlaceBlock(index);
    return true;
  }
  return false;
}

void StreetControler::PlaceBlock(int32_t index) {
  engine::GameObject* block = StreetBlocks[index].Get();
  if (!block) return;
  block->transform().SetLocalPosition(kForward * (static_cast<float>(index) * kBlockLength));
  block->SetActive(true);
  // Only ever raised, so CreateStreetBlock goes on beyond the highest index placed, even after a
  // reset.
  nowStreet = std::max(nowStreet, index + 1);
  ++placements_;
}

// Loads under way count as blocks; otherwise repeated calls during a slow load would go past
// kBlocksPerModel.
int StreetControler::BlocksOfModel(int32_t index) const {
  const auto same = [index](int32_t other) { return SameModel(other, index); };
  int count = static_cast<int>(std::count_if(loading_.begin(), loading_.end(), same));
  for (const auto& entry : StreetBlocks) count += same(entry.first) ? 1 : 0;
  return count;
}

engine::Task<void> StreetControler::LoadBlockAt(engine::Handle<StreetControler> self, int32_t index) {
  PoolSystem* pool = PoolSystem::Instance();
  engine::Handle<engine::GameObject> block;
  if (self && pool) {
    engine::Task<engine::Handle<engine::GameObject>> get =
        pool->GetInstance(eBundle::StreetBlocks, ModelName(index), sFileExtension::Template,
                          engine::Handle<engine::Transform>(&self->transform()));
    block = co_await get;
  }
  StreetControler* street = self.Get();
  if (!street) co_return;
  // Done before the block is checked, so a failed load does not leave its index marked as loading
  // and bar later tries.
  std::erase(street->loading_, index);
  if (!block) co_return;
  if (street->StreetBlocks.contains(index)) {
    // A block moved there meanwhile.
    if (PoolSystem* owner = PoolSystem::Instance()) owner->Recover(block);
    co_return;
  }
  street->StreetBlocks[index] = block;
  street->PlaceBlock(index);
}

void StreetControler::ShowTextPosition(bool show) {
  if (engine::Transform* carrier = TransformDistance.Get()) carrier->gameObject().SetActive(show);
}

void StreetControler::UpdateTextPosition(float /*x*/, float /*y*/, float z) {
  if (engine::WorldText* text = TextDistance.Get()) {
    // Large enough for any finite float, which has at most 39 digits before the point.
    char shown[64];
    std::snprintf(shown, sizeof shown, "%.2fm", static_cast<double>(z));
    text->text = shown;
  }
  if (engine::Transform* carrier = TransformDistance.Get()) carrier->SetLocalPosition(kForward * z);
}

void StreetControler::ShowBestScore(bool show) {
  const float best = PlayerDataSystem::Instance().GetBestRecord();
  engine::SpriteRenderer* first = SpriteRendererBestScore.Get();
  engine::SpriteRenderer* second = SpriteRendererBest.Get();
  // With no record yet, a request to show takes the fade-out path below.
  if (show && best > 0.0f) {
    if (engine::Transform* marker = TransformBestScore.Get()) {
      marker->gameObject().SetActive(true);
      marker->SetLocalPosition(kForward * best);
    }
    const engine::Color clear = Usefull::HexToColor("FFFFFF00");
    // Running fades are stopped first, so that an old one does not work against the new one on the
    // same colour.
    tweensprite.Kill();
    tweentext.Kill();
    if (first) {
      // The line keeps its own colour, so it reads as the marker and not as road paint.
      first->color.a = 0.0f;
      tweensprite = engine::Tweens::Fade(*first, 1.0f, 0.5f);
    }
    if (second) {
      second->color = clear;
      tweentext = engine::Tweens::Fade(*second, 1.0f, 0.5f);
    }
    isShowBestScore = true;
    return;
  }
  tweensprite.Kill();
  tweentext.Kill();
  if (first) tweensprite = engine::Tweens::Fade(*first, 0.0f, 0.2f);
  const engine::Handle<engine::Transform> marker = TransformBestScore;
  if (second) {
    tweentext = engine::Tweens::Fade(*second, 0.0f, 0.2f);
    // The marker is switched off only once the fade has ended, or the fade would not be seen. The
    // callback holds a handle because the marker may be gone by then.
    tweentext.OnComplete([marker] {
      if (engine::Transform* t = marker.Get()) t->gameObject().SetActive(false);
    });
  } else if (engine::Transform* t = marker.Get()) {
    t->gameObject().SetActive(false);
  }
  isShowBestScore = false;
}

void StreetControler::ShowRoom(bool show) {
  // The wall returns at once but takes a second to fade away.
  if (engine::MeshFader* wall = RoomWall.Get()) engine::Tweens::Fade(*wall, show ? 1.0f : 0.0f, show ? 0.0f : 1.0f);
}

void StreetControler::ShowSmoke(float x, float y, float z) {
  StartRoutine(LoadSmoke(engine::Handle<StreetControler>(this), glm::vec3(x, y, z)), "StreetControler.ShowSmoke");
}

engine::Task<void> StreetControler::LoadSmoke(engine::Handle<StreetControler> self, glm::vec3 position) {
  if (!self) co_return;
  PoolSystem* pool = PoolSystem::Instance();
  if (!pool) co_return;
  engine::Task<engine::Handle<engine::GameObject>> get =
      pool->GetInstance(eBundle::Particle, "ParticlStartSmoke", sFileExtension::Template,
                        engine::Handle<engine::Transform>(&self->transform()));
  const engine::Handle<engine::GameObject> smoke = co_await get;
  // The smoke is a child of the street, but its place is set in world coordinates, so the street's
  // own position does not shift it.
  if (smoke) smoke->transform().SetPosition(position);
}

}  // namespace game
