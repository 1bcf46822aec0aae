/*
 * Turns a breed name into the measurements and colours of a low-poly dog, then into a node tree
 * with meshes and optional animation clips. FindBreed picks a look, MakeDogShape scales it and
 * works out every anchor point, and BuildDog reads both from the finished DogShape. The surface
 * helpers Torso, TorsoPoint and HeadPoint describe the same outline that BuildDog meshes, so parts
 * placed through them land on the body. Lengths are in model units with y up and z towards the
 * snout; a colour of 0 in an optional slot means unset.
 */
#include "Dogs.h"

#include <algorithm>
#include <array>
#include <functional>
#include <map>

namespace tools {

namespace {

// Unused places in words are null pointers, which FindBreed has to skip.
struct BreedEntry {
  std::array<const char*, 3> words;  // any of these in the text picks the breed
  Breed look;
};

// Fields that set leaves alone keep Breed's own defaults, so an entry lists just what differs. The
// "default" entry, for one, sets colours and a bib but no proportions.
Breed MakeBreed(const char* key, std::function<void(Breed&)> set) {
  Breed b;
  b.key = key;
  set(b);
  return b;
}

// Built once, on the first call, and then shared. Order matters twice: FindBreed takes the first
// entry that matches, and it uses the last entry as the base for unknown names, so "default" has
// to stay at the end.
const std::vector<BreedEntry>& BreedTable() {
  static const std::vector<BreedEntry> table = {
      {{"corgi"},
       MakeBreed("corgi",
                 [](Breed& b) {
                   b.coat = 0xEB8A3C, b.under = 0xFFF6EA, b.muzzle = 0xFFF6EA, b.sock = 0xFFF6EA, b.mask = 0xFFF6EA;
                   b.bib = true;
                   b.legLength = 0.13f, b.bodyLength = 0.56f, b.bodyWidth = 0.29f, b.bodyHeight = 0.25f;
                   b.headSize = 0.27f, b.snoutLength = 0.11f;
                   b.ears = EarShape::Up, b.earSize = 1.35f;
                   b.tailLength = 0.06f, b.tailCurl = 0.0f, b.tailThickness = 1.3f;
                 })},
      {{"shiba"},
       MakeBreed("shiba",
                 [](Breed& b) {
                   b.coat = 0xDE8540, b.under = 0xFBEBD3, b.muzzle = 0xFBEBD3, b.sock = 0xFBEBD3, b.mask = 0xFBEBD3;
                   b.bib = true;
                   b.legLength = 0.24f, b.bodyLength = 0.48f, b.bodyWidth = 0.25f, b.bodyHeight = 0.24f;
                   b.headSize = 0.26f, b.snoutLength = 0.10f;
                   b.ears = EarShape::Up, b.earSize = 0.85f;
                   b.tailLength = 0.24f, b.tailCurl = 1.0f, b.tailThickness = 1.3f, b.tailTip = 0xFBEBD3;
                 })},
      {{"dalmat", "dalman"},
       MakeBreed("dalmatian",
                 [](Breed& b) {
                   b.coat = 0xFAF8F2, b.under = 0xFAF8F2, b.muzzle = 0xFAF8F2, b.ear = 0x2A2A2E, b.spots = 0x26262A;
                   b.legLength = 0.32f, b.bodyLength = 0.52f, b.bodyWidth = 0.22f, b.bodyHeight = 0.24f;
                   b.headSize = 0.24f, b.snoutLength = 0.13f;
                   b.ears = EarShape::Floppy, b.earSize = 0.9f;
                   b.tailLength = 0.30f, b.tailCurl = 0.15f, b.tailThickness = 0.8f;
                 })},
      {{"husky"},
       MakeBreed("husky",
                 [](Breed& b) {
                   b.coat = 0x7D8797, b.under = 0xFAFAFA, b.muzzle = 0xFAFAFA, b.sock = 0xFAFAFA, b.saddle = 0x515A6B;
                   b.mask = 0xFAFAFA, b.bib = true, b.tailTip = 0xFAFAFA;
                   b.legLength = 0.27f, b.bodyLength = 0.52f, b.bodyWidth = 0.27f, b.bodyHeight = 0.26f;
                   b.headSize = 0.27f, b.snoutLength = 0.12f;
                   b.ears = EarShape::Up, b.earSize = 1.0f;
                   b.tailLength = 0.26f, b.tailCurl = 0.6f, b.tailThickness = 1.5f;
                 })},
      {{"poodle"},
       MakeBreed("poodle",
                 [](Breed& b) {
                   b.coat = 0xF7CFC2, b.under = 0xF7CFC2, b.muzzle = 0xFBE4DA, b.fluffy = true;
                   b.legLength = 0.30f, b.bodyLength = 0.42f, b.bodyWidth = 0.22f, b.bodyHeight = 0.24f;
                   b.headSize = 0.25f, b.snoutLength = 0.12f;
                   b.ears = EarShape::Floppy, b.earSize = 1.0f;
                   b.tailLength = 0.16f, b.tailCurl = 0.25f, b.tailThickness = 0.8f;
                 })},
      {{"beagle"},
       MakeBreed("beagle",
                 [](Breed& b) {
                   b.coat = 0xC8843F, b.under = 0xFFFFFF, b.muzzle = 0xFFFFFF, b.ear = 0x8F5524, b.sock = 0xFFFFFF;
                   b.saddle = 0x2E2623, b.tailTip = 0xFFFFFF, b.bib = true;
                   b.legLength = 0.22f, b.bodyLength = 0.50f, b.bodyWidth = 0.26f, b.bodyHeight = 0.25f;
                   b.headSize = 0.26f, b.snoutLength = 0.12f;
                   b.ears = EarShape::Floppy, b.earSize = 1.25f;
                   b.tailLength = 0.22f, b.tailCurl = 0.3f;
                 })},
      {{"golden", "retriever"},
       MakeBreed("golden",
                 [](Breed& b) {
                   b.coat = 0xEDB65B, b.under = 0xF8D99A, b.muzzle = 0xF8D99A, b.ear = 0xD99A43, b.bib = true;
                   b.legLength = 0.28f, b.bodyLength = 0.54f, b.bodyWidth = 0.28f, b.bodyHeight = 0.27f;
                   b.headSize = 0.27f, b.snoutLength = 0.13f;
                   b.ears = EarShape::Floppy, b.earSize = 1.05f;
                   b.tailLength = 0.30f, b.tailCurl = 0.15f, b.tailThickness = 1.6f;
                 })},
      {{"dachs", "sausage", "wiener"},
       MakeBreed("dachshund",
                 [](Breed& b) {
                   b.coat = 0xA9542A, b.under = 0xC9794A, b.muzzle = 0xA9542A, b.ear = 0x7E3A1C;
                   b.legLength = 0.10f, b.bodyLength = 0.70f, b.bodyWidth = 0.22f, b.bodyHeight = 0.21f;
                   b.headSize = 0.23f, b.snoutLength = 0.15f;
                   b.ears = EarShape::Floppy, b.earSize = 1.2f;
                   b.tailLength = 0.24f, b.tailCurl = 0.1f, b.tailThickness = 0.8f;
                 })},
      {{"pug"},
       MakeBreed("pug",
                 [](Breed& b) {
                   b.coat = 0xE9CE9D, b.under = 0xF2DDB8, b.muzzle = 0x2E2A28, b.ear = 0x2E2A28, b.mask = 0x3A3430;
                   b.legLength = 0.17f, b.bodyLength = 0.42f, b.bodyWidth = 0.30f, b.bodyHeight = 0.27f;
                   b.headSize = 0.30f, b.snoutLength = 0.04f;
                   b.ears = EarShape::Folded, b.earSize = 0.8f;
                   b.tailLength = 0.12f, b.tailCurl = 1.0f, b.tailThickness = 1.3f;
                 })},
      {{"collie"},
       MakeBreed("collie",
                 [](Breed& b) {
                   b.coat = 0x2C2B30, b.under = 0xFAFAFA, b.muzzle = 0xFAFAFA, b.sock = 0xFAFAFA, b.tailTip = 0xFAFAFA;
                   b.mask = 0xFAFAFA, b.bib = true;
                   b.legLength = 0.26f, b.bodyLength = 0.52f, b.bodyWidth = 0.25f, b.bodyHeight = 0.25f;
                   b.headSize = 0.26f, b.snoutLength = 0.12f;
                   b.ears = EarShape::Folded, b.earSize = 1.0f;
                   b.tailLength = 0.30f, b.tailCurl = 0.2f, b.tailThickness = 1.5f;
                 })},
      {{"default", "mutt"},
       MakeBreed("default",
                 [](Breed& b) {
                   b.coat = 0xD9A066, b.under = 0xF6E7C8, b.muzzle = 0xF6E7C8, b.ear = 0x9C6236, b.bib = true;
                 })},
  };
  return table;
}

// Coats for dogs the table does not know: the same name always gets the same coat.
constexpr uint32_t kFallbackCoats[] = {0xD9A066, 0xB5835A, 0xE8C07A, 0x9E9E9E, 0x8D6E63, 0xE6CFA8};

// One key of the torso outline: kx and ky scale the half width and half height, while dy is an
// offset in model units that is added as it is. Torso fills z with positions along the body,
// measured from its middle.
struct TorsoStation {
  float z, kx, ky, dy;  // z as a fraction of L past the ends, radii as fractions
};

}  // namespace

// Plain substring search, so it is case-sensitive and table order decides between several hits:
// "pug_corgi" gives the corgi, which comes first. Empty text matches nothing and takes the
// fallback.
Breed FindBreed(std::string_view text) {
  for (const BreedEntry& e : BreedTable()) {
    for (const char* w : e.words) {
      if (w && text.find(w) != std::string_view::npos) return e.look;
    }
  }
  // Unknown names get the default look with a coat chosen by hash. The key stays "default", so
  // BuildDog seeds its random numbers alike for all of them.
  Breed b = BreedTable().back().look;
  const uint64_t h = HashName(std::string(text).c_str());
  b.coat = kFallbackCoats[h % std::size(kFallbackCoats)];
  // 0 makes BuildDog paint the ears in the coat colour; the default's brown ears were matched to
  // its own coat, not to the hashed one.
  b.ear = 0;
  return b;
}

// ---------------------------------------------------------------------------------------
// Shape

DogShape::Section DogShape::Torso(float z) const {
  // Linear interpolation between six stations, which must stay in rising z order for the search
  // below. At z = 0.28L, between the stations at 0.15L and 0.5L, t = 0.13 / 0.35 = 0.37, so ry is
  // about 0.98 of the half height.
  const float hw = W * 0.5f, hh = H * 0.5f;
  const std::array<TorsoStation, 6> st = {{{TorsoBack(), 0.55f, 0.60f, -0.005f},
                                           {-L * 0.5f, 0.80f, 0.84f, 0.0f},
                                           {-L * 0.2f, 0.95f, 0.97f, 0.0f},
                                           {L * 0.15f, 1.0f, 1.0f, 0.0f},
                                           {L * 0.5f, 0.92f, 0.95f, 0.005f},
                                           {TorsoFront(), 0.62f, 0.66f, 0.01f}}};
  // Past either end the end section is returned, so callers may pass a z beyond the body.
  z = std::clamp(z, st.front().z, st.back().z);
  for (size_t i = 0; i + 1 < st.size(); ++i) {
    if (z <= st[i + 1].z) {
      const float t = (z - st[i].z) / (st[i + 1].z - st[i].z);
      return {hw * Lerp(st[i].kx, st[i + 1].kx, t), hh * Lerp(st[i].ky, st[i + 1].ky, t),
              Lerp(st[i].dy, st[i + 1].dy, t)};
    }
  }
  return {hw * st.back().kx, hh * st.back().ky, st.back().dy};
}

// The end caps reach a fixed distance past L, whatever the breed's size, which also keeps the
// outer stations apart from their neighbours.
float DogShape::TorsoFront() const { return L * 0.5f + 0.04f; }
float DogShape::TorsoBack() const { return -L * 0.5f - 0.035f; }

// The angle runs around the body from the top: 0 is the spine, 90 the +x flank, 180 the belly. The
// margin widens both radii, which lifts clothing off the coat. z comes back as given, even where
// the section was clamped.
Vec3 DogShape::TorsoPoint(float z, float angleDeg, float margin) const {
  const Section s = Torso(z);
  const float a = Radians(angleDeg);
  return {(s.rx + margin) * Sin(a), s.y + (s.ry + margin) * Cos(a), z};
}

// dir need not be unit length. Scaling the unit vector by the radii puts the point on the
// ellipsoid; dividing it by them gives the surface normal, which differs from dir wherever the
// radii differ. The margin runs along that normal, and a negative one sinks the point into the
// head.
Vec3 DogShape::HeadPoint(const Vec3& dir, float margin) const {
  const Vec3 u = Normalize(dir);
  const Vec3 p = headCentre + Mul(headRadii, u);
  const Vec3 n = Normalize({u.x / headRadii.x, u.y / headRadii.y, u.z / headRadii.z});
  return p + n * margin;
}

// Works on a scaled copy of the look and stores that copy in the shape, so BuildDog must read
// sizes from s.breed and not scale again. Legs, neck, tail and the cloak and body joints are
// relative to the body node; snout, ears and the head joint are relative to the head node.
DogShape MakeDogShape(const Breed& look) {
  // The table is in "small dog" units; the game's dogs are about a unit long.
  constexpr float kScale = 1.2f;
  Breed b = look;
  // Only lengths are scaled. earSize, tailCurl and tailThickness are ratios or multipliers, and
  // scaling them too would count the factor twice.
  for (float* v :
       {&b.legLength, &b.bodyLength, &b.bodyWidth, &b.bodyHeight, &b.headSize, &b.snoutLength, &b.tailLength}) {
    *v *= kScale;
  }
  DogShape s;
  s.breed = b;
  s.L = b.bodyLength, s.W = b.bodyWidth, s.H = b.bodyHeight;
  const float hs = b.headSize;
  // Puts the paws at y = 0: the hips sit 0.30H below the body's centre and the legs reach
  // legLength further down. For the corgi, H = 0.30 and legLength = 0.156 give bodyY = 0.246, hips
  // at 0.156 and soles at 0. Change this 0.30 together with the one in ly.
  s.bodyY = b.legLength + s.H * 0.30f;
  s.legR = s.W * 0.17f;
  const float lx = s.W * 0.28f, ly = -s.H * 0.30f, lz = s.L * 0.33f;
  // Front pair first, -x before +x. BuildDog's leg names, its front test and the clips' leg < 2
  // rely on this order.
  s.legs[0] = {-lx, ly, lz}, s.legs[1] = {lx, ly, lz}, s.legs[2] = {-lx, ly, -lz}, s.legs[3] = {lx, ly, -lz};
  s.neck = {0, s.H * 0.22f, s.L * 0.5f - 0.02f};
  s.headRadii = {hs * 0.52f, hs * 0.46f, hs * 0.48f};
  // The head's centre lies above and ahead of the neck, which is the head node's origin, so
  // nodding turns the head about the neck.
  s.headCentre = {0, hs * 0.36f, hs * 0.22f};
  const Vec3& hc = s.headCentre;
  const Vec3& hr = s.headRadii;
  s.snout = hc + Vec3{0, -hr.y * 0.30f, hr.z * 0.80f};
  s.snoutW = hs * 0.44f, s.snoutH = hs * 0.32f;
  for (int i = 0; i < 2; ++i) {
    const float side = i == 0 ? -1.0f : 1.0f;  // left ear at -x
    switch (b.ears) {
      case EarShape::Up:
        s.ears[i] = hc + Vec3{side * hr.x * 0.55f, hr.y * 0.72f, -hr.z * 0.15f};
        // An upright ear points along +y and a floppy one hangs along -y, so tilting both outwards
        // takes opposite signs of the same rotation.
        s.earRest[i] = RotZ(-side * 14.0f);
        break;
      case EarShape::Floppy:
        s.ears[i] = hc + Vec3{side * hr.x * 0.80f, hr.y * 0.50f, -hr.z * 0.10f};
        s.earRest[i] = RotZ(side * 16.0f);
        break;
      case EarShape::Folded:
        s.ears[i] = hc + Vec3{side * hr.x * 0.58f, hr.y * 0.70f, -hr.z * 0.10f};
        // The fold is applied first and tips the ear forwards; the outward lean then turns the
        // folded ear as a whole.
        s.earRest[i] = RotZ(-side * 25.0f) * RotX(55.0f);
        break;
    }
  }
  s.tail = {0, s.H * 0.26f, -s.L * 0.5f + 0.01f};
  // Curlier tails also start steeper: 35 degrees for the corgi with no curl, 60 for the shiba with
  // a curl of 1.
  s.tailRise = 35.0f + 25.0f * b.tailCurl;
  // Just under the crown, so that whatever is placed here sinks in slightly and leaves no gap.
  s.jointHead = hc + Vec3{0, hr.y * 0.96f, -hr.z * 0.05f};
  const float zc = s.L * 0.28f;
  // Torso reads L, W and H, so those must be set before this call. The joint sits at 93% of the
  // section's height, a little beneath the back.
  const DogShape::Section c = s.Torso(zc);
  s.jointCloak = {0, c.y + c.ry * 0.93f, zc};
  s.jointBody = {0, 0, s.L * 0.12f};
  return s;
}

// ---------------------------------------------------------------------------------------
// Model

namespace {

// Materials by colour: parts that share a colour share a material.
class DogPaints {
 public:
  // Keeps a reference, so the document must outlive this object.
  explicit DogPaints(Document& doc) : doc_(doc) {}
  // The first request for a colour fixes the material's name and roughness, and later ones get the
  // same index back. The corgi's under, muzzle, sock and mask share one colour and so one
  // material, called "Under". Equal indices therefore mean equal colours, which BuildDog uses when
  // it compares sock or saddle with coat.
  int Get(const char* name, uint32_t srgb, float roughness = 0.8f) {
    auto it = byColour_.find(srgb);
    if (it != byColour_.end()) return it->second;
    const int m = doc_.AddMaterial(name, srgb, roughness);
    byColour_.emplace(srgb, m);
    return m;
  }

