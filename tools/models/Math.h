#pragma once
// Small vector, rotation and placement types for the model generator. Axes as in the
// game: x right, y up, z forward. Angles are in degrees.
#include <cmath>
#include <cstdint>

namespace tools {

inline constexpr float kPi = 3.14159265358979f;

inline float Radians(float degrees) { return degrees * kPi / 180.0f; }

// Trigonometry through double precision: the float results then do not depend on whether
// the compiler folded a call at build time or the library ran it, so every build of the
// generator writes the same bytes.
inline float Sin(float x) { return static_cast<float>(std::sin(static_cast<double>(x))); }
inline float Cos(float x) { return static_cast<float>(std::cos(static_cast<double>(x))); }
inline float Pow(float x, float y) {
  return static_cast<float>(std::pow(static_cast<double>(x), static_cast<double>(y)));
}
inline float Atan2(float y, float x) {
  return static_cast<float>(std::atan2(static_cast<double>(y), static_cast<double>(x)));
}

struct Vec3 {
  float x = 0.0f, y = 0.0f, z = 0.0f;

  Vec3 operator+(const Vec3& o) const { return {x + o.x, y + o.y, z + o.z}; }
  Vec3 operator-(const Vec3& o) const { return {x - o.x, y - o.y, z - o.z}; }
  Vec3 operator-() const { return {-x, -y, -z}; }
  Vec3 operator*(float s) const { return {x * s, y * s, z * s}; }
  Vec3 operator/(float s) const { return {x / s, y / s, z / s}; }
  Vec3& operator+=(const Vec3& o) { return *this = *this + o; }
  bool operator==(const Vec3&) const = default;
};

inline Vec3 operator*(float s, const Vec3& v) { return v * s; }
inline Vec3 Mul(const Vec3& a, const Vec3& b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
inline float Dot(const Vec3& a, const Vec3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
inline Vec3 Cross(const Vec3& a, const Vec3& b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
inline float Length(const Vec3& v) { return std::sqrt(Dot(v, v)); }
inline Vec3 Normalize(const Vec3& v) {
  const float len = Length(v);
  return len > 1e-12f ? v / len : Vec3{0, 1, 0};
}
inline Vec3 Lerp(const Vec3& a, const Vec3& b, float t) { return a + (b - a) * t; }
inline float Lerp(float a, float b, float t) { return a + (b - a) * t; }

struct Quat {
  float x = 0.0f, y = 0.0f, z = 0.0f, w = 1.0f;

  // Applies o first, then this.
  Quat operator*(const Quat& o) const {
    return {w * o.x + x * o.w + y * o.z - z * o.y, w * o.y - x * o.z + y * o.w + z * o.x,
            w * o.z + x * o.y - y * o.x + z * o.w, w * o.w - x * o.x - y * o.y - z * o.z};
  }
  bool operator==(const Quat&) const = default;
};

inline Quat AxisAngle(const Vec3& axis, float degrees) {
  const Vec3 a = Normalize(axis);
  const float h = Radians(degrees) * 0.5f;
  const float s = Sin(h);
  return {a.x * s, a.y * s, a.z * s, Cos(h)};
}
inline Quat RotX(float degrees) { return AxisAngle({1, 0, 0}, degrees); }
inline Quat RotY(float degrees) { return AxisAngle({0, 1, 0}, degrees); }
inline Quat RotZ(float degrees) { return AxisAngle({0, 0, 1}, degrees); }

inline Vec3 Rotate(const Quat& q, const Vec3& v) {
  const Vec3 u{q.x, q.y, q.z};
  const Vec3 t = Cross(u, v) * 2.0f;
  return v + t * q.w + Cross(u, t);
}

// The shortest rotation taking direction from onto direction to.
inline Quat FromTo(const Vec3& from, const Vec3& to) {
  const Vec3 a = Normalize(from), b = Normalize(to);
  const float d = Dot(a, b);
  if (d < -0.99999f) {
    Vec3 axis = Cross({1, 0, 0}, a);
    if (Length(axis) < 1e-4f) axis = Cross({0, 0, 1}, a);
    return AxisAngle(axis, 180.0f);
  }
  const Vec3 c = Cross(a, b);
  const float s = std::sqrt((1.0f + d) * 2.0f);
  return {c.x / s, c.y / s, c.z / s, s * 0.5f};
}

// An affine placement: p' = c0 * p.x + c1 * p.y + c2 * p.z + t.
struct Affine {
  Vec3 c0{1, 0, 0}, c1{0, 1, 0}, c2{0, 0, 1}, t{};

  Vec3 Point(const Vec3& p) const { return c0 * p.x + c1 * p.y + c2 * p.z + t; }
  Vec3 Dir(const Vec3& d) const { return c0 * d.x + c1 * d.y + c2 * d.z; }
  // Applies o first, then this.
  Affine operator*(const Affine& o) const { return {Dir(o.c0), Dir(o.c1), Dir(o.c2), Point(o.t)}; }
  float Det() const { return Dot(c0, Cross(c1, c2)); }

  static Affine Translate(const Vec3& t) { return {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}, t}; }
  static Affine Rotation(const Quat& q) {
    return {Rotate(q, {1, 0, 0}), Rotate(q, {0, 1, 0}), Rotate(q, {0, 0, 1}), {}};
  }
  static Affine Scale(const Vec3& s) { return {{s.x, 0, 0}, {0, s.y, 0}, {0, 0, s.z}, {}}; }
  static Affine Trs(const Vec3& t, const Quat& r, const Vec3& s) { return Translate(t) * Rotation(r) * Scale(s); }
};

// Linear colour with alpha, as glTF wants it.
struct Color {
  float r = 1.0f, g = 1.0f, b = 1.0f, a = 1.0f;
  bool operator==(const Color&) const = default;
};

// An sRGB hex colour (0xRRGGBB) in linear space.
inline Color Srgb(uint32_t rgb) {
  auto channel = [](uint32_t v) {
    const float c = static_cast<float>(v & 0xFFu) / 255.0f;
    return c <= 0.04045f ? c / 12.92f : Pow((c + 0.055f) / 1.055f, 2.4f);
  };
  return {channel(rgb >> 16), channel(rgb >> 8), channel(rgb), 1.0f};
}

// A small fixed-seed generator (splitmix64): the same seed gives the same street on
// every machine, unlike the standard distributions.
class Rng {
 public:
  explicit Rng(uint64_t seed) : state_(seed) {}
  uint64_t Next() {
    uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
  // In [0, 1).
  float Unit() { return static_cast<float>(Next() >> 40) / static_cast<float>(1ull << 24); }
  float Range(float lo, float hi) { return lo + (hi - lo) * Unit(); }
  int Int(int lo, int hi) { return lo + static_cast<int>(Next() % static_cast<uint64_t>(hi - lo + 1)); }
  bool Chance(float p) { return Unit() < p; }

 private:
  uint64_t state_;
};

// FNV-1a, for seeds taken from names.
inline uint64_t HashName(const char* s) {
  uint64_t h = 0xCBF29CE484222325ull;
  for (; *s; ++s) h = (h ^ static_cast<unsigned char>(*s)) * 0x100000001B3ull;
  return h;
}

}  // namespace tools
