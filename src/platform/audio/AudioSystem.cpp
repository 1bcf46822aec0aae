/*
 * Opens SDL audio, decodes clips to PCM and moves mixed sound to its destination. With a device,
 * SDL_mixer's thread calls PullFromMixer; in a capture, MixUntil mixes up to the game clock and
 * passes the block to memory, the WAV file or both. Clips are decoded either ahead of use by
 * DecodeAudioClip or on demand by PcmOf, and g_decodeMutex lets one of these run at a time. The
 * constructor publishes the system as decoder only once it is fully open, and the destructor
 * withdraws it before closing anything.
 */
#include "platform/audio/AudioSystem.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_mixer.h>

#include <array>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <mutex>

#include "platform/assets/Asset.h"
#include "platform/audio/AudioMixer.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"

namespace engine {
namespace {

AudioSystem* g_current = nullptr;
// Starts at 1, so a source whose stored serial is still 0 matches no system.
std::atomic<uint64_t> g_serial{1};
// The system whose decoders the asset store's worker may use, guarded so that it cannot
// go while a decode runs.
std::mutex g_decodeMutex;
const AudioSystem* g_decoder = nullptr;
// Systems with SDL's audio open: the decoders are unloaded when the last one goes.
int g_sdlUsers = 0;

// SDL_mixer's device thread asks for the next stretch of sound here.
void SDLCALL PullFromMixer(void* mixer, Uint8* stream, int length) {
  // SDL gives the length in bytes and Mix wants frames of 4 bytes, so 4096 bytes are 1024 frames.
  static_cast<AudioMixer*>(mixer)->Mix(reinterpret_cast<int16_t*>(stream),
                                       static_cast<size_t>(length) / (kAudioChannels * sizeof(int16_t)));
}

// Writes the low byte first whatever the machine's byte order: 44100, which is 0xAC44, becomes 44
// AC 00 00 in hex.
void PutLe(std::array<uint8_t, 44>& header, size_t at, uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) header[at + static_cast<size_t>(i)] = static_cast<uint8_t>(value >> (8 * i));
}

std::array<uint8_t, 44> WavHeader(uint64_t frames) {
  constexpr uint32_t kBytesPerFrame = kAudioChannels * sizeof(int16_t);
  // Capped so that 36 + data still fits the header's 32-bit size field. One second is 44100
  // frames, giving a data size of 176400 and a RIFF size of 176436.
  const auto data = static_cast<uint32_t>(std::min<uint64_t>(frames * kBytesPerFrame, 0xFFFFFFFFu - 36));
  std::array<uint8_t, 44> h{};
  std::memcpy(h.data(), "RIFF", 4);
  PutLe(h, 4, 36 + data, 4);
  std::memcpy(h.data() + 8, "WAVEfmt ", 8);
  PutLe(h, 16, 16, 4);  // format chunk size
  PutLe(h, 20, 1, 2);   // PCM
  PutLe(h, 22, kAudioChannels, 2);
  PutLe(h, 24, kAudioSampleRate, 4);
  PutLe(h, 28, kAudioSampleRate * kBytesPerFrame, 4);
  PutLe(h, 32, kBytesPerFrame, 2);
  PutLe(h, 34, 16, 2);  // bits a sample
  std::memcpy(h.data() + 36, "data", 4);
  PutLe(h, 40, data, 4);
  return h;
}

}  // namespace

// The WAV file being captured: frames is the length that CloseFile puts in the header, and failed,
// once set, stops further writes and makes CloseFile report an error.
struct AudioSystem::File {
  std::FILE* handle = nullptr;
  std::string path;
  uint64_t frames = 0;
  bool failed = false;
};

