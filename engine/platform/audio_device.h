#pragma once
// The sound output: short effects (WAV chunks) on mixing channels and one streamed music track.
// A machine without a sound card (CI) gets a logged line and a closed device whose calls do
// nothing, so the game runs the same with or without sound. SDL_AUDIODRIVER=dummy opens a silent
// device that behaves like a real one.
//
// Main thread only. At most one AudioDevice is open at a time (the mixer is process-wide).
// Sounds and music are freed by Unload, Close or the destructor; their ids then go stale.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

struct AudioOptions {
  int frequency = 44100;  // Hz
  int outputChannels = 2;  // stereo
  int mixChannels = 16;   // effects that can play at once
  int bufferSamples = 1024;
};

struct SoundId {
  uint32_t index = 0;
  uint32_t generation = 0;
  bool IsValid() const { return generation != 0; }
};

struct MusicId {
  uint32_t index = 0;
  uint32_t generation = 0;
  bool IsValid() const { return generation != 0; }
};

class AudioDevice {
 public:
  AudioDevice();
  ~AudioDevice();
  AudioDevice(const AudioDevice&) = delete;
  AudioDevice& operator=(const AudioDevice&) = delete;

  // False, with one logged line naming the reason, when there is no sound output.
  bool Open(const AudioOptions& options = {});
  bool IsOpen() const { return _open; }
  void Close();
  int ChannelCount() const;

  // Loads a WAV file; an invalid id (and a logged error) when it cannot, or when the device is
  // closed.
  SoundId LoadSound(const std::filesystem::path& path);
  // The same from a WAV file's bytes (the game's clips come through the assets' reader); `name`
  // is for the logged error. The device keeps its own copy.
  SoundId LoadSound(std::string_view bytes, const std::string& name);
  void UnloadSound(SoundId id);
  // Plays on `channel` (0 <= channel < ChannelCount, or -1 for the first free one) at `volume`
  // 0..1, `loops` extra times (-1 forever). Returns the channel used, or -1 when it did not play.
  int Play(SoundId id, int channel = -1, float volume = 1.0f, int loops = 0);
  void Stop(int channel);  // -1 stops every channel
  void SetChannelVolume(int channel, float volume);
  bool IsPlaying(int channel) const;
  void Pause(int channel, bool paused);
  // Channels 0 .. count-1 are left out of Play(-1)'s search for a free channel: sources that own a
  // channel of their own.
  void ReserveChannels(int count);

  // A looping sound whose rate can change while it plays, which the mixer cannot do itself. The
  // channel plays a silent carrier; an effect on the channel fills each block the mixer asks for
  // with the sound read `pitch` source frames per output frame, interpolating linearly between
  // neighbouring frames and wrapping at the end, so the loop stays seamless at any rate. The
  // channel's volume applies after it, as for any sound. Returns the channel, or -1.
  int PlayPitchedLoop(SoundId id, int channel, float volume);
  // 1 as recorded, 2 an octave up; clamped to 0.1 .. 4. No effect on a channel without a
  // pitched loop.
  void SetPitch(int channel, float pitch);

  // Music: WAV or OGG, streamed from the file.
  MusicId LoadMusic(const std::filesystem::path& path);
  void UnloadMusic(MusicId id);
  // `loops`: -1 repeats for as long as the game runs; n > 0 plays it n times; 0 plays it once.
  bool PlayMusic(MusicId id, int loops = -1);
  void StopMusic();
  void SetMusicVolume(float volume);
  bool IsMusicPlaying() const;

 private:
  struct Slots;
  struct PitchedLoop;
  void EndPitchedLoop(int channel);
  std::unique_ptr<Slots> _slots;
  bool _open = false;
  int _channels = 0;
};

}  // namespace engine
