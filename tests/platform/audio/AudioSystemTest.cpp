// The audio module: a headless capture holds exactly the samples of the time that passed,
// lined up with the frames; it writes them as a WAV file; the asset store's worker
// decodes the game's sounds into the mixer's format (the music to exactly its loop,
// joining without a jump); sources play through the mixer with their settings, or keep
// their settings alone when nothing mixes.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "platform/assets/Asset.h"
#include "platform/assets/AssetStore.h"
#include "platform/audio/AudioMixer.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/EngineFixture.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

// Builds an already decoded clip: pcm is filled and bytes stays empty, so a source can play it
// without DecodeAudioClip. Every sample has the same value, which makes the expected output simply
// that value times the source's volume.
std::shared_ptr<AudioClip> LevelClip(size_t frames, int16_t value) {
  auto pcm = std::make_shared<AudioPcm>();
  pcm->samples.assign(frames * kAudioChannels, value);
  auto clip = std::make_shared<AudioClip>();
  clip->pcm = std::move(pcm);
  return clip;
}

// A file that cannot be opened reads as an empty vector, not as an error.
std::vector<uint8_t> ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// Reads a little-endian number of up to four bytes by starting at the highest byte and shifting
// down to the lowest. The bytes 44 AC 00 00 give 0xAC44, which is 44100. The range is not checked
// here: at + bytes must lie within b.
uint32_t Le(const std::vector<uint8_t>& b, size_t at, int bytes) {
  uint32_t v = 0;
  for (int i = bytes - 1; i >= 0; --i) v = v << 8 | b[at + static_cast<size_t>(i)];
  return v;
}

class AudioSystemTest : public engine_test::EngineFixture {
 protected:
  // Keeping is switched on before Install, so Kept() holds the samples from the very first step
  // and its indexes can be compared with AudioFramesAt.
  AudioSystemTest() { audio.KeepInMemory(true); }
  void SetUp() override { audio.Install(engine); }

  // A source on a new object of the scene.
  AudioSource* MakeSource(float volume = 1.0f) {
    AudioSource* source = GameObject::Create("Speaker")->AddComponent<AudioSource>();
    source->SetVolume(volume);
    return source;
  }
  size_t KeptFrames() const { return audio.Kept().size() / kAudioChannels; }
  // Samples are interleaved, so the left one is the first of its frame. The frame must be below
  // KeptFrames().
  int KeptLeft(size_t frame) const { return audio.Kept()[frame * kAudioChannels]; }

  AudioSystem audio{AudioOutput::Capture};
};

TEST_F(AudioSystemTest, ACaptureHoldsExactlyTheSamplesOfTheTimeThatPassed) {
  ASSERT_EQ(audio.Output(), AudioOutput::Capture);
  StepFrames(60);
  EXPECT_EQ(KeptFrames(), 44100u) << "one second of 60 frames";
  // Uneven steps on purpose: 7000 us is 308.7 samples and 1 us is far less than one. The total
  // must still match the whole time passed, so the rounding of single steps may not add up.
  for (const int64_t us : {7000, 13001, 250000, 1}) engine.Step(us);
  EXPECT_EQ(static_cast<int64_t>(KeptFrames()), AudioFramesAt(engine.time().unscaledTimeUs));
  engine.SetTimeScale(0.0f);  // a paused game still sounds
  StepFrames(6);
  EXPECT_EQ(static_cast<int64_t>(KeptFrames()), AudioFramesAt(engine.time().unscaledTimeUs));
}

TEST_F(AudioSystemTest, ASoundStartsInTheCaptureAtTheGameTimeItWasPlayed) {
  AudioSource* source = MakeSource();
  StepFrames(10);
  // Taken between two steps, when everything before this moment has been mixed. The sound must
  // therefore begin at exactly the sample AudioFramesAt gives for it, with silence one sample
  // earlier.
  const int64_t playedAt = engine.time().unscaledTimeUs;
  source->PlayOneShot(LevelClip(2000, 1234));
  StepFrames(10);
  const auto first = static_cast<size_t>(AudioFramesAt(playedAt));
  EXPECT_EQ(KeptLeft(first - 1), 0);
  EXPECT_EQ(KeptLeft(first), 1234);
  EXPECT_EQ(KeptLeft(first + 1999), 1234);
  EXPECT_EQ(KeptLeft(first + 2000), 0) << "played once";
}

