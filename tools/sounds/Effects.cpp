// The sound effects. Each is drawn sample by sample from the building blocks in
// Synth.h, then normalized to its peak level.
#include <algorithm>
#include <functional>
#include <memory>
#include <tuple>

#include "Sounds.h"

namespace sounds {
namespace {

// Effects peak a little below full scale; the loops, which go on under everything else,
// lower.
constexpr float kEffectPeak = 0.72f;

Clip Mono(const char* name, double seconds) {
  Clip c;
  c.name = name;
  c.samples.assign(FramesOf(seconds), 0.0f);
  return c;
}

// Adds fn(t) for t from `at` seconds on, for `length` seconds, into the clip (wrapping
// round its end when it loops).
void Add(Clip& c, float at, float length, const std::function<float(float)>& fn) {
  const size_t start = FramesOf(at), n = FramesOf(length), frames = c.Frames();
  for (size_t i = 0; i < n; ++i) {
    size_t index = start + i;
    if (index >= frames) {
      if (!c.loops) break;
      index %= frames;
    }
    c.samples[index] += fn(static_cast<float>(i) / kRate);
  }
}

// A tone of a few partials (frequency ratios and levels) under a hit envelope.
void Tone(Clip& c, float at, float hz, float tau, std::initializer_list<std::pair<float, float>> partials,
          float gain = 1.0f) {
  std::vector<std::pair<float, float>> p(partials);
  Add(c, at, tau * 7.0f, [=](float t) {
    float s = 0.0f;
    for (size_t k = 0; k < p.size(); ++k) s += p[k].second * Sine(hz * p[k].first * t) * std::exp(-t * k / tau);
    return gain * s * Hit(t, 0.002f, tau);
  });
}

// Sparkles: bright noise that flickers, for the coin showers and the chest.
void Sparkle(Clip& c, float at, float length, uint32_t seed, float gain) {
  auto noise = std::make_shared<Noise>(seed);
  auto filter = std::make_shared<Svf>();
  filter->Set(7000.0f, 1.2f);
  Add(c, at, length, [=](float t) {
    filter->Run(noise->Next());
    const float flicker = 0.5f + 0.5f * Sine(23.0f * t);
    const float env = std::sin(kPi * std::min(t / length, 1.0f));
    return gain * filter->Band() * flicker * env;
  });
}

// Two quick notes going up: a friendly pop.
Clip ButtonYes() {
  Clip c = Mono("ButtonYes", 0.18);
  Tone(c, 0.0f, NoteHz(88), 0.025f, {{1.0f, 1.0f}, {2.0f, 0.25f}});
  Tone(c, 0.05f, NoteHz(93), 0.03f, {{1.0f, 1.0f}, {2.0f, 0.25f}});
  return c;
}

// Two soft notes going down, rounder than the yes.
Clip ButtonNo() {
  Clip c = Mono("ButtonNo", 0.16);
  for (const auto& [at, note] : {std::pair{0.0f, 81.0f}, std::pair{0.055f, 76.0f}}) {
    const float hz = NoteHz(note);
    Add(c, at, 0.1f, [hz](float t) { return 0.9f * Triangle(hz * t) * Hit(t, 0.002f, 0.03f); });
  }
  return c;
}

// A till: the drawer's clack, then two bells.
Clip CostMoney() {
  Clip c = Mono("CostMoney", 0.55);
  auto noise = std::make_shared<Noise>(11u);
  auto filter = std::make_shared<Svf>();
  filter->Set(3200.0f, 2.0f);
  Add(c, 0.0f, 0.05f, [=](float t) {
    filter->Run(noise->Next());
    return 1.4f * filter->Band() * Hit(t, 0.001f, 0.008f) + 0.5f * Sine(180.0f * t) * Hit(t, 0.001f, 0.01f);
  });
  // Bell partials: a struck bar rings inharmonically.
  Tone(c, 0.06f, NoteHz(96), 0.12f, {{1.0f, 1.0f}, {2.76f, 0.45f}, {5.40f, 0.2f}}, 0.6f);
  Tone(c, 0.1f, NoteHz(100), 0.14f, {{1.0f, 1.0f}, {2.76f, 0.45f}, {5.40f, 0.2f}}, 0.6f);
  return c;
}

// A happy bark: a falling voiced sound through the formants of an open mouth.
Clip Doge() {
  Clip c = Mono("Doge", 0.38);
  auto phase = std::make_shared<Phase>();
  auto noise = std::make_shared<Noise>(7u);
  auto f1 = std::make_shared<Svf>(), f2 = std::make_shared<Svf>(), f3 = std::make_shared<Svf>();
  f1->Set(650.0f, 3.0f);
  f2->Set(1250.0f, 4.0f);
  f3->Set(2700.0f, 5.0f);
  Add(c, 0.0f, 0.36f, [=](float t) {
    const float pitch = t < 0.1f ? 560.0f - 2600.0f * t : 300.0f - 250.0f * (t - 0.1f);
    const float hz = std::max(pitch, 200.0f);
    const float source = Saw(phase->Step(hz), hz) + 0.35f * noise->Next();
    f1->Run(source);
    f2->Run(source);
    f3->Run(source);
    const float growl = 1.0f + 0.3f * Sine(42.0f * t);
    const float env = t < 0.012f ? t / 0.012f : (t < 0.1f ? 1.0f : std::exp(-(t - 0.1f) / 0.05f));
    return growl * env * (f1->Band() + 0.7f * f2->Band() + 0.3f * f3->Band());
  });
  return c;
}

// One coin: a short note and a higher ringing one.
void Coin(Clip& c, float at, float first, float second, float gain) {
  for (const auto& [offset, note, length] : {std::tuple{0.0f, first, 0.075f}, std::tuple{0.075f, second, 0.5f}}) {
    const float hz = NoteHz(note), len = length;
    auto phase = std::make_shared<Phase>();
    Add(c, at + offset, len, [=](float t) {
      const float tail = len > 0.1f ? Hit(t, 0.002f, 0.14f)
                                    : std::min(t / 0.002f, 1.0f) * std::clamp((len - t) / 0.004f, 0.0f, 1.0f);
      return gain * tail * (0.55f * Pulse(phase->Step(hz), hz, 0.5f) + 0.45f * Sine(hz * t));
    });
  }
}

Clip EarnNormal() {
  Clip c = Mono("EarnNormal", 0.6);
  Coin(c, 0.0f, 83.0f, 88.0f, 1.0f);
  return c;
}

// A shower of coins climbing up, with sparkles and a chime at the top.
Clip EarnX2() {
  Clip c = Mono("EarnX2", 1.3);
  const float notes[][2] = {{83, 88}, {86, 91}, {88, 93}, {91, 96}, {95, 100}};
  for (size_t i = 0; i < std::size(notes); ++i) Coin(c, 0.09f * i, notes[i][0], notes[i][1], 0.6f);
  Sparkle(c, 0.05f, 0.9f, 21u, 0.5f);
  Tone(c, 0.5f, NoteHz(96), 0.2f, {{1.0f, 1.0f}, {2.0f, 0.3f}, {3.0f, 0.15f}}, 0.45f);
  Tone(c, 0.5f, NoteHz(100), 0.2f, {{1.0f, 1.0f}, {2.0f, 0.3f}}, 0.35f);
  return c;
}

// The jetpack: rumble, a fluttering roar and hiss, 1.2 s that loop.
Clip Jetpack() {
  constexpr double kLoop = 1.2, kOverlap = 0.1;
  Clip c = Mono("Jetpack", kLoop + kOverlap);
  Noise noise(31u);
  Svf rumble, roar, hiss;
  rumble.Set(170.0f, 0.7f);
  roar.Set(750.0f, 0.8f);
  hiss.Set(3200.0f, 0.7f);
  for (size_t i = 0; i < c.Frames(); ++i) {
    const float t = static_cast<float>(i) / kRate;
    const float n = noise.Next();
    rumble.Run(n);
    roar.Run(n);
    hiss.Run(n);
    // 15 Hz repeats a whole number of times in the loop, so the flutter has no seam.
    const float flutter = 1.0f + 0.3f * Sine(15.0f * t);
    c.samples[i] = 2.2f * rumble.Low() + 0.9f * flutter * roar.Band() + 0.25f * hiss.High();
  }
  FoldLoop(c, FramesOf(kOverlap));
  c.loops = true;
  Normalize(c, 0.55f);
  return c;
}

// A whoosh: noise through a band that sweeps up and back as it swells and fades.
Clip Jump() {
  Clip c = Mono("Jump", 0.45);
  Noise noise(41u);
  Svf band;
  for (size_t i = 0; i < c.Frames(); ++i) {
    const float x = static_cast<float>(i) / static_cast<float>(c.Frames());
    const float hz = 350.0f * std::pow(7.0f, std::sin(kPi * std::min(x * 1.3f, 1.0f) * 0.5f));
    band.Set(hz, 2.5f);
    band.Run(noise.Next());
    const float env = std::pow(std::sin(kPi * x), 1.5f);
    c.samples[i] = env * band.Band();
  }
  return c;
}

// A thud: a falling low tone with a muffled knock and a little dust.
Clip Land() {
  Clip c = Mono("Land", 0.5);
  auto phase = std::make_shared<Phase>();
  Add(c, 0.0f, 0.5f, [=](float t) {
    const float hz = 40.0f + 80.0f * std::exp(-t / 0.05f);
    return Sine(phase->Step(hz)) * Hit(t, 0.003f, 0.09f);
  });
  auto noise = std::make_shared<Noise>(51u);
  auto low = std::make_shared<Svf>(), dust = std::make_shared<Svf>();
  low->Set(420.0f, 0.8f);
  dust->Set(2200.0f, 1.0f);
  Add(c, 0.0f, 0.3f, [=](float t) {
    const float n = noise->Next();
    low->Run(n);
    dust->Run(n);
    return 0.9f * low->Low() * Hit(t, 0.002f, 0.04f) + 0.15f * dust->Band() * Hit(t, 0.01f, 0.05f);
  });
  return c;
}

// A chest: the lid creaks open, the latch clunks, and something magic glitters inside.
Clip TreasureOpen() {
  Clip c = Mono("TreasureOpen", 1.5);
  auto noise = std::make_shared<Noise>(61u);
  auto wood1 = std::make_shared<Svf>(), wood2 = std::make_shared<Svf>();
  wood1->Set(900.0f, 6.0f);
  wood2->Set(1750.0f, 8.0f);
  auto next = std::make_shared<float>(0.0f);
  // The creak: a slow, uneven train of clicks (stick and slip) that speeds up.
  Add(c, 0.0f, 0.45f, [=](float t) {
    float pulse = 0.0f;
    if (t >= *next) {
      pulse = 1.0f;
      *next = t + 1.0f / (55.0f + 80.0f * t / 0.45f) * (1.0f + 0.25f * noise->Next());
    }
    wood1->Run(pulse);
    wood2->Run(pulse);
    const float env = std::sin(kPi * t / 0.45f);
    return 2.5f * env * (wood1->Band() + 0.6f * wood2->Band());
  });
  // The latch.
  Add(c, 0.45f, 0.12f, [=](float t) {
    return 0.8f * Sine(190.0f * t) * Hit(t, 0.001f, 0.025f) + 0.35f * noise->Next() * Hit(t, 0.0005f, 0.006f);
  });
  // The glitter: a rising arpeggio of bells over sparkles.
  const float notes[] = {84, 88, 91, 96};
  for (size_t i = 0; i < std::size(notes); ++i) {
    Tone(c, 0.52f + 0.08f * i, NoteHz(notes[i]), 0.18f, {{1.0f, 1.0f}, {2.76f, 0.3f}}, 0.35f);
  }
  Sparkle(c, 0.5f, 0.62f, 67u, 0.35f);
  return c;
}

// Paws on the street: a galloping pair of steps twice in 0.6 s, that loops.
Clip Run() {
  Clip c = Mono("Run", 0.6);
  c.loops = true;
  const struct {
    float at, gain, pitch;
  } steps[] = {{0.05f, 1.0f, 95.0f}, {0.13f, 0.7f, 85.0f}, {0.35f, 0.9f, 92.0f}, {0.43f, 0.65f, 82.0f}};
  uint32_t seed = 71u;
  for (const auto& s : steps) {
    auto noise = std::make_shared<Noise>(seed++);
    auto knock = std::make_shared<Svf>(), scuff = std::make_shared<Svf>();
    knock->Set(1200.0f, 0.8f);
    scuff->Set(3000.0f, 1.2f);
    auto phase = std::make_shared<Phase>();
    const float gain = s.gain, pitch = s.pitch;
    Add(c, s.at, 0.16f, [=](float t) {
      const float n = noise->Next();
      knock->Run(n);
      scuff->Run(n);
      const float thump = Sine(phase->Step(pitch - 30.0f * t / 0.16f)) * Hit(t, 0.002f, 0.035f);
      return gain * (thump + 0.8f * knock->Low() * Hit(t, 0.001f, 0.02f) + 0.2f * scuff->Band() * Hit(t, 0.001f, 0.015f));
    });
  }
  Normalize(c, 0.6f);
  return c;
}

// A fanfare: three short brass notes and a long chord, with a drum and a cymbal.
Clip Reward() {
  Clip c = Mono("Reward", 1.45);
  const Adsr brassEnv{0.02f, 0.1f, 0.8f, 0.12f};
  auto brass = [&](float at, float held, float note, float gain) {
    const float hz = NoteHz(note);
    auto a = std::make_shared<Phase>(), b = std::make_shared<Phase>();
    auto filter = std::make_shared<Svf>();
    Add(c, at, brassEnv.Length(held), [=](float t) {
      // The brightness swells in with the note, as a player's breath does.
      filter->Set(900.0f + 2800.0f * std::min(t / 0.06f, 1.0f), 0.9f);
      filter->Run(Saw(a->Step(hz), hz) + Saw(b->Step(hz * 1.004f), hz * 1.004f));
      return gain * brassEnv.At(t, held) * filter->Low();
    });
  };
  brass(0.0f, 0.1f, 67.0f, 0.5f);
  brass(0.14f, 0.1f, 67.0f, 0.5f);
  brass(0.28f, 0.1f, 67.0f, 0.5f);
  for (float note : {72.0f, 76.0f, 79.0f}) brass(0.42f, 0.85f, note, 0.4f);
  Tone(c, 0.42f, 98.0f, 0.3f, {{1.0f, 1.0f}, {1.5f, 0.3f}}, 0.7f);
  auto noise = std::make_shared<Noise>(81u);
  auto hiss = std::make_shared<Svf>();
  hiss->Set(6000.0f, 0.7f);
  Add(c, 0.42f, 1.0f, [=](float t) {
    hiss->Run(noise->Next());
    return 0.25f * hiss->High() * Hit(t, 0.003f, 0.35f);
  });
  return c;
}

}  // namespace

std::vector<Clip> MakeEffects() {
  std::vector<Clip> clips;
  for (Clip (*make)() : {ButtonYes, ButtonNo, CostMoney, Doge, EarnNormal, EarnX2, Jetpack, Jump, Land, TreasureOpen,
                         Run, Reward}) {
    Clip c = make();
    if (!c.loops) {
      FadeEnd(c, 0.03);
      Normalize(c, kEffectPeak);
    }
    clips.push_back(std::move(c));
  }
  return clips;
}

}  // namespace sounds
