#pragma once
// A recorded run (--record FILE): what a replay needs to play the same game again, frame for frame.
//
// The file is binary, little-endian:
//   "CURBSIDE-RECORD\n", u32 format, u32 header length, header (JSON text), u32 header checksum
//   then one record a frame: 'F', u32 body length, body, u32 body checksum
//   and, when the run ended normally, 'E', u64 frame count, u32 checksum.
// A frame's body: u64 index, u8 flags (1: stepped, 2: the drawable size follows), f64 time step,
// f64 real time since start-up, [i32 width, i32 height, f32 dpi], u16 event count, then each
// event: u8 kind and, for the pointer kinds, f32 x, f32 y, i32 finger.
// Each frame is written and flushed before it is stepped, so a killed run keeps every frame up to
// the one it died in. A file without its end record (the run was killed) replays what it holds.
#include <nlohmann/json.hpp>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace curbside {

inline constexpr uint32_t kRecordFormat = 1;
// About 23 hours at 60 frames a second: past this a file is refused rather than read into memory.
inline constexpr uint64_t kRecordMaxFrames = 5'000'000;
inline constexpr size_t kRecordMaxBytes = size_t{512} << 20;
// The window loop steps by at most 0.1 s; a recorded step beyond that was not made by it.
inline constexpr double kRecordMaxStep = 0.1;
inline constexpr int kRecordMaxEventsPerFrame = 1024;

enum class RecordEventKind : uint8_t { Press = 1, Move = 2, Release = 3, CancelAll = 4, Pause = 5, Resume = 6, LowMemory = 7 };

struct RecordEvent {
  RecordEventKind kind = RecordEventKind::Press;
  float x = 0, y = 0;
  int32_t finger = 0;
  bool operator==(const RecordEvent&) const = default;
};

struct RecordSize {
  int32_t width = 0, height = 0;
  float dpi = 0;
  bool operator==(const RecordSize&) const = default;
};

struct RecordFrame {
  bool stepped = true;       // false: the window was in the background and the game stood still
  double dt = 0;             // the frame's step, seconds of unscaled time
  double realTime = 0;       // real time since start-up the frame saw (when the header says "recorded")
  std::optional<RecordSize> size;  // the drawable size, on the first frame and when it changed
  std::vector<RecordEvent> events;  // in the order the platform delivered them
};

struct RunRecord {
  nlohmann::json header;
  std::vector<RecordFrame> frames;
  bool complete = false;  // the end record was there: the run ended normally
};

// Reads a recording from its bytes. Any byte string is safe: nothing is read past its end, and a
// refusal is false with one line in `error` naming the reason (and the frame, for a damaged one).
// It does not compare the header with this build: see CheckRecordMatchesBuild.
bool ParseRunRecord(std::string_view bytes, RunRecord& out, std::string& error);
bool ReadRunRecord(const std::string& path, RunRecord& out, std::string& error);
// False with the reason when the recording was made by another build or with other assets.
bool CheckRecordMatchesBuild(const nlohmann::json& header, std::string& error);

// SHA-256 over every file of the assets folder (their relative paths and contents, in path
// order), the SDK's settings and remote defaults among them: a replay on other data would go
// its own way.
std::string ShippedAssetsDigest();

// The data folder's files that change a run, by name, hex-encoded: the save, the prefs, the local
// services' scripts and counters. The lock and the services' append-only logs are left out.
nlohmann::json SnapshotDataFolder(const std::string& dir, std::string& warning);
// Writes a snapshot into `dir`; false with the reason on a bad name or a failed write.
bool RestoreDataFolder(const nlohmann::json& files, const std::string& dir, std::string& error);

class RecordWriter {
 public:
  // Opens `path` and writes the header; Ok() says whether that worked.
  RecordWriter(const std::string& path, const nlohmann::json& header);
  ~RecordWriter();
  RecordWriter(const RecordWriter&) = delete;
  RecordWriter& operator=(const RecordWriter&) = delete;
  bool Ok() const { return _fd >= 0 && !_failed; }
  // Written and flushed to the system at once: a kill after this keeps the frame.
  void WriteFrame(const RecordFrame& frame);
  // The end record: the run ended normally after the frames written.
  void Finish();
  uint64_t FramesWritten() const { return _frames; }

 private:
  void Put(const std::string& bytes);
  int _fd = -1;
  bool _failed = false;
  bool _finished = false;
  uint64_t _frames = 0;
  std::string _path;
};

// The frame's bytes as the writer writes them (a test changes one and writes the file again).
std::string EncodeRecordHeader(const nlohmann::json& header);
std::string EncodeRecordFrame(uint64_t index, const RecordFrame& frame);
std::string EncodeRecordEnd(uint64_t frames);

}  // namespace curbside