AudioSystem::AudioSystem(AudioOutput output) : output_(output), serial_(g_serial++) {
  g_current = this;
  if (output_ == AudioOutput::Off) return;
  std::string error;
  if (!OpenMixer(output_ == AudioOutput::Capture ? "dummy" : nullptr, error)) {
    if (output_ == AudioOutput::Device) {
      Log::Warning("No sound: the sound device did not open ({}); the game runs on silent", error);
    } else {
      Log::Error("No sound capture: the audio decoders did not open ({})", error);
    }
    output_ = AudioOutput::Off;
    return;
  }
  mixer_ = std::make_unique<AudioMixer>();
  // The hook gets a raw pointer to the mixer, so the mixer is made first and must outlive the
  // hook.
  if (output_ == AudioOutput::Device) Mix_HookMusic(&PullFromMixer, mixer_.get());
  std::lock_guard lock(g_decodeMutex);
  g_decoder = this;
}

AudioSystem::~AudioSystem() {
  {
    // Taking the lock waits for a decode that is still running; after this the worker finds no
    // decoder and leaves clips undecoded.
    std::lock_guard lock(g_decodeMutex);
    if (g_decoder == this) g_decoder = nullptr;
  }
  CloseFile();
  if (mixerOpen_) {
    // The hook and the device go before mixer_ is reset, because the device thread calls into that
    // mixer.
    Mix_HookMusic(nullptr, nullptr);
    Mix_CloseAudio();
  }
  mixer_.reset();
  if (sdlAudio_) {
    if (--g_sdlUsers == 0) Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }
  // A system made later may have taken over, and it then stays current.
  if (g_current == this) g_current = nullptr;
}

// sdlAudio_ and mixerOpen_ are set as each stage succeeds, so after a failure halfway the
// destructor undoes only what was opened. The driver hint is in force just while the audio
// subsystem starts.
bool AudioSystem::OpenMixer(const char* driver, std::string& error) {
  if (driver) SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, driver, SDL_HINT_OVERRIDE);
  const int started = SDL_InitSubSystem(SDL_INIT_AUDIO);
  if (driver) SDL_ResetHint(SDL_HINT_AUDIODRIVER);
  if (started != 0) {
    error = SDL_GetError();
    return false;
  }
  sdlAudio_ = true;
  ++g_sdlUsers;
  if ((Mix_Init(MIX_INIT_MP3) & MIX_INIT_MP3) == 0) Log::Warning("Sound: no mp3 decoder ({})", Mix_GetError());
  // The mixer's own format, whatever the device's: SDL converts for the device.
  if (Mix_OpenAudioDevice(kAudioSampleRate, AUDIO_S16SYS, kAudioChannels, 1024, nullptr, 0) != 0) {
    error = Mix_GetError();
    return false;
  }
  mixerOpen_ = true;
  return true;
}

AudioSystem* AudioSystem::Current() { return g_current; }

AudioMixer* AudioSystem::Mixer() { return mixer_.get(); }

void AudioSystem::Install(Engine& engine) {
  if (output_ != AudioOutput::Capture) return;
  Engine* e = &engine;
  // The callback holds this system and the engine by plain pointer, so both must be alive whenever
  // it runs.
  engine.SetAudioMix([this, e] { MixUntil(e->time().unscaledTimeUs); });
}

void AudioSystem::MixUntil(int64_t unscaledMicros) {
  if (!mixer_ || output_ != AudioOutput::Capture) return;
  // Counting from time 0 keeps rounding from adding up: with 16000 microseconds a frame the
  // targets are 705 and 1411, so the second frame mixes 706. A clock that stands still or goes
  // back mixes nothing.
  const int64_t target = AudioFramesAt(unscaledMicros);
  if (target <= mixedFrames_) return;
  const auto frames = static_cast<size_t>(target - mixedFrames_);
  block_.resize(frames * kAudioChannels);
  mixer_->Mix(block_.data(), frames);
  mixedFrames_ = target;
  if (keep_) kept_.insert(kept_.end(), block_.begin(), block_.end());
  if (file_ && !file_->failed) {
    if (std::fwrite(block_.data(), sizeof(int16_t), block_.size(), file_->handle) != block_.size()) {
      Log::Error("Sound capture {}: write failed ({})", file_->path, std::strerror(errno));
      file_->failed = true;
    }
    file_->frames += frames;
  }
}

