#include "game/audio/audio_output.h"

#include <cstdint>
#include <cstring>
#include <fstream>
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

std::optional<double> WavLength(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  unsigned char head[12];
  if (!in.read(reinterpret_cast<char*>(head), 12) || std::memcmp(head, "RIFF", 4) != 0 ||
      std::memcmp(head + 8, "WAVE", 4) != 0)
    return std::nullopt;
  uint32_t byteRate = 0;
  unsigned char chunk[8];
  while (in.read(reinterpret_cast<char*>(chunk), 8)) {
    uint32_t size = WavLe32(chunk + 4);
    if (std::memcmp(chunk, "fmt ", 4) == 0) {
      unsigned char fmt[16];
      if (size < 16 || !in.read(reinterpret_cast<char*>(fmt), 16)) return std::nullopt;
      byteRate = WavLe32(fmt + 8);
      in.seekg(size - 16 + (size & 1), std::ios::cur);
    } else if (std::memcmp(chunk, "data", 4) == 0) {
      if (byteRate == 0) return std::nullopt;
      return static_cast<double>(size) / byteRate;
    } else {
      in.seekg(size + (size & 1), std::ios::cur);
    }
  }
  return std::nullopt;
}

std::optional<int> RecordingAudioOutput::Load(const std::filesystem::path& file, const std::string& name) {
  ++_loads;
  std::error_code ec;
  if (!std::filesystem::is_regular_file(file, ec)) return std::nullopt;
  // Music may be OGG, whose length this does not read; it only loops, so none is needed.
  double length = WavLength(file).value_or(0.0);
  int id = _nextClip++;
  _clips[id] = {name, length};
  return id;
}

void RecordingAudioOutput::Unload(int clip) {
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
  double ends = loop ? std::numeric_limits<double>::infinity() : _now + it->second.length;
  _plays[id] = {source, clip, volume, 1.0f, loop, false, ends};
  Record({"play", source, it->second.name, volume, loop});
  return id;
}

void RecordingAudioOutput::Stop(int play) {
  auto it = _plays.find(play);
  if (it == _plays.end()) return;
  Record({"stop", it->second.source, ClipName(it->second.clip), it->second.volume, it->second.loop});
  _plays.erase(it);
}

void RecordingAudioOutput::StopSource(AudioSource source) {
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

const RecordingAudioOutput::PlayState* RecordingAudioOutput::State(int play) const {
  auto it = _plays.find(play);
  return it == _plays.end() ? nullptr : &it->second;
}

std::string RecordingAudioOutput::ClipName(int clip) const {
  auto it = _clips.find(clip);
  return it == _clips.end() ? std::string() : it->second.name;
}

void RecordingAudioOutput::Record(AudioRecord record) {
  _records.push_back(record);
  if (onRecord) onRecord(_records.back());
}

}  // namespace curbside
