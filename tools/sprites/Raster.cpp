/*
 * Builds signed distance functions as closures, fills them into a float canvas and turns the
 * result into 8-bit pixels. Each Shape captures copies of its operands and carries a box, so a
 * composed picture is evaluated lazily, when Canvas::Fill calls it per pixel inside that box.
 * Paints work the same way, giving a straight colour that Blend turns premultiplied. Effects take
 * a detour through masks: AlphaMask copies the canvas alpha, Blurred or Dilated reshapes it, and
 * Under puts it behind the existing pixels. Those effects see just what is drawn so far, so a
 * shadow includes an outline if the outline was added first.
 */
#include "Raster.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace sprites {

namespace {

// Stands for "no limit" in pixels: it seeds minimum searches and bounds the endless half plane, so
// real coordinates must stay well below it.
constexpr float kFar = 1e6f;
constexpr float kDeg = std::numbers::pi_v<float> / 180.0f;

float Clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }

float Smooth(float e0, float e1, float x) {
  const float t = Clamp01((x - e0) / (e1 - e0));
  return t * t * (3.0f - 2.0f * t);
}

Box Join(const Box& a, const Box& b) {
  return {std::min(a.x0, b.x0), std::min(a.y0, b.y0), std::max(a.x1, b.x1), std::max(a.y1, b.y1)};
}

// Boxes that don't overlap give an inverted box, which Empty() reports as empty and which leaves
// Fill's loops little or nothing to visit.
Box Meet(const Box& a, const Box& b) {
  return {std::max(a.x0, b.x0), std::max(a.y0, b.y0), std::min(a.x1, b.x1), std::min(a.y1, b.y1)};
}

Box BoxOf(const std::vector<V2>& pts) {
  Box b{kFar, kFar, -kFar, -kFar};
  for (const V2& p : pts) b = Join(b, {p.x, p.y, p.x, p.y});
  return b;
}

// The projection is clamped to the segment, so beyond an end the distance is to that end point. A
// zero-length segment counts as the point a.
float SegmentDistance(V2 p, V2 a, V2 b) {
  const V2 pa = p - a, ba = b - a;
  const float len2 = Dot(ba, ba);
  const float h = len2 > 0 ? Clamp01(Dot(pa, ba) / len2) : 0.0f;
  return Length(pa - ba * h);
}

}  // namespace

float Length(V2 v) { return std::sqrt(v.x * v.x + v.y * v.y); }
float Dot(V2 a, V2 b) { return a.x * b.x + a.y * b.y; }
V2 Lerp(V2 a, V2 b, float t) { return a + (b - a) * t; }

V2 Turn(V2 v, float deg) {
  const float c = std::cos(deg * kDeg), s = std::sin(deg * kDeg);
  return {v.x * c - v.y * s, v.x * s + v.y * c};
}

// The cosine is subtracted because y points down: 0 degrees gives (c.x, c.y - r), straight up, and
// 90 gives (c.x + r, c.y), to the right.
V2 Polar(V2 c, float r, float deg) { return {c.x + r * std::sin(deg * kDeg), c.y - r * std::cos(deg * kDeg)}; }

Rgba Hex(uint32_t rgb, float alpha) {
  return {static_cast<float>((rgb >> 16) & 0xFF) / 255.0f, static_cast<float>((rgb >> 8) & 0xFF) / 255.0f,
          static_cast<float>(rgb & 0xFF) / 255.0f, alpha};
}

