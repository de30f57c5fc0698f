/*
 * Plays effects and music through SDL_mixer, a process-wide library, so one flag admits a single
 * open device. Loaded chunks and tracks sit in slot tables, and callers hold an index plus
 * generation that is looked up again on each use. Pitched loops are kept apart, by channel: the
 * main thread sets them up and changes their pitch, while the mixer's thread produces their
 * samples. Whatever frees a sound or loop halts the channels using it first, and Close releases
 * everything before it shuts the mixer.
 */
#include "engine/platform/audio_device.h"

#include "engine/core/log.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_mixer.h>

#include <algorithm>
#include <atomic>
#include <climits>
#include <cmath>
#include <map>
#include <vector>

namespace engine {

namespace {
bool g_mixerInUse = false;

// Maps 0..1 onto the mixer's 0..128, so 0.5 gives 64 and 1.7 gives 128. The lower clamp matters
// because Mix_Volume treats a negative value as a query and changes nothing.
int ToMixVolume(float volume) {
  return static_cast<int>(std::lround(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME));
}

// An empty slot keeps its generation, so the next item stored there gets a different one and older
// ids stop matching.
template <class T>
struct Slot {
  T* item = nullptr;
  uint32_t generation = 0;
};

// Returns null for an id that was never issued, whose item was unloaded (item is null), or whose
// slot has been reused (generation differs).
template <class T, class Id>
T* FindIn(std::vector<Slot<T>>& slots, Id id) {
  if (!id.IsValid() || id.index >= slots.size()) return nullptr;
  Slot<T>& s = slots[id.index];
  return s.generation == id.generation ? s.item : nullptr;
}

template <class T, class Id>
Id Store(std::vector<Slot<T>>& slots, T* item) {
  for (uint32_t i = 0; i < slots.size(); ++i) {
    if (!slots[i].item) {
      slots[i].item = item;
      // Generation 0 marks an invalid id, so the count wraps from 0xFFFFFFFF to 1.
      slots[i].generation = slots[i].generation + 1 == 0 ? 1 : slots[i].generation + 1;
      return {i, slots[i].generation};
    }
  }
  slots.push_back({item, 1});
  return {static_cast<uint32_t>(slots.size() - 1), 1};
}
}  // namespace

// The state behind one pitched channel. The mixer's thread holds a raw pointer to it, so it must
// stay at one address and outlive the effect. It has no destructor that frees the carrier; whoever
// removes it does that by hand.
struct AudioDevice::PitchedLoop {
  Mix_Chunk* source = nullptr;
  size_t frames = 0;  // of the source, each `channels` 16-bit samples
  int channels = 2;
  double position = 0;  // only the mixer's thread moves it
  std::atomic<float> pitch{1.0f};
  // The carrier's sample data; the carrier only points into this buffer, so it must live as long
  // as the carrier does.
  std::vector<Uint8> silence;
  Mix_Chunk* carrier = nullptr;

