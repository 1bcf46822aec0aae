/*
 * Turns simple shapes into flat-shaded triangle meshes, collects them with nodes, materials and
 * animations, and serialises the result as one binary glTF file. A Pen moves each shape's corners
 * into mesh space, picks a material index for the face and hands it to the MeshBuilder stored
 * under that index. The finished parts can be cut with SplitAlongZ or go straight to SetMesh,
 * which ties them to a node. Meshes, nodes, materials and tracks refer to each other by plain
 * vector index, so a node or material must be added before its index is used, and neither list may
 * be reordered. Glb reads all of this without changing it.
 */
#include "Gltf.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <stdexcept>

namespace tools {

using nlohmann::json;

namespace {

// Component type and buffer target codes that glTF takes over from OpenGL; they are written into
// the JSON as plain numbers.
constexpr int kFloat = 5126;
constexpr int kUnsignedShort = 5123;
constexpr int kUnsignedInt = 5125;
constexpr int kArrayBuffer = 34962;
constexpr int kElementArrayBuffer = 34963;

// JSON numbers are rounded so that the text stays short and readable.
double Round(float v) {
  // Keeps five decimals: 0.123456 becomes 0.12346. The work is done in double so that the short
  // decimal form survives into the JSON text.
  const double r = std::round(static_cast<double>(v) * 100000.0) / 100000.0;
  return r == 0.0 ? 0.0 : r;  // no "-0.0"
}

json Array(const Vec3& v) { return json::array({Round(v.x), Round(v.y), Round(v.z)}); }

// Sums over the edges, so the result holds for polygons of any corner count, even slightly bent
// ones, and does not depend on one good corner. Its length is twice the area: the unit square
// (0,0), (1,0), (1,1), (0,1) in the x-y plane gives (0, 0, 2). Counter-clockwise corners give a
// normal towards the viewer; a near-zero length means a collapsed face.
Vec3 Newell(const std::vector<Vec3>& p) {
  Vec3 n{};
  for (size_t i = 0; i < p.size(); ++i) {
    const Vec3& a = p[i];
    const Vec3& b = p[(i + 1) % p.size()];
    n.x += (a.y - b.y) * (a.z + b.z);
    n.y += (a.z - b.z) * (a.x + b.x);
    n.z += (a.x - b.x) * (a.y + b.y);
  }
  return n;
}

// Appends numbers low byte first whatever the host's byte order, as the .glb format demands. For
// example U32(0x01020304) appends 04 03 02 01.
class BinaryWriter {
 public:
  std::vector<uint8_t> bytes;

  // Pads with zeros to a multiple of four. Glb calls it before each block of data, because
  // accessors of 4-byte values must start on such an offset and 16-bit index lists can end
  // halfway.
  void Align() {
    while (bytes.size() % 4 != 0) bytes.push_back(0);
  }
  void U32(uint32_t v) {
    for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<uint8_t>(v >> (8 * i)));
  }
  void U16(uint16_t v) {
    bytes.push_back(static_cast<uint8_t>(v));
    bytes.push_back(static_cast<uint8_t>(v >> 8));
  }
  void F32(float v) { U32(std::bit_cast<uint32_t>(v)); }
};

}  // namespace

// Relies on min starting far above max: the first point then replaces both. Bounds that never
// received a point stay inverted.
void Bounds::Add(const Vec3& p) {
  min = {std::min(min.x, p.x), std::min(min.y, p.y), std::min(min.z, p.z)};
  max = {std::max(max.x, p.x), std::max(max.y, p.y), std::max(max.z, p.z)};
}

