#pragma once
// Decoded sound: 16-bit samples, two channels interleaved (left, right), at the one rate
// the audio module mixes at. Clips are decoded into this form once and shared by every
// voice that plays them.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace engine {

inline constexpr int kAudioSampleRate = 44100;
inline constexpr int kAudioChannels = 2;

struct AudioPcm {
  std::vector<int16_t> samples;
  size_t Frames() const { return samples.size() / kAudioChannels; }
  double Seconds() const { return static_cast<double>(Frames()) / kAudioSampleRate; }
};

// The number of sample frames from time 0 to the time, in microseconds (rounded down),
// so that a run's frames add up to exactly the samples of its length.
constexpr int64_t AudioFramesAt(int64_t micros) { return micros * kAudioSampleRate / 1000000; }

}  // namespace engine
