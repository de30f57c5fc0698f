/*
 * Provides the two live forms of a run's sound: a mixer that plays through the audio device, and a
 * pair that answers the game from a recording while the mixer plays along. PublishAudioOutput
 * picks the form and puts it in the world. Both hand the game plain integers for clips and plays
 * and translate them inside, so numbers from one output mean nothing to another. A play number
 * stays valid to pass in after its sound has ended; it then has no effect.
 */
#include "app/lib/audio_output.h"

#include "app/lib/trace_writer.h"
#include "engine/core/log.h"
#include "engine/platform/audio_device.h"
#include "engine/platform/haptics.h"
#include "engine/scene/world.h"

#include <cmath>
#include <map>

namespace curbside {
namespace {

// Channels of their own for the sources that hold one play at a time; effects share the rest.
int MixerChannelOf(AudioSource source) {
  // Effects have no channel of their own. The -1 goes to the device as it is, and Play takes note
  // of the channel number that comes back.
  switch (source) {
    case AudioSource::Bgm: return 0;
    case AudioSource::Music: return 1;
    case AudioSource::Voice: return 2;
    case AudioSource::Engine: return 3;
    case AudioSource::Sfx: return -1;
  }
  return -1;
}
// Has to stay one above the highest fixed channel in MixerChannelOf. Open reserves this many, and
// StopSource counts every channel from here up as an effect.
constexpr int kOwnChannels = 4;

// Keeps two tables in step: the channel each play was given, and the latest play on each channel.
// A play still owns its channel only while both agree, which ChannelOf checks for the methods that
// take a play number.
class MixerAudioOutput : public AudioOutput {
 public:
  // Must succeed before any other call, because the channel table gets its size here, from the
  // count the device reports rather than from the 16 asked for. Zero marks a channel not yet used,
  // as play numbers start at 1. Haptics do not affect the result.
  bool Open() {
    engine::AudioOptions options;
    options.mixChannels = 16;
    if (!_device.Open(options)) return false;
    _device.ReserveChannels(kOwnChannels);
    _channelPlay.assign(static_cast<size_t>(_device.ChannelCount()), 0);
    _haptics.Open();
    return true;
  }

  std::optional<int> Load(const std::string& bytes, const std::string& name) override {
    engine::SoundId id = _device.LoadSound(bytes, name);
    if (!id.IsValid()) return std::nullopt;
    int clip = _nextClip++;
    // A clip whose length cannot be read from its bytes still plays, and reports a length of 0.
    _clips[clip] = {id, WavLength(bytes).value_or(0.0)};
    return clip;
  }
  void Unload(int clip) override {
    auto it = _clips.find(clip);
    if (it == _clips.end()) return;
    _device.UnloadSound(it->second.id);
    _clips.erase(it);
  }
  double Length(int clip) const override {
    auto it = _clips.find(clip);
    return it == _clips.end() ? 0.0 : it->second.length;
  }
  int Play(AudioSource source, int clip, float volume, bool loop) override {
    auto it = _clips.find(clip);
    if (it == _clips.end()) return -1;
    int channel = MixerChannelOf(source);
    // The engine sound takes the pitched path, where `loop` is not looked at: it is a loop in any
    // case.
    int used = source == AudioSource::Engine ? _device.PlayPitchedLoop(it->second.id, channel, volume)
                                             : _device.Play(it->second.id, channel, volume, loop ? -1 : 0);
    if (used < 0) return -1;
    int play = _nextPlay++;
    // Writing the new number here is what cuts off the previous play on this channel. Its own
    // entry in _playChannel stays but no longer matches.
    _channelPlay[static_cast<size_t>(used)] = play;
    _playChannel[play] = used;
    return play;
  }
  void Stop(int play) override {
    if (int c = ChannelOf(play); c >= 0) _device.Stop(c);
  }
  void StopSource(AudioSource source) override {
    if (source != AudioSource::Sfx) {
      _device.Stop(MixerChannelOf(source));
      return;
    }
    for (int c = kOwnChannels; c < _device.ChannelCount(); ++c) _device.Stop(c);
  }
  bool IsPlaying(int play) const override {
    int c = ChannelOf(play);
    return c >= 0 && _device.IsPlaying(c);
  }
  void SetVolume(int play, float volume) override {
    if (int c = ChannelOf(play); c >= 0) _device.SetChannelVolume(c, volume);
  }
  void SetPitch(int play, float pitch) override {
    if (int c = ChannelOf(play); c >= 0) _device.SetPitch(c, pitch);
  }
  void Pause(int play, bool paused) override {
    if (int c = ChannelOf(play); c >= 0) _device.Pause(c, paused);
  }
  void Vibrate() override { _haptics.Vibrate(); }