bool AudioSystem::WriteTo(const std::string& path, std::string& error) {
  CloseFile();
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) {
    error = "cannot write " + path + " (" + std::strerror(errno) + ")";
    return false;
  }
  // Holds the place of the header with a length of 0; CloseFile writes the real sizes over it once
  // they are known.
  const std::array<uint8_t, 44> header = WavHeader(0);
  std::fwrite(header.data(), 1, header.size(), f);
  file_ = std::make_unique<File>();
  file_->handle = f;
  file_->path = path;
  return true;
}

void AudioSystem::CloseFile() {
  if (!file_) return;
  const std::array<uint8_t, 44> header = WavHeader(file_->frames);
  const bool ok = !file_->failed && std::fseek(file_->handle, 0, SEEK_SET) == 0 &&
                  std::fwrite(header.data(), 1, header.size(), file_->handle) == header.size();
  // The fclose comes first in the condition so that the handle is closed even when the header
  // could not be written.
  if (std::fclose(file_->handle) != 0 || !ok) {
    Log::Error("Sound capture {}: not completed ({})", file_->path, std::strerror(errno));
  } else {
    Log::Info("Sound capture {}: {} samples ({:.3f} s)", file_->path, file_->frames,
              static_cast<double>(file_->frames) / kAudioSampleRate);
  }
  file_.reset();
}

std::shared_ptr<const AudioPcm> AudioSystem::Decode(const std::vector<uint8_t>& bytes, std::string& error) const {
  // SDL_mixer converts a clip to the format its device was opened with, so decoding needs an open
  // device, the silent one included.
  if (!mixerOpen_) {
    error = "no audio decoders are open";
    return nullptr;
  }
  SDL_RWops* in = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
  // Closed here: SDL_mixer leaves it open when it does not know the format.
  Mix_Chunk* chunk = in ? Mix_LoadWAV_RW(in, 0) : nullptr;
  if (in) SDL_RWclose(in);
  if (!chunk) {
    error = Mix_GetError();
    return nullptr;
  }
  auto pcm = std::make_shared<AudioPcm>();
  // Rounds down to whole frames: 4098 bytes are 2049 samples, of which 2048 are kept.
  const size_t samples = chunk->alen / sizeof(int16_t) / kAudioChannels * kAudioChannels;
  const auto* first = reinterpret_cast<const int16_t*>(chunk->abuf);
  pcm->samples.assign(first, first + samples);
  Mix_FreeChunk(chunk);
  return pcm;
}

std::shared_ptr<const AudioPcm> AudioSystem::PcmOf(AudioClip& clip) {
  // When Off, the bytes stay in the clip, so a later system can still decode them.
  if (clip.pcm || !mixer_ || clip.bytes.empty()) return clip.pcm;
  std::string error;
  std::shared_ptr<const AudioPcm> pcm;
  {
    std::lock_guard lock(g_decodeMutex);
    pcm = Decode(clip.bytes, error);
  }
  if (!pcm) {
    Log::Error("{}: not a sound the mixer can read ({})", clip.address, error);
  } else {
    clip.pcm = std::move(pcm);
  }
  // Either way the bytes have served: a clip that does not decode is not tried again.
  clip.bytes.clear();
  clip.bytes.shrink_to_fit();
  return clip.pcm;
}

bool DecodeAudioClip(AudioClip& clip, std::string& error) {
  std::lock_guard lock(g_decodeMutex);
  // Success without samples: the bytes stay for PcmOf to decode when the clip is first played.
  if (!g_decoder) return true;
  std::shared_ptr<const AudioPcm> pcm = g_decoder->Decode(clip.bytes, error);
  if (!pcm) return false;
  clip.pcm = std::move(pcm);
  clip.bytes.clear();
  clip.bytes.shrink_to_fit();
  return true;
}

}  // namespace engine
