// Decoration pictures: hats for the head, capes and scarves for the cloak slot, clothes
// for the body. Each style and its colours follow the 3D model's (tools/models), picked
// from the same words of the asset name.
#include <algorithm>
#include <cmath>
#include <numbers>

#include "Art.h"
#include "Decorations.h"

namespace sprites {

namespace {

// Draws one decoration as a 140 by 140 picture. DrawDecoration splits the asset name into words,
// turns slot and words into a style name, and hands an empty canvas to the drawing function chosen
// for that style. Those functions paint parts into one or more Layers, and Layer::Put outlines the
// finished layer and lays it over what the canvas already holds, so call order is stacking order.
// Small details such as stars and gems go straight onto the canvas after Put and bring their own
// ink edge. Coordinates are absolute canvas pixels with y growing downwards, and the drop shadow
// comes last.
constexpr int kSize = 140;
const Rgba kInk = Hex(0x2E2433);
const Rgba kWhite = Hex(0xFFFFFF);
const Rgba kGold = Hex(0xF5C542);
const Rgba kShadow = Hex(0x1B1030, 0.25f);

using Words = std::vector<std::string>;

// Matches inside words, not just whole ones: "night" is also found in "midnight" and "knight".
// PickColour, by contrast, needs the whole word to be equal. An empty word list gives false.
bool Has(const Words& words, const char* w) {
  return std::any_of(words.begin(), words.end(), [&](const std::string& s) { return s.find(w) != std::string::npos; });
}

// The colour words the 3D models know, with the same colours.
uint32_t PickColour(const Words& words, uint32_t fallback) {
  // Keys are compared exactly, so a word matches only in lower case and in full: "reddish" does
  // not count as red.
  static const std::pair<const char*, uint32_t> kWords[] = {
      {"red", 0xE53935},    {"blue", 0x3F7FD9},  {"green", 0x43A047}, {"yellow", 0xFFD23F}, {"pink", 0xF48FB1},
      {"purple", 0x7E57C2}, {"black", 0x2B2B30}, {"white", 0xF5F5F5}, {"gold", 0xF5C542},   {"orange", 0xFF8A3D},
      {"silver", 0xC9D1DC}, {"brown", 0x8D5A3B}, {"denim", 0x4A78C2}, {"mint", 0x7FD8BE},   {"sky", 0x7EC8E3},
  };
  // The words form the outer loop, so the first colour word in the name wins, whatever the table
  // order: blue before red in a name gives blue.
  for (const std::string& w : words) {
    for (const auto& [word, srgb] : kWords) {
      if (w == word) return srgb;
    }
  }
  return fallback;
}

// A cheerful colour that the same words always get.
uint32_t HashColour(const Words& words) {
  // The hash is reduced modulo the length of this list, so adding, removing or reordering entries
  // recolours decorations that have no colour word.
  static const uint32_t kCheerful[] = {0xE53935, 0x3F7FD9, 0x43A047, 0xFF8A3D, 0x7E57C2, 0xF48FB1, 0x26A69A};
  std::string all;
  for (const std::string& w : words) all += w;
  // 64-bit FNV-1a over the joined words, with unsigned wraparound intended. It is written out here
  // because std::hash may differ between standard libraries, which would change the generated
  // bytes.
  uint64_t h = 0xCBF29CE484222325ull;
  // The cast makes bytes above 127 hash alike whether char is signed or not; a sign-extended value
  // would flip the upper bits of h as well.
  for (char c : all) h = (h ^ static_cast<unsigned char>(c)) * 0x100000001B3ull;
  return kCheerful[h % std::size(kCheerful)];
}

// Lit from above: factor 1.18 at y0 falls to 0.86 at y1. Callers pass the top and bottom of the
// garment so that the full range shows on it.
Paint Shaded(Rgba c, float y0, float y1) { return Vertical(y0, Shade(c, 1.18f), y1, Shade(c, 0.86f)); }

// A layer of parts: drawn, outlined, put on the picture.
struct Layer {
  Canvas c{kSize, kSize};
  // Call once, after the last Fill, because the outline is added to the layer's own canvas. Parts
  // in one layer share a single outline around their joint silhouette; a part that needs an ink
  // edge where it overlaps another goes in a later layer of its own.
  void Put(Canvas& out, float outline = 3.5f) {
    c.OutlineUnder(outline, kInk);
    out.Draw(c, 0, 0);
  }
};

Shape Box4(float x0, float y0, float x1, float y1, float r) { return RoundRect({x0, y0, x1, y1}, r); }

// ---------------------------------------------------------------------------------------
// Head

void PartyHat(Canvas& out) {
  Layer l;
  const V2 pivot{74, 112};
  const float tilt = -8.0f;
  // Every part is built upright and then tilted about the same pivot, the middle of the hat's
  // base, so stripes, shine and frill stay lined up with the cone.
  auto T = [&](const Shape& s) { return Rotate(s, pivot, tilt); };
  const Shape cone = T(Polygon({{70, 26}, {106, 112}, {34, 112}}, 3.0f));
  l.c.Fill(cone, Hex(0x4FC3F7));
  // Stripes start at y = 34, 56, 78 and 100 and are 11 high, which leaves equal gaps of 11. Each
  // is tilted before it is cut to the cone, so it stays parallel to the base.
  for (int i = 0; i < 4; ++i) {
    const float y = 34.0f + static_cast<float>(i) * 22.0f;
    l.c.Fill(cone & T(Box4(0, y, 140, y + 11, 0)), Hex(0xFF6FA8));
  }
  l.c.Fill(cone & T(Polygon({{70, 28}, {78, 48}, {58, 112}, {44, 112}})), Alpha(kWhite, 0.3f));
  Shape frill = Circle({40, 112}, 8.0f);
  for (int i = 1; i < 6; ++i) frill = frill | Circle({40.0f + static_cast<float>(i) * 12.0f, 112}, 8.0f);
  l.c.Fill(T(frill), Vertical(104, kWhite, 120, Hex(0xE3E9F0)));
  // The tip is turned as a point rather than with T, because the gradient of the bobble also needs
  // the turned centre.
  const V2 tip = pivot + Turn(V2{70, 26} - pivot, tilt);
  l.c.Fill(Circle(tip, 12.0f), Radial({tip.x - 4, tip.y - 4}, 14.0f, Hex(0xFFF08A), Hex(0xFFC22E)));
  l.Put(out);
}

void Goggles(Canvas& out) {
  Layer l;
  l.c.Fill(Capsule({8, 74}, {132, 74}, 10.0f), Vertical(64, Hex(0x8D6E63), 84, Hex(0x5D4037)));
  // Two thin lines, 5 px above and below the strap's centre line at y = 74, read as stitching.
  for (float y : {69.0f, 79.0f}) l.c.Fill(Capsule({10, y}, {130, y}, 0.8f), Hex(0xB08A6E));
  l.c.Fill(Box4(60, 64, 80, 78, 5), Hex(0xB8862F));
  for (float x : {42.0f, 98.0f}) {
    const V2 m{x, 70};
    l.c.Fill(Circle(m, 27.0f), Linear({x - 27, 44}, Hex(0xFFE08A), {x + 27, 96}, Hex(0xB8862F)));
    l.c.Fill(Circle(m, 19.0f), Radial({x - 6, 62}, 26.0f, Hex(0xC8F3FF), Hex(0x3FB6E8)));
    l.c.Fill(Outline(Circle(m, 19.0f), 2.0f), Hex(0x8A5E1A));
    // A crescent glint: one circle minus an equal one shifted 4 px right and down, then cut to the
    // glass so that it cannot spill onto the rim.
    l.c.Fill(Circle(m, 19.0f) & (Circle({x - 6, 62}, 9.0f) - Circle({x - 2, 66}, 9.0f)), Alpha(kWhite, 0.85f));
    // Six rivets, 60 degrees apart. Their radius of 23 is midway between the glass (19) and the
    // outer rim (27), so a change to either circle should move them too.
    for (int i = 0; i < 6; ++i)
      l.c.Fill(Circle(Polar(m, 23.0f, 30.0f + 60.0f * static_cast<float>(i)), 1.6f), Hex(0x8A5E1A));
  }
  l.Put(out);
}

void PropellerCap(Canvas& out) {
  Layer l;
  const V2 base{70, 104};
  // The order of the two HalfPlane points picks the side that is kept: right to left keeps what
  // lies above the line, as here, and left to right keeps what lies below, as for the brim further
  // down.
  const Shape dome = Ellipse(base, 50.0f, 48.0f) & HalfPlane({140, base.y}, {0, base.y});
  const uint32_t colours[4] = {0xE53935, 0xFFD23F, 0x3F7FD9, 0x43A047};
  l.c.Fill(dome, [&](V2 p) {
    const float a = std::atan2(p.x - base.x, base.y - p.y);  // -pi/2 .. pi/2 across the dome
    // Adding pi/2 and dividing by pi/4 maps the angle to 0..4, one panel per unit. Straight up
    // gives a = 0 and so index 2, blue. At the right edge the quotient reaches 4, which the clamp
    // brings back to 3, the last entry of colours.
    const int i =
        std::clamp(static_cast<int>((a + std::numbers::pi_v<float> * 0.5f) / (std::numbers::pi_v<float> / 4.0f)), 0, 3);
    // Brightens only the upper part: up to 40% of the dome's height the factor is 1.0, and at the
    // top it is 1 + 0.25 * 0.6 = 1.15.
    return Shade(Hex(colours[i]), 1.0f + 0.25f * std::clamp((base.y - p.y) / 48.0f - 0.4f, 0.0f, 1.0f));
  });
  l.c.Fill(dome & Ellipse({52, 72}, 14.0f, 20.0f), Alpha(kWhite, 0.35f));
  l.c.Fill(Ellipse({76, 106}, 56.0f, 10.0f) & HalfPlane({0, 100}, {140, 100}),
           Vertical(100, Hex(0x5C9BEA), 116, Hex(0x2D5FB0)));
  l.c.Fill(Box4(66, 44, 74, 58, 2), Hex(0xC62828));
  l.Put(out);
  // The propeller has its own layer so that its outline also runs across the stem, which is
  // already on the picture.
  Layer p;
  p.c.Fill(Ellipse({46, 40}, 26.0f, 6.0f), Vertical(34, Hex(0xFFE36E), 46, Hex(0xF0B400)));
  p.c.Fill(Ellipse({94, 40}, 26.0f, 6.0f), Vertical(34, Hex(0xFF7A6B), 46, Hex(0xC62828)));
  p.c.Fill(Circle({70, 40}, 6.0f), Hex(0x3F7FD9));
  p.Put(out, 3.0f);
}

void CowboyHat(Canvas& out) {
  Layer l;
  const Rgba leather = Hex(0xC08552);
  const Shape brim = Ellipse({70, 100}, 62.0f, 14.0f) | Rotate(Ellipse({18, 88}, 16.0f, 8.0f), {18, 88}, -40) |
                     Rotate(Ellipse({122, 88}, 16.0f, 8.0f), {122, 88}, 40);
  l.c.Fill(brim, Vertical(80, Shade(leather, 1.15f), 114, Shade(leather, 0.8f)));
  // The ellipse bites a dent into the top edge of the crown. The band and creases come later, on
  // top of this fill.
  const Shape crown = Box4(38, 40, 102, 104, 20) - Ellipse({70, 36}, 12.0f, 10.0f);
  l.c.Fill(crown, Linear({38, 0}, Shade(leather, 1.2f), {102, 0}, Shade(leather, 0.85f)));
  l.c.Fill(crown & Box4(0, 84, 140, 96, 0), Hex(0x5A3A22));
  l.c.Fill(Capsule({60, 46}, {60, 80}, 1.6f) | Capsule({80, 46}, {80, 80}, 1.6f), Alpha(Shade(leather, 0.7f), 0.6f));
  l.Put(out);
  DrawStar(out, {70, 90}, 9.0f, 0, kGold, kInk);
}

void PirateHat(Canvas& out) {
  Layer l;
  const Shape hat = Polygon({{8, 100}, {30, 58}, {52, 36}, {70, 30}, {88, 36}, {110, 58}, {132, 100}, {70, 88}}, 6.0f);
  // The gold trim: cutting away the hat moved up by 6 removes the grown rim along the top, so gold
  // remains only towards the lower edge. The black hat must be filled after it, to cover the part
  // of the gold that lies inside the hat.
  l.c.Fill(Grow(hat, 4.0f) - Move(hat, {0, -6}), kGold);
  l.c.Fill(hat, Vertical(30, Hex(0x45454D), 100, Hex(0x1E1E22)));
  // The crossbones behind the skull.
  l.c.Fill(Capsule({54, 52}, {86, 80}, 3.5f) | Capsule({86, 52}, {54, 80}, 3.5f), Hex(0xF5F5F5));
  // Knobs on the four bone ends; these points repeat the capsule ends above and have to move with
  // them.
  for (V2 e : {V2{54, 52}, V2{86, 80}, V2{86, 52}, V2{54, 80}}) l.c.Fill(Circle(e, 4.5f), Hex(0xF5F5F5));
  l.c.Fill(Circle({70, 60}, 13.0f) | Box4(62, 62, 78, 78, 4), Hex(0xF5F5F5));
  for (float x : {65.0f, 75.0f}) l.c.Fill(Circle({x, 60}, 3.6f), Hex(0x1E1E22));
  l.c.Fill(Polygon({{70, 65}, {72.5f, 70}, {67.5f, 70}}), Hex(0x1E1E22));
  l.c.Fill(Capsule({66, 74}, {66, 78}, 1.0f) | Capsule({70, 74}, {70, 78}, 1.0f) | Capsule({74, 74}, {74, 78}, 1.0f),
           Hex(0x9E9E9E));
  l.Put(out);
}

void WizardHat(Canvas& out, const Words& words) {
  Layer l;
  const Rgba cloth = Hex(PickColour(words, 0x6B4BC4));
  const Shape cone = Polygon({{28, 108}, {112, 108}, {86, 62}, {82, 36}, {100, 14}, {72, 30}, {58, 60}}, 3.0f);
  l.c.Fill(Ellipse({70, 110}, 60.0f, 13.0f), Vertical(98, Shade(cloth, 1.1f), 124, Shade(cloth, 0.75f)));
  l.c.Fill(cone, Linear({40, 0}, Shade(cloth, 1.25f), {110, 0}, Shade(cloth, 0.8f)));
  l.c.Fill(cone & Box4(0, 90, 140, 102, 0), kGold);
  l.c.Fill(Circle({100, 14}, 6.0f), Hex(0xFFE066));
  l.Put(out);
  DrawStar(out, {68, 74}, 8.0f, 10, Hex(0xFFE066), kInk);
  DrawStar(out, {88, 58}, 6.0f, -10, Hex(0xFFE066), kInk);
  // A crescent made by subtracting a smaller, shifted circle. It is drawn after Put, so the
  // layer's outline does not reach it and the grown copy in ink serves as its edge.
  const Shape moon = Circle({52, 86}, 7.0f) - Circle({56, 83}, 6.0f);
  out.Fill(Grow(moon, 2.0f), kInk);
  out.Fill(moon, Hex(0xFFE066));
}

void Crown(Canvas& out, bool tiara) {
  Layer l;
  const Paint gold = Vertical(30, Hex(0xFFE680), 112, Hex(0xE09A12));
  if (!tiara) l.c.Fill(Ellipse({70, 80}, 40.0f, 30.0f), Vertical(50, Hex(0xE53935), 100, Hex(0x9E1B1B)));
  // The heights of the spike tips and of the valleys between them; the middle spike rises 8 px
  // above top.
  const float top = tiara ? 54.0f : 34.0f, low = tiara ? 80.0f : 70.0f;
  // The outline runs from the bottom left corner up to the first valley, over the spikes from left
  // to right, and closes at the bottom right corner.
  std::vector<V2> points = {{24, 112}, {24, low}};
  const int n = tiara ? 3 : 5;
  for (int i = 0; i < n; ++i) {
    // The 92 px from x = 24 to 116 are shared equally. With five spikes each is 18.4 wide, so the
    // first runs from 24 to 42.4 with its tip at 33.2. The count has to be odd for n / 2 to be the
    // true middle.
    const float x0 = 24.0f + 92.0f * static_cast<float>(i) / static_cast<float>(n);
    const float x1 = 24.0f + 92.0f * static_cast<float>(i + 1) / static_cast<float>(n);
    const bool middle = i == n / 2;
    points.push_back({(x0 + x1) * 0.5f, middle ? top - 8 : top});
    points.push_back({x1, low});
  }
  points.push_back({116, 112});
  const Shape body = Polygon(points, 3.0f);
  l.c.Fill(body, gold);
  l.c.Fill(body & Box4(0, 92, 140, 112, 0), Hex(0xF0B020));
  l.c.Fill(Capsule({24, 92}, {116, 92}, 1.5f), Hex(0xB8740A));
  for (int i = 0; i < n; ++i) {
    // The pearls recompute the spike tips with the same 24, 92 and middle rule as the loop above,
    // so both places must change together.
    const float x = 24.0f + 92.0f * (static_cast<float>(i) + 0.5f) / static_cast<float>(n);
    const float y = (i == n / 2 ? top - 8 : top) - 2;
    l.c.Fill(Circle({x, y}, 6.0f), Radial({x - 2, y - 2}, 7.0f, kWhite, Hex(0xD8DEE6)));
  }
  l.c.Fill(Capsule({34, 70}, {40, 100}, 3.0f), Alpha(kWhite, 0.5f));
  l.Put(out);
  const V2 gems[] = {{44, 102}, {70, 102}, {96, 102}};
  for (size_t i = 0; i < std::size(gems); ++i) {
    const Rgba g = i == 1 ? Hex(0x3F7FD9) : Hex(0xE53935);
    const Shape gem = Star(gems[i], 8.0f, 8.0f, 4, 0, 1.0f);
    out.Fill(Grow(gem, 2.0f), kInk);
    out.Fill(gem, Radial({gems[i].x - 2, gems[i].y - 3}, 10.0f, Shade(g, 1.5f), g));
  }
}

void Bow(Canvas& out, const Words& words) {
  Layer l;
  const Rgba satin = Hex(PickColour(words, 0xFF6FA8));
  // s mirrors the shapes about x = 70. The gradient's end is mirrored too, so both loops are
  // darkest at the knot and lightest at their outer ends.
  for (float s : {-1.0f, 1.0f}) {
    const Shape loop = Polygon({{70, 70}, {70 + s * 52, 36}, {70 + s * 58, 70}, {70 + s * 52, 104}}, 8.0f);
    l.c.Fill(loop, Linear({70, 0}, Shade(satin, 0.8f), {70 + s * 58, 0}, Shade(satin, 1.15f)));
    l.c.Fill(Polygon({{70, 72}, {70 + s * 22, 110}, {70 + s * 10, 118}}, 3.0f), Shade(satin, 0.9f));
  }
  l.c.Fill(Ellipse({70, 70}, 14.0f, 17.0f), Shade(satin, 1.05f));
  l.Put(out);
}

void TopHat(Canvas& out, const Words& words) {
  Layer l;
  const Rgba felt = Hex(PickColour(words, 0x2B2B30));
  l.c.Fill(Ellipse({70, 106}, 58.0f, 13.0f), Vertical(96, Shade(felt, 1.4f), 120, felt));
  l.c.Fill(Box4(40, 20, 100, 106, 6), Linear({40, 0}, Shade(felt, 1.5f), {100, 0}, felt));
  l.c.Fill(Box4(40, 82, 100, 96, 0), Hex(0xE53935));
  l.Put(out);
}

// One dome serves three styles through the flags: cap uses the visor, helmet the rim, and beanie
// both pompom and rim. Without a colour word the knit gets the hashed colour.
void Beanie(Canvas& out, const Words& words, bool visor, bool pompom, bool rim) {
  Layer l;
  const Rgba knit = Hex(PickColour(words, HashColour(words)));
  const V2 base{70, 104};
  const Shape dome = Ellipse(base, 50.0f, 56.0f) & HalfPlane({140, base.y}, {0, base.y});
  l.c.Fill(dome, Vertical(48, Shade(knit, 1.2f), 104, Shade(knit, 0.88f)));
  // Six ribs, at x = 40 to 100 in steps of 12, cut to the dome. The rim is filled later and hides
  // their lower ends.
  for (float x = 40; x <= 100; x += 12) {
    l.c.Fill(dome & Capsule({x, 56}, {x, 104}, 1.2f), Alpha(Shade(knit, 0.7f), 0.5f));
  }
  if (visor) {
    l.c.Fill(Ellipse({80, 106}, 54.0f, 10.0f) & HalfPlane({0, 100}, {140, 100}), Shade(knit, 0.85f));
    l.c.Fill(Circle({70, 48}, 6.0f), Hex(0xFFD23F));
  }
  if (rim) l.c.Fill(Box4(18, 92, 122, 114, 10), Vertical(92, kWhite, 114, Hex(0xE3E9F0)));
  if (pompom) {
    Shape pom = Circle({70, 44}, 14.0f);
    // Eight bumps, 45 degrees apart. They reach 12 + 5 = 17 from the centre, 3 px past the middle
    // circle, which gives the fluffy edge.
    for (int i = 0; i < 8; ++i) pom = pom | Circle(Polar({70, 44}, 12.0f, 45.0f * static_cast<float>(i)), 5.0f);
    l.c.Fill(pom, Radial({66, 40}, 18.0f, kWhite, Hex(0xDDE3EA)));
  }
  l.Put(out);
}

// ---------------------------------------------------------------------------------------
// Cloak

struct CapeLook {
  // The defaults are the red hero cape with a gold clasp; DrawDecoration overrides only what
  // differs for the other looks.
  uint32_t outer = 0xE53935, lining = 0xB71C1C, clasp = 0xF5C542;
  bool collar = false, ermine = false, hood = false, emblem = false, poncho = false;
  int stars = 0;
};

void Cape(Canvas& out, const CapeLook& look) {
  const Rgba outer = Hex(look.outer), lining = Hex(look.lining);
  // spread is half the width of the hem about x = 70, so an ordinary cape spans x = 14 to 126 and
  // a poncho, shorter and wider, spans 10 to 130.
  const float bottom = look.poncho ? 112.0f : 126.0f, spread = look.poncho ? 60.0f : 56.0f;
  // Hood, collar and lining have to be put first: the front of the cape then covers their lower
  // and inner parts and leaves only the edges in sight.
  Layer back;
  if (look.hood) {
    back.c.Fill(Ellipse({70, 30}, 30.0f, 24.0f), Vertical(8, Shade(outer, 1.1f), 50, Shade(outer, 0.8f)));
    back.c.Fill(Ellipse({70, 34}, 20.0f, 14.0f), Shade(outer, 0.6f));
  }
  if (look.collar) {
    back.c.Fill(Polygon({{36, 40}, {26, 6}, {58, 28}, {70, 24}, {82, 28}, {114, 6}, {104, 40}}, 3.0f),
                Vertical(6, Shade(lining, 1.2f), 40, lining));
  }
  // The lining shows at the flared corners.
  back.c.Fill(Polygon({{50, 30}, {90, 30}, {70 + spread + 8, bottom - 8}, {70 - spread - 8, bottom - 8}}, 4.0f),
              Shade(lining, 0.9f));
  back.Put(out);
  Layer l;
  std::vector<V2> body = {{54, 28}, {86, 28}};
  // A wavy hem: the cape hangs in folds.
  const int folds = 5;
  // Eleven points, walked from right to left so that the outline continues around from the right
  // shoulder without crossing itself. Heights alternate between bottom + 2 and bottom - 6; for an
  // ordinary cape that is 128 and 120, every 11.2 px, with both corners low.
  for (int i = 0; i <= folds * 2; ++i) {
    const float t = static_cast<float>(i) / static_cast<float>(folds * 2);
    const float x = 70 + spread - 2 * spread * t;
    body.push_back({x, bottom + (i % 2 ? -6.0f : 2.0f)});
  }
  const Shape cape = Polygon(body, 5.0f);
  l.c.Fill(cape, [&](V2 p) {
    // Shading that matches the hem. At the bottom the angle runs from -5 pi to 5 pi across the
    // cape, so one light and dark pair takes 22.4 px, just as one wave of the hem does, with light
    // bands at the raised points. The clamped height factor brings the angle to 0 at the neck, so
    // the folds fan out from there.
    const float fold = 0.5f + 0.5f * std::cos((p.x - 70) / (2 * spread) * folds * 2 * std::numbers::pi_v<float> *
                                              std::clamp((p.y - 28) / (bottom - 28), 0.0f, 1.0f));
    return Mix(Shade(outer, 0.82f), Shade(outer, 1.12f), fold);
  });
  if (look.ermine) {
    // A fur border along the cape's edge, kept to y = 40 and below; the neck gets the separate
    // rounded box instead. As part of the same layer, the fur lies inside the common outline.
    const Shape fur = Outline(cape, 12.0f) & Grow(cape, 6.0f) & HalfPlane({0, 40}, {140, 40});
    l.c.Fill(fur | Box4(44, 20, 96, 38, 9), kWhite);
    // Five spots per line, at t = 0.1, 0.3, 0.5, 0.7 and 0.9: one line along the hem and one down
    // each side.
    for (float t = 0.1f; t < 1.0f; t += 0.2f) {
      l.c.Fill(Circle(Lerp({34, bottom - 10}, {106, bottom - 10}, t), 2.2f), Hex(0x2B2B30));
      l.c.Fill(Circle(Lerp({50, 44}, {22, bottom - 12}, t), 2.2f), Hex(0x2B2B30));
      l.c.Fill(Circle(Lerp({90, 44}, {118, bottom - 12}, t), 2.2f), Hex(0x2B2B30));
    }
  }
  l.Put(out);
  for (float x : {52.0f, 88.0f}) {
    // Drawn after Put, so the clasp needs its own edge: ink with radius 8 under metal with radius
    // 5.5 leaves a 2.5 px ring.
    out.Fill(Circle({x, 30}, 8.0f), kInk);
    out.Fill(Circle({x, 30}, 5.5f), Radial({x - 2, 28}, 7.0f, Shade(Hex(look.clasp), 1.5f), Hex(look.clasp)));
  }
  out.Fill(Capsule({58, 30}, {82, 30}, 1.6f), Hex(look.clasp));
  if (look.emblem) DrawStar(out, {70, 76}, 22.0f, 0, kGold, kInk);
  const V2 starAt[6] = {{50, 62}, {88, 74}, {66, 96}, {40, 100}, {98, 108}, {76, 50}};
  // The limit of 6 is the length of starAt, so a longer list needs both numbers changed. Odd
  // entries are smaller, and each star is turned 20 degrees further than the one before.
  for (int i = 0; i < std::min(look.stars, 6); ++i) {
    DrawStar(out, starAt[i], i % 2 ? 5.5f : 8.0f, 20.0f * static_cast<float>(i), kGold, kInk);
  }
}

void Scarf(Canvas& out, const Words& words, bool ninja) {
  if (!ninja) {
    const Rgba a = Hex(PickColour(words, 0xE85D4A)), b = Hex(0xFFF1D6);
    Layer l;
    // The hanging end, then the loop over it.
    const Shape end = Rotate(Box4(50, 50, 76, 118, 6), {63, 50}, 8);
    // Bands 12 px high counted from y = 50: y = 60 gives 0 and the scarf colour, y = 65 gives 1
    // and cream. The bands use canvas coordinates, so they stay level although the end itself is
    // tilted.
    l.c.Fill(end, [&](V2 p) { return static_cast<int>((p.y - 50) / 12.0f) % 2 ? b : a; });
    for (int i = 0; i < 4; ++i) {
      const float x = 50.0f + static_cast<float>(i) * 7.0f;
      // Same pivot and angle as the hanging end, so the fringe stays attached to its lower edge.
      l.c.Fill(Rotate(Capsule({x + 2, 118}, {x + 2, 128}, 2.2f), {63, 50}, 8), a);
    }
    const Shape loop = Ellipse({70, 46}, 50.0f, 24.0f) - Ellipse({70, 38}, 34.0f, 12.0f);
    l.c.Fill(loop, [&](V2 p) {
      // Adding pi makes the angle run from 0 to 2 pi. With negative values the cast would round
      // towards zero from both sides and make one stripe twice as wide.
      const float ang = std::atan2(p.y - 46, p.x - 70) + std::numbers::pi_v<float>;
      return static_cast<int>(ang / 0.42f) % 2 ? Shade(b, 0.97f) : a;
    });
    l.c.Fill(loop & Ellipse({70, 60}, 44.0f, 10.0f), Hex(0x000000, 0.12f));
    l.Put(out);
    return;
  }
  const Rgba cloth = Hex(PickColour(words, 0x2C2F4A)), band = Hex(0xD32F2F);
  Layer tails;
  for (int t = 0; t < 2; ++t) {
    std::vector<V2> pts;
    for (int i = 0; i <= 10; ++i) {
      const float u = static_cast<float>(i) / 10.0f;
      // One tail flies out to the side, the other hangs lower.
      pts.push_back({100 + (t ? 4.0f : 24.0f) * u + 3 * std::sin(u * 5.0f),
                     54 + (t ? 66.0f : 40.0f) * u + 5 * std::sin(u * 6.0f + static_cast<float>(t))});
    }
    Shape ribbon = Circle(pts[0], 6.0f);
    for (size_t i = 0; i + 1 < pts.size(); ++i) {
      // The radius shrinks by 0.25 per segment, and each capsule ends at the radius where the next
      // begins (7.0 to 6.75, then 6.75 to 6.5), so the joints show no step.
      const float w = 7.0f - 2.5f * static_cast<float>(i) / 10.0f;
      ribbon = ribbon | Capsule(pts[i], pts[i + 1], w, w - 0.25f);
    }
    tails.c.Fill(ribbon, Shade(cloth, t ? 0.85f : 1.1f));
  }
  // The tails go down before the loop, whose knot at (104, 52) then hides where they start.
  tails.Put(out);
  Layer l;
  const Shape loop = Ellipse({64, 52}, 50.0f, 26.0f) - Ellipse({64, 44}, 34.0f, 13.0f);
  l.c.Fill(loop, Vertical(26, Shade(cloth, 1.3f), 78, cloth));
  l.c.Fill(loop & Box4(0, 46, 140, 54, 0), band);
  l.c.Fill(Circle({104, 52}, 11.0f), Radial({100, 48}, 14.0f, Shade(band, 1.3f), band));
  l.Put(out);
}

void Wings(Canvas& out, const Words& words) {
  Layer l;
  const Rgba a = Hex(PickColour(words, 0xFFFFFF)), b = Hex(0xBFE6FF);
  for (float s : {-1.0f, 1.0f}) {
    // Counts down so that the longest, topmost feather is drawn last and overlaps the ones below.
    // Lengths from top to bottom are 54, 45, 36 and 27; roots are 6 px apart but tips 14, which
    // makes the wing fan out.
    for (int j = 3; j >= 0; --j) {
      const float len = 54.0f - 9.0f * static_cast<float>(j);
      const V2 root{70 + s * 10, 56 + 6.0f * static_cast<float>(j)};
      const V2 tip{70 + s * (10 + len), 40 + 14.0f * static_cast<float>(j)};
      l.c.Fill(Capsule(root, tip, 9.0f, 7.0f), j % 2 ? b : a);
    }
  }
  l.Put(out);
}

void Backpack(Canvas& out, const Words& words) {
  Layer l;
  const Rgba cloth = Hex(PickColour(words, 0xE53935));
  for (float x : {46.0f, 94.0f})
    l.c.Fill(Capsule({x, 40}, {x, 104}, 14.0f), Linear({x - 14, 0}, Hex(0xE3E9EF), {x + 14, 0}, Hex(0x8C9BAB)));
  // The bag is filled over the two grey cylinders, which reach from y = 26 to 118 and so show
  // above, below and beside it.
  l.c.Fill(Box4(40, 44, 100, 112, 14), Shaded(cloth, 44, 112));
  l.c.Fill(Box4(50, 76, 90, 102, 6), Shade(cloth, 0.8f));
  l.Put(out);
}

// ---------------------------------------------------------------------------------------
// Body: garments seen from the front

Shape Garment(bool sleeves, float hem = 118.0f) {
  // hem is the y of the lower edge. The neck opening is cut last, after the sleeves are joined, so
  // nothing can fill it again. Sweater, SailorSuit and Jacket repeat its ellipse (centre 70, 26,
  // radii 18 and 13) for their collars, and the cuffs elsewhere assume the sleeves' 35 degree
  // slant, so changes here have to be carried over to them.
  Shape torso = Box4(36, 30, 104, hem, 14);
  if (sleeves) {
    torso =
        torso | RoundRectAt({30, 50}, 13.0f, 20.0f, 8.0f, 35.0f) | RoundRectAt({110, 50}, 13.0f, 20.0f, 8.0f, -35.0f);
  }
  return torso - Ellipse({70, 26}, 18.0f, 13.0f);
}

void Vest(Canvas& out, const Words& words) {
  Layer l;
  const Rgba denim = Hex(PickColour(words, 0x4A78C2)), seam = Hex(0x2F5597), stitch = Hex(0xE8C070);
  const Shape vest = Garment(false) - Polygon({{56, 20}, {84, 20}, {70, 62}});
  l.c.Fill(vest, Shaded(denim, 30, 118));
  // Seams and gold stitching.
  l.c.Fill(vest & Capsule({70, 62}, {70, 118}, 1.5f), seam);
  l.c.Fill(vest & Box4(0, 108, 140, 118, 0), Shade(denim, 0.8f));
  // Dashes 4 px long with gaps of 4, along the middle of the hem strip (y 108 to 118). They are
  // not cut to the vest, so the loop bounds are what keeps them on the cloth.
  for (float x = 40; x < 100; x += 8) l.c.Fill(Capsule({x, 113}, {x + 4, 113}, 0.9f), stitch);
  for (float y = 66; y < 106; y += 8) {
    l.c.Fill(Capsule({74, y}, {74, y + 4}, 0.9f), stitch);
    l.c.Fill(Capsule({66, y}, {66, y + 4}, 0.9f), stitch);
  }
  // The fleece collar along the neck and down the V.
  const Shape fleece =
      Grow(vest, 2.0f) & (Polygon({{46, 24}, {58, 22}, {70, 60}, {82, 22}, {94, 24}, {72, 72}, {68, 72}}, 2.0f));
  // The fleece is cut to the vest grown by 2 px, so it stands slightly proud of the neckline while
  // still following its shape.
  l.c.Fill(fleece, Vertical(22, Hex(0xFFF6E3), 72, Hex(0xE8D4B0)));
  for (float x : {48.0f, 92.0f}) {
    l.c.Fill(Box4(x - 10, 78, x + 10, 96, 3), Shade(denim, 0.88f));
    l.c.Fill(Outline(Box4(x - 10, 78, x + 10, 96, 3), 1.4f), seam);
    l.c.Fill(Circle({x, 82}, 3.0f), Hex(0xD4A545));
  }
  l.Put(out);
}

void Sweater(Canvas& out, const Words& words) {
  Layer l;
  const Rgba a = Hex(PickColour(words, 0xE84A5F)), b = Hex(0xFFF3E0);
  const Shape s = Garment(true);
  l.c.Fill(s, [&](V2 p) {
    // Stripes 14 px high from y = 30: y = 40 gives the main colour, y = 50 gives cream. The next
    // line darkens them evenly from 1.06 at y = 30 to 0.94 at y = 120.
    const Rgba c = static_cast<int>((p.y - 30) / 14.0f) % 2 ? b : a;
    return Shade(c, 1.06f - 0.12f * (p.y - 30) / 90.0f);
  });
  // Ribbed cuffs, hem and neck.
  const Shape hem = s & Box4(0, 108, 140, 120, 0);
  l.c.Fill(hem, Shade(a, 0.85f));
  for (float x = 40; x < 104; x += 5) l.c.Fill(hem & Capsule({x, 108}, {x, 120}, 0.8f), Shade(a, 0.65f));
  // The ring follows the neck opening. Cutting it to the garment grown by 4 px removes its top,
  // which would otherwise float above the shoulders.
  l.c.Fill(Outline(Ellipse({70, 26}, 18.0f, 13.0f), 7.0f) & Grow(s, 4.0f), Shade(a, 0.85f));
  for (float sx : {-1.0f, 1.0f}) {
    // A cuff at (21, 64) or (119, 64), near the lower end of a sleeve centred at (30, 50) or (110,
    // 50). The angle -sx * 35 repeats that sleeve's slant.
    l.c.Fill(RoundRectAt({70 + sx * 49, 64}, 13.5f, 4.0f, 3.0f, -sx * 35.0f), Shade(a, 0.85f));
  }
  l.Put(out);
}

void LifeJacket(Canvas& out) {
  Layer l;
  const Rgba foam = Hex(0xFF7A1A);
  // The 4 px slit splits the front in two. It runs past the hem at 116, so no bridge is left at
  // the bottom.
  const Shape jacket = Garment(false, 116.0f) - Box4(68, 30, 72, 118, 0);
  l.c.Fill(Outline(Ellipse({70, 22}, 22.0f, 14.0f), 10.0f) & HalfPlane({140, 24}, {0, 24}), Hex(0xE65100));
  l.c.Fill(jacket, Shaded(foam, 30, 116));
  for (float y : {62.0f, 86.0f}) l.c.Fill(jacket & Box4(0, y, 140, y + 8, 0), Hex(0xF5F5F5));
  for (float y : {74.0f, 100.0f}) {
    // The straps are deliberately not cut to the jacket: they cross the slit and reach 4 px past
    // each side. The pale stripes above are cut to it and stay split.
    l.c.Fill(Box4(32, y - 3, 108, y + 3, 2), Hex(0x263238));
    l.c.Fill(Box4(62, y - 6, 78, y + 6, 2), Hex(0x90A4AE));
    l.c.Fill(Box4(66, y - 3, 74, y + 3, 1), Hex(0x263238));
  }
  l.c.Fill(Capsule({46, 40}, {50, 104}, 3.0f) & jacket, Alpha(kWhite, 0.3f));
  l.Put(out);
}

void SailorSuit(Canvas& out) {
  Layer l;
  const Rgba white = Hex(0xFAFAFA), navy = Hex(0x1F3A93), red = Hex(0xE53935);
  const Shape shirt = Garment(true);
  l.c.Fill(shirt, Vertical(30, white, 118, Hex(0xDDE3EA)));
  l.c.Fill(shirt & Box4(0, 106, 140, 118, 0), navy);
  for (float sx : {-1.0f, 1.0f}) l.c.Fill(RoundRectAt({70 + sx * 49, 64}, 13.5f, 4.0f, 3.0f, -sx * 35.0f), navy);
  // The square collar and its stripes.
  const Shape collar =
      Polygon({{38, 28}, {102, 28}, {100, 52}, {70, 80}, {40, 52}}, 3.0f) - Ellipse({70, 26}, 18.0f, 13.0f);
  l.c.Fill(collar, navy);
  // Growing by -4 shrinks the collar, so the white line runs 4 px inside its edge.
  l.c.Fill(Outline(Grow(collar, -4.0f), 2.0f), kWhite);
  l.Put(out);
  // The neckerchief gets a separate layer so that it is outlined against the collar and shirt
  // beneath it.
  Layer k;
  k.c.Fill(Polygon({{62, 70}, {78, 70}, {84, 96}, {74, 90}, {70, 98}, {66, 90}, {56, 96}}, 2.0f), red);
  k.c.Fill(Circle({70, 72}, 7.0f), Shade(red, 1.15f));
  k.Put(out, 3.0f);
}

void Tutu(Canvas& out) {
  Layer skirt;
  const Rgba bodice = Hex(0xF7A8C8), tulle = Hex(0xF9C5D9), bow = Hex(0xE86FA0);
  for (int layer = 0; layer < 2; ++layer) {
    // The second tier sits 8 px lower and is 8 px narrower on each side, so the pink tier behind
    // shows around the white one.
    const float y = 86.0f + 8.0f * static_cast<float>(layer), w = 64.0f - 8.0f * static_cast<float>(layer);
    Shape s = Ellipse({70, y}, w, 22.0f);
    for (int i = 0; i < 9; ++i)
      s = s | Circle({70 - w + 10 + static_cast<float>(i) * (2 * w - 20) / 8.0f, y + 18}, 9.0f);
    // Nine circles under each ellipse scallop the hem; for the first tier they run from x = 16 to
    // 124, 13.5 px apart. Both tiers share one layer, so no ink line separates them.
    skirt.c.Fill(s, Vertical(y - 22, layer ? kWhite : tulle, y + 26, layer ? Hex(0xF3E6EE) : Shade(tulle, 0.9f)));
  }
  skirt.Put(out);
  Layer top;
  const Shape b = Box4(42, 30, 98, 90, 14) - Ellipse({70, 24}, 20.0f, 14.0f);
  top.c.Fill(b, Shaded(bodice, 30, 90));
  for (float x : {52.0f, 70.0f, 88.0f})
    top.c.Fill(b & Capsule({x, 42}, {x, 90}, 1.0f), Alpha(Shade(bodice, 0.75f), 0.6f));
  top.c.Fill(Capsule({48, 16}, {48, 34}, 3.0f) | Capsule({92, 16}, {92, 34}, 3.0f), Shade(bodice, 0.9f));
  top.Put(out);
  // The bow comes last because it covers the seam between bodice and skirt at y = 88.
  Layer knot;
  for (float s : {-1.0f, 1.0f}) knot.c.Fill(Polygon({{70, 88}, {70 + s * 20, 78}, {70 + s * 20, 98}}, 3.0f), bow);
  knot.c.Fill(Circle({70, 88}, 6.0f), Shade(bow, 1.15f));
  knot.Put(out, 3.0f);
}

void SpaceSuit(Canvas& out) {
  Layer l;
  const Rgba band = Hex(0xFF8A3D), metal = Hex(0x90A4AE);
  const Shape s = Garment(true);
  l.c.Fill(s, Linear({36, 30}, kWhite, {104, 118}, Hex(0xC9D1DC)));
  l.c.Fill(s & Box4(0, 96, 140, 106, 0), band);
  for (float sx : {-1.0f, 1.0f}) l.c.Fill(RoundRectAt({70 + sx * 49, 64}, 13.5f, 4.5f, 3.0f, -sx * 35.0f), band);
  // The metal ring uses radii of 20 and 14, a little more than the neck opening's 18 and 13, so it
  // rests on the cloth around the hole.
  l.c.Fill(Outline(Ellipse({70, 26}, 20.0f, 14.0f), 8.0f) & Grow(s, 5.0f), Vertical(14, Hex(0xCFD8DC), 40, metal));
  l.c.Fill(Box4(50, 52, 90, 82, 5), Hex(0x455A64));
  const uint32_t lights[3] = {0xFF5252, 0x69F0AE, 0xFFE57F};
  for (int i = 0; i < 3; ++i) l.c.Fill(Circle({58.0f + 12.0f * static_cast<float>(i), 62}, 4.0f), Hex(lights[i]));
  l.c.Fill(Box4(56, 71, 84, 75, 2), Hex(0x90A4AE));
  l.Put(out);
}

void Armor(Canvas& out) {
  Layer l;
  const Rgba steel = Hex(0xC9D1DC), gold = Hex(0xE8B83A);
  const Shape plate = Box4(36, 30, 104, 118, 18) - Ellipse({70, 24}, 20.0f, 14.0f);
  l.c.Fill(plate, Linear({36, 0}, Shade(steel, 1.2f), {104, 0}, Shade(steel, 0.75f)));
  for (int j = 0; j < 3; ++j) {
    const float y = 90.0f + 9.0f * static_cast<float>(j);
    // Gold lines at y = 90, 99 and 108, drawn wider than the plate and cut to it, so they follow
    // its rounded lower corners.
    l.c.Fill(plate & Capsule({30, y}, {110, y}, 1.4f), gold);
  }
  l.c.Fill(plate & Capsule({46, 36}, {46, 84}, 3.0f), Alpha(kWhite, 0.5f));
  l.Put(out);
  // Plate, shoulder pads and crest are put in that order, each with its own outline, so that they
  // read as separate overlapping pieces.
  Layer pads;
  for (float sx : {-1.0f, 1.0f}) {
    const Shape pad = Ellipse({70 + sx * 36, 40}, 20.0f, 15.0f);
    pads.c.Fill(pad, Radial({70 + sx * 32, 34}, 22.0f, Shade(steel, 1.3f), Shade(steel, 0.8f)));
    pads.c.Fill(Outline(Grow(pad, -3.0f), 2.0f), gold);
  }
  pads.Put(out, 3.0f);
  Layer crest;
  const Shape shield = Polygon({{52, 48}, {88, 48}, {88, 68}, {70, 86}, {52, 68}}, 3.0f);
  crest.c.Fill(Grow(shield, 3.0f), gold);
  crest.c.Fill(shield, Hex(0xC62828));
  crest.c.Fill(shield & (Box4(67, 44, 73, 90, 0) | Box4(48, 58, 92, 64, 0)), Hex(0xFAFAFA));
  crest.Put(out, 2.5f);
}

void Harness(Canvas& out, const Words& words) {
  Layer l;
  const Rgba strap = Hex(PickColour(words, 0xE53935));
  l.c.Fill(
      Capsule({36, 40}, {104, 104}, 7.0f) | Capsule({104, 40}, {36, 104}, 7.0f) | Capsule({30, 72}, {110, 72}, 7.0f),
      Shaded(strap, 36, 108));
  // The diagonal straps cross at their common midpoint, (70, 72), which is also the height of the
  // level strap; the ring belongs there.
  l.c.Fill(Outline(Circle({70, 72}, 10.0f), 5.0f), Hex(0xC9D1DC));
  l.Put(out);
}

void Jacket(Canvas& out, const Words& words, bool shortCut) {
  Layer l;
  const Rgba cloth = Hex(PickColour(words, HashColour(words)));
  const Shape j = Garment(true, shortCut ? 100.0f : 118.0f);
  l.c.Fill(j, Shaded(cloth, 30, 118));
  l.c.Fill(j & Capsule({70, 34}, {70, 120}, 2.0f), Hex(0xC9D1DC));
  l.c.Fill(Outline(Ellipse({70, 26}, 18.0f, 13.0f), 6.0f) & Grow(j, 3.0f), Hex(0xFAFAFA));
  // The trim is 8 px high in both cuts: 92 to 100 for the short one, 110 to 118 for the long one.
  // A new hem height needs a matching start here.
  l.c.Fill(j & Box4(0, shortCut ? 92.0f : 110.0f, 140, 120, 0), Hex(0xFAFAFA));
  l.Put(out);
}

}  // namespace

SpriteArt DrawDecoration(const std::string& asset, int slot) {
  // 1 is the cloak and 2 the body; any other number, negative ones included, counts as the head.
  // The slot only helps to choose the style, and the drawing below depends on style and words
  // alone.
  const tools::Slot s = slot == 1 ? tools::Slot::Cloak : slot == 2 ? tools::Slot::Body : tools::Slot::Head;
  const Words words = tools::NameWords(asset);
  const std::string style = tools::DecorationStyle(s, words);
  SpriteArt art;
  art.name = asset;
  art.image = Canvas(kSize, kSize);
  Canvas& c = art.image;

  if (style == "party_hat")
    PartyHat(c);
  else if (style == "goggles")
    Goggles(c);
  else if (style == "propeller_cap")
    PropellerCap(c);
  else if (style == "cowboy_hat")
    CowboyHat(c);
  else if (style == "pirate_hat")
    PirateHat(c);
  else if (style == "wizard_hat")
    WizardHat(c, words);
  else if (style == "crown" || style == "tiara")
    Crown(c, style == "tiara");
  else if (style == "bow")
    Bow(c, words);
  else if (style == "top_hat")
    TopHat(c, words);
  else if (style == "cap")
    Beanie(c, words, true, false, false);
  else if (style == "helmet")
    Beanie(c, words, false, false, true);
  else if (style == "beanie")
    Beanie(c, words, false, true, true);
  else if (style == "scarf")
    Scarf(c, words, Has(words, "ninja"));
  else if (style == "wings")
    Wings(c, words);
  else if (style == "backpack")
    Backpack(c, words);
  else if (style == "cape" || style == "mantle" || style == "poncho") {
    CapeLook look;
    // The first matching test wins, so a poncho stays a poncho even if its name says "royal", and
    // "superstar" gets the star look because "star" is tested before "super". The night, star and
    // hero looks ignore colour words; the other branches let them set the outer colour.
    if (style == "poncho") {
      look.outer = PickColour(words, 0xFFD23F), look.lining = 0xFFE98A, look.clasp = 0x1F3A93;
      look.hood = true, look.poncho = true;
    } else if (style == "mantle" || Has(words, "royal")) {
      look.outer = PickColour(words, 0xB0173A), look.lining = 0xFFF3D6, look.ermine = true;
    } else if (Has(words, "midnight") || Has(words, "night")) {
      look.outer = 0x2E2A5C, look.lining = 0x7E57C2, look.clasp = 0xC0C7D1, look.collar = true;
    } else if (Has(words, "star")) {
      look.outer = 0x27306B, look.lining = 0x4A56A6, look.clasp = 0xFFD23F, look.stars = 6;
    } else if (Has(words, "hero") || Has(words, "super")) {
      look.emblem = true;
    } else {
      // The lining takes the outer colour too, since the default dark red would show at the
      // corners of, say, a green cape.
      const uint32_t k = PickColour(words, HashColour(words));
      look.outer = k, look.lining = k;
    }
    Cape(c, look);
  } else if (style == "vest")
    Vest(c, words);
  else if (style == "sweater")
    Sweater(c, words);
  else if (style == "life_jacket")
    LifeJacket(c);
  else if (style == "sailor_suit")
    SailorSuit(c);
  else if (style == "tutu")
    Tutu(c);
  else if (style == "space_suit")
    SpaceSuit(c);
  else if (style == "armor")
    Armor(c);
  else if (style == "harness")
    Harness(c, words);
  else
    Jacket(c, words, style == "shirt");
  // The shadow has to come last, when the whole silhouette is on the canvas, including details
  // that were drawn without a layer. A style that matched no test above has become a Jacket by
  // now, whatever its slot, so there is a picture in each case.
  c.DropShadow(0, 4, 4, kShadow);
  return art;
}

}  // namespace sprites
