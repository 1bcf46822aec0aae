/*
 * Computes oscillator, envelope and filter values one sample at a time, and reworks finished clips
 * in place. Only the filter carries state from call to call, so its samples must be run in order.
 */
#include "Synth.h"

#include <algorithm>

namespace sounds {

namespace {
// The polyBLEP residual at a phase that just wrapped (t near 0) or is about to (t near 1).
float Blep(float t, float dt) {
  // The correction spans one sample's step on each side of the wrap: it rises from -1 to 0 after
  // it, and from 0 towards 1 before it.
  if (t < dt) {
    t /= dt;
    return t + t - t * t - 1.0f;
  }
  if (t > 1.0f - dt) {
    t = (t - 1.0f) / dt;
    return t * t + t + t + 1.0f;
  }
  return 0.0f;
}
}  // namespace

float Saw(float phase, float hz) { return 2.0f * phase - 1.0f - Blep(phase, hz / kRate); }

float Pulse(float phase, float hz, float duty) {
  const float dt = hz / kRate;
  // Shifts the phase so that the falling edge lands on a wrap: at duty 0.25, phase 0.25 becomes 1
  // and then 0.
  float second = phase + (1.0f - duty);
  second -= std::floor(second);
  return (phase < duty ? 1.0f : -1.0f) + Blep(phase, dt) - Blep(second, dt);
}

float Adsr::At(float t, float held) const {
  if (t < 0.0f) return 0.0f;
  const auto level = [this](float u) {
    if (u < attack) return u / attack;
    u -= attack;
    if (u < decay) return 1.0f - (1.0f - sustain) * (u / decay);
    return sustain;
  };
  // The release starts from the level reached when the note ends, so a note let go halfway through
  // its attack falls from 0.5 without a jump.
  if (t < held) return level(t);
  const float r = t - held;
  return r >= release ? 0.0f : level(held) * (1.0f - r / release);
}

void Svf::Set(float hz, float q) {
  // The cap keeps the tangent away from its pole at half the sample rate.
  g_ = std::tan(kPi * std::min(hz, 0.45f * kRate) / kRate);
  k_ = 1.0f / std::max(q, 0.05f);
  a1_ = 1.0f / (1.0f + g_ * (g_ + k_));
  a2_ = g_ * a1_;
  a3_ = g_ * a2_;
}

void Svf::Run(float x) {
  const float v3 = x - ic2_;
  const float v1 = a1_ * ic1_ + a2_ * v3;
  const float v2 = ic2_ + a2_ * ic1_ + a3_ * v3;
  ic1_ = 2.0f * v1 - ic1_;
  ic2_ = 2.0f * v2 - ic2_;
  low_ = v2;
  band_ = v1;
  high_ = x - k_ * v1 - v2;
}

void Normalize(Clip& clip, float peak) {
  float top = 0.0f;
  for (float s : clip.samples) top = std::max(top, std::fabs(s));
  // A silent clip stays as it is, which avoids a division by zero.
  if (top <= 0.0f) return;
  const float k = peak / top;
  for (float& s : clip.samples) s *= k;
}

void FadeEnd(Clip& clip, double seconds) {
  const auto ch = static_cast<size_t>(clip.channels);
  const size_t frames = clip.Frames(), n = std::min(FramesOf(seconds), frames);
  for (size_t i = 0; i < n; ++i) {
    // Here i counts back from the end, so the last frame is multiplied by 0.
    const float k = std::sin(0.5f * kPi * static_cast<float>(i) / static_cast<float>(n));
    for (size_t c = 0; c < ch; ++c) clip.samples[(frames - 1 - i) * ch + c] *= k;
  }
}

void FoldLoop(Clip& clip, size_t overlap) {
  const auto ch = static_cast<size_t>(clip.channels);
  // The overlap must not exceed the clip's frames, as this unsigned subtraction would wrap.
  const size_t frames = clip.Frames() - overlap;
  for (size_t i = 0; i < overlap; ++i) {
    const float x = (static_cast<float>(i) + 0.5f) / static_cast<float>(overlap);
    const float in = std::sin(0.5f * kPi * x), out = std::cos(0.5f * kPi * x);
    for (size_t c = 0; c < ch; ++c) {
      float& head = clip.samples[i * ch + c];
      head = head * in + clip.samples[(frames + i) * ch + c] * out;
    }
  }
  clip.samples.resize(frames * ch);
}

}  // namespace sounds