TEST_F(AudioSystemTest, ASourcePlaysThroughTheMixerWithItsSettingsUntilItIsDestroyed) {
  AudioSource* source = MakeSource(0.5f);
  source->SetLoop(true);
  // The clip of 100 frames is much shorter than a step of about 735, so sound at the end of the
  // step shows that it loops. The level is 10000 * 0.5 = 5000.
  source->clip = LevelClip(100, 10000);
  source->Play();
  EXPECT_TRUE(source->isPlaying());
  StepFrames(1);
  EXPECT_EQ(KeptLeft(KeptFrames() - 1), 5000) << "at its volume, looping";
  source->SetMute(true);
  // Level changes glide in the mixer, so the last sample is read after two whole steps, when the
  // glide is over.
  StepFrames(2);
  EXPECT_EQ(KeptLeft(KeptFrames() - 1), 0) << "muted";
  EXPECT_TRUE(source->isPlaying()) << "a muted source plays on";
  source->SetMute(false);
  StepFrames(2);
  EXPECT_EQ(KeptLeft(KeptFrames() - 1), 5000);
  Destroy(&source->gameObject());
  StepFrames(2);
  EXPECT_EQ(KeptLeft(KeptFrames() - 1), 0) << "its loop ended with it";
  EXPECT_EQ(audio.Mixer()->VoiceCount(), 0u);
}

TEST_F(AudioSystemTest, WritesWhatItMixesToAWavFile) {
  // The process id keeps test processes running at the same time from writing to one file.
  const fs::path file = fs::temp_directory_path() / ("dogjump_capture_" + std::to_string(::getpid()) + ".wav");
  std::string error;
  ASSERT_TRUE(audio.WriteTo(file.string(), error)) << error;
  MakeSource()->PlayOneShot(LevelClip(5000, -321));
  StepFrames(30);
  // Offset 40 holds the size of the sample data. It stays 0 while recording, because the size is
  // known only once CloseFile is called.
  EXPECT_EQ(Le(ReadFile(file), 40, 4), 0u) << "the header is completed at the end";
  const std::vector<int16_t> kept = audio.Kept();
  audio.CloseFile();
  const std::vector<uint8_t> done = ReadFile(file);
  // A header of 44 bytes, then two bytes per sample. Thirty steps make 22050 frames of two
  // channels, so 88200 bytes of data and 88244 in all.
  ASSERT_EQ(done.size(), 44 + kept.size() * 2);
  EXPECT_EQ(std::string(done.begin(), done.begin() + 4), "RIFF");
  EXPECT_EQ(std::string(done.begin() + 8, done.begin() + 16), "WAVEfmt ");
  EXPECT_EQ(Le(done, 22, 2), 2u) << "channels";
  EXPECT_EQ(Le(done, 24, 4), 44100u) << "sample rate";
  EXPECT_EQ(Le(done, 34, 2), 16u) << "bits";
  EXPECT_EQ(Le(done, 40, 4), 22050u * 4) << "half a second of data";
  // Le returns an unsigned value, so the cast restores the sign: -321 is stored as 0xFEBF, which
  // reads as 65215 and becomes -321 again.
  for (size_t i = 0; i < kept.size(); ++i) ASSERT_EQ(static_cast<int16_t>(Le(done, 44 + 2 * i, 2)), kept[i]) << i;
  fs::remove(file);

  EXPECT_FALSE(audio.WriteTo("/nonexistent-folder/run.wav", error));
  EXPECT_NE(error.find("cannot write /nonexistent-folder/run.wav"), std::string::npos) << error;
}

// Needs the fixture's capturing system: with AudioOutput::Off the same function accepts any bytes,
// as the next test shows. A failed decode must leave pcm null and say why.
TEST_F(AudioSystemTest, BytesThatAreNotASoundDoNotDecode) {
  AudioClip clip;
  clip.bytes = {'n', 'o', 't', ' ', 'a', ' ', 's', 'o', 'u', 'n', 'd'};
  std::string error;
  EXPECT_FALSE(DecodeAudioClip(clip, error));
  EXPECT_FALSE(error.empty());
  EXPECT_EQ(clip.pcm, nullptr);
}

// A plain TEST without the fixture, whose own audio system would be capturing. There is no mixer
// to ask here, so the source itself has to remember its volume, its mute and whether it is
// playing.
TEST(AudioSystemOffTest, WithNothingMixingASourceKeepsItsSettingsAndPlaysFromPlayToStop) {
  engine_test::QuietConsole quiet;
  AudioSystem off(AudioOutput::Off);
  EXPECT_EQ(off.Mixer(), nullptr);
  AudioClip undecoded;
  undecoded.bytes = {1, 2, 3};
  std::string error;
  EXPECT_TRUE(DecodeAudioClip(undecoded, error)) << "nothing decodes: the bytes stay";
  EXPECT_EQ(undecoded.bytes.size(), 3u);

  Engine engine;
  AudioSource* source = GameObject::Create("Speaker")->AddComponent<AudioSource>();
  source->Play();
  EXPECT_FALSE(source->isPlaying()) << "no clip";
  // The clip still has no pcm, yet Play counts as playing: without a mixer, having a clip is
  // enough.
  source->clip = std::make_shared<AudioClip>(undecoded);
  source->SetVolume(0.25f);
  source->SetMute(true);
  source->Play();
  EXPECT_TRUE(source->isPlaying());
  EXPECT_FLOAT_EQ(source->volume(), 0.25f);
  EXPECT_TRUE(source->mute());
  source->Stop();
  EXPECT_FALSE(source->isPlaying());
}

