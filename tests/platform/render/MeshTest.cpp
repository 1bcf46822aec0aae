/*
 * Checks the geometry behind the renderer: the shapes a MeshBuilder makes, the rules a Mesh must
 * meet, its packed form, the Bounds arithmetic and the materials a renderer owns. The packing
 * tests share a pattern: keep an unpacked copy, pack the mesh, act on it, then compare every list
 * bit for bit. Order matters in them, because reading a list of a packed mesh unpacks it, while
 * counts, ranges, bounds and byte size can be read without doing so. Anything about the packed
 * state must therefore be checked before the lists are compared.
 */
#include <cmath>
#include <cstring>
#include <glm/gtc/matrix_transform.hpp>
#include <limits>
#include <string>

#include "platform/render/Bounds.h"
#include "platform/render/RenderTestSupport.h"

using namespace engine;
using namespace render_test;

namespace {

// A mesh with the facts it should meet: the size of its bounds, and whether its surface closes
// around the origin, which decides if "outside" can be tested.
struct Shape {
  const char* name;
  std::shared_ptr<Mesh> mesh;
  glm::vec3 size;
  bool closed;
};

// All shapes are centred on the origin; the outward test for closed shapes depends on that.
std::vector<Shape> Shapes() {
  return {
      {"box", MeshBuilder::MakeBox({1, 2, 3}), {1, 2, 3}, true},
      {"sphere", MeshBuilder::MakeSphere(0.5f, 16, 8), {1, 1, 1}, true},
      {"cylinder", MeshBuilder::MakeCylinder(0.5f, 2.0f, 12), {1, 2, 1}, true},
      {"quad", MeshBuilder::MakeQuad({2, 1}), {2, 1, 0}, false},
  };
}

TEST(RenderMeshTest, ShapesWindClockwiseSeenFromOutside) {
  for (const Shape& s : Shapes()) {
    SCOPED_TRACE(s.name);
    const Mesh& m = *s.mesh;
    std::string reason;
    // Stops here on a bad mesh, because the loop below takes indices three at a time and uses them
    // to look up positions and normals.
    ASSERT_TRUE(m.IsValid(&reason)) << reason;
    ASSERT_FALSE(m.indices().empty());
    EXPECT_TRUE(Near(m.bounds().size(), s.size, 1e-4f));
    EXPECT_TRUE(Near(m.bounds().center, {0, 0, 0}, 1e-4f));
    const auto& p = m.positions();
    const auto& n = m.normals();
    for (size_t i = 0; i < m.indices().size(); i += 3) {
      const uint32_t a = m.indices()[i], b = m.indices()[i + 1], c = m.indices()[i + 2];
      // In a left-handed world, (b - a) x (c - a) leaves the side from which a, b, c run clockwise.
      const glm::vec3 front = glm::cross(p[b] - p[a], p[c] - p[a]);
      ASSERT_GT(glm::length(front), 0.0f) << "degenerate triangle " << i / 3;
      // The sum of the three corner normals is used because on a smooth shape no single one need
      // match the face.
      ASSERT_GT(glm::dot(front, n[a] + n[b] + n[c]), 0.0f) << "triangle " << i / 3 << " faces away from its normals";
      if (s.closed) {
        // On a convex shape around the origin the middle of a triangle, seen as a direction,
        // points outwards. This catches a shape whose winding and normals are both turned inwards,
        // which the check above would accept.
        ASSERT_GT(glm::dot(front, (p[a] + p[b] + p[c]) / 3.0f), 0.0f) << "triangle " << i / 3 << " faces in";
      }
    }
  }
  // The quad faces a camera that looks along +z.
  const auto quad = MeshBuilder::MakeQuad();
  // For example, corners (0,0), (0,1), (1,0) run clockwise to that camera, and (0,1,0) x (1,0,0)
  // is (0,0,-1), back towards it.
  for (const glm::vec3& normal : quad->normals()) EXPECT_TRUE(Near(normal, {0, 0, -1}));
}

TEST(RenderMeshTest, RecalculatedNormalsFollowTheWinding) {
  const auto box = MeshBuilder::MakeBox();
  Mesh copy(*box);
  copy.RecalculateNormals();
  // The box has separate corners for each face, so normals worked out from the triangles should
  // equal the flat ones it was built with.
  for (size_t i = 0; i < box->vertexCount(); ++i) EXPECT_TRUE(Near(copy.normals()[i], box->normals()[i]));
  // A copy gets its own id, so grouping draws by id keeps the two meshes apart.
  EXPECT_NE(copy.Id(), box->Id());
}

TEST(RenderMeshTest, PlacedShapesAndSubMeshes) {
  // Scales first, then moves: the unit box becomes -1..1 on each axis and then 4..6 in y. Joined
  // with the first box, which reaches down to -0.5, the whole mesh spans -0.5..6 in y.
  const glm::mat4 place = glm::translate(glm::mat4(1.0f), {0, 5, 0}) * glm::scale(glm::mat4(1.0f), {2, 2, 2});
  const auto mesh = MeshBuilder()
                        .WithColor(Color(1, 0, 0))
                        .Box(glm::vec3(1))
                        .NextSubMesh()
                        .WithColor(Color(0, 1, 0))
                        .Box(glm::vec3(1), place)
                        .Build();
  ASSERT_EQ(mesh->subMeshCount(), 2u);
  EXPECT_EQ(mesh->GetSubMesh(0).indexStart, 0u);
  // A box has 12 triangles of 3 indices, so the second sub-mesh starts at 36.
  EXPECT_EQ(mesh->GetSubMesh(0).indexCount, 36u);
  EXPECT_EQ(mesh->GetSubMesh(1).indexStart, 36u);
  EXPECT_EQ(mesh->GetSubMesh(1).indexCount, 36u);
  EXPECT_TRUE(Near(mesh->bounds().min(), {-1, -0.5f, -1}));
  EXPECT_TRUE(Near(mesh->bounds().max(), {1, 6, 1}));
  EXPECT_EQ(mesh->colors().front(), Color(1, 0, 0));
  EXPECT_EQ(mesh->colors().back(), Color(0, 1, 0));
  // The matrix scales by 2, so a normal put through it without normalising would not have length
  // 1.
  for (const glm::vec3& normal : mesh->normals()) EXPECT_NEAR(glm::length(normal), 1.0f, 1e-5f);  // scale undone
}

TEST(RenderMeshTest, InvalidMeshesSayWhy) {
  const struct {
    const char* name;
    // A plain function pointer, so the lambdas in the table cannot capture anything.
    void (*spoil)(Mesh&);
    // Only a part of the message, searched for in the reason that IsValid gives.
    const char* reason;
  } cases[] = {
      {"short normals",
       [](Mesh& m) {
         m.SetNormals({{0, 1, 0}});
       },
       "normals"},
      {"short colours", [](Mesh& m) { m.SetColors({Color::White()}); }, "colours"},
      {"short uvs",
       [](Mesh& m) {
         m.SetUVs({{0, 0}});
       },
       "uvs"},
      {"index past the end",
       [](Mesh& m) {
         // The box has 24 corners, so 99 points at none of them.
         m.SetIndices({0, 1, 99});
       },
       "index 99"},
      {"half a triangle",
       [](Mesh& m) {
         m.SetIndices({0, 1});
       },
       "multiple of 3"},
      {"sub-mesh past the end",
       [](Mesh& m) {
         // Starts inside the 36 indices but ends at 39.
         m.SetSubMeshes({{30, 9}});
       },
       "sub-mesh"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh box for each case, so one fault cannot hide another.
    Mesh m(*MeshBuilder::MakeBox());
    const uint64_t version = m.Version();
    c.spoil(m);
    EXPECT_GT(m.Version(), version);  // a change is uploaded again
    std::string reason;
    // The setters accept the bad lists; it is IsValid that reports them.
    EXPECT_FALSE(m.IsValid(&reason));
    EXPECT_NE(reason.find(c.reason), std::string::npos) << reason;
  }
}

// Whether two lists hold the same bits (so -0 is not 0 and a NaN matches only itself).
template <class T>
bool SameBits(const std::vector<T>& a, const std::vector<T>& b) {
  // Empty lists are settled first because data() may then be null, which memcmp must not be given
  // even for zero bytes. T must have no padding, since padding bytes would be compared too.
  return a.size() == b.size() && (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(T)) == 0);
}

::testing::AssertionResult SameLists(const Mesh& actual, const Mesh& expected) {
  // Names the first list that differs and says nothing of later ones. Reading the lists unpacks a
  // packed mesh, so check packed() and DataBytes() before calling this.
  const char* differs = !SameBits(actual.positions(), expected.positions()) ? "positions"
                        : !SameBits(actual.normals(), expected.normals())   ? "normals"
                        : !SameBits(actual.colors(), expected.colors())     ? "colours"
                        : !SameBits(actual.uvs(), expected.uvs())           ? "uvs"
                        : !SameBits(actual.indices(), expected.indices())   ? "indices"
                                                                            : nullptr;
  if (!differs) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "the " << differs << " differ";
}

// The size of the five lists when unpacked, as a yardstick for DataBytes(). It reads the lists, so
// call it on the unpacked copy to leave the mesh under test packed.
size_t ListBytes(const Mesh& m) {
  return m.positions().size() * sizeof(glm::vec3) + m.normals().size() * sizeof(glm::vec3) +
         m.colors().size() * sizeof(Color) + m.uvs().size() * sizeof(glm::vec2) + m.indices().size() * sizeof(uint32_t);
}

// A strip of quads along x: `vertices` corners at `places` places (the strip folds back
// onto itself), with normals cycling through `normals` directions.
std::shared_ptr<Mesh> Strip(size_t vertices, size_t places, size_t normals) {
  std::vector<glm::vec3> p, n;
  std::vector<uint32_t> indices;
  for (size_t i = 0; i < vertices; ++i) {
    // Two vertices share each x, one at y = 0 and one at y = 1. With 1,000 places x runs 0..499,
    // and vertex 1000 lands on vertex 0 again. `places` must be at least 2, or the remainder
    // divides by zero.
    p.emplace_back(static_cast<float>(i / 2 % (places / 2)), static_cast<float>(i % 2), 0.0f);
    n.push_back(glm::normalize(glm::vec3(1.0f, static_cast<float>(i % normals), 0.0f)));
  }
  // Each step of two vertices adds a quad that shares an edge with the one before. The bound keeps
  // i + 3 inside the list, so 4 vertices give one quad and fewer give none.
  for (uint32_t i = 0; i + 3 < vertices; i += 2) indices.insert(indices.end(), {i, i + 1, i + 2, i + 2, i + 1, i + 3});
  auto mesh = std::make_shared<Mesh>();
  mesh->SetPositions(std::move(p));
  mesh->SetNormals(std::move(n));
  mesh->SetIndices(std::move(indices));
  return mesh;
}

TEST(RenderMeshTest, PackedListsComeBackBitForBit) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const struct {
    const char* name;
    std::shared_ptr<Mesh> mesh;
    bool smaller;  // at most half the bytes while packed
  } cases[] = {
      // Flat faces: 24 corners at 8 places, 6 normals; colours and uvs too.
      {"flat box with colours", MeshBuilder().WithColor(Color(1, 0, 0)).Box(glm::vec3(1)).Build(), true},
      {"smooth sphere", MeshBuilder::MakeSphere(0.5f, 16, 8), false},
      // Every value distinct: kept as it is, only the indices narrow.
      {"distinct values", Strip(200, 200, 200), false},
      // 32-bit indices, 2-byte places for 1,000 positions and 1-byte ones for 7 normals.
      {"more than 65536 vertices", Strip(70000, 1000, 7), true},
      {"no optional lists",
       [] {
         auto m = std::make_shared<Mesh>();
         // Normals, colours and uvs are left empty and must come back empty.
         m->SetPositions({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 1, 0}});
         m->SetIndices({0, 2, 1, 1, 2, 3});
         return m;
       }(),
       false},
      // Equal as numbers but not as bits: 0 and -0 stay apart, a NaN comes back.
      {"signed zeros and NaN",
       [&] {
         auto m = std::make_shared<Mesh>();
         // Entries 0 and 3 have the same bits, while 1 and 2 differ from them only in the sign of
         // a zero. Packing that matched values with == would merge all four and lose the signs.
         m->SetPositions({{0, 0, 0}, {-0.0f, 0, 0}, {0, -0.0f, 0}, {0, 0, 0}});
         m->SetNormals({{0, 1, 0}, {0, -0.0f, 1}, {nan, 0, 0}, {0, 1, 0}});
         m->SetColors({Color::White(), Color(-0.0f, 0, 0), Color::White(), Color(nan, 0, 0)});
         m->SetUVs({{0, 0}, {-0.0f, 0}, {0, -0.0f}, {0, 0}});
         m->SetIndices({0, 1, 2, 1, 3, 2});
         return m;
       }(),
       false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Copied before packing, as the reference for both size and content.
    const Mesh original(*c.mesh);
    Mesh& m = *c.mesh;
    // Set before the version is read, because changing the mesh raises it.
    m.SetSubMeshes({{0, static_cast<uint32_t>(m.indexCount())}});
    const uint64_t version = m.Version();
    const Bounds bounds = m.bounds();
    const size_t vertices = m.vertexCount(), indices = m.indexCount();
    m.Pack();
    ASSERT_TRUE(m.packed());
    // Counts, ranges and bounds are read without unpacking.
    EXPECT_EQ(m.vertexCount(), vertices);
    EXPECT_EQ(m.indexCount(), indices);
    EXPECT_EQ(m.GetSubMesh(0).indexCount, indices);
    EXPECT_EQ(m.bounds().center, bounds.center);
    EXPECT_EQ(m.bounds().extents, bounds.extents);
    EXPECT_LT(m.DataBytes(), ListBytes(original));
    if (c.smaller) {
      // For the 70,000 vertex strip the lists take 2,519,976 bytes: 1,680,000 for positions and
      // normals and 839,976 for 209,994 indices. Packed as described in the table, the indices
      // stay as they are, positions take 152,000 and normals 70,084, about 1.06 million in all.
      EXPECT_LE(m.DataBytes(), ListBytes(original) / 2);
    }
    // Nothing read so far may have unpacked the mesh; the comparison on the next line does.
    EXPECT_TRUE(m.packed());
    EXPECT_TRUE(SameLists(m, original));
    EXPECT_FALSE(m.packed());
    EXPECT_EQ(m.Version(), version);  // what is drawn did not change
  }
}

