// The street blocks. Each block is 500 long (z = 0 .. 500) and joins the next one: the
// road, kerbs, pavements and lane marks are the same in every block, and nothing reaches
// past either end. The static geometry is merged by stretches of the street (see
// Block::Finish).
#include <algorithm>
#include <string>

#include "Props.h"

namespace tools {

namespace {

constexpr float kLength = 500.0f;
constexpr float kRoadHalf = 4.0f;    // road: |x| < 4, top at y = 0
constexpr float kKerbOuter = 4.25f;  // kerb stones
constexpr float kWalkOuter = 7.0f;   // pavement
constexpr float kKerbH = 0.18f;
constexpr float kWalkH = 0.15f;
// The stretches a block is cut into, and how far past its stretch a face may reach.
constexpr float kPieceLength = 100.0f;
// The cast drops any remainder, so kLength has to stay a multiple of kPieceLength. As it stands,
// 500 / 100 gives five stretches.
constexpr int kPieces = static_cast<int>(kLength / kPieceLength);
constexpr float kPieceSlack = 5.0f;

// Collects the faces of a whole street block in one MeshParts, whatever order the builders add
// them in, and turns them into nodes at the end. Pens from P and OnSurface write into this shared
// store, so Finish has to come after the last of them: faces added later reach no mesh. The block
// keeps a reference to the document, which must outlive it.
class Block {
 public:
  explicit Block(Document& doc) : doc_(doc) {}
  int Mat(const std::string& name, uint32_t srgb, float roughness = 0.85f, const Vec3& emissive = {}) {
    Material m;
    m.name = name;
    m.base = Srgb(srgb);
    m.roughness = roughness;
    m.emissive = emissive;
    // The sum tells lamps from faintly glowing surfaces: LampGlow has 1.0 + 0.85 + 0.5 = 2.35 and
    // becomes unlit, while a material with the default emissive of zero stays lit.
    m.unlit = emissive.x + emissive.y + emissive.z > 1.0f;  // lamps light themselves
    return doc_.AddMaterial(m);
  }
  Pen P(int material) { return Pen(parts_, material); }
  // A pen for what lies flat on another surface of the block (see Material::onSurface):
  // a twin of the material that says so.
  Pen OnSurface(int material) {
    // This is a copy, so renaming and flagging the twin leaves the original material as it was for
    // faces drawn with P.
    Material twin = doc_.materials()[static_cast<size_t>(material)];
    twin.name += "OnSurface";
    twin.onSurface = true;
    return Pen(parts_, doc_.AddMaterial(twin));
  }
  // One node per stretch of kPieceLength along the street, whose mesh holds a primitive
  // per material, and one more for the faces that reach well past a stretch (the long
  // ground sheets): the renderer culls each on its own bounds, so the parts of a block
  // behind the camera or past its far plane are not drawn.
  void Finish(int root) {
    std::vector<MeshParts> pieces = SplitAlongZ(parts_, kPieceLength, kPieces, kPieceSlack);
    for (size_t i = 0; i < pieces.size(); ++i) {
      // The split returns the stretches in order along z, followed by the faces that span too far.
      // With five stretches, indices 0 to 4 become Piece0 to Piece4 and index 5 becomes Spans.
      const std::string name = i < static_cast<size_t>(kPieces) ? "Piece" + std::to_string(i) : "Spans";
      // An empty stretch gets no node at all, so no mesh without faces is written.
      if (!pieces[i].empty()) doc_.SetMesh(doc_.AddNode(name, root), std::move(pieces[i]));
    }
  }

