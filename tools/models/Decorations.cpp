/*
 * Turns the name of a dog's clothing asset into a mesh fitted to one dog. BuildDecoration splits
 * the name into words, DecorationStyle picks a style for the slot from them, and one builder then
 * draws that style under a fresh root node. The builders read the dog's measurements through a
 * Fit, which shifts points into the frame of the joint the piece hangs from and carries the scale
 * k. They register materials through a Kit, draw into a local MeshParts with Pen, and move the
 * finished parts onto a child of the root. The name's words also choose colours, so a rename can
 * change both the shape and the look.
 */
#include "Decorations.h"

#include <algorithm>
#include <cctype>
#include <cmath>

namespace tools {

namespace {

using Words = std::vector<std::string>;

// Matches inside words, not just whole ones: "hero" is found in the single word "superhero". A
// short search text can therefore catch longer words, which is why the order of the tests in
// DecorationStyle and BuildDecoration matters.
bool Has(const Words& words, std::string_view w) {
  return std::any_of(words.begin(), words.end(), [&](const std::string& s) { return s.find(w) != std::string::npos; });
}

struct NamedColour {
  const char* word;
  uint32_t srgb;
};

// PickColour compares these words exactly and in lower case, the form NameWords produces. An entry
// written with a capital would never match.
constexpr NamedColour kColourWords[] = {
    {"red", 0xE53935},    {"blue", 0x3F7FD9},  {"green", 0x43A047}, {"yellow", 0xFFD23F}, {"pink", 0xF48FB1},
    {"purple", 0x7E57C2}, {"black", 0x2B2B30}, {"white", 0xF5F5F5}, {"gold", 0xF5C542},   {"orange", 0xFF8A3D},
    {"silver", 0xC9D1DC}, {"brown", 0x8D5A3B}, {"denim", 0x4A78C2}, {"mint", 0x7FD8BE},   {"sky", 0x7EC8E3},
};

// HashColour indexes this palette by hash modulo its length, so adding, removing or reordering
// entries recolours decorations whose names carry no colour word.
constexpr uint32_t kCheerful[] = {0xE53935, 0x3F7FD9, 0x43A047, 0xFF8A3D, 0x7E57C2, 0xF48FB1, 0x26A69A};

// The outer loop runs over the name, so the first colour word in the name wins, not the first in
// the table: {"blue", "red"} gives blue although red is listed earlier. The comparison is exact,
// unlike Has, so "redwood" does not count as red.
uint32_t PickColour(const Words& words, uint32_t fallback) {
  for (const std::string& w : words) {
    for (const NamedColour& c : kColourWords) {
      if (w == c.word) return c.srgb;
    }
  }
  return fallback;
}

// Gives a name without a colour word a colour that depends on nothing but its words, so rebuilding
// the same asset keeps its colour. The words are joined without a separator, so {"sun", "hat"} and
// {"sunhat"} land on the same entry.
uint32_t HashColour(const Words& words) {
  std::string all;
  for (const std::string& w : words) all += w;
  return kCheerful[HashName(all.c_str()) % std::size(kCheerful)];
}

// Where the decoration sits: the dog's measurements and the joint it hangs from.
struct Fit {
  // A reference, so the DogShape has to outlive the Fit; BuildDecoration keeps its Fit on the
  // stack for the length of one build.
  const DogShape& s;
  Vec3 origin;  // the joint in its node's frame (Head or Body)
  float k;      // size next to an average dog

  // z and the angle are in the dog's own coordinates, and the joint is subtracted afterwards.
  // Callers pass values such as TorsoFront() directly, without removing the origin themselves.
  // Angle 0 is the top of the back, positive angles go towards +x and 180 is the belly.
  Vec3 Torso(float z, float angleDeg, float margin) const { return s.TorsoPoint(z, angleDeg, margin) - origin; }
  // Outward direction of the torso at (z, angle).
  Vec3 TorsoNormal(float z, float angleDeg) const {
    const DogShape::Section sec = s.Torso(z);
    const float a = Radians(angleDeg);
    // This is the gradient of the cross-section ellipse at (rx sin a, ry cos a), not the direction
    // from its centre. With rx 0.1, ry 0.2 and 45 degrees it is (7.07, 3.54), normalised to (0.89,
    // 0.45), so it leans further sideways than 45 degrees. The z part is zero: the taper along the
    // body is ignored. Both radii must be non-zero.
    return Normalize({Sin(a) / sec.rx, Cos(a) / sec.ry, 0});
  }
  Vec3 HeadCentre() const { return s.headCentre - origin; }
  const Vec3& HeadRadii() const { return s.headRadii; }
  Vec3 Head(const Vec3& dir, float margin) const { return s.HeadPoint(dir, margin) - origin; }
  // Height (in this frame) of the head's surface at a fraction of its radius above the centre.
  float HeadHeight(float fraction) const { return HeadCentre().y + HeadRadii().y * fraction; }
};

class Kit {
 public:
  explicit Kit(Document& doc) : doc_(doc) {}
  // The returned index is what Pen takes as its material. Pass doubleSided for open cloth whose
  // inner side can be seen; the default suits closed solids.
  int Mat(const std::string& name, uint32_t srgb, float roughness = 0.7f, bool doubleSided = false,
          const Vec3& emissive = {}) {
    Material m;
    m.name = name;
    m.base = Srgb(srgb);
    m.roughness = roughness;
    m.doubleSided = doubleSided;
    m.emissive = emissive;
    return doc_.AddMaterial(m);
  }
  // A little lamp: shown at full colour, whatever the lighting.
  int Light(const std::string& name, uint32_t srgb) {
    Material m;
    m.name = name;
    m.base = Srgb(srgb);
    // Copied from m.base after the Srgb conversion, so the glow has the same converted colour as
    // the surface instead of the raw hex value.
    m.emissive = {m.base.r, m.base.g, m.base.b};
    m.unlit = true;
    return doc_.AddMaterial(m);
  }

