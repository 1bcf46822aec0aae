// The mixer's cost for one frame of sound (735 samples at 60 frames a second) with what
// plays during a flight: the music, the jetpack's loop and three overlapping one-shots.
// It runs on the sound device's thread in a window and in the frame loop of a capture.
#include <cstdint>
#include <memory>
#include <vector>

#include "BenchSupport.h"
#include "platform/audio/AudioMixer.h"

namespace {

using engine::AudioMixer;
using engine::AudioPcm;

// Seconds of sound that is not silence (the mixer's cost does not depend on the values).
std::shared_ptr<const AudioPcm> Noise(double seconds, uint32_t seed) {
  auto pcm = std::make_shared<AudioPcm>();
  pcm->samples.resize(static_cast<size_t>(seconds * engine::kAudioSampleRate) * engine::kAudioChannels);
  for (int16_t& s : pcm->samples) {
    seed = seed * 1664525u + 1013904223u;
    s = static_cast<int16_t>(seed >> 20);
  }
  return pcm;
}

void BM_Audio_MixFrameInFlight(benchmark::State& state) {
  constexpr size_t kFrame = engine::kAudioSampleRate / 60;
  constexpr size_t kOneShots = 3;
  AudioMixer mixer;
  const auto bgm = mixer.AddChannel(0.6f), sound = mixer.AddChannel(0.5f), loop = mixer.AddChannel(0.5f);
  mixer.Play(bgm, Noise(32.0, 1u), true);
  mixer.Play(loop, Noise(1.2, 2u), true);
  const auto shot = Noise(0.6, 3u);
  std::vector<int16_t> out(kFrame * engine::kAudioChannels);
  const bench::AllocationProbe allocations;
  for (auto _ : state) {
    // Three one-shots at all times: a finished one is played again.
    while (mixer.VoiceCount() < 2 + kOneShots) mixer.PlayOneShot(sound, shot);
    mixer.Mix(out.data(), kFrame);
    benchmark::DoNotOptimize(out.data());
  }
  allocations.Report(state);
  bench::ReportPerItem(state, static_cast<int64_t>(kFrame));
}
BENCHMARK(BM_Audio_MixFrameInFlight);

}  // namespace
