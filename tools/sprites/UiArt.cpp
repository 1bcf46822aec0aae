// The UI atlas: buttons, upgrade tiles, the coin, the fuel tank, arrows, panels, icons.
#include <algorithm>
#include <cmath>
#include <utility>

#include "Art.h"

namespace sprites {

namespace {

const Rgba kShadow = Hex(0x1B1030, 0.30f);
const Rgba kInk = Hex(0x2B2D42);  // outline of the white icons
const Rgba kWhite = Hex(0xFFFFFF);

// Bundles a drawn canvas with its name and border; sprites that pass no border get four zeros.
SpriteArt Art(std::string name, Canvas image, std::array<int, 4> border = {}) {
  SpriteArt s;
  s.name = std::move(name);
  s.image = std::move(image);
  s.border = border;
  return s;
}

// ---------------------------------------------------------------------------------------
// Buttons

constexpr Colours kGreen{0x9BEA5A, 0x4CC23A, 0x2E9A2A, 0x1D5E1F};
constexpr Colours kOrange{0xFFD04A, 0xFF9A1F, 0xE0670E, 0x8A3A06};
constexpr Colours kBlue{0x8FD8FF, 0x3AA2F0, 0x2271C9, 0x123F7A};
constexpr Colours kSky{0xA6E6FF, 0x45B6EE, 0x2585C8, 0x134C7E};
constexpr Colours kPurple{0xD2B8FF, 0x9A6AE8, 0x6D44BE, 0x3A1F72};
constexpr Colours kRed{0xFF9A8A, 0xF4473C, 0xC42A25, 0x6E1212};

}  // namespace

// A rounded, glossy cartoon slab: dark rim, a lip below the face, a shine on top. Pressed,
// the face sinks onto the lip and the shadow shrinks.
void Slab(Canvas& c, Box outer, float radius, const Colours& k, Look look, float lip) {
  // Just Pressed changes the geometry. An Inactive slab is drawn like a Normal one and gets its
  // grey look from ApplyLook afterwards.
  const bool pressed = look == Look::Pressed;
  // The face sinks by all of the lip but 2 px, so a thin edge still shows below it when pressed.
  const float sink = pressed ? lip - 2.0f : 0.0f;
  c.Fill(RoundRect({outer.x0, outer.y0 + 6.0f + sink * 0.5f, outer.x1, outer.y1 + (pressed ? 2.0f : 5.0f)}, radius),
         Alpha(kShadow, pressed ? 0.22f : 0.32f), pressed ? 2.0f : 3.0f);
  // The top edge moves down while the bottom stays. For the upgrade tile (y 4 to 222, lip 10) the
  // rim starts at 4, or at 12 when pressed.
  const Box rim{outer.x0, outer.y0 + sink, outer.x1, outer.y1};
  c.Fill(RoundRect(rim, radius), Hex(k.rim));
  const Box inside = rim.Grown(-4.0f);
  c.Fill(RoundRect(inside, radius - 4.0f), Hex(k.lip));
  // The face keeps its height as it sinks: on the upgrade tile it runs from 8 to 208 normally and
  // from 16 to 216 when pressed, 200 px both times.
  const Box face{inside.x0, inside.y0, inside.x1, inside.y1 - (lip - sink)};
  const Shape faceShape = RoundRect(face, radius - 4.0f);
  c.Fill(faceShape, Vertical(face.y0, Hex(k.light), face.y1, Hex(k.base)));
  // The shine: a soft band over the top half, and a glint in the top left corner.
  const Box shine{face.x0 + 10.0f, face.y0 + 4.0f, face.x1 - 10.0f, face.y0 + face.Height() * 0.46f};
  // The radius is capped at half the band's height, so a low slab does not ask for corners larger
  // than the band. Cutting with the face keeps the shine off the rim.
  c.Fill(RoundRect(shine, std::min(radius - 10.0f, shine.Height() * 0.5f)) & faceShape,
         Vertical(shine.y0, Alpha(kWhite, 0.55f), shine.y1, Alpha(kWhite, 0.10f)));
  c.Fill(Ellipse({face.x0 + radius * 0.62f, face.y0 + 9.0f}, 6.0f, 3.6f), Alpha(kWhite, 0.85f));
  // A dark line where the face meets the lip.
  c.Fill(Outline(faceShape, 1.6f) & HalfPlane({face.x0, face.y1 - radius}, {face.x1, face.y1 - radius}),
         Alpha(Hex(k.rim), 0.35f));
}

namespace {

Canvas Button(const Colours& k, Look look) {
  // The slab leaves room for its shadow: it ends at y 92, the shadow reaches 5 px lower, and its
  // soft edge of 3 px ends at 100, the canvas height.
  Canvas c(240, 100);
  Slab(c, {6, 4, 234, 92}, 30.0f, k, look);
  // The look is applied after everything is drawn, because it recolours the pixels already on the
  // canvas.
  ApplyLook(c, look);
  return c;
}

// ---------------------------------------------------------------------------------------
// Icons drawn on the upgrade tiles

// A coil spring with a big arrow leaping up out of it.
void JumpIcon(Canvas& out, V2 c, float s) {
  // The icon gets a canvas of its own so that OutlineUnder follows the icon's silhouette and not
  // the tile behind it.
  Canvas l(out.width(), out.height());
  // The icon is designed on a grid of 110 units with its middle at (0, 0). At size 118 k is about
  // 1.07, so with c at (100, 88) the point (34, -16) lands near (136.5, 70.8).
  const float k = s / 110.0f;
  auto P = [&](float x, float y) { return V2{c.x + x * k, c.y + y * k}; };
  // The spring: coils seen a little from above, the back of each loop darker.
  const Rgba metal = Hex(0xE3EAF0), metalDark = Hex(0x7F8FA0);
  // The backs of all coils are drawn before the fronts, so that each front passes over the back of
  // the loops beside it. The coils sit at y 24, 33, 42 and 51.
  constexpr int kCoils = 4;
  for (int i = 0; i < kCoils; ++i) {
    const float y = 24.0f + static_cast<float>(i) * 9.0f;
    // A half plane keeps the side to the right of the way from its first point to its second, as
    // seen on screen. Going right to left keeps the upper half of the ring, its back; the next
    // loop swaps the points for the front.
    l.Fill(Outline(Ellipse(P(0, y), 26.0f * k, 7.0f * k), 5.0f * k) & HalfPlane(P(40, y), P(-40, y)), metalDark);
  }
  for (int i = 0; i < kCoils; ++i) {
    const float y = 24.0f + static_cast<float>(i) * 9.0f;
    l.Fill(Outline(Ellipse(P(0, y), 26.0f * k, 7.0f * k), 5.0f * k) & HalfPlane(P(-40, y), P(40, y)),
           Vertical(P(0, y).y, kWhite, P(0, y + 8).y, metal));
  }
  l.Fill(RoundRect({P(-32, 56).x, P(-32, 56).y, P(32, 64).x, P(32, 64).y}, 3.0f * k),
         Vertical(P(0, 56).y, Hex(0x7A8A9A), P(0, 64).y, Hex(0x4E5C6A)));
  // The arrow.
  const std::vector<V2> arrow = {P(0, -54), P(34, -16), P(14, -16), P(14, 16), P(-14, 16), P(-14, -16), P(-34, -16)};
  // The arrow is drawn after the spring, so its shaft, which reaches down to y 16, stands in front
  // of the coils.
  const Shape a = Polygon(arrow, 3.0f * k);
  l.Fill(a, Vertical(P(0, -52).y, Hex(0xFFF59D), P(0, 14).y, Hex(0xFFB300)));
  l.Fill(Polygon({P(0, -44), P(20, -20), P(0, -20)}, 1.0f) & a, Alpha(kWhite, 0.55f));
  // One outline is added once all the parts are in place, so spring, base and arrow are ringed as
  // a single figure with no ink lines between them.
  l.OutlineUnder(3.5f * k, kInk);
  out.Draw(l, 0, 0);
}

// Two tanks on a back plate with shoulder straps, flames roaring out of their nozzles.
void JetpackIcon(Canvas& out, V2 c, float s) {
  Canvas l(out.width(), out.height());
  const float k = s / 110.0f;
  auto P = [&](float x, float y) { return V2{c.x + x * k, c.y + y * k}; };
  auto R = [&](float x0, float y0, float x1, float y1, float r) {
    return RoundRect({P(x0, y0).x, P(x0, y0).y, P(x1, y1).x, P(x1, y1).y}, r * k);
  };
  // The flames come first, so the nozzles and tanks drawn later cover their upper ends. A
  // narrower, paler flame inside each one makes its hot core.
  for (float x : {-17.0f, 17.0f}) {
    l.Fill(Capsule(P(x, 26), P(x, 58), 11.0f * k, 3.0f * k),
           Vertical(P(0, 26).y, Hex(0xFFC107), P(0, 60).y, Hex(0xFF5722)));
    l.Fill(Capsule(P(x, 26), P(x, 48), 6.5f * k, 2.0f * k),
           Vertical(P(0, 26).y, Hex(0xFFFDE7), P(0, 48).y, Hex(0xFFEB3B)));
  }
  // Just the part of the ring above y -40 is kept, as two straps joined at the top. The back plate
  // starts at that height and hides the cut ends.
  l.Fill(Outline(R(-22, -60, 22, -28, 14), 6.0f * k) & HalfPlane(P(40, -40), P(-40, -40)), Hex(0x455A64));
  l.Fill(R(-32, -40, 32, 16, 10), Vertical(P(0, -40).y, Hex(0xCFD8DC), P(0, 16).y, Hex(0x78909C)));
  for (float x : {-17.0f, 17.0f}) {
    const Shape tank = Capsule(P(x, -30), P(x, 8), 13.0f * k);
    // The gradient runs across the tank, from light at the left edge to dark at the right, which
    // makes the flat shape look round.
    l.Fill(tank, Linear(P(x - 13, 0), Hex(0xFF8A7A), P(x + 13, 0), Hex(0xC62828)));
    // The stripe is a plain rectangle wider than the tank; the intersection trims it to the tank's
    // sides.
    l.Fill(tank & R(x - 14, -12, x + 14, -4, 0), Hex(0xFFD54F));
    l.Fill(Capsule(P(x - 6, -34), P(x - 6, -16), 3.0f * k), Alpha(kWhite, 0.7f));
    l.Fill(Polygon({P(x - 9, 16), P(x + 9, 16), P(x + 6, 28), P(x - 6, 28)}, 1.5f * k), Hex(0x546E7A));
  }
  l.OutlineUnder(3.5f * k, kInk);
  out.Draw(l, 0, 0);
}

// A sleepy crescent moon with stars and "z"s: the bank fills while the game sleeps.
void OfflineIcon(Canvas& out, V2 c, float s) {
  Canvas l(out.width(), out.height());
  const float k = s / 110.0f;
  auto P = [&](float x, float y) { return V2{c.x + x * k, c.y + y * k}; };
  // A crescent is one disc with a second disc, shifted to the upper right, cut out of it. The
  // shine below is made in the same way and kept inside the moon.
  const Shape moon = Circle(P(-6, 4), 44.0f * k) - Circle(P(16, -10), 38.0f * k);
  l.Fill(moon, Linear(P(-40, -30), Hex(0xFFF59D), P(10, 40), Hex(0xFFB300)));
  l.Fill((moon & Circle(P(-16, -6), 30.0f * k)) - Circle(P(-4, -16), 30.0f * k), Alpha(kWhite, 0.45f));
  // A closed sleepy eye and a blush on the moon's face.
  l.Fill(Outline(Circle(P(-22, 6), 7.0f * k), 3.0f * k) & HalfPlane(P(-40, 6), P(0, 6)), kInk);
  l.Fill(Ellipse(P(-20, 22), 6.0f * k, 3.5f * k), Alpha(Hex(0xFF7043), 0.5f));
  l.OutlineUnder(3.5f * k, kInk);
  out.Draw(l, 0, 0);
  // The z's and stars float free of the moon.
  Canvas z(out.width(), out.height());
  // One polyline draws the z: top left, top right, bottom left, bottom right, with h as its width
  // and height. Zed(26, -30, 16) spans x 18 to 34 and y -38 to -22 on the icon's grid.
  auto Zed = [&](float x, float y, float h) {
    z.Fill(Polyline({P(x - h * 0.5f, y - h * 0.5f), P(x + h * 0.5f, y - h * 0.5f), P(x - h * 0.5f, y + h * 0.5f),
                     P(x + h * 0.5f, y + h * 0.5f)},
                    3.2f * k),
           kWhite);
  };
  Zed(26, -30, 16);
  Zed(42, -48, 11);
  z.OutlineUnder(3.0f * k, kInk);
  out.Draw(z, 0, 0);
  // Star and sparkle go straight to the output after both layers, so the ink outlines of the moon
  // and the z's do not run round them.
  DrawStar(out, P(34, 14), 9.0f * k, 10, Hex(0xFFF176), kInk);
  DrawSparkle(out, P(20, 38), 7.0f * k, kWhite);
}

Canvas UpgradeTile(const Colours& k, void (*icon)(Canvas&, V2, float), Look look) {
  Canvas c(200, 230);
  Slab(c, {6, 4, 194, 222}, 34.0f, k, look, 10.0f);
  // This must match the sink in Slab, which is the lip of 10 less 2. If the lip passed above
  // changes, this 8 has to follow, or the icon and the price plate slide off the face when
  // pressed.
  const float sink = look == Look::Pressed ? 8.0f : 0.0f;
  // A soft halo behind the icon, and a darker plate at the bottom for the price.
  c.Fill(Circle({100, 88 + sink}, 62.0f), Radial({100, 88 + sink}, 62.0f, Alpha(kWhite, 0.45f), Alpha(kWhite, 0.0f)));
  c.Fill(RoundRect({22, 160 + sink, 178, 200 + sink}, 16.0f), Hex(0x000000, 0.22f));
  // The plate less a copy of itself 3 px lower leaves a strip along its top edge. Darkening that
  // strip makes the plate look sunk into the tile. The same trick shades edges in many sprites
  // below.
  c.Fill(RoundRect({22, 160 + sink, 178, 200 + sink}, 16.0f) - RoundRect({22, 163 + sink, 178, 203 + sink}, 16.0f),
         Hex(0x000000, 0.18f));
  // The icon is drawn over halo and plate but before ApplyLook, so it darkens or greys together
  // with its tile.
  icon(c, {100, 88 + sink}, 118.0f);
  ApplyLook(c, look);
  return c;
}

// ---------------------------------------------------------------------------------------
// Coin, tank, arrows

Canvas Coin(Look look) {
  Canvas c(72, 72);
  const V2 m{36, 35};
  // A pressed coin moves down by 1.5 px while its shadow stays where it is and gets fainter, so
  // the coin seems closer to the ground.
  const float sink = look == Look::Pressed ? 1.5f : 0.0f;
  const V2 o{m.x, m.y + sink};
  c.Fill(Ellipse({36, 64}, 22.0f, 4.0f), Alpha(kShadow, look == Look::Pressed ? 0.2f : 0.3f), 2.0f);
  c.Fill(Circle(o, 32.0f), Hex(0x8A4B00));
  c.Fill(Circle({o.x, o.y + 1.5f}, 29.0f), Hex(0xD98A0B));
  // Three discs of shrinking radius, 32, 29 and 28, build the edge. The second sits 1.5 px lower
  // and the third 1 px higher, so the band between them is thicker at the bottom, like the rim of
  // a thick coin.
  c.Fill(Circle({o.x, o.y - 1.0f}, 28.0f), Vertical(o.y - 28, Hex(0xFFE680), o.y + 28, Hex(0xF5B014)));
  const Shape face = Circle(o, 21.0f);
  c.Fill(face, Vertical(o.y - 21, Hex(0xF0A612), o.y + 21, Hex(0xFFD95A)));
  c.Fill(Outline(face, 1.6f), Hex(0xB86E00, 0.8f));
  // The embossed paw: a light edge below, the pad above.
  c.Fill(Move(PawShape(o, 25.0f), {0.0f, 1.4f}), Hex(0xFFF0A8));
  // The dark paw covers the light copy drawn 1.4 px lower, so just a thin light line stays visible
  // under each pad.
  c.Fill(PawShape(o, 25.0f), Hex(0xC77A00));
  // Two discs cut by a third leave a crescent of light at the upper left of the coin.
  c.Fill((Circle({o.x, o.y - 1.0f}, 28.0f) & Circle({o.x - 10, o.y - 14}, 20.0f)) - Circle({o.x - 2, o.y - 5}, 22.0f),
         Alpha(kWhite, 0.55f));
  DrawSparkle(c, {o.x + 15, o.y - 15}, 6.5f, kWhite);
  ApplyLook(c, look);
  return c;
}

// The fuel tank's window, shared by the frame and the fill.
const Box kTankWindow{25, 46, 71, 250};
constexpr float kTankWindowRadius = 18.0f;

// The window is a hole through the tank's body, and EnergyTankFill has the same canvas size and
// uses the same window. Laid on the same spot, the liquid therefore shows exactly in the opening.
Canvas EnergyTank() {
  Canvas c(96, 280);
  const Paint metal = [](V2 p) {
    // The metal is lightest at x 42 and darkens with the square of the distance: at x 62 t is 0.5
    // and a quarter of the dark colour is mixed in, and from x 82 on it is fully dark.
    const float t = std::clamp(std::abs(p.x - 42.0f) / 40.0f, 0.0f, 1.0f);
    return Mix(Hex(0xE8EEF3), Hex(0x6F8193), t * t);
  };
  const Shape body = RoundRect({10, 28, 86, 270}, 32.0f);
  const Shape window = RoundRect(kTankWindow, kTankWindowRadius);
  // The cut in the shadow is 3 px larger than the window, as wide as the shadow's soft edge, so
  // that the shadow does not tint the opening.
  c.Fill(RoundRect({14, 36, 90, 276}, 32.0f) - Grow(window, 3.0f), kShadow, 3.0f);
  // The cap and its nozzle.
  c.Fill(RoundRect({30, 16, 66, 34}, 6.0f), metal);
  c.Fill(RoundRect({38, 6, 58, 20}, 4.0f), Hex(0xF4473C));
  c.Fill(RoundRect({38, 6, 58, 11}, 3.0f), Alpha(kWhite, 0.5f));
  c.Fill(body - window, metal);
  // Bands round the tank, rivets, and a lightning bolt on the foot.
  for (float y : {38.0f, 258.0f}) c.Fill((body - window) & RoundRect({0, y - 3, 96, y + 3}, 0), Hex(0x55677A, 0.45f));
  for (float y : {62.0f, 148.0f, 234.0f}) {
    c.Fill(Circle({17.5f, y}, 3.0f), Hex(0x55677A));
    c.Fill(Circle({78.5f, y}, 3.0f), Hex(0x55677A));
    c.Fill(Circle({17.0f, y - 0.8f}, 1.2f), Alpha(kWhite, 0.8f));
    c.Fill(Circle({78.0f, y - 0.8f}, 1.2f), Alpha(kWhite, 0.8f));
  }
  c.Fill(Polygon({{52, 250}, {42, 262}, {48, 262}, {44, 270}, {55, 258}, {49, 258}}, 0.5f), Hex(0xFFD54F));
  // The window: a dark lip inside its edge and a glass glint over it.
  c.Fill(Outline(window, 4.0f), Hex(0x2B3440, 0.55f));
  c.Fill(Capsule({kTankWindow.x0 + 8, kTankWindow.y0 + 20}, {kTankWindow.x0 + 8, kTankWindow.y0 + 80}, 3.0f),
         Alpha(kWhite, 0.45f));
  c.Fill(Circle({kTankWindow.x0 + 8, kTankWindow.y0 + 92}, 3.0f), Alpha(kWhite, 0.45f));
  // Tick marks on the right edge of the window, a quarter of it apart.
  for (int i = 1; i < 4; ++i) {
    // The window runs from y 46 to 250, a height of 204, so the ticks sit at 199, 148 and 97,
    // counted from the bottom.
    const float y = kTankWindow.y1 - kTankWindow.Height() * static_cast<float>(i) / 4.0f;
    c.Fill(Capsule({kTankWindow.x1 - 12, y}, {kTankWindow.x1 - 3, y}, 1.6f), Hex(0xFFFFFF, 0.7f));
  }
  c.OutlineUnder(3.0f, Hex(0x25303B));
  return c;
}

Canvas EnergyTankFill() {
  Canvas c(96, 280);
  // The liquid is 1 px smaller than the window on each side, with the radius reduced to match, so
  // it does not touch the window's edge.
  const Shape liquid = RoundRect(kTankWindow.Grown(-1.0f), kTankWindowRadius - 1.0f);
  c.Fill(liquid, Vertical(kTankWindow.y0, Hex(0xFFF35C), kTankWindow.y1, Hex(0x2FD14A)));
  // Deeper at the sides: the liquid is round in its round tank.
  c.Fill(liquid, [](V2 p) {
    // 48 is the middle of the window and 23 is half its width. The cube keeps the centre clear:
    // halfway out the shade has an alpha of about 0.04, and at the edge 0.35.
    const float t = std::clamp(std::abs(p.x - 48.0f) / 23.0f, 0.0f, 1.0f);
    return Hex(0x0B7A2A, 0.35f * t * t * t);
  });
  c.Fill(Capsule({kTankWindow.x0 + 12, kTankWindow.y0 + 14}, {kTankWindow.x0 + 12, kTankWindow.y1 - 14}, 4.0f) & liquid,
         Alpha(kWhite, 0.35f));
  // Bubbles and radii are paired by index and the loop counts the bubbles, so a new bubble needs
  // its radius too.
  const V2 bubbles[] = {{56, 220}, {44, 180}, {58, 140}, {46, 100}, {54, 70}, {40, 232}};
  const float radii[] = {5, 3.5f, 4.5f, 3, 4, 2.5f};
  for (size_t i = 0; i < std::size(bubbles); ++i) {
    c.Fill(Outline(Circle(bubbles[i], radii[i]), 1.4f), Alpha(kWhite, 0.6f));
    c.Fill(Circle({bubbles[i].x - radii[i] * 0.35f, bubbles[i].y - radii[i] * 0.35f}, radii[i] * 0.3f),
           Alpha(kWhite, 0.7f));
  }
  return c;
}

Canvas Arrow(bool right) {
  Canvas c(110, 110);
  // Just the arrow's points are mirrored. The button, its glint and its shadow are the same for
  // both directions, so the light keeps coming from the upper left.
  const float s = right ? 1.0f : -1.0f;
  const V2 m{55, 51};
  c.Fill(Circle({55, 58}, 48.0f), kShadow, 3.0f);
  // The rim, lip and face discs are centred at y 51, 53 and 49. These small shifts show more of
  // the lip below the face, as on the slabs.
  c.Fill(Circle(m, 48.0f), Hex(kOrange.rim));
  c.Fill(Circle({55, 53}, 44.0f), Hex(kOrange.lip));
  const Shape face = Circle({55, 49}, 43.0f);
  c.Fill(face, Vertical(6, Hex(kOrange.light), 92, Hex(kOrange.base)));
  c.Fill(face & Ellipse({55, 30}, 34.0f, 20.0f), Vertical(10, Alpha(kWhite, 0.55f), 50, Alpha(kWhite, 0.05f)));
  c.Fill(Ellipse({32, 24}, 6.0f, 3.6f), Alpha(kWhite, 0.85f));
  // The arrow: a chunky head and shaft, white, with its own shadow.
  auto P = [&](float x, float y) { return V2{55 + s * x, 49 + y}; };
  const Shape arrow = Polygon({P(28, 0), P(2, -26), P(2, -12), P(-24, -12), P(-24, 12), P(2, 12), P(2, 26)}, 4.0f);
  // The arrow has its own canvas so that its outline and shadow are made from the arrow alone and
  // then fall on the button's face.
  Canvas a(110, 110);
  a.Fill(arrow, Vertical(20, kWhite, 80, Hex(0xFFF3E0)));
  a.OutlineUnder(3.0f, Hex(kOrange.rim));
  a.DropShadow(0, 3, 2, Hex(0x8A3A06, 0.45f));
  c.Draw(a, 0, 0);
  return c;
}

// The pointer that stands over a tile worth buying: a chunky arrow pointing down, warm
// orange with a white border and a dark rim, so it reads over the street and the tiles.
Canvas PointerArrow() {
  Canvas c(128, 160);
  auto P = [](float x, float y) { return V2{64 + x, y}; };
  const Shape arrow =
      Polygon({P(-22, 14), P(22, 14), P(22, 74), P(48, 74), P(0, 138), P(-48, 74), P(-22, 74)}, 7.0f);
  c.Fill(arrow, Vertical(14, Hex(kOrange.light), 138, Hex(kOrange.base)));
  // A shine down the left of the shaft and head.
  c.Fill(arrow & HalfPlane(P(-4, 0), P(-4, 160)), Vertical(14, Alpha(kWhite, 0.45f), 120, Alpha(kWhite, 0.08f)));
  c.Fill(Ellipse(P(-11, 26), 5.0f, 8.0f), Alpha(kWhite, 0.8f));
  // Each call rings everything drawn so far, so the order matters: first 5 px of white round the
  // arrow, then 3.5 px of dark rim round the white.
  c.OutlineUnder(5.0f, kWhite);
  c.OutlineUnder(3.5f, Hex(kOrange.rim));
  c.DropShadow(0, 5, 3, Alpha(kShadow, 0.9f));
  return c;
}

// ---------------------------------------------------------------------------------------
// Footprints, panels, bars

Canvas Footprint(bool empty) {
  Canvas c(64, 64);
  // Both states use the same paw at the same place, so a full print covers an empty one exactly.
  const Shape paw = PawShape({32, 33}, 50.0f);
  if (empty) {
    // The empty print is a translucent dark paw with a pale line, which lets the background show
    // through.
    c.Fill(paw, Hex(0x000000, 0.20f));
    c.Fill(Outline(paw, 3.0f), Hex(0xFFFFFF, 0.55f));
  } else {
    c.Fill(paw, Vertical(8, Hex(0xFFFBF2), 58, Hex(0xFFE6BF)));
    c.Fill(Move(paw, {0, 2.5f}) - paw, Hex(0xE8B98A, 0.0f));
    // The paw less a copy 2.5 px higher leaves the lower edge of each pad, which is shaded.
    c.Fill(paw - Move(paw, {0, -2.5f}), Hex(0xE9C79E));
    c.OutlineUnder(3.0f, Hex(0x7A4B2E));
  }
  return c;
}

Canvas Panel() {
  Canvas c(160, 160);
  // The rim ends at y 150 of 160 so that the shadow, which lies 7 px lower, still fits on the
  // canvas.
  const Shape rim = RoundRect({4, 4, 156, 150}, 36.0f);
  c.Fill(RoundRect({6, 12, 154, 157}, 36.0f), kShadow, 3.0f);
  c.Fill(rim, Hex(0x6B4A32));
  const Shape body = RoundRect({11, 11, 149, 143}, 30.0f);
  c.Fill(body, Hex(0xFFF4DF));
  // A darker band along the bottom inside edge and a bright line along the top one.
  c.Fill(body - Move(body, {0, -7}), Hex(0xF1D9B5));
  c.Fill(body - Move(body, {0, 3}), Hex(0xFFFFFF, 0.9f));
  return c;
}

Canvas PanelTitle() {
  Canvas c(320, 100);
  const Colours k{0xFFB36B, 0xFF6F3C, 0xD94A1F, 0x6E2410};
  // The ribbon's tails, folded behind the band.
  for (int side = 0; side < 2; ++side) {
    // The right tail is the left one mirrored: X(64) is 64 on the left side and 256 on the right.
    auto X = [&](float x) { return side ? 320.0f - x : x; };
    // The last point, 16 px in from the outer edge, cuts the notch of the ribbon's end.
    const Shape tail = Polygon({{X(4), 36}, {X(64), 36}, {X(64), 90}, {X(4), 90}, {X(20), 63}}, 2.0f);
    c.Fill(Move(tail, {0, 4}), kShadow, 2.0f);
    c.Fill(tail, Hex(k.rim));
    c.Fill(Grow(tail, -4.0f), Hex(0xC0401C));
    // The small dark triangle is the fold where the tail turns behind the band. It reaches 4 px
    // below the band, which ends at y 86.
    c.Fill(Polygon({{X(44), 78}, {X(64), 90}, {X(64), 78}}, 0.5f), Hex(0x7A2812));
  }
  // The band is drawn last and covers the inner ends of both tails, which reach from x 30 to 64
  // beneath it on the left.
  Slab(c, {30, 8, 290, 86}, 22.0f, k, Look::Normal, 8.0f);
  return c;
}

Canvas PanelInner() {
  Canvas c(120, 120);
  const Shape box = RoundRect({3, 3, 117, 117}, 22.0f);
  c.Fill(box, Hex(0xE0C9A6));
  const Shape inside = RoundRect({5, 5, 115, 115}, 20.0f);
  c.Fill(inside, Hex(0xFFFCF5));
  // Inset: a soft shade under the top edge.
  c.Fill(inside - Move(inside, {0, 7}), Hex(0x8A6A45, 0.14f));
  // The two strips overlap: the top 3 px get both shades and the next 4 px just the first, so the
  // shade fades in two steps.
  c.Fill(inside - Move(inside, {0, 3}), Hex(0x8A6A45, 0.12f));
  return c;
}

Canvas BarTop() {
  Canvas c(200, 72);
  const Shape pill = RoundRect({4, 4, 196, 68}, 32.0f);
  // The pill is a translucent dark, so what lies behind the bar stays visible.
  c.Fill(pill, Hex(0x14102A, 0.48f));
  c.Fill(Outline(pill, 2.0f), Hex(0xFFFFFF, 0.18f));
  c.Fill(pill - Move(pill, {0, 3}), Hex(0xFFFFFF, 0.12f));
  return c;
}

Canvas White() {
  Canvas c(8, 8);
  // The rectangle reaches 1 px past the canvas on every side, so no pixel lies on its smoothed
  // edge and the sprite is solid white to the border.
  c.Fill(RoundRect({-1, -1, 9, 9}, 0), kWhite);
  return c;
}

// ---------------------------------------------------------------------------------------
// Icons

Canvas IconBest() {
  Canvas c(96, 96);
  // The cup is built on a layer of its own so that one outline and one shadow go round handles,
  // cup and foot together.
  Canvas l(96, 96);
  const Paint gold = Linear({22, 0}, Hex(0xFFE36E), {74, 0}, Hex(0xF0A000));
  // Handles, then the cup over them.
  l.Fill(Outline(Circle({24, 34}, 12.0f), 6.0f) & HalfPlane({30, 0}, {30, 80}), gold);
  l.Fill(Outline(Circle({72, 34}, 12.0f), 6.0f) & HalfPlane({66, 80}, {66, 0}), gold);
  // The bowl is a rectangle joined to the lower half of a disc. The disc's radius of 26 round x 48
  // spans 22 to 74, the rectangle's own width, so the sides run on without a step.
  const Shape cup = RoundRect({22, 16, 74, 34}, 3.0f) | (Circle({48, 30}, 26.0f) & HalfPlane({0, 30}, {96, 30}));
  l.Fill(cup, gold);
  l.Fill(RoundRect({42, 52, 54, 68}, 3.0f), Hex(0xE8A200));
  l.Fill(RoundRect({30, 66, 66, 74}, 3.0f), Hex(0xF5B820));
  l.Fill(RoundRect({24, 72, 72, 88}, 5.0f), Vertical(72, Hex(0x8D5A3B), 88, Hex(0x5D3A24)));
  l.Fill(RoundRect({36, 77, 60, 83}, 2.0f), Hex(0xFFD54F));
  l.Fill(Capsule({30, 22}, {32, 40}, 3.5f), Alpha(kWhite, 0.6f));
  l.OutlineUnder(3.5f, Hex(0x5A3200));
  l.DropShadow(0, 3, 3, kShadow);
  c.Draw(l, 0, 0);
  // Star and sparkle are added after the layer's outline and shadow, so they get neither; the star
  // brings its own rim.
  DrawStar(c, {48, 34}, 11.0f, 0, Hex(0xFFFFFF), Hex(0xD08A00));
  DrawSparkle(c, {76, 14}, 8.0f, kWhite);
  return c;
}

// The teeth overlap the disc, so the union has no gaps: with r 40 the disc reaches 29.6 and the
// teeth are centred at 32. The hole of radius 12 is cut last, after everything has been joined.
Shape Gear(V2 m, float r, int teeth) {
  Shape s = Circle(m, r * 0.74f);
  for (int i = 0; i < teeth; ++i) {
    // The teeth are spread evenly over the circle, 45 degrees apart for the 8 of the option icon.
    // Each one is turned by its own angle so that it points outwards.
    const float a = 360.0f * static_cast<float>(i) / static_cast<float>(teeth);
    s = s | RoundRectAt(Polar(m, r * 0.8f, a), r * 0.16f, r * 0.22f, r * 0.07f, a);
  }
  return s - Circle(m, r * 0.30f);
}

Canvas IconOption() {
  Canvas c(96, 96);
  const Shape g = Gear({48, 47}, 40.0f, 8);
  c.Fill(g, Vertical(8, Hex(0xFFFFFF), 88, Hex(0xC9D3DE)));
  c.Fill(Outline(Circle({48, 47}, 20.0f), 3.0f), Hex(0x9AA8B8));
  c.Fill((g & Circle({40, 38}, 26.0f)) - Circle({48, 47}, 24.0f), Alpha(kWhite, 0.5f));
  c.OutlineUnder(3.5f, kInk);
  c.DropShadow(0, 3, 3, kShadow);
  return c;
}

Canvas IconClose() {
  Canvas c(96, 96);
  c.Fill(Circle({48, 52}, 40.0f), kShadow, 3.0f);
  c.Fill(Circle({48, 47}, 40.0f), Hex(kRed.rim));
  c.Fill(Circle({48, 50}, 36.0f), Hex(kRed.lip));
  const Shape face = Circle({48, 46}, 35.0f);
  c.Fill(face, Vertical(12, Hex(kRed.light), 82, Hex(kRed.base)));
  c.Fill(face & Ellipse({48, 30}, 28.0f, 16.0f), Vertical(14, Alpha(kWhite, 0.5f), 46, Alpha(kWhite, 0.0f)));
  Canvas x(96, 96);
  // Both strokes cross at (48, 46), the centre of the face disc, not that of the canvas.
  const Shape cross = Capsule({34, 32}, {62, 60}, 7.0f) | Capsule({62, 32}, {34, 60}, 7.0f);
  x.Fill(cross, kWhite);
  x.OutlineUnder(2.5f, Hex(kRed.rim));
  x.DropShadow(0, 2, 1, Hex(0x6E1212, 0.4f));
  c.Draw(x, 0, 0);
  return c;
}

// The slash of an "off" icon: red with a white edge, corner to corner.
void OffSlash(Canvas& c) {
  // The slash needs its own layer, or its outlines would run round the icon beneath as well. Its
  // coordinates are fixed and fit the 96 px canvases of the switch icons.
  Canvas s(c.width(), c.height());
  s.Fill(Capsule({18, 16}, {78, 80}, 6.0f), Vertical(16, Hex(0xFF6659), 80, Hex(0xD32F2F)));
  // The white edge goes on first and the ink is then added outside it, so the red bar stands apart
  // from a white icon.
  s.OutlineUnder(3.0f, kWhite);
  s.OutlineUnder(2.5f, kInk);
  c.Draw(s, 0, 0);
}

// A switch's icon from its drawing: inked and shadowed; off, greyed and slashed.
Canvas SwitchLook(Canvas l, bool on) {
  l.OutlineUnder(3.5f, kInk);
  l.DropShadow(0, 3, 3, kShadow);
  Canvas c(96, 96);
  c.Draw(l, 0, 0);
  if (!on) {
    // The icon is moved 30 percent towards grey before the slash is drawn, so the slash keeps its
    // full red.
    c.Map([](Rgba p) { return Mix(p, Grey(p), 0.3f); });
    OffSlash(c);
  }
  return c;
}

Canvas IconMusic(bool on) {
  Canvas l(96, 96);
  // Two beamed quavers.
  const Shape heads =
      Rotate(Ellipse({30, 70}, 12.0f, 9.0f), {30, 70}, -20) | Rotate(Ellipse({66, 62}, 12.0f, 9.0f), {66, 62}, -20);
  l.Fill(heads, kWhite);
  l.Fill(RoundRect({36, 22, 43, 70}, 2.0f), kWhite);
  l.Fill(RoundRect({72, 14, 79, 62}, 2.0f), kWhite);
  // The beam is drawn over the tops of both stems, in the same white, so no seam shows between
  // them.
  l.Fill(Polygon({{36, 20}, {79, 10}, {79, 24}, {36, 34}}, 1.5f), kWhite);
  l.Fill(Rotate(Ellipse({26, 66}, 4.0f, 2.5f), {26, 66}, -20), Hex(0xDDE3EA));
  return SwitchLook(std::move(l), on);
}

Canvas IconSound(bool on) {
  Canvas c(96, 96);
  Canvas l(96, 96);
  const Shape speaker = RoundRect({12, 36, 32, 60}, 4.0f) | Polygon({{28, 38}, {52, 16}, {52, 80}, {28, 58}}, 3.0f);
  l.Fill(speaker, Vertical(16, kWhite, 80, Hex(0xDDE3EA)));
  if (on) {
    // This half plane keeps what lies right of x 58, so the rings round the speaker become arcs on
    // its open side.
    const Shape right = HalfPlane({58, 96}, {58, 0});
    l.Fill(Outline(Circle({52, 48}, 16.0f), 7.0f) & right & Circle({52, 48}, 30.0f), kWhite);
    l.Fill(Outline(Circle({52, 48}, 30.0f), 7.0f) & right, kWhite);
  }
  // The steps of SwitchLook are written out here because the muted cross must come between the
  // shadow and the greying.
  l.OutlineUnder(3.5f, kInk);
  l.DropShadow(0, 3, 3, kShadow);
  c.Draw(l, 0, 0);
  if (!on) {
    // Muted: a small cross where the waves were, and the slash.
    Canvas x(96, 96);
    x.Fill(Capsule({62, 38}, {80, 58}, 4.5f) | Capsule({80, 38}, {62, 58}, 4.5f), Hex(0xDDE3EA));
    x.OutlineUnder(3.0f, kInk);
    c.Draw(x, 0, 0);
    // The cross is on the canvas by now and is greyed along with the speaker; the slash comes
    // after and stays red.
    c.Map([](Rgba p) { return Mix(p, Grey(p), 0.3f); });
    OffSlash(c);
  }
  return c;
}

// The ghost switch: a pale sheet with a wavy hem and two eyes.
Canvas IconGhost(bool on) {
  Canvas l(96, 96);
  // Four discs of radius 7, set 14 px apart, touch each other and span x 20 to 76, exactly the
  // width of the sheet above them. Their lower halves form the wavy hem.
  const Shape hem = Circle({27, 76}, 7.0f) | Circle({41, 76}, 7.0f) | Circle({55, 76}, 7.0f) | Circle({69, 76}, 7.0f);
  const Shape sheet = Circle({48, 40}, 28.0f) | RoundRect({20, 40, 76, 77}, 1.0f) | hem;
  l.Fill(sheet, Vertical(12, kWhite, 84, Hex(0xC9E4FF)));
  l.Fill(Ellipse({38, 40}, 5.0f, 7.0f) | Ellipse({58, 40}, 5.0f, 7.0f), kInk);
  l.Fill(Circle({36, 37}, 1.8f) | Circle({56, 37}, 1.8f), kWhite);
  l.Fill(Ellipse({48, 56}, 5.0f, 3.5f), Hex(0x7A8FA6));
  return SwitchLook(std::move(l), on);
}

Canvas IconLock() {
  Canvas c(96, 96);
  Canvas l(96, 96);
  // Just the part of the ring above y 44 is kept. The body starts at y 40 and is drawn over it, so
  // the cut ends of the shackle are hidden.
  const Shape shackle = Outline(RoundRect({28, 8, 68, 56}, 20.0f), 9.0f) & HalfPlane({96, 44}, {0, 44});
  l.Fill(shackle, Linear({24, 0}, Hex(0xF1F4F7), {72, 0}, Hex(0x8C9BAB)));
  const Shape body = RoundRect({16, 40, 80, 88}, 12.0f);
  l.Fill(body, Vertical(40, Hex(0xFFDD55), 88, Hex(0xF09A00)));
  // The body less a copy 5 px higher leaves a darker strip along its bottom edge.
  l.Fill(body - Move(body, {0, -5}), Hex(0xC77800));
  l.Fill(RoundRect({22, 45, 74, 52}, 3.5f), Alpha(kWhite, 0.5f));
  l.Fill(Circle({48, 60}, 7.0f) | Polygon({{44, 62}, {52, 62}, {54, 76}, {42, 76}}, 1.5f), Hex(0x5A3200));
  l.OutlineUnder(3.5f, Hex(0x4A2A00));
  l.DropShadow(0, 3, 3, kShadow);
  c.Draw(l, 0, 0);
  return c;
}

Canvas IconDefault() {
  Canvas c(96, 96);
  const Shape disc = Circle({48, 48}, 42.0f);
  c.Fill(disc, Vertical(6, Hex(0xF1F4F8), 90, Hex(0xD9E0E9)));
  c.Fill(Outline(Circle({48, 48}, 40.5f), 3.0f), Hex(0xA9B6C6));
  c.Fill(disc - Move(disc, {0, 4}), Hex(0x8A98AA, 0.25f));
  c.Fill(PawShape({48, 50}, 50.0f), Hex(0xB3BFCE));
  return c;
}

// A white glove pointing up, leaning a little to the left: drawn in a 96 px box centred
// at c, scaled to s px; press > 0 squashes it onto its fingertip, as a tap does.
void HandIcon(Canvas& out, V2 c, float s, float press = 0.0f) {
  // The hand is outlined on its own layer, so whatever is already on the output stays outside its
  // ink line.
  Canvas l(out.width(), out.height());
  const float k = s / 96.0f;
  auto P = [&](float x, float y) { return V2{c.x + (x - 48.0f) * k, c.y + (y - 48.0f) * k}; };
  auto B = [&](float x0, float y0, float x1, float y1) { return Box{P(x0, y0).x, P(x0, y0).y, P(x1, y1).x, P(x1, y1).y}; };
  const V2 pivot = P(52, 60);
  auto T = [&](const Shape& sh) {
    // The hand is turned first and squashed second. The squash is anchored at the fingertip's
    // point, so pressing lowers the rest of the hand towards it: press 1 gives 1.08 times the
    // width and 0.88 times the height.
    const Shape turned = Rotate(sh, pivot, -12.0f);
    return press > 0.0f ? Scale(turned, P(46, 12), 1.0f + press * 0.08f, 1.0f - press * 0.12f) : turned;
  };
  const Shape finger = Capsule(P(46, 12), P(46, 52), 9.5f * k);
  const Shape palm = RoundRect(B(32, 42, 76, 84), 16.0f * k);
  const Shape knuckles = Circle(P(70, 51), 9.0f * k) | Circle(P(72, 63), 9.0f * k) | Circle(P(70, 75), 8.5f * k);
  const Shape thumb = Capsule(P(36, 66), P(22, 50), 8.0f * k);
  // The knuckles melt smoothly into the palm through Blend, while finger and thumb are joined
  // plainly and keep a clear corner. One gradient covers the whole union, so no seams show.
  l.Fill(T(Blend(palm, knuckles, 4.0f * k) | finger | thumb), Vertical(P(0, 8).y, kWhite, P(0, 88).y, Hex(0xD5DDE7)));
  // Creases between the curled fingers and at the thumb, and a shine down the finger.
  for (float y : {57.0f, 69.0f}) l.Fill(T(Capsule(P(60, y), P(70, y), 1.4f * k)), Hex(0x8E9CAD));
  l.Fill(T(Capsule(P(38, 58), P(44, 64), 1.4f * k)), Hex(0x8E9CAD));
  l.Fill(T(Capsule(P(42, 18), P(42, 40), 2.6f * k)), Alpha(kWhite, 0.95f));
  l.Fill(T(RoundRect(B(32, 82, 78, 94), 5.0f * k)), Vertical(P(0, 80).y, Hex(0x6EC6FF), P(0, 96).y, Hex(0x2F8FE0)));
  l.Fill(T(Capsule(P(36, 86), P(74, 86), 1.4f * k)), Alpha(kWhite, 0.6f));
  // Outline and shadow are added after the parts have been turned and squashed, so the line keeps
  // an even width and the shadow falls the same way however hard the hand presses.
  l.OutlineUnder(3.5f * k, kInk);
  // The shadow takes whole pixels and the fractions are dropped: at size 200 k is about 2.08 and
  // the values become 4, 6 and 6.
  l.DropShadow(static_cast<int>(2 * k), static_cast<int>(3 * k), static_cast<int>(3 * k), kShadow);
  out.Draw(l, 0, 0);
}

Canvas IconHand() {
  Canvas c(96, 96);
  HandIcon(c, {48, 48}, 96.0f);
  return c;
}

// The tap hint: a glove tapping the ground, rings spreading from its fingertip and a
// little burst of strokes around them.
Canvas TipTap() {
  Canvas c(360, 360);
  const V2 tip{150, 118};
  c.Fill(Ellipse({tip.x, tip.y + 8}, 70.0f, 24.0f), Alpha(Hex(0x3AA2F0), 0.18f));
  for (int i = 0; i < 3; ++i) {
    // The rings get wider, thinner and fainter outwards: half widths 34, 60 and 86, lines of 6,
    // 4.5 and 3 px, alpha 0.85, 0.6 and 0.35. The height of 0.36 times the width lays them flat on
    // the ground.
    const float rx = 34.0f + 26.0f * static_cast<float>(i);
    c.Fill(Outline(Ellipse({tip.x, tip.y + 8}, rx, rx * 0.36f), 6.0f - 1.5f * static_cast<float>(i)),
           Alpha(Hex(0x2F8FE0), 0.85f - 0.25f * static_cast<float>(i)));
  }
  for (float deg : {-70.0f, -35.0f, 0.0f, 35.0f, 70.0f}) {
    // Each stroke runs along a ray from 58 to 84 px away from the centre and gets thinner towards
    // its outer end.
    const V2 a = Polar({tip.x, tip.y - 4}, 58.0f, deg);
    const V2 b = Polar({tip.x, tip.y - 4}, 84.0f, deg);
    c.Fill(Capsule(a, b, 6.0f, 3.5f), Hex(0xFFB300));
  }
  // The hand is drawn last and covers the rings and strokes it stands in front of.
  HandIcon(c, {tip.x + 14.0f, tip.y + 110.0f}, 250.0f, 1.0f);
  return c;
}

// The hold hint: a glove held down on a pressure disc, the jetpack above it blasting
// its flames.
Canvas TipHold() {
  Canvas c(360, 360);
  const V2 disc{118, 178};
  c.Fill(Circle(disc, 72.0f), Radial(disc, 72.0f, Alpha(Hex(0xFF9A1F), 0.55f), Alpha(Hex(0xFF9A1F), 0.05f)));
  c.Fill(Outline(Circle(disc, 56.0f), 7.0f), Hex(0xFFD04A));
  // The left half of the ring is painted again in a darker orange, so the ring has two colours.
  c.Fill(Outline(Circle(disc, 56.0f), 7.0f) & HalfPlane({disc.x, 0}, {disc.x, 360}), Hex(0xE0670E));
  Canvas pack(360, 360);
  JetpackIcon(pack, {262, 120}, 160.0f);
  c.Draw(pack, 0, 0);
  HandIcon(c, {disc.x + 4.0f, disc.y + 76.0f}, 200.0f, 0.6f);
  return c;
}

// Two bars on a disc: the game is paused.
Canvas IconPause() {
  Canvas c(160, 160);
  Canvas l(160, 160);
  const Shape disc = Circle({80, 80}, 70.0f);
  l.Fill(disc, Vertical(10, Hex(0x8FD8FF), 150, Hex(0x2271C9)));
  l.Fill(disc & Ellipse({80, 46}, 56.0f, 30.0f), Alpha(kWhite, 0.35f));
  // Each bar is 26 px wide. They cover x 47 to 73 and 87 to 113, evenly placed round the disc's
  // centre at 80.
  for (float x : {60.0f, 100.0f}) l.Fill(RoundRect({x - 13, 44, x + 13, 116}, 7.0f), kWhite);
  l.OutlineUnder(4.0f, Hex(0x123F7A));
  l.DropShadow(0, 4, 4, kShadow);
  c.Draw(l, 0, 0);
  return c;
}

Canvas Video() {
  Canvas c(80, 64);
  Canvas l(80, 64);
  const Shape screen = RoundRect({6, 6, 74, 56}, 12.0f);
  l.Fill(screen, Vertical(6, Hex(0xFF7B7B), 56, Hex(0xD9262E)));
  l.Fill(screen & RoundRect({10, 9, 70, 28}, 9.0f), Vertical(9, Alpha(kWhite, 0.45f), 28, Alpha(kWhite, 0.05f)));
  // Film holes along the top and bottom edges.
  for (int i = 0; i < 5; ++i) {
    // The holes sit at x 18, 29, 40, 51 and 62, centred on the 80 px canvas.
    const float x = 18.0f + static_cast<float>(i) * 11.0f;
    l.Fill(RoundRect({x - 2.5f, 9, x + 2.5f, 13}, 1.0f), Hex(0x7A0E14, 0.55f));
    l.Fill(RoundRect({x - 2.5f, 49, x + 2.5f, 53}, 1.0f), Hex(0x7A0E14, 0.55f));
  }
  l.Fill(Polygon({{32, 19}, {52, 31}, {32, 43}}, 3.0f), kWhite);
  l.OutlineUnder(3.0f, Hex(0x5E0B10));
  l.DropShadow(0, 2, 2, kShadow);
  c.Draw(l, 0, 0);
  return c;
}

}  // namespace

// ---------------------------------------------------------------------------------------
// Shared helpers

void ApplyLook(Canvas& c, Look look) {
  // Changes the finished pixels of the whole canvas, so it belongs at the end of a drawing.
  // Pressed darkens; Inactive first greys and then lightens a little.
  switch (look) {
    case Look::Normal:
      return;
    case Look::Pressed:
      c.Map([](Rgba p) { return Shade(p, 0.86f); });
      return;
    case Look::Inactive:
      c.Map([](Rgba p) { return Shade(Grey(p, 0.12f), 1.08f); });
      return;
  }
}

const char* LookSuffix(Look look) {
  // A normal sprite has no suffix, so the names read "Coin", "Coin_Pressed" and "Coin_Inactive".
  switch (look) {
    case Look::Normal:
      return "";
    case Look::Pressed:
      return "_Pressed";
    case Look::Inactive:
      return "_Inactive";
  }
  return "";
}

void DrawStar(Canvas& c, V2 centre, float r, float deg, Rgba fill, Rgba rim) {
  // The star is drawn apart, so its rim follows the star and not what the canvas already holds.
  Canvas s(c.width(), c.height());
  const Shape star = Star(centre, r, r * 0.5f, 5, deg, r * 0.08f);
  s.Fill(star, Vertical(centre.y - r, Shade(fill, 1.35f), centre.y + r, fill));
  // The rim is a fifth of the radius but at least 1.5 px, a floor that counts for stars with a
  // radius below 7.5.
  s.OutlineUnder(std::max(1.5f, r * 0.2f), rim);
  c.Draw(s, 0, 0);
}

void DrawSparkle(Canvas& c, V2 m, float r, Rgba colour) {
  // The four inner corners lie at 0.22 r on the diagonals: for r 8 they are 1.76 px out in x and
  // y, which gives the thin points. A larger factor would make it a plain diamond.
  const float t = r * 0.22f;
  c.Fill(Polygon({{m.x, m.y - r},
                  {m.x + t, m.y - t},
                  {m.x + r, m.y},
                  {m.x + t, m.y + t},
                  {m.x, m.y + r},
                  {m.x - t, m.y + t},
                  {m.x - r, m.y},
                  {m.x - t, m.y - t}}),
         colour);
}

Shape PawShape(V2 m, float size) {
  // The paw is designed at size 50 round m. Every length is scaled by k, the blend radius
  // included, so the small paw on the coin (k 0.5) has the same form as the large one.
  const float k = size / 50.0f;
  auto P = [&](float x, float y) { return V2{m.x + x * k, m.y + y * k}; };
  // Blend rounds the joins between the ellipse and the two lower discs, which gives the main pad
  // one smooth outline. The toes are joined without it and stay separate.
  const Shape pad = Blend(Ellipse(P(0, 10), 14.0f * k, 11.0f * k),
                          Circle(P(-8, 14), 8.0f * k) | Circle(P(8, 14), 8.0f * k), 5.0f * k);
  Shape toes = Rotate(Ellipse(P(-17, -4), 5.5f * k, 7.0f * k), P(-17, -4), -28) |
               Rotate(Ellipse(P(-6.5f, -14), 6.0f * k, 7.8f * k), P(-6.5f, -14), -8) |
               Rotate(Ellipse(P(6.5f, -14), 6.0f * k, 7.8f * k), P(6.5f, -14), 8) |
               Rotate(Ellipse(P(17, -4), 5.5f * k, 7.0f * k), P(17, -4), 28);
  return pad | toes;
}

SpriteJob Job(std::string name, std::function<Canvas()> draw, std::array<int, 4> border) {
  // Nothing is drawn here: the canvas is made when the job is called. The job owns its name,
  // drawing function and border, so it can outlive the caller's variables, and it passes a copy of
  // the name on, so it can run more than once.
  return [name = std::move(name), draw = std::move(draw), border] { return Art(name, draw(), border); };
}

std::vector<SpriteJob> GhostSwitchSprites() {
  // These two are not in the list that UiSprites returns; a caller who wants them must ask for
  // them here.
  return {Job("Icon_Ghost_On", [] { return IconGhost(true); }), Job("Icon_Ghost_Off", [] { return IconGhost(false); })};
}

std::vector<SpriteJob> UiSprites() {
  std::vector<SpriteJob> jobs;
  auto add = [&](std::string name, std::function<Canvas()> draw, std::array<int, 4> border = {}) {
    jobs.push_back(Job(std::move(name), std::move(draw), border));
  };
  // The borders take in the rounded corners: the button's slab starts 6 px in and has a radius of
  // 30, which makes 36, within the 40 at the sides.
  const std::array<int, 4> buttonBorder{40, 46, 40, 46};
  const struct {
    const char* name;
    Colours colours;
  } buttons[] = {{"Button_Green", kGreen}, {"Button_Orange", kOrange}, {"Button_Blue", kBlue}};
  // Three colours in three looks give nine buttons. The lambdas copy the colours and the look,
  // because the table and loop variables are gone by the time the jobs run.
  for (const auto& b : buttons) {
    for (Look look : {Look::Normal, Look::Pressed, Look::Inactive})
      add(
          std::string(b.name) + LookSuffix(look), [k = b.colours, look] { return Button(k, look); }, buttonBorder);
  }
  const struct {
    const char* name;
    Colours colours;
    void (*icon)(Canvas&, V2, float);
  } upgrades[] = {{"Upgrade_Jump", kSky, JumpIcon},
                  {"Upgrade_Jetpack", kOrange, JetpackIcon},
                  {"Upgrade_Offline", kPurple, OfflineIcon}};
  for (const auto& u : upgrades) {
    for (Look look : {Look::Normal, Look::Pressed, Look::Inactive})
      add(std::string(u.name) + LookSuffix(look),
          [k = u.colours, icon = u.icon, look] { return UpgradeTile(k, icon, look); });
  }
  for (Look look : {Look::Normal, Look::Pressed, Look::Inactive})
    add(std::string("Coin") + LookSuffix(look), [look] { return Coin(look); });
  add("EnergyTank", EnergyTank);
  add("EnergyTankFill", EnergyTankFill);
  add("Arrow_Left", [] { return Arrow(false); });
  add("Arrow_Right", [] { return Arrow(true); });
  add("Arrow_Pointer", PointerArrow);
  add("Footprint", [] { return Footprint(false); });
  add("Footprint_Empty", [] { return Footprint(true); });
  add("Panel", Panel, {46, 50, 46, 46});
  // The side borders of 70 take in the ribbon's tails, which end 64 px from each edge.
  add("Panel_Title", PanelTitle, {70, 46, 70, 40});
  add("Panel_Inner", PanelInner, {28, 28, 28, 28});
  add("Offline_Night", DrawOfflineNight);
  add("Bar_Top", BarTop, {36, 34, 36, 34});
  add("White", White, {2, 2, 2, 2});
  add("Icon_Best", IconBest);
  add("Icon_Option", IconOption);
  add("Icon_Close", IconClose);
  add("Icon_Music_On", [] { return IconMusic(true); });
  add("Icon_Music_Off", [] { return IconMusic(false); });
  add("Icon_Sound_On", [] { return IconSound(true); });
  add("Icon_Sound_Off", [] { return IconSound(false); });
  add("Icon_Lock", IconLock);
  add("Icon_Default", IconDefault);
  add("Icon_Hand", IconHand);
  add("Icon_Pause", IconPause);
  add("Tip_Tap", TipTap);
  add("Tip_Hold", TipHold);
  add("Video", Video);
  // The avatars' jobs are moved into the same list, so the caller gets one sequence in which they
  // stand between the "Video" sprite and the other video pictures.
  for (SpriteJob& job : AvatarSprites()) jobs.push_back(std::move(job));
  add("Video_Dog", DrawVideoDog);
  add("Video_Cloud", DrawVideoCloud);
  add("Video_Ring", DrawVideoRing);
  return jobs;
}

}  // namespace sprites