 private:
  // The channel still sounding `play`, or -1 when another play has taken it since.
  int ChannelOf(int play) const {
    auto it = _playChannel.find(play);
    if (it == _playChannel.end()) return -1;
    // Say play 7 went to channel 5 and play 9 took that channel later. _channelPlay[5] is then 9,
    // so asking for 7 gives -1, and a late Stop(7) cannot silence play 9.
    return _channelPlay[static_cast<size_t>(it->second)] == play ? it->second : -1;
  }
  struct Clip {
    engine::SoundId id;
    double length;
  };
  engine::AudioDevice _device;
  engine::Haptics _haptics;
  std::map<int, Clip> _clips;
  std::vector<int> _channelPlay;  // the last play started on each channel
  std::map<int, int> _playChannel;
  int _nextClip = 1;
  int _nextPlay = 1;
};

// A recorded or replayed run: the game hears the recording output's answers (whether a play is
// still going, a clip's length), which follow the game's own clock, while the mixer, when there is
// one, plays the same to the speakers. The mixer's answers follow its audio thread and real time,
// and a replay could not hear them again.
class SimulatedAudioOutput : public AudioOutput {
 public:
  // `sim` must not be null, since it is called without a test. `heard` may be null, and the run is
  // then silent but gives the game the same answers.
  SimulatedAudioOutput(std::shared_ptr<RecordingAudioOutput> sim, std::shared_ptr<AudioOutput> heard)
      : _sim(std::move(sim)), _heard(std::move(heard)) {}
  std::optional<int> Load(const std::string& bytes, const std::string& name) override {
    auto clip = _sim->Load(bytes, name);
    // The game gets the recording's clip number even if the mixer cannot load the sound. _clips
    // holds an entry only when the mixer has the clip too, so finding one proves that _heard is
    // set.
    if (clip && _heard)
      if (auto heard = _heard->Load(bytes, name)) _clips[*clip] = *heard;
    return clip;
  }
  void Unload(int clip) override {
    _sim->Unload(clip);
    if (auto it = _clips.find(clip); it != _clips.end()) {
      _heard->Unload(it->second);
      _clips.erase(it);
    }
  }
  double Length(int clip) const override { return _sim->Length(clip); }
  int Play(AudioSource source, int clip, float volume, bool loop) override {
    int play = _sim->Play(source, clip, volume, loop);
    if (auto it = _clips.find(clip); play >= 0 && it != _clips.end()) {
      int heard = _heard->Play(source, it->second, volume, loop);
      // When the mixer refuses the sound, the game still receives a valid play and only the
      // speakers miss it.
      if (heard >= 0) _plays[play] = heard;
    }
    return play;
  }
  void Stop(int play) override {
    _sim->Stop(play);
    if (auto it = _plays.find(play); it != _plays.end()) {
      _heard->Stop(it->second);
      _plays.erase(it);
    }
  }
  void StopSource(AudioSource source) override {
    // The entries in _plays are left alone here; Tick removes those that the recording reports as
    // ended.
    _sim->StopSource(source);
    if (_heard) _heard->StopSource(source);
  }
  bool IsPlaying(int play) const override { return _sim->IsPlaying(play); }
  void SetVolume(int play, float volume) override {
    _sim->SetVolume(play, volume);
    if (auto it = _plays.find(play); it != _plays.end()) _heard->SetVolume(it->second, volume);
  }
  void SetPitch(int play, float pitch) override {
    _sim->SetPitch(play, pitch);
    if (auto it = _plays.find(play); it != _plays.end()) _heard->SetPitch(it->second, pitch);
  }
  void Pause(int play, bool paused) override {
    _sim->Pause(play, paused);
    if (auto it = _plays.find(play); it != _plays.end()) _heard->Pause(it->second, paused);
  }
  void Vibrate() override {
    _sim->Vibrate();
    if (_heard) _heard->Vibrate();
  }
  void Tick(double unscaledDelta) override {
    // The recording advances first, so that the sweep below sees which plays ended in this very
    // tick.
    _sim->Tick(unscaledDelta);
    if (_heard) _heard->Tick(unscaledDelta);
    // Plays the game no longer asks after are forgotten once the recording says they ended.
    for (auto it = _plays.begin(); it != _plays.end();)
      it = _sim->IsPlaying(it->first) ? std::next(it) : _plays.erase(it);
  }

 private:
  std::shared_ptr<RecordingAudioOutput> _sim;
  std::shared_ptr<AudioOutput> _heard;
  std::map<int, int> _clips, _plays;
};

// Rounds to three decimals after widening, so that a float such as 0.7f, which widens to about
// 0.69999999, is written as 0.7.
double RoundedVolume(float v) { return std::round(static_cast<double>(v) * 1000.0) / 1000.0; }

}  // namespace

std::shared_ptr<AudioOutput> OpenMixerOutput() {
  auto mixer = std::make_shared<MixerAudioOutput>();
  if (!mixer->Open()) return nullptr;
  return mixer;
}

void PublishAudioOutput(engine::World& world, bool headless, TraceWriter* trace, bool replayable) {
  std::shared_ptr<AudioOutput> output;
  if (!headless) output = OpenMixerOutput();
  // A plain window run with a working mixer skips this block and writes no Sound events. Headless
  // runs, runs without a sound device and replayable runs all get the recording.
  if (!output || replayable) {
    auto recording = std::make_shared<RecordingAudioOutput>();
    recording->keepRecords = false;
    if (trace)
      recording->onRecord = [trace](const AudioRecord& r) {
        nlohmann::json fields{{"action", r.action}};
        // A vibration has no source, clip or volume, so its event carries the action alone.
        if (r.action != "vibrate") {
          fields["source"] = AudioSourceName(r.source);
          fields["clip"] = r.clip;
          fields["volume"] = RoundedVolume(r.volume);
        }
        trace->Write("Sound", fields);
      };
    // `output` still holds the mixer, or null, while the pair is built from it, and is replaced
    // only afterwards.
    output = replayable ? std::make_shared<SimulatedAudioOutput>(recording, output) : std::shared_ptr<AudioOutput>(recording);
  }
  world.Publish<AudioOutput>(output);
}

}  // namespace curbside