 private:
  Document& doc_;
};

// A half ellipsoid from y = 0 up to height, open at the base.
void Dome(const Pen& pen, float rx, float rz, float height, int lon, int lat, bool closeBase = false) {
  std::vector<std::vector<Vec3>> rings;
  for (int j = 0; j <= lat; ++j) {
    // phi climbs from 0 at the open base to 90 degrees at the top, so lat has to be at least 1 or
    // this divides by zero.
    const float phi = 0.5f * kPi * static_cast<float>(j) / static_cast<float>(lat);
    // The cosine of a float half pi is not exactly zero. Forcing the last radius to 0 makes the
    // points of the top ring meet in one spot instead of leaving a tiny hole.
    const float r = j == lat ? 0.0f : Cos(phi);
    std::vector<Vec3> ring;
    for (int i = 0; i < lon; ++i) {
      const float a = 2.0f * kPi * static_cast<float>(i) / static_cast<float>(lon);
      // The minus on z runs the ring anticlockwise seen from above. Together with rings stacked
      // upwards, that turns the faces outwards; a new ring that goes the other way must also be
      // stacked the other way, as Brim does for its edge.
      ring.push_back({rx * r * Cos(a), height * Sin(phi), -rz * r * Sin(a)});
    }
    rings.push_back(ring);
  }
  pen.Loft(rings, true, closeBase, false);
}

// A round disc lying on a surface: at a point, facing along the normal.
void Disc(const Pen& pen, const Vec3& at, const Vec3& normal, float radius, float thickness, int sides = 10) {
  pen.At(at).Turned(FromTo({0, 1, 0}, normal)).Prism(sides, radius, radius, thickness);
}

void StarOn(const Pen& pen, const Vec3& at, const Vec3& normal, float radius, float spin = 0) {
  // The spin is applied first, about the star's own axis, and then the star is tilted onto the
  // surface. In the opposite order the spin would swing the star off its normal.
  pen.At(at).Turned(FromTo({0, 1, 0}, normal) * RotY(spin)).Star(5, radius, radius * 0.45f, 0.004f);
}

// Rings round the torso from zFront back to zBack (Body frame z), angles from the top;
// halfAngle >= 180 closes the ring.
std::vector<std::vector<Vec3>> TorsoRings(const Fit& f, float zFront, float zBack, int nz, float halfAngle, int around,
                                          float margin) {
  std::vector<std::vector<Vec3>> rings;
  const bool full = halfAngle >= 180.0f;
  for (int k = 0; k < nz; ++k) {
    // nz must be at least 2 because of the division by nz - 1. That is why Hem, which needs a
    // single ring, asks for two at the same z and takes the first.
    const float z = Lerp(zFront, zBack, static_cast<float>(k) / static_cast<float>(nz - 1));
    std::vector<Vec3> ring;
    for (int i = 0; i < around; ++i) {
      // A closed ring stops one step short of its start, since the loft joins the ends: 12 points
      // go from 0 to 330 degrees by 30. An open one has to reach both edges, so it divides by
      // around - 1: 13 points with halfAngle 150 go from -150 to 150 by 25, with the seventh
      // exactly on the spine. An open ring therefore needs at least two points.
      const float a = full ? 360.0f * static_cast<float>(i) / static_cast<float>(around)
                           : -halfAngle + 2.0f * halfAngle * static_cast<float>(i) / static_cast<float>(around - 1);
      ring.push_back(f.Torso(z, a, margin));
    }
    rings.push_back(ring);
  }
  return rings;
}

void Shell(const Pen& pen, const Fit& f, float zFront, float zBack, int nz, float halfAngle, int around, float margin) {
  // The test for closing must stay the same as the one in TorsoRings. If they differed, a full
  // ring would keep a gap of one step or an open garment would be joined across the belly.
  pen.Loft(TorsoRings(f, zFront, zBack, nz, halfAngle, around, margin), halfAngle >= 180.0f, false, false);
}

// A rolled edge round the torso at z.
void Hem(const Pen& pen, const Fit& f, float z, float halfAngle, int around, float margin, float radius) {
  // The ring is copied out with auto. A reference would point into the temporary list of rings,
  // which is destroyed at the end of this statement.
  const auto ring = TorsoRings(f, z, z, 2, halfAngle, around, margin).front();
  if (halfAngle >= 180.0f) {
    pen.Loop(ring, radius, 5, {0, 0, 1});
  } else {
    pen.Tube(ring, std::vector<float>(ring.size(), radius), 5, {0, 0, 1});
  }
}

// A rolled edge along the torso at a fixed angle.
void SideHem(const Pen& pen, const Fit& f, float zFront, float zBack, float angle, float margin, float radius) {
  std::vector<Vec3> pts;
  // Four samples, so the edge bends with the body in three straight pieces instead of cutting
  // through it from end to end.
  for (int k = 0; k < 4; ++k) pts.push_back(f.Torso(Lerp(zFront, zBack, static_cast<float>(k) / 3.0f), angle, margin));
  pen.Tube(pts, std::vector<float>(pts.size(), radius), 5, {1, 0, 0});
}

// A thing lying on the torso's surface: a pen at the point, its y along the outward normal.
Pen OnTorso(const Pen& pen, const Fit& f, float z, float angle, float margin) {
  return pen.At(f.Torso(z, angle, margin)).Turned(FromTo({0, 1, 0}, f.TorsoNormal(z, angle)));
}

// ---------------------------------------------------------------------------------------
// Head

void PartyHat(Document& doc, int root, const Fit& f, const Words&) {
  Kit kit(doc);
  MeshParts parts;
  const int a = kit.Mat("PartyBlue", 0x4FC3F7), b = kit.Mat("PartyPink", 0xFF6FA8);
  const int pom = kit.Mat("PomPom", 0xFFD54F), frill = kit.Mat("Frill", 0xFFFFFF);
  const float r0 = f.HeadRadii().x * 0.5f, h = f.HeadRadii().y * 1.55f;
  // The hat stands at the head joint itself, sunk by 0.012 k so that its base does not hover,
  // whereas most of the other hats take their height from HeadHeight.
  const Pen p = Pen(parts, a).At({0, -0.012f * f.k, 0}).Turned(RotZ(-10.0f) * RotX(-6.0f));
  constexpr int kBands = 4;
  for (int i = 0; i < kBands; ++i) {
    const float t0 = static_cast<float>(i) / kBands, t1 = static_cast<float>(i + 1) / kBands;
    // Each band takes over the radius at which the one below ended, so the stack reads as one
    // smooth cone: band 1 runs from 0.75 r0 to 0.5 r0. The last band would close to radius 0, so
    // it is held at 0.004 to keep its top from collapsing; the pompom covers that tip.
    p.With(i % 2 ? b : a).At({0, h * t0, 0}).Prism(10, r0 * (1 - t0), std::max(r0 * (1 - t1), 0.004f), h * (t1 - t0));
  }
  p.With(pom).At({0, h, 0}).Ico(0.028f * f.k);
  std::vector<Vec3> ring;
  for (int i = 0; i < 10; ++i) {
    const float ang = 2 * kPi * static_cast<float>(i) / 10.0f;
    ring.push_back({r0 * Cos(ang), 0.006f, -r0 * Sin(ang)});
  }
  p.With(frill).Loop(ring, 0.012f * f.k, 5, {0, 1, 0});
  doc.SetMesh(doc.AddNode("PartyHat", root), std::move(parts));
}

void Goggles(Document& doc, int root, const Fit& f, const Words&) {
  Kit kit(doc);
  MeshParts parts;
  const int strap = kit.Mat("Leather", 0x6D4C41), rim = kit.Mat("Brass", 0xD4A545, 0.35f);
  const int glass = kit.Mat("Glass", 0x7FDBFF, 0.15f, false, {0.05f, 0.12f, 0.15f});
  const Vec3 hc = f.HeadCentre(), hr = f.HeadRadii();
  const Vec3 dirs[2] = {{-0.36f, 0.72f, 0.6f}, {0.36f, 0.72f, 0.6f}};
  const Vec3 lensAt[2] = {f.Head(dirs[0], 0.004f), f.Head(dirs[1], 0.004f)};
  // The strap: a band round the head at the lenses' height.
  std::vector<std::vector<Vec3>> rings;
  for (float dy : {-0.016f * f.k, 0.016f * f.k}) {
    const float y = lensAt[0].y + dy;
    // Scale of the head ellipsoid's horizontal section at this height: 0.6 of the radius above the
    // centre gives sqrt(1 - 0.36) = 0.8. The floor of 0.05 keeps the root real when the strap is
    // at or above the top of the head, and still leaves a ring of about 0.22 of the full size.
    const float q = std::sqrt(std::max(0.05f, 1.0f - Pow((y - hc.y) / hr.y, 2.0f)));
    std::vector<Vec3> ring;
    for (int i = 0; i < 12; ++i) {
      const float a = 2 * kPi * static_cast<float>(i) / 12.0f;
      // The added 0.008 lifts the strap off the head so that the two surfaces do not coincide.
      ring.push_back({(hr.x * q + 0.008f) * Cos(a), y, hc.z - (hr.z * q + 0.008f) * Sin(a)});
    }
    rings.push_back(ring);
  }
  Pen(parts, strap).Loft(rings, true, false, false);
  const float rl = hr.x * 0.3f;
  for (int i = 0; i < 2; ++i) {
    // On an ellipsoid the normal is the direction divided by the radii, so the lenses lie flat on
    // the head even where it is longer than it is wide.
    const Vec3 n = Normalize(Vec3{dirs[i].x / hr.x, dirs[i].y / hr.y, dirs[i].z / hr.z});
    // Both discs start 0.006 under the surface, so no gap shows at the edge where the head curves
    // away. The glass is narrower but 0.006 k thicker than the rim, which lets it stand out in the
    // middle instead of being buried in it.
    Disc(Pen(parts, rim), lensAt[i] - n * 0.006f, n, rl, 0.03f * f.k);
    Disc(Pen(parts, glass), lensAt[i] - n * 0.006f, n, rl * 0.72f, 0.036f * f.k);
  }
  // The bridge spans the distance between the lens centres minus one lens radius. The open gap is
  // that distance minus two radii, so each end reaches half a radius into its rim and stays
  // joined.
  Pen(parts, rim).At((lensAt[0] + lensAt[1]) * 0.5f).Box({lensAt[1].x - lensAt[0].x - rl, 0.012f * f.k, 0.012f * f.k});
  doc.SetMesh(doc.AddNode("Goggles", root), std::move(parts));
}

void PropellerCap(Document& doc, int root, const Fit& f, const Words&) {
  Kit kit(doc);
  MeshParts parts;
  const int colours[4] = {kit.Mat("CapRed", 0xE53935), kit.Mat("CapYellow", 0xFFD23F), kit.Mat("CapBlue", 0x3F7FD9),
                          kit.Mat("CapGreen", 0x43A047)};
  const Vec3 hc = f.HeadCentre(), hr = f.HeadRadii();
  const float base = f.HeadHeight(0.5f), rx = hr.x * 0.92f, rz = hr.z * 0.92f, h = hr.y * 0.58f;
  const Vec3 centre{0, base, hc.z};
  Dome(Pen(parts, colours[0])
           .Painted([=](const Vec3& c, const Vec3&) {
             // c is in the node's frame, hence the subtraction of the cap's centre. Atan2 plus pi
             // covers the full turn, which the next line cuts into quarters.
             const float a = Atan2(c.x - centre.x, c.z - centre.z) + kPi;  // 0 .. 2 pi
             // A face 22.5 degrees from the front gives 202.5 degrees, 2.25 quarters, so colour 2.
             // The modulo catches a full turn, which would otherwise index one past the end. With
             // 8 segments round the dome each quarter holds two whole columns, so the colours meet
             // on edges.
             return colours[static_cast<int>(a / (0.5f * kPi)) % 4];
           })
           .At(centre),
       rx, rz, h, 8, 3);
  Pen(parts, colours[2])
      .At({0, base + 0.006f, hc.z + rz * 0.95f})
      .Turned(RotX(10.0f))
      .Box({rx * 1.1f, 0.012f, rz * 0.8f});
  const float stem = 0.035f * f.k;
  // The stem starts 0.004 inside the dome and is longer by the same amount, so its top is exactly
  // h + stem above the base, where the propeller node sits.
  Pen(parts, colours[0]).At(centre + Vec3{0, h - 0.004f, 0}).Prism(6, 0.007f * f.k, 0.006f * f.k, stem + 0.004f);
  doc.SetMesh(doc.AddNode("Cap", root), std::move(parts));

  MeshParts blades;
  // The blades get their own node, placed at the top of the stem, and are drawn round its origin.
  // The animation can then spin them in place without moving the cap.
  const int prop = doc.AddNode("Propeller", root, centre + Vec3{0, h + stem, 0});
  for (int side : {-1, 1}) {
    // The two blades take opposite tilts, as on a real propeller. Each is 0.15 k long and centred
    // 0.075 k out, so its inner end lies at the hub.
    Pen(blades, side < 0 ? colours[1] : colours[0])
        .At({static_cast<float>(side) * 0.075f * f.k, 0, 0})
        .Turned(RotX(static_cast<float>(side) * 14.0f))
        .Box({0.15f * f.k, 0.006f, 0.032f * f.k});
  }
  Pen(blades, colours[2]).Sphere(6, 4, Vec3{1, 1, 1} * 0.013f * f.k);
  doc.SetMesh(prop, std::move(blades));
  // The turn ends at 360 degrees, the same pose as at the start, so the loop repeats without a
  // jump. The samples in between carry the motion: the two end poses alone are the same rotation
  // and would look still.
  doc.AddAnimation("Idle").SampleRotation(prop, 0.5f, 9, [](float p) { return RotY(360.0f * p); });
}

// A flat ring brim with its sides lifted, seen from above and below.
void Brim(const Pen& pen, float rIn, float rOut, float lift, float thickness, int around) {
  auto point = [=](float u, float v, bool top) {
    const float a = 2 * kPi * u;
    const float r = Lerp(rIn, rOut, v);
    const float c = Cos(a);
    // The lift grows with the squares of the cosine and of v: full at the left and right outer
    // edge, a quarter of that halfway out, and none at front and back. For the underside z is
    // mirrored, which reverses the order of the points and so makes that sheet face down.
    const Vec3 p{r * c, lift * c * c * v * v + (top ? 0 : -thickness), (top ? 1.0f : -1.0f) * r * Sin(a)};
    return p;
  };
  pen.Sheet(around, 2, [&](float u, float v) { return point(u, v, true); });
  pen.Sheet(around, 2, [&](float u, float v) { return point(u, v, false); });
  // The edge, swept downwards so that the ring turns the right way.
  std::vector<std::vector<Vec3>> rim(2);
  for (int i = 0; i < around; ++i) {
    const float u = static_cast<float>(i) / static_cast<float>(around);
    const Vec3 t = point(u, 1, true);
    rim[0].push_back(t);
    rim[1].push_back(t - Vec3{0, thickness, 0});
  }
  pen.Loft(rim, true, false, false);
}

void CowboyHat(Document& doc, int root, const Fit& f, const Words&) {
  Kit kit(doc);
  MeshParts parts;
  const int leather = kit.Mat("HatLeather", 0xC08552), band = kit.Mat("HatBand", 0x5A3A22);
  const int star = kit.Mat("Star", 0xF5C542, 0.35f);
  const Vec3 hr = f.HeadRadii();
  const float base = f.HeadHeight(0.62f), r0 = hr.x * 0.62f;
  const Pen p = Pen(parts, leather).At({0, base, f.HeadCentre().z}).Turned(RotX(-8.0f) * RotZ(5.0f));
  // The brim's inner radius is slightly smaller than the crown's, so it ends inside the crown and
  // leaves no ring-shaped gap.
  Brim(p, r0 * 0.95f, hr.x * 1.5f, 0.05f * f.k, 0.01f * f.k, 16);
  p.At({0, -0.02f * f.k, 0}).Prism(10, r0, r0 * 0.86f, 0.13f * f.k);
  p.With(band).At({0, 0.004f, 0}).Prism(10, r0 * 1.03f, r0 * 1.0f, 0.024f * f.k, 0, false);
  StarOn(p.With(star), {0, 0.016f * f.k, r0 * 1.0f}, {0, 0, 1}, 0.018f * f.k);
  doc.SetMesh(doc.AddNode("CowboyHat", root), std::move(parts));
}

void PirateHat(Document& doc, int root, const Fit& f, const Words&) {
  Kit kit(doc);
  MeshParts parts;
  const int felt = kit.Mat("PirateFelt", 0x26262B), gold = kit.Mat("Gold", 0xF5C542, 0.35f);
  const int bone = kit.Mat("Bone", 0xF5F5F5);
  const Vec3 hr = f.HeadRadii();
  const float base = f.HeadHeight(0.6f);
  auto outline = [](float w, float h) {
    std::vector<Vec3> ring;
    for (int i = 0; i <= 10; ++i) {
      const float a = kPi * static_cast<float>(i) / 10.0f;
      ring.push_back({w * Cos(a), h * Pow(Sin(a), 0.8f), 0});
    }
    return ring;
  };
  // Two copies of the outline, half the depth behind and in front of z = 0, lofted with both ends
  // closed, make a solid board centred on the pen.
  auto slab = [&](const Pen& pen, float w, float h, float d) {
    std::vector<Vec3> r0 = outline(w, h), r1 = r0;
    for (Vec3& v : r0) v.z = -d * 0.5f;
    for (Vec3& v : r1) v.z = d * 0.5f;
    pen.Loft({r0, r1}, true, true, true);
  };
  const float w = hr.x * 1.25f, h = hr.y * 0.95f, d = hr.z * 0.6f;
  const Pen p = Pen(parts, felt).At({0, base, f.HeadCentre().z - 0.01f});
  slab(p, w, h, d);
  // Larger in outline but half as deep, so the gold is hidden inside the felt except where it
  // sticks out round the edge as trim.
  slab(p.With(gold).At({0, -0.006f, 0}), w + 0.012f * f.k, h + 0.012f * f.k, d * 0.5f);
  // Turned so that this pen's y points forward out of the hat. Discs then grow towards the viewer,
  // and a negative z on this pen means up.
  const Pen front = p.With(bone).At({0, h * 0.5f, d * 0.5f}).Turned(RotX(90.0f));
  front.Prism(10, h * 0.2f, h * 0.2f, 0.006f);
  for (int side : {-1, 1}) {
    // The eyes start at 0.0065, just beyond the skull's 0.006 face, because anything lower would
    // be hidden inside it.
    front.With(felt)
        .At({static_cast<float>(side) * h * 0.07f, 0.0065f, -h * 0.03f})
        .Prism(6, h * 0.045f, h * 0.045f, 0.002f);
    // The crossed bones are drawn from p, not from the turned pen, so a turn about z tilts them in
    // the plane of the hat's front.
    p.With(bone)
        .At({0, h * 0.2f, d * 0.5f + 0.003f})
        .Turned(RotZ(static_cast<float>(side) * 35.0f))
        .Box({h * 0.6f, h * 0.07f, 0.005f});
  }
  doc.SetMesh(doc.AddNode("PirateHat", root), std::move(parts));
}

void WizardHat(Document& doc, int root, const Fit& f, const Words& words) {
  Kit kit(doc);
  MeshParts parts;
  const int cloth = kit.Mat("WizardCloth", PickColour(words, 0x6B4BC4)), gold = kit.Mat("Gold", 0xF5C542, 0.35f);
  const int star = kit.Mat("Star", 0xFFE066, 0.5f, false, {0.15f, 0.12f, 0.02f});
  const Vec3 hr = f.HeadRadii();
  const float base = f.HeadHeight(0.68f), r0 = hr.x * 0.68f, height = hr.y * 2.1f, bend = 0.08f * f.k;
  const Pen p = Pen(parts, cloth).At({0, base, f.HeadCentre().z}).Turned(RotX(-6.0f));
  p.Prism(12, hr.x * 1.15f, hr.x * 1.15f, 0.012f * f.k);
  std::vector<Vec3> pts;
  std::vector<float> radii;
  // The tip bends backwards with the square of t: halfway up the axis has moved by just a quarter
  // of bend, so the hat starts straight and curls near the top.
  auto centreAt = [&](float t) { return Vec3{0, 0.008f + t * height, -bend * t * t}; };
  // The radius is kept above 0.004 because it would reach zero at t = 1.
  auto radiusAt = [&](float t) { return std::max(0.004f, r0 * Pow(1 - t, 0.9f)); };
  for (int k = 0; k <= 5; ++k) {
    const float t = static_cast<float>(k) / 5.0f;
    pts.push_back(centreAt(t));
    radii.push_back(radiusAt(t));
  }
  p.Tube(pts, radii, 8, {1, 0, 0});
  p.With(gold).At({0, 0.01f, 0}).Prism(10, r0 * 1.03f, r0 * 0.93f, 0.03f * f.k, 0, false);
  const float at[3][2] = {{0.35f, 60.0f}, {0.55f, 150.0f}, {0.72f, 300.0f}};
  for (const auto& s : at) {
    const float a = Radians(s[1]);
    const Vec3 n{Cos(a), 0.3f, Sin(a)};
    // Going through the same two functions as the cone keeps the stars on it despite the bend;
    // change the shape there and they follow. They sit 0.002 deep to hide the gap behind a flat
    // star on a round wall. The angle round the hat doubles as the spin, so the stars do not all
    // point alike.
    StarOn(p.With(star), centreAt(s[0]) + Vec3{Cos(a), 0, Sin(a)} * (radiusAt(s[0]) - 0.002f), n, 0.024f * f.k, s[1]);
  }
  doc.SetMesh(doc.AddNode("WizardHat", root), std::move(parts));
}

void Crown(Document& doc, int root, const Fit& f, const Words&, bool tiara) {
  Kit kit(doc);
  MeshParts parts;
  const int gold = kit.Mat("Gold", 0xF5C542, 0.35f, true), ruby = kit.Mat("Ruby", 0xE53935, 0.2f);
  const int pearl = kit.Mat("Pearl", 0xFFFFFF, 0.3f), sapphire = kit.Mat("Sapphire", 0x3F7FD9, 0.2f);
  const int velvet = kit.Mat("Velvet", 0xC62828, 0.9f);
  const Vec3 hr = f.HeadRadii();
  const float base = f.HeadHeight(tiara ? 0.6f : 0.66f), r = hr.x * (tiara ? 0.7f : 0.58f);
  const float bandH = (tiara ? 0.02f : 0.045f) * f.k, spike = (tiara ? 0.035f : 0.055f) * f.k;
  const Pen p = Pen(parts, gold).At({0, base, f.HeadCentre().z});
  p.Prism(10, r, r * 1.06f, bandH, 0, false);
  const int points = tiara ? 3 : 5;
  for (int i = 0; i < points; ++i) {
    // 90 degrees is the front, +z. A tiara gets points at 60, 90 and 120 degrees, across the brow,
    // while a crown gets five all the way round, starting in front.
    const float deg = tiara ? 90.0f + 30.0f * static_cast<float>(i - 1) : 90.0f + 72.0f * static_cast<float>(i);
    const float a = Radians(deg);
    const Vec3 out{Cos(a), 0, Sin(a)};
    // Index 1 of a tiara and index 0 of a crown are both the point at 90 degrees, so the front one
    // is taller by 30 percent.
    const float sh = i == (tiara ? 1 : 0) ? spike * 1.3f : spike;
    p.At(out * (r * 1.05f) + Vec3{0, bandH - 0.004f, 0})
        .Turned(RotY(90.0f - deg) * RotX(-6.0f))
        .Taper({0.05f * f.k, sh, 0.01f}, 0.004f, 0.004f);
    p.With(pearl).At(out * (r * 1.08f) + Vec3{0, bandH + sh - 0.006f, 0}).Sphere(6, 4, Vec3{1, 1, 1} * 0.01f * f.k);
    if (!tiara) {
      // Half of the 72-degree step, which puts a ruby midway between two points.
      const float b = Radians(deg + 36.0f);
      p.With(ruby)
          .At(Vec3{Cos(b), 0, Sin(b)} * (r * 1.04f) + Vec3{0, bandH * 0.5f, 0})
          .Sphere(6, 4, Vec3{1, 1, 0.7f} * 0.011f * f.k);
    }
  }
  p.With(sapphire).At(Vec3{0, bandH * 0.5f, r * 1.04f + 0.004f}).Sphere(6, 4, Vec3{1, 1, 0.6f} * 0.014f * f.k);
  if (!tiara) {
    Dome(p.With(velvet), r * 0.98f, r * 0.98f, 0.065f * f.k, 8, 3);
    p.With(gold).At({0, 0.065f * f.k, 0}).Sphere(6, 4, Vec3{1, 1, 1} * 0.014f * f.k);
  }
  doc.SetMesh(doc.AddNode(tiara ? "Tiara" : "Crown", root), std::move(parts));
}

// Serves three styles: a cap is visor without pompom, a helmet neither, and a beanie pompom
// without visor. A visor takes the place of the rolled rim and brings a button on top.
void Beanie(Document& doc, int root, const Fit& f, const Words& words, bool visor, bool pompom) {
  Kit kit(doc);
  MeshParts parts;
  const uint32_t c = PickColour(words, HashColour(words));
  const int knit = kit.Mat("Knit", c), rim = kit.Mat("Rim", 0xFFFFFF), extra = kit.Mat("Trim", 0xFFD23F);
  const Vec3 hc = f.HeadCentre(), hr = f.HeadRadii();
  const float base = f.HeadHeight(0.45f), rx = hr.x * 0.95f, rz = hr.z * 0.95f;
  const Pen p = Pen(parts, knit).At({0, base, hc.z});
  Dome(p, rx, rz, hr.y * 0.65f, 10, 3);
  if (visor) {
    p.With(knit).At({0, 0.004f, rz * 0.95f}).Turned(RotX(8.0f)).Box({rx * 1.1f, 0.012f, rz * 0.8f});
    p.With(extra).At({0, hr.y * 0.64f, 0}).Sphere(6, 3, Vec3{1, 0.6f, 1} * 0.016f * f.k);
  } else {
    std::vector<Vec3> ring;
    for (int i = 0; i < 10; ++i) {
      const float a = 2 * kPi * static_cast<float>(i) / 10.0f;
      ring.push_back({rx * Cos(a), 0.01f, -rz * Sin(a)});
    }
    p.With(rim).Loop(ring, 0.02f * f.k, 5, {0, 1, 0});
  }
  if (pompom) p.With(rim).At({0, hr.y * 0.68f, 0}).Ico(0.035f * f.k);
  doc.SetMesh(doc.AddNode("Hat", root), std::move(parts));
}

void TopHat(Document& doc, int root, const Fit& f, const Words& words) {
  Kit kit(doc);
  MeshParts parts;
  const int felt = kit.Mat("Felt", PickColour(words, 0x2B2B30)), band = kit.Mat("HatBand", 0xE53935);
  const Vec3 hr = f.HeadRadii();
  const float r = hr.x * 0.55f;
  const Pen p = Pen(parts, felt).At({0, f.HeadHeight(0.65f), f.HeadCentre().z}).Turned(RotZ(-6.0f));
  Brim(p, r * 0.95f, hr.x * 1.0f, 0.02f * f.k, 0.008f * f.k, 12);
  p.At({0, -0.02f * f.k, 0}).Prism(10, r, r * 1.05f, 0.17f * f.k);
  // The crown widens upwards, so the band has to as well. At k = 1 the band's top is at height
  // 0.034, where the crown has reached about 1.016 r; the band's 1.035 r stays clear of it.
  p.With(band).At({0, 0.004f, 0}).Prism(10, r * 1.03f, r * 1.035f, 0.03f * f.k, 0, false);
  doc.SetMesh(doc.AddNode("TopHat", root), std::move(parts));
}

void Bow(Document& doc, int root, const Fit& f, const Words& words) {
  Kit kit(doc);
  MeshParts parts;
  const int satin = kit.Mat("Satin", PickColour(words, 0xFF6FA8), 0.45f);
  const Pen p = Pen(parts, satin).At({f.HeadRadii().x * 0.3f, -0.01f, 0}).Turned(RotZ(-20.0f));
  for (int side : {-1, 1}) {
    // Each loop widens along its own y from 0.02 k to 0.07 k. Laying it over by 90 degrees either
    // way brings the two narrow ends together under the knot.
    p.Turned(RotZ(static_cast<float>(side) * 90.0f))
        .Taper({0.02f * f.k, 0.07f * f.k, 0.025f * f.k}, 0.07f * f.k, 0.02f * f.k);
  }
  p.Sphere(6, 4, Vec3{1, 1, 0.8f} * 0.022f * f.k);
  doc.SetMesh(doc.AddNode("Bow", root), std::move(parts));
}

// ---------------------------------------------------------------------------------------
// Cloak

struct CapeLook {
  // The defaults are the hero cape, red with a gold clasp; BuildDecoration just adds the emblem
  // for it. Changing a default also changes the other looks that leave that field alone.
  uint32_t outer = 0xE53935, lining = 0xB71C1C, clasp = 0xF5C542;
  float extra = 0.08f;  // length past the tail root
  // Half-widths in degrees from the spine at the front and rear edge, so the cape fans out towards
  // the tail.
  float spreadFront = 62.0f, spreadBack = 102.0f;
  float margin = 0.03f;  // over the body slot's clothes
  bool collar = false, ermine = false, hood = false, emblem = false;
  int stars = 0;
};

void Cape(Document& doc, int root, const Fit& f, const CapeLook& look) {
  Kit kit(doc);
  MeshParts parts;
  const int outer = kit.Mat("Cape", look.outer), lining = kit.Mat("Lining", look.lining);
  const int clasp = kit.Mat("Clasp", look.clasp, 0.35f);
  const DogShape& s = f.s;
  // Front is +z, so the smaller value is the one further back: the cape starts at the neck, but
  // never less than 0.04 behind the front of the torso.
  const float z0 = std::min(s.neck.z, s.TorsoFront() - 0.04f);
  const float back = s.TorsoBack() + 0.02f;
  const float along = z0 - back;
  const float total = along + look.extra * f.k;
  // The one description of the cape's surface: u crosses it from side to side and v runs from neck
  // to hem. The cloth, lining, clasps, stars and fur all take their places from it, so they stay
  // together when its shape changes.
  auto point = [&](float u, float v, float margin) {
    const float d = v * total;
    const float a = (u * 2 - 1) * Lerp(look.spreadFront, look.spreadBack, v);
    // The cloth stands off further towards the hem. The ripple is multiplied by v, so the front
    // edge stays smooth round the neck.
    const float m = margin + 0.012f * v + 0.005f * Sin(u * 3 * kPi) * v;
    if (d <= along) return f.Torso(z0 - d, a, m);
    const float t = d - along;
    const Vec3 p = f.Torso(back, a, m);
    // Past the torso the cloth continues from the last section, falling 0.8 and trailing 0.6 for
    // each unit of length. With extra 0.08 and k = 1 the hem ends 0.064 lower and 0.048 further
    // back. At t = 0 this equals the torso branch, so no crease opens where the two meet.
    return p + Vec3{p.x * t * 1.6f, -0.8f * t, -0.6f * t};
  };
  const float m = look.margin * f.k;
  Pen(parts, outer).Sheet(8, 7, [&](float u, float v) { return point(u, v, m); });
  // Swapping u for 1 - u turns the faces inwards, so the lining shows from below. It lies 0.004
  // under the outer cloth to keep the two from flickering through each other.
  Pen(parts, lining).Sheet(8, 7, [&](float u, float v) { return point(1 - u, v, m - 0.004f); });
  const Pen gold(parts, clasp);
  for (float u : {0.0f, 1.0f}) {
    const float a = (u * 2 - 1) * look.spreadFront;
    Disc(gold, point(u, 0, m), f.TorsoNormal(z0, a), 0.018f * f.k, 0.008f);
  }
  Hem(gold, f, z0, 180.0f, 10, m * 0.5f, 0.006f * f.k);
  auto normalAt = [&](float u, float v) {
    const float e = 0.02f;
    // The normal comes from the differences between neighbouring points, because the rippled and
    // hanging parts have no simple formula.
    Vec3 n = Normalize(Cross(point(u + e, v, m) - point(u - e, v, m), point(u, v + e, m) - point(u, v - e, m)));
    // Picks the side that faces up, which is the outer one as long as the spot is less than 90
    // degrees from the spine. The stars' widest spot, u = 0.8 and v = 0.8, is 0.6 * 94 = about 56
    // degrees out. A decoration placed beyond 90 would be turned inwards.
    return n.y < 0 ? -n : n;
  };
  if (look.emblem) StarOn(gold, point(0.5f, 0.42f, m + 0.001f), normalAt(0.5f, 0.42f), 0.05f * f.k);
  const float starAt[6][2] = {{0.3f, 0.3f}, {0.7f, 0.45f}, {0.45f, 0.62f}, {0.2f, 0.75f}, {0.8f, 0.8f}, {0.55f, 0.2f}};
  // The second limit is the length of the starAt table, so a larger look.stars adds nothing and
  // does not read past the end.
  for (int i = 0; i < look.stars && i < 6; ++i) {
    const float u = starAt[i][0], v = starAt[i][1];
    StarOn(gold, point(u, v, m + 0.001f), normalAt(u, v), (i % 2 ? 0.022f : 0.03f) * f.k,
           20.0f * static_cast<float>(i));
  }
  if (look.collar) {
    const int collar = kit.Mat("Collar", look.lining, 0.7f, true);
    Pen(parts, collar).Sheet(8, 1, [&](float u, float v) {
      const float a = (u * 2 - 1) * 110.0f;
      return f.Torso(z0 + 0.01f, a, m) + Vec3{0, v * 0.06f * f.k, v * 0.015f};
    });
  }
  if (look.ermine) {
    const int fur = kit.Mat("Ermine", 0xFAFAFA, 0.9f), dots = kit.Mat("ErmineDots", 0x2B2B30);
    auto edge = [&](auto at, int n) {
      std::vector<Vec3> pts;
      for (int i = 0; i <= n; ++i) pts.push_back(at(static_cast<float>(i) / static_cast<float>(n)));
      Pen(parts, fur).Tube(pts, std::vector<float>(pts.size(), 0.016f * f.k), 5, {0, 1, 0});
      // Dots go on the odd points and never on the last one: 1, 3 and 5 along a side with n = 7,
      // and 1, 3, 5 and 7 along the hem with n = 8. The corners, where two fur edges meet, stay
      // free of doubled dots.
      for (int i = 1; i < n; i += 2)
        Pen(parts, dots)
            .At(pts[static_cast<size_t>(i)] + Vec3{0, 0.014f * f.k, 0})
            .Sphere(4, 3, Vec3{1, 1, 1} * 0.006f * f.k);
    };
    edge([&](float t) { return point(0, t, m + 0.004f); }, 7);
    edge([&](float t) { return point(1, t, m + 0.004f); }, 7);
    edge([&](float t) { return point(t, 1, m + 0.004f); }, 8);
  }
  if (look.hood) {
    const int hood = kit.Mat("Hood", look.outer, 0.7f, true);
    const float hs = s.breed.headSize;
    // s.neck is in the dog's coordinates, so the joint is subtracted by hand here. The turn by -70
    // degrees tips the dome backwards, with its opening towards the head. Its sizes come straight
    // from the head size and are not multiplied by k again.
    Dome(Pen(parts, hood).At(s.neck + Vec3{0, 0.03f, -0.05f} - f.origin).Turned(RotX(-70.0f)), hs * 0.5f, hs * 0.45f,
         hs * 0.38f, 8, 3);
  }
  doc.SetMesh(doc.AddNode("Cape", root), std::move(parts));
}

// The neck ring of a scarf: round the torso's front, tilted like the neck.
struct NeckRing {
  Vec3 centre;
  Quat tilt;
  std::vector<Vec3> points;
};

// Makes twelve points, 30 degrees apart: 0 is the top, 3 the +x side and 6 the bottom. Scarf picks
// points by these numbers, so changing the count or the start moves the knot and the hanging end.
NeckRing MakeNeckRing(const Fit& f, float margin) {
  const DogShape& s = f.s;
  const float z = s.TorsoFront() - 0.06f;
  const DogShape::Section sec = s.Torso(z);
  NeckRing r;
  r.centre = Vec3{0, sec.y + sec.ry * 0.25f, z} - f.origin;
  // Leans the top of the ring back. The centre and the points are in the joint's frame, so a
  // caller can draw them without further shifting.
  r.tilt = RotX(-40.0f);
  for (int i = 0; i < 12; ++i) {
    const float a = 2 * kPi * static_cast<float>(i) / 12.0f;
    const Vec3 local{(sec.rx + margin) * Sin(a), (sec.ry * 0.85f + margin) * Cos(a), 0};
    r.points.push_back(r.centre + Rotate(r.tilt, local));
  }
  return r;
}

void Scarf(Document& doc, int root, const Fit& f, const Words& words, bool ninja) {
  Kit kit(doc);
  MeshParts parts;
  const float k = f.k;
  const NeckRing ring = MakeNeckRing(f, 0.022f * k);
  if (!ninja) {
    const int a = kit.Mat("Wool", PickColour(words, 0xE85D4A)), b = kit.Mat("WoolStripe", 0xFFF1D6);
    const Vec3 c = ring.centre;
    // The conjugate, which for a unit quaternion is the inverse. It lays the tilted ring flat
    // again so that the stripe angle can be measured in the ring's own plane.
    const Quat undo{-ring.tilt.x, -ring.tilt.y, -ring.tilt.z, ring.tilt.w};
    Pen(parts, a)
        .Painted([=](const Vec3& p, const Vec3&) {
          const Vec3 l = Rotate(undo, p - c);
          const float ang = Atan2(l.x, l.y) + kPi;
          // Steps of 30 degrees match the ring's twelve segments, so a stripe covers one segment.
          // A face at 15 degrees from the top gives 195 / 30 = 6, even, so plain wool. Twelve is
          // even too, so the angle that wraps round gets the same colour as zero.
          return static_cast<int>(ang / Radians(30.0f)) % 2 ? b : a;
        })
        .Loop(ring.points, 0.028f * k, 6, Rotate(ring.tilt, {0, 0, 1}));
    const Vec3 hang = ring.points[8];  // front left, low
    // The blocks are as tall as their spacing, 0.045 k, so they join into one striped tail whose
    // tilt is the same for each. The fringe below overlaps the last block slightly.
    for (int i = 0; i < 3; ++i) {
      Pen(parts, i % 2 ? b : a)
          .At(hang + Vec3{-0.01f, -0.045f * k * static_cast<float>(i) - 0.02f * k, 0.012f})
          .Turned(RotZ(-8.0f))
          .Box({0.05f * k, 0.045f * k, 0.014f});
    }
    for (int i = -1; i <= 1; ++i) {
      Pen(parts, b)
          .At(hang + Vec3{-0.01f + 0.015f * k * static_cast<float>(i), -0.14f * k, 0.012f})
          .Box({0.008f, 0.025f * k, 0.008f});
    }
  } else {
    const int cloth = kit.Mat("NinjaCloth", PickColour(words, 0x2C2F4A)), band = kit.Mat("NinjaBand", 0xD32F2F);
    const int ribbon = kit.Mat("NinjaRibbon", 0x2C2F4A, 0.7f, true);
    Pen(parts, cloth).Loop(ring.points, 0.026f * k, 6, Rotate(ring.tilt, {0, 0, 1}));
    const Vec3 knot = ring.points[0] + Vec3{0, 0.01f, -0.01f};
    Pen(parts, band).At(knot).Sphere(6, 4, Vec3{1, 0.8f, 1} * 0.028f * k);
    for (int side : {-1, 1}) {
      const float sx = static_cast<float>(side);
      Pen(parts, ribbon).Sheet(1, 8, [&](float u, float v) {
        const float len = 0.45f * k;
        // The wave is multiplied by v, so both ribbons leave the knot cleanly and flutter more
        // towards the end. The side also shifts the phase: at the tips one ribbon ends about 0.051
        // k up and the other about 0.009 k, so they do not mirror each other.
        return knot + Vec3{sx * (0.03f + 0.06f * v) * k + (u - 0.5f) * 0.07f * k,
                           0.025f * k * Sin(v * 2 * kPi + sx) * v + 0.03f * v * k, -v * len};
      });
    }
  }
  doc.SetMesh(doc.AddNode("Scarf", root), std::move(parts));
}

void Wings(Document& doc, int root, const Fit& f, const Words& words) {
  Kit kit(doc);
  MeshParts parts;
  const int a = kit.Mat("Feather", PickColour(words, 0xFFFFFF)), b = kit.Mat("FeatherTip", 0xBFE6FF);
  const float k = f.k;
  for (int side : {-1, 1}) {
    const float sx = static_cast<float>(side);
    const Pen base = Pen(parts, a)
                         .At(f.Torso(f.s.jointCloak.z - 0.02f, sx * 50.0f, 0.01f))
                         .Turned(RotZ(-sx * 25.0f) * RotY(sx * 20.0f));
    for (int j = 0; j < 4; ++j) {
      const float len = (0.26f - 0.04f * static_cast<float>(j)) * k;
      base.With(j % 2 ? b : a)
          .Turned(RotY(sx * (-16.0f * static_cast<float>(j))))
          .At({sx * len * 0.5f, 0.004f * static_cast<float>(j), 0})
          .Box({len, 0.012f, 0.06f * k});
    }
  }
  doc.SetMesh(doc.AddNode("Wings", root), std::move(parts));
}

void Backpack(Document& doc, int root, const Fit& f, const Words& words) {
  Kit kit(doc);
  MeshParts parts;
  const int cloth = kit.Mat("Pack", PickColour(words, 0xE53935)), metal = kit.Mat("PackMetal", 0xB0BEC5, 0.4f);
  const float k = f.k;
  const Vec3 top = f.Torso(f.s.jointCloak.z - 0.08f * k, 0, 0);
  // The box is 0.07 k high and centred 0.03 k above the back, so its bottom sinks 0.005 k into the
  // dog and leaves no gap.
  Pen(parts, cloth).At(top + Vec3{0, 0.03f * k, 0}).Box({f.s.W * 0.75f, 0.07f * k, 0.12f * k});
  for (int side : {-1, 1}) {
    Pen(parts, metal)
        .At(top + Vec3{static_cast<float>(side) * f.s.W * 0.22f, 0.05f * k, -0.07f * k})
        .Turned(RotX(-90.0f))
        .Prism(8, 0.025f * k, 0.025f * k, 0.12f * k);
  }
  Hem(Pen(parts, cloth), f, f.s.jointCloak.z - 0.04f * k, 180.0f, 10, 0.006f, 0.007f * k);
  doc.SetMesh(doc.AddNode("Pack", root), std::move(parts));
}

// ---------------------------------------------------------------------------------------
// Body

void Vest(Document& doc, int root, const Fit& f, const Words& words) {
  Kit kit(doc);
  MeshParts parts;
  const DogShape& s = f.s;
  const float k = f.k;
  // True for a name without "vest" as well, because vest is also the fallback style for body names
  // that match no rule. It affects nothing but the stitching along the back.
  const bool denim = Has(words, "denim") || !Has(words, "vest");
  const int cloth = kit.Mat("Denim", PickColour(words, 0x4A78C2), 0.85f, true);
  const int seam = kit.Mat("Seam", 0x2F5597), stitch = kit.Mat("Stitch", 0xE8C070),
            fleece = kit.Mat("Fleece", 0xF3E5C8, 0.95f);
  const int brass = kit.Mat("Brass", 0xD4A545, 0.35f);
  // 150 degrees each way leaves a 60-degree opening under the belly, whose edges the side hems
  // below follow. The same half, point count and margin go to the shell and its hems; if they
  // differed, the hems would come away from the cloth.
  const float zf = s.TorsoFront() - 0.035f, zb = -s.L * 0.12f, half = 150.0f, m = 0.012f * k;
  Shell(Pen(parts, cloth), f, zf, zb, 4, half, 13, m);
  Hem(Pen(parts, fleece), f, zf, half, 13, m, 0.02f * k);
  Hem(Pen(parts, seam), f, zb, half, 13, m, 0.008f * k);
  for (float a : {-half, half}) SideHem(Pen(parts, seam), f, zf, zb, a, m, 0.008f * k);
  SideHem(Pen(parts, denim ? stitch : seam), f, zf - 0.02f, zb, 0.0f, m + 0.001f, 0.003f * k);
  for (float a : {-95.0f, 95.0f}) {
    const Pen pocket = OnTorso(Pen(parts, seam), f, s.L * 0.02f, a, m);
    // On this pen y points out of the torso, so the box's second size is the pocket's thickness,
    // and the button is raised along y.
    pocket.Box({0.05f * k, 0.008f, 0.045f * k});
    pocket.With(brass).At({0, 0.004f, 0.015f * k}).Prism(6, 0.006f * k, 0.006f * k, 0.004f);
  }
  doc.SetMesh(doc.AddNode("Vest", root), std::move(parts));
}

void Sweater(Document& doc, int root, const Fit& f, const Words& words) {
  Kit kit(doc);
  MeshParts parts;
  const DogShape& s = f.s;
  const float k = f.k;
  const int a = kit.Mat("Knit", PickColour(words, 0xE84A5F), 0.95f, true),
            b = kit.Mat("KnitStripe", 0xFFF3E0, 0.95f, true);
  const float zf = s.TorsoFront() - 0.03f, zb = -s.L * 0.30f, m = 0.014f * k;
  constexpr int kStripes = 6;
  const float oz = f.origin.z;
  // The loft uses kStripes + 1 rings, so each strip of faces is exactly one step long and no face
  // straddles two colours.
  const float step = (zf - zb) / kStripes;
  Pen(parts, a)
      .Painted([=](const Vec3& c, const Vec3&) { return static_cast<int>((zf - (c.z + oz)) / step) % 2 ? b : a; })
      .Loft(TorsoRings(f, zf, zb, kStripes + 1, 180.0f, 12, m), true, false, false);
  Hem(Pen(parts, a), f, zf, 180.0f, 12, m, 0.022f * k);
  Hem(Pen(parts, a), f, zb, 180.0f, 12, m, 0.014f * k);
  doc.SetMesh(doc.AddNode("Sweater", root), std::move(parts));
}

void LifeJacket(Document& doc, int root, const Fit& f, const Words&) {
  Kit kit(doc);
  MeshParts parts;
  const DogShape& s = f.s;
  const float k = f.k;
  const int foam = kit.Mat("Foam", 0xFF7A1A, 0.7f, true), strip = kit.Mat("Reflective", 0xF5F5F5, 0.3f);
  const int strap = kit.Mat("Strap", 0x263238), handle = kit.Mat("Handle", 0xE65100);
  const float zf = s.TorsoFront() - 0.04f, zb = -s.L * 0.15f, half = 140.0f, m = 0.03f * k;
  Shell(Pen(parts, foam), f, zf, zb, 4, half, 11, m);
  // The roll is centred 0.02 k off the body with a radius of 0.02 k, so it reaches from the body
  // to 0.04 k and hides the edge of the foam, which floats at 0.03 k.
  Hem(Pen(parts, foam), f, zf, half, 11, m - 0.01f * k, 0.02f * k);
  Hem(Pen(parts, foam), f, zb, half, 11, m - 0.01f * k, 0.02f * k);
  for (float a : {-half, half}) SideHem(Pen(parts, foam), f, zf, zb, a, m - 0.01f * k, 0.02f * k);
  for (float z : {s.L * 0.2f, s.L * 0.0f})
    Shell(Pen(parts, strip), f, z + 0.012f, z - 0.012f, 2, half - 10.0f, 11, m + 0.002f);
  for (float z : {s.L * 0.1f, -s.L * 0.08f}) {
    // Unlike the foam, the straps go all the way round, so they bridge the open belly, where the
    // buckle sits at 180 degrees.
    Hem(Pen(parts, strap), f, z, 180.0f, 12, 0.006f, 0.008f * k);
    OnTorso(Pen(parts, strap), f, z, 180.0f, 0.012f).Box({0.035f * k, 0.012f, 0.03f * k});
  }
  std::vector<Vec3> arch;
  for (int i = 0; i <= 6; ++i) {
    const float t = static_cast<float>(i) / 6.0f;
    // The grip rises as half a sine wave, 0.035 k at its middle. Both ends are 0.004 inside the
    // foam so that they look attached.
    arch.push_back(f.Torso(Lerp(s.L * 0.12f, -s.L * 0.02f, t), 0, m - 0.004f) + Vec3{0, 0.035f * k * Sin(t * kPi), 0});
  }
  Pen(parts, handle).Tube(arch, std::vector<float>(arch.size(), 0.008f * k), 5, {1, 0, 0});
  doc.SetMesh(doc.AddNode("LifeJacket", root), std::move(parts));
}

void SailorSuit(Document& doc, int root, const Fit& f, const Words&) {
  Kit kit(doc);
  MeshParts parts;
  const DogShape& s = f.s;
  const float k = f.k;
  const int white = kit.Mat("SailorWhite", 0xFAFAFA, 0.8f, true), navy = kit.Mat("SailorNavy", 0x1F3A93, 0.8f, true);
  const int red = kit.Mat("Kerchief", 0xE53935), stripe = kit.Mat("CollarStripe", 0xFFFFFF);
  const float zf = s.TorsoFront() - 0.03f, zb = -s.L * 0.02f, m = 0.012f * k;
  Shell(Pen(parts, white), f, zf, zb, 3, 180.0f, 12, m);
  Hem(Pen(parts, navy), f, zb, 180.0f, 12, m, 0.012f * k);
  // The collar is a flap on the back, 0.16 k long, with a margin of its own above the suit. The
  // stripes then use that margin plus 0.002 to stay on top of it.
  const float cz = zf - 0.16f * k, cm = m + 0.006f * k;
  Shell(Pen(parts, navy), f, zf + 0.005f, cz, 3, 60.0f, 7, cm);
  Hem(Pen(parts, stripe), f, cz + 0.012f, 50.0f, 7, cm + 0.002f, 0.004f * k);
  for (float a : {-50.0f, 50.0f}) SideHem(Pen(parts, stripe), f, zf, cz + 0.012f, a, cm + 0.002f, 0.004f * k);
  const DogShape::Section sec = s.Torso(s.TorsoFront());
  // Built from the raw torso section instead of f.Torso, so the joint has to be subtracted here.
  const Vec3 knot = Vec3{0, sec.y - s.H * 0.12f, s.TorsoFront() + 0.01f} - f.origin;
  Pen(parts, red).At(knot).Ico(0.02f * k);
  for (int side : {-1, 1}) {
    Pen(parts, red)
        .At(knot + Vec3{static_cast<float>(side) * 0.012f * k, 0, 0})
        .Turned(RotZ(180.0f + static_cast<float>(side) * 18.0f))
        .Taper({0.03f * k, 0.06f * k, 0.008f}, 0.004f, 0.006f);
  }
  doc.SetMesh(doc.AddNode("SailorSuit", root), std::move(parts));
}

void Tutu(Document& doc, int root, const Fit& f, const Words&) {
  Kit kit(doc);
  MeshParts parts;
  const DogShape& s = f.s;
  const float k = f.k;
  const int bodice = kit.Mat("Bodice", 0xF7A8C8, 0.6f, true), tulle = kit.Mat("Tulle", 0xF9C5D9, 0.7f, true);
  const int tulle2 = kit.Mat("TulleWhite", 0xFFFFFF, 0.7f, true), bow = kit.Mat("TutuBow", 0xE86FA0, 0.5f);
  const float zf = s.TorsoFront() - 0.03f, zb = -s.L * 0.05f, m = 0.01f * k;
  Shell(Pen(parts, bodice), f, zf, zb, 3, 180.0f, 12, m);
  for (int layer = 0; layer < 2; ++layer) {
    const float zw = zb + 0.01f - 0.014f * static_cast<float>(layer);
    // The second layer is turned by 9 degrees, half of one 18-degree segment, so its folds do not
    // line up with those of the first.
    const float turn = layer * 9.0f;
    constexpr int kAround = 20;
    Pen(parts, layer ? tulle2 : tulle).Sheet(kAround, 1, [&](float u, float v) {
      // Recovers the column number from u. Rounding is needed because u * 20 may fall just under a
      // whole number, and a plain cast would then repeat the previous column.
      const int i = static_cast<int>(std::lround(u * kAround));
      const float a = 360.0f * u + turn;
      // Odd columns stick out fully and even ones to 78 percent, which makes the frill zigzag:
      // 0.09 k and 0.07 k on the first layer. kAround has to stay even so that column 20, which
      // closes the circle, matches column 0.
      const float reach = (0.09f - 0.015f * static_cast<float>(layer)) * k * (i % 2 ? 1.0f : 0.78f);
      return Lerp(f.Torso(zw, a, 0.004f), f.Torso(zw - 0.04f * k, a, reach), v);
    });
  }
  const Pen knot = OnTorso(Pen(parts, bow), f, zb + 0.02f, 0, m + 0.005f);
  knot.Sphere(6, 4, Vec3{1, 0.7f, 1} * 0.018f * k);
  for (int side : {-1, 1}) {
    knot.Turned(RotZ(static_cast<float>(side) * 90.0f)).Taper({0.012f, 0.05f * k, 0.02f * k}, 0.012f, 0.05f * k);
  }
  doc.SetMesh(doc.AddNode("Tutu", root), std::move(parts));
}

void SpaceSuit(Document& doc, int root, const Fit& f, const Words&) {
  Kit kit(doc);
  MeshParts parts;
  const DogShape& s = f.s;
  const float k = f.k;
  const int suit = kit.Mat("SuitWhite", 0xEEF1F6, 0.6f, true), band = kit.Mat("SuitOrange", 0xFF8A3D);
  const int metal = kit.Mat("SuitMetal", 0x90A4AE, 0.4f), panel = kit.Mat("Panel", 0x455A64);
  const int lights[3] = {kit.Light("LightRed", 0xFF5252), kit.Light("LightGreen", 0x69F0AE),
                         kit.Light("LightYellow", 0xFFE57F)};
  const float zf = s.TorsoFront() - 0.025f, zb = -s.L * 0.38f, m = 0.014f * k;
  Shell(Pen(parts, suit), f, zf, zb, 5, 180.0f, 12, m);
  Shell(Pen(parts, band), f, zf - 0.03f, zf - 0.05f, 2, 180.0f, 12, m + 0.003f);
  Shell(Pen(parts, band), f, zb + 0.04f, zb + 0.02f, 2, 180.0f, 12, m + 0.003f);
  Hem(Pen(parts, metal), f, zf, 180.0f, 12, m, 0.02f * k);
  for (float a : {-95.0f, 95.0f}) {
    const Pen p = OnTorso(Pen(parts, panel), f, s.L * 0.05f, a, m);
    p.Box({0.06f * k, 0.012f, 0.05f * k});
    for (int i = 0; i < 3; ++i) {
      p.With(lights[i])
          .At({(static_cast<float>(i) - 1) * 0.018f * k, 0.006f, 0})
          .Prism(6, 0.006f * k, 0.006f * k, 0.005f);
    }
  }
  const Vec3 top = f.Torso(-s.L * 0.05f, 0, m);
  Pen(parts, metal).At(top + Vec3{0, 0.028f * k, 0}).Box({s.W * 0.7f, 0.055f * k, s.L * 0.38f});
  for (int side : {-1, 1}) {
    Pen(parts, suit)
        .At(top + Vec3{static_cast<float>(side) * s.W * 0.2f, 0.07f * k, s.L * 0.17f})
        .Turned(RotX(-90.0f))
        .Prism(8, 0.022f * k, 0.022f * k, s.L * 0.34f);
  }
  // 0.19 L is half the pack's length, so the lamp sits on its rear face.
  Pen(parts, lights[0]).At(top + Vec3{0, 0.03f * k, -s.L * 0.19f - 0.004f}).Sphere(6, 4, Vec3{1, 1, 1} * 0.012f * k);
  doc.SetMesh(doc.AddNode("SpaceSuit", root), std::move(parts));
}

void Armor(Document& doc, int root, const Fit& f, const Words&) {
  Kit kit(doc);
  MeshParts parts;
  const DogShape& s = f.s;
  const float k = f.k;
  const int steel = kit.Mat("Steel", 0xC9D1DC, 0.35f, true), gold = kit.Mat("Gold", 0xE8B83A, 0.35f);
  const int red = kit.Mat("Crest", 0xC62828, 0.6f), white = kit.Mat("CrestCross", 0xFAFAFA);
  const float zf = s.TorsoFront() - 0.04f, zb = -s.L * 0.25f, half = 140.0f;
  constexpr int kBands = 4;
  const float step = (zf - zb) / kBands;
  for (int j = 0; j < kBands; ++j) {
    // The margin grows by 0.004 k per band: 0.014, 0.018, 0.022 and 0.026 at k = 1. Each plate
    // therefore lies over the one in front.
    const float m = (0.014f + 0.004f * static_cast<float>(j)) * k;
    // From the second band on, a plate starts 0.01 further forward than the previous one ended.
    // That overlap hides the step between the two heights.
    const float z0 = zf - step * static_cast<float>(j) + (j ? 0.01f : 0.0f), z1 = zf - step * static_cast<float>(j + 1);
    Shell(Pen(parts, steel), f, z0, z1, 2, half, 11, m);
    Hem(Pen(parts, gold), f, z1, half, 11, m, 0.006f * k);
  }
  for (int side : {-1, 1}) {
    const float sx = static_cast<float>(side);
    const Pen pad = OnTorso(Pen(parts, steel), f, s.L * 0.3f, sx * 70.0f, 0.02f * k);
    Dome(pad, 0.07f * k, 0.06f * k, 0.035f * k, 8, 2);
    std::vector<Vec3> rim;
    for (int i = 0; i < 8; ++i) {
      const float a = 2 * kPi * static_cast<float>(i) / 8.0f;
      // Uses the same radii as the shoulder dome above, so the gold edge follows its base; change
      // both together.
      rim.push_back({0.07f * k * Cos(a), 0, -0.06f * k * Sin(a)});
    }
    pad.With(gold).Loop(rim, 0.005f * k, 4, {0, 1, 0});
    const Pen crest = OnTorso(Pen(parts, gold), f, -s.L * 0.02f, sx * 98.0f, 0.03f * k);
    crest.Prism(10, 0.045f * k, 0.045f * k, 0.006f);
    // The layers rise outwards: gold to 0.006, red to 0.009 and the cross from there. Red is also
    // narrower, which leaves the gold visible as a border.
    crest.With(red).Prism(10, 0.038f * k, 0.038f * k, 0.009f);
    crest.With(white).At({0, 0.009f, 0}).Box({0.012f * k, 0.003f, 0.05f * k});
    crest.With(white).At({0, 0.009f, 0.008f * k}).Box({0.045f * k, 0.003f, 0.012f * k});
  }
  doc.SetMesh(doc.AddNode("Armor", root), std::move(parts));
}

void Harness(Document& doc, int root, const Fit& f, const Words& words) {
  Kit kit(doc);
  MeshParts parts;
  const DogShape& s = f.s;
  const float k = f.k;
  const int strap = kit.Mat("Strap", PickColour(words, 0xE53935)), ring = kit.Mat("Ring", 0xC9D1DC, 0.35f);
  const float za = s.L * 0.25f, zb = -s.L * 0.08f;
  Hem(Pen(parts, strap), f, za, 180.0f, 12, 0.008f, 0.012f * k);
  Hem(Pen(parts, strap), f, zb, 180.0f, 12, 0.008f, 0.012f * k);
  SideHem(Pen(parts, strap), f, za, zb, 0, 0.01f, 0.012f * k);
  std::vector<Vec3> loop;
  // The ring's centre is 0.03 k above the back and its radius 0.02 k, so it stands upright along
  // the spine, with its lowest point close to the strap.
  const Vec3 top = f.Torso(s.L * 0.08f, 0, 0.03f * k);
  for (int i = 0; i < 8; ++i) {
    const float a = 2 * kPi * static_cast<float>(i) / 8.0f;
    loop.push_back(top + Vec3{0, 0.02f * k * Sin(a), 0.02f * k * Cos(a)});
  }
  Pen(parts, ring).Loop(loop, 0.005f * k, 4, {1, 0, 0});
  doc.SetMesh(doc.AddNode("Harness", root), std::move(parts));
}

// Builds both "shirt" and "jacket". The short cut ends slightly in front of the body's middle,
// while the long one covers another 0.3 L towards the tail.
void Jacket(Document& doc, int root, const Fit& f, const Words& words, bool shortCut) {
  Kit kit(doc);
  MeshParts parts;
  const DogShape& s = f.s;
  const float k = f.k;
  const int cloth = kit.Mat("Jacket", PickColour(words, HashColour(words)), 0.8f, true);
  const int trim = kit.Mat("JacketTrim", 0xFAFAFA), zip = kit.Mat("Zip", 0xC9D1DC, 0.35f);
  const float zf = s.TorsoFront() - 0.03f, zb = shortCut ? s.L * 0.02f : -s.L * 0.28f, m = 0.013f * k;
  Shell(Pen(parts, cloth), f, zf, zb, 4, 180.0f, 12, m);
  Hem(Pen(parts, trim), f, zf, 180.0f, 12, m, 0.016f * k);
  Hem(Pen(parts, trim), f, zb, 180.0f, 12, m, 0.01f * k);
  SideHem(Pen(parts, zip), f, zf - 0.02f, zb + 0.01f, 0.0f, m + 0.001f, 0.004f * k);
  doc.SetMesh(doc.AddNode("Jacket", root), std::move(parts));
}

}  // namespace

// Splits at characters that are not letters or digits and where a capital follows a small letter:
// "PartyHat_02" gives party, hat and 02. A capital after a digit or another capital does not
// split, so "Hat2Blue" stays one word, and PickColour will not find blue in it.
std::vector<std::string> NameWords(std::string_view asset) {
  std::vector<std::string> words;
  std::string cur;
  auto flush = [&] {
    if (!cur.empty()) words.push_back(cur);
    cur.clear();
  };
  for (size_t i = 0; i < asset.size(); ++i) {
    // The cast matters: the character functions are undefined for negative values, which a plain
    // char can hold for bytes outside ASCII.
    const unsigned char c = static_cast<unsigned char>(asset[i]);
    if (!std::isalnum(c)) {
      flush();
      continue;
    }
    const bool upper = std::isupper(c) != 0;
    const bool prevLower = i > 0 && std::islower(static_cast<unsigned char>(asset[i - 1])) != 0;
    if (upper && prevLower) flush();
    cur.push_back(static_cast<char>(std::tolower(c)));
  }
  flush();
  return words;
}

std::string DecorationStyle(Slot slot, const Words& w) {
  struct Rule {
    const char* word;
    const char* style;
  };
  // Rules are tried from top to bottom and the first that matches any word wins, so specific words
  // have to come before general ones. "WizardHat" is a wizard hat because wizard precedes hat, and
  // "PropellerCap" needs propeller before cap. A style named here also needs a branch in
  // BuildDecoration; an unhandled body style would come out as a jacket.
  static const Rule kHead[] = {{"party", "party_hat"},   {"goggle", "goggles"},    {"propeller", "propeller_cap"},
                               {"cowboy", "cowboy_hat"}, {"pirate", "pirate_hat"}, {"wizard", "wizard_hat"},
                               {"witch", "wizard_hat"},  {"crown", "crown"},       {"tiara", "tiara"},
                               {"bow", "bow"},           {"ribbon", "bow"},        {"helmet", "helmet"},
                               {"beanie", "beanie"},     {"cap", "cap"},           {"top", "top_hat"},
                               {"hat", "top_hat"}};
  static const Rule kCloak[] = {{"scarf", "scarf"}, {"poncho", "poncho"}, {"wing", "wings"},   {"mantle", "mantle"},
                                {"cape", "cape"},   {"cloak", "cape"},    {"pack", "backpack"}};
  static const Rule kBody[] = {{"vest", "vest"},        {"sweater", "sweater"},    {"jumper", "sweater"},
                               {"life", "life_jacket"}, {"sailor", "sailor_suit"}, {"tutu", "tutu"},
                               {"ballet", "tutu"},      {"space", "space_suit"},   {"armor", "armor"},
                               {"armour", "armor"},     {"harness", "harness"},    {"shirt", "shirt"},
                               {"jacket", "jacket"},    {"coat", "jacket"},        {"suit", "jacket"}};
  auto pick = [&](const auto& rules, const char* fallback) -> std::string {
    for (const Rule& r : rules) {
      if (Has(w, r.word)) return r.style;
    }
    return fallback;
  };
  switch (slot) {
    case Slot::Head:
      return pick(kHead, "beanie");
    case Slot::Cloak:
      return pick(kCloak, "cape");
    case Slot::Body:
      break;
  }
  // Reached for Body, and placed after the switch so that the function returns a value on each
  // path.
  return pick(kBody, "vest");
}

int BuildDecoration(Document& doc, const std::string& rootName, std::string_view asset, Slot slot,
                    const DogShape& dog) {
  const Words words = NameWords(asset);
  const std::string style = DecorationStyle(slot, words);
  const int root = doc.AddNode(rootName);
  // Must be the joint the piece will be attached to, since the builders write their points
  // relative to it.
  const Vec3 origin = slot == Slot::Head ? dog.jointHead : slot == Slot::Cloak ? dog.jointCloak : dog.jointBody;
  // 0.26 is the head size or torso width at which k is 1; a head size of 0.325 gives 1.25. Head
  // pieces scale with the head and the others with the torso, so a dog with a large head on a slim
  // body gets suitable sizes for both.
  const float k = slot == Slot::Head ? dog.breed.headSize / 0.26f : dog.W / 0.26f;
  const Fit f{dog, origin, k};

  // The builders return nothing; the comma operator runs the builder and then yields root, the
  // parent node, not the node that holds the mesh.
  if (style == "party_hat") return PartyHat(doc, root, f, words), root;
  if (style == "goggles") return Goggles(doc, root, f, words), root;
  if (style == "propeller_cap") return PropellerCap(doc, root, f, words), root;
  if (style == "cowboy_hat") return CowboyHat(doc, root, f, words), root;
  if (style == "pirate_hat") return PirateHat(doc, root, f, words), root;
  if (style == "wizard_hat") return WizardHat(doc, root, f, words), root;
  if (style == "crown" || style == "tiara") return Crown(doc, root, f, words, style == "tiara"), root;
  if (style == "bow") return Bow(doc, root, f, words), root;
  if (style == "top_hat") return TopHat(doc, root, f, words), root;
  if (style == "cap" || style == "helmet") return Beanie(doc, root, f, words, style == "cap", false), root;
  if (style == "beanie") return Beanie(doc, root, f, words, false, true), root;

  if (style == "scarf") return Scarf(doc, root, f, words, Has(words, "ninja")), root;
  if (style == "wings") return Wings(doc, root, f, words), root;
  if (style == "backpack") return Backpack(doc, root, f, words), root;
  if (style == "cape" || style == "mantle" || style == "poncho") {
    CapeLook look;
    if (style == "poncho") {
      look.outer = PickColour(words, 0xFFD23F), look.lining = 0xFFE98A, look.clasp = 0x1F3A93;
      look.extra = 0.0f, look.spreadFront = 85.0f, look.spreadBack = 125.0f, look.margin = 0.04f, look.hood = true;
    } else if (style == "mantle" || Has(words, "royal")) {
      look.outer = PickColour(words, 0xB0173A), look.lining = 0xFFF3D6, look.extra = 0.12f;
      look.spreadFront = 75.0f, look.spreadBack = 118.0f, look.ermine = true;
    } else if (Has(words, "midnight") || Has(words, "night")) {
      look.outer = 0x2E2A5C, look.lining = 0x7E57C2, look.clasp = 0xC0C7D1, look.extra = 0.16f;
      look.spreadFront = 70.0f, look.spreadBack = 115.0f, look.collar = true;
    } else if (Has(words, "star")) {
      look.outer = 0x27306B, look.lining = 0x4A56A6, look.clasp = 0xFFD23F, look.extra = 0.1f, look.stars = 6;
    } else if (Has(words, "hero") || Has(words, "super")) {
      look.emblem = true;
    } else {
      const uint32_t c = PickColour(words, HashColour(words));
      look.outer = c, look.lining = c;
    }
    return Cape(doc, root, f, look), root;
  }

  if (style == "vest") return Vest(doc, root, f, words), root;
  if (style == "sweater") return Sweater(doc, root, f, words), root;
  if (style == "life_jacket") return LifeJacket(doc, root, f, words), root;
  if (style == "sailor_suit") return SailorSuit(doc, root, f, words), root;
  if (style == "tutu") return Tutu(doc, root, f, words), root;
  if (style == "space_suit") return SpaceSuit(doc, root, f, words), root;
  if (style == "armor") return Armor(doc, root, f, words), root;
  if (style == "harness") return Harness(doc, root, f, words), root;
  // The two styles left at this point are "shirt" and "jacket".
  Jacket(doc, root, f, words, style == "shirt");
  return root;
}

}  // namespace tools
