/*
 * Turns sound and music ids into SDL_mixer objects and passes playback calls on to the mixer. The
 * load calls put each pointer from SDL_mixer into a slot table and hand out the slot's index and
 * generation; playing and unloading look the pointer up again, so a stale id ends in a quiet
 * refusal. Open has to succeed before anything loads or plays, and Close frees what is still
 * loaded before it shuts the mixer down. The mixer belongs to the whole process, so a file-level
 * flag lets one device hold it at a time.
 */
#include "engine/platform/audio_device.h"

#include "engine/core/log.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_mixer.h>

#include <algorithm>
#include <cmath>

namespace engine {

namespace {
bool g_mixerInUse = false;

// Maps 0..1 onto the mixer's 0..128, so 0.5 gives 64. The clamp matters below zero: Mix_Volume
// treats a negative value as a query and would leave the old volume in place.
int ToMixVolume(float volume) {
  return static_cast<int>(std::lround(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME));
}

// A null item marks a free slot. The generation outlives the item, so the next use of the slot can
// be told from the last.
template <class T>
struct Slot {
  T* item = nullptr;
  uint32_t generation = 0;
};

// Null for a default id, an index past the table, an id from an earlier use of the slot, or a slot
// that has been emptied since.
template <class T, class Id>
T* FindIn(std::vector<Slot<T>>& slots, Id id) {
  if (!id.IsValid() || id.index >= slots.size()) return nullptr;
  Slot<T>& s = slots[id.index];
  return s.generation == id.generation ? s.item : nullptr;
}

// Fills the first free slot before growing the table. If slot 0 held generation 1 and was
// unloaded, the next item gets {0, 2}, and the old id {0, 1} no longer matches.
template <class T, class Id>
Id Store(std::vector<Slot<T>>& slots, T* item) {
  for (uint32_t i = 0; i < slots.size(); ++i) {
    if (!slots[i].item) {
      slots[i].item = item;
      // Generation 0 means an invalid id, so a counter that wraps goes on at 1.
      slots[i].generation = slots[i].generation + 1 == 0 ? 1 : slots[i].generation + 1;
      return {i, slots[i].generation};
    }
  }
  slots.push_back({item, 1});
  return {static_cast<uint32_t>(slots.size() - 1), 1};
}
}  // namespace

struct AudioDevice::Slots {
  std::vector<Slot<Mix_Chunk>> sounds;
  std::vector<Slot<Mix_Music>> music;
};

AudioDevice::AudioDevice() : _slots(std::make_unique<Slots>()) {}

AudioDevice::~AudioDevice() { Close(); }

// Calling it on a device that is already open returns true and ignores the new options.
bool AudioDevice::Open(const AudioOptions& options) {
  if (_open) return true;
  if (g_mixerInUse) {
    Log::Error("AudioDevice: another device is already open");
    return false;
  }
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    Log::Warning("AudioDevice: no sound output ({}); sound is off", SDL_GetError());
    return false;
  }
  if (Mix_OpenAudio(options.frequency, MIX_DEFAULT_FORMAT, options.outputChannels,
                    options.bufferSamples) != 0) {
    Log::Warning("AudioDevice: no sound output ({}); sound is off", Mix_GetError());
    // Undoes the SDL_InitSubSystem above, which SDL counts, so a failed Open leaves nothing
    // started.
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return false;
  }
  // At least one channel is requested, since 0 would free them all and a negative count only asks.
  // The mixer's answer is what later range checks use.
  _channels = Mix_AllocateChannels(std::max(options.mixChannels, 1));
  _open = true;
  g_mixerInUse = true;
  const char* driver = SDL_GetCurrentAudioDriver();
  Log::Info("AudioDevice: open on '{}' with {} channels", driver ? driver : "unknown", _channels);
  return true;
}

// Playback stops first, then the items are freed while the mixer is still open. The slots keep
// their generations, so ids from before a Close stay stale after a new Open.
void AudioDevice::Close() {
  if (!_open) return;
  Mix_HaltChannel(-1);
  Mix_HaltMusic();
  for (auto& s : _slots->sounds) {
    if (s.item) Mix_FreeChunk(s.item);
    s.item = nullptr;
  }
  for (auto& m : _slots->music) {
    if (m.item) Mix_FreeMusic(m.item);
    m.item = nullptr;
  }
  Mix_CloseAudio();
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
  _open = false;
  _channels = 0;
  g_mixerInUse = false;
}

