// The avatar screen's pictures: the cycling buttons' frames, the icons of the bare
// slots, the collection counter's plate, the decoration row's cells, its pointer and
// the turning hint.
#include <cmath>

#include "Art.h"

namespace sprites {

namespace {

const Rgba kShadow = Hex(0x1B1030, 0.30f);
const Rgba kWhite = Hex(0xFFFFFF);
const Rgba kInk = Hex(0x2B2D42);

constexpr Colours kTeal{0x9CF0E4, 0x35C2B4, 0x1F9488, 0x10544D};
constexpr Colours kOrange{0xFFD04A, 0xFF9A1F, 0xE0670E, 0x8A3A06};
constexpr Colours kGold{0xFFF0A0, 0xFFD23F, 0xE8A200, 0x8A5A00};

constexpr int kFrame = 220;
constexpr int kIcon = 160;

// A slab with a cream well for the icon; the well's centre stands 10 above the frame's,
// where the buttons hold their icons.
Canvas Frame(const Colours& k, Look look) {
  Canvas c(kFrame, kFrame);
  Slab(c, {6, 4, 214, 214}, 44.0f, k, look, 12.0f);
  const float sink = look == Look::Pressed ? 10.0f : 0.0f;
  const Shape well = RoundRect({24, 20 + sink, 196, 180 + sink}, 32.0f);
  c.Fill(well, Hex(0xFFFCF2));
  // Inset: a shade under its top edge, a brighter line along its bottom.
  c.Fill(well - Move(well, {0, 9}), Hex(0x6B4A32, 0.16f));
  c.Fill(well - Move(well, {0, -3}), Alpha(kWhite, 0.5f));
  c.Fill(Outline(well, 2.5f), Alpha(Hex(k.rim), 0.45f));
  ApplyLook(c, look);
  return c;
}

// A ghost of what the slot could hold, with a small "none" sign at its lower right.
Canvas Empty(const Shape& ghost) {
  Canvas c(kIcon, kIcon);
  Canvas l(kIcon, kIcon);
  l.Fill(ghost, Vertical(20, Hex(0xD6DEE8), 140, Hex(0xB3C0D0)));
  l.Fill(Outline(ghost, 4.0f), Hex(0x93A3B8));
  c.Draw(l, 0, 0, 0.85f);
  const V2 m{122, 122};
  c.Fill(Circle({m.x, m.y + 2}, 24.0f), kShadow, 2.0f);
  c.Fill(Circle(m, 24.0f), Hex(0x8C9AAE));
  c.Fill(Circle(m, 19.0f), Hex(0xF4F7FA));
  c.Fill(Outline(Circle(m, 12.0f), 5.0f) | Capsule(Polar(m, 12.0f, 315), Polar(m, 12.0f, 135), 2.5f), Hex(0x8C9AAE));
  return c;
}

Shape HatGhost() {
  const Shape crown = RoundRect({48, 22, 112, 98}, 14.0f);
  const Shape brim = Ellipse({80, 100}, 60.0f, 17.0f);
  return crown | brim;
}

Shape CapeGhost() {
  // A cape falling from a tied collar, flaring at the hem.
  const Shape cape = Polygon({{58, 40}, {102, 40}, {136, 134}, {80, 144}, {24, 134}}, 10.0f);
  const Shape collar = Capsule({52, 36}, {108, 36}, 13.0f);
  return Blend(cape, collar, 6.0f);
}

Shape ShirtGhost() {
  const Shape body = RoundRect({48, 38, 112, 142}, 12.0f);
  const Shape sleeves = Polygon({{48, 36}, {18, 62}, {34, 88}, {52, 74}}, 6.0f) |
                        Polygon({{112, 36}, {142, 62}, {126, 88}, {108, 74}}, 6.0f);
  const Shape neck = Ellipse({80, 34}, 17.0f, 12.0f);
  return (Blend(body, sleeves, 6.0f)) - neck;
}

// The counter's plate (sliced): a violet board with a gold rim.
Canvas Plate() {
  Canvas c(200, 120);
  const Shape rim = RoundRect({4, 4, 196, 112}, 34.0f);
  c.Fill(RoundRect({6, 10, 194, 118}, 34.0f), kShadow, 3.0f);
  c.Fill(rim, Vertical(4, Hex(kGold.light), 112, Hex(kGold.lip)));
  const Shape board = RoundRect({11, 11, 189, 105}, 28.0f);
  c.Fill(board, Vertical(11, Hex(0x6E52B8), 105, Hex(0x3E2A7C)));
  c.Fill(board & RoundRect({17, 15, 183, 52}, 22.0f), Vertical(15, Alpha(kWhite, 0.28f), 52, Alpha(kWhite, 0.04f)));
  c.Fill(Outline(board, 2.0f), Hex(kGold.rim, 0.55f));
  return c;
}

// A row cell: a cream tile with a soft lip.
Canvas Cell() {
  Canvas c(128, 128);
  c.Fill(RoundRect({6, 9, 122, 125}, 26.0f), kShadow, 3.0f);
  const Shape tile = RoundRect({4, 4, 124, 120}, 26.0f);
  c.Fill(tile, Hex(0xE0C9A6));
  const Shape face = RoundRect({8, 8, 120, 112}, 22.0f);
  c.Fill(face, Vertical(8, Hex(0xFFFDF7), 112, Hex(0xF7EBD6)));
  c.Fill(face - Move(face, {0, -5}), Hex(0x8A6A45, 0.18f));
  return c;
}

// The mark over the worn decoration's cell: a gold ring and a tick in a green badge.
Canvas CellSelected() {
  Canvas c(128, 128);
  const Shape ring = Outline(RoundRect({6, 6, 122, 118}, 24.0f), 7.0f);
  c.Fill(ring, Vertical(2, Hex(kGold.light), 122, Hex(kGold.lip)));
  c.Fill(Outline(RoundRect({6, 6, 122, 118}, 24.0f), 7.0f) - Grow(ring, -1.5f), Hex(kGold.rim, 0.6f));
  const V2 m{104, 24};
  c.Fill(Circle({m.x, m.y + 2}, 19.0f), kShadow, 2.0f);
  c.Fill(Circle(m, 19.0f), Hex(0x1D5E1F));
  c.Fill(Circle(m, 16.0f), Vertical(8, Hex(0x9BEA5A), 40, Hex(0x2E9A2A)));
  c.Fill(Polyline({{m.x - 8, m.y + 1}, {m.x - 2, m.y + 7}, {m.x + 9, m.y - 6}}, 3.2f), kWhite);
  return c;
}

// Points up from the row's panel to the slot's button.
Canvas RowPointer() {
  Canvas c(56, 30);
  c.Fill(Polygon({{28, 4}, {54, 32}, {2, 32}}, 2.0f), Alpha(kWhite, 0.9f));
  return c;
}

// Two arrows chasing each other round a circle: drag to turn.
Canvas TurnHint() {
  Canvas c(96, 96);
  Canvas l(96, 96);
  const V2 m{48, 48};
  const float r = 30.0f;
  for (float start : {20.0f, 200.0f}) {
    const Shape band = Outline(Circle(m, r), 10.0f);
    // The arc from start to start + 130 degrees (clockwise, 0 up).
    const V2 a = Polar(m, 60.0f, start), b = Polar(m, 60.0f, start + 130.0f);
    const Shape wedge = Polygon({m, a, Polar(m, 60.0f, start + 65.0f), b});
    l.Fill(band & wedge, Vertical(10, kWhite, 86, Hex(0xDDE6F0)));
    // The head at the arc's end, pointing on round the circle.
    const float end = start + 130.0f;
    const V2 tip = Polar(m, r, end + 22.0f);
    const V2 outer = Polar(m, r + 15.0f, end), inner = Polar(m, r - 15.0f, end);
    l.Fill(Polygon({tip, outer, inner}, 2.0f), Vertical(10, kWhite, 86, Hex(0xDDE6F0)));
  }
  l.OutlineUnder(3.5f, kInk);
  l.DropShadow(0, 3, 3, kShadow);
  c.Draw(l, 0, 0);
  return c;
}

}  // namespace

std::vector<SpriteJob> AvatarSprites() {
  std::vector<SpriteJob> jobs;
  for (Look look : {Look::Normal, Look::Pressed}) {
    jobs.push_back(Job(std::string("Avatar_Frame") + LookSuffix(look), [look] { return Frame(kTeal, look); }));
    jobs.push_back(Job(std::string("Avatar_Frame_Dog") + LookSuffix(look), [look] { return Frame(kOrange, look); }));
  }
  jobs.push_back(Job("Avatar_EmptyHead", [] { return Empty(HatGhost()); }));
  jobs.push_back(Job("Avatar_EmptyCloak", [] { return Empty(CapeGhost()); }));
  jobs.push_back(Job("Avatar_EmptyBody", [] { return Empty(ShirtGhost()); }));
  jobs.push_back(Job("Avatar_Plate", Plate, {40, 40, 40, 40}));
  jobs.push_back(Job("Avatar_Cell", Cell));
  jobs.push_back(Job("Avatar_Cell_Selected", CellSelected));
  jobs.push_back(Job("Avatar_RowPointer", RowPointer));
  jobs.push_back(Job("Avatar_Rotate", TurnHint));
  return jobs;
}

}  // namespace sprites
