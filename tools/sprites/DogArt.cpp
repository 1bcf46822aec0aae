// Dog portraits: the head of each breed, front on, in the colours and proportions of its
// 3D model (the breed table of tools/models).
#include <algorithm>
#include <cmath>

#include "Art.h"
#include "Dogs.h"

namespace sprites {

namespace {

constexpr int kSize = 160;

Rgba Colour(uint32_t srgb, uint32_t fallback) { return Hex(srgb ? srgb : fallback); }

// Dark outline of a coat: a deep shade of it, warmed towards brown.
Rgba Rim(Rgba coat) { return Mix(Shade(coat, 0.35f), Hex(0x3A2418), 0.5f); }

// The same small random source for the same dog, so the spots land where they did.
struct Rng {
  uint64_t s;
  float Next() {
    s ^= s << 13, s ^= s >> 7, s ^= s << 17;
    return static_cast<float>(s % 10000) / 10000.0f;
  }
  float Range(float a, float b) { return a + (b - a) * Next(); }
};

uint64_t Hash(const std::string& s) {
  uint64_t h = 0xCBF29CE484222325ull;
  for (char c : s) h = (h ^ static_cast<unsigned char>(c)) * 0x100000001B3ull;
  return h | 1;
}

}  // namespace

SpriteArt DrawDogPortrait(const std::string& spriteName, const std::string& breedText) {
  std::string lower = breedText;
  std::transform(lower.begin(), lower.end(), lower.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  const tools::Breed b = tools::FindBreed(lower);
  const Rgba coat = Hex(b.coat), under = Hex(b.under);
  const Rgba muzzle = Colour(b.muzzle, b.under), ear = Colour(b.ear, b.coat);
  const Rgba mask = Colour(b.mask, b.coat);
  const Rgba rim = Rim(coat);
  const Rgba inner = Hex(0xF4A6A0);
  Rng rng{Hash(spriteName)};

  // Bigger heads fill more of the frame; long snouts get a longer muzzle.
  const float k = std::clamp(b.headSize / 0.27f, 0.88f, 1.08f);
  const V2 c{80, 90};
  auto P = [&](float x, float y) { return V2{c.x + x * k, c.y + y * k}; };
  const float rx = 50.0f * k, ry = 43.0f * k;
  const Shape head = Ellipse(c, rx, ry);
  const float snout = std::clamp(b.snoutLength / 0.12f, 0.3f, 1.4f);
  const float es = b.earSize;

  SpriteArt art;
  art.name = spriteName;
  art.image = Canvas(kSize, kSize);
  Canvas& out = art.image;

  // Ears behind the head: pricked ears stand up from its top.
  Canvas back(kSize, kSize);
  if (b.ears == tools::EarShape::Up) {
    for (float s : {-1.0f, 1.0f}) {
      const V2 base0 = P(s * 16, -34), base1 = P(s * 50, -12);
      const V2 tip = P(s * (38 + 6 * es), -36 - 32 * es);
      back.Fill(Polygon({base0, tip, base1}, 6.0f * k), Vertical(tip.y, Shade(ear, 1.08f), base1.y, ear));
      const V2 i0 = Lerp(base0, base1, 0.2f), i1 = Lerp(base0, base1, 0.8f);
      back.Fill(Polygon({i0, Lerp(tip, Lerp(i0, i1, 0.5f), 0.18f), i1}, 3.0f * k), inner);
    }
  }
  // The neck and chest under the head, the chest in the under colour for a bib.
  const float chin = c.y + ry;
  const Shape neck = RoundRect({c.x - 30, chin - 30, c.x + 30, 154}, 20.0f);
  back.Fill(neck, Vertical(chin - 30, Shade(coat, 0.8f), 154, coat));
  if (b.bib) back.Fill(neck & Ellipse({c.x, 160}, 22.0f, 30.0f), under);
  back.OutlineUnder(4.0f, rim);
  out.Draw(back, 0, 0);

  // A collar with a tag, round the neck under the chin.
  const float cy = chin + 2.0f;
  Canvas collar(kSize, kSize);
  collar.Fill(Capsule({c.x - 30, cy}, {c.x + 30, cy}, 5.5f), Vertical(cy - 5, Hex(0xFF5A4E), cy + 5, Hex(0xC62828)));
  collar.Fill(Circle({c.x, cy + 11}, 8.0f), Vertical(cy + 3, Hex(0xFFE36E), cy + 19, Hex(0xF0A000)));
  collar.Fill(Circle({c.x - 2.5f, cy + 8}, 2.2f), Hex(0xFFFFFF, 0.7f));
  collar.OutlineUnder(3.0f, Hex(0x5A1A10));
  out.Draw(collar, 0, 0);

  // The head with its mask, muzzle and cheeks.
  Canvas face(kSize, kSize);
  face.Fill(head, Vertical(c.y - ry, Shade(coat, 1.1f), c.y + ry, Shade(coat, 0.94f)));
  if (b.fluffy) {
    // Curls round the face.
    for (int i = 0; i < 9; ++i) {
      const float a = -120.0f + static_cast<float>(i) * 30.0f;
      face.Fill(Circle(Polar(c, 0.86f * rx, a), 13.0f * k), coat);
    }
  }
  if (b.mask) {
    const Shape m = head & (Ellipse(P(0, 22), 46, 26) | Circle(P(-19, 2), 15.0f * k) | Circle(P(19, 2), 15.0f * k) |
                            Capsule(P(0, -30), P(0, 10), 7.0f * k, 14.0f * k));
    face.Fill(m, mask);
  }
  if (b.spots) {
    for (int i = 0; i < 6; ++i) {
      const V2 at = P(rng.Range(-44, 44), rng.Range(-40, -12));
      if (std::abs(at.x - c.x) < 12 * k && at.y > c.y - 30 * k) continue;
      face.Fill(head & Circle(at, rng.Range(4.5f, 8.0f) * k), Hex(b.spots));
    }
  }
  const float mw = 27.0f * k * (0.9f + 0.15f * snout), mh = (15.0f + 7.0f * snout) * k;
  const V2 mc = P(0, 20 + 2 * snout);
  face.Fill(Ellipse(mc, mw, mh), Vertical(mc.y - mh, Shade(muzzle, 1.08f), mc.y + mh, Shade(muzzle, 0.95f)));
  face.Fill(Ellipse(P(-33, 20), 8.0f * k, 5.0f * k), Hex(0xFF6F7F, 0.35f));
  face.Fill(Ellipse(P(33, 20), 8.0f * k, 5.0f * k), Hex(0xFF6F7F, 0.35f));
  if (b.fluffy) {
    // A top knot.
    for (int i = 0; i < 5; ++i) {
      const float a = -60.0f + static_cast<float>(i) * 30.0f;
      face.Fill(Circle(Polar(P(0, -46), 14.0f * k, a), 12.0f * k), Shade(coat, 1.05f));
    }
    face.Fill(Circle(P(0, -50), 14.0f * k), Shade(coat, 1.12f));
  }
  face.OutlineUnder(4.0f, rim);
  out.Draw(face, 0, 0);

  // Eyes, nose, mouth.
  const Rgba eye = Hex(0x2B1D14), nose = Hex(0x1E1A1A);
  for (float s : {-1.0f, 1.0f}) {
    const V2 e = P(s * 20, -2);
    // On a dark face the eyes get a light rim, or they would vanish into it.
    if (b.mask && Grey(mask).r < 0.35f) out.Fill(Ellipse(e, 9.5f * k, 11.0f * k), Hex(0xF3E6D8));
    out.Fill(Ellipse(e, 7.0f * k, 8.5f * k), eye);
    out.Fill(Circle({e.x + 2.4f * k, e.y - 3.0f * k}, 2.8f * k), Hex(0xFFFFFF));
    out.Fill(Circle({e.x - 2.4f * k, e.y + 3.2f * k}, 1.2f * k), Hex(0xFFFFFF, 0.8f));
    // Brows in a darker coat tone.
    out.Fill(Capsule(P(s * 14, -17), P(s * 25, -19), 2.0f * k), Alpha(Shade(b.mask ? coat : rim, 0.9f), 0.55f));
  }
  const V2 nc = P(0, 10 + 2 * snout);
  const Shape noseShape = Blend(Ellipse(nc, 10.0f * k, 6.5f * k), Circle({nc.x, nc.y + 4.0f * k}, 3.5f * k), 4.0f * k);
  out.Fill(noseShape, nose);
  out.Fill(Ellipse({nc.x - 3.0f * k, nc.y - 2.5f * k}, 3.5f * k, 1.8f * k), Hex(0xFFFFFF, 0.55f));
  const float my = nc.y + 8.0f * k;
  out.Fill(Capsule({nc.x, nc.y + 4.0f * k}, {nc.x, my}, 1.6f * k), rim);
  const Shape smile = Outline(Circle({nc.x - 6.0f * k, my - 4.0f * k}, 6.0f * k), 3.0f * k) |
                      Outline(Circle({nc.x + 6.0f * k, my - 4.0f * k}, 6.0f * k), 3.0f * k);
  out.Fill(smile & HalfPlane({0, my - 4.0f * k}, {160, my - 4.0f * k}), rim);
  // A tongue for the happy ones.
  if (rng.Next() < 0.6f) {
    const Shape tongue = Capsule({nc.x, my + 2.0f * k}, {nc.x, my + 9.0f * k}, 4.5f * k, 5.5f * k) &
                         HalfPlane({0, my + 1.0f * k}, {160, my + 1.0f * k});
    out.Fill(Grow(tongue, 1.5f * k), rim);
    out.Fill(tongue, Hex(0xFF7A8C));
    out.Fill(Capsule({nc.x, my + 3.0f * k}, {nc.x, my + 8.0f * k}, 0.8f * k), Hex(0xD94F66));
  }

  // Ears in front of the head: floppy ones hang over its sides, folded ones tip forward.
  Canvas front(kSize, kSize);
  if (b.ears == tools::EarShape::Floppy) {
    for (float s : {-1.0f, 1.0f}) {
      const V2 top = P(s * 42, -30), low = P(s * (48 + 4 * es), 2 + 30 * es);
      const Shape e =
          Rotate(Capsule(top, low, 12.0f * k * std::min(es, 1.1f), 17.0f * k * std::min(es, 1.15f)), top, -s * 6.0f);
      front.Fill(e, Vertical(top.y, Shade(ear, 0.9f), low.y + 18, ear));
      if (b.fluffy) {
        for (int i = 0; i < 3; ++i)
          front.Fill(Circle(Lerp(top, low, 0.45f + 0.28f * static_cast<float>(i)) + V2{s * 2, 0}, 13.0f * k), coat);
      }
    }
  } else if (b.ears == tools::EarShape::Folded) {
    for (float s : {-1.0f, 1.0f}) {
      const V2 a = P(s * 22, -40), bb = P(s * 54, -26), tip = P(s * (40 + 4 * es), -4 + 6 * es);
      front.Fill(Polygon({a, bb, tip}, 5.0f * k), Vertical(a.y, Shade(ear, 1.05f), tip.y, Shade(ear, 0.85f)));
    }
  }
  front.OutlineUnder(3.5f, rim);
  out.Draw(front, 0, 0);

  return art;
}

}  // namespace sprites
