// The localized badges: the jump grades, the new-best ribbon, the out-of-fuel sign and
// the title logo, one sprite per language with the word baked in.
#include <algorithm>
#include <cmath>
#include <memory>

#include "Art.h"

namespace sprites {

namespace {

// Builds one drawing job per badge and language. BadgeJobs picks a Design by the badge's key, has
// the font side prepare each language's text for the design's box straight away, and queues a job
// that later draws the picture round that finished text. The draw functions place everything in
// fixed pixels of their own canvas, so a design's box and the picture it sits in must be changed
// together. Drawing order is the layering: what is drawn later covers what came before.
const Rgba kShadow = Hex(0x1B1030, 0.35f);

// Cartoon lettering: a soft shadow, a dark rim, a light inner rim, a gradient face.
TextLook Lettering(Rgba rim, Rgba inner, Rgba top, Rgba bottom, int rimWidth = 7, int innerWidth = 3) {
  TextLook look;
  // Layers run from the widest to the narrowest, so each leaves a border of the one behind it
  // showing. With the default widths they are 8, 7, 3 and 0.
  look.layers = {{rimWidth + 1, kShadow, kShadow, {0, 5}, 4}, {rimWidth, rim, rim, {}, 0}};
  // An inner width of 0 drops this layer instead of adding an empty one; a call with 5 and 0 gives
  // the widths 6, 5 and 0.
  if (innerWidth > 0) look.layers.push_back({innerWidth, inner, inner, {}, 0});
  look.layers.push_back({0, top, bottom, {}, 0});
  return look;
}

// Where a badge's text goes and how it looks, and the picture round it.
struct Design {
  // Left, top, right, bottom in pixels of the canvas that the draw function creates.
  Box box;
  int maxPx = 0;
  TextLook look;
  // A plain function pointer, so a job can copy it and outlive the Design. The key lets one
  // function serve several badges, as the grades do.
  Canvas (*draw)(const TextArt& text, const std::string& key) = nullptr;
};

// ---------------------------------------------------------------------------------------
// Grades

struct GradeColours {
  Rgba rim, inner, top, bottom;
};

GradeColours GradeLook(const std::string& key) {
  if (key == "Grade_Fail") return {Hex(0x5E3A3E), Hex(0xF4E9EA), Hex(0xE9DCDD), Hex(0xA98A8E)};
  if (key == "Grade_OK") return {Hex(0x0F3F7E), Hex(0xE8F7FF), Hex(0xC4EEFF), Hex(0x2E94E6)};
  if (key == "Grade_Good") return {Hex(0x195A1E), Hex(0xF0FFE3), Hex(0xDDFFB8), Hex(0x36B83A)};
  // Grade_Super ends here, and so does any key not named above, because BadgeJobs sends each key
  // it does not recognise to the grades.
  return {Hex(0x8A3500), Hex(0xFFFBE6), Hex(0xFFF59D), Hex(0xFF9800)};
}

Canvas GradeBadge(const TextArt& text, const std::string& key) {
  Canvas c(360, 140);
  // The stars are drawn before the text, so letters that reach them lie on top. GradeDesign tests
  // the same key to narrow the box from 332 to 248 pixels; keep the two tests in step.
  if (key == "Grade_Super") {
    // A burst of stars round the word.
    DrawStar(c, {34, 44}, 20.0f, -14, Hex(0xFFD23F), Hex(0x8A3500));
    DrawStar(c, {326, 50}, 24.0f, 12, Hex(0xFFD23F), Hex(0x8A3500));
    DrawStar(c, {304, 112}, 13.0f, 20, Hex(0xFFE680), Hex(0x8A3500));
    DrawStar(c, {58, 110}, 12.0f, -8, Hex(0xFFE680), Hex(0x8A3500));
    DrawSparkle(c, {14, 92}, 9.0f, Hex(0xFFFFFF));
    DrawSparkle(c, {346, 100}, 8.0f, Hex(0xFFFFFF));
  }
  text.Draw(c);
  return c;
}

Design GradeDesign(const std::string& key) {
  const GradeColours g = GradeLook(key);
  const bool stars = key == "Grade_Super";
  return {stars ? Box{56, 12, 304, 128} : Box{14, 12, 346, 128}, 96, Lettering(g.rim, g.inner, g.top, g.bottom),
          GradeBadge};
}

// ---------------------------------------------------------------------------------------
// New best: a ribbon with a fan of rays behind it

Canvas NewBestBadge(const TextArt& text, const std::string&) {
  Canvas c(400, 150);
  const Rgba rim = Hex(0x6E0F1E);
  Canvas rays(400, 150);
  const V2 hub{200, 80};
  for (int i = 0; i < 13; ++i) {
    // Thirteen rays have twelve gaps, hence the division by 12: i = 0 gives -78 degrees, i = 6
    // gives 0 (straight up) and i = 12 gives 78. Rays stand 13 degrees apart and are 9 wide, which
    // leaves 4 degrees clear between neighbours.
    const float a = -78.0f + static_cast<float>(i) * 156.0f / 12.0f;
    rays.Fill(Polygon({hub, Polar(hub, 76.0f, a - 4.5f), Polar(hub, 76.0f, a + 4.5f)}, 1.0f), Hex(0xFFD23F));
  }
  rays.Fill(Circle(hub, 40.0f), Hex(0xFFE680));
  // The rays have a canvas of their own so that this outline follows rays and disc as one
  // silhouette.
  rays.OutlineUnder(2.5f, Hex(0xE08A00));
  c.Draw(rays, 0, 0);
  for (int side = 0; side < 2; ++side) {
    // Mirrors x for the right-hand side, so one set of coordinates draws both tails: X(6) is 6 on
    // the left and 394 on the right.
    auto X = [&](float x) { return side ? 400.0f - x : x; };
    const Shape tail = Polygon({{X(6), 62}, {X(80), 62}, {X(80), 132}, {X(6), 132}, {X(26), 97}}, 2.0f);
    c.Fill(Move(tail, {0, 4}), kShadow, 2.0f);
    c.Fill(tail, rim);
    c.Fill(Grow(tail, -4.0f), Hex(0xB71C2C));
    // The dark fold where the tail turns behind the band. The band, drawn later, reaches down to
    // 118 and covers the fold's top edge.
    c.Fill(Polygon({{X(56), 116}, {X(80), 132}, {X(80), 116}}, 0.5f), Hex(0x5A0A16));
  }
  const Shape band = RoundRect({44, 40, 356, 118}, 14.0f);
  c.Fill(Move(band, {0, 5}), kShadow, 2.0f);
  c.Fill(band, rim);
  const Shape face = RoundRect({48, 44, 352, 114}, 11.0f);
  c.Fill(face, Vertical(44, Hex(0xFF5A6A), 114, Hex(0xD81B34)));
  c.Fill(face & RoundRect({54, 47, 346, 72}, 8.0f), Vertical(47, Hex(0xFFFFFF, 0.45f), 72, Hex(0xFFFFFF, 0.05f)));
  for (float y : {50.0f, 108.0f}) {
    // Stitches along both edges of the band: 21 dots a row, from x = 60 to x = 340.
    for (float x = 60; x < 342; x += 14) c.Fill(Circle({x, y}, 1.6f), Hex(0xFFE680, 0.8f));
  }
  DrawStar(c, {200, 22}, 16.0f, 0, Hex(0xFFD23F), Hex(0x8A3500));
  DrawStar(c, {162, 28}, 10.0f, -15, Hex(0xFFE680), Hex(0x8A3500));
  DrawStar(c, {238, 28}, 10.0f, 15, Hex(0xFFE680), Hex(0x8A3500));
  text.Draw(c);
  return c;
}

Design NewBestDesign() {
  return {{64, 46, 336, 114},
          60,
          Lettering(Hex(0x5A0A16), Hex(0xFFFFFF), Hex(0xFFFFFF), Hex(0xFFE36E), 5, 0),
          NewBestBadge};
}

// ---------------------------------------------------------------------------------------
// Out of fuel: a red sign with a warning triangle and hazard stripes

Canvas OutOfPowerBadge(const TextArt& text, const std::string&) {
  Canvas c(400, 130);
  const Shape sign = RoundRect({6, 8, 394, 118}, 24.0f);
  c.Fill(Move(sign, {0, 6}), kShadow, 3.0f);
  c.Fill(sign, Hex(0x5E0B0B));
  const Shape face = RoundRect({11, 13, 389, 113}, 19.0f);
  c.Fill(face, Vertical(13, Hex(0xFF6B5A), 113, Hex(0xC62828)));
  // Cutting the strip with the face keeps the sign's rounded lower corners; of the box's 99 to
  // 120, the rows down to the face's edge at 113 remain.
  c.Fill(face & RoundRect({0, 99, 400, 120}, 0), [](V2 p) {
    // Slanted bands, 24 pixels a period, half of it dark.
    const float u = std::fmod(p.x + (113.0f - p.y) + 240.0f, 24.0f);
    // Distance along x to the nearest colour change, negative inside the dark half: u = 6 gives
    // -6, u = 18 gives 6, u = 12 gives 0.
    const float edge = u <= 12.0f ? -std::min(u, 12.0f - u) : std::min(u - 12.0f, 24.0f - u);
    // The bands slant at 45 degrees, so 0.7071 turns the distance along x into the distance across
    // the edge. At the edge the mix is one half, and it is clamped to a pure colour half a pixel
    // to either side.
    return Mix(Hex(0xFFD23F), Hex(0x2B2B30), std::clamp(0.5f - edge * 0.7071f, 0.0f, 1.0f));
  });
  // The box runs past the sign at the sides and bottom, so within the face just its top edge
  // shows, as a line above the stripes.
  c.Fill(Outline(RoundRect({0, 99, 400, 140}, 0), 2.0f) & face, Hex(0x5E0B0B, 0.6f));
  c.Fill(face & RoundRect({20, 16, 380, 42}, 12.0f), Vertical(16, Hex(0xFFFFFF, 0.45f), 42, Hex(0xFFFFFF, 0.0f)));
  Canvas t(400, 130);
  const Shape tri = Star({62, 62}, 40.0f, 40.0f, 3, 0, 7.0f);
  t.Fill(tri, Vertical(22, Hex(0xFFE680), 90, Hex(0xFFB300)));
  t.Fill(RoundRect({58, 42, 66, 70}, 4.0f), Hex(0x2B2B30));
  t.Fill(Circle({62, 79}, 5.0f), Hex(0x2B2B30));
  t.OutlineUnder(3.0f, Hex(0x5E0B0B));
  c.Draw(t, 0, 0);
  text.Draw(c);
  return c;
}

Design OutOfPowerDesign() {
  // The box starts right of the warning triangle and ends at 98, one pixel above the stripes.
  return {{112, 18, 382, 98},
          58,
          Lettering(Hex(0x5E0B0B), Hex(0xFFFFFF), Hex(0xFFFFFF), Hex(0xFFE0D6), 5, 0),
          OutOfPowerBadge};
}

// ---------------------------------------------------------------------------------------
// The title logo: bouncing letters on a cloud

Canvas Logo(const TextArt& text, const std::string&) {
  Canvas c(480, 220);
  Canvas cloud(480, 220);
  Shape puff = Ellipse({240, 122}, 196.0f, 70.0f);
  const V2 bumps[] = {{96, 98}, {170, 74}, {250, 66}, {330, 78}, {396, 102}, {120, 150}, {360, 150}, {240, 160}};
  const float radii[] = {46, 50, 52, 48, 44, 44, 44, 46};
  // The two arrays are matched by index and must stay the same length. Each circle is melted into
  // the shape built so far, which rounds the creases between the bumps.
  for (size_t i = 0; i < std::size(bumps); ++i) puff = Blend(puff, Circle(bumps[i], radii[i]), 14.0f);
  cloud.Fill(puff, Vertical(20, Hex(0xFFFFFF), 210, Hex(0xD6F1FF)));
  // Subtracting the cloud moved up by 8 leaves a shaded band along its lower edges.
  cloud.Fill(puff - Move(puff, {0, -8}), Hex(0xAEDDF7));
  cloud.OutlineUnder(4.0f, Hex(0x2585C8));
  cloud.DropShadow(0, 6, 6, Hex(0x0B3A66, 0.3f));
  c.Draw(cloud, 0, 0);
  const V2 paws[] = {{84, 166}, {114, 178}, {366, 178}, {396, 166}};
  const float turns[] = {-30, -10, 10, 30};
  for (size_t i = 0; i < std::size(paws); ++i) {
    c.Fill(Rotate(PawShape(paws[i], 22.0f), paws[i], turns[i]), Hex(0x8FCBEF));
  }
  // Here the text comes before the sparkle and stars, so they lie over the letters, the reverse of
  // GradeBadge.
  text.Draw(c);
  DrawSparkle(c, {448, 60}, 12.0f, Hex(0xFFFFFF));
  DrawStar(c, {34, 60}, 18.0f, -12, Hex(0xFFD23F), Hex(0x4A2008));
  DrawStar(c, {446, 164}, 12.0f, 14, Hex(0xFFE680), Hex(0x4A2008));
  return c;
}

Design LogoDesign() {
  TextLook look;
  const Rgba rim = Hex(0x4A2008);
  // The layer of width 2 is shifted down by 3, so it shows below the face and gives the letters
  // thickness.
  look.layers = {{13, Hex(0x1B1030, 0.4f), Hex(0x1B1030, 0.4f), {0, 7}, 5},
                 {12, rim, rim, {}, 0},
                 {6, Hex(0xFFFFFF), Hex(0xFFF3D6), {}, 0},
                 {2, Hex(0xFF8A00), Hex(0xE05A00), {0, 3}, 0},
                 {0, Hex(0xFFF27A), Hex(0xFF9A1F), {}, 0}};
  look.wave = 7.0f;
  look.lineStep = 0.86f;
  return {{44, 24, 436, 200}, 120, look, Logo};
}

}  // namespace

// Uses the fonts on the calling thread; the queued jobs no longer touch them and may run on other
// threads. On failure it returns false with the reason in error, and jobs queued for earlier
// languages stay in out.
bool BadgeJobs(Fonts& fonts, const Badge& badge, std::vector<SpriteJob>& out, std::string& error) {
  const Design d = badge.key == "Logo"         ? LogoDesign()
                   : badge.key == "NewBest"    ? NewBestDesign()
                   : badge.key == "OutOfPower" ? OutOfPowerDesign()
                                               : GradeDesign(badge.key);
  for (Language l : kLanguages) {
    const std::string lang = LanguageKey(l);
    const auto name = badge.names.find(lang);
    const auto found = badge.texts.find(lang);
    // A language lacking either a sprite name or a text is skipped without an error.
    if (name == badge.names.end() || found == badge.texts.end()) continue;
    std::string text = found->second;
    // A two-word Latin title takes two lines: bigger letters in the same box.
    const size_t space = text.find(' ');
    // Changes the first space alone, and in a copy, so the error message below still quotes the
    // table's text.
    if (badge.key == "Logo" && l == Language::EN && space != std::string::npos) text[space] = '\n';
    // Shared ownership keeps the prepared text alive for as long as a job holds it, after this
    // function has returned.
    auto art = std::make_shared<const TextArt>(fonts.Prepare(l, text, d.box, d.maxPx, d.look));
    if (art->Empty()) {
      error = "the " + lang + " text \"" + found->second + "\" of " + badge.key + " renders nothing";
      return false;
    }
    // Copies the pointer, key and name, since the design is local and the badge belongs to the
    // caller. Pivot and border keep their defaults: centred and not sliced.
    out.push_back([art, draw = d.draw, key = badge.key, sprite = name->second] {
      SpriteArt s;
      s.name = sprite;
      s.image = draw(*art, key);
      return s;
    });
  }
  return true;
}

}  // namespace sprites