  // The mixer's effect: runs on its thread with the device locked, over the carrier's silence.
  static void Fill(int, void* stream, int len, void* self) {
    auto& loop = *static_cast<PitchedLoop*>(self);
    auto* out = static_cast<Sint16*>(stream);
    const auto* in = reinterpret_cast<const Sint16*>(loop.source->abuf);
    const int ch = loop.channels;
    // len is in bytes: 8192 bytes of 16-bit stereo are 2048 frames.
    const size_t outFrames = static_cast<size_t>(len) / (sizeof(Sint16) * static_cast<size_t>(ch));
    // Read once per block, so a pitch change is heard from the next block on.
    const double step = loop.pitch.load(std::memory_order_relaxed);
    const double total = static_cast<double>(loop.frames);
    double pos = loop.position;
    for (size_t f = 0; f < outFrames; ++f) {
      size_t a = static_cast<size_t>(pos);
      // The last frame blends into the first, which closes the loop. With 100 frames and pos 99.5,
      // a is 99, b is 0 and t is 0.5.
      size_t b = a + 1 == loop.frames ? 0 : a + 1;
      float t = static_cast<float>(pos - static_cast<double>(a));
      for (int c = 0; c < ch; ++c) {
        float x = in[a * static_cast<size_t>(ch) + static_cast<size_t>(c)];
        float y = in[b * static_cast<size_t>(ch) + static_cast<size_t>(c)];
        out[f * static_cast<size_t>(ch) + static_cast<size_t>(c)] = static_cast<Sint16>(x + (y - x) * t);
      }
      pos += step;
      // fmod rather than one subtraction, because a step may exceed a very short loop: 2 frames at
      // pitch 4 go from 1 to 5 and wrap back to 1. This keeps a below the frame count.
      if (pos >= total) pos = std::fmod(pos, total);
    }
    loop.position = pos;
  }
};

struct AudioDevice::Slots {
  std::vector<Slot<Mix_Chunk>> sounds;
  std::vector<Slot<Mix_Music>> music;
  std::map<int, std::unique_ptr<PitchedLoop>> pitched;  // by channel
};

AudioDevice::AudioDevice() : _slots(std::make_unique<Slots>()) {}

AudioDevice::~AudioDevice() { Close(); }

// Opening an open device succeeds and ignores the new options. A failure after the subsystem
// starts shuts it down again, so a later Open begins afresh.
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
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return false;
  }
  // Keeps the count the mixer really allocated; the channel range checks elsewhere rely on it.
  _channels = Mix_AllocateChannels(std::max(options.mixChannels, 1));
  _open = true;
  g_mixerInUse = true;
  const char* driver = SDL_GetCurrentAudioDriver();
  Log::Info("AudioDevice: open on '{}' with {} channels", driver ? driver : "unknown", _channels);
  return true;
}

