// The offline popup's picture: a sleepy crescent moon in a round night sky, "z"s rising
// from it, a pile of coins and a little alarm clock at its foot: the money piled up
// while the game slept.
#include <cmath>

#include "Art.h"

namespace sprites {

namespace {

const Rgba kInk = Hex(0x2B2D42);
const Rgba kWhite = Hex(0xFFFFFF);
const Rgba kShadow = Hex(0x1B1030, 0.30f);

// The round night sky with its stars.
void NightSky(Canvas& out, V2 m, float r) {
  Canvas l(out.width(), out.height());
  const Shape sky = Circle(m, r);
  l.Fill(sky, Vertical(m.y - r, Hex(0x27307A), m.y + r, Hex(0x6A5AD8)));
  // A soft glow where the moon hangs, and a lighter band of haze low down.
  l.Fill(sky & Circle({m.x - 30, m.y - 26}, r * 0.78f),
         Radial({m.x - 30, m.y - 26}, r * 0.78f, Hex(0xFFF2B0, 0.28f), Hex(0xFFF2B0, 0.0f)));
  l.Fill(sky & Ellipse({m.x, m.y + r * 0.86f}, r * 1.1f, r * 0.42f), Hex(0x9C8CF0, 0.35f));
  // A bright edge along the top, as on the panels.
  l.Fill(sky - Move(sky, {0, 5}), Hex(0xFFFFFF, 0.18f));
  l.OutlineUnder(5.0f, Hex(0x1C1748));
  l.DropShadow(0, 5, 4, kShadow);
  out.Draw(l, 0, 0);
  const struct {
    V2 at;
    float r;
  } stars[] = {{{m.x + 118, m.y + 20}, 9}, {{m.x - 132, m.y - 74}, 8}, {{m.x + 52, m.y + 92}, 6},
               {{m.x - 40, m.y - 140}, 6}, {{m.x - 140, m.y + 40}, 5}};
  for (const auto& s : stars) DrawStar(out, s.at, s.r, 8, Hex(0xFFE98A), Hex(0x3A2F8A));
  const V2 glints[] = {{m.x + 70, m.y - 140}, {m.x - 150, m.y - 10}, {m.x + 140, m.y - 36}};
  for (const V2 g : glints) DrawSparkle(out, g, 7.0f, Hex(0xFFFFFF, 0.85f));
}

// The crescent with a sleeping face: closed eyes, a blush, a small smile.
void SleepyMoon(Canvas& out, V2 m, float r) {
  Canvas l(out.width(), out.height());
  const Shape moon = Circle(m, r) - Circle({m.x + r * 0.52f, m.y - r * 0.40f}, r * 0.86f);
  l.Fill(moon, Linear({m.x - r, m.y - r}, Hex(0xFFF6A8), {m.x + r * 0.4f, m.y + r}, Hex(0xFFB726)));
  // Shade on the inner edge and a shine on the outer one.
  l.Fill(moon - Circle({m.x - r * 0.12f, m.y + r * 0.10f}, r * 0.92f), Hex(0xE08A00, 0.45f));
  l.Fill((moon & Circle({m.x - r * 0.30f, m.y - r * 0.18f}, r * 0.70f)) -
             Circle({m.x - r * 0.14f, m.y - r * 0.30f}, r * 0.72f),
         Alpha(kWhite, 0.55f));
  // The face sits in the crescent's thick lower left part.
  const V2 eye{m.x - r * 0.50f, m.y + r * 0.05f};
  l.Fill(Outline(Circle(eye, r * 0.13f), r * 0.045f) & HalfPlane({eye.x - r, eye.y}, {eye.x + r, eye.y}), kInk);
  const V2 eye2{m.x - r * 0.14f, m.y + r * 0.42f};
  l.Fill(Outline(Circle(eye2, r * 0.11f), r * 0.045f) & HalfPlane({eye2.x - r, eye2.y - r * 0.4f},
                                                                   {eye2.x + r, eye2.y + r * 0.4f}),
         kInk);
  l.Fill(Ellipse({m.x - r * 0.58f, m.y + r * 0.30f}, r * 0.10f, r * 0.06f), Hex(0xFF7043, 0.55f));
  l.Fill(Ellipse({m.x - r * 0.06f, m.y + r * 0.66f}, r * 0.09f, r * 0.055f), Hex(0xFF7043, 0.55f));
  const V2 mouth{m.x - r * 0.42f, m.y + r * 0.50f};
  l.Fill(Outline(Circle(mouth, r * 0.09f), r * 0.035f) & HalfPlane({mouth.x - r, mouth.y}, {mouth.x + r, mouth.y}),
         kInk);
  l.OutlineUnder(4.5f, Hex(0x6B3F00));
  out.Draw(l, 0, 0);
}

// "z"s rising to the upper right, each larger than the last.
void Snores(Canvas& out, V2 from) {
  Canvas z(out.width(), out.height());
  auto Zed = [&](V2 c, float h) {
    const float w = h * 0.5f;
    z.Fill(Polyline({{c.x - w, c.y - w}, {c.x + w, c.y - w}, {c.x - w, c.y + w}, {c.x + w, c.y + w}}, h * 0.13f),
           kWhite);
  };
  Zed(from, 26.0f);
  Zed({from.x + 34, from.y - 40}, 36.0f);
  Zed({from.x + 78, from.y - 92}, 48.0f);
  z.OutlineUnder(4.0f, Hex(0x2A2270));
  out.Draw(z, 0, 0);
}

// One gold coin seen from the side, its face up: a top ellipse on a rim band.
void CoinOnEdge(Canvas& l, V2 c, float rx, float ry, float thick) {
  const Shape band = Ellipse({c.x, c.y + thick}, rx, ry) | RoundRect({c.x - rx, c.y, c.x + rx, c.y + thick}, 0.0f);
  l.Fill(band, Vertical(c.y, Hex(0xE29A12), c.y + thick + ry, Hex(0xB86A00)));
  const Shape face = Ellipse(c, rx, ry);
  l.Fill(face, Linear({c.x - rx, c.y}, Hex(0xFFE37A), {c.x + rx, c.y}, Hex(0xF5B014)));
  l.Fill(Outline(Ellipse(c, rx * 0.68f, ry * 0.62f), 2.2f), Hex(0xC77A00, 0.8f));
  l.Fill(Ellipse({c.x - rx * 0.35f, c.y - ry * 0.25f}, rx * 0.22f, ry * 0.22f), Alpha(kWhite, 0.6f));
}

void CoinPile(Canvas& out, V2 base) {
  Canvas l(out.width(), out.height());
  constexpr float kRx = 40.0f, kRy = 15.0f, kThick = 13.0f;
  // A low heap behind, then two stacks, then a coin leaning against them.
  for (int i = 0; i < 3; ++i) CoinOnEdge(l, {base.x + 54, base.y - static_cast<float>(i) * kThick}, kRx, kRy, kThick);
  for (int i = 0; i < 5; ++i) CoinOnEdge(l, {base.x - 8, base.y - 10 - static_cast<float>(i) * kThick}, kRx, kRy, kThick);
  CoinOnEdge(l, {base.x - 70, base.y + 6}, kRx * 0.95f, kRy * 0.95f, kThick);
  l.OutlineUnder(4.0f, Hex(0x5A3200));
  l.DropShadow(0, 4, 3, kShadow);
  out.Draw(l, 0, 0);
  DrawSparkle(out, {base.x - 28, base.y - 86}, 11.0f, kWhite);
}

// A round alarm clock with two bells, its hands at ten past ten.
void AlarmClock(Canvas& out, V2 m, float r) {
  Canvas l(out.width(), out.height());
  const Rgba red = Hex(0xF4473C), redDark = Hex(0xB8231F);
  for (float side : {-1.0f, 1.0f}) {
    l.Fill(Capsule({m.x + side * r * 0.55f, m.y + r * 0.80f}, {m.x + side * r * 0.78f, m.y + r * 1.12f}, r * 0.09f),
           Hex(0x5B6775));
    const V2 bell = Polar(m, r * 0.98f, side * 40.0f);
    l.Fill(Circle(bell, r * 0.36f) & HalfPlane(Polar(bell, r, side * 40.0f + 90.0f), Polar(bell, r, side * 40.0f - 90.0f)),
           Vertical(bell.y - r * 0.36f, Hex(0xFF8A7A), bell.y + r * 0.1f, red));
  }
  l.Fill(Capsule(Polar(m, r * 1.05f, -30.0f), Polar(m, r * 1.05f, 30.0f), r * 0.07f), Hex(0x5B6775));
  l.Fill(Circle(m, r), Vertical(m.y - r, Hex(0xFF8A7A), m.y + r, redDark));
  const Shape face = Circle(m, r * 0.78f);
  l.Fill(face, Vertical(m.y - r, kWhite, m.y + r, Hex(0xE4EAF2)));
  for (int i = 0; i < 12; ++i) {
    const float a = static_cast<float>(i) * 30.0f;
    const float len = i % 3 == 0 ? 0.16f : 0.08f;
    l.Fill(Capsule(Polar(m, r * (0.66f - len), a), Polar(m, r * 0.66f, a), r * 0.035f), Hex(0x7A8696));
  }
  l.Fill(Capsule(m, Polar(m, r * 0.40f, -60.0f), r * 0.06f), kInk);
  l.Fill(Capsule(m, Polar(m, r * 0.56f, 60.0f), r * 0.045f), kInk);
  l.Fill(Circle(m, r * 0.08f), red);
  l.Fill((Circle(m, r) & Circle({m.x - r * 0.3f, m.y - r * 0.3f}, r * 0.8f)) - Circle(m, r * 0.86f), Alpha(kWhite, 0.5f));
  l.OutlineUnder(4.0f, kInk);
  l.DropShadow(0, 4, 3, kShadow);
  out.Draw(l, 0, 0);
}

}  // namespace

Canvas DrawOfflineNight() {
  Canvas c(420, 420);
  const V2 sky{210, 192};
  NightSky(c, sky, 172.0f);
  SleepyMoon(c, {sky.x - 26, sky.y - 14}, 110.0f);
  Snores(c, {sky.x + 62, sky.y - 32});
  CoinPile(c, {150, 358});
  AlarmClock(c, {322, 334}, 52.0f);
  return c;
}

}  // namespace sprites
