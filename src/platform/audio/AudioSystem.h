#pragma once
// The audio module: one per running game. It decodes clips (wav, mp3) with SDL_mixer
// into the mixer's format and owns the mixer (AudioMixer.h) that the audio sources
// play through. Where the mixed sound goes is fixed when it is made:
//
//   Device   the default sound device, through SDL_mixer: its thread pulls the mix as
//            the device needs it. A machine without a sound device runs on silent,
//            after one warning line, as Off.
//   Capture  no device: each frame mixes exactly the samples of the time that frame
//            moved on by (Install), from the unscaled game clock, so the sound of a
//            headless run lines up with its frames to the sample and is the same on
//            every machine. It goes to a WAV file (WriteTo) and, for tests, to memory.
//            SDL_mixer is opened on SDL's silent "dummy" driver only for its decoders.
//   Off      nothing is decoded or mixed; sources only keep their settings.
//
// Decoding: while a Device or Capture system lives, the asset store's worker decodes
// each clip as it loads (DecodeAudioClip), so no frame waits for an mp3 to decode.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/audio/AudioPcm.h"

namespace engine {

class AudioClip;
class AudioMixer;
class Engine;

enum class AudioOutput { Device, Capture, Off };

class AudioSystem {
 public:
  explicit AudioSystem(AudioOutput output);
  ~AudioSystem();
  AudioSystem(const AudioSystem&) = delete;
  AudioSystem& operator=(const AudioSystem&) = delete;

  // The live system (the last one made), or null.
  static AudioSystem* Current();
  // Tells systems apart: sources made under one do not use another's mixer.
  uint64_t Serial() const { return serial_; }

  // What it does after opening: a Device without a device is Off.
  AudioOutput Output() const { return output_; }
  // The mixer, or null when Off.
  AudioMixer* Mixer();

  // Capture: mixes, at the start of each of the engine's frames, the time that has passed.
  void Install(Engine& engine);
  // Capture: mixes up to this point of the unscaled clock (microseconds since start).
  void MixUntil(int64_t unscaledMicros);
  // Capture: writes everything mixed from now on to a 44.1 kHz 16-bit stereo WAV file,
  // completed when the system goes. False with the reason when it cannot be written.
  bool WriteTo(const std::string& path, std::string& error);
  // Completes the WAV file now (the system's end does it otherwise).
  void CloseFile();
  // Capture: keeps what is mixed in memory (interleaved stereo), for tests to measure.
  void KeepInMemory(bool keep) { keep_ = keep; }
  const std::vector<int16_t>& Kept() const { return kept_; }
  void ClearKept() { kept_.clear(); }

  // The clip's samples; a clip that the asset store left undecoded is decoded now
  // (once). Null when Off or when the clip is not a sound it can read (logged once).
  std::shared_ptr<const AudioPcm> PcmOf(AudioClip& clip);

 private:
  friend bool DecodeAudioClip(AudioClip& clip, std::string& error);
  std::shared_ptr<const AudioPcm> Decode(const std::vector<uint8_t>& bytes, std::string& error) const;
  bool OpenMixer(const char* driver, std::string& error);

  AudioOutput output_;
  uint64_t serial_;
  bool sdlAudio_ = false;
  bool mixerOpen_ = false;
  std::unique_ptr<AudioMixer> mixer_;
  int64_t mixedFrames_ = 0;
  std::vector<int16_t> block_;
  bool keep_ = false;
  std::vector<int16_t> kept_;
  struct File;
  std::unique_ptr<File> file_;
};

// For the asset store's worker: while a Device or Capture system lives, decodes the
// clip's file bytes into its samples (and lets the bytes go); otherwise leaves the
// bytes as they are. False with the reason when the bytes are not a sound.
bool DecodeAudioClip(AudioClip& clip, std::string& error);

}  // namespace engine