// Works in three passes per material: join triangles into faces, measure each face along z, then
// copy each triangle to the piece its face belongs to. The decision is made per face, so the
// triangles of a quad or polygon are never separated. The length must be positive, since centres
// are divided by it.
std::vector<MeshParts> SplitAlongZ(const MeshParts& parts, float length, int count, float slack) {
  std::vector<MeshParts> pieces(static_cast<size_t>(count) + 1);
  for (const auto& [material, mesh] : parts) {
    // Faces: the triangles that share a corner, joined (union-find over the corners).
    const size_t triangles = mesh.indices.size() / 3;
    std::vector<uint32_t> root(mesh.positions.size());
    for (uint32_t v = 0; v < root.size(); ++v) root[v] = v;
    // Finds the representative corner of a face and shortens the chain on the way, which keeps
    // later lookups fast.
    const auto find = [&](uint32_t v) {
      while (root[v] != v) v = root[v] = root[root[v]];
      return v;
    };
    for (size_t t = 0; t < triangles; ++t) {
      const uint32_t a = find(mesh.indices[t * 3]);
      // Hangs the faces of the other two corners under a. It stays valid through the loop because
      // a is a root, and linking a root to itself changes nothing.
      for (size_t k = 1; k < 3; ++k) root[find(mesh.indices[t * 3 + k])] = a;
    }
    // Each face's reach along z, on its root corner.
    std::vector<float> lo(root.size(), 1e30f), hi(root.size(), -1e30f);
    for (uint32_t i : mesh.indices) {
      const uint32_t r = find(i);
      lo[r] = std::min(lo[r], mesh.positions[i].z);
      hi[r] = std::max(hi[r], mesh.positions[i].z);
    }
    // One old-to-new corner table per piece, made anew for each material because every material
    // has its own MeshBuilder, whose indices start at zero.
    std::vector<std::vector<uint32_t>> remap(pieces.size());
    for (size_t t = 0; t < triangles; ++t) {
      const uint32_t r = find(mesh.indices[t * 3]);
      const float centre = (lo[r] + hi[r]) * 0.5f;
      // Floor, not a plain cast, so that faces before the start get a negative slot: with length
      // 10, a centre of -3 gives -0.3 and slot -1, where a cast would give 0.
      const auto slot = static_cast<int>(std::floor(centre / length));
      // With length 10 and slack 0.5, a face from z = 9.7 to 12 has centre 10.85, so slot 1, and
      // starts after 9.5: it fits. One from 9 to 12 also lands in slot 1 but reaches too far back
      // and goes to the extra piece.
      const bool fits = slot >= 0 && slot < count && lo[r] >= static_cast<float>(slot) * length - slack &&
                        hi[r] <= static_cast<float>(slot + 1) * length + slack;
      const size_t piece = fits ? static_cast<size_t>(slot) : static_cast<size_t>(count);
      // The entry is created here on first use, so a piece only holds materials for which it has
      // faces.
      MeshBuilder& out = pieces[piece][material];
      std::vector<uint32_t>& map = remap[piece];
      if (map.empty()) map.assign(mesh.positions.size(), UINT32_MAX);
      for (size_t k = 0; k < 3; ++k) {
        const uint32_t i = mesh.indices[t * 3 + k];
        // A corner is copied the first time this piece needs it and reused afterwards, which keeps
        // a quad at four vertices.
        if (map[i] == UINT32_MAX) {
          map[i] = static_cast<uint32_t>(out.positions.size());
          out.positions.push_back(mesh.positions[i]);
          out.normals.push_back(mesh.normals[i]);
        }
        out.indices.push_back(map[i]);
      }
    }
  }
  return pieces;
}

// ---------------------------------------------------------------------------------------
// MeshBuilder

void MeshBuilder::Tri(const Vec3& a, const Vec3& b, const Vec3& c) {
  // The cross product is twice the triangle's area in length, so the test drops slivers and
  // coincident corners before Normalize would have to divide by almost nothing.
  const Vec3 n = Cross(b - a, c - a);
  if (Length(n) < 1e-12f) return;
  const Vec3 nn = Normalize(n);
  const auto base = static_cast<uint32_t>(positions.size());
  for (const Vec3* p : {&a, &b, &c}) {
    positions.push_back(*p);
    normals.push_back(nn);
  }
  indices.insert(indices.end(), {base, base + 1, base + 2});
}

