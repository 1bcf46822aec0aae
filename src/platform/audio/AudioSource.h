#pragma once
// A sound source on an object: a clip of its own that it plays once or looping, any
// number of one-shots over it, a volume and a mute switch. It plays through the audio
// system's mixer (AudioSystem.h); where there is none, or it mixes nothing (headless
// without a capture), the source keeps its settings and reads as playing from Play to
// Stop, so the game behaves the same with or without a sound device.
#include <cstdint>
#include <memory>

#include "platform/core/Component.h"

namespace engine {

class AudioClip;
class AudioMixer;

class AudioSource final : public Component {
 public:
  ~AudioSource() override;

  std::shared_ptr<AudioClip> clip;

  float volume() const { return volume_; }
  void SetVolume(float volume);
  bool mute() const { return mute_; }
  void SetMute(bool mute);
  bool loop() const { return loop_; }
  void SetLoop(bool loop);

  // Plays the clip from its start (nothing without a clip), replacing what it played.
  void Play();
  // Stops the clip and the one-shots.
  void Stop();
  // The clip is playing (muted or not); one-shots do not count.
  bool isPlaying() const;
  // Plays a clip once over what the source plays; several overlap, none interrupts.
  void PlayOneShot(const std::shared_ptr<AudioClip>& oneShot, float volumeScale = 1.0f);

 protected:
  void OnDestroy() override;

 private:
  friend void RegisterAudioComponents();
  // The mixer and this source's channel on it, made on first use; null without one.
  AudioMixer* Channel();
  // Gives the channel back (its voices end).
  void Release();

  float volume_ = 1.0f;
  bool mute_ = false;
  bool loop_ = false;
  bool playing_ = false;  // without a mixer
  uint32_t channel_ = 0;
  uint64_t system_ = 0;  // the serial of the audio system the channel is on
};

// Registers AudioSource (fields volume, mute, loop) with the component registry.
void RegisterAudioComponents();

}  // namespace engine
