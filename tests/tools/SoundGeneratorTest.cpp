// The sound generator. Every sound the game names is made, as long as its use needs; each
// is loud enough without clipping; the one-shots start and end in silence and the loops
// join without a jump; the music's MP3 tag trims it to exactly the loop; one fresh run
// gives the build's bytes again.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "Encode.h"
#include "Generator.h"
#include "Sounds.h"

namespace fs = std::filesystem;

namespace {

// Set by a compile definition to the folder the build generated into. The fresh run at the end
// compares against it; the other tests work on clips made in memory.
const fs::path kBuilt = DOGJUMP_GENERATED_ASSETS;

// The clips are made on the first call and shared by the tests after that, const so that none can
// alter them for another. The effects keep their order and InHouse comes last, which the first
// test relies on when it compares by index.
const std::vector<sounds::Clip>& Clips() {
  static const std::vector<sounds::Clip> clips = [] {
    std::vector<sounds::Clip> c = sounds::MakeEffects();
    c.push_back(sounds::MakeInHouse());
    return c;
  }();
  return clips;
}

const sounds::Clip& ClipNamed(const std::string& name) {
  for (const sounds::Clip& c : Clips()) {
    if (c.name == name) return c;
  }
  throw std::runtime_error("no clip " + name);
}

// A file that can't be opened gives an empty string, not an error, so callers need a check of
// their own for a missing file.
std::string ReadBytes(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// The samples as the files hold them.
std::vector<int> Quantized(const sounds::Clip& c) {
  std::vector<int> q(c.samples.size());
  // Full scale is 32767: 1.0 becomes 32767 and -1.0 becomes -32767. A sample of 1.2 would round to
  // 39321 and is held at 32767, so an overdriven clip shows up as a peak at the limit.
  for (size_t i = 0; i < q.size(); ++i) q[i] = std::clamp(static_cast<int>(std::lround(c.samples[i] * 32767.0f)), -32768, 32767);
  return q;
}

TEST(SoundGenerator, MakesEverySoundTheGameNamesAsLongAsItsUseNeeds) {
  const struct {
    const char* name;
    double minSeconds, maxSeconds;
    bool loops;
    int channels;
  } expected[] = {
      {"ButtonYes", 0.05, 0.3, false, 1}, {"ButtonNo", 0.05, 0.3, false, 1},   {"CostMoney", 0.2, 1.0, false, 1},
      {"Doge", 0.15, 0.8, false, 1},      {"EarnNormal", 0.2, 1.0, false, 1},  {"EarnX2", 0.4, 1.5, false, 1},
      {"Jetpack", 0.5, 3.0, true, 1},     {"Jump", 0.2, 0.8, false, 1},        {"Land", 0.2, 1.0, false, 1},
      {"TreasureOpen", 0.5, 2.0, false, 1}, {"Run", 0.3, 2.0, true, 1},        {"Reward", 0.8, 2.5, false, 1},
      {"InHouse", 30.0, 60.0, true, 2},
  };
  // This must stop the test on a mismatch, because the loop indexes Clips() by the table's
  // positions.
  ASSERT_EQ(Clips().size(), std::size(expected));
  for (size_t i = 0; i < std::size(expected); ++i) {
    const sounds::Clip& c = Clips()[i];
    SCOPED_TRACE(expected[i].name);
    EXPECT_EQ(c.name, expected[i].name) << "in the game's order";
    EXPECT_GE(c.Seconds(), expected[i].minSeconds);
    EXPECT_LE(c.Seconds(), expected[i].maxSeconds);
    EXPECT_EQ(c.loops, expected[i].loops);
    EXPECT_EQ(c.channels, expected[i].channels);
  }
}

TEST(SoundGenerator, EverySoundIsLoudEnoughAndNeverClips) {
  for (const sounds::Clip& c : Clips()) {
    SCOPED_TRACE(c.name);
    const std::vector<int> q = Quantized(c);
    // Peak and energy run over the interleaved samples of both channels together. A passing peak
    // lies from 13107 to 31128, so a sample clamped to 32767 fails the upper bound.
    int peak = 0;
    double energy = 0.0;
    for (int s : q) {
      peak = std::max(peak, std::abs(s));
      energy += static_cast<double>(s) * s;
    }
    const double rms = std::sqrt(energy / static_cast<double>(q.size())) / 32767.0;
    EXPECT_GE(peak, 0.4 * 32767) << "too quiet to hear over the music";
    EXPECT_LE(peak, 0.95 * 32767) << "headroom for the mix";
    EXPECT_GT(rms, 0.02) << "mostly silence";
  }
}

TEST(SoundGenerator, OneShotsStartAndEndInSilence) {
  for (const sounds::Clip& c : Clips()) {
    if (c.loops) continue;
    SCOPED_TRACE(c.name);
    EXPECT_LT(std::fabs(c.samples.front()), 0.01f) << "a click on the first sample";
    EXPECT_LT(std::fabs(c.samples.back()), 0.01f) << "cut off at the end";
  }
}

TEST(SoundGenerator, LoopsRunFromTheirEndIntoTheirStartWithoutAJump) {
  for (const sounds::Clip& c : Clips()) {
    if (!c.loops) continue;
    SCOPED_TRACE(c.name);
    const auto ch = static_cast<size_t>(c.channels);
    const size_t frames = c.Frames();
    for (size_t k = 0; k < ch; ++k) {
      // Samples are interleaved, so channel k of frame i sits at i * ch + k, and each channel is
      // judged by its own steps.
      std::vector<float> steps;
      for (size_t i = 0; i + 1 < frames; ++i) steps.push_back(std::fabs(c.samples[(i + 1) * ch + k] - c.samples[i * ch + k]));
      std::sort(steps.begin(), steps.end());
      // The 99th percentile is used instead of the largest step, so that one stray jump inside the
      // clip can't excuse a jump at the seam. With 1000 steps this is index 990, leaving nine
      // steps above it.
      const float usual = steps[steps.size() * 99 / 100];
      const float seam = std::fabs(c.samples[k] - c.samples[(frames - 1) * ch + k]);
      EXPECT_LE(seam, usual) << "channel " << k << ": the step over the loop point is larger than 99% of its steps";
    }
  }
}

// MPEG-1 layer III frames from the second on (the first carries the tag), for a stream of
// one sample rate.
size_t AudioFrames(const std::string& mp3) {
  static const int kKbps[16] = {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 0};
  size_t at = 0, frames = 0;
  while (at + 4 <= mp3.size()) {
    const auto b = [&](size_t i) { return static_cast<unsigned char>(mp3[at + i]); };
    // The mask drops the lowest bit, so both 0xFA and 0xFB pass as the second header byte.
    // Anything else ends the walk, and the size check after the loop then reports the bytes left
    // over.
    if (b(0) != 0xFF || (b(1) & 0xFE) != 0xFA) break;
    const int kbps = kKbps[b(2) >> 4];
    if (kbps == 0 || (b(2) & 0x0C) != 0) break;  // 44.1 kHz only
    // The frame length in bytes is rounded down, plus one if the header's padding bit is set: at
    // 128 kbps that is 417 or 418.
    at += static_cast<size_t>(144 * kbps * 1000 / 44100 + ((b(2) >> 1) & 1));
    ++frames;
  }
  EXPECT_EQ(at, mp3.size()) << "the stream is whole frames";
  return frames - 1;
}

TEST(SoundGenerator, TheMusicsTagTrimsItToExactlyTheLoop) {
  const sounds::Clip& music = ClipNamed("InHouse");
  const std::string mp3 = sounds::EncodeMp3(music);
  const size_t lame = mp3.find("LAME");
  ASSERT_NE(lame, std::string::npos);
  const auto byte = [&](size_t i) { return static_cast<unsigned char>(mp3[lame + i]); };
  // Three bytes hold two 12-bit numbers, delay first. Bytes 0x48 0x01 0x20 would give a delay of
  // 0x480 = 1152 and a padding of 0x120 = 288.
  const size_t delay = static_cast<size_t>(byte(21) << 4 | byte(22) >> 4);
  const size_t padding = static_cast<size_t>((byte(22) & 0x0F) << 8 | byte(23));
  EXPECT_GT(delay, 1152u) << "a frame of the loop's end runs in before its start";
  // Each frame decodes to 1152 samples per channel. For example, 89 frames give 102528; a delay of
  // 1728 and a padding of 800 leave a loop of 100000.
  EXPECT_EQ(AudioFrames(mp3) * 1152 - delay - padding, music.Frames());
}

TEST(SoundGenerator, AFreshRunWritesTheBuildsBytesAgain) {
  // The process id keeps runs at the same time apart, and the folder is emptied first in case an
  // earlier process had the same id.
  const fs::path dir = fs::temp_directory_path() / ("dogjump_sounds_" + std::to_string(::getpid()));
  fs::remove_all(dir);
  const sounds::GenerateResult r = sounds::GenerateSounds(dir);
  ASSERT_TRUE(r.ok) << r.error;
  ASSERT_EQ(r.files.size(), 13u);
  for (const sounds::WrittenFile& f : r.files) {
    SCOPED_TRACE(f.path);
    const std::string fresh = ReadBytes(dir / f.path);
    // Checking the size against the reported count catches a file that was never written, which
    // would otherwise read as an empty string.
    EXPECT_EQ(fresh.size(), f.bytes);
    EXPECT_TRUE(fresh == ReadBytes(kBuilt / f.path)) << "differs from the build's";
  }
  fs::remove_all(dir);
}

}  // namespace
