#pragma once
// Where the audio manager's sound goes. The window plays it through the mixer (app/ hands one in
// by publishing it in the world); a headless run and the tests use RecordingAudioOutput, which
// opens no device and keeps a line for everything that would have been heard.
//
// Clips are a file's bytes, read by the caller through the assets' reader; a clip id names one loaded clip until Unload. A play id names one sounding
// play (a one-shot or a loop) until it ends or is stopped. Main thread only.
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace curbside {

// The manager's sources: three channels, the second music track and the engine loop.
enum class AudioSource { Bgm, Sfx, Voice, Music, Engine };
const char* AudioSourceName(AudioSource source);

class AudioOutput {
 public:
  virtual ~AudioOutput() = default;
  // Loads a WAV (or, for music, OGG) clip from the file's bytes; nullopt when they are not a clip
  // the output can play. `name` is for log lines.
  virtual std::optional<int> Load(const std::string& bytes, const std::string& name) = 0;
  virtual void Unload(int clip) = 0;
  // Seconds of a loaded clip, 0 for an unknown id.
  virtual double Length(int clip) const = 0;
  // Starts `clip` on `source` at `volume` (0..1), once or looping. Returns a play id, or -1.
  virtual int Play(AudioSource source, int clip, float volume, bool loop) = 0;
  virtual void Stop(int play) = 0;
  virtual void StopSource(AudioSource source) = 0;
  virtual bool IsPlaying(int play) const = 0;
  virtual void SetVolume(int play, float volume) = 0;
  // Playback rate of a looping play: 1 as recorded, 1.5 half again as fast and high.
  virtual void SetPitch(int play, float pitch) = 0;
  virtual void Pause(int play, bool paused) = 0;
  // One short vibration of the device (the output stands for the device's senses).
  virtual void Vibrate() {}
  // Once a frame, with the frame's unscaled seconds.
  virtual void Tick(double unscaledDelta) { (void)unscaledDelta; }
};

// One thing the recording output was asked to do.
struct AudioRecord {
  std::string action;  // "play", "stop", "pause", "resume", "vibrate"
  AudioSource source = AudioSource::Sfx;
  std::string clip;
  float volume = 0;
  bool loop = false;
};

// Plays nothing and remembers everything: what started, at which volume, each play's current
// volume and pitch. Clip lengths come from the files' headers. `onRecord` sees each record (the
// headless run writes them to its trace).
class RecordingAudioOutput : public AudioOutput {
 public:
  struct PlayState {
    AudioSource source;
    int clip;
    float volume;
    float pitch = 1;
    bool loop;
    bool paused = false;
    double endsAt;  // by the output's own clock (Advance); infinite for loops
  };

  std::optional<int> Load(const std::string& bytes, const std::string& name) override;
  void Unload(int clip) override;
  double Length(int clip) const override;
  int Play(AudioSource source, int clip, float volume, bool loop) override;
  void Stop(int play) override;
  void StopSource(AudioSource source) override;
  bool IsPlaying(int play) const override;
  void SetVolume(int play, float volume) override;
  void SetPitch(int play, float pitch) override;
  void Pause(int play, bool paused) override;

  // One-shots end once their length has passed since they started.
  void Tick(double unscaledDelta) override;
  void Vibrate() override;
  const std::vector<AudioRecord>& Records() const { return _records; }
  // Clip names played on `source`, in order.
  std::vector<std::string> Played(AudioSource source) const;
  const PlayState* State(int play) const;
  int LoadCount() const { return _loads; }
  std::function<void(const AudioRecord&)> onRecord;
  // Off, each record goes to onRecord only: a headless game plays for hours, and a list of every
  // play and stop kept for no reader grows with it.
  bool keepRecords = true;

 private:
  void Record(AudioRecord record);
  std::string ClipName(int clip) const;
  struct Clip {
    std::string name;
    double length;
  };
  std::map<int, Clip> _clips;
  std::map<int, PlayState> _plays;
  std::vector<AudioRecord> _records;
  int _nextClip = 1;
  int _nextPlay = 1;
  int _loads = 0;
  double _now = 0;
};

// Seconds of audio in a WAV file from its header, nullopt when it is not a WAV this reads (PCM
// or float, any rate and channel count).
std::optional<double> WavLength(std::string_view bytes);

}  // namespace curbside
