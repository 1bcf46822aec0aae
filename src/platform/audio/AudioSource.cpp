/*
 * Keeps a source's settings in the component and mirrors them onto a channel of the current audio
 * system's mixer. The setters, Play, Stop and PlayOneShot go through Channel, which makes that
 * channel on first use; channel_ and system_ together tell whether it belongs to the live system.
 */
#include "platform/audio/AudioSource.h"

#include <algorithm>

#include "platform/assets/Asset.h"
#include "platform/assets/ComponentRegistry.h"
#include "platform/audio/AudioMixer.h"
#include "platform/audio/AudioSystem.h"

namespace engine {

AudioMixer* AudioSource::Channel() {
  AudioSystem* system = AudioSystem::Current();
  AudioMixer* mixer = system ? system->Mixer() : nullptr;
  if (!mixer) return nullptr;
  // An id means something only to the mixer that gave it, so under a system with another serial a
  // new channel is made from the stored settings.
  if (channel_ == 0 || system_ != system->Serial()) {
    channel_ = mixer->AddChannel(volume_, mute_);
    mixer->SetLoop(channel_, loop_);
    system_ = system->Serial();
  }
  return mixer;
}

void AudioSource::SetVolume(float volume) {
  volume_ = std::clamp(volume, 0.0f, 1.0f);
  if (AudioMixer* mixer = Channel()) mixer->SetVolume(channel_, volume_);
}

void AudioSource::SetMute(bool mute) {
  mute_ = mute;
  if (AudioMixer* mixer = Channel()) mixer->SetMute(channel_, mute_);
}

void AudioSource::SetLoop(bool loop) {
  loop_ = loop;
  if (AudioMixer* mixer = Channel()) mixer->SetLoop(channel_, loop_);
}

void AudioSource::Play() {
  if (!clip) return;
  playing_ = true;
  if (AudioMixer* mixer = Channel()) mixer->Play(channel_, AudioSystem::Current()->PcmOf(*clip), loop_);
}

void AudioSource::Stop() {
  playing_ = false;
  if (AudioMixer* mixer = Channel()) mixer->Stop(channel_);
}

bool AudioSource::isPlaying() const {
  AudioSystem* system = AudioSystem::Current();
  AudioMixer* mixer = system ? system->Mixer() : nullptr;
  // Without a mixer nothing notices a clip's end, so even a clip that does not loop reads as
  // playing until Stop.
  if (!mixer) return playing_;
  return channel_ != 0 && system_ == system->Serial() && mixer->IsPlaying(channel_);
}

void AudioSource::PlayOneShot(const std::shared_ptr<AudioClip>& oneShot, float volumeScale) {
  if (!oneShot) return;
  if (AudioMixer* mixer = Channel()) mixer->PlayOneShot(channel_, AudioSystem::Current()->PcmOf(*oneShot), volumeScale);
}

AudioSource::~AudioSource() { Release(); }

void AudioSource::OnDestroy() { Release(); }

void AudioSource::Release() {
  AudioSystem* system = AudioSystem::Current();
  // Under a newer system the same number could be another source's channel, so a stale id is only
  // forgotten.
  if (channel_ != 0 && system && system->Mixer() && system_ == system->Serial()) {
    system->Mixer()->RemoveChannel(channel_);
  }
  channel_ = 0;
}

void RegisterAudioComponents() {
  ComponentRegistry::Instance()
      .Register<AudioSource>("AudioSource")
      .Field("volume", &AudioSource::volume_)
      .Field("mute", &AudioSource::mute_)
      .Field("loop", &AudioSource::loop_);
}

}  // namespace engine