#ifdef DOGJUMP_TEST_CATALOG
// The game's sounds, loaded through the real address map as the game loads them.
class GameSoundsTest : public AudioSystemTest {
 protected:
  void SetUp() override {
    // The audio system is set up before the store exists, and TearDown goes the other way round,
    // so the store never outlives the set-up it loads into.
    AudioSystemTest::SetUp();
    store = std::make_unique<AssetStore>(engine, DOGJUMP_TEST_CATALOG);
    store->SetLockstep(true);
  }
  void TearDown() override {
    store.reset();
    AudioSystemTest::TearDown();
  }
  // Steps the engine until the load is done, giving up after 100 steps so that a stuck load fails
  // instead of hanging. The expectations do not stop the test and the cast gives null for another
  // kind of asset, so callers must check the result.
  std::shared_ptr<AudioClip> Load(const std::string& address) {
    LoadHandle load = store->Load(address, AssetKind::Audio);
    for (int i = 0; i < 100 && !load.IsDone(); ++i) StepFrames(1);
    EXPECT_TRUE(load.IsDone()) << address;
    EXPECT_EQ(load.Error(), "") << address;
    return std::dynamic_pointer_cast<AudioClip>(load.Result());
  }
  std::unique_ptr<AssetStore> store;
};

TEST_F(GameSoundsTest, TheStoreDecodesEverySoundIntoTheMixersFormat) {
  size_t sounds = 0;
  for (const auto& [address, locations] : store->Catalog()) {
    if (!address.starts_with("Assets/Music/Sound/")) continue;
    SCOPED_TRACE(address);
    ++sounds;
    const std::vector<uint8_t> file = ReadFile(store->FileOf(address));
    ASSERT_GE(file.size(), 44u);
    // Data bytes divided by two bytes per sample and the file's own channel count: 88200 bytes are
    // 44100 frames in mono but 22050 in stereo. This relies on 16-bit files with a 44-byte header.
    const uint32_t fileFrames = Le(file, 40, 4) / (2 * Le(file, 22, 2));
    std::shared_ptr<AudioClip> clip = Load(address);
    ASSERT_TRUE(clip && clip->pcm);
    EXPECT_EQ(clip->pcm->Frames(), fileFrames) << "every frame, at the same rate, in two channels";
    EXPECT_TRUE(clip->bytes.empty()) << "the file's bytes were let go";
  }
  // Without this count, a prefix matching no address would let the loop pass having checked
  // nothing.
  EXPECT_EQ(sounds, 12u);
}

TEST_F(GameSoundsTest, TheMusicDecodesToExactlyItsLoopAndJoinsWithoutAJump) {
  std::shared_ptr<AudioClip> music = Load("Assets/Music/BGM/InHouse.mp3");
  ASSERT_TRUE(music && music->pcm);
  const AudioPcm& pcm = *music->pcm;
  ASSERT_EQ(pcm.Frames(), 32u * 44100) << "32 s to the sample: no encoder gap at either end";
  for (size_t c = 0; c < kAudioChannels; ++c) {
    std::vector<int> steps;
    // Collects the jump between neighbouring samples of one channel; the stride of 2 keeps left
    // and right apart.
    for (size_t i = 0; i + 1 < pcm.Frames(); ++i) {
      steps.push_back(std::abs(pcm.samples[(i + 1) * 2 + c] - pcm.samples[i * 2 + c]));
    }
    std::sort(steps.begin(), steps.end());
    // The 99th percentile of the sorted steps. The limit comes from the music itself, so it fits
    // loud and quiet music alike and a few sharp attacks do not raise it.
    const int usual = steps[steps.size() * 99 / 100];
    // When looping, the last frame is followed by the first, so this is the step heard at the
    // join.
    const int seam = std::abs(pcm.samples[c] - pcm.samples[(pcm.Frames() - 1) * 2 + c]);
    EXPECT_LE(seam, usual) << "channel " << c << ": the loop point jumps more than 99% of the music's steps";
  }
}
#endif

}  // namespace
}  // namespace engine