int AudioDevice::ChannelCount() const { return _channels; }

SoundId AudioDevice::LoadSound(const std::filesystem::path& path) {
  if (!_open) return {};
  if (std::error_code ec; !std::filesystem::is_regular_file(path, ec)) {
    Log::Error("AudioDevice: cannot load sound {}: no such file", path.string());
    return {};
  }
  Mix_Chunk* chunk = Mix_LoadWAV(path.string().c_str());
  if (!chunk) {
    Log::Error("AudioDevice: cannot load sound {}: {}", path.string(), Mix_GetError());
    return {};
  }
  return Store<Mix_Chunk, SoundId>(_slots->sounds, chunk);
}

void AudioDevice::UnloadSound(SoundId id) {
  Mix_Chunk* chunk = FindIn(_slots->sounds, id);
  if (!chunk) return;
  // A chunk must not be freed while a channel still mixes it.
  for (int c = 0; c < _channels; ++c) {
    if (Mix_GetChunk(c) == chunk) Mix_HaltChannel(c);
  }
  Mix_FreeChunk(chunk);
  _slots->sounds[id.index].item = nullptr;
}

int AudioDevice::Play(SoundId id, int channel, float volume, int loops) {
  Mix_Chunk* chunk = FindIn(_slots->sounds, id);
  if (!_open || !chunk) return -1;
  if (channel < -1 || channel >= _channels) {
    Log::Error("AudioDevice: channel {} does not exist ({} channels)", channel, _channels);
    return -1;
  }
  const int used = Mix_PlayChannel(channel, chunk, loops);
  if (used < 0) return -1;  // every channel busy: an effect is dropped, which is fine
  // Set after the start because with channel -1 the mixer has only now picked one. A volume stays
  // with its channel, so without this the effect would inherit the previous one's.
  Mix_Volume(used, ToMixVolume(volume));
  return used;
}

void AudioDevice::Stop(int channel) {
  if (_open && channel >= -1 && channel < _channels) Mix_HaltChannel(channel);
}

void AudioDevice::SetChannelVolume(int channel, float volume) {
  if (_open && channel >= -1 && channel < _channels) Mix_Volume(channel, ToMixVolume(volume));
}

// -1 is refused here, unlike in Stop, because Mix_Playing(-1) would count all playing channels.
bool AudioDevice::IsPlaying(int channel) const {
  return _open && channel >= 0 && channel < _channels && Mix_Playing(channel) != 0;
}

MusicId AudioDevice::LoadMusic(const std::filesystem::path& path) {
  if (!_open) return {};
  if (std::error_code ec; !std::filesystem::is_regular_file(path, ec)) {
    Log::Error("AudioDevice: cannot load music {}: no such file", path.string());
    return {};
  }
  Mix_Music* music = Mix_LoadMUS(path.string().c_str());
  if (!music) {
    Log::Error("AudioDevice: cannot load music {}: {}", path.string(), Mix_GetError());
    return {};
  }
  return Store<Mix_Music, MusicId>(_slots->music, music);
}

void AudioDevice::UnloadMusic(MusicId id) {
  Mix_Music* music = FindIn(_slots->music, id);
  if (!music) return;
  Mix_FreeMusic(music);  // halts it first when it is the one playing
  _slots->music[id.index].item = nullptr;
}

bool AudioDevice::PlayMusic(MusicId id, int loops) {
  Mix_Music* music = FindIn(_slots->music, id);
  if (!_open || !music) return false;
  // Mix_PlayMusic counts total plays, not extra repeats as Mix_PlayChannel does, so 0 becomes 1.
  if (Mix_PlayMusic(music, loops == 0 ? 1 : loops) != 0) {
    Log::Error("AudioDevice: cannot play music: {}", Mix_GetError());
    return false;
  }
  return true;
}

void AudioDevice::StopMusic() {
  if (_open) Mix_HaltMusic();
}

void AudioDevice::SetMusicVolume(float volume) {
  if (_open) Mix_VolumeMusic(ToMixVolume(volume));
}

bool AudioDevice::IsMusicPlaying() const { return _open && Mix_PlayingMusic() != 0; }

}  // namespace engine