 private:
  Document& doc_;
  std::map<uint32_t, int> byColour_;
};

// A hexahedron hanging from y = top down to y = bottom: half sizes (x, z) at each end.
void Slab(const Pen& pen, float top, float bottom, float tx, float tz, float bx, float bz, const Vec3& bottomShift) {
  const Vec3 s = bottomShift;
  // Bottom four corners, then the top four in the same order around; the snout's corner list
  // follows this order too.
  const Vec3 c[8] = {Vec3{-bx, bottom, -bz} + s,
                     Vec3{bx, bottom, -bz} + s,
                     Vec3{bx, bottom, bz} + s,
                     Vec3{-bx, bottom, bz} + s,
                     {-tx, top, -tz},
                     {tx, top, -tz},
                     {tx, top, tz},
                     {-tx, top, tz}};
  pen.Hexa(c);
}

void AddSpot(const Pen& pen, const Vec3& at, const Vec3& normal, float radius) {
  // The prism's own axis is y, so it is turned onto the normal. Its base is sunk by 0.002, leaving
  // 0.004 of the 0.006 height showing: thin enough to look painted, yet clear of the surface it
  // would otherwise flicker against.
  pen.At(at - normal * 0.002f).Turned(FromTo({0, 1, 0}, normal)).Prism(6, radius, radius * 0.92f, 0.006f);
}

}  // namespace

// Adds the nodes from the root outwards, since each child needs its parent's index, and returns
// the root. Each mesh is built around its own node's origin, which is the pivot the clips turn it
// about.
int BuildDog(Document& doc, const std::string& name, const DogShape& s, bool withAnimations) {
  const Breed& b = s.breed;
  DogPaints paints(doc);
  const int coat = paints.Get("Coat", b.coat);
  const int under = paints.Get("Under", b.under);
  // Unset colours fall back before the lookup, so they resolve to an existing material and add
  // none.
  const int muzzle = paints.Get("Muzzle", b.muzzle ? b.muzzle : b.under);
  const int ear = paints.Get("Ear", b.ear ? b.ear : b.coat);
  const int sock = paints.Get("Sock", b.sock ? b.sock : b.coat);
  const int saddle = b.saddle ? paints.Get("Saddle", b.saddle) : coat;
  const int tailTip = paints.Get("TailTip", b.tailTip ? b.tailTip : b.coat);
  const int mask = b.mask ? paints.Get("Mask", b.mask) : coat;
  const int eye = paints.Get("Eye", 0x2B1D14, 0.35f);
  const int shine = paints.Get("EyeShine", 0xFFFFFF, 0.3f);
  const int nose = paints.Get("Nose", 0x1E1A1A, 0.45f);
  const int inner = paints.Get("EarInner", 0xF4A6A0);
  const float hs = b.headSize;
  const Vec3& hc = s.headCentre;
  const Vec3& hr = s.headRadii;
  // Seeded by breed, not by the node's name, so dogs of one breed share a spot pattern. Torso and
  // head spots draw from the same sequence, so an extra draw on the torso changes the head as
  // well.
  Rng rng(HashName(b.key));

  const int root = doc.AddNode(name);
  const int body = doc.AddNode("Body", root, {0, s.bodyY, 0});
  {
    MeshParts parts;
    constexpr int kSides = 8;
    std::vector<std::vector<Vec3>> rings;
    // The same z values as the stations in Torso. Since Torso is linear between them, the straight
    // lofted faces match it exactly, and spots placed through Torso lie flat on the mesh. Change
    // both lists together.
    const float stations[] = {s.TorsoBack(), -s.L * 0.5f, -s.L * 0.2f, s.L * 0.15f, s.L * 0.5f, s.TorsoFront()};
    for (float z : stations) {
      const DogShape::Section sec = s.Torso(z);
      std::vector<Vec3> ring;
      for (int i = 0; i < kSides; ++i) {
        // The 22.5 degree offset turns flat faces, not edges, to the top, the belly and the
        // flanks.
        const float a = Radians(22.5f + 45.0f * static_cast<float>(i));
        ring.push_back({sec.rx * Cos(a), sec.y + sec.ry * Sin(a), z});
      }
      rings.push_back(ring);
    }
    const float L = s.L;
    const bool bib = b.bib;
    Pen(parts, coat)
        .Painted([=](const Vec3& c, const Vec3& n) {
          // The first match wins. The bib covers the front of the chest except the faces that look
          // up, then come the belly faces, and the saddle takes what is left of the upper back.
          if (bib && c.z > L * 0.3f && n.y < 0.5f) return under;
          if (n.y < -0.45f) return under;
          if (saddle != coat && n.y > 0.3f && c.z < L * 0.28f && c.z > -L * 0.45f) return saddle;
          return coat;
        })
        .Loft(rings, true, true, true);
    if (b.spots) {
      const Pen spots(parts, paints.Get("Spot", b.spots));
      // Face i lies between ring vertices i and i + 1: 1 is the top, 0 and 2 slope beside it, 3
      // and 7 are the flanks. The top three are listed twice, so six of the eight entries put a
      // spot on the upper back.
      const int faces[] = {0, 1, 2, 3, 7, 1, 0, 2};  // sides and back, never the belly
      for (int k = 0; k < 16; ++k) {
        const float z = rng.Range(-L * 0.5f + 0.02f, L * 0.5f - 0.01f);
        const int f = faces[rng.Int(0, 7)];
        const DogShape::Section sec = s.Torso(z);
        auto vertex = [&](int i) {
          const float a = Radians(22.5f + 45.0f * static_cast<float>(i));
          return Vec3{sec.rx * Cos(a), sec.y + sec.ry * Sin(a), z};
        };
        // For face 7 the second vertex is number 8, whose angle is one full turn past vertex 0, so
        // it needs no wrapping.
        const Vec3 p0 = vertex(f), p1 = vertex(f + 1);
        // The edge runs anticlockwise seen from +z, so this cross product points out of the body;
        // for the top face it is straight up.
        const Vec3 n = Normalize(Cross(p1 - p0, {0, 0, 1}));
        // Spots grow with the body's width: the dalmatian's scaled W of 0.264 gives a factor of
        // 1.2.
        AddSpot(spots, Lerp(p0, p1, rng.Range(0.3f, 0.7f)), n, rng.Range(0.018f, 0.032f) * s.W / 0.22f);
      }
    }
    if (b.fluffy) {
      // Kept inside the torso's outline plus a little, so that clothes still cover them.
      Pen(parts, coat).At({0, 0.01f, L * 0.45f}).Sphere(8, 5, {s.W * 0.53f, s.H * 0.53f, 0.11f});
      Pen(parts, coat).At({0, 0, -L * 0.42f}).Sphere(8, 5, {s.W * 0.5f, s.H * 0.5f, 0.09f});
    }
    doc.SetMesh(body, std::move(parts));
  }

  const int head = doc.AddNode("Head", body, s.neck);
  {
    MeshParts parts;
    const float cy = hc.y;
    // The mask covers forward-facing faces below the head's centre and leaves the brow in the coat
    // colour.
    Pen(parts, coat)
        .Painted([=](const Vec3& c, const Vec3& n) { return (n.z > 0.35f && c.y < cy) ? mask : coat; })
        .At(hc)
        .Sphere(8, 6, hr);
    if (b.fluffy)
      Pen(parts, coat).At(hc + Vec3{0, hr.y * 0.8f, -hr.z * 0.1f}).Sphere(7, 5, Vec3{1, 0.85f, 1} * hs * 0.3f);
    if (b.spots) {
      const Pen spots(parts, paints.Get("Spot", b.spots));
      for (int k = 0; k < 3; ++k) {
        const Vec3 dir{rng.Range(-0.8f, 0.8f), rng.Range(0.3f, 0.8f), rng.Range(-0.5f, 0.2f)};
        const Vec3 p = s.HeadPoint(dir, 0);
        // The ellipsoid's normal at p is each offset divided by its radius squared, the same
        // direction HeadPoint uses for its margin.
        const Vec3 n = Normalize({(p - hc).x / (hr.x * hr.x), (p - hc).y / (hr.y * hr.y), (p - hc).z / (hr.z * hr.z)});
        // The flat facets of the head lie inside the true ellipsoid, so the spot is sunk a further
        // 0.01 to keep it from floating above them.
        AddSpot(spots, p - n * 0.01f, n, rng.Range(0.014f, 0.022f));
      }
    }
    doc.SetMesh(head, std::move(parts));
  }

  const int snout = doc.AddNode("Snout", head, s.snout);
  const float sl = b.snoutLength;
  {
    MeshParts parts;
    // The back end starts inside the head: 0.80 - 0.35 = 0.45 of the head's depth ahead of its
    // centre, so no gap shows around the muzzle.
    const float w = s.snoutW * 0.5f, h = s.snoutH * 0.5f, back = -hr.z * 0.35f;
    const Vec3 c[8] = {{-w, -h, back}, {w, -h, back}, {w * 0.8f, -h * 0.75f, sl}, {-w * 0.8f, -h * 0.75f, sl},
                       {-w, h, back},  {w, h, back},  {w * 0.8f, h * 0.7f, sl},   {-w * 0.8f, h * 0.7f, sl}};
    Pen(parts, muzzle).Hexa(c);
    doc.SetMesh(snout, std::move(parts));
  }
  {
    // A child of the head, not of the snout, hence the snout's offset in its position.
    const int n = doc.AddNode("Nose", head, s.snout + Vec3{0, s.snoutH * 0.5f * 0.62f, sl});
    MeshParts parts;
    Pen(parts, nose).Sphere(6, 4, Vec3{0.085f, 0.06f, 0.06f} * hs);
    doc.SetMesh(n, std::move(parts));
  }
  for (int i = 0; i < 2; ++i) {
    const float side = i == 0 ? -1.0f : 1.0f;
    const float er = hs * 0.085f;
    const Vec3 dir{side * 0.45f, 0.28f, 0.85f};
    // The negative margin sets the eye's centre below the surface by about a third of its radius,
    // so it bulges instead of resting on the head.
    const int e = doc.AddNode(i == 0 ? "Eye_L" : "Eye_R", head, s.HeadPoint(dir, -er * 0.35f));
    MeshParts parts;
    Pen(parts, eye).Sphere(6, 4, Vec3{1.0f, 1.1f, 0.8f} * er);
    Pen(parts, shine).At({side * er * 0.25f, er * 0.45f, er * 0.55f}).Sphere(4, 3, Vec3{1, 1, 1} * er * 0.35f);
    doc.SetMesh(e, std::move(parts));
  }

  int ears[2];
  for (int i = 0; i < 2; ++i) {
    const float side = i == 0 ? -1.0f : 1.0f;
    ears[i] = doc.AddNode(i == 0 ? "Ear_L" : "Ear_R", head, s.ears[i], s.earRest[i]);
    MeshParts parts;
    const float es = b.earSize;
    switch (b.ears) {
      case EarShape::Up: {
        // The base starts slightly below the hinge, so the ear stays rooted in the head when it
        // swings.
        const float ew = hs * 0.34f * es, eh = hs * 0.46f * es, ed = hs * 0.13f * es, y0 = -0.04f * hs;
        Pen(parts, ear).At({0, y0, 0}).Taper({ew, eh, ed}, 0.012f, 0.008f, {0, 0, -ed * 0.3f});
        // Inner ear on the sloping front face.
        auto front = [&](float y) { return ed * 0.5f + (-ed * 0.3f - ed * 0.5f) * ((y - y0) / eh); };
        const float a = y0 + eh * 0.12f, top = y0 + eh * 0.72f;
        Pen(parts, inner)
            .At({0, a, front(a) + 0.002f})
            .Taper({ew * 0.55f, top - a, 0.006f}, 0.006f, 0.004f, {0, 0, front(top) - front(a)});
        break;
      }
      case EarShape::Floppy: {
        const float len = hs * 0.62f * es, t = hs * 0.11f;
        Slab(Pen(parts, ear), 0.02f, -len, t * 0.5f, hs * 0.15f * es, t * 0.4f, hs * 0.19f * es,
             {side * t * 0.2f, 0, -0.01f});
        if (b.fluffy)
          Pen(parts, ear).At({side * 0.01f, -len * 0.85f, 0}).Sphere(7, 5, Vec3{0.8f, 1.1f, 1} * hs * 0.19f);
        break;
      }
      case EarShape::Folded: {
        Pen(parts, ear).At({0, -0.02f, 0}).Taper({hs * 0.30f * es, hs * 0.30f * es, hs * 0.10f}, 0.02f, 0.01f);
        break;
      }
    }
    doc.SetMesh(ears[i], std::move(parts));
  }

  static const char* kLegNames[4] = {"Leg_FL", "Leg_FR", "Leg_BL", "Leg_BR"};
  int legs[4];
  const float legLen = b.legLength;
  for (int i = 0; i < 4; ++i) {
    legs[i] = doc.AddNode(kLegNames[i], body, s.legs[i]);
    MeshParts parts;
    const bool front = i < 2;
    const float rTop = s.legR * (front ? 1.0f : 1.3f), rBot = s.legR * 0.85f;
    // The paw takes at most 30% of the leg, so short legs keep some shin above it.
    const float pawH = std::min(0.04f, legLen * 0.3f);
    // The top reaches 0.03 above the hip, into the torso, so a swinging leg does not open a gap.
    const float bottom = -legLen + pawH, top = 0.03f;
    // A sock of its own colour ends at 55% of the leg's length below the hip. Without one the
    // split moves to the top and a single prism makes the whole leg.
    const float split = sock != coat ? std::max(bottom, -legLen * 0.55f) : top;
    // The radius on the straight line from ankle to hip, so the two prisms meet without a step.
    // Corgi: bottom -0.116, split -0.086 and top 0.03 put it about 21% of the way up.
    const float rSplit = Lerp(rBot, rTop, (split - bottom) / (top - bottom));
    const bool upper = split < top - 1e-4f;
    // The small tolerances here and in upper skip prisms of no height.
    if (split > bottom + 1e-4f) Pen(parts, sock).At({0, bottom, 0}).Prism(6, rBot, rSplit, split - bottom);
    if (upper) Pen(parts, coat).At({0, split, 0}).Prism(6, rSplit, rTop, top - split);
    Pen(parts, sock)
        .At({0, -legLen, s.legR * 0.35f})
        .Taper({s.legR * 2.2f, pawH, s.legR * 2.7f}, s.legR * 1.8f, s.legR * 2.0f);
    if (b.fluffy) Pen(parts, coat).At({0, bottom + 0.035f, 0}).Sphere(7, 4, Vec3{1, 0.8f, 1} * s.legR * 1.7f);
    doc.SetMesh(legs[i], std::move(parts));
  }

  const int tail = doc.AddNode("Tail", body, s.tail);
  {
    MeshParts parts;
    constexpr int kSegs = 5;
    const float step = b.tailLength / kSegs;
    // Starts 0.02 forward of the hinge, inside the torso, to hide the tail's root.
    std::vector<Vec3> pts{{0, 0, 0.02f}};
    std::vector<float> radii;
    const float tr = s.W * 0.085f * b.tailThickness;
    for (int k = 0; k < kSegs; ++k) {
      // Angle 0 points straight back and 90 straight up. The shiba, with a rise of 60 and a curl
      // of 1, goes from 80 degrees in the first segment to 240 in the last, so its tail loops over
      // the back; with no curl the tail is straight.
      const float phi = Radians(s.tailRise + b.tailCurl * 200.0f * (static_cast<float>(k) + 0.5f) / kSegs);
      pts.push_back(pts.back() + Vec3{0, Sin(phi), -Cos(phi)} * step);
    }
    for (int k = 0; k <= kSegs; ++k) {
      const float t = static_cast<float>(k) / kSegs;
      // One radius for each point, six of both. The tail narrows to half at the tip; a thickness
      // above 1 also swells the middle, while one below 1 pinches it.
      radii.push_back(tr * (1.0f + 0.35f * Sin(t * kPi) * (b.tailThickness - 1.0f)) * Lerp(1.0f, 0.5f, t));
    }
    const Vec3 tip = pts.back();
    // Between the face centres of the last segment, about half a step from the tip, and those of
    // the segment before, about 1.5 steps away, so just the last segment takes the tip colour.
    const float near = step * 1.3f;
    Pen(parts, coat)
        .Painted([=](const Vec3& c, const Vec3&) { return Length(c - tip) < near ? tailTip : coat; })
        .Tube(pts, radii, 6, {1, 0, 0});
    if (b.fluffy) Pen(parts, coat).At(tip).Sphere(7, 5, Vec3{1, 1, 1} * tr * 2.6f);
    doc.SetMesh(tail, std::move(parts));
  }

  // Added with or without clips. As children of head and body, the joints carry decorations along
  // with every movement.
  doc.AddNode(kJointHead, head, s.jointHead);
  doc.AddNode(kJointCloak, body, s.jointCloak);
  doc.AddNode(kJointBody, body, s.jointBody);

  if (!withAnimations) return root;

  // Every clip keys the same channels, so switching clips never leaves a part behind.
  const Vec3 rest{0, s.bodyY, 0};
  const EarShape shape = b.ears;
  const float rise = s.tailRise;
  // Picks the value for this dog's ear shape. Upright and hanging ears need opposite signs to
  // sweep the same way: in Fly, -65 and 88 both send the tips backwards.
  auto earSwing = [shape](float up, float floppy, float folded) {
    return shape == EarShape::Up ? up : shape == EarShape::Floppy ? floppy : folded;
  };
  using V = std::function<Vec3(float)>;
  using Q = std::function<Quat(float)>;
  // Each function takes the phase p, from 0 to 1 over the clip.
  struct ClipDef {
    const char* name;
    float duration;
    int keys;
    V bodyT, bodyS;
    Q bodyR, headR, tailR;
    std::function<Quat(int leg, float p)> legR;
    std::function<float(float p)> earAngle;  // about x, on top of the rest pose
  };
  const float tau = 2.0f * kPi;
  const float H = s.H;
  // Each clip ends in the pose it starts with, so it can loop without a jump: the waves complete
  // whole cycles, and in Roll the half sines return to 0 while the body makes one full turn. Keep
  // multipliers of tau * p whole when changing a clip.
  const std::vector<ClipDef> clips = {
      {"Stand", 1.2f, 25,
       [=](float p) {
         return rest + Vec3{0, 0.004f * Sin(tau * p), 0};
       },
       [=](float p) {
         const float w = Sin(tau * p);
         return Vec3{1 + 0.012f * w, 1 + 0.022f * w, 1};
       },
       [](float) { return Quat{}; }, [=](float p) { return RotX(2.5f * Sin(tau * p + 1.0f)); },
       [=](float p) { return RotY(26.0f * Sin(tau * 3 * p)); }, [](int, float) { return Quat{}; },
       [=](float p) { return 3.0f * Sin(tau * 2 * p); }},
      {"Run", 0.4f, 17,
       [=](float p) {
         return rest + Vec3{0, 0.012f + 0.016f * Sin(tau * p), 0};
       },
       [](float) {
         return Vec3{1, 1, 1};
       },
       [=](float p) { return RotX(-7.0f * Sin(tau * p)); }, [=](float p) { return RotX(6.0f * Sin(tau * p) - 4.0f); },
       [=](float p) { return RotX(-12.0f + 10.0f * Sin(tau * p)) * RotY(8.0f * Sin(tau * p)); },
       [=](int leg, float p) {
         // Phase shifts as fractions of a stride: the back pair follows half a stride from the
         // front pair, and each right leg is 0.08 off its left one.
         static constexpr float kOffset[4] = {0.0f, 0.08f, 0.5f, 0.58f};
         return RotX(42.0f * Sin(tau * (p + kOffset[leg])));
       },
       [=](float p) { return earSwing(-25.0f, 20.0f, -15.0f) + earSwing(10.0f, 15.0f, 8.0f) * Sin(tau * p); }},
      {"Fly", 1.0f, 21,
       [=](float p) {
         return rest + Vec3{0, 0.02f * Sin(tau * p), 0};
       },
       [](float) {
         return Vec3{1, 1, 1};
       },
       [=](float p) { return RotZ(7.0f * Sin(tau * p)) * RotX(-4.0f); },
       [=](float p) { return RotX(-10.0f) * RotZ(-3.0f * Sin(tau * p)); },
       [=](float p) { return RotX(-rise + 3.0f * Sin(tau * 2 * p)) * RotY(4.0f * Sin(tau * 2 * p)); },
       [=](int leg, float p) {
         return leg < 2 ? RotX(68.0f + 4.0f * Sin(tau * 2 * p)) : RotX(78.0f + 4.0f * Sin(tau * 2 * p + 1));
       },
       [=](float p) { return earSwing(-65.0f, 88.0f, -45.0f) + 7.0f * Sin(tau * 4 * p); }},
      {"Roll", 0.6f, 17,
       [=](float p) {
         return rest + Vec3{0, 0.55f * H * Sin(kPi * p), 0};
       },
       [](float) {
         return Vec3{1, 1, 1};
       },
       [](float p) { return RotX(360.0f * p); }, [](float p) { return RotX(35.0f * Sin(kPi * p)); },
       [](float p) { return RotX(40.0f * Sin(kPi * p)); },
       [](int leg, float p) { return RotX((leg < 2 ? 80.0f : -80.0f) * Sin(kPi * p)); },
       [=](float p) { return earSwing(-50.0f, 60.0f, -30.0f) * Sin(kPi * p); }},
      {"Slide", 0.5f, 11,
       [=](float p) {
         // Does not start from rest: the body drops to 0.49H, just under half its height, so the
         // belly lies on the ground while the legs stretch out fore and aft.
         return Vec3{0, H * 0.49f + 0.004f * Sin(tau * p), 0};
       },
       [](float) {
         return Vec3{1, 1, 1};
       },
       [=](float p) { return RotZ(4.0f * Sin(tau * p)) * RotX(-2.0f); },
       [=](float p) { return RotX(-14.0f + 2.0f * Sin(tau * p)); },
       [=](float p) { return RotX(-rise * 0.8f) * RotY(10.0f * Sin(tau * p)); },
       [=](int leg, float p) {
         const float w = 3.0f * Sin(tau * p);
         return leg < 2 ? RotX(-80.0f + w) : RotX(80.0f - w);
       },
       [=](float p) { return earSwing(-35.0f, 50.0f, -25.0f) + 5.0f * Sin(tau * p); }},
  };
  for (const ClipDef& c : clips) {
    Animation& a = doc.AddAnimation(c.name);
    a.Sample(body, c.duration, c.keys, c.bodyT, Path::Translation);
    a.SampleRotation(body, c.duration, c.keys, c.bodyR);
    a.Sample(body, c.duration, c.keys, c.bodyS, Path::Scale);
    a.SampleRotation(head, c.duration, c.keys, c.headR);
    for (int i = 0; i < 4; ++i) {
      // Both this lambda and the ears' one capture loop variables by reference, so they are good
      // only for sampling done during the call.
      a.SampleRotation(legs[i], c.duration, c.keys, [&](float p) { return c.legR(i, p); });
    }
    for (int i = 0; i < 2; ++i) {
      const Quat r = s.earRest[i];
      // A clip's rotation replaces the node's own, so the ear's rest tilt has to be multiplied in.
      // The swing is on the right and so acts about the ear's own x axis, before the tilt. The
      // other animated nodes were added without a rotation and need no such step.
      a.SampleRotation(ears[i], c.duration, c.keys, [&](float p) { return r * RotX(c.earAngle(p)); });
    }
    a.SampleRotation(tail, c.duration, c.keys, c.tailR);
  }
  return root;
}

}  // namespace tools
