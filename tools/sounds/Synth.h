#pragma once
// The building blocks of the game's sounds: oscillators, noise, envelopes, filters, and
// the clips they are written into. Everything is plain arithmetic on floats with a fixed
// noise seed per sound, so the same build always makes the same samples.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace sounds {

inline constexpr int kRate = 44100;
inline constexpr float kPi = 3.14159265358979f;

// A generated sound: samples in [-1, 1], interleaved when it has two channels.
struct Clip {
  std::string name;  // the file name without extension: the game's name for the sound
  int channels = 1;
  std::vector<float> samples;
  // Played as a loop: its last sample runs on into its first.
  bool loops = false;

  size_t Frames() const { return samples.size() / static_cast<size_t>(channels); }
  double Seconds() const { return static_cast<double>(Frames()) / kRate; }
};

inline size_t FramesOf(double seconds) { return static_cast<size_t>(std::lround(seconds * kRate)); }
// The frequency of a note: MIDI numbering, 69 is A4 (440 Hz), 60 middle C.
inline float NoteHz(float midi) { return 440.0f * std::pow(2.0f, (midi - 69.0f) / 12.0f); }

// White noise in [-1, 1) from a fixed seed.
class Noise {
 public:
  explicit Noise(uint32_t seed) : state_(seed ? seed : 1u) {}
  float Next() {
    state_ ^= state_ << 13;
    state_ ^= state_ >> 17;
    state_ ^= state_ << 5;
    return static_cast<float>(state_ >> 8) / 8388608.0f - 1.0f;
  }

 private:
  uint32_t state_;
};

// A phase in cycles that a frequency moves on, sample by sample; waveforms of it.
class Phase {
 public:
  // Moves on by one sample at the frequency and returns the phase before the step.
  float Step(float hz) {
    const float p = phase_;
    phase_ += hz / kRate;
    phase_ -= std::floor(phase_);
    return p;
  }

 private:
  float phase_ = 0.0f;
};

inline float Sine(float phase) { return std::sin(2.0f * kPi * phase); }
inline float Triangle(float phase) { return 4.0f * std::fabs(phase - std::floor(phase + 0.5f)) - 1.0f; }
// Band-limited steps (polyBLEP) keep the saw and the pulse free of the worst aliasing.
float Saw(float phase, float hz);
float Pulse(float phase, float hz, float duty);

// Attack, decay, sustain and release times in seconds, the sustain level in [0, 1]; the
// level at time t of a note held for `held` seconds.
struct Adsr {
  float attack = 0.005f, decay = 0.1f, sustain = 0.7f, release = 0.1f;
  float At(float t, float held) const;
  float Length(float held) const { return held + release; }
};

// A quick rise and an exponential fall: a percussive hit (tau: seconds to fall to 1/e).
inline float Hit(float t, float attack, float tau) {
  if (t < 0.0f) return 0.0f;
  if (t < attack) return t / attack;
  return std::exp(-(t - attack) / tau);
}

// A state-variable filter (low, band and high pass at once), stable at any setting.
class Svf {
 public:
  void Set(float hz, float q);
  // Filters one sample; the three outputs are then in Low(), Band(), High().
  void Run(float x);
  float Low() const { return low_; }
  float Band() const { return band_; }
  float High() const { return high_; }

 private:
  float g_ = 0.0f, k_ = 1.0f, a1_ = 0.0f, a2_ = 0.0f, a3_ = 0.0f;
  float ic1_ = 0.0f, ic2_ = 0.0f;
  float low_ = 0.0f, band_ = 0.0f, high_ = 0.0f;
};

// One-pole smoothing: a gentle low pass.
class OnePole {
 public:
  void Set(float hz) { a_ = 1.0f - std::exp(-2.0f * kPi * hz / kRate); }
  float Run(float x) { return y_ += a_ * (x - y_); }

 private:
  float a_ = 1.0f, y_ = 0.0f;
};

// Scales the clip so that its largest sample has this magnitude.
void Normalize(Clip& clip, float peak);
// Brings the clip's last frames down to silence along a quarter sine, so it never ends
// on a cut.
void FadeEnd(Clip& clip, double seconds);
// For a loop rendered with `overlap` frames past its end: folds them back over its start
// with an equal-power crossfade, so the end runs on into the start without a seam, and
// drops them.
void FoldLoop(Clip& clip, size_t overlap);

}  // namespace sounds
