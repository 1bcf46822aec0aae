#pragma once
// Single models: the treasure chest, the coin, the take-off mark, the starting room's
// wall and the street blocks.
#include "Gltf.h"

namespace tools {

// The empty node in the chest where the reward's icon (a unit-sized model) is put.
inline constexpr const char* kTreasureItemAnchor = "ItemAnchor";

// Chest facing -z (towards the camera behind the dog); clips Idle and Show; lid node Lid.
// The item anchor scales a unit icon to half the chest's width: shut away inside the
// chest at rest and in Idle, raised out of it above the gold as Show opens the lid.
void BuildTreasure(Document& doc);
// Gold coin, 1 across, its face towards -z.
void BuildCoin(Document& doc);
// Striped board across the road at the origin, 8 wide, flat.
void BuildTakeOffMark(Document& doc);
// The starting room's wall with its doorway, behind z = 0, and the room's floor.
void BuildStartWall(Document& doc);

// Street block 1, 2 or 3: 500 long from z = 0, road 8 wide with its top at y = 0.
void BuildStreetBlock(Document& doc, int index, const char* name);

}  // namespace tools