// Channels halt first so that no effect still reads a loop or its source while they are freed.
// Slots are emptied but not removed, so ids from before a reopen stay stale.
void AudioDevice::Close() {
  if (!_open) return;
  Mix_HaltChannel(-1);
  for (auto& [channel, loop] : _slots->pitched) Mix_FreeChunk(loop->carrier);
  _slots->pitched.clear();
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
  // The error_code overload does not throw; a path that cannot be examined is reported as missing.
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

SoundId AudioDevice::LoadSound(std::string_view bytes, const std::string& name) {
  if (!_open) return {};
  // The RWops reads the caller's bytes in place, so they need to last only for this call. Empty
  // input yields no RWops and ends in the error below.
  SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(std::min<size_t>(bytes.size(), INT_MAX)));
  // Mix_LoadWAV_RW decodes into a chunk of its own and closes the RWops (freesrc 1).
  Mix_Chunk* chunk = rw ? Mix_LoadWAV_RW(rw, 1) : nullptr;
  if (!chunk) {
    Log::Error("AudioDevice: cannot load sound {}: {}", name, Mix_GetError());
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
  // The scan above misses pitched loops, since their channels play the carrier and not this chunk.
  // Channels are collected first because EndPitchedLoop erases from the map being walked.
  std::vector<int> reading;
  for (auto& [channel, loop] : _slots->pitched)
    if (loop->source == chunk) reading.push_back(channel);
  for (int channel : reading) EndPitchedLoop(channel);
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
  // Without this the replaced loop would stay in the map with its carrier. A search with -1 needs
  // no such step: a carrier repeats forever, so its channel does not count as free.
  if (channel >= 0) EndPitchedLoop(channel);
  const int used = Mix_PlayChannel(channel, chunk, loops);
  if (used < 0) return -1;  // every channel busy: an effect is dropped, which is fine
  // Set after starting, because with -1 the channel is known only now.
  Mix_Volume(used, ToMixVolume(volume));
  return used;
}

void AudioDevice::Stop(int channel) {
  if (!_open || channel < -1 || channel >= _channels) return;
  Mix_HaltChannel(channel);
  if (channel >= 0) {
    EndPitchedLoop(channel);
  } else {
    // Every channel is already halted, so the carriers can be freed directly.
    for (auto& [c, loop] : _slots->pitched) Mix_FreeChunk(loop->carrier);
    _slots->pitched.clear();
  }
}

void AudioDevice::Pause(int channel, bool paused) {
  if (!_open || channel < -1 || channel >= _channels) return;
  if (paused) Mix_Pause(channel);
  else Mix_Resume(channel);
}

void AudioDevice::ReserveChannels(int count) {
  if (_open) Mix_ReserveChannels(std::clamp(count, 0, _channels));
}

// Does nothing on a channel without a pitched loop, so callers need not check. The order is halt,
// free the carrier, then erase the buffer it points to.
void AudioDevice::EndPitchedLoop(int channel) {
  auto it = _slots->pitched.find(channel);
  if (it == _slots->pitched.end()) return;
  // Halting takes the mixer's lock and removes the channel's effects: the filler is not running
  // and never runs again once this returns.
  Mix_HaltChannel(channel);
  Mix_FreeChunk(it->second->carrier);
  _slots->pitched.erase(it);
}

// Builds the loop, attaches the filler to a halted channel and starts the carrier; the map takes
// ownership only once all of that has worked.
int AudioDevice::PlayPitchedLoop(SoundId id, int channel, float volume) {
  Mix_Chunk* chunk = FindIn(_slots->sounds, id);
  if (!_open || !chunk) return -1;
  if (channel < 0 || channel >= _channels) {
    Log::Error("AudioDevice: a pitched loop needs a channel of its own, not {}", channel);
    return -1;
  }
  int frequency = 0, outputChannels = 0;
  Uint16 format = 0;
  Mix_QuerySpec(&frequency, &format, &outputChannels);
  const size_t frameBytes = sizeof(Sint16) * static_cast<size_t>(std::max(outputChannels, 1));
  // The filler handles only native 16-bit samples and needs two frames to blend between, which is
  // 8 bytes in stereo.
  if (format != AUDIO_S16SYS || chunk->alen < frameBytes * 2) {
    Log::Warning("AudioDevice: the loop cannot change pitch on this output; it plays as recorded");
    return Play(id, channel, volume, -1);
  }
  EndPitchedLoop(channel);
  auto loop = std::make_unique<PitchedLoop>();
  loop->source = chunk;
  loop->channels = outputChannels;
  // Whole frames only: 10 bytes of stereo count as 2 frames.
  loop->frames = chunk->alen / frameBytes;
  loop->silence.assign(frameBytes * 2048, 0);
  loop->carrier = Mix_QuickLoad_RAW(loop->silence.data(), static_cast<Uint32>(loop->silence.size()));
  if (!loop->carrier) {
    Log::Error("AudioDevice: cannot make the pitched loop's carrier: {}", Mix_GetError());
    return -1;
  }
  // The mixer drops a channel's effects when its sound ends or is replaced, so the channel must be
  // idle before the effect is registered.
  Mix_HaltChannel(channel);
  Mix_Volume(channel, ToMixVolume(volume));
  if (Mix_RegisterEffect(channel, &PitchedLoop::Fill, nullptr, loop.get()) == 0) {
    Log::Error("AudioDevice: cannot pitch channel {}: {}", channel, Mix_GetError());
    Mix_FreeChunk(loop->carrier);
    return -1;
  }
  if (Mix_PlayChannel(channel, loop->carrier, -1) < 0) {
    // The loop is destroyed on return, so the channel must not keep a pointer to it.
    Mix_UnregisterEffect(channel, &PitchedLoop::Fill);
    Mix_FreeChunk(loop->carrier);
    return -1;
  }
  // Fill may already be running; moving the unique_ptr leaves the loop at the same address.
  _slots->pitched[channel] = std::move(loop);
  return channel;
}

void AudioDevice::SetPitch(int channel, float pitch) {
  auto it = _slots->pitched.find(channel);
  // Atomic because the mixer's thread reads it; the lower bound keeps the read position moving
  // forward.
  if (it != _slots->pitched.end()) it->second->pitch.store(std::clamp(pitch, 0.1f, 4.0f), std::memory_order_relaxed);
}

void AudioDevice::SetChannelVolume(int channel, float volume) {
  if (_open && channel >= -1 && channel < _channels) Mix_Volume(channel, ToMixVolume(volume));
}

bool AudioDevice::IsPlaying(int channel) const {
  // -1 is refused because Mix_Playing(-1) returns a count of channels. A paused channel still
  // counts as playing.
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
  // Only the item is cleared; the kept generation lets Store issue a new one for this slot.
  _slots->music[id.index].item = nullptr;
}

// The mixer has a single music track, so starting one replaces whatever is playing.
bool AudioDevice::PlayMusic(MusicId id, int loops) {
  Mix_Music* music = FindIn(_slots->music, id);
  if (!_open || !music) return false;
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