 private:
  Document& doc_;
  MeshParts parts_;
};

// Material indices in the document that the builders of all three blocks share. CommonMats fills
// them by position, so the order of the fields and the order of its list must change together.
struct StreetMats {
  int asphalt, paint, kerb, walk, seam, metal, glow, wood;
};

StreetMats CommonMats(Block& b) {
  return {b.Mat("Asphalt", 0x5B6170, 0.9f),
          b.Mat("White", 0xFAFAFA, 0.7f),
          b.Mat("Kerb", 0xC9CDD4),
          b.Mat("Pavement", 0xE6DCCB),
          b.Mat("PavementSeam", 0xC8BBA6),
          b.Mat("Metal", 0x4A4F5A, 0.5f),
          b.Mat("LampGlow", 0xFFF1C4, 0.5f, {1.0f, 0.85f, 0.5f}),
          b.Mat("Wood", 0x8D5A3B)};
}

void Road(Block& b, const StreetMats& m) {
  // The asphalt is laid in 25 m sheets, and the kerbs and pavements in 50 m lengths, so that each
  // fits inside one 100 m stretch. A single sheet of 500 would land in Spans and be drawn wherever
  // the camera stands.
  for (int i = 0; i < 20; ++i) b.P(m.asphalt).Top(-kRoadHalf, 25.0f * i, kRoadHalf, 25.0f * (i + 1), 0);
  // Dashes are 2.5 long with 2.5 between them. Each block begins and ends with half a gap, 1.25,
  // so the rhythm carries on across the join with the next block.
  for (int i = 0; i < 100; ++i) b.OnSurface(m.paint).Top(-0.08f, 5.0f * i + 1.25f, 0.08f, 5.0f * i + 3.75f, 0.01f);
  for (float s : {-1.0f, 1.0f}) {
    for (int i = 0; i < 10; ++i) {
      const float z0 = 50.0f * i, z1 = z0 + 50.0f;
      // With s = -1 the first x is larger than the second, so this call, like the others that
      // multiply both bounds by s, relies on Top accepting them in either order.
      b.OnSurface(m.paint).Top(s * 3.6f, z0, s * 3.72f, z1, 0.01f);
      // Ends that touch the next length are left out. Just the first length keeps its face at z =
      // 0 and the last one its face at z = 500.
      const uint32_t ends = (i > 0 ? kBack : 0u) | (i < 9 ? kFront : 0u);
      // The kerb leaves out the side that touches the pavement, and the pavement the side that
      // touches the kerb. The kerb is 0.03 higher, so the pavement's missing side is fully hidden
      // behind it.
      b.P(m.kerb).BoxFromTo({s > 0 ? kRoadHalf : -kKerbOuter, 0, z0}, {s > 0 ? kKerbOuter : -kRoadHalf, kKerbH, z1},
                            kBottom | ends | (s > 0 ? kRight : kLeft));
      b.P(m.walk).BoxFromTo({s > 0 ? kKerbOuter : -kWalkOuter, 0, z0}, {s > 0 ? kWalkOuter : -kKerbOuter, kWalkH, z1},
                            kBottom | ends | (s > 0 ? kLeft : kRight));
    }
    // Starting at 4 and stopping before 500 keeps the seams inside the block: one centred on z =
    // 500 would reach 0.04 past the end.
    for (float z = 4.0f; z < kLength; z += 4.0f)
      b.OnSurface(m.seam).Top(s * kKerbOuter, z - 0.04f, s * kWalkOuter, z + 0.04f, kWalkH + 0.003f);
  }
}

void Crosswalk(Block& b, const StreetMats& m, float z) {
  for (int i = 0; i < 12; ++i) {
    // Bars run from x = -3.3 to 3.3. The outermost edge, 3.47, stays inside the side line at 3.6,
    // and the two middle bars begin at |x| = 0.13, which leaves room for the centre dashes of half
    // width 0.08.
    const float x = -3.3f + 0.6f * static_cast<float>(i);
    b.OnSurface(m.paint).Top(x - 0.17f, z - 1.5f, x + 0.17f, z + 1.5f, 0.012f);
  }
}

// A street lamp on the pavement at side s (+1 right, -1 left), leaning over the road.
void Lamp(Block& b, const StreetMats& m, float s, float z) {
  const float x = s * 6.6f;
  b.P(m.metal).At({x, kWalkH, z}).Prism(6, 0.08f, 0.06f, 4.2f, 0, false);
  // The arm runs from the pole towards the road, to a lower x on the right side and a higher one
  // on the left. BoxFromTo wants the smaller corner first, hence min and max.
  b.P(m.metal).BoxFromTo({std::min(x, x - s * 1.1f), 4.25f, z - 0.05f}, {std::max(x, x - s * 1.1f), 4.35f, z + 0.05f});
  const float hx = x - s * 1.1f;
  b.P(m.metal).BoxFromTo({hx - 0.3f, 4.15f, z - 0.18f}, {hx + 0.3f, 4.35f, z + 0.18f}, kBottom);
  // The glowing panel hangs 0.01 under the open bottom of the lamp head. It faces straight down,
  // so the vertical cannot say which way up it is; z is given instead.
  b.P(m.glow).Rect({hx, 4.14f, z}, {0, -1, 0}, 0.5f, 0.28f, {0, 0, 1});
}

// Takes six draws from the shared generator whichever colours are chosen, so the choice does not
// shift what is placed after the tree. The trunk's top, at 1.9 times size, ends inside the main
// crown, whose lowest point is at about 1.15 times size, so it needs no cap.
void Tree(Block& b, int trunk, int leavesA, int leavesB, const Vec3& at, float size, Rng& rng) {
  b.P(trunk).At(at).Prism(6, 0.2f * size, 0.14f * size, 1.9f * size, rng.Range(0, 60), false);
  const int leaves = rng.Chance(0.5f) ? leavesA : leavesB;
  b.P(leaves).At(at + Vec3{0, 2.5f * size, 0}).Turned(RotY(rng.Range(0, 90))).Ico(1.35f * size);
  // The second, smaller crown takes the colour the first one did not get, so every tree shows both
  // greens.
  b.P(leaves == leavesA ? leavesB : leavesA)
      .At(at + Vec3{rng.Range(-0.5f, 0.5f) * size, 3.3f * size, rng.Range(-0.5f, 0.5f) * size})
      .Turned(RotY(rng.Range(0, 90)))
      .Ico(0.9f * size);
}

void Pine(Block& b, int trunk, int leaves, const Vec3& at, float size) {
  b.P(trunk).At(at).Prism(5, 0.18f * size, 0.12f * size, 1.2f * size, 0, false);
  b.P(leaves).At(at + Vec3{0, 0.9f * size, 0}).Prism(8, 1.3f * size, 0, 2.0f * size, 0, true);
  // The upper cone is turned by 22.5 degrees, half the 45 degree step of eight sides, so its edges
  // fall between those of the lower one.
  b.P(leaves).At(at + Vec3{0, 2.1f * size, 0}).Prism(8, 0.95f * size, 0, 1.7f * size, 22.5f, false);
}

// A bench whose seat faces along (fx, 0, fz) (one of the axes).
void Bench(Block& b, const StreetMats& m, const Vec3& at, float facing) {
  // Before the turn the seat looks along +z, with its back at z = -0.22. RotY(90) takes that to +x
  // and RotY(-90) to -x.
  const Pen p = b.P(m.wood).At(at).Turned(RotY(facing));
  p.At({0, 0.45f, 0}).Box({1.6f, 0.08f, 0.45f}, kBottom);
  p.At({0, 0.8f, -0.22f}).Box({1.6f, 0.35f, 0.06f});
  for (float x : {-0.7f, 0.7f}) p.With(m.metal).At({x, 0.21f, 0}).Box({0.08f, 0.42f, 0.4f}, kBottom | kTop);
}

void Ground(Document& doc, int root, float width) {
  const int g = doc.AddNode("Ground", root);
  // The node carries no mesh, just a box for collisions. The box is 1 high and centred at y =
  // -0.5, so its top lies at y = 0, level with the road; its z centre is half the block's length
  // because the block starts at z = 0.
  doc.node(g).extras = {{"collider", "box"},
                        {"size", {width, 1.0, static_cast<double>(kLength)}},
                        {"center", {0.0, -0.5, static_cast<double>(kLength) * 0.5}}};
}

// A house with its front to the road at |x| = front, from z0 to z0 + w along the street.
struct HouseLook {
  // Material indices, as returned by Block::Mat.
  int wall, roof, glass, frame, door;
};

// Builds the walls as one box, then the roof, an optional chimney and flat windows laid just off
// the walls. How many draws it takes from rng depends on the chimney, which needs two more for its
// place.
void House(Block& b, const HouseLook& h, float s, float front, float z0, float w, float depth, int floors, Rng& rng) {
  // Swaps the ends for the left side so that x0 < x1 holds on both sides. With front 11 and depth
  // 6 that gives 11 to 17 on the right and -17 to -11 on the left.
  const float x0 = s > 0 ? front : -(front + depth), x1 = s > 0 ? front + depth : -front;
  const float z1 = z0 + w, height = 3.0f * static_cast<float>(floors) + 0.3f;
  b.P(h.wall).BoxFromTo({x0, 0, z0}, {x1, height, z1}, kBottom);
  // Roof: a gable, its ridge along the street or across it.
  const float o = 0.35f, rise = rng.Range(1.6f, 2.4f), top = height + rise;
  const bool along = rng.Chance(0.6f);
  const float xm = (x0 + x1) * 0.5f, zm = (z0 + z1) * 0.5f;
  const Vec3 lo[4] = {
      {x0 - o, height, z0 - o}, {x1 + o, height, z0 - o}, {x1 + o, height, z1 + o}, {x0 - o, height, z1 + o}};
  Vec3 hi[4];
  // The gable is a box whose upper four corners fall together in pairs, forming a ridge. Pairing 0
  // with 1 and 2 with 3 runs the ridge along z; pairing 0 with 3 and 1 with 2 runs it along x. The
  // top face then has no area, which is why kTop is left out below.
  if (along) {
    hi[0] = hi[1] = {xm, top, z0 - o};
    hi[2] = hi[3] = {xm, top, z1 + o};
  } else {
    hi[0] = hi[3] = {x0 - o, top, zm};
    hi[1] = hi[2] = {x1 + o, top, zm};
  }
  const Vec3 c[8] = {lo[0], lo[1], lo[2], lo[3], hi[0], hi[1], hi[2], hi[3]};
  b.P(h.roof).Hexa(c, kTop);
  if (rng.Chance(0.5f)) {
    const float cx = Lerp(x0, x1, rng.Range(0.25f, 0.75f)), cz = Lerp(z0, z1, rng.Range(0.2f, 0.8f));
    // The chimney has no bottom, so it has to start inside the roof. For a 7 m house with the
    // lowest rise, 1.6, and the ridge across, the roof at the chimney's outer edge is 1.4 / 3.85 *
    // 1.6 = 0.58 above the eaves, just over the 0.5 used here.
    b.P(h.roof).BoxFromTo({cx - 0.35f, height + 0.5f, cz - 0.35f}, {cx + 0.35f, top + 0.4f, cz + 0.35f}, kBottom);
  }
  // Windows (darker quads in white frames) on the road side, and on the side the camera sees.
  const float fx = s > 0 ? x0 : x1;
  const Vec3 out{-s, 0, 0};
  // One column per 2.6 m, but at least two. A width of 7 gives two columns with the door in the
  // second; a width of 9 gives three with the door in the middle. Suburb repeats this sum to find
  // the door, so change both together.
  const int cols = std::max(2, static_cast<int>(w / 2.6f));
  const int doorCol = cols / 2;
  for (int f = 0; f < floors; ++f) {
    const float y = 1.6f + 3.0f * static_cast<float>(f);
    for (int i = 0; i < cols; ++i) {
      const float z = z0 + w * (static_cast<float>(i) + 0.5f) / static_cast<float>(cols);
      if (f == 0 && i == doorCol) {
        // The frame lies 0.02 and the door 0.03 in front of the wall, so the door covers the
        // middle of its frame. The windows are layered the same way.
        b.OnSurface(h.frame).Rect({fx - s * 0.02f, 1.15f, z}, out, 1.3f, 2.3f);
        b.OnSurface(h.door).Rect({fx - s * 0.03f, 1.05f, z}, out, 1.05f, 2.1f);
        continue;
      }
      b.OnSurface(h.frame).Rect({fx - s * 0.02f, y, z}, out, 1.3f, 1.5f);
      b.OnSurface(h.glass).Rect({fx - s * 0.03f, y, z}, out, 1.0f, 1.2f);
    }
    b.OnSurface(h.glass).Rect({(x0 + x1) * 0.5f, y, z0 - 0.02f}, {0, 0, -1}, 1.0f, 1.2f);
  }
}

// ---------------------------------------------------------------------------------------
// Map01: a suburb of pastel houses, lawns, hedges and trees.

void Suburb(Document& doc, int root) {
  Block b(doc);
  const StreetMats m = CommonMats(b);
  const int grass = b.Mat("Grass", 0x8BCB5F, 0.95f);
  const int walls[4] = {b.Mat("WallPink", 0xF7C6D0), b.Mat("WallMint", 0xBDEBD2), b.Mat("WallSky", 0xBFDFF5),
                        b.Mat("WallLemon", 0xFFF0A8)};
  const int roofs[2] = {b.Mat("RoofRed", 0xD9534F), b.Mat("RoofSlate", 0x6F7FA0)};
  const int glass = b.Mat("Glass", 0x3E5878, 0.3f);
  const int leavesA = b.Mat("Leaves", 0x5DBB63, 0.9f), leavesB = b.Mat("LeavesDark", 0x3E9B4F, 0.9f);
  Road(b, m);
  Crosswalk(b, m, 250.0f);
  // One generator serves the whole block, left side first. An extra draw anywhere changes every
  // lot after it, on the right side as well.
  Rng rng(0x5EED0001);
  for (float s : {-1.0f, 1.0f}) {
    for (int i = 0; i < 10; ++i) b.P(grass).Top(s * kWalkOuter, 50.0f * i, s * 45.0f, 50.0f * (i + 1), 0.02f);
    float z = 2.0f;
    while (true) {
      const float lot = rng.Range(11.0f, 15.0f);
      if (z + lot > kLength - 2.0f) break;
      // The upper limit keeps at least 2.5 m of the lot free. The smallest lot, 11, allows up to
      // 8.5, so the range never turns round, and the offset drawn for hz below always has at least
      // 1 m to choose from.
      const float w = rng.Range(7.0f, std::min(10.0f, lot - 2.5f));
      const float depth = rng.Range(6.0f, 9.0f), front = rng.Range(11.0f, 13.0f);
      const float hz = z + rng.Range(0.5f, lot - w - 0.5f);
      const HouseLook look{walls[rng.Int(0, 3)], roofs[rng.Int(0, 1)], glass, m.paint, m.wood};
      House(b, look, s, front, hz, w, depth, rng.Chance(0.55f) ? 2 : 1, rng);
      // The path to the door, the front boundary (hedge or white fence) and the garden.
      const float dz = hz + w * (static_cast<float>(std::max(2, static_cast<int>(w / 2.6f)) / 2) + 0.5f) /
                                static_cast<float>(std::max(2, static_cast<int>(w / 2.6f)));
      // dz is the middle of the door column as House lays it out: a house 9 wide has its door at
      // hz + 4.5, one 7 wide at hz + 7 * 1.5 / 2 = hz + 5.25.
      b.OnSurface(m.walk).Top(s * kWalkOuter, dz - 0.6f, s * front, dz + 0.6f, 0.03f);
      const float fx = s * 7.6f;
      if (rng.Chance(0.5f)) {
        // The two hedges leave a gap of 1.8 round the path, which is 1.2 wide. The door is always
        // far enough from both ends of the lot for each piece to have a positive length.
        b.P(leavesB).BoxFromTo({fx - 0.35f, 0, z + 0.4f}, {fx + 0.35f, 0.9f, dz - 0.9f}, kBottom);
        b.P(leavesB).BoxFromTo({fx - 0.35f, 0, dz + 0.9f}, {fx + 0.35f, 0.9f, z + lot - 0.4f}, kBottom);
      } else {
        for (float pz = z + 0.5f; pz < z + lot - 0.4f; pz += 2.4f) {
          if (std::abs(pz - dz) < 1.0f) continue;
          b.P(m.paint).BoxFromTo({fx - 0.06f, 0, pz - 0.06f}, {fx + 0.06f, 1.0f, pz + 0.06f}, kBottom);
        }
        for (float y : {0.4f, 0.8f}) {
          b.P(m.paint).BoxFromTo({fx - 0.03f, y, z + 0.5f}, {fx + 0.03f, y + 0.1f, dz - 0.9f}, 0);
          b.P(m.paint).BoxFromTo({fx - 0.03f, y, dz + 0.9f}, {fx + 0.03f, y + 0.1f, z + lot - 0.4f}, 0);
        }
      }
      const int trees = rng.Int(1, 2);
      for (int t = 0; t < trees; ++t) {
        // Keeps the trunk 3 m from the block's ends. The largest tree spreads about 1.75 from its
        // trunk, so no crown crosses into the next block.
        const float tz = std::clamp(z + rng.Range(1.5f, lot - 1.5f), 3.0f, kLength - 3.0f);
        const float tx = s * (rng.Chance(0.5f) ? rng.Range(8.6f, front - 1.6f) : front + depth + rng.Range(2.0f, 6.0f));
        Tree(b, m.wood, leavesA, leavesB, {tx, 0, tz}, rng.Range(0.85f, 1.25f), rng);
      }
      b.P(leavesA).At({s * (front - 0.7f), 0.3f, hz + rng.Range(0.8f, w - 0.8f)}).Ico(rng.Range(0.55f, 0.8f));
      z += lot;
    }
    // The left row starts half a spacing later than the right, so lamps alternate across the road.
    // Both rows keep their 25 m step over the join between blocks.
    for (float lz = s > 0 ? 12.5f : 25.0f; lz < kLength; lz += 25.0f) Lamp(b, m, s, lz);
  }
  b.Finish(root);
  Ground(doc, root, 90.0f);
}

// ---------------------------------------------------------------------------------------
// Map02: a town street of shops with awnings and signs.

void Town(Document& doc, int root) {
  Block b(doc);
  const StreetMats m = CommonMats(b);
  const int walls[5] = {b.Mat("WallBrick", 0xC8553D), b.Mat("WallCream", 0xF2E3C6), b.Mat("WallTeal", 0x4FB0A5),
                        b.Mat("WallMustard", 0xE8B84A), b.Mat("WallRose", 0xE88D9B)};
  const int awnings[3] = {b.Mat("AwningRed", 0xE53935, 0.8f), b.Mat("AwningGreen", 0x2E9E5B, 0.8f),
                          b.Mat("AwningBlue", 0x2F6FD0, 0.8f)};
  const int glass = b.Mat("Glass", 0x3E5878, 0.3f), roof = b.Mat("RoofFlat", 0x7B7F89);
  const int leaves = b.Mat("Leaves", 0x5DBB63, 0.9f), leavesB = b.Mat("LeavesDark", 0x3E9B4F, 0.9f);
  Road(b, m);
  Crosswalk(b, m, 125.0f);
  Crosswalk(b, m, 375.0f);
  Rng rng(0x5EED0002);
  constexpr float front = 7.5f, depth = 10.0f;
  for (float s : {-1.0f, 1.0f}) {
    b.P(m.walk).Top(s * kWalkOuter, 0, s * front, kLength, kWalkH);
    // One sheet under and behind the shops. It and the strip of pavement above run the whole
    // length, so they end up in Spans.
    b.P(roof).Top(s * front, 0, s * 45.0f, kLength, 0.02f);
    float z = 0.5f;
    while (true) {
      const float w = rng.Range(7.0f, 11.0f);
      if (z + w > kLength - 0.5f) break;
      const int floors = rng.Int(2, 4);
      const float height = 3.2f * static_cast<float>(floors) + 0.6f;
      const float x0 = s > 0 ? front : -(front + depth), x1 = s > 0 ? front + depth : -front;
      const float z1 = z + w, fx = s > 0 ? x0 : x1;
      const Vec3 out{-s, 0, 0};
      const int wall = walls[rng.Int(0, 4)], awning = awnings[rng.Int(0, 2)];
      b.P(wall).BoxFromTo({x0, 0, z}, {x1, height, z1}, kBottom);
      // A ledge round the top of the wall, 0.3 out over the street. The side decides which x is
      // smaller, so min and max order the corners.
      b.P(wall).BoxFromTo({std::min(fx - s * 0.3f, fx + s * depth), height - 0.4f, z},
                          {std::max(fx - s * 0.3f, fx + s * depth), height, z1}, kBottom);
      // Shop front: a big window in a white frame, a door, the awning and a sign.
      b.OnSurface(m.paint).Rect({fx - s * 0.02f, 1.55f, z + w * 0.5f}, out, w - 1.0f, 2.7f);
      // The window is shifted by 0.7 to make room for the door. On a front of width w it covers
      // 0.7 to w - 2.1, the door covers w - 1.85 to w - 0.75, and the white frame behind both
      // covers 0.5 to w - 0.5.
      b.OnSurface(glass).Rect({fx - s * 0.03f, 1.6f, z + w * 0.5f - 0.7f}, out, w - 2.8f, 2.2f);
      b.OnSurface(m.wood).Rect({fx - s * 0.03f, 1.15f, z1 - 1.3f}, out, 1.1f, 2.2f);
      const float xa = fx - s * 0.02f, xb = fx - s * 1.5f;
      // Rounds down to whole stripes, then widens them to fill the awning: a shop 7 wide has 6.4 /
      // 0.9, so 7 stripes of about 0.91.
      const int stripes = std::max(4, static_cast<int>((w - 0.6f) / 0.9f));
      const float sw = (w - 0.6f) / static_cast<float>(stripes);
      for (int i = 0; i < stripes; ++i) {
        const float za = z + 0.3f + sw * static_cast<float>(i), zb = za + sw;
        const int mat = i % 2 ? m.paint : awning;
        const Vec3 A{xa, 3.2f, za}, B{xb, 2.7f, za}, C{xb, 2.7f, zb}, D{xa, 3.2f, zb};
        // On the left side the awning slopes the other way in x, which reverses the winding, so
        // the corners are listed backwards to keep the cloth facing up.
        if (s > 0) {
          b.P(mat).Quad(A, B, C, D);
        } else {
          b.P(mat).Quad(A, D, C, B);
        }
        b.P(mat).Rect({xb, 2.55f, (za + zb) * 0.5f}, out, sw, 0.3f);
      }
      b.P(awning).BoxFromTo({std::min(fx, fx - s * 0.15f), 3.5f, z + 1.0f},
                            {std::max(fx, fx - s * 0.15f), 4.2f, z1 - 1.0f}, kBottom);
      b.OnSurface(m.paint).Rect({fx - s * 0.16f, 3.85f, z + w * 0.5f}, out, (w - 2.0f) * 0.6f, 0.22f);
      // Starts at 1 because the shop front takes up the ground floor.
      for (int f = 1; f < floors; ++f) {
        const float y = 3.2f * static_cast<float>(f) + 1.7f;
        const int cols = std::max(2, static_cast<int>(w / 2.3f));
        for (int i = 0; i < cols; ++i) {
          const float wz = z + w * (static_cast<float>(i) + 0.5f) / static_cast<float>(cols);
          b.OnSurface(m.paint).Rect({fx - s * 0.02f, y, wz}, out, 1.2f, 1.7f);
          b.OnSurface(glass).Rect({fx - s * 0.03f, y + 0.05f, wz}, out, 0.95f, 1.4f);
        }
      }
      if (rng.Chance(0.35f)) {
        const float rx = Lerp(x0, x1, rng.Range(0.3f, 0.7f));
        b.P(roof).BoxFromTo({rx - 0.8f, height, z + 1.5f}, {rx + 0.8f, height + 1.0f, z + 3.0f}, kBottom);
      }
      // Most shops stand wall to wall; about one in seven is followed by an alley of 2 to 3 m.
      z = z1 + (rng.Chance(0.15f) ? rng.Range(2.0f, 3.0f) : 0.0f);
    }
    for (float pz = s > 0 ? 12.0f : 24.0f; pz < kLength - 6.0f; pz += 24.0f) {
      Lamp(b, m, s, pz);
      const float tz = pz + 6.0f;
      b.P(m.kerb).BoxFromTo({s * 5.9f - 0.6f, kWalkH, tz - 0.6f}, {s * 5.9f + 0.6f, kWalkH + 0.5f, tz + 0.6f}, kBottom);
      Tree(b, m.wood, leaves, leavesB, {s * 5.9f, kWalkH + 0.5f, tz}, 0.7f, rng);
      if (rng.Chance(0.4f)) Bench(b, m, {s * 6.3f, kWalkH, pz + 12.0f}, s > 0 ? -90.0f : 90.0f);
    }
  }
  b.Finish(root);
  Ground(doc, root, 90.0f);
}

// ---------------------------------------------------------------------------------------
// Map03: the seaside promenade on the left, a park with villas on the right.

void Seaside(Document& doc, int root) {
  Block b(doc);
  const StreetMats m = CommonMats(b);
  const int grass = b.Mat("Grass", 0x8BCB5F, 0.95f), sand = b.Mat("Sand", 0xF3DFA2, 0.95f);
  Material waterM{"Sea", Srgb(0x4FC3E8), 0.0f, 0.25f, {0.0f, 0.03f, 0.05f}, false};
  const int water = doc.AddMaterial(waterM);
  const int huts[3] = {b.Mat("HutCoral", 0xFF8A80), b.Mat("HutAqua", 0x80DEEA), b.Mat("HutSun", 0xFFE082)};
  const int roof = b.Mat("RoofRed", 0xD9534F), glass = b.Mat("Glass", 0x3E5878, 0.3f);
  const int leaves = b.Mat("Leaves", 0x5DBB63, 0.9f), leavesB = b.Mat("LeavesDark", 0x3E9B4F, 0.9f);
  const int rail = b.Mat("Railing", 0x2F6FD0, 0.6f);
  // Palm fronds and sails are single sheets, seen from both sides.
  Material frondM{"PalmFronds", Srgb(0x4CAF50), 0.0f, 0.9f, {}, true};
  const int fronds = doc.AddMaterial(frondM);
  Material sailM{"Sail", Srgb(0xFAFAFA), 0.0f, 0.8f, {}, true};
  const int sail = doc.AddMaterial(sailM);
  Road(b, m);
  Rng rng(0x5EED0003);

  // Left: sea wall, railing, beach, huts, parasols, palms, the sea and a lighthouse.
  constexpr float wallX = -7.3f, beachTop = -0.8f, shore = -26.0f;
  b.P(m.kerb).BoxFromTo({wallX, beachTop - 0.4f, 0}, {-kWalkOuter, kWalkH, kLength}, kBottom | kBack | kFront | kRight);
  for (int i = 0; i < 10; ++i) {
    const float z0 = 50.0f * i, z1 = z0 + 50.0f;
    // The sand falls from -0.8 at the sea wall to -1.15 at the shore, which leaves its edge 0.05
    // above the water at -1.2.
    b.P(sand).Quad({wallX, beachTop, z0}, {shore, -1.15f, z0}, {shore, -1.15f, z1}, {wallX, beachTop, z1});
    // The foam straddles the shoreline: its inner edge lies about 0.02 over the sand and its outer
    // edge 0.01 over the water.
    b.OnSurface(m.paint).Quad({shore + 0.4f, -1.12f, z0}, {shore - 0.8f, -1.19f, z0}, {shore - 0.8f, -1.19f, z1},
                      {shore + 0.4f, -1.12f, z1});
    for (float y : {0.65f, 1.05f})
      b.P(rail).BoxFromTo({-7.14f, kWalkH + y, z0 + 0.1f}, {-7.06f, kWalkH + y + 0.07f, z1 - 0.1f}, 0);
  }
  b.P(water).Top(shore, 0, -140.0f, kLength, -1.2f);
  // Posts run from 2 to 498 in steps of 4, so the spacing is also 4 across the join between
  // blocks.
  for (float pz = 2.0f; pz < kLength; pz += 4.0f) {
    b.P(m.paint).BoxFromTo({-7.15f, kWalkH, pz - 0.05f}, {-7.05f, kWalkH + 1.15f, pz + 0.05f}, kBottom);
  }
  for (float hz = 8.0f; hz < kLength - 6.0f; hz += rng.Range(9.0f, 14.0f)) {
    const int hut = huts[rng.Int(0, 2)];
    const float x = rng.Range(-13.5f, -11.0f);
    b.P(hut).BoxFromTo({x - 1.3f, beachTop - 0.4f, hz - 1.3f}, {x + 1.3f, beachTop + 2.2f, hz + 1.3f}, kBottom);
    const Vec3 c[8] = {{x - 1.6f, beachTop + 2.2f, hz - 1.6f}, {x + 1.6f, beachTop + 2.2f, hz - 1.6f},
                       {x + 1.6f, beachTop + 2.2f, hz + 1.6f}, {x - 1.6f, beachTop + 2.2f, hz + 1.6f},
                       {x, beachTop + 3.3f, hz - 1.6f},        {x, beachTop + 3.3f, hz - 1.6f},
                       {x, beachTop + 3.3f, hz + 1.6f},        {x, beachTop + 3.3f, hz + 1.6f}};
    b.P(m.paint).Hexa(c, kTop);
    b.OnSurface(m.paint).Rect({x + 1.31f, beachTop + 0.9f, hz}, {1, 0, 0}, 0.9f, 1.8f);
    if (rng.Chance(0.6f)) {
      const Vec3 at{rng.Range(-21.0f, -16.0f), beachTop - 0.1f, hz + rng.Range(-3.0f, 3.0f)};
      b.P(m.paint).At(at).Prism(5, 0.04f, 0.04f, 2.2f, 0, false);
      const int a = huts[rng.Int(0, 2)];
      b.P(a)
          .Painted([=, &m](const Vec3& p, const Vec3&) {
            // Atan2 gives -180 to 180 degrees; adding kPi makes it 0 to 360, and eighths of that
            // number the sectors to match the cone's eight sides. Odd sectors are white, even ones
            // coloured. A full 360 gives sector 8, which is even and so agrees with sector 0. The
            // position is measured from the pole, so p has to be in the block's coordinates.
            const float ang = Atan2(p.x - at.x, p.z - at.z) + kPi;
            return static_cast<int>(ang / (kPi / 4)) % 2 ? m.paint : a;
          })
          .At(at + Vec3{0, 1.8f, 0})
          .Prism(8, 1.3f, 0.0f, 0.55f, 0, true);
    }
  }
  for (float pz = 20.0f; pz < kLength - 10.0f; pz += rng.Range(22.0f, 34.0f)) {
    const Vec3 base{rng.Range(-18.0f, -15.0f), beachTop - 0.15f, pz};
    std::vector<Vec3> trunk;
    std::vector<float> radii;
    const float lean = rng.Range(-0.8f, 0.8f);
    for (int k = 0; k <= 4; ++k) {
      const float t = static_cast<float>(k) / 4.0f;
      // The squared terms bend the trunk gradually: it leaves the sand upright and its top, 5 m
      // up, is shifted by twice lean in x and 0.4 in z.
      trunk.push_back(base + Vec3{lean * t * t * 2.0f, 5.0f * t, 0.4f * t * t});
      radii.push_back(Lerp(0.22f, 0.13f, t));
    }
    b.P(m.wood).Tube(trunk, radii, 5, {1, 0, 0}, false);
    const Vec3 top = trunk.back();
    for (int f = 0; f < 6; ++f) {
      const float a = Radians(60.0f * static_cast<float>(f) + 15.0f);
      const Vec3 dir{Cos(a), 0, Sin(a)};
      const Vec3 side{-dir.z, 0, dir.x};
      // Each frond rises 0.35 to its widest point and then droops to 0.5 below the crown at its
      // tip.
      const Vec3 mid = top + dir * 1.4f + Vec3{0, 0.35f, 0}, tip = top + dir * 2.7f + Vec3{0, -0.5f, 0};
      b.P(fronds).Quad(top + side * 0.15f, mid + side * 0.45f, mid - side * 0.45f, top - side * 0.15f);
      b.P(fronds).Tri(mid + side * 0.45f, tip, mid - side * 0.45f);
    }
  }
  {
    const Vec3 at{-24.0f, -1.2f, 260.0f};
    for (int i = 0; i < 5; ++i) {
      const float y0 = 1.6f * static_cast<float>(i);
      // Each drum narrows by 0.1 and the next starts at that radius, so the tower tapers without
      // steps: drum 0 ends at 1.5, where drum 1 begins. Five drums of 1.6 reach 8.0, the height of
      // the lamp room.
      b.P(i % 2 ? m.paint : roof).At(at + Vec3{0, y0, 0}).Prism(10, 1.6f - 0.1f * i, 1.5f - 0.1f * i, 1.6f, 0, false);
    }
    b.P(m.glow).At(at + Vec3{0, 8.0f, 0}).Prism(8, 0.9f, 0.9f, 1.0f, 0, false);
    b.P(roof).At(at + Vec3{0, 9.0f, 0}).Prism(8, 1.2f, 0.0f, 1.0f, 0, true);
  }
  for (int i = 0; i < 4; ++i) {
    const Vec3 at{-45.0f - 15.0f * static_cast<float>(i % 2), -1.2f, 60.0f + 120.0f * static_cast<float>(i)};
    // The hull is a box with a lower face smaller than its deck. The lower face lies at the
    // water's level and is left out.
    const Vec3 c[8] = {at + Vec3{-0.6f, 0, -1.8f},  at + Vec3{0.6f, 0, -1.8f},     at + Vec3{0.6f, 0, 1.8f},
                       at + Vec3{-0.6f, 0, 1.8f},   at + Vec3{-1.0f, 0.7f, -2.4f}, at + Vec3{1.0f, 0.7f, -2.4f},
                       at + Vec3{1.0f, 0.7f, 2.4f}, at + Vec3{-1.0f, 0.7f, 2.4f}};
    b.P(huts[i % 3]).Hexa(c, kBottom);
    b.P(m.wood).At(at + Vec3{0, 0.7f, 0}).Prism(4, 0.05f, 0.05f, 3.5f, 0, false);
    b.P(sail).Tri(at + Vec3{0, 1.0f, -0.1f}, at + Vec3{0, 1.0f, -1.9f}, at + Vec3{0, 4.1f, -0.1f});
  }
  for (float bz = 15.0f; bz < kLength - 5.0f; bz += 30.0f) Bench(b, m, {-6.4f, kWalkH, bz}, -90.0f);

  // Right: an iron fence, the park with paths, trees, bushes, flower beds and a pond, villas behind.
  for (int i = 0; i < 10; ++i) {
    const float z0 = 50.0f * i;
    b.P(grass).Top(kWalkOuter, z0, 45.0f, z0 + 50.0f, 0.02f);
    for (float y : {0.5f, 1.1f}) b.P(m.metal).BoxFromTo({7.32f, y, z0 + 0.2f}, {7.38f, y + 0.06f, z0 + 49.8f}, 0);
  }
  for (float pz = 1.5f; pz < kLength; pz += 3.0f) {
    b.P(m.metal).At({7.35f, 0, pz}).Prism(4, 0.05f, 0.05f, 1.35f, 45.0f, false);
  }
  b.OnSurface(m.walk).Top(13.0f, 0, 15.0f, kLength, 0.04f);
  for (float pz = 40.0f; pz < kLength; pz += 80.0f) b.OnSurface(m.walk).Top(7.4f, pz - 1.0f, 13.0f, pz + 1.0f, 0.04f);
  {
    std::vector<Vec3> pond;
    // The angle counts down so that the corners run anticlockwise from above and the water faces
    // up.
    for (int i = 11; i >= 0; --i) {
      const float a = 2 * kPi * static_cast<float>(i) / 12.0f;
      pond.push_back({21.0f + 4.5f * Cos(a), 0.05f, 180.0f + 9.0f * Sin(a)});
    }
    b.OnSurface(water).Poly(pond);
  }
  const int flowers[3] = {huts[0], huts[2], b.Mat("Flower", 0xFFFFFF)};
  for (float fz = 25.0f; fz < kLength - 10.0f; fz += 48.0f) {
    b.P(m.wood).BoxFromTo({9.0f, 0, fz - 2.0f}, {11.5f, 0.3f, fz + 2.0f}, kBottom);
    for (int i = 0; i < 6; ++i) {
      b.P(flowers[i % 3])
          .At({9.5f + 0.75f * static_cast<float>(i % 3), 0.3f, fz - 1.2f + 1.2f * static_cast<float>(i / 3) * 2})
          .Ico(0.32f);
    }
  }
  for (float tz = 6.0f; tz < kLength - 4.0f; tz += rng.Range(7.0f, 11.0f)) {
    const float tx = rng.Chance(0.5f) ? rng.Range(9.0f, 12.0f) : rng.Range(16.0f, 25.0f);
    // Keeps trees out of the pond, which covers x 16.5 to 25.5 and z 171 to 189, with a margin for
    // their crowns. The loop's step still draws the next distance, so skipping one does not stall
    // it.
    if (std::abs(tz - 180.0f) < 12.0f && tx > 15.0f) continue;
    if (rng.Chance(0.35f)) {
      Pine(b, m.wood, leavesB, {tx, 0, tz}, rng.Range(0.9f, 1.3f));
    } else {
      Tree(b, m.wood, leaves, leavesB, {tx, 0, tz}, rng.Range(0.9f, 1.3f), rng);
    }
    if (rng.Chance(0.5f))
      b.P(leaves).At({tx + rng.Range(-2.5f, 2.5f), 0.3f, tz + rng.Range(2.0f, 3.0f)}).Ico(rng.Range(0.5f, 0.8f));
  }
  for (float bz = 10.0f; bz < kLength - 5.0f; bz += 36.0f) Bench(b, m, {12.4f, 0.04f, bz}, -90.0f);
  const HouseLook villas[3] = {{huts[0], roof, glass, m.paint, m.wood},
                               {huts[1], roof, glass, m.paint, m.wood},
                               {b.Mat("WallWhite", 0xF8F4EC), roof, glass, m.paint, m.wood}};
  // The last villa may start just short of 484; with the greatest width, 11, it ends before 495,
  // inside the block.
  for (float vz = 4.0f; vz < kLength - 16.0f; vz += rng.Range(18.0f, 26.0f)) {
    House(b, villas[rng.Int(0, 2)], 1.0f, 29.0f, vz, rng.Range(8.0f, 11.0f), rng.Range(7.0f, 9.0f), rng.Int(1, 2), rng);
  }
  // Lamps change sides every 25 m, starting on the left at 12.5, so each side has one every 50 m.
  for (int i = 0; i < 20; ++i) Lamp(b, m, i % 2 ? 1.0f : -1.0f, 12.5f + 25.0f * static_cast<float>(i));
  b.Finish(root);
  Ground(doc, root, 90.0f);
}

}  // namespace

// Any index other than 1 or 2 gives the seaside block, so a wrong number is not reported. The name
// goes to the root node, under which each builder hangs its pieces and the ground collider.
void BuildStreetBlock(Document& doc, int index, const char* name) {
  const int root = doc.AddNode(name);
  switch (index) {
    case 1:
      return Suburb(doc, root);
    case 2:
      return Town(doc, root);
    default:
      return Seaside(doc, root);
  }
}

}  // namespace tools
