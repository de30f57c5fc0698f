/*
 * Stands in for a sound device by bookkeeping: loaded clips and current plays sit in two maps
 * keyed by ids that count up and are not reused. Play copies the clip's length into an end time on
 * a private clock, which moves only when Tick is called, and Tick then drops plays whose time has
 * passed. Starts, explicit stops, pauses and vibrations pass through Record, while plays that run
 * out or lose their clip vanish without one.
 */
#include "game/audio/audio_output.h"

#include <cstdint>
#include <cstring>
#include <limits>

namespace curbside {

const char* AudioSourceName(AudioSource source) {
  switch (source) {
    case AudioSource::Bgm: return "bgm";
    case AudioSource::Sfx: return "sfx";
    case AudioSource::Voice: return "voice";
    case AudioSource::Music: return "music";
    case AudioSource::Engine: return "engine";
  }
  return "?";
}

namespace {
uint32_t WavLe32(const unsigned char* p) {
  return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
         static_cast<uint32_t>(p[3]) << 24;
}
}  // namespace

std::optional<double> WavLength(std::string_view bytes) {
  auto at = [&](size_t offset) { return reinterpret_cast<const unsigned char*>(bytes.data()) + offset; };
  if (bytes.size() < 12 || std::memcmp(at(0), "RIFF", 4) != 0 || std::memcmp(at(8), "WAVE", 4) != 0)
    return std::nullopt;
  uint32_t byteRate = 0;
  for (size_t pos = 12; pos + 8 <= bytes.size();) {
    const uint32_t size = WavLe32(at(pos + 4));
    if (std::memcmp(at(pos), "fmt ", 4) == 0) {
      // The byte rate sits 8 bytes into the chunk's body, so the 16 bytes checked here must be
      // present before it is read.
      if (size < 16 || pos + 8 + 16 > bytes.size()) return std::nullopt;
      byteRate = WavLe32(at(pos + 8 + 8));
    } else if (std::memcmp(at(pos), "data", 4) == 0) {
      if (byteRate == 0) return std::nullopt;
      // The size is the one the chunk declares, not the bytes present: 88200 at a byte rate of
      // 44100 gives 2.0 seconds. A format chunk must come first, or the rate is still 0 and the
      // result is nullopt.
      return static_cast<double>(size) / byteRate;
    }
    // Chunks are padded to an even length: a body of 5 bytes advances 8 + 5 + 1 = 14.
    pos += 8 + static_cast<size_t>(size) + (size & 1);
  }
  return std::nullopt;
}

std::optional<int> RecordingAudioOutput::Load(const std::string& bytes, const std::string& name) {
  // Counts attempts, so empty input that yields no clip is included.
  ++_loads;
  if (bytes.empty()) return std::nullopt;
  // Music may be OGG, whose length this does not read; it only loops, so none is needed.
  double length = WavLength(bytes).value_or(0.0);
  int id = _nextClip++;
  _clips[id] = {name, length};
  return id;
}

void RecordingAudioOutput::Unload(int clip) {
  // Plays of the clip go first, so none is left pointing at an id that no longer resolves.
  for (auto it = _plays.begin(); it != _plays.end();)
    it = it->second.clip == clip ? _plays.erase(it) : std::next(it);
  _clips.erase(clip);
}

double RecordingAudioOutput::Length(int clip) const {
  auto it = _clips.find(clip);
  return it == _clips.end() ? 0.0 : it->second.length;
}

int RecordingAudioOutput::Play(AudioSource source, int clip, float volume, bool loop) {
  auto it = _clips.find(clip);
  if (it == _clips.end()) return -1;
  int id = _nextPlay++;
  // A clip of unknown length has 0 here, so its one-shot counts as over at once and the next Tick
  // removes it.
  double ends = loop ? std::numeric_limits<double>::infinity() : _now + it->second.length;
  _plays[id] = {source, clip, volume, 1.0f, loop, false, ends};
  Record({"play", source, it->second.name, volume, loop});
  return id;
}

void RecordingAudioOutput::Stop(int play) {
  auto it = _plays.find(play);
  if (it == _plays.end()) return;
  // Recorded before the erase, which would invalidate the iterator being read.
  Record({"stop", it->second.source, ClipName(it->second.clip), it->second.volume, it->second.loop});
  _plays.erase(it);
}

void RecordingAudioOutput::StopSource(AudioSource source) {
  // Ids are gathered first because Stop erases from the map this loop walks.
  std::vector<int> ids;
  for (auto& [id, p] : _plays)
    if (p.source == source) ids.push_back(id);
  for (int id : ids) Stop(id);
}

bool RecordingAudioOutput::IsPlaying(int play) const {
  auto it = _plays.find(play);
  return it != _plays.end() && !it->second.paused && it->second.endsAt > _now;
}

void RecordingAudioOutput::SetVolume(int play, float volume) {
  if (auto it = _plays.find(play); it != _plays.end()) it->second.volume = volume;
}

void RecordingAudioOutput::SetPitch(int play, float pitch) {
  if (auto it = _plays.find(play); it != _plays.end()) it->second.pitch = pitch;
}

void RecordingAudioOutput::Pause(int play, bool paused) {
  auto it = _plays.find(play);
  // Repeating the current state adds no record.
  if (it == _plays.end() || it->second.paused == paused) return;
  it->second.paused = paused;
  Record({paused ? "pause" : "resume", it->second.source, ClipName(it->second.clip), it->second.volume,
          it->second.loop});
}

void RecordingAudioOutput::Tick(double unscaledDelta) {
  _now += unscaledDelta;
  for (auto it = _plays.begin(); it != _plays.end();)
    it = it->second.endsAt <= _now ? _plays.erase(it) : std::next(it);
}

void RecordingAudioOutput::Vibrate() { Record({"vibrate", AudioSource::Sfx, "", 0, false}); }

std::vector<std::string> RecordingAudioOutput::Played(AudioSource source) const {
  std::vector<std::string> names;
  for (auto& r : _records)
    if (r.action == "play" && r.source == source) names.push_back(r.clip);
  return names;
}

// The pointer aims into the map and is good only until that play is erased, by a stop, an unload
// or Tick.
const RecordingAudioOutput::PlayState* RecordingAudioOutput::State(int play) const {
  auto it = _plays.find(play);
  return it == _plays.end() ? nullptr : &it->second;
}

std::string RecordingAudioOutput::ClipName(int clip) const {
  auto it = _clips.find(clip);
  return it == _clips.end() ? std::string() : it->second.name;
}

void RecordingAudioOutput::Record(AudioRecord record) {
  if (!keepRecords) {
    if (onRecord) onRecord(record);
    return;
  }
  _records.push_back(record);
  // The callback sees the stored element; a later append may move it, so a listener that keeps it
  // must copy.
  if (onRecord) onRecord(_records.back());
}

}  // namespace curbside