TEST(RenderMeshTest, ChangingAPackedMeshKeepsWhatItDoesNotChange) {
  const struct {
    const char* name;
    // Run once on a plain mesh and once on its packed twin, and both must end up equal. The
    // table's lambdas read no more than vertexCount(), which does not unpack, so each change
    // really meets a packed mesh.
    void (*change)(Mesh&);
  } cases[] = {
      {"colours", [](Mesh& m) { m.SetColors(std::vector<Color>(m.vertexCount(), Color(0, 0, 1))); }},
      {"normals", [](Mesh& m) { m.SetNormals(std::vector<glm::vec3>(m.vertexCount(), glm::vec3(0, 0, 1))); }},
      {"uvs", [](Mesh& m) { m.SetUVs(std::vector<glm::vec2>(m.vertexCount(), glm::vec2(0.5f))); }},
      {"indices", [](Mesh& m) { m.SetIndices({0, 1, 2}); }},
      {"positions", [](Mesh& m) { m.SetPositions(std::vector<glm::vec3>(m.vertexCount(), glm::vec3(2))); }},
      {"sub-meshes", [](Mesh& m) { m.SetSubMeshes({{0, 6}, {6, 30}}); }},
      {"normals remade", [](Mesh& m) { m.RecalculateNormals(); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Mesh expected(*MeshBuilder().WithColor(Color(1, 0, 0)).Box(glm::vec3(1)).Build());
    Mesh packed(expected);
    packed.Pack();
    c.change(expected);
    c.change(packed);
    EXPECT_TRUE(SameLists(packed, expected));
    EXPECT_EQ(packed.subMeshCount(), expected.subMeshCount());
    // Matters most for the positions case, where every vertex moves to one point and the extents
    // shrink to zero.
    EXPECT_EQ(packed.bounds().extents, expected.bounds().extents);
  }
  // Swapping in new lists leaves nothing of the packed ones to come back.
  Mesh swapped(*MeshBuilder::MakeBox());
  swapped.Pack();
  MeshBuffers buffers;
  // Normals are left empty on purpose: if the box's packed normals survived the swap, they would
  // reappear when normals() is read.
  buffers.positions = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
  buffers.indices = {0, 2, 1};
  swapped.SwapBuffers(buffers);
  EXPECT_EQ(swapped.vertexCount(), 3u);
  EXPECT_EQ(swapped.positions().size(), 3u);
  EXPECT_TRUE(swapped.normals().empty());
  EXPECT_EQ(swapped.indices().size(), 3u);
}

TEST(RenderMeshTest, MeshesWithTheSameListsShareOnePackedCopy) {
  const struct {
    const char* name;
    void (*edit)(Mesh&, bool second);  // both meshes get it before they are packed
    bool shared;
  } cases[] = {
      {"the same lists", [](Mesh&, bool) {}, true},
      {"one colour apart",
       [](Mesh& m, bool second) {
         // Both meshes go through the setter, even the one whose colours stay the same, so sharing
         // has to depend on what the lists hold and not on whether they were set.
         std::vector<Color> colors = m.colors();
         if (second) colors[5].g = 0.5f;
         m.SetColors(std::move(colors));
       },
       false},
      {"0 and -0 apart",
       [](Mesh& m, bool second) {
         std::vector<glm::vec3> positions = m.positions();
         positions[0].x = second ? -0.0f : 0.0f;
         m.SetPositions(std::move(positions));
       },
       false},
      {"three indices fewer",
       [](Mesh& m, bool second) {
         // Drops one whole triangle, from 36 indices to 33; what remains is the same as the start
         // of the other list.
         if (second) m.SetIndices(std::vector<uint32_t>(m.indices().begin(), m.indices().end() - 3));
       },
       false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Mesh first(*MeshBuilder().WithColor(Color(1, 0, 0)).Box(glm::vec3(1)).Build());
    Mesh second(first);
    c.edit(first, false);
    c.edit(second, true);
    // Taken while the mesh is still unpacked and not yet sharing anything.
    const Mesh expected(second);
    first.Pack();
    second.Pack();
    // Asked while both are packed, before the change below unpacks the first.
    EXPECT_EQ(second.SharesPackedListsWith(first), c.shared);
    // Changing one of them leaves the other's lists as they were.
    first.SetColors(std::vector<Color>(first.vertexCount(), Color(0, 0, 1)));
    // The first mesh's change must not unpack the second either; this comes before the comparison,
    // which does unpack it.
    EXPECT_TRUE(second.packed());
    EXPECT_TRUE(SameLists(second, expected));
  }
}

TEST(RenderBoundsTest, DistanceToTheNearestPointOfTheBox) {
  const Bounds b{{1, 0, 0}, {1, 2, 3}};  // x 0..2, y -2..2, z -3..3
  // The distance is made from the gap on each axis, and an axis on which the point is within the
  // box adds nothing. (4, -5, 7) has gaps of 2, 3 and 4, giving the root of 4 + 9 + 16 = 29.
  // Points inside give 0, not a negative depth.
  const struct {
    glm::vec3 point;
    float distance;
  } cases[] = {
      {{1, 0, 0}, 0},      // the centre
      {{2, 2, -3}, 0},     // a corner
      {{5, 1, 0}, 3},      // beyond a face
      {{-1, 0, 7}, std::sqrt(17.0f)},  // beyond an edge
      {{4, -5, 7}, std::sqrt(29.0f)},  // beyond a corner
  };
  for (const auto& c : cases) EXPECT_FLOAT_EQ(b.DistanceTo(c.point), c.distance) << c.point.x << " " << c.point.z;
}

TEST(RenderBoundsTest, TransformedBoundsHoldEveryMovedCorner) {
  const Bounds b{{1, 0, 0}, {1, 2, 3}};
  // The quarter turn about y swaps the x and z extents, from (1, 2, 3) to (3, 2, 1). The last
  // matrix also mirrors y, which would turn min and max round if extents kept their sign.
  const glm::mat4 cases[] = {
      glm::mat4(1.0f),
      glm::rotate(glm::mat4(1.0f), glm::radians(90.0f), {0, 1, 0}),
      glm::translate(glm::mat4(1.0f), {5, -2, 1}) * glm::rotate(glm::mat4(1.0f), 0.6f, {1, 1, 0}) *
          glm::scale(glm::mat4(1.0f), {2, -1, 0.5f}),
  };
  for (const glm::mat4& m : cases) {
    const Bounds t = b.Transformed(m);
    glm::vec3 lo(1e9f), hi(-1e9f);
    for (int i = 0; i < 8; ++i) {
      // The three low bits of i choose a side on each axis: i = 5 is +x, -y, +z, the corner (2,
      // -2, 3).
      const glm::vec3 corner = b.center + b.extents * glm::vec3(i & 1 ? 1 : -1, i & 2 ? 1 : -1, i & 4 ? 1 : -1);
      const glm::vec3 moved(m * glm::vec4(corner, 1.0f));
      lo = glm::min(lo, moved);
      hi = glm::max(hi, moved);
    }
    EXPECT_TRUE(Near(t.min(), lo));  // tight: exactly the box of the corners
    EXPECT_TRUE(Near(t.max(), hi));
  }
}

class RenderMaterialTest : public RenderFixture {};

TEST_F(RenderMaterialTest, ARenderersOwnMaterialLeavesTheSharedOneAlone) {
  const auto shared = std::make_shared<Material>(Color(0, 1, 0));
  MeshRenderer* a = MakeRenderer("a", {}, box_, shared);
  MeshRenderer* b = MakeRenderer("b", {}, box_, shared);
  // Asking for material() gives this renderer a copy of its own and puts it in place of the shared
  // one, so the change of colour reaches neither `shared` nor b.
  a->material().color = Color(1, 0, 0);
  EXPECT_EQ(shared->color, Color(0, 1, 0));
  EXPECT_EQ(b->sharedMaterial(), shared);
  EXPECT_NE(a->sharedMaterial()->Id(), shared->Id());
  Material* own = &a->material();
  EXPECT_EQ(&a->material(), own);  // made once
  // `own` is not used after this, since the renderer may have held the last reference to that
  // copy.
  a->SetSharedMaterial(shared);
  EXPECT_NE(&a->material(), shared.get());  // a new copy of what is shared now
}

}  // namespace
