#pragma once
// The software mixer behind every audio source: channels, each with a volume and a mute
// switch, playing their own clip (once or looping) and any number of overlapping
// one-shots over it. Mix() renders the next stretch of sound and moves every voice on by
// exactly that much, so whoever calls it decides the clock: the sound device's thread in
// a window, the frame loop in a headless capture (a frame's worth of samples a frame).
//
// A muted channel keeps playing in silence (its voices move on), as a muted speaker
// would. A change of volume or mute glides over kRampFrames for the voices playing; a
// voice that starts begins at the channel's level of the moment (so a sound played just
// as its channel is muted is not heard at all). Stopped voices fade out over
// kFadeFrames. The sum of all voices saturates at full scale.
// Thread-safe: every operation takes the mixer's lock.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/audio/AudioPcm.h"

namespace engine {

class AudioMixer {
 public:
  using ChannelId = uint32_t;  // 0 is no channel

  static constexpr size_t kRampFrames = 256;
  static constexpr size_t kFadeFrames = 128;
  // One-shots a channel keeps at once; a new one past this replaces the oldest.
  static constexpr size_t kMaxOneShots = 16;

  ChannelId AddChannel(float volume = 1.0f, bool mute = false);
  // Its voices end at once.
  void RemoveChannel(ChannelId channel);

  // Volume in [0, 1] (outside values are clamped).
  void SetVolume(ChannelId channel, float volume);
  void SetMute(ChannelId channel, bool mute);
  // Whether the channel's own clip starts over at its end.
  void SetLoop(ChannelId channel, bool loop);

  // Plays the clip from its start as the channel's own voice, replacing the one playing.
  void Play(ChannelId channel, std::shared_ptr<const AudioPcm> pcm, bool loop);
  // Plays the clip once over whatever the channel plays, scaled by volumeScale.
  void PlayOneShot(ChannelId channel, std::shared_ptr<const AudioPcm> pcm, float volumeScale = 1.0f);
  // Stops the channel's own voice and its one-shots.
  void Stop(ChannelId channel);
  // The channel's own voice is playing (a muted one too).
  bool IsPlaying(ChannelId channel) const;
  // Voices of every channel that are still sounding (fading ones included).
  size_t VoiceCount() const;

  // Renders the next frames (frames x 2 interleaved samples) and moves every voice on.
  void Mix(int16_t* out, size_t frames);

 private:
  struct Voice {
    std::shared_ptr<const AudioPcm> pcm;
    size_t position = 0;
    float scale = 1.0f;
    bool loop = false;
    float gain = 0.0f;    // where its glide towards the channel's level is
    size_t fadeLeft = 0;  // frames left of its fade-out; 0 while it plays on
  };
  struct Channel {
    ChannelId id = 0;
    float volume = 1.0f;
    bool mute = false;
    bool loop = false;
    float Level() const { return mute ? 0.0f : volume; }
    bool hasMain = false;
    Voice main;
    std::vector<Voice> others;  // one-shots and fading voices
  };

  Channel* Find(ChannelId channel);
  const Channel* Find(ChannelId channel) const;
  static void Release(Channel& channel, Voice voice);
  // Adds the voice into the mix, gliding towards the level; false once it has ended.
  bool Render(Voice& voice, float level, size_t frames);

  mutable std::mutex mutex_;
  std::vector<Channel> channels_;
  ChannelId nextId_ = 1;
  std::vector<float> sum_;  // the mix being built, in sample units
};

}  // namespace engine
