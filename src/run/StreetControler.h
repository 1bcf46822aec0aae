#pragma once
// The street the dog flies over: a row of 500-unit blocks along +z under the street's
// own object, taken from the object pool as the run needs them (models Map01, Map02,
// Map03 in turn), plus the run's markers on it: the distance text that travels with
// the dog, the best-score marker at the saved best distance, the starting room's wall
// and the take-off smoke.
//
// A block stays on the street once placed. A flight keeps the span of blocks around the
// dog (ShowStreetAt): blocks it has left behind are moved ahead to where they are
// needed, so the street keeps up with a dog of any speed on at most two blocks of each
// model. Blocks above index 2 are hidden between runs, and the first three indices get
// their blocks back.
#include <cstdint>
#include <map>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Object.h"
#include "platform/core/Task.h"
#include "platform/core/Transform.h"
#include "platform/core/Tween.h"
#include "platform/render/MeshFader.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/render/WorldText.h"

namespace game {

class StreetControler final : public engine::Component {
 public:
  static constexpr float kBlockLength = 500.0f;
  // The span a flight keeps on the street: from the block behind the dog's to the one
  // this far past the dog, and one more.
  static constexpr float kStreetAhead = 1000.0f;
  // A span of five blocks needs at most two of a model; no more are loaded.
  static constexpr int kBlocksPerModel = 2;

  // Set in the scene.
  engine::Handle<engine::Transform> TransformDistance;
  engine::Handle<engine::WorldText> TextDistance;
  engine::Handle<engine::Transform> TransformBestScore;
  engine::Handle<engine::SpriteRenderer> SpriteRendererBestScore;
  engine::Handle<engine::SpriteRenderer> SpriteRendererBest;
  std::vector<engine::Handle<engine::GameObject>> HidingRoom;
  // The starting room's wall, a 3D model: its fader clears it out of the camera's way
  // when the run-up pulls the camera back into the room.
  engine::Handle<engine::MeshFader> RoomWall;

  // Index of the next block to load.
  int32_t nowStreet = 0;
  // Every block loaded so far, by index.
  std::map<int32_t, engine::Handle<engine::GameObject>> StreetBlocks;
  bool isShowBestScore = false;
  engine::Tween tweensprite;
  engine::Tween tweentext;

  int32_t NowStreet() const { return nowStreet; }
  bool IsShowBestScore() const { return isShowBestScore; }

  // Blocks 0, 1 and 2, one after another.
  void FirstCreateStreetBlock();
  // The next block.
  void CreateStreetBlock();
  // Shows block street when it is loaded; else loads the next block.
  void CreateStreetBlock(int32_t street);
  // Hides the blocks above index 2, after giving indices 0 to 2 their blocks back.
  void ResetStreetBlock();
  // Puts the street under and ahead of a dog at distance z: each block of the span
  // (ShowStreetAt's indices) that is not there yet is a block of its model moved from
  // outside the span, or a new one while there are fewer than kBlocksPerModel of that
  // model. The work is at most the span's five placements whatever the distance since
  // the last call. Returns the last index of the span.
  int32_t ShowStreetAt(float z);
  // Blocks placed by ShowStreetAt and ResetStreetBlock so far, moved or loaded (the work
  // that tests and benchmarks count).
  uint64_t BlockPlacements() const { return placements_; }
  // The block index under distance z: 0 before the street, and never beyond the last
  // index a span can reach without overflowing.
  static int32_t BlockIndexAt(double z);
  void ShowTextPosition(bool show);
  // "87.30m" at distance z along the street; x and y are not used.
  void UpdateTextPosition(float x, float y, float z);
  // Fades the best-score marker in at the best record, or out (also when there is none).
  void ShowBestScore(bool show);
  void ShowRoom(bool show);
  // The take-off smoke at a world position.
  void ShowSmoke(float x, float y, float z);

  // Loads block nowStreet, unless it is already there; the finished block takes the
  // then-current nowStreet, so overlapping loads get consecutive indices.
  static engine::Task<void> LoadStreetBlock(engine::Handle<StreetControler> self);

 private:
  static engine::Task<void> FirstCreate(engine::Handle<StreetControler> self);
  static engine::Task<void> LoadSmoke(engine::Handle<StreetControler> self, glm::vec3 position);
  static engine::Task<void> LoadBlockAt(engine::Handle<StreetControler> self, int32_t index);

  // Moves a block of index's model from outside [first, last] (or a spare) to index.
  bool MoveBlock(int32_t index, int32_t first, int32_t last);
  // Puts the block of StreetBlocks[index] at its place, shown, and counts the placement.
  void PlaceBlock(int32_t index);
  int BlocksOfModel(int32_t index) const;

  // Loaded blocks whose index was taken meanwhile, hidden until a span needs them.
  std::vector<engine::Handle<engine::GameObject>> spares_;
  // Indices with a load in flight.
  std::vector<int32_t> loading_;
  uint64_t placements_ = 0;
};

}  // namespace game
