#pragma once
// A small anti-aliased 2D rasteriser for the UI art: shapes are signed distance
// functions in pixel units (negative inside), filled with a paint (a colour at each
// point) onto a premultiplied RGBA float canvas. Pixels near an edge are sampled 4x4,
// each sample taking its analytic coverage from the distance, so edges stay smooth even
// where a shape's distance is only approximate (ellipses, unions, cut-outs).
//
// Coordinates: x right, y down, (0, 0) the top left corner of the canvas; pixel (i, j)
// covers [i, i + 1) x [j, j + 1). Colours are sRGB with straight alpha.
#include <cstdint>
#include <functional>
#include <vector>

namespace sprites {

struct V2 {
  float x = 0, y = 0;
};
inline V2 operator+(V2 a, V2 b) { return {a.x + b.x, a.y + b.y}; }
inline V2 operator-(V2 a, V2 b) { return {a.x - b.x, a.y - b.y}; }
inline V2 operator-(V2 a) { return {-a.x, -a.y}; }
inline V2 operator*(V2 a, float k) { return {a.x * k, a.y * k}; }
inline V2 operator*(float k, V2 a) { return {a.x * k, a.y * k}; }
inline V2 operator/(V2 a, float k) { return {a.x / k, a.y / k}; }
float Length(V2 v);
float Dot(V2 a, V2 b);
V2 Lerp(V2 a, V2 b, float t);
// v turned by deg degrees (clockwise on screen, as y points down).
V2 Turn(V2 v, float deg);
// The point at deg degrees (0 up, clockwise) and distance r from c.
V2 Polar(V2 c, float r, float deg);

struct Rgba {
  float r = 0, g = 0, b = 0, a = 0;
};
Rgba Hex(uint32_t rgb, float alpha = 1.0f);
Rgba Mix(Rgba a, Rgba b, float t);
// k < 1 darkens towards black, k > 1 lightens towards white (2 is white).
Rgba Shade(Rgba c, float k);
Rgba Alpha(Rgba c, float alpha);
// The grey of the same brightness, mixed back with amount of the colour.
Rgba Grey(Rgba c, float keep = 0.0f);

struct Box {
  float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  float Width() const { return x1 - x0; }
  float Height() const { return y1 - y0; }
  V2 Centre() const { return {(x0 + x1) * 0.5f, (y0 + y1) * 0.5f}; }
  Box Grown(float by) const { return {x0 - by, y0 - by, x1 + by, y1 + by}; }
  bool Empty() const { return !(x1 > x0 && y1 > y0); }
};
Box BoxAround(V2 centre, float halfW, float halfH);

// A signed distance function with the box outside of which it is certainly positive.
struct Shape {
  std::function<float(V2)> sdf;
  Box bounds;
  float operator()(V2 p) const { return sdf(p); }
};

Shape Circle(V2 c, float r);
Shape Ellipse(V2 c, float rx, float ry);
Shape RoundRect(Box b, float radius);
// A rectangle of half size (hw, hh) centred at c, turned by deg.
Shape RoundRectAt(V2 c, float hw, float hh, float radius, float deg = 0);
// A segment with round ends: radius ra at a, rb at b.
Shape Capsule(V2 a, V2 b, float ra, float rb);
inline Shape Capsule(V2 a, V2 b, float r) { return Capsule(a, b, r, r); }
// A closed polygon (either winding); round > 0 rounds it outwards by that radius.
Shape Polygon(std::vector<V2> points, float round = 0);
// Segments through the points with round ends and joints.
Shape Polyline(const std::vector<V2>& points, float radius);
// A regular star (points tips) or polygon (inner == outer), first tip at deg (0 up).
Shape Star(V2 c, float outer, float inner, int points, float deg = 0, float round = 0);
// Half plane: inside on the right hand of someone walking from a to b on the screen
// (a to b rightwards: inside below; downwards: inside to the left).
Shape HalfPlane(V2 a, V2 b);

Shape operator|(const Shape& a, const Shape& b);  // union
Shape operator&(const Shape& a, const Shape& b);  // intersection
Shape operator-(const Shape& a, const Shape& b);  // a without b
// A union that melts the two together over about k pixels.
Shape Blend(const Shape& a, const Shape& b, float k);
Shape Grow(const Shape& s, float by);        // negative shrinks
Shape Outline(const Shape& s, float width);  // a band of that width centred on the edge
Shape Move(const Shape& s, V2 by);
Shape Rotate(const Shape& s, V2 pivot, float deg);
Shape Scale(const Shape& s, V2 pivot, float kx, float ky);

using Paint = std::function<Rgba(V2)>;
Paint Solid(Rgba c);
// c0 at y0, c1 at y1, clamped outside.
Paint Vertical(float y0, Rgba c0, float y1, Rgba c1);
// Through three colours: c0 at y0, cm at ym, c1 at y1.
Paint Vertical3(float y0, Rgba c0, float ym, Rgba cm, float y1, Rgba c1);
Paint Linear(V2 a, Rgba ca, V2 b, Rgba cb);
Paint Radial(V2 c, float r, Rgba inner, Rgba outer);

// Coverage per pixel, 0..1.
struct Mask {
  int width = 0, height = 0;
  std::vector<float> a;
  float At(int x, int y) const {
    return x < 0 || y < 0 || x >= width || y >= height
               ? 0.0f
               : a[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)];
  }
};
// The smallest box of pixels with coverage above zero; empty for an empty mask.
Box InkBox(const Mask& m);
// Box blur, three passes (close to a gaussian of about radius / 2).
Mask Blurred(const Mask& m, int radius);
// Grown by radius pixels in every direction, with a smooth edge.
Mask Dilated(const Mask& m, float radius);

