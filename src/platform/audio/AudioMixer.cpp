/*
 * Mixes 16-bit clips in software: the public calls change channels under the mutex, and Mix, under
 * the same mutex, sums voices into the float buffer sum_ through Render, then converts the sum to
 * 16-bit output. A channel has one main voice, flagged by hasMain, and a list of others for
 * one-shots and voices fading out. Stopping or replacing the main voice moves it into that list,
 * where Render fades it and reports its end so that Mix can drop it. Find, Release and Render take
 * no lock and rely on their callers holding it.
 */
#include "platform/audio/AudioMixer.h"

#include <algorithm>

namespace engine {

AudioMixer::ChannelId AudioMixer::AddChannel(float volume, bool mute) {
  std::lock_guard lock(mutex_);
  Channel c;
  // Counting starts at 1, which leaves 0 free, and a removed channel's id is not handed to the
  // next one.
  c.id = nextId_++;
  c.volume = std::clamp(volume, 0.0f, 1.0f);
  c.mute = mute;
  channels_.push_back(std::move(c));
  return channels_.back().id;
}

void AudioMixer::RemoveChannel(ChannelId channel) {
  std::lock_guard lock(mutex_);
  std::erase_if(channels_, [channel](const Channel& c) { return c.id == channel; });
}

AudioMixer::Channel* AudioMixer::Find(ChannelId channel) {
  for (Channel& c : channels_) {
    if (c.id == channel) return &c;
  }
  return nullptr;
}

const AudioMixer::Channel* AudioMixer::Find(ChannelId channel) const {
  return const_cast<AudioMixer*>(this)->Find(channel);
}

void AudioMixer::SetVolume(ChannelId channel, float volume) {
  std::lock_guard lock(mutex_);
  if (Channel* c = Find(channel)) c->volume = std::clamp(volume, 0.0f, 1.0f);
}

void AudioMixer::SetMute(ChannelId channel, bool mute) {
  std::lock_guard lock(mutex_);
  if (Channel* c = Find(channel)) c->mute = mute;
}

void AudioMixer::SetLoop(ChannelId channel, bool loop) {
  std::lock_guard lock(mutex_);
  if (Channel* c = Find(channel)) {
    c->loop = loop;
    if (c->hasMain) c->main.loop = loop;
  }
}

void AudioMixer::Release(Channel& channel, Voice voice) {
  voice.fadeLeft = kFadeFrames;
  // With loop off, a voice near its clip's end stops there instead of starting again during the
  // fade.
  voice.loop = false;
  channel.others.push_back(std::move(voice));
}

void AudioMixer::Play(ChannelId channel, std::shared_ptr<const AudioPcm> pcm, bool loop) {
  std::lock_guard lock(mutex_);
  Channel* c = Find(channel);
  // An empty clip must not get in: a looping voice of length 0 would keep Render's while loop
  // going for ever, since neither i nor the position would move.
  if (!c || !pcm || pcm->Frames() == 0) return;
  if (c->hasMain) Release(*c, std::move(c->main));
  c->loop = loop;
  c->main = Voice{std::move(pcm), 0, 1.0f, loop, c->Level(), 0};
  c->hasMain = true;
}

void AudioMixer::PlayOneShot(ChannelId channel, std::shared_ptr<const AudioPcm> pcm, float volumeScale) {
  std::lock_guard lock(mutex_);
  Channel* c = Find(channel);
  if (!c || !pcm || pcm->Frames() == 0) return;
  const auto playing = [](const Voice& v) { return v.fadeLeft == 0; };
  if (static_cast<size_t>(std::count_if(c->others.begin(), c->others.end(), playing)) >= kMaxOneShots) {
    // New voices go to the back, so the first one not yet fading is the oldest. It fades rather
    // than vanishes, so the list can briefly hold more than kMaxOneShots.
    const auto oldest = std::find_if(c->others.begin(), c->others.end(), playing);
    oldest->fadeLeft = kFadeFrames;
  }
  c->others.push_back(Voice{std::move(pcm), 0, std::max(volumeScale, 0.0f), false, c->Level(), 0});
}

void AudioMixer::Stop(ChannelId channel) {
  std::lock_guard lock(mutex_);
  Channel* c = Find(channel);
  if (!c) return;
  for (Voice& v : c->others) {
    if (v.fadeLeft == 0) v.fadeLeft = kFadeFrames;
  }
  if (c->hasMain) Release(*c, std::move(c->main));
  c->hasMain = false;
}

bool AudioMixer::IsPlaying(ChannelId channel) const {
  std::lock_guard lock(mutex_);
  const Channel* c = Find(channel);
  return c && c->hasMain;
}

size_t AudioMixer::VoiceCount() const {
  std::lock_guard lock(mutex_);
  size_t n = 0;
  for (const Channel& c : channels_) n += (c.hasMain ? 1 : 0) + c.others.size();
  return n;
}

bool AudioMixer::Render(Voice& v, float level, size_t frames) {
  constexpr float kStep = 1.0f / static_cast<float>(kRampFrames);
  const int16_t* samples = v.pcm->samples.data();
  const size_t length = v.pcm->Frames();
  float* out = sum_.data();
  size_t i = 0;
  while (i < frames) {
    if (v.position >= length) {
      if (!v.loop) return false;
      v.position = 0;
    }
    const size_t run = std::min(frames - i, length - v.position);
    if (v.fadeLeft == 0 && v.gain == level) {
      // Steady: the same gain for the whole stretch up to the clip's end.
      const float g = v.gain * v.scale;
      const int16_t* in = samples + v.position * kAudioChannels;
      float* to = out + i * kAudioChannels;
      for (size_t k = 0; k < run * kAudioChannels; ++k) to[k] += g * static_cast<float>(in[k]);
      i += run;
      v.position += run;
      continue;
    }
    // Gliding or fading: sample by sample until it settles.
    for (size_t k = 0; k < run && (v.fadeLeft > 0 || v.gain != level); ++k, ++i) {
      // A full swing from 0 to 1 takes 256 frames, a change from 1 to 0.5 takes 128. The clamp
      // cuts the last step to the difference that remains, so the gain can equal the level and the
      // steady branch takes over.
      v.gain += std::clamp(level - v.gain, -kStep, kStep);
      float g = v.gain * v.scale;
      if (v.fadeLeft > 0) g *= static_cast<float>(v.fadeLeft) / static_cast<float>(kFadeFrames);
      const size_t s = v.position * kAudioChannels;
      out[2 * i] += g * static_cast<float>(samples[s]);
      out[2 * i + 1] += g * static_cast<float>(samples[s + 1]);
      ++v.position;
      if (v.fadeLeft > 0 && --v.fadeLeft == 0) return false;
    }
  }
  return v.loop || v.position < length;
}

void AudioMixer::Mix(int16_t* out, size_t frames) {
  std::lock_guard lock(mutex_);
  if (sum_.size() < frames * kAudioChannels) sum_.resize(frames * kAudioChannels);
  std::fill_n(sum_.begin(), frames * kAudioChannels, 0.0f);
  for (Channel& c : channels_) {
    const float level = c.Level();
    if (c.hasMain && !Render(c.main, level, frames)) c.hasMain = false;
    std::erase_if(c.others, [&](Voice& v) { return !Render(v, level, frames); });
  }
  // To the nearest whole sample (halves away from zero), saturating.
  for (size_t i = 0; i < frames * kAudioChannels; ++i) {
    // The clamp comes before the rounding so that the cast stays in range: 32767.5 truncates to
    // 32767 and -32768.5 to -32768.
    const float x = std::clamp(sum_[i], -32768.0f, 32767.0f);
    out[i] = static_cast<int16_t>(x < 0.0f ? x - 0.5f : x + 0.5f);
  }
}

}  // namespace engine
