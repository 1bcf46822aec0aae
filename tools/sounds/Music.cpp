// The home music: 16 bars in C major at 120 beats a minute (32 s), a bouncy bass, chords
// plucked on the off-beats, a square-wave tune with an echo, and a light drum kit.
//
// It is written into a buffer of exactly the loop's length: anything that rings past the
// end (a note's tail, the echo) wraps round onto the start, so the loop's last sample
// runs on into its first as if the music had played on.
#include <algorithm>
#include <functional>
#include <memory>

#include "Sounds.h"

namespace sounds {
namespace {

constexpr double kBeat = 0.5;  // seconds
constexpr double kBar = 4 * kBeat;
constexpr int kBars = 16;
constexpr double kEighth = kBeat / 2;

struct Bus {
  explicit Bus(size_t frames) : left(frames, 0.0f), right(frames, 0.0f) {}
  std::vector<float> left, right;
  size_t Frames() const { return left.size(); }

  // Adds fn(t) from `at` seconds on for `length` seconds, panned (0 left, 1 right).
  void Add(double at, double length, float pan, const std::function<float(float)>& fn) {
    const size_t start = FramesOf(at), n = FramesOf(length), frames = Frames();
    const float l = std::cos(0.5f * kPi * pan), r = std::sin(0.5f * kPi * pan);
    for (size_t i = 0; i < n; ++i) {
      const float s = fn(static_cast<float>(i) / kRate);
      const size_t index = (start + i) % frames;
      left[index] += l * s;
      right[index] += r * s;
    }
  }
};

// The tune's voice: a narrow square with a little vibrato that comes in as a note is held.
void Lead(Bus& bus, double at, double held, float note) {
  const float hz = NoteHz(note);
  const Adsr env{0.01f, 0.12f, 0.55f, 0.1f};
  auto phase = std::make_shared<Phase>();
  auto tone = std::make_shared<OnePole>();
  tone->Set(4500.0f);
  const auto h = static_cast<float>(held);
  bus.Add(at, env.Length(h), 0.6f, [=](float t) {
    const float depth = std::clamp((t - 0.12f) / 0.1f, 0.0f, 1.0f) * 0.2f;
    const float f = hz * std::pow(2.0f, depth * Sine(5.5f * t) / 12.0f);
    return 0.3f * env.At(t, h) * tone->Run(Pulse(phase->Step(f), f, 0.25f));
  });
}

// A wooden bar struck softly: the chords.
void Pluck(Bus& bus, double at, float note, float pan) {
  const float hz = NoteHz(note);
  auto a = std::make_shared<Phase>(), b = std::make_shared<Phase>(), c = std::make_shared<Phase>();
  bus.Add(at, 0.9, pan, [=](float t) {
    const float body = Sine(a->Step(hz)) * Hit(t, 0.002f, 0.22f);
    const float bright = 0.25f * Sine(b->Step(2.0f * hz)) * Hit(t, 0.002f, 0.08f) +
                         0.3f * Sine(c->Step(3.98f * hz)) * Hit(t, 0.001f, 0.03f);
    return 0.16f * (body + bright);
  });
}

void Bass(Bus& bus, double at, float note) {
  const float hz = NoteHz(note);
  auto phase = std::make_shared<Phase>();
  auto tone = std::make_shared<OnePole>();
  tone->Set(900.0f);
  constexpr float kLength = 0.23f;
  bus.Add(at, kLength, 0.5f, [=](float t) {
    const float p = phase->Step(hz);
    const float release = std::clamp((kLength - t) / 0.02f, 0.0f, 1.0f);
    return 0.42f * Hit(t, 0.004f, 0.16f) * release * tone->Run(Triangle(p) + 0.3f * Pulse(p, hz, 0.5f));
  });
}

void Kick(Bus& bus, double at) {
  auto phase = std::make_shared<Phase>();
  bus.Add(at, 0.3, 0.5f, [=](float t) {
    const float hz = 48.0f + 110.0f * std::exp(-t / 0.03f);
    return 0.5f * Sine(phase->Step(hz)) * Hit(t, 0.002f, 0.11f);
  });
}

void Snare(Bus& bus, double at, uint32_t seed, float gain) {
  auto noise = std::make_shared<Noise>(seed);
  auto band = std::make_shared<Svf>();
  band->Set(1900.0f, 0.9f);
  auto phase = std::make_shared<Phase>();
  bus.Add(at, 0.25, 0.48f, [=](float t) {
    band->Run(noise->Next());
    return gain * (0.6f * band->Band() * Hit(t, 0.001f, 0.07f) + 0.25f * Sine(phase->Step(190.0f)) * Hit(t, 0.001f, 0.04f));
  });
}

void Hat(Bus& bus, double at, uint32_t seed, float gain) {
  auto noise = std::make_shared<Noise>(seed);
  auto high = std::make_shared<Svf>();
  high->Set(8000.0f, 0.8f);
  bus.Add(at, 0.08, 0.62f, [=](float t) {
    high->Run(noise->Next());
    return gain * high->High() * Hit(t, 0.0005f, 0.018f);
  });
}

// Two echoes bouncing between the sides, a dotted eighth apart, run over the loop until
// their tails have wrapped round and settled.
void Echo(Bus& bus, float feedback) {
  const size_t delay = FramesOf(1.5 * kEighth), n = bus.Frames();
  std::vector<float> l = bus.left, r = bus.right;
  for (int pass = 0; pass < 6; ++pass) {
    for (size_t i = 0; i < n; ++i) {
      const size_t from = (i + n - delay) % n;
      l[i] = bus.left[i] + feedback * r[from];
      r[i] = bus.right[i] + feedback * l[from];
    }
  }
  bus.left = std::move(l);
  bus.right = std::move(r);
}

struct Chord {
  float bass;
  std::vector<float> notes;
};

// A tune note: a MIDI number (0 a rest) and its length in eighths.
struct TuneNote {
  float note;
  int eighths;
};

}  // namespace

Clip MakeInHouse() {
  const Chord C{48, {60, 64, 67}}, G{43, {59, 62, 67}}, Am{45, {60, 64, 69}}, F{41, {60, 65, 69}},
      G7{43, {59, 62, 65, 67}};
  const Chord* bars[kBars] = {&C, &G, &Am, &F, &C, &G, &F, &G, &Am, &F, &C, &G, &Am, &F, &G, &G7};
  const std::vector<TuneNote> tune[kBars] = {
      {{76, 2}, {79, 2}, {84, 2}, {79, 1}, {76, 1}},
      {{74, 2}, {79, 2}, {83, 4}},
      {{72, 1}, {76, 1}, {81, 2}, {79, 2}, {76, 2}},
      {{77, 2}, {81, 2}, {84, 2}, {81, 2}},
      {{79, 2}, {76, 2}, {79, 1}, {81, 1}, {79, 1}, {76, 1}},
      {{74, 3}, {71, 1}, {74, 2}, {79, 2}},
      {{81, 2}, {77, 2}, {83, 2}, {79, 2}},
      {{79, 4}, {0, 2}, {74, 2}},
      {{76, 2}, {81, 2}, {84, 2}, {83, 1}, {81, 1}},
      {{81, 4}, {77, 2}, {81, 2}},
      {{79, 2}, {76, 1}, {72, 1}, {76, 2}, {79, 2}},
      {{83, 2}, {86, 2}, {83, 2}, {79, 2}},
      {{84, 2}, {83, 1}, {81, 1}, {76, 2}, {81, 2}},
      {{84, 2}, {81, 2}, {77, 2}, {81, 2}},
      {{83, 4}, {86, 2}, {83, 2}},
      {{79, 2}, {77, 2}, {74, 2}, {71, 2}},
  };

  const size_t frames = FramesOf(kBars * kBar);
  Bus band(frames), lead(frames);
  uint32_t seed = 1000u;
  for (int bar = 0; bar < kBars; ++bar) {
    const double t0 = bar * kBar;
    const Chord& chord = *bars[bar];
    // Bass: root, fifth, octave, fifth on the beats, a pickup before the next bar.
    const float bassLine[] = {0, 7, 12, 7};
    for (int beat = 0; beat < 4; ++beat) Bass(band, t0 + beat * kBeat, chord.bass + bassLine[beat]);
    Bass(band, t0 + 3.5 * kBeat, chord.bass + 12);
    // Chords on the off-beats, spread a little across the sides.
    for (int beat = 0; beat < 4; ++beat) {
      for (size_t k = 0; k < chord.notes.size(); ++k) {
        Pluck(band, t0 + (beat + 0.5) * kBeat, chord.notes[k], 0.3f + 0.1f * static_cast<float>(k));
      }
    }
    // Drums: kick on one and three (and a bounce before three), snare on two and four,
    // hats on every eighth, a snare roll into the top of the loop.
    Kick(band, t0);
    Kick(band, t0 + 1.5 * kBeat);
    Kick(band, t0 + 2 * kBeat);
    Snare(band, t0 + kBeat, seed++, 1.0f);
    Snare(band, t0 + 3 * kBeat, seed++, 1.0f);
    if (bar == kBars - 1) {
      for (int k = 1; k < 4; ++k) Snare(band, t0 + 3 * kBeat + k * kBeat / 4, seed++, 0.5f + 0.15f * k);
    }
    for (int e = 0; e < 8; ++e) Hat(band, t0 + e * kEighth, seed++, e % 2 ? 0.22f : 0.14f);
    // The tune.
    double at = t0;
    for (const TuneNote& n : tune[bar]) {
      const double length = n.eighths * kEighth;
      if (n.note > 0) Lead(lead, at, length - 0.04, n.note);
      at += length;
    }
  }
  Echo(lead, 0.3f);

  Clip c;
  c.name = "InHouse";
  c.channels = 2;
  c.loops = true;
  c.samples.resize(frames * 2);
  for (size_t i = 0; i < frames; ++i) {
    c.samples[2 * i] = band.left[i] + lead.left[i];
    c.samples[2 * i + 1] = band.right[i] + lead.right[i];
  }
  Normalize(c, 0.6f);
  return c;
}

}  // namespace sounds
