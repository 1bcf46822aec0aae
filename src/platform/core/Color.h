/*
 * A plain constexpr colour value, opaque white by default, built from floats or from byte
 * channels.
 */
#pragma once
// An RGBA colour with channels in [0, 1].
namespace engine {

struct Color {
  float r = 1.0f;
  float g = 1.0f;
  float b = 1.0f;
  float a = 1.0f;

  constexpr Color() = default;
  constexpr Color(float red, float green, float blue, float alpha = 1.0f) : r(red), g(green), b(blue), a(alpha) {}

  static constexpr Color FromBytes(int red, int green, int blue, int alpha = 255) {
    // Maps 0 to 0 and 255 to 1; 51 gives 0.2. Inputs are not clamped, so 510 gives 2.
    return {static_cast<float>(red) / 255.0f, static_cast<float>(green) / 255.0f, static_cast<float>(blue) / 255.0f,
            static_cast<float>(alpha) / 255.0f};
  }
  static constexpr Color White() { return {1, 1, 1, 1}; }
  static constexpr Color Clear() { return {0, 0, 0, 0}; }

  constexpr bool operator==(const Color&) const = default;
};

}  // namespace engine
