// The house video's pictures: the starter dog flying past on its jetpack, seen from the
// side in its model's coat, a puffy cloud for the sky behind it and the round badge of
// the countdown.
#include "Art.h"
#include "Dogs.h"

namespace sprites {

namespace {

const Rgba kInkLine = Hex(0x3A2418);

}  // namespace

Canvas DrawVideoDog() {
  const tools::Breed b = tools::FindBreed("default");
  const Rgba coat = Hex(b.coat), under = Hex(b.under);
  const Rgba ear = Shade(b.ear ? Hex(b.ear) : coat, 0.82f);
  Canvas c(320, 220);

  // The flame and its glow, blown back from the jetpack's nozzles.
  Canvas flame(320, 220);
  for (const float y : {122.0f, 146.0f}) {
    flame.Fill(Capsule({18, y}, {84, y - 4}, 6.0f, 15.0f),
               Linear({18, y}, Hex(0xFF5722, 0.0f), {84, y}, Hex(0xFF7043)));
    flame.Fill(Capsule({40, y}, {84, y - 4}, 3.0f, 9.0f), Linear({40, y}, Hex(0xFFEB3B, 0.2f), {84, y}, Hex(0xFFFDE7)));
  }
  c.Draw(flame, 0, 0);

  Canvas dog(320, 220);
  // The jetpack on its back, under the body's outline.
  dog.Fill(RoundRectAt({104, 112}, 26, 40, 12, -8), Vertical(72, Hex(0xCFD8DC), 152, Hex(0x78909C)));
  for (const float y : {120.0f, 144.0f}) dog.Fill(RoundRectAt({84, y - 2}, 10, 9, 3, -8), Hex(0x546E7A));
  dog.Fill(RoundRectAt({106, 96}, 18, 8, 3, -8), Hex(0xFFD54F));
  // Tail up behind, then the body stretched out in flight with its legs tucked.
  dog.Fill(Capsule({106, 100}, {76, 66}, 9.0f, 5.0f), coat);
  dog.Fill(Capsule({128, 160}, {110, 182}, 10.0f, 9.0f) | Capsule({200, 160}, {222, 180}, 10.0f, 9.0f), coat);
  const Shape body = Ellipse({166, 130}, 70, 38);
  dog.Fill(body, Vertical(92, Shade(coat, 1.08f), 168, Shade(coat, 0.9f)));
  dog.Fill(body & Ellipse({170, 158}, 56, 22), under);
  // A red scarf flapping in the wind.
  dog.Fill(Polygon({{214, 102}, {232, 120}, {170, 112}, {128, 96}, {150, 88}}, 5.0f),
           Linear({128, 96}, Hex(0xC62828), {232, 112}, Hex(0xFF5A4E)));
  // The head, its snout and the ear streaming back.
  const Shape head = Circle({238, 86}, 40);
  dog.Fill(head, Vertical(46, Shade(coat, 1.1f), 126, Shade(coat, 0.95f)));
  dog.Fill(Ellipse({276, 100}, 26, 18), Vertical(82, Shade(under, 1.04f), 118, Shade(under, 0.94f)));
  dog.Fill(Rotate(Capsule({222, 60}, {186, 84}, 13.0f, 10.0f), {222, 60}, -10), ear);
  dog.OutlineUnder(4.0f, kInkLine);
  c.Draw(dog, 0, 0);

  // Goggles, nose, smile.
  c.Fill(Circle({248, 74}, 15), Hex(0x455A64));
  c.Fill(Circle({248, 74}, 10), Linear({240, 66}, Hex(0xB3E5FC), {256, 82}, Hex(0x4FC3F7)));
  c.Fill(Circle({244, 70}, 3.5f), Hex(0xFFFFFF, 0.85f));
  c.Fill(Capsule({232, 70}, {200, 64}, 3.0f), Hex(0x455A64));
  c.Fill(Ellipse({298, 92}, 9, 7), Hex(0x1E1A1A));
  c.Fill(Ellipse({295, 89}, 3, 2), Hex(0xFFFFFF, 0.55f));
  c.Fill(Outline(Circle({280, 104}, 9), 2.5f) & HalfPlane({260, 106}, {300, 106}), kInkLine);
  c.Fill(Ellipse({262, 104}, 7, 4.5f), Hex(0xFF6F7F, 0.4f));
  return c;
}

Canvas DrawVideoCloud() {
  Canvas c(200, 110);
  const Shape cloud =
      Circle({62, 66}, 32) | Circle({104, 50}, 40) | Circle({146, 66}, 30) | RoundRect({34, 62, 176, 96}, 17);
  c.Fill(cloud, Vertical(12, Hex(0xFFFFFF), 96, Hex(0xE3F2FD)));
  c.DropShadow(0, 4, 4, Hex(0x1565C0, 0.18f));
  return c;
}

Canvas DrawVideoRing() {
  Canvas c(200, 200);
  const Shape disc = Circle({100, 98}, 88);
  c.Fill(disc, Vertical(10, Hex(0xFFFFFF), 186, Hex(0xFFF3D6)));
  c.Fill(Outline(Circle({100, 98}, 80), 8.0f), Vertical(18, Hex(0xFFB74D), 178, Hex(0xF57C00)));
  c.Fill(disc & Ellipse({100, 46}, 62, 30), Alpha(Hex(0xFFFFFF), 0.5f));
  c.OutlineUnder(4.0f, kInkLine);
  c.DropShadow(0, 4, 4, Hex(0x1B1030, 0.3f));
  return c;
}

}  // namespace sprites
