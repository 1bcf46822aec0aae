// The software mixer: what each channel plays, at what level, and that the output does
// not depend on how the time is cut into calls.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <numeric>
#include <vector>

#include "platform/audio/AudioMixer.h"

namespace engine {
namespace {

// A clip whose every sample is its own frame number times the step (both channels), so the
// output says which frame of the clip a voice is at.
std::shared_ptr<const AudioPcm> Ramp(size_t frames, int step = 1) {
  auto pcm = std::make_shared<AudioPcm>();
  for (size_t i = 0; i < frames; ++i) {
    const auto v = static_cast<int16_t>(static_cast<int>(i) * step);
    pcm->samples.push_back(v);
    pcm->samples.push_back(v);
  }
  return pcm;
}

std::shared_ptr<const AudioPcm> Level(size_t frames, int16_t value) {
  auto pcm = std::make_shared<AudioPcm>();
  pcm->samples.assign(frames * 2, value);
  return pcm;
}

// The left channel of the next frames.
std::vector<int> Left(AudioMixer& mixer, size_t frames) {
  std::vector<int16_t> out(frames * 2);
  mixer.Mix(out.data(), frames);
  std::vector<int> left(frames);
  for (size_t i = 0; i < frames; ++i) left[i] = out[2 * i];
  return left;
}

TEST(AudioMixerTest, OneShotsOverlapAndAddUpWhileTheChannelsOwnClipPlaysOn) {
  AudioMixer mixer;
  const auto channel = mixer.AddChannel();
  mixer.Play(channel, Level(1000, 100), true);
  mixer.PlayOneShot(channel, Level(30, 1000));
  EXPECT_EQ(Left(mixer, 10), std::vector<int>(10, 1100));
  mixer.PlayOneShot(channel, Level(30, 1000));  // the first is not interrupted
  EXPECT_EQ(Left(mixer, 20), std::vector<int>(20, 2100));
  EXPECT_EQ(Left(mixer, 10), std::vector<int>(10, 1100)) << "the first has ended, the second plays on";
  EXPECT_EQ(Left(mixer, 10), std::vector<int>(10, 100));
  EXPECT_TRUE(mixer.IsPlaying(channel)) << "one-shots do not count as the channel's clip";
}

TEST(AudioMixerTest, AClipPlaysOnceOrLoopsSampleExactly) {
  AudioMixer mixer;
  const auto once = mixer.AddChannel(), looping = mixer.AddChannel();
  mixer.Play(once, Ramp(7), false);
  EXPECT_EQ(Left(mixer, 10), (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 0, 0, 0}));
  EXPECT_FALSE(mixer.IsPlaying(once)) << "it ended";
  mixer.Play(looping, Ramp(4), true);
  EXPECT_EQ(Left(mixer, 10), (std::vector<int>{0, 1, 2, 3, 0, 1, 2, 3, 0, 1}));
  EXPECT_TRUE(mixer.IsPlaying(looping));
  mixer.SetLoop(looping, false);  // it ends at the end of this pass
  EXPECT_EQ(Left(mixer, 4), (std::vector<int>{2, 3, 0, 0}));
  EXPECT_FALSE(mixer.IsPlaying(looping));
}

TEST(AudioMixerTest, AMutedChannelMovesOnInSilenceAndUnmutingDoesNotStartOver) {
  AudioMixer mixer;
  const auto channel = mixer.AddChannel(1.0f, true);
  mixer.PlayOneShot(channel, Ramp(3000));
  for (int v : Left(mixer, 1000)) ASSERT_EQ(v, 0);
  mixer.SetMute(channel, false);
  const std::vector<int> after = Left(mixer, AudioMixer::kRampFrames + 10);
  // The level glides up while the clip goes on from frame 1000: no replay from its start.
  EXPECT_LT(after.front(), 20);
  EXPECT_EQ(after.back(), 1000 + static_cast<int>(AudioMixer::kRampFrames) + 9);
  for (size_t i = 1; i < after.size(); ++i) ASSERT_GE(after[i], after[i - 1]);
}

// A voice begins at its channel's level of the moment: what is playing glides down, what
// starts just as the channel is muted (a switch's own click) is not heard at all.
TEST(AudioMixerTest, ASoundStartedAsItsChannelIsMutedIsNotHeardAtAll) {
  AudioMixer mixer;
  const auto channel = mixer.AddChannel();
  mixer.Play(channel, Level(100000, 1000), true);
  (void)Left(mixer, 10);
  mixer.SetMute(channel, true);
  mixer.PlayOneShot(channel, Level(1000, 3000));
  const std::vector<int> out = Left(mixer, AudioMixer::kRampFrames + 10);
  EXPECT_EQ(out.front(), std::lround(1000.0 * 255 / 256)) << "only the clip already playing is heard, gliding down";
  for (size_t i = 1; i < out.size(); ++i) ASSERT_LE(out[i], out[i - 1]);
  EXPECT_EQ(out.back(), 0);
}

TEST(AudioMixerTest, VolumeChangesGlideAndStopsFadeSoNothingClicks) {
  AudioMixer mixer;
  const auto channel = mixer.AddChannel();
  mixer.Play(channel, Level(100000, 10000), true);
  (void)Left(mixer, 10);
  mixer.SetVolume(channel, 0.5f);
  const std::vector<int> glide = Left(mixer, AudioMixer::kRampFrames + 10);
  EXPECT_EQ(glide.back(), 5000);
  for (size_t i = 1; i < glide.size(); ++i) ASSERT_LE(std::abs(glide[i] - glide[i - 1]), 10000 / 256 + 1) << i;

  mixer.Stop(channel);
  EXPECT_FALSE(mixer.IsPlaying(channel)) << "stopped at once";
  const std::vector<int> fade = Left(mixer, AudioMixer::kFadeFrames + 10);
  for (size_t i = 1; i < fade.size(); ++i) ASSERT_LE(std::abs(fade[i] - fade[i - 1]), 5000 / 128 + 1) << i;
  EXPECT_EQ(fade.back(), 0);
  EXPECT_EQ(mixer.VoiceCount(), 0u);
}

TEST(AudioMixerTest, TheSumSaturatesAtFullScale) {
  AudioMixer mixer;
  const auto a = mixer.AddChannel(), b = mixer.AddChannel();
  mixer.Play(a, Level(10, 30000), false);
  mixer.Play(b, Level(10, 30000), false);
  EXPECT_EQ(Left(mixer, 1), std::vector<int>{32767});
  mixer.Play(a, Level(1000, -30000), false);
  mixer.Play(b, Level(1000, -30000), false);
  (void)Left(mixer, AudioMixer::kFadeFrames);  // the replaced voices fade out
  EXPECT_EQ(Left(mixer, 1), std::vector<int>{-32768});
}

TEST(AudioMixerTest, AChannelKeepsAFewOneShotsAtOnceDroppingTheOldest) {
  AudioMixer mixer;
  const auto channel = mixer.AddChannel();
  for (size_t i = 0; i < AudioMixer::kMaxOneShots + 4; ++i) mixer.PlayOneShot(channel, Level(10000, 100));
  (void)Left(mixer, AudioMixer::kFadeFrames + 1);
  EXPECT_EQ(mixer.VoiceCount(), AudioMixer::kMaxOneShots);
  EXPECT_EQ(Left(mixer, 1), std::vector<int>{static_cast<int>(AudioMixer::kMaxOneShots) * 100});
}

TEST(AudioMixerTest, RemovingAChannelEndsItsVoicesAndOthersPlayOn) {
  AudioMixer mixer;
  const auto gone = mixer.AddChannel(), stays = mixer.AddChannel();
  mixer.Play(gone, Level(1000, 500), true);
  mixer.Play(stays, Level(1000, 7), true);
  mixer.RemoveChannel(gone);
  EXPECT_EQ(Left(mixer, 3), std::vector<int>(3, 7));
  mixer.Play(gone, Level(10, 500), false);  // an unknown channel plays nothing
  EXPECT_FALSE(mixer.IsPlaying(gone));
  EXPECT_EQ(Left(mixer, 3), std::vector<int>(3, 7));
}

// The same sounds mixed in one call or in frame-sized pieces give the same samples: a
// capture does not depend on how long the frames were.
TEST(AudioMixerTest, TheOutputDoesNotDependOnHowTheTimeIsCut) {
  const auto run = [](const std::vector<size_t>& pieces) {
    AudioMixer mixer;
    const auto loop = mixer.AddChannel(0.8f), shots = mixer.AddChannel(0.6f);
    mixer.Play(loop, Ramp(333, 37), true);
    mixer.PlayOneShot(shots, Ramp(900, -11));
    mixer.SetVolume(loop, 0.3f);
    std::vector<int16_t> all;
    for (size_t n : pieces) {
      std::vector<int16_t> out(n * 2);
      mixer.Mix(out.data(), n);
      all.insert(all.end(), out.begin(), out.end());
    }
    return all;
  };
  const std::vector<int16_t> whole = run({2205});
  EXPECT_EQ(run({735, 735, 735}), whole);
  EXPECT_EQ(run({1, 440, 441, 1000, 323}), whole);
}

}  // namespace
}  // namespace engine
