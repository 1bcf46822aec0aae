/*
 * Plays background music, one-shot effects and one looping effect through three audio sources on
 * an object that survives scene changes. The static calls find the live component through Current,
 * and clips load in routines that hold it by handle and look it up again after the wait. Awake has
 * to run first, because it fills in missing sources and records the volumes that the volume calls
 * go back to. Muting is separate from volume: it is set on the sources and kept in the player's
 * preferences.
 */
#include "services/MusicSystem.h"

#include <array>
#include <string>

#include "content/ResourceStation.h"
#include "persistence/PlayerPrefsSystem.h"
#include "platform/assets/Asset.h"
#include "platform/core/Engine.h"
#include "platform/core/Scene.h"

namespace game {

using engine::AudioClip;
using engine::AudioSource;
using engine::Handle;

// The enum's number is the position in the array, so the two must keep the same order. The text is
// also the clip's asset name in LoadSound, so a changed entry loads a different clip. A value
// outside the array, negative ones included since the cast makes them huge, gives an empty name.
std::string_view SoundNameName(SoundName sound) {
  constexpr std::array<std::string_view, 13> names = {"None",         "ButtonYes", "ButtonNo", "CostMoney", "Doge",
                                                      "EarnNormal",   "EarnX2",    "Jetpack",  "Jump",      "Land",
                                                      "TreasureOpen", "Run",       "Reward"};
  const auto index = static_cast<size_t>(sound);
  return index < names.size() ? names[index] : std::string_view();
}

// Works like SoundNameName: the position must match the enum, and PlayMusic uses the text as the
// asset name.
std::string_view BGMNameName(BGMName bgm) {
  constexpr std::array<std::string_view, 2> names = {"None", "InHouse"};
  const auto index = static_cast<size_t>(bgm);
  return index < names.size() ? names[index] : std::string_view();
}

void MusicSystem::Awake() {
  engine::DontDestroyOnLoad(gameObject());
  // Going through pointers to the handles lets the loop fill the members themselves. A source that
  // is already set is kept.
  for (Handle<AudioSource>* source : {&BGM, &Sound, &SoundLoop}) {
    if (!source->Get()) *source = Handle<AudioSource>(gameObject().AddComponent<AudioSource>());
  }
  // Read after the loop, which makes sure both sources exist. The looping source has no default of
  // its own and follows the one for Sound.
  DefaultBGMVolume = BGM->volume();
  DefaultSoundVolume = Sound->volume();
}

// The engine is checked first, so Instance is not asked when none is running.
MusicSystem* MusicSystem::Current() { return engine::Engine::HasCurrent() ? Instance() : nullptr; }

engine::Task<std::shared_ptr<AudioClip>> MusicSystem::LoadSound(SoundName sound) {
  return ResourceStation::LoadAsset<AudioClip>(eBundle::Sound, std::string(SoundNameName(sound)),
                                               sFileExtension::Wav);
}

void MusicSystem::PlaySound(SoundName sound) {
  if (sound == SoundName::None) return;
  // Recorded before the component is looked up, so LastSound and SoundCount tell what was
  // requested, including effects that were never heard.
  lastSound_ = sound;
  ++soundCount_;
  if (MusicSystem* music = Current()) music->StartRoutine(PlayOnce(Handle<MusicSystem>(music), sound), "MusicSystem.PlaySound");
}

// Each request has its own routine, so effects asked for close together play in the order their
// clips arrive.
engine::Task<void> MusicSystem::PlayOnce(Handle<MusicSystem> self, SoundName sound) {
  engine::Task<std::shared_ptr<AudioClip>> load = LoadSound(sound);
  std::shared_ptr<AudioClip> clip = co_await load;
  MusicSystem* music = self.Get();
  if (!music || !clip) co_return;
  music->AudioClipSoundTemp = std::move(clip);
  if (AudioSource* source = music->Sound.Get()) source->PlayOneShot(music->AudioClipSoundTemp);
  music->AudioClipSoundTemp.reset();
}

void MusicSystem::PlaySoundLoop(SoundName sound) {
  MusicSystem* music = Current();
  // A loop that is already recorded as playing is left alone, so repeated calls do not start it
  // again from the beginning.
  if (!music || sound == music->SoundLoopNow) return;
  music->StartRoutine(PlayLooping(Handle<MusicSystem>(music), sound), "MusicSystem.PlaySoundLoop");
}

// The loop's effect is recorded only once its clip is on the source: requests made while
// a first load runs each start it when their load completes.
engine::Task<void> MusicSystem::PlayLooping(Handle<MusicSystem> self, SoundName sound) {
  engine::Task<std::shared_ptr<AudioClip>> load = LoadSound(sound);
  std::shared_ptr<AudioClip> clip = co_await load;
  MusicSystem* music = self.Get();
  if (!music || !clip) co_return;
  AudioSource* source = music->SoundLoop.Get();
  if (!source) co_return;
  music->AudioClipSoundLoopTemp = std::move(clip);
  source->SetLoop(true);
  source->clip = music->AudioClipSoundLoopTemp;
  source->Play();
  // A failed load returns before this line, so SoundLoopNow keeps its old value and the same
  // effect can be asked for again.
  music->SoundLoopNow = sound;
  music->AudioClipSoundLoopTemp.reset();
}

void MusicSystem::StopSoundLoop() {
  MusicSystem* music = Current();
  if (!music) return;
  // Without this reset, PlaySoundLoop would take the next request for the same effect as a repeat
  // and stay silent.
  music->SoundLoopNow = SoundName::None;
  if (AudioSource* source = music->SoundLoop.Get()) source->Stop();
}

void MusicSystem::PlayBGM(BGMName bgm, bool loop) {
  MusicSystem* music = Current();
  AudioSource* source = music ? music->BGM.Get() : nullptr;
  if (!source) return;
  // For the track already chosen, a stopped source is started again and the loop argument is not
  // used.
  if (bgm == music->NowBGM) {
    if (!source->isPlaying()) source->Play();
    return;
  }
  // Recorded before the load, unlike the looping effect, so a second call for the same track does
  // not start a second load.
  music->NowBGM = bgm;
  source->SetLoop(loop);
  music->StartRoutine(PlayMusic(Handle<MusicSystem>(music), bgm), "MusicSystem.PlayBGM");
}

engine::Task<void> MusicSystem::PlayMusic(Handle<MusicSystem> self, BGMName bgm) {
  engine::Task<std::shared_ptr<AudioClip>> load =
      ResourceStation::LoadAsset<AudioClip>(eBundle::BGM, std::string(BGMNameName(bgm)), sFileExtension::Mp3);
  std::shared_ptr<AudioClip> clip = co_await load;
  MusicSystem* music = self.Get();
  AudioSource* source = music ? music->BGM.Get() : nullptr;
  // A clip that is already on the source is not set again, which keeps the music from restarting.
  if (!source || !clip || clip == source->clip) co_return;
  music->AudioClipBGMTemp = std::move(clip);
  source->clip = music->AudioClipBGMTemp;
  // While muted, the clip is put in place but not started; SetBGMMute starts it when the music is
  // unmuted.
  if (!source->mute()) source->Play();
  music->AudioClipBGMTemp.reset();
}

void MusicSystem::SetBGMMute(bool mute) {
  MusicSystem* music = Current();
  AudioSource* source = music ? music->BGM.Get() : nullptr;
  if (!source) return;
  source->SetMute(mute);
  PlayerPrefsSystem::SetIsMuteBGM(source->mute());
  // Covers a track that was loaded while muted and so has never been started.
  if (!source->mute() && !source->isPlaying()) source->Play();
}

// One setting covers both effect sources: the loop follows the same value, but the preference is
// written from Sound's state.
void MusicSystem::SetSoundMute(bool mute) {
  MusicSystem* music = Current();
  if (!music) return;
  if (AudioSource* loop = music->SoundLoop.Get()) loop->SetMute(mute);
  if (AudioSource* source = music->Sound.Get()) {
    source->SetMute(mute);
    PlayerPrefsSystem::SetIsMuteSound(source->mute());
  }
}

// Applies the stored settings to the sources without writing them back or starting any playback.
void MusicSystem::SetMusicSystem() {
  MusicSystem* music = Current();
  if (!music) return;
  const bool bgmMuted = PlayerPrefsSystem::IsMuteBGM(), soundMuted = PlayerPrefsSystem::IsMuteSound();
  if (AudioSource* source = music->BGM.Get()) source->SetMute(bgmMuted);
  if (AudioSource* source = music->Sound.Get()) source->SetMute(soundMuted);
  if (AudioSource* source = music->SoundLoop.Get()) source->SetMute(soundMuted);
}

void MusicSystem::SetVolumeDown(bool isDown) {
  MusicSystem* music = Current();
  if (!music) return;
  // Computed from the recorded default, not the current volume, so repeated calls do not keep
  // halving it: a default of 0.8 gives 0.4 each time, and false brings back 0.8. The music's
  // volume is not touched.
  const float volume = isDown ? music->DefaultSoundVolume * 0.5f : music->DefaultSoundVolume;
  if (AudioSource* source = music->Sound.Get()) source->SetVolume(volume);
  if (AudioSource* source = music->SoundLoop.Get()) source->SetVolume(volume);
}

// Passing false puts all three sources back to their full defaults, which also ends a lowering
// made by SetVolumeDown.
void MusicSystem::SetVolumeZero(bool isZero) {
  MusicSystem* music = Current();
  if (!music) return;
  if (AudioSource* source = music->BGM.Get()) source->SetVolume(isZero ? 0.0f : music->DefaultBGMVolume);
  for (AudioSource* source : {music->Sound.Get(), music->SoundLoop.Get()}) {
    if (source) source->SetVolume(isZero ? 0.0f : music->DefaultSoundVolume);
  }
}

// Silences the loop alone while one-shot effects stay audible. The loop keeps playing at zero
// volume, so it needs no restart afterwards.
void MusicSystem::SetSoundLoopVolumeZero(bool isZero) {
  MusicSystem* music = Current();
  if (!music) return;
  if (AudioSource* source = music->SoundLoop.Get()) source->SetVolume(isZero ? 0.0f : music->DefaultSoundVolume);
}

SoundName MusicSystem::LastSound() { return lastSound_; }

int MusicSystem::SoundCount() { return soundCount_; }

bool MusicSystem::IsVolumeDown() {
  if (!engine::Engine::HasCurrent()) return false;
  MusicSystem* music = Instance();
  const AudioSource* source = music ? music->Sound.Get() : nullptr;
  // The comparison is exact because SetVolumeDown computes the same product. A default of zero is
  // ruled out first, since half of it is also zero and full and lowered volume would look alike.
  return source && music->DefaultSoundVolume > 0.0f && source->volume() == music->DefaultSoundVolume * 0.5f;
}

}  // namespace game