// Alpha is mixed too, and t isn't clamped here; the gradient paints clamp it before they call.
Rgba Mix(Rgba a, Rgba b, float t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

// Above 1, the excess is the share of the way to white: k = 1.5 takes a channel of 0.4 to 0.7.
// Anything past 2 stays white, and alpha is untouched.
Rgba Shade(Rgba c, float k) {
  if (k <= 1.0f) return {c.r * k, c.g * k, c.b * k, c.a};
  const float t = std::min(k - 1.0f, 1.0f);
  return {c.r + (1 - c.r) * t, c.g + (1 - c.g) * t, c.b + (1 - c.b) * t, c.a};
}

Rgba Alpha(Rgba c, float alpha) { return {c.r, c.g, c.b, alpha}; }

Rgba Grey(Rgba c, float keep) {
  const float y = 0.299f * c.r + 0.587f * c.g + 0.114f * c.b;
  return Mix({y, y, y, c.a}, c, keep);
}

Box BoxAround(V2 centre, float halfW, float halfH) {
  return {centre.x - halfW, centre.y - halfH, centre.x + halfW, centre.y + halfH};
}

// ---------------------------------------------------------------------------------------
// Shapes

Shape Circle(V2 c, float r) {
  return {[=](V2 p) { return Length(p - c) - r; }, BoxAround(c, r, r)};
}

Shape Ellipse(V2 c, float rx, float ry) {
  // The usual first-order estimate: exact on the edge, a fair distance near it.
  return {[=](V2 p) {
            // k0 is 1 on the edge and k1 scales the error back to pixels. With rx = 40 and ry =
            // 15, a point 44 right of the centre has k0 = 1.1 and k1 = 0.0275, giving 0.11 /
            // 0.0275 = 4. At the centre both are zero, so the smaller radius is returned instead
            // of dividing.
            const V2 q = p - c;
            const float k0 = Length({q.x / rx, q.y / ry});
            const float k1 = Length({q.x / (rx * rx), q.y / (ry * ry)});
            if (k1 < 1e-6f) return -std::min(rx, ry);
            return k0 * (k0 - 1.0f) / k1;
          },
          BoxAround(c, rx, ry)};
}

Shape RoundRect(Box b, float radius) {
  const V2 c = b.Centre();
  const float hw = b.Width() * 0.5f, hh = b.Height() * 0.5f;
  // The radius can't exceed half the shorter side, so an oversized one gives a pill: 8 on a 20 x
  // 10 box becomes 5.
  const float r = std::min({radius, hw, hh});
  return {[=](V2 p) {
            // Folding by abs leaves one corner to solve, measured from the centre of its arc.
            // Outside, the positive parts of q give the distance; inside, both are negative and
            // the larger one names the nearest side.
            const float qx = std::abs(p.x - c.x) - hw + r, qy = std::abs(p.y - c.y) - hh + r;
            const float outside = Length({std::max(qx, 0.0f), std::max(qy, 0.0f)});
            return outside + std::min(std::max(qx, qy), 0.0f) - r;
          },
          b};
}

Shape RoundRectAt(V2 c, float hw, float hh, float radius, float deg) {
  const Shape box = RoundRect(BoxAround(c, hw, hh), radius);
  return deg == 0.0f ? box : Rotate(box, c, deg);
}

Shape Capsule(V2 a, V2 b, float ra, float rb) {
  const float h = Length(b - a);
  Box bounds = Join(BoxAround(a, ra, ra), BoxAround(b, rb, rb));
  // When one end circle holds the other there are no tangent sides and the square root below would
  // have no valid input, so the larger circle is the whole shape. The small margin also catches a
  // equal to b with equal radii, where h would be a zero divisor.
  if (h <= std::abs(ra - rb) + 1e-4f) return ra >= rb ? Circle(a, ra) : Circle(b, rb);
  const V2 dir = (b - a) / h;
  const float sb = (ra - rb) / h, ca = std::sqrt(1.0f - sb * sb);
  return {[=](V2 p) {
            const V2 w = p - a;
            // q is the point in the segment's own frame, across and along, folded onto one side. k
            // then decides between the cap at a, the cap at b and the slanted side. With ra = 5,
            // rb = 2 and h = 6, sb is 0.5, and the side formula at b gives 6 * 0.5 - 5 = -2,
            // matching rb.
            const V2 q{std::abs(w.x * dir.y - w.y * dir.x), Dot(w, dir)};
            const float k = Dot(q, {-sb, ca});
            if (k < 0.0f) return Length(q) - ra;
            if (k > ca * h) return Length(q - V2{0, h}) - rb;
            return Dot(q, {ca, sb}) - ra;
          },
          bounds};
}

Shape Polygon(std::vector<V2> v, float round) {
  // Must be taken before v is moved into the closure below. The list needs at least one point, as
  // the distance starts from v[0].
  const Box bounds = BoxOf(v).Grown(round);
  return {[v = std::move(v), round](V2 p) {
            const size_t n = v.size();
            float d = Dot(p - v[0], p - v[0]);
            float s = 1.0f;
            for (size_t i = 0, j = n - 1; i < n; j = i, ++i) {
              const V2 e = v[j] - v[i], w = p - v[i];
              const V2 b = w - e * Clamp01(Dot(w, e) / Dot(e, e));
              d = std::min(d, Dot(b, b));
              // Each edge that passes the point's height on one side of it flips the sign, so an
              // odd count means inside. One end compares with >= and the other with <, so a vertex
              // exactly at that height isn't counted for both its edges.
              const bool c0 = p.y >= v[i].y, c1 = p.y<v[j].y, c2 = e.x * w.y> e.y * w.x;
              if ((c0 && c1 && c2) || (!c0 && !c1 && !c2)) s = -s;
            }
            return s * std::sqrt(d) - round;
          },
          bounds};
}

Shape Polyline(const std::vector<V2>& pts, float radius) {
  const Box bounds = BoxOf(pts).Grown(radius);
  return {[pts, radius](V2 p) {
            float d = kFar;
            for (size_t i = 0; i + 1 < pts.size(); ++i) d = std::min(d, SegmentDistance(p, pts[i], pts[i + 1]));
            // A single point has no segment and becomes a disc. With no points the distance stays
            // near kFar and nothing is drawn.
            if (pts.size() == 1) d = Length(p - pts[0]);
            return d - radius;
          },
          bounds};
}

Shape Star(V2 c, float outer, float inner, int points, float deg, float round) {
  std::vector<V2> v;
  // Exact equality picks the plain polygon. Otherwise tips and notches alternate, starting with a
  // tip: 5 points give 10 vertices, 36 degrees apart.
  const bool star = inner != outer;
  const int n = star ? points * 2 : points;
  for (int i = 0; i < n; ++i) {
    const float a = deg + 360.0f * static_cast<float>(i) / static_cast<float>(n);
    v.push_back(Polar(c, star && i % 2 ? inner : outer, a));
  }
  return Polygon(std::move(v), round);
}

Shape HalfPlane(V2 a, V2 b) {
  const V2 dir = (b - a) / std::max(Length(b - a), 1e-6f);
  return {[=](V2 p) {
            const V2 w = p - a;
            // The cross product with a unit direction is a true distance. Walking from (0, 0) to
            // (1, 0), a point 3 below gives -3, so it is inside.
            return -(dir.x * w.y - dir.y * w.x);
          },
          {-kFar, -kFar, kFar, kFar}};
}

Shape operator|(const Shape& a, const Shape& b) {
  return {[a, b](V2 p) { return std::min(a(p), b(p)); }, Join(a.bounds, b.bounds)};
}

Shape operator&(const Shape& a, const Shape& b) {
  return {[a, b](V2 p) { return std::max(a(p), b(p)); }, Meet(a.bounds, b.bounds)};
}

Shape operator-(const Shape& a, const Shape& b) {
  // Negating b swaps its inside and outside. Cutting can't add area, so a's box still holds.
  return {[a, b](V2 p) { return std::max(a(p), -b(p)); }, a.bounds};
}

Shape Blend(const Shape& a, const Shape& b, float k) {
  return {[a, b, k](V2 p) {
            const float da = a(p), db = b(p);
            const float h = Clamp01(0.5f + 0.5f * (db - da) / k);
            // The last term peaks at k / 4 where both distances are equal, which is why the box
            // grows by that much. Once they differ by k or more this is a plain union. k must be
            // above zero.
            return db + (da - db) * h - k * h * (1.0f - h);
          },
          Join(a.bounds, b.bounds).Grown(k * 0.25f)};
}

Shape Grow(const Shape& s, float by) {
  // Shrinking keeps the old box, which is merely larger than needed.
  return {[s, by](V2 p) { return s(p) - by; }, s.bounds.Grown(std::max(by, 0.0f))};
}

Shape Outline(const Shape& s, float width) {
  const float h = width * 0.5f;
  return {[s, h](V2 p) { return std::abs(s(p)) - h; }, s.bounds.Grown(h)};
}

Shape Move(const Shape& s, V2 by) {
  return {[s, by](V2 p) { return s(p - by); },
          {s.bounds.x0 + by.x, s.bounds.y0 + by.y, s.bounds.x1 + by.x, s.bounds.y1 + by.y}};
}

Shape Rotate(const Shape& s, V2 pivot, float deg) {
  const Box& b = s.bounds;
  const std::vector<V2> corners = {pivot + Turn(V2{b.x0, b.y0} - pivot, deg), pivot + Turn(V2{b.x1, b.y0} - pivot, deg),
                                   pivot + Turn(V2{b.x0, b.y1} - pivot, deg),
                                   pivot + Turn(V2{b.x1, b.y1} - pivot, deg)};
  // The sample point is turned backwards instead of the shape forwards, and the box is the upright
  // one around the four turned corners.
  return {[s, pivot, deg](V2 p) { return s(pivot + Turn(p - pivot, -deg)); }, BoxOf(corners)};
}

Shape Scale(const Shape& s, V2 pivot, float kx, float ky) {
  const Box& b = s.bounds;
  // Distances are multiplied by the smaller factor so that stretching never overstates them: with
  // kx = 2 and ky = 1, a point 10 pixels right of a vertical edge reads 5. Both factors must be
  // positive, or the box would turn inside out.
  const float k = std::min(kx, ky);
  return {[s, pivot, kx, ky, k](V2 p) {
            return s({pivot.x + (p.x - pivot.x) / kx, pivot.y + (p.y - pivot.y) / ky}) * k;
          },
          {pivot.x + (b.x0 - pivot.x) * kx, pivot.y + (b.y0 - pivot.y) * ky, pivot.x + (b.x1 - pivot.x) * kx,
           pivot.y + (b.y1 - pivot.y) * ky}};
}

// ---------------------------------------------------------------------------------------
// Paints

Paint Solid(Rgba c) {
  return [c](V2) { return c; };
}

Paint Vertical(float y0, Rgba c0, float y1, Rgba c1) {
  return [=](V2 p) { return Mix(c0, c1, Clamp01((p.y - y0) / (y1 - y0))); };
}

Paint Vertical3(float y0, Rgba c0, float ym, Rgba cm, float y1, Rgba c1) {
  return [=](V2 p) {
    return p.y < ym ? Mix(c0, cm, Clamp01((p.y - y0) / (ym - y0))) : Mix(cm, c1, Clamp01((p.y - ym) / (y1 - ym)));
  };
}

Paint Linear(V2 a, Rgba ca, V2 b, Rgba cb) {
  const V2 ab = b - a;
  // The floor avoids a zero divisor when a and b coincide; the paint is then ca everywhere.
  const float len2 = std::max(Dot(ab, ab), 1e-6f);
  return [=](V2 p) { return Mix(ca, cb, Clamp01(Dot(p - a, ab) / len2)); };
}

Paint Radial(V2 c, float r, Rgba inner, Rgba outer) {
  return [=](V2 p) { return Mix(inner, outer, Clamp01(Length(p - c) / r)); };
}

// ---------------------------------------------------------------------------------------
// Masks

Box InkBox(const Mask& m) {
  int x0 = m.width, y0 = m.height, x1 = -1, y1 = -1;
  for (int y = 0; y < m.height; ++y) {
    for (int x = 0; x < m.width; ++x) {
      if (m.At(x, y) <= 0.0f) continue;
      x0 = std::min(x0, x), x1 = std::max(x1, x), y0 = std::min(y0, y), y1 = std::max(y1, y);
    }
  }
  // x1 is still -1 only if no pixel had coverage. Otherwise the far edges go one past the last
  // pixel: ink at (3, 4) alone gives {3, 4, 4, 5}.
  if (x1 < 0) return {};
  return {static_cast<float>(x0), static_cast<float>(y0), static_cast<float>(x1 + 1), static_cast<float>(y1 + 1)};
}

Mask Blurred(const Mask& m, int radius) {
  // Each pass averages 2r + 1 pixels, so radius 4 gives r = 2 and a window of 5. Since r is at
  // least 1, even radius 0 blurs; DropShadow skips the call for that.
  const int r = std::max(1, radius / 2);
  Mask out = m;
  std::vector<float> line;
  auto pass = [&](bool horizontal) {
    const int n = horizontal ? out.width : out.height, lines = horizontal ? out.height : out.width;
    line.resize(static_cast<size_t>(n));
    for (int l = 0; l < lines; ++l) {
      auto at = [&](int i) -> float& {
        const int x = horizontal ? i : l, y = horizontal ? l : i;
        return out.a[static_cast<size_t>(y) * static_cast<size_t>(out.width) + static_cast<size_t>(x)];
      };
      // The row or column is copied first because the results overwrite it while the window still
      // needs the old values.
      for (int i = 0; i < n; ++i) line[static_cast<size_t>(i)] = at(i);
      float sum = 0;
      for (int i = -r; i <= r; ++i) sum += i >= 0 && i < n ? line[static_cast<size_t>(i)] : 0.0f;
      for (int i = 0; i < n; ++i) {
        at(i) = sum / static_cast<float>(2 * r + 1);
        // Slides the window by one pixel, so the cost per pixel doesn't depend on the radius.
        // Pixels outside the mask count as zero, and coverage fades at its borders.
        const int add = i + r + 1, drop = i - r;
        if (add < n) sum += line[static_cast<size_t>(add)];
        if (drop >= 0) sum -= line[static_cast<size_t>(drop)];
      }
    }
  };
  for (int k = 0; k < 3; ++k) {
    pass(true);
    pass(false);
  }
  return out;
}

Mask Dilated(const Mask& m, float radius) {
  struct Tap {
    int dx, dy;
    float w;
  };
  std::vector<Tap> taps;
  const int r = static_cast<int>(std::ceil(radius + 0.5f));
  for (int dy = -r; dy <= r; ++dy) {
    for (int dx = -r; dx <= r; ++dx) {
      // Weight is 1 up to half a pixel short of the radius and falls to 0 half a pixel past it.
      // For radius 4, a neighbour 3.5 away counts fully, one 4 away by half and one 4.5 away not
      // at all.
      const float w = Clamp01(radius + 0.5f - Length({static_cast<float>(dx), static_cast<float>(dy)}));
      if (w > 0.0f) taps.push_back({dx, dy, w});
    }
  }
  // Nearest first: a covered neighbour close by ends the search early.
  std::stable_sort(taps.begin(), taps.end(), [](const Tap& a, const Tap& b) { return a.w > b.w; });
  Mask out{m.width, m.height, std::vector<float>(m.a.size())};
  const Box ink = InkBox(m);
  if (ink.Empty()) return out;
  // Only pixels within reach of the ink can change; covered ones stay covered.
  const int x0 = std::max(0, static_cast<int>(ink.x0) - r), x1 = std::min(m.width, static_cast<int>(ink.x1) + r);
  const int y0 = std::max(0, static_cast<int>(ink.y0) - r), y1 = std::min(m.height, static_cast<int>(ink.y1) + r);
  for (int y = y0; y < y1; ++y) {
    for (int x = x0; x < x1; ++x) {
      float best = m.At(x, y);
      if (best < 1.0f) {
        for (const Tap& t : taps) {
          // Reads the input mask, never out, or freshly grown pixels would grow again within the
          // same sweep.
          const float v = m.At(x + t.dx, y + t.dy) * t.w;
          if (v > best) {
            best = v;
            if (best >= 1.0f) break;
          }
        }
      }
      out.a[static_cast<size_t>(y) * static_cast<size_t>(m.width) + static_cast<size_t>(x)] = best;
    }
  }
  return out;
}

// ---------------------------------------------------------------------------------------
// Canvas

Canvas::Canvas(int width, int height)
    : width_(width), height_(height), px_(static_cast<size_t>(width) * static_cast<size_t>(height)) {}

// Source-over onto a premultiplied pixel: the straight colour is weighted by a here. White at half
// coverage over opaque black leaves 0.5 in each colour and alpha 1. The position isn't checked, so
// callers clip first.
void Canvas::Blend(int x, int y, Rgba c, float coverage) {
  const float a = Clamp01(c.a) * coverage;
  if (a <= 0.0f) return;
  Px& d = px_[Index(x, y)];
  const float keep = 1.0f - a;
  d.r = c.r * a + d.r * keep;
  d.g = c.g * a + d.g * keep;
  d.b = c.b * a + d.b * keep;
  d.a = a + d.a * keep;
}

void Canvas::Fill(const Shape& s, const Paint& paint, float soft) {
  // The margin leaves room for the soft edge and for pixels the outline only partly touches. The
  // limits below are clamped as floats before the cast, which tames boxes as wide as HalfPlane's.
  const Box b = s.bounds.Grown(soft + 2.0f);
  const int x0 = std::max(0, static_cast<int>(std::floor(std::max(b.x0, -1.0f))));
  const int y0 = std::max(0, static_cast<int>(std::floor(std::max(b.y0, -1.0f))));
  const int x1 = std::min(width_, static_cast<int>(std::ceil(std::min(b.x1, static_cast<float>(width_) + 1))));
  const int y1 = std::min(height_, static_cast<int>(std::ceil(std::min(b.y1, static_cast<float>(height_) + 1))));
  for (int y = y0; y < y1; ++y) {
    for (int x = x0; x < x1; ++x) {
      const V2 p{static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f};
      const float d = s(p);
      float coverage;
      if (soft > 0.0f) {
        // The fade is centred on the edge: coverage is 1 at soft pixels inside, 0.5 on the edge
        // and 0 at soft pixels outside.
        coverage = 1.0f - Smooth(-soft, soft, d);
      } else if (d >= 1.0f) {
        // A pixel's corner is about 0.71 from its centre, so at a distance of 1 or more the edge
        // can't cross it, and the 16 samples are saved for real edge pixels.
        continue;
      } else if (d <= -1.0f) {
        coverage = 1.0f;
      } else {
        // 4x4 samples, each covering a quarter pixel square analytically.
        float sum = 0;
        for (int j = 0; j < 4; ++j) {
          for (int i = 0; i < 4; ++i) {
            const V2 q{p.x + (static_cast<float>(i) - 1.5f) * 0.25f, p.y + (static_cast<float>(j) - 1.5f) * 0.25f};
            // Times 4 turns the distance into sample widths: a sample 0.0625 pixels outside the
            // edge still counts 0.25.
            sum += Clamp01(0.5f - s(q) * 4.0f);
          }
        }
        coverage = sum / 16.0f;
      }
      if (coverage <= 0.0f) continue;
      // The paint is asked once, at the pixel centre, even where the edge took 16 samples.
      Blend(x, y, paint(p), coverage);
    }
  }
}

void Canvas::Fill(const Shape& s, Rgba c, float soft) { Fill(s, Solid(c), soft); }

void Canvas::Draw(const Canvas& src, int x, int y, float opacity) {
  for (int j = 0; j < src.height_; ++j) {
    const int ty = y + j;
    if (ty < 0 || ty >= height_) continue;
    for (int i = 0; i < src.width_; ++i) {
      const int tx = x + i;
      if (tx < 0 || tx >= width_) continue;
      const Px& s = src.At(i, j);
      if (s.a <= 0.0f) continue;
      Px& d = At(tx, ty);
      // The source is already premultiplied, so its colours are scaled by opacity alone;
      // multiplying by s.a again would darken soft edges.
      const float keep = 1.0f - s.a * opacity;
      d.r = s.r * opacity + d.r * keep;
      d.g = s.g * opacity + d.g * keep;
      d.b = s.b * opacity + d.b * keep;
      d.a = s.a * opacity + d.a * keep;
    }
  }
}

void Canvas::DrawMask(const Mask& m, int x, int y, const Paint& paint) {
  for (int j = 0; j < m.height; ++j) {
    const int ty = y + j;
    if (ty < 0 || ty >= height_) continue;
    for (int i = 0; i < m.width; ++i) {
      const int tx = x + i;
      if (tx < 0 || tx >= width_) continue;
      const float c = m.At(i, j);
      if (c <= 0.0f) continue;
      // The paint gets canvas coordinates, not mask ones, so a gradient must be given in the
      // canvas's own positions.
      Blend(tx, ty, paint({static_cast<float>(tx) + 0.5f, static_cast<float>(ty) + 0.5f}), c);
    }
  }
}

void Canvas::DropShadow(int dx, int dy, int blur, Rgba colour) {
  const Mask alpha = blur > 0 ? Blurred(AlphaMask(), blur) : AlphaMask();
  Mask moved{width_, height_, std::vector<float>(alpha.a.size())};
  for (int y = 0; y < height_; ++y) {
    // Each target pixel looks back by the offset, so a positive dy moves the shadow down. Whatever
    // lands outside the canvas is cut off.
    for (int x = 0; x < width_; ++x) moved.a[Index(x, y)] = alpha.At(x - dx, y - dy);
  }
  Under(moved, colour);
}

void Canvas::Under(const Mask& m, Rgba colour) {
  for (int y = 0; y < height_; ++y) {
    for (int x = 0; x < width_; ++x) {
      const float a = m.At(x, y) * colour.a;
      Px& d = px_[Index(x, y)];
      // Only the part not yet covered takes the new colour: a pixel with alpha 0.75 receives at
      // most 0.25, and opaque ones don't change. Later calls therefore end up beneath earlier
      // ones.
      const float keep = 1.0f - d.a;
      d.r += colour.r * a * keep;
      d.g += colour.g * a * keep;
      d.b += colour.b * a * keep;
      d.a += a * keep;
    }
  }
}

void Canvas::Map(const std::function<Rgba(Rgba)>& f) {
  for (Px& p : px_) {
    // A clear pixel has no colour to divide out, so f isn't called for it and can't paint empty
    // areas.
    if (p.a <= 0.0f) continue;
    const Rgba c = f({p.r / p.a, p.g / p.a, p.b / p.a, p.a});
    const float a = Clamp01(c.a);
    p = {Clamp01(c.r) * a, Clamp01(c.g) * a, Clamp01(c.b) * a, a};
  }
}

// This is a copy, so OutlineUnder and DropShadow can change the canvas without disturbing the mask
// they work from.
Mask Canvas::AlphaMask() const {
  Mask m{width_, height_, std::vector<float>(px_.size())};
  for (size_t i = 0; i < px_.size(); ++i) m.a[i] = px_[i].a;
  return m;
}

// Colours are divided by alpha to make them straight again. Pixels whose alpha rounds to 0 keep
// the buffer's initial zeros, which also keeps zero out of the divisor.
std::vector<uint8_t> Canvas::Rgba8() const {
  std::vector<uint8_t> out(px_.size() * 4);
  auto byte = [](float v) { return static_cast<uint8_t>(std::lround(Clamp01(v) * 255.0f)); };
  for (size_t i = 0; i < px_.size(); ++i) {
    const Px& p = px_[i];
    const float a = Clamp01(p.a);
    const uint8_t a8 = byte(a);
    if (a8 == 0) continue;  // fully clear: the packer fills its colour from the neighbours
    out[i * 4 + 0] = byte(p.r / a);
    out[i * 4 + 1] = byte(p.g / a);
    out[i * 4 + 2] = byte(p.b / a);
    out[i * 4 + 3] = a8;
  }
  return out;
}

}  // namespace sprites