// Splits along the a-c diagonal. When both halves face the same way to within about 0.8 degrees,
// they share four vertices and one normal; a bent quad becomes two triangles with six vertices, so
// each half keeps its own flat shade. If one half has no area, as at the tip of a cone, just the
// other is drawn.
void MeshBuilder::Quad(const Vec3& a, const Vec3& b, const Vec3& c, const Vec3& d) {
  const Vec3 n1 = Cross(b - a, c - a), n2 = Cross(c - a, d - a);
  const bool ok1 = Length(n1) >= 1e-12f, ok2 = Length(n2) >= 1e-12f;
  if (ok1 && ok2 && Dot(Normalize(n1), Normalize(n2)) > 0.9999f) {
    const Vec3 nn = Normalize(n1 + n2);
    const auto base = static_cast<uint32_t>(positions.size());
    for (const Vec3* p : {&a, &b, &c, &d}) {
      positions.push_back(*p);
      normals.push_back(nn);
    }
    indices.insert(indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
    return;
  }
  if (ok1) Tri(a, b, c);
  if (ok2) Tri(a, c, d);
}

// Fans out from the first corner, which is why the polygon must be convex: six corners give the
// triangles 0-1-2, 0-2-3, 0-3-4 and 0-4-5. Three and four corners go to Tri and Quad, and a
// polygon without area adds nothing.
void MeshBuilder::Poly(const std::vector<Vec3>& points) {
  if (points.size() < 3) return;
  if (points.size() == 3) return Tri(points[0], points[1], points[2]);
  if (points.size() == 4) return Quad(points[0], points[1], points[2], points[3]);
  const Vec3 n = Newell(points);
  if (Length(n) < 1e-12f) return;
  const Vec3 nn = Normalize(n);
  const auto base = static_cast<uint32_t>(positions.size());
  for (const Vec3& p : points) {
    positions.push_back(p);
    normals.push_back(nn);
  }
  for (uint32_t i = 1; i + 1 < points.size(); ++i) indices.insert(indices.end(), {base, base + i, base + i + 1});
}

// ---------------------------------------------------------------------------------------
// Pen

Pen Pen::Placed(const Affine& a) const {
  // The new placement is applied to points first and the pen's own afterwards. At({1, 0, 0})
  // followed by Scaled({2, 2, 2}) takes the point (1, 0, 0) to (2, 0, 0) and then to (3, 0, 0).
  Pen p = *this;
  p.xf_ = xf_ * a;
  return p;
}

Pen Pen::With(int material) const {
  Pen p = *this;
  p.material_ = material;
  // Target prefers a painter to the material, so without this reset the new material would have no
  // effect on a painted pen.
  p.painter_.reset();
  return p;
}

Pen Pen::Painted(Painter painter) const {
  Pen p = *this;
  // Held through a shared pointer, so copies of the pen share one painter instead of copying the
  // function.
  p.painter_ = std::make_shared<const Painter>(std::move(painter));
  return p;
}

// Takes the centre and normal after placement, so a painter sees mesh space and not the shape's
// own coordinates. The lookup creates the part if it is not there yet; callers therefore reject
// faces without area first, which also spares the painter a zero normal.
MeshBuilder& Pen::Target(const Vec3& centre, const Vec3& normal) const {
  const int material = painter_ ? (*painter_)(centre, Normalize(normal)) : material_;
  return (*parts_)[material];
}

void Pen::Tri(const Vec3& a, const Vec3& b, const Vec3& c) const {
  Vec3 pa = xf_.Point(a), pb = xf_.Point(b), pc = xf_.Point(c);
  // A mirroring placement reverses the turning direction of the corners; swapping two of them back
  // keeps the face pointing outwards. Quad and Poly do the same.
  if (xf_.Det() < 0) std::swap(pb, pc);
  const Vec3 n = Cross(pb - pa, pc - pa);
  if (Length(n) < 1e-12f) return;
  Target((pa + pb + pc) / 3.0f, n).Tri(pa, pb, pc);
}

// The painter is asked once, with the average normal, so both halves of a bent quad get the same
// material even when MeshBuilder splits them.
void Pen::Quad(const Vec3& a, const Vec3& b, const Vec3& c, const Vec3& d) const {
  Vec3 p[4] = {xf_.Point(a), xf_.Point(b), xf_.Point(c), xf_.Point(d)};
  // Exchanging the second and fourth corners reverses the order to a, d, c, b while keeping a as
  // the start of the diagonal.
  if (xf_.Det() < 0) std::swap(p[1], p[3]);
  const Vec3 n = Newell({p[0], p[1], p[2], p[3]});
  if (Length(n) < 1e-12f) return;
  Target((p[0] + p[1] + p[2] + p[3]) * 0.25f, n).Quad(p[0], p[1], p[2], p[3]);
}

void Pen::Poly(std::vector<Vec3> points) const {
  for (Vec3& p : points) p = xf_.Point(p);
  if (xf_.Det() < 0) std::reverse(points.begin(), points.end());
  std::vector<Vec3> clean;
  for (const Vec3& p : points) {
    // Drops corners that coincide with their neighbour after placement, such as those a scale has
    // squeezed together. The loop below does the same across the join between last and first.
    if (clean.empty() || Length(p - clean.back()) > 1e-7f) clean.push_back(p);
  }
  while (clean.size() > 1 && Length(clean.front() - clean.back()) <= 1e-7f) clean.pop_back();
  if (clean.size() < 3) return;
  const Vec3 n = Newell(clean);
  if (Length(n) < 1e-12f) return;
  Vec3 centre{};
  for (const Vec3& p : clean) centre += p;
  // The centre handed to the painter is the average of the remaining corners, not the centre of
  // area.
  Target(centre / static_cast<float>(clean.size()), n).Poly(clean);
}

// Builds the two side directions from cross products, so up need not be square to n but must not
// run along it, since the product would then vanish. With n = +z and up = +y, t points to +x and u
// to +y, and the corners run counter-clockwise seen from n.
void Pen::Rect(const Vec3& c, const Vec3& n, float w, float h, const Vec3& up) const {
  const Vec3 t = Normalize(Cross(up, n)) * (w * 0.5f);
  const Vec3 u = Normalize(Cross(n, t)) * (h * 0.5f);
  Quad(c - t - u, c + t - u, c + t + u, c - t + u);
}

void Pen::Top(float x0, float z0, float x1, float z1, float y) const {
  // Sorting matters for the facing: with just one pair reversed, the rectangle would face down.
  if (x0 > x1) std::swap(x0, x1);
  if (z0 > z1) std::swap(z0, z1);
  Quad({x0, y, z0}, {x0, y, z1}, {x1, y, z1}, {x1, y, z0});
}

// Each corner list below runs counter-clockwise seen from outside. A caller that passes the
// corners in another order gets faces turned inwards.
void Pen::Hexa(const Vec3 (&c)[8], uint32_t skip) const {
  if (!(skip & kTop)) Quad(c[4], c[7], c[6], c[5]);
  if (!(skip & kBottom)) Quad(c[0], c[1], c[2], c[3]);
  if (!(skip & kFront)) Quad(c[3], c[2], c[6], c[7]);
  if (!(skip & kBack)) Quad(c[1], c[0], c[4], c[5]);
  if (!(skip & kRight)) Quad(c[2], c[1], c[5], c[6]);
  if (!(skip & kLeft)) Quad(c[0], c[3], c[7], c[4]);
}

void Pen::Box(const Vec3& size, uint32_t skip) const { BoxFromTo(size * -0.5f, size * 0.5f, skip); }

// Expects lo to be below hi on each axis; an odd number of swapped axes turns the box inside out.
void Pen::BoxFromTo(const Vec3& lo, const Vec3& hi, uint32_t skip) const {
  const Vec3 c[8] = {{lo.x, lo.y, lo.z}, {hi.x, lo.y, lo.z}, {hi.x, lo.y, hi.z}, {lo.x, lo.y, hi.z},
                     {lo.x, hi.y, lo.z}, {hi.x, hi.y, lo.z}, {hi.x, hi.y, hi.z}, {lo.x, hi.y, hi.z}};
  Hexa(c, skip);
}

// The y of bottom is the height, and the box stands on y = 0 instead of being centred. A top width
// of 0 makes a ridge: the top face loses its area and is dropped, and the sides that narrow to a
// point become triangles.
void Pen::Taper(const Vec3& bottom, float topX, float topZ, const Vec3& shift, uint32_t skip) const {
  const float bx = bottom.x * 0.5f, bz = bottom.z * 0.5f, tx = topX * 0.5f, tz = topZ * 0.5f, h = bottom.y;
  const Vec3 c[8] = {{-bx, 0, -bz},
                     {bx, 0, -bz},
                     {bx, 0, bz},
                     {-bx, 0, bz},
                     Vec3{-tx, h, -tz} + shift,
                     Vec3{tx, h, -tz} + shift,
                     Vec3{tx, h, tz} + shift,
                     Vec3{-tx, h, tz} + shift};
  Hexa(c, skip);
}

// The angle runs from +x to +z, which is clockwise seen from above. The bottom ring therefore
// already faces down, and the top ring is reversed to face up. Four sides with a phase of 45
// degrees give a box square to the axes: radius 1 puts a corner at about (0.707, 0.707), so each
// side is 1.414 wide.
void Pen::Prism(int sides, float r0, float r1, float h, float phaseDeg, bool caps) const {
  std::vector<Vec3> bottom, top;
  for (int i = 0; i < sides; ++i) {
    const float a = Radians(phaseDeg + 360.0f * static_cast<float>(i) / static_cast<float>(sides));
    bottom.push_back({r0 * Cos(a), 0, r0 * Sin(a)});
    top.push_back({r1 * Cos(a), h, r1 * Sin(a)});
  }
  for (int i = 0; i < sides; ++i) {
    const int j = (i + 1) % sides;
    Quad(bottom[i], top[i], top[j], bottom[j]);
  }
  // A ring of radius 0 has collapsed to a point and needs no cap; the side quads meeting there are
  // drawn as triangles.
  if (caps && r1 > 0) Poly(std::vector<Vec3>(top.rbegin(), top.rend()));
  if (caps && r0 > 0) Poly(bottom);
}

// Stacks rings from the bottom pole to the top and joins neighbours with quads. With lon = 8 and
// lat = 4, the two pole bands give 8 triangles each and the two middle bands 16 each, 48 in all.
void Pen::Sphere(int lon, int lat, const Vec3& radii) const {
  std::vector<std::vector<Vec3>> rings;
  for (int j = 0; j <= lat; ++j) {
    const float t = kPi * static_cast<float>(j) / static_cast<float>(lat);
    std::vector<Vec3> ring;
    for (int i = 0; i < lon; ++i) {
      const float a = 2.0f * kPi * static_cast<float>(i) / static_cast<float>(lon);
      // The radius is set to exactly 0 at the poles instead of relying on the sine of a rounded
      // pi, so that the quads there collapse cleanly into triangles.
      const float r = (j == 0 || j == lat) ? 0.0f : Sin(t);
      ring.push_back(Mul(radii, {r * Cos(a), -Cos(t), r * Sin(a)}));
    }
    rings.push_back(ring);
  }
  for (int j = 0; j < lat; ++j) {
    for (int i = 0; i < lon; ++i) {
      const int k = (i + 1) % lon;
      Quad(rings[j][i], rings[j + 1][i], rings[j + 1][k], rings[j][k]);
    }
  }
}

// Builds the 20 faces of an icosahedron from corners based on the golden ratio, pushed onto a
// sphere of the given radius.
void Pen::Ico(float radius) const {
  const float t = (1.0f + std::sqrt(5.0f)) * 0.5f;
  const Vec3 raw[12] = {{-1, t, 0},  {1, t, 0},  {-1, -t, 0}, {1, -t, 0}, {0, -1, t},  {0, 1, t},
                        {0, -1, -t}, {0, 1, -t}, {t, 0, -1},  {t, 0, 1},  {-t, 0, -1}, {-t, 0, 1}};
  static constexpr int kFaces[20][3] = {{0, 11, 5}, {0, 5, 1},  {0, 1, 7},   {0, 7, 10}, {0, 10, 11},
                                        {1, 5, 9},  {5, 11, 4}, {11, 10, 2}, {10, 7, 6}, {7, 1, 8},
                                        {3, 9, 4},  {3, 4, 2},  {3, 2, 6},   {3, 6, 8},  {3, 8, 9},
                                        {4, 9, 5},  {2, 4, 11}, {6, 2, 10},  {8, 6, 7},  {9, 8, 1}};
  for (const auto& f : kFaces) {
    Vec3 a = Normalize(raw[f[0]]) * radius, b = Normalize(raw[f[1]]) * radius, c = Normalize(raw[f[2]]) * radius;
    // The solid surrounds the origin, so a normal pointing against the sum of the corners points
    // inwards; swapping two corners turns the face out. The table's own corner order thus does not
    // matter.
    if (Dot(Cross(b - a, c - a), a + b + c) < 0) std::swap(b, c);
    Tri(a, b, c);
  }
}

// Rings are matched corner by corner, so every ring needs as many corners as the first. Open rings
// skip the quad from the last corner back to the first and never get caps. Caps go through Poly
// and so need convex rings; the first is reversed because it faces against the direction of
// travel.
void Pen::Loft(const std::vector<std::vector<Vec3>>& rings, bool closed, bool capStart, bool capEnd) const {
  if (rings.size() < 2) return;
  const size_t n = rings.front().size();
  for (size_t k = 0; k + 1 < rings.size(); ++k) {
    const size_t count = closed ? n : n - 1;
    for (size_t i = 0; i < count; ++i) {
      const size_t j = (i + 1) % n;
      Quad(rings[k][i], rings[k][j], rings[k + 1][j], rings[k + 1][i]);
    }
  }
  if (closed && capStart) Poly(std::vector<Vec3>(rings.front().rbegin(), rings.front().rend()));
  if (closed && capEnd) Poly(rings.back());
}

// Needs one radius per point. The direction at a point runs from its predecessor to its successor,
// so rings at bends sit halfway between the two segments; the first and last points use their
// single neighbour.
void Pen::Tube(const std::vector<Vec3>& points, const std::vector<float>& radii, int sides, const Vec3& side,
               bool caps) const {
  std::vector<std::vector<Vec3>> rings;
  for (size_t k = 0; k < points.size(); ++k) {
    const Vec3 prev = points[k == 0 ? 0 : k - 1];
    const Vec3 next = points[std::min(k + 1, points.size() - 1)];
    const Vec3 d = Normalize(next - prev);
    // Removes the part of side that lies along the tube, leaving an axis square to it. Using the
    // same side for each ring keeps corner i lined up from ring to ring, so the tube does not
    // twist. Side must not be parallel to the tube anywhere.
    const Vec3 u = Normalize(side - d * Dot(side, d));
    const Vec3 v = Cross(d, u);
    std::vector<Vec3> ring;
    for (int i = 0; i < sides; ++i) {
      const float a = 2.0f * kPi * static_cast<float>(i) / static_cast<float>(sides);
      ring.push_back(points[k] + (u * Cos(a) + v * Sin(a)) * radii[k]);
    }
    rings.push_back(ring);
  }
  Loft(rings, true, caps, caps);
}

void Pen::Loop(const std::vector<Vec3>& points, float radius, int sides, const Vec3& side) const {
  std::vector<std::vector<Vec3>> rings;
  const size_t n = points.size();
  // Runs to n inclusive so that the last ring repeats the first and closes the loop without caps.
  // With 8 points, k = 0 and k = 8 both sit on point 0 and take their direction from points 7 and
  // 1.
  for (size_t k = 0; k <= n; ++k) {
    const Vec3& p = points[k % n];
    const Vec3 d = Normalize(points[(k + 1) % n] - points[(k + n - 1) % n]);
    const Vec3 u = Normalize(side - d * Dot(side, d));
    const Vec3 v = Cross(d, u);
    std::vector<Vec3> ring;
    for (int i = 0; i < sides; ++i) {
      const float a = 2.0f * kPi * static_cast<float>(i) / static_cast<float>(sides);
      ring.push_back(p + (u * Cos(a) + v * Sin(a)) * radius);
    }
    rings.push_back(ring);
  }
  Loft(rings, true, false, false);
}

// The rim alternates between outer and inner corners, starting with a tip towards +z: five points
// give ten corners, 36 degrees apart. Top and bottom are fanned from the centre because a star is
// not convex, which rules out Poly.
void Pen::Star(int points, float outer, float inner, float thickness) const {
  std::vector<Vec3> rim;
  for (int i = 0; i < points * 2; ++i) {
    const float a = Radians(90.0f + 180.0f * static_cast<float>(i) / static_cast<float>(points));
    const float r = i % 2 == 0 ? outer : inner;
    rim.push_back({r * Cos(a), 0, r * Sin(a)});
  }
  const Vec3 up{0, thickness, 0};
  const size_t n = rim.size();
  for (size_t i = 0; i < n; ++i) {
    const size_t j = (i + 1) % n;
    Tri(up, rim[j] + up, rim[i] + up);
    Tri({}, rim[i], rim[j]);
    Quad(rim[i], rim[i] + up, rim[j] + up, rim[j]);
  }
}

// Faces the side given by the u direction crossed with the v direction. Shared grid points are
// evaluated again for each cell, with identical u and v, so f must return the same result for the
// same input or cracks appear between cells.
void Pen::Sheet(int nu, int nv, const std::function<Vec3(float u, float v)>& f) const {
  for (int j = 0; j < nv; ++j) {
    for (int i = 0; i < nu; ++i) {
      const float u0 = static_cast<float>(i) / static_cast<float>(nu);
      const float u1 = static_cast<float>(i + 1) / static_cast<float>(nu);
      const float v0 = static_cast<float>(j) / static_cast<float>(nv);
      const float v1 = static_cast<float>(j + 1) / static_cast<float>(nv);
      Quad(f(u0, v0), f(u1, v0), f(u1, v1), f(u0, v1));
    }
  }
}

// ---------------------------------------------------------------------------------------
// Animation

void Animation::Sample(int node, float duration, int keys, const std::function<Vec3(float)>& f, Path path) {
  Track t{node, path, {}, {}};
  for (int k = 0; k < keys; ++k) {
    const float phase = static_cast<float>(k) / static_cast<float>(keys - 1);
    t.times.push_back(duration * phase);
    const Vec3 v = f(phase);
    t.values.insert(t.values.end(), {v.x, v.y, v.z});
  }
  tracks.push_back(std::move(t));
}

// Like Sample, needs at least two keys. A quaternion and its negative are the same rotation, so
// flipping the sign of a key changes how it blends but not the pose.
void Animation::SampleRotation(int node, float duration, int keys, const std::function<Quat(float)>& f) {
  Track t{node, Path::Rotation, {}, {}};
  Quat prev{};
  for (int k = 0; k < keys; ++k) {
    const float phase = static_cast<float>(k) / static_cast<float>(keys - 1);
    t.times.push_back(duration * phase);
    Quat q = f(phase);
    // Neighbouring keys in the same hemisphere, so that blending takes the short way.
    if (k > 0 && q.x * prev.x + q.y * prev.y + q.z * prev.z + q.w * prev.w < 0) q = {-q.x, -q.y, -q.z, -q.w};
    // Remembers the key as stored, after a possible flip, so that the next one is compared with
    // what the file will really hold.
    prev = q;
    t.values.insert(t.values.end(), {q.x, q.y, q.z, q.w});
  }
  tracks.push_back(std::move(t));
}

// ---------------------------------------------------------------------------------------
// Document

int Document::AddMaterial(const Material& m) {
  // The first material of a name wins: a later one with the same name gets the existing index, and
  // its other properties are ignored.
  for (size_t i = 0; i < materials_.size(); ++i) {
    if (materials_[i].name == m.name) return static_cast<int>(i);
  }
  materials_.push_back(m);
  return static_cast<int>(materials_.size() - 1);
}

int Document::AddMaterial(const std::string& name, uint32_t srgb, float roughness) {
  Material m;
  m.name = name;
  m.base = Srgb(srgb);
  m.roughness = roughness;
  return AddMaterial(m);
}

// Nodes are only appended, so indices already handed out stay valid. References from node() do
// not: adding a node may move the whole vector. A parent must exist before its children.
int Document::AddNode(const std::string& name, int parent, const Vec3& translation, const Quat& rotation,
                      const Vec3& scale) {
  Node n;
  n.name = name;
  n.translation = translation;
  n.rotation = rotation;
  n.scale = scale;
  n.parent = parent;
  nodes_.push_back(std::move(n));
  const int index = static_cast<int>(nodes_.size() - 1);
  if (parent < 0) {
    roots_.push_back(index);
  } else {
    node(parent).children.push_back(index);
  }
  return index;
}

// Removes empty parts first, since glTF does not allow a primitive without vertices or a mesh
// without primitives. If nothing is left, the node's mesh stays as it was.
void Document::SetMesh(int n, MeshParts parts) {
  for (auto it = parts.begin(); it != parts.end();) {
    it = it->second.indices.empty() ? parts.erase(it) : std::next(it);
  }
  if (parts.empty()) return;
  meshes_.push_back({node(n).name, std::move(parts)});
  node(n).mesh = static_cast<int>(meshes_.size() - 1);
}

// The reference is good until the next call of AddAnimation or DropAnimations, so fill one
// animation before starting another.
Animation& Document::AddAnimation(const std::string& name) {
  animations_.push_back({name, {}});
  return animations_.back();
}

Affine Document::World(int n) const {
  Affine a = node(n).Local();
  // Each ancestor is multiplied on the left, so a point passes through the node's own placement
  // first and the root's last.
  for (int p = node(n).parent; p >= 0; p = node(p).parent) a = node(p).Local() * a;
  return a;
}

int Document::Find(const std::string& name) const {
  for (size_t i = 0; i < nodes_.size(); ++i) {
    if (nodes_[i].name == name) return static_cast<int>(i);
  }
  return -1;
}

std::string Document::PathOf(int n) const {
  std::string path = node(n).name;
  for (int p = node(n).parent; p >= 0; p = node(p).parent) path = node(p).name + "/" + path;
  return path;
}

// Places each vertex rather than the corners of a box, so the bounds stay tight under a turn. A
// scene without meshes returns inverted bounds.
Bounds Document::SceneBounds(const Affine& extra) const {
  Bounds b;
  for (size_t i = 0; i < nodes_.size(); ++i) {
    if (nodes_[i].mesh < 0) continue;
    const Affine w = extra * World(static_cast<int>(i));
    for (const auto& [material, part] : meshes_[static_cast<size_t>(nodes_[i].mesh)].parts) {
      for (const Vec3& p : part.positions) b.Add(w.Point(p));
    }
  }
  return b;
}

// Counts what is drawn: a mesh used by two nodes counts twice, and one that no node uses does not
// count.
size_t Document::Triangles() const {
  size_t count = 0;
  for (const Node& n : nodes_) {
    if (n.mesh < 0) continue;
    for (const auto& [material, part] : meshes_[static_cast<size_t>(n.mesh)].parts) count += part.Triangles();
  }
  return count;
}

// Measures the scene as it will look after the turn, then puts everything into the new root's
// placement, leaving meshes and existing nodes' own placements alone. A turned size of 2 x 4 x 1
// centred at (0, 2, 0) gives k = 0.25 and a translation of (0, -0.5, 0). The new node goes last,
// so animation tracks keep their node indices.
void Document::FitToUnitCube(const std::string& rootName, const Quat& turn) {
  const Bounds b = SceneBounds(Affine::Rotation(turn));
  const Vec3 size = b.Size();
  // The lower limit avoids a division by zero when the scene has shrunk to a single point.
  const float k = 1.0f / std::max({size.x, size.y, size.z, 1e-6f});
  const std::vector<int> oldRoots = roots_;
  // Cleared before AddNode, so that the new node is the scene's single root; the copy taken above
  // still lists the old ones to move.
  roots_.clear();
  const int root = AddNode(rootName, -1, b.Centre() * -k, turn, {k, k, k});
  for (int r : oldRoots) {
    node(r).parent = root;
    node(root).children.push_back(r);
  }
}

// Writes vertex, index and animation data into one binary buffer while building the JSON that
// describes it, then joins both as chunks behind a header. The order of materials, meshes and
// nodes in the JSON is that of the vectors, which is what makes the stored indices correct.
std::vector<uint8_t> Document::Glb() const {
  BinaryWriter bin;
  json views = json::array(), accessors = json::array();

  // Describes the bytes from start to the present end of the buffer, so it must be called after
  // the data is written and before anything else is appended. A target of 0 leaves the field out,
  // as for animation data.
  auto view = [&](size_t start, int target) {
    json v = {{"buffer", 0}, {"byteOffset", start}, {"byteLength", bin.bytes.size() - start}};
    if (target != 0) v["target"] = target;
    views.push_back(v);
    return static_cast<int>(views.size() - 1);
  };
  auto vec3Accessor = [&](const std::vector<Vec3>& data, bool withBounds, int target) {
    bin.Align();
    const size_t start = bin.bytes.size();
    Bounds b;
    for (const Vec3& p : data) {
      bin.F32(p.x);
      bin.F32(p.y);
      bin.F32(p.z);
      b.Add(p);
    }
    json a = {{"bufferView", view(start, target)}, {"componentType", kFloat}, {"count", data.size()}, {"type", "VEC3"}};
    if (withBounds) {
      // Written without rounding, unlike the node values, so that the limits match the stored
      // floats exactly. glTF requires them for positions.
      a["min"] = {b.min.x, b.min.y, b.min.z};
      a["max"] = {b.max.x, b.max.y, b.max.z};
    }
    accessors.push_back(a);
    return static_cast<int>(accessors.size() - 1);
  };
  // Width is the number of floats per element: 12 floats of width 4 make 3 rotation keys. With
  // bounds requested, data must not be empty, because the smallest and largest values are read
  // from it.
  auto floatAccessor = [&](const std::vector<float>& data, const char* type, size_t width, bool withBounds) {
    bin.Align();
    const size_t start = bin.bytes.size();
    for (float f : data) bin.F32(f);
    json a = {
        {"bufferView", view(start, 0)}, {"componentType", kFloat}, {"count", data.size() / width}, {"type", type}};
    if (withBounds) {
      a["min"] = {*std::min_element(data.begin(), data.end())};
      a["max"] = {*std::max_element(data.begin(), data.end())};
    }
    accessors.push_back(a);
    return static_cast<int>(accessors.size() - 1);
  };

  json meshes = json::array();
  for (const Mesh& m : meshes_) {
    json prims = json::array();
    for (const auto& [material, part] : m.parts) {
      const int pos = vec3Accessor(part.positions, true, kArrayBuffer);
      const int nrm = vec3Accessor(part.normals, false, kArrayBuffer);
      bin.Align();
      const size_t start = bin.bytes.size();
      // 16-bit indices halve the index data. 65535 vertices still qualify, as the highest index is
      // then 65534; glTF reserves the value 65535 itself.
      const bool shortIndices = part.positions.size() <= 65535;
      for (uint32_t i : part.indices) {
        if (shortIndices) {
          bin.U16(static_cast<uint16_t>(i));
        } else {
          bin.U32(i);
        }
      }
      accessors.push_back({{"bufferView", view(start, kElementArrayBuffer)},
                           {"componentType", shortIndices ? kUnsignedShort : kUnsignedInt},
                           {"count", part.indices.size()},
                           {"type", "SCALAR"}});
      prims.push_back({{"attributes", {{"POSITION", pos}, {"NORMAL", nrm}}},
                       {"indices", accessors.size() - 1},
                       {"material", material},
                       {"mode", 4}});
    }
    meshes.push_back({{"name", m.name}, {"primitives", prims}});
  }

  json animations = json::array();
  // Tracks with exactly equal key times share one accessor, so a set of tracks sampled with the
  // same duration and key count stores its times once. The map is only searched, so accessor order
  // follows the tracks.
  std::map<std::vector<float>, int> timeAccessors;
  for (const Animation& anim : animations_) {
    json samplers = json::array(), channels = json::array();
    for (const Track& t : anim.tracks) {
      auto found = timeAccessors.find(t.times);
      if (found == timeAccessors.end()) {
        found = timeAccessors.emplace(t.times, floatAccessor(t.times, "SCALAR", 1, true)).first;
      }
      const bool rotation = t.path == Path::Rotation;
      const int out = floatAccessor(t.values, rotation ? "VEC4" : "VEC3", rotation ? 4 : 3, false);
      samplers.push_back({{"input", found->second}, {"output", out}, {"interpolation", "LINEAR"}});
      const char* path = rotation ? "rotation" : t.path == Path::Scale ? "scale" : "translation";
      channels.push_back({{"sampler", samplers.size() - 1}, {"target", {{"node", t.node}, {"path", path}}}});
    }
    animations.push_back({{"name", anim.name}, {"samplers", samplers}, {"channels", channels}});
  }

  json nodes = json::array();
  for (const Node& n : nodes_) {
    json j = {{"name", n.name}};
    if (n.mesh >= 0) j["mesh"] = n.mesh;
    if (!n.children.empty()) j["children"] = n.children;
    // Values equal to glTF's defaults are left out, here and for rotation, scale and the optional
    // material fields; a loader fills them in.
    if (!(n.translation == Vec3{})) j["translation"] = Array(n.translation);
    if (!(n.rotation == Quat{})) {
      j["rotation"] = {Round(n.rotation.x), Round(n.rotation.y), Round(n.rotation.z), Round(n.rotation.w)};
    }
    if (!(n.scale == Vec3{1, 1, 1})) j["scale"] = Array(n.scale);
    if (!n.extras.is_null()) j["extras"] = n.extras;
    nodes.push_back(j);
  }

  json materials = json::array();
  for (const Material& m : materials_) {
    json j = {{"name", m.name},
              {"pbrMetallicRoughness",
               {{"baseColorFactor", {Round(m.base.r), Round(m.base.g), Round(m.base.b), Round(m.base.a)}},
                {"metallicFactor", Round(m.metallic)},
                {"roughnessFactor", Round(m.roughness)}}}};
    if (!(m.emissive == Vec3{})) j["emissiveFactor"] = Array(m.emissive);
    if (m.doubleSided) j["doubleSided"] = true;
    if (m.unlit) j["extensions"] = {{"KHR_materials_unlit", json::object()}};
    // Not a standard glTF property: extras carries the flag through to the renderer.
    if (m.onSurface) j["extras"] = {{"onSurface", true}};
    materials.push_back(j);
  }
  const bool unlit = std::any_of(materials_.begin(), materials_.end(), [](const Material& m) { return m.unlit; });

  // Pads before the length is recorded below, so that the buffer's byteLength and the chunk's
  // length agree.
  bin.Align();
  json doc = {{"asset", {{"version", "2.0"}, {"generator", "dogjump make_models"}}},
              {"scene", 0},
              {"scenes", json::array({{{"nodes", roots_}}})},
              {"nodes", nodes}};
  // Empty lists are omitted because glTF does not allow empty top-level arrays.
  if (!meshes.empty()) doc["meshes"] = meshes;
  if (!materials.empty()) doc["materials"] = materials;
  if (!animations.empty()) doc["animations"] = animations;
  if (!accessors.empty()) doc["accessors"] = accessors;
  if (!views.empty()) doc["bufferViews"] = views;
  // The buffer has no uri, which in a .glb means its bytes are in the binary chunk that follows
  // the JSON.
  if (!bin.bytes.empty()) doc["buffers"] = json::array({{{"byteLength", bin.bytes.size()}}});
  if (unlit) doc["extensionsUsed"] = {"KHR_materials_unlit"};

  // Object keys come out sorted, which helps keep the bytes the same from run to run. Names must
  // be valid UTF-8, or dump throws. The padding below uses spaces because the chunk has to remain
  // valid JSON.
  std::string text = doc.dump();
  while (text.size() % 4 != 0) text.push_back(' ');

  BinaryWriter out;
  // 12 bytes of file header, 8 of JSON chunk header and the text, plus 8 and the data if there is
  // a binary chunk. 100 bytes of text and 40 of data give 12 + 8 + 100 + 8 + 40 = 168.
  const size_t total = 12 + 8 + text.size() + (bin.bytes.empty() ? 0 : 8 + bin.bytes.size());
  // The header stores the total in 32 bits, so a larger file could not state its own length.
  if (total > 0xFFFFFFFFu) throw std::runtime_error("model too large for a .glb file");
  out.U32(0x46546C67);  // "glTF"
  out.U32(2);
  out.U32(static_cast<uint32_t>(total));
  out.U32(static_cast<uint32_t>(text.size()));
  out.U32(0x4E4F534A);  // "JSON"
  out.bytes.insert(out.bytes.end(), text.begin(), text.end());
  if (!bin.bytes.empty()) {
    out.U32(static_cast<uint32_t>(bin.bytes.size()));
    out.U32(0x004E4942);  // "BIN"
    out.bytes.insert(out.bytes.end(), bin.bytes.begin(), bin.bytes.end());
  }
  return out.bytes;
}

}  // namespace tools
