/*
 * Fills a Document with the small single models. Each builder adds its materials first, then
 * gathers faces in a MeshParts through Pens that carry a material and a placement, and hands the
 * parts to a node with SetMesh. The chest is split over several nodes, because its lid, gold and
 * item anchor move apart from each other. Its two clips write the same channels on those nodes, so
 * either can follow the other. The coin, the mark and the wall are each one mesh on their root
 * node.
 */
#include "Props.h"

#include <algorithm>
#include <cmath>

namespace tools {
namespace {

// A paw print h thick on the x-z plane, toes towards +z: the big pad, four toes round it.
void PawPrint(const Pen& paw, float h) {
  paw.At({0, 0, -0.07f}).Scaled({1.15f, 1, 0.9f}).Prism(10, 0.12f, 0.1f, h);
  // The toes are mirrored in x, with the inner pair further out in z than the outer pair. With the
  // pad, the print spans about -0.18 to 0.225 in z, so callers can size it with Scaled.
  const float toes[4][2] = {{-0.17f, 0.08f}, {-0.065f, 0.17f}, {0.065f, 0.17f}, {0.17f, 0.08f}};
  for (const auto& t : toes) paw.At({t[0], 0, t[1]}).Scaled({0.85f, 1, 1}).Prism(8, 0.055f, 0.045f, h);
}

}  // namespace

void BuildTreasure(Document& doc) {
  const int wood = doc.AddMaterial("Wood", 0xB5703A);
  const int plank = doc.AddMaterial("WoodDark", 0x7A4522);
  Material goldM{"Gold", Srgb(0xF5C542), 0.0f, 0.35f, {0.12f, 0.08f, 0.0f}, false};
  const int gold = doc.AddMaterial(goldM);
  Material coinsM{"Coins", Srgb(0xFFD54F), 0.0f, 0.4f, {0.45f, 0.32f, 0.02f}, false};
  const int coins = doc.AddMaterial(coinsM);
  const int keyhole = doc.AddMaterial("Keyhole", 0x2B1D14);
  const int ruby = doc.AddMaterial("Ruby", 0xE53935, 0.2f), emerald = doc.AddMaterial("Emerald", 0x2ECC71, 0.2f);
  const int sapphire = doc.AddMaterial("Sapphire", 0x3F7FD9, 0.2f);

  constexpr float W = 1.0f, D = 0.62f, baseH = 0.44f, lidH = 0.24f;
  const int root = doc.AddNode("Treasure");
  const int chest = doc.AddNode("Chest", root);
  {
    MeshParts parts;
    Pen(parts, wood).BoxFromTo({-W / 2, 0, -D / 2}, {W / 2, baseH, D / 2});
    // The flags name the faces to leave out. These bands stand 0.004 proud of the wood on each
    // side, which keeps them from lying in the same plane as the box behind them.
    for (float y : {0.15f, 0.30f}) {
      Pen(parts, plank)
          .BoxFromTo({-W / 2 - 0.004f, y - 0.012f, -D / 2 - 0.004f}, {W / 2 + 0.004f, y + 0.012f, D / 2 + 0.004f},
                     kTop | kBottom);
    }
    for (float x : {-0.36f, 0.36f}) {
      Pen(parts, gold)
          .BoxFromTo({x - 0.045f, -0.001f, -D / 2 - 0.012f}, {x + 0.045f, baseH, D / 2 + 0.012f}, kBottom | kTop);
    }
    // Corner posts are centred on the box's edges, so half of each shows outside. The extra 0.004
    // of height lifts their tops to 0.442, just above the wood at 0.44.
    for (float x : {-W / 2, W / 2}) {
      for (float z : {-D / 2, D / 2}) {
        Pen(parts, gold).At({x, baseH * 0.5f, z}).Box({0.07f, baseH + 0.004f, 0.07f}, kBottom);
      }
    }
    Pen(parts, gold)
        .BoxFromTo({-W / 2 - 0.01f, baseH - 0.04f, -D / 2 - 0.01f}, {W / 2 + 0.01f, baseH, D / 2 + 0.01f},
                   kBottom | kTop);
    doc.SetMesh(chest, std::move(parts));
  }
  // The node's origin sits at the chest's rim, so the scale tracks of both clips swell the gold
  // about the opening rather than about the floor.
  const int treasure = doc.AddNode("Gold", chest, {0, baseH, 0});
  {
    MeshParts parts;
    Rng rng(7);
    for (int i = 0; i < 9; ++i) {
      // Braces fix the order of the two draws: x is drawn before z. The seeded sequence gives the
      // same heap only while the number and order of draws stay as they are.
      const Vec3 at{rng.Range(-0.32f, 0.32f), 0.0f, rng.Range(-0.18f, 0.18f)};
      const float r = rng.Range(0.08f, 0.13f);
      Pen(parts, coins).At(at).Scaled({1, rng.Range(0.55f, 0.9f), 1}).Ico(r);
    }
    const int gems[3] = {ruby, emerald, sapphire};
    for (int i = 0; i < 3; ++i) {
      Pen(parts, gems[i])
          .At({-0.2f + 0.2f * static_cast<float>(i), 0.09f, rng.Range(-0.1f, 0.1f)})
          .Turned(RotY(30.0f * static_cast<float>(i)))
          .Ico(0.045f);
    }
    doc.SetMesh(treasure, std::move(parts));
  }
  // The lid hinges on the back edge and reaches forward to -z.
  const int lid = doc.AddNode("Lid", chest, {0, baseH, D / 2});
  {
    MeshParts parts;
    // Front, over the top, to the back; bands reach a little below the wood's flat underside.
    auto ring = [&](float x, float grow) {
      std::vector<Vec3> r;
      for (int i = 0; i <= 6; ++i) {
        // The angle runs from 180 degrees down to 0, tracing half an ellipse. For the wood, i = 0
        // gives z = -0.62 at the front edge, i = 3 gives the crown at y = 0.24, z = -0.31, and i =
        // 6 gives z = 0 at the hinge.
        const float a = kPi - kPi * static_cast<float>(i) / 6.0f;
        r.push_back({x, (lidH + grow) * Sin(a) - (grow > 0 ? 0.002f : 0.0f), -D / 2 + (D / 2 + grow) * Cos(a)});
      }
      return r;
    };
    Pen(parts, wood).Loft({ring(-W / 2, 0), ring(W / 2, 0)}, true, true, true);
    for (float x : {-0.36f, 0.36f}) {
      Pen(parts, gold).Loft({ring(x - 0.045f, 0.012f), ring(x + 0.045f, 0.012f)}, true, true, true);
    }
    Pen(parts, gold).BoxFromTo({-W / 2 - 0.01f, 0, -D - 0.01f}, {W / 2 + 0.01f, 0.04f, 0.01f}, kTop | kBottom);
    // The lock plate hangs 0.1 below the lid's edge, over the front of the chest, yet belongs to
    // the lid and swings up with it. It stands 0.03 out, clear of the straps at 0.012.
    Pen(parts, gold).BoxFromTo({-0.09f, -0.1f, -D - 0.03f}, {0.09f, 0.08f, -D + 0.005f});
    // The turn takes the prism's up axis to -z, so the disc grows outwards from 0.001 in front of
    // the plate.
    Pen(parts, keyhole).At({0, -0.03f, -D - 0.031f}).Turned(RotX(-90.0f)).Prism(8, 0.022f, 0.022f, 0.002f);
    doc.SetMesh(lid, std::move(parts));
  }

  // The reward's icon: small and hidden inside the shut chest, under the gold.
  const Vec3 itemInside{0, 0.16f, 0}, itemShown{0, baseH + 0.34f, -0.03f};
  constexpr float itemInsideScale = 0.28f, itemShownScale = 0.5f;
  // The anchor hangs from the chest, not from the lid or the gold. It shares the chest's hop and
  // squash, but opening the lid does not carry it along.
  const int item = doc.AddNode(kTreasureItemAnchor, chest, itemInside, {}, Vec3{1, 1, 1} * itemInsideScale);

  // Each idle curve has the same value at p = 0 and p = 1, so the clip loops without a jump.
  Animation& idle = doc.AddAnimation("Idle");
  idle.Sample(
      chest, 1.6f, 17,
      [](float p) {
        return Vec3{0, 0.03f * (0.5f - 0.5f * Cos(2 * kPi * p)), 0};
      },
      Path::Translation);
  idle.Sample(
      chest, 1.6f, 17,
      [](float p) {
        const float s = 0.015f * Sin(2 * kPi * p);
        return Vec3{1 + s, 1 - s, 1 + s};
      },
      Path::Scale);
  // The lid rattles twice per loop. The sine is positive for p in 0 to 0.25 and 0.5 to 0.75,
  // peaking at 2 degrees; max cuts off the negative halves, which would push the lid into the
  // chest.
  idle.SampleRotation(lid, 1.6f, 17, [](float p) { return RotX(2.0f * std::max(0.0f, Sin(4 * kPi * p))); });
  idle.Sample(
      treasure, 1.6f, 17,
      [](float p) {
        return Vec3{1, 1, 1} * (1 + 0.05f * Sin(2 * kPi * p));
      },
      Path::Scale);
  // A constant track is needed here: Show ends with the gold raised by 0.06, and a clip moves just
  // the channels it has, so Idle has to set the rest height itself.
  idle.Sample(
      treasure, 1.6f, 17,
      [](float) {
        return Vec3{0, baseH, 0};
      },
      Path::Translation);

  // The same holds for the item, which Show leaves raised and enlarged. Two keys are enough for a
  // value that does not change.
  idle.Sample(
      item, 1.6f, 2, [&](float) { return itemInside; }, Path::Translation);
  idle.Sample(
      item, 1.6f, 2, [&](float) { return Vec3{1, 1, 1} * itemInsideScale; }, Path::Scale);

  // Show: a squash, the lid flies open past its rest and settles, the gold rises and
  // swells, and the icon pops up out of the gold.
  Animation& show = doc.AddAnimation("Show");
  auto open = [](float p) {
    // The lid first presses down by up to 4 degrees, at p = 0.075, and is back at 0 when the
    // opening starts at p = 0.15, so the two parts of the curve meet.
    if (p < 0.15f) return -4.0f * Sin(p / 0.15f * kPi);
    const float t = std::min(1.0f, (p - 0.15f) / 0.55f);
    // The curve starts at 1 - 2.2 + 1.2 = 0 and ends at 1, with a peak near 1.05 at p = 0.5, about
    // 116 degrees. The base t - 1 is never positive, so the exponents must stay whole numbers: Pow
    // of a negative base with a fractional exponent is not a number.
    const float back = 1.0f + 2.2f * Pow(t - 1.0f, 3.0f) + 1.2f * Pow(t - 1.0f, 2.0f);
    const float settle = p > 0.7f ? (p - 0.7f) / 0.3f : 0.0f;
    // A positive turn about x lifts the lid's front edge, as the lid reaches to -z from its hinge.
    // The last term eases it back by 8 degrees, so Show ends at 102.
    return 110.0f * back - 8.0f * Sin(settle * kPi * 0.5f);
  };
  show.SampleRotation(lid, 0.8f, 17, [&](float p) { return RotX(open(p)); });
  // Puts the chest back on the ground in case Show starts while Idle has it in the air.
  show.Sample(
      chest, 0.8f, 17, [](float) { return Vec3{}; }, Path::Translation);
  show.Sample(
      chest, 0.8f, 17,
      [](float p) {
        // The squash lasts for the first 30 percent and is strongest at p = 0.15, with the chest
        // 1.06 wide and 0.92 tall, just as the lid begins to open.
        const float s = p < 0.3f ? Sin(p / 0.3f * kPi) : 0.0f;
        return Vec3{1 + 0.06f * s, 1 - 0.08f * s, 1 + 0.06f * s};
      },
      Path::Scale);
  show.Sample(
      treasure, 0.8f, 17,
      [](float p) {
        const float t = std::clamp((p - 0.2f) / 0.6f, 0.0f, 1.0f);
        return Vec3{0, baseH + 0.06f * t, 0};
      },
      Path::Translation);
  show.Sample(
      treasure, 0.8f, 17,
      [](float p) {
        const float t = std::clamp((p - 0.2f) / 0.6f, 0.0f, 1.0f);
        return Vec3{1, 1, 1} * (1 + 0.15f * t);
      },
      Path::Scale);
  // Out once the lid is half open, a little past its place (ease-out back), then held.
  auto rise = [](float p) {
    // Shifted to run from -1 to 0, so the polynomial below gives 1 - 2.7 + 1.7 = 0 at the start
    // and 1 at the end. It peaks at about 1.1 near p = 0.54, which carries the icon roughly 0.06
    // above its final height.
    const float t = std::clamp((p - 0.25f) / 0.5f, 0.0f, 1.0f) - 1.0f;
    return 1.0f + 2.7f * t * t * t + 1.7f * t * t;
  };
  show.Sample(
      item, 0.8f, 17, [&](float p) { return Lerp(itemInside, itemShown, rise(p)); }, Path::Translation);
  show.Sample(
      item, 0.8f, 17,
      [&](float p) {
        // The overshoot is capped for the size: the icon rises past its place but never grows
        // beyond itemShownScale.
        return Vec3{1, 1, 1} * Lerp(itemInsideScale, itemShownScale, std::min(1.0f, rise(p)));
      },
      Path::Scale);
}

void BuildCoin(Document& doc) {
  Material goldM{"CoinGold", Srgb(0xFFC83D), 0.0f, 0.35f, {0.08f, 0.05f, 0.0f}, false};
  const int gold = doc.AddMaterial(goldM);
  const int relief = doc.AddMaterial("CoinRelief", 0xE8A317, 0.45f);
  const int root = doc.AddNode("Coin");
  MeshParts parts;
  constexpr int kSides = 24;
  // The coin is built about y = 0, so rim is half its thickness. The face lies 0.015 below the
  // rim, and the paw print, 0.02 high, ends at 0.06, slightly proud of it.
  constexpr float R = 0.5f, rIn = 0.42f, face = 0.04f, rim = 0.055f;
  // Made flat in x-z with the face up, then turned so that the face looks down -z.
  const Pen coin = Pen(parts, gold).Turned(RotX(-90.0f));
  // Just the outer wall, from -rim to rim. The ends stay open because the rings and discs below
  // close them.
  coin.At({0, -rim, 0}).Prism(kSides, R, R, 2 * rim, 0, false);
  for (float side : {1.0f, -1.0f}) {
    const Pen p = coin.Scaled({1, side, 1});
    p.Sheet(kSides, 1, [&](float u, float v) {
      const float a = 2 * kPi * u;
      const float r = Lerp(rIn, R, v);
      return Vec3{r * Cos(a), rim, r * Sin(a)};
    });
    p.Sheet(kSides, 1, [&](float u, float v) {
      const float a = 2 * kPi * u;
      return Vec3{rIn * Cos(a), Lerp(face, rim, v), rIn * Sin(a)};
    });
    std::vector<Vec3> disc;
    // Counting the angle down makes the corners run anticlockwise seen from +y, which is the way
    // the face has to look.
    for (int i = kSides - 1; i >= 0; --i) {
      const float a = 2 * kPi * static_cast<float>(i) / kSides;
      disc.push_back({rIn * Cos(a), face, rIn * Sin(a)});
    }
    p.Poly(disc);
    // A paw print: the big pad low, four toes above (coin +z is up on screen).
    PawPrint(p.With(relief).At({0, face, 0}), 0.02f);
  }
  doc.SetMesh(root, std::move(parts));
}

void BuildTakeOffMark(Document& doc) {
  const int black = doc.AddMaterial("MarkBlack", 0x2B2B30);
  const int yellow = doc.AddMaterial("MarkYellow", 0xFFD23F, 0.6f);
  const int white = doc.AddMaterial("MarkWhite", 0xFFFFFF, 0.6f);
  const int root = doc.AddNode("TakeOffMark");
  MeshParts parts;
  constexpr float hw = 4.0f, hd = 0.6f, t = 0.025f;
  Pen(parts, black).BoxFromTo({-hw, 0, -hd}, {hw, t, hd}, kBottom);
  const Pen top = Pen(parts, yellow).At({0, t + 0.001f, 0});
  // Each stripe is 0.5 wide and slants by 0.4 over the board's depth. The first starts at x = -3.9
  // and the last ends at 2.82 + 0.9 = 3.72, inside the board's half width of 4.
  for (int i = 0; i < 8; ++i) {
    const float x0 = -3.9f + static_cast<float>(i) * 0.96f;
    top.Quad({x0, 0, -0.5f}, {x0 + 0.4f, 0, 0.5f}, {x0 + 0.9f, 0, 0.5f}, {x0 + 0.5f, 0, -0.5f});
  }
  // White edges front and back, and two chevrons ahead pointing down the street.
  const Pen road = Pen(parts, white).At({0, 0.006f, 0});
  for (float z : {-hd - 0.12f, hd + 0.02f}) road.Quad({-hw, 0, z}, {-hw, 0, z + 0.1f}, {hw, 0, z + 0.1f}, {hw, 0, z});
  for (float z0 : {1.2f, 2.3f}) {
    for (float s : {-1.0f, 1.0f}) {
      const Vec3 a{0, 0, z0 + 0.7f}, b{s * 1.3f, 0, z0}, c{s * 1.3f, 0, z0 + 0.35f}, d{0, 0, z0 + 1.05f};
      // The two arms are mirror images, and mirroring reverses the winding. The right arm lists
      // its corners in the opposite order so that both face up.
      if (s < 0) {
        road.Quad(a, b, c, d);
      } else {
        road.Quad(a, d, c, b);
      }
    }
  }
  doc.SetMesh(root, std::move(parts));
}

void BuildStartWall(Document& doc) {
  const int wall = doc.AddMaterial("WallBlue", 0x7EC8E3);
  const int stripe = doc.AddMaterial("WallStripe", 0x9AD8EE);
  const int frame = doc.AddMaterial("DoorFrame", 0xFF9F43);
  const int white = doc.AddMaterial("Trim", 0xFFFFFF);
  const int sign = doc.AddMaterial("Sign", 0xFFD23F, 0.6f);
  const int paw = doc.AddMaterial("Paw", 0x8D5A3B);
  Material glassM{"Porthole", Srgb(0xBDE6F7), 0.0f, 0.2f, {0.1f, 0.14f, 0.16f}, false};
  const int glass = doc.AddMaterial(glassM);
  const int floor = doc.AddMaterial("Floor", 0xD9A066);
  const int boards = doc.AddMaterial("FloorLines", 0xB98248);
  const int carpet = doc.AddMaterial("Carpet", 0xE84A5F, 0.9f);
  const int carpetBorder = doc.AddMaterial("CarpetBorder", 0xFFE3C2, 0.9f);
  const int carpetPaw = doc.AddMaterial("CarpetPaw", 0xB32E48, 0.9f);

  // The wall's street face stands back from z = 0 so that its trim stays behind it too.
  constexpr float hw = 9.0f, h = 5.0f, z0 = -0.75f, z1 = -0.25f, door = 1.5f, doorH = 2.8f;
  const int root = doc.AddNode("StartWall");
  MeshParts parts;
  const Pen p(parts, wall);
  p.BoxFromTo({-hw, 0, z0}, {-door, h, z1}, kBottom);
  p.BoxFromTo({door, 0, z0}, {hw, h, z1}, kBottom);
  // The piece over the door leaves out four faces: its sides touch the wall parts, and the door
  // frame and the top trim cover its lower and upper faces.
  p.BoxFromTo({-door, doorH, z0}, {door, h, z1}, kBottom | kTop | kLeft | kRight);
  // Stripes on the room side (facing -z), clear of the doorway.
  for (float x = -hw + 0.4f; x + 0.6f < hw; x += 1.6f) {
    // Skips stripes that would touch |x| < 1.9, as the door frame reaches 1.8. The stripe from
    // -2.2 to -1.6 is dropped, while the one from 2.6 to 3.2 stays.
    if (x + 0.6f > -door - 0.4f && x < door + 0.4f) continue;
    p.With(stripe).Rect({x + 0.3f, 2.7f, z0 - 0.002f}, {0, 0, -1}, 0.6f, 4.3f);
  }
  for (float s : {-1.0f, 1.0f}) {
    p.With(frame).BoxFromTo({s > 0 ? door - 0.05f : -door - 0.3f, 0, z0 - 0.1f},
                            {s > 0 ? door + 0.3f : -door + 0.05f, doorH + 0.3f, z1 + 0.1f}, kBottom);
  }
  p.With(frame).BoxFromTo({-door - 0.3f, doorH - 0.05f, z0 - 0.1f}, {door + 0.3f, doorH + 0.3f, z1 + 0.1f});
  for (float zf : {z0 - 0.05f, z1 + 0.05f}) {
    p.With(white).BoxFromTo({-hw, 0, zf - 0.05f}, {-door - 0.3f, 0.5f, zf + 0.05f}, kBottom);
    p.With(white).BoxFromTo({door + 0.3f, 0, zf - 0.05f}, {hw, 0.5f, zf + 0.05f}, kBottom);
  }
  p.With(white).BoxFromTo({-hw - 0.1f, h - 0.2f, z0 - 0.15f}, {hw + 0.1f, h + 0.1f, z1 + 0.15f});
  for (float face : {-1.0f, 1.0f}) {
    const float zf = face < 0 ? z0 - 0.1f : z1 + 0.1f;
    // A bone-shaped sign above the door with a paw print.
    const Pen bone = p.With(sign).At({0, 3.75f, zf}).Turned(RotX(face * 90.0f));
    // After the turn, local y points out of the wall. The bone lies between y = -0.1 and 0, so it
    // fills the space from the wall's surface out to zf.
    bone.At({0, -0.05f, 0}).Box({2.2f, 0.1f, 0.55f}, 0);
    for (float x : {-1.1f, 1.1f}) {
      for (float y : {-0.22f, 0.22f}) bone.At({x, -0.1f, y}).Prism(10, 0.28f, 0.28f, 0.1f);
    }
    const Pen print = p.With(paw).At({0, 3.75f, zf + face * 0.051f}).Turned(RotX(face * 90.0f));
    // Toes up on both faces: the turn maps local z to -y outside and to +y inside.
    print.At({0, 0, 0.06f * face}).Scaled({1.2f, 1, 0.9f}).Prism(10, 0.12f, 0.12f, 0.01f);
    for (float x : {-0.17f, -0.06f, 0.06f, 0.17f}) {
      print.At({x, 0, (std::abs(x) > 0.1f ? -0.06f : -0.15f) * face}).Prism(8, 0.045f, 0.045f, 0.01f);
    }
    for (float x : {-5.0f, 5.0f}) {
      const Pen hole = p.At({x, 2.7f, zf}).Turned(RotX(face * 90.0f));
      hole.With(white).At({0, -0.1f, 0}).Prism(14, 0.9f, 0.9f, 0.12f);
      hole.With(glass).At({0, 0.02f, 0}).Prism(14, 0.7f, 0.7f, 0.01f);
    }
  }
  // The room's floor, through the doorway to the street, with a carpet leading out.
  const Pen f(parts, floor);
  f.BoxFromTo({-hw, -0.1f, -12.0f}, {hw, 0, 0}, kBottom);
  for (float x = -hw + 1.0f; x < hw; x += 1.0f) {
    f.With(boards).Quad({x - 0.02f, 0.002f, -12.0f}, {x - 0.02f, 0.002f, 0}, {x + 0.02f, 0.002f, 0},
                        {x + 0.02f, 0.002f, -12.0f});
  }
  // Board ends: each board is 3 m long, the joints staggered from board to board.
  for (int board = 0; board < 18; ++board) {
    const float x0 = -hw + static_cast<float>(board), x1 = x0 + 1.0f;
    // Each board shifts its joints by 1.3, wrapped to the 3 m length: boards 0, 1, 2 and 3 have
    // their first joint at z = -11.5, -10.2, -8.9 and -10.6.
    for (float z = -12.0f + std::fmod(1.3f * static_cast<float>(board), 3.0f) + 0.5f; z < -0.1f; z += 3.0f) {
      f.With(boards).Top(x0 + 0.02f, z - 0.02f, x1 - 0.02f, z + 0.02f, 0.002f);
    }
  }
  f.With(carpet).BoxFromTo({-1.2f, 0, -11.0f}, {1.2f, 0.012f, z1}, kBottom);
  f.With(sign).BoxFromTo({-1.3f, 0, -11.0f}, {-1.2f, 0.014f, z1}, kBottom);
  f.With(sign).BoxFromTo({1.2f, 0, -11.0f}, {1.3f, 0.014f, z1}, kBottom);
  // The doormat's woven border, a cream line inside its edge, and a trail of paw prints
  // leading out of the door, left and right in turn.
  constexpr float mat = 0.016f, edge = 1.02f, line = 0.06f, matEnd = -10.8f, matStart = z1 - 0.2f;
  const Pen border = f.With(carpetBorder);
  for (float s : {-1.0f, 1.0f}) border.Top(s > 0 ? edge - line : -edge, matEnd, s > 0 ? edge : -edge + line, matStart, mat);
  // The cross strips fit between the side strips instead of running over them, since overlapping
  // faces at the same height would flicker.
  for (float z : {matEnd, matStart - line}) border.Top(-edge + line, z, edge - line, z + line, mat);
  int step = 0;
  // Gives 13 prints, from z = -0.87 to -9.87. At 1.7 times its size a print is about 0.74 wide, so
  // at x = 0.38 it stays right of the middle and inside the border line.
  for (float z = matStart - 0.42f; z > matEnd + 0.5f; z -= 0.75f, ++step) {
    PawPrint(f.With(carpetPaw).At({step % 2 == 0 ? 0.38f : -0.38f, mat, z}).Scaled({1.7f, 1, 1.7f}), 0.002f);
  }
  doc.SetMesh(root, std::move(parts));
}

}  // namespace tools