class Canvas {
 public:
  struct Px {
    float r = 0, g = 0, b = 0, a = 0;  // premultiplied
  };

  Canvas() = default;
  Canvas(int width, int height);
  int width() const { return width_; }
  int height() const { return height_; }
  const Px& At(int x, int y) const { return px_[Index(x, y)]; }
  Px& At(int x, int y) { return px_[Index(x, y)]; }

  // soft > 0 blurs the edge over about that many pixels (shadows, glows).
  void Fill(const Shape& s, const Paint& paint, float soft = 0);
  void Fill(const Shape& s, Rgba c, float soft = 0);
  void Stroke(const Shape& s, float width, Rgba c) { Fill(Outline(s, width), c); }
  // Another canvas over this one, its top left at (x, y).
  void Draw(const Canvas& src, int x, int y, float opacity = 1.0f);
  // A coverage mask painted over this canvas, its top left at (x, y).
  void DrawMask(const Mask& m, int x, int y, const Paint& paint);
  // Puts a blurred, moved copy of what is drawn so far under it.
  void DropShadow(int dx, int dy, int blur, Rgba colour);
  // Puts a coverage mask, painted in one colour, under what is drawn so far.
  void Under(const Mask& m, Rgba colour);
  // A cartoon outline: what is drawn so far, grown by width, in colour, under it.
  void OutlineUnder(float width, Rgba colour) { Under(Dilated(AlphaMask(), width), colour); }
  // Every pixel's straight colour through f (alpha included).
  void Map(const std::function<Rgba(Rgba)>& f);
  Mask AlphaMask() const;
  // Straight-alpha 8-bit RGBA rows, top row first.
  std::vector<uint8_t> Rgba8() const;

 private:
  size_t Index(int x, int y) const {
    return static_cast<size_t>(y) * static_cast<size_t>(width_) + static_cast<size_t>(x);
  }
  void Blend(int x, int y, Rgba c, float coverage);

  int width_ = 0, height_ = 0;
  std::vector<Px> px_;
};

}  // namespace sprites
