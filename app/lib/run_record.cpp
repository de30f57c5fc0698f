#include "app/lib/run_record.h"

#include "engine/core/log.h"
#include "engine/net/digest.h"
#include "engine/resources/resources.h"

#include <fmt/format.h>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <bit>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace curbside {
namespace {
namespace fs = std::filesystem;

constexpr std::string_view kMagic = "CURBSIDE-RECORD\n";
constexpr uint32_t kMaxHeaderBytes = 16u << 20;
constexpr uint32_t kMaxFrameBytes = 64u << 10;
constexpr size_t kMaxDataFileBytes = size_t{1} << 20;
constexpr char kFrameTag = 'F';
constexpr char kEndTag = 'E';

static_assert(std::endian::native == std::endian::little, "the recording is written as the machine holds it");

// FNV-1a: a changed or shifted byte inside a record is caught where it lies.
uint32_t RecordChecksum(std::string_view bytes) {
  uint32_t h = 2166136261u;
  for (unsigned char c : bytes) h = (h ^ c) * 16777619u;
  return h;
}

template <typename T>
void RecordAppend(std::string& out, T value) {
  char raw[sizeof(T)];
  std::memcpy(raw, &value, sizeof(T));
  out.append(raw, sizeof(T));
}

// Reads fixed-size values from a span of bytes; never past its end.
class RecordCursor {
 public:
  explicit RecordCursor(std::string_view bytes) : _bytes(bytes) {}
  template <typename T>
  bool Read(T& value) {
    if (Left() < sizeof(T)) return false;
    std::memcpy(&value, _bytes.data() + _at, sizeof(T));
    _at += sizeof(T);
    return true;
  }
  bool Take(size_t n, std::string_view& out) {
    if (Left() < n) return false;
    out = _bytes.substr(_at, n);
    _at += n;
    return true;
  }
  size_t Left() const { return _bytes.size() - _at; }
  size_t At() const { return _at; }

 private:
  std::string_view _bytes;
  size_t _at = 0;
};

bool IsPointerEvent(RecordEventKind k) {
  return k == RecordEventKind::Press || k == RecordEventKind::Move || k == RecordEventKind::Release;
}

// One frame's body; the reason in `why` when it is not one the writer could have made.
bool ParseFrameBody(std::string_view body, uint64_t expected, RecordFrame& f, std::string& why) {
  RecordCursor c(body);
  uint64_t index = 0;
  uint8_t flags = 0;
  if (!c.Read(index) || !c.Read(flags) || !c.Read(f.dt) || !c.Read(f.realTime)) {
    why = "the frame record is too short";
    return false;
  }
  if (index != expected) {
    why = fmt::format("it says it is frame {}", index);
    return false;
  }
  if (flags & ~uint8_t{3}) {
    why = fmt::format("unknown flags {:#x}", flags);
    return false;
  }
  f.stepped = flags & 1;
  if (!std::isfinite(f.dt) || f.dt < 0 || f.dt > kRecordMaxStep + 1e-9 || (!f.stepped && f.dt != 0)) {
    why = fmt::format("time step {} is not from 0 to {} s", f.dt, kRecordMaxStep);
    return false;
  }
  if (!std::isfinite(f.realTime) || f.realTime < 0 || f.realTime > 1e9) {
    why = fmt::format("real time {} is not a time since start-up", f.realTime);
    return false;
  }
  if (flags & 2) {
    RecordSize s;
    if (!c.Read(s.width) || !c.Read(s.height) || !c.Read(s.dpi)) {
      why = "the drawable size is cut short";
      return false;
    }
    if (s.width < 1 || s.width > 16384 || s.height < 1 || s.height > 16384 || !std::isfinite(s.dpi) || s.dpi < 0 ||
        s.dpi > 10000) {
      why = fmt::format("drawable size {}x{} at {} dpi is not a screen", s.width, s.height, s.dpi);
      return false;
    }
    f.size = s;
  }
  uint16_t count = 0;
  if (!c.Read(count)) {
    why = "the event count is missing";
    return false;
  }
  if (count > kRecordMaxEventsPerFrame) {
    why = fmt::format("{} events in one frame, more than {}", count, kRecordMaxEventsPerFrame);
    return false;
  }
  f.events.reserve(count);
  for (int i = 0; i < count; ++i) {
    uint8_t kind = 0;
    if (!c.Read(kind)) {
      why = fmt::format("event {} is cut short", i);
      return false;
    }
    if (kind < 1 || kind > 7) {
      why = fmt::format("event {} has the unknown kind {}", i, kind);
      return false;
    }
    RecordEvent e;
    e.kind = static_cast<RecordEventKind>(kind);
    if (IsPointerEvent(e.kind)) {
      if (!c.Read(e.x) || !c.Read(e.y) || !c.Read(e.finger)) {
        why = fmt::format("event {} is cut short", i);
        return false;
      }
      if (!std::isfinite(e.x) || !std::isfinite(e.y) || std::abs(e.x) > 1e6f || std::abs(e.y) > 1e6f || e.finger < 0 ||
          e.finger > 15) {
        why = fmt::format("event {} is at ({}, {}) with finger {}", i, e.x, e.y, e.finger);
        return false;
      }
    }
    f.events.push_back(e);
  }
  if (c.Left() != 0) {
    why = fmt::format("{} bytes follow its last event", c.Left());
    return false;
  }
  return true;
}

std::string RecordHex(std::string_view bytes) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string out;
  out.reserve(bytes.size() * 2);
  for (unsigned char c : bytes) {
    out += kDigits[c >> 4];
    out += kDigits[c & 15];
  }
  return out;
}

std::optional<std::string> RecordUnhex(const std::string& text) {
  if (text.size() % 2) return std::nullopt;
  std::string out;
  out.reserve(text.size() / 2);
  auto digit = [](char c) -> int {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
  };
  for (size_t i = 0; i < text.size(); i += 2) {
    int hi = digit(text[i]), lo = digit(text[i + 1]);
    if (hi < 0 || lo < 0) return std::nullopt;
    out += static_cast<char>(hi * 16 + lo);
  }
  return out;
}

bool IsSnapshotName(const std::string& name) {
  if (name.empty() || name[0] == '.') return false;  // the folder's lock, editors' swap files
  if (name.ends_with(".jsonl")) return false;         // the services' logs: written, never read back
  if (name.find(".tmp") != std::string::npos) return false;  // a writer's half-written file
  return true;
}

}  // namespace

std::string EncodeRecordHeader(const nlohmann::json& header) {
  std::string text = header.dump();
  std::string out(kMagic);
  RecordAppend(out, kRecordFormat);
  RecordAppend(out, static_cast<uint32_t>(text.size()));
  out += text;
  RecordAppend(out, RecordChecksum(text));
  return out;
}

std::string EncodeRecordFrame(uint64_t index, const RecordFrame& frame) {
  std::string body;
  RecordAppend(body, index);
  RecordAppend(body, static_cast<uint8_t>((frame.stepped ? 1 : 0) | (frame.size ? 2 : 0)));
  RecordAppend(body, frame.dt);
  RecordAppend(body, frame.realTime);
  if (frame.size) {
    RecordAppend(body, frame.size->width);
    RecordAppend(body, frame.size->height);
    RecordAppend(body, frame.size->dpi);
  }
  const size_t count = std::min<size_t>(frame.events.size(), kRecordMaxEventsPerFrame);
  if (count < frame.events.size())
    engine::Log::Error("Record: frame {} had {} events; only the first {} are kept", index, frame.events.size(), count);
  RecordAppend(body, static_cast<uint16_t>(count));
  for (size_t i = 0; i < count; ++i) {
    const auto& e = frame.events[i];
    RecordAppend(body, static_cast<uint8_t>(e.kind));
    if (IsPointerEvent(e.kind)) {
      RecordAppend(body, e.x);
      RecordAppend(body, e.y);
      RecordAppend(body, e.finger);
    }
  }
  std::string out(1, kFrameTag);
  RecordAppend(out, static_cast<uint32_t>(body.size()));
  out += body;
  RecordAppend(out, RecordChecksum(body));
  return out;
}

std::string EncodeRecordEnd(uint64_t frames) {
  std::string out(1, kEndTag);
  RecordAppend(out, frames);
  RecordAppend(out, RecordChecksum(out));
  return out;
}

bool ParseRunRecord(std::string_view bytes, RunRecord& out, std::string& error) {
  out = RunRecord{};
  RecordCursor c(bytes);
  std::string_view magic;
  if (!c.Take(kMagic.size(), magic) || magic != kMagic) {
    error = "not a Curbside recording";
    return false;
  }
  uint32_t format = 0, headerSize = 0;
  if (!c.Read(format)) {
    error = "the file is cut short in its header";
    return false;
  }
  if (format != kRecordFormat) {
    error = fmt::format("recording format {}; this build reads format {}", format, kRecordFormat);
    return false;
  }
  if (!c.Read(headerSize)) {
    error = "the file is cut short in its header";
    return false;
  }
  if (headerSize > kMaxHeaderBytes) {
    error = fmt::format("the header says it is {} bytes, more than {}", headerSize, kMaxHeaderBytes);
    return false;
  }
  std::string_view headerText;
  uint32_t headerSum = 0;
  if (!c.Take(headerSize, headerText) || !c.Read(headerSum)) {
    error = "the header runs past the end of the file";
    return false;
  }
  if (RecordChecksum(headerText) != headerSum) {
    error = "the header is damaged (its checksum does not match)";
    return false;
  }
  out.header = nlohmann::json::parse(headerText, nullptr, /*allow_exceptions=*/false);
  if (!out.header.is_object()) {
    error = "the header is not a JSON object";
    return false;
  }
  while (c.Left() > 0) {
    const uint64_t index = out.frames.size();
    char tag = 0;
    c.Read(tag);
    if (tag == kEndTag) {
      uint64_t count = 0;
      uint32_t sum = 0;
      std::string_view endBytes = bytes.substr(c.At() - 1, 1 + sizeof(uint64_t));
      if (!c.Read(count) || !c.Read(sum)) {
        error = fmt::format("damaged after frame {}: the end record is cut short", index);
        return false;
      }
      if (RecordChecksum(endBytes) != sum || count != index) {
        error = fmt::format("damaged after frame {}: the end record counts {} frames", index, count);
        return false;
      }
      if (c.Left() != 0) {
        error = fmt::format("damaged after frame {}: {} bytes follow the end record", index, c.Left());
        return false;
      }
      out.complete = true;
      return true;
    }
    if (tag != kFrameTag) {
      error = fmt::format("damaged at frame {}: unknown record kind {:#04x}", index, static_cast<unsigned char>(tag));
      return false;
    }
    if (index >= kRecordMaxFrames) {
      error = fmt::format("more than {} frames", kRecordMaxFrames);
      return false;
    }
    uint32_t size = 0, sum = 0;
    std::string_view body;
    if (!c.Read(size)) {
      error = fmt::format("damaged at frame {}: the record runs past the end of the file", index);
      return false;
    }
    if (size > kMaxFrameBytes) {
      error = fmt::format("damaged at frame {}: the record says it is {} bytes", index, size);
      return false;
    }
    if (!c.Take(size, body) || !c.Read(sum)) {
      error = fmt::format("damaged at frame {}: the record runs past the end of the file", index);
      return false;
    }
    if (RecordChecksum(body) != sum) {
      error = fmt::format("damaged at frame {}: its checksum does not match", index);
      return false;
    }
    RecordFrame frame;
    std::string why;
    if (!ParseFrameBody(body, index, frame, why)) {
      error = fmt::format("damaged at frame {}: {}", index, why);
      return false;
    }
    if (!out.frames.empty() && frame.realTime < out.frames.back().realTime) {
      error = fmt::format("damaged at frame {}: real time goes back from {} to {}", index, out.frames.back().realTime,
                          frame.realTime);
      return false;
    }
    out.frames.push_back(std::move(frame));
  }
  return true;
}

bool ReadRunRecord(const std::string& path, RunRecord& out, std::string& error) {
  std::error_code ec;
  auto size = fs::file_size(path, ec);
  if (ec) {
    error = fmt::format("cannot read {}: {}", path, ec.message());
    return false;
  }
  if (size > kRecordMaxBytes) {
    error = fmt::format("{} is {} bytes, more than a recording may be ({})", path, size, kRecordMaxBytes);
    return false;
  }
  std::ifstream in(path, std::ios::binary);
  std::string bytes(size, '\0');
  if (!in.read(bytes.data(), static_cast<std::streamsize>(size))) {
    error = fmt::format("cannot read {}", path);
    return false;
  }
  return ParseRunRecord(bytes, out, error);
}

bool CheckRecordMatchesBuild(const nlohmann::json& header, std::string& error) {
  auto text = [&](const char* key) { return header.contains(key) && header[key].is_string() ? header[key].get<std::string>() : std::string(); };
  if (text("version") != CURBSIDE_VERSION) {
    error = fmt::format("recorded by build \"{}\"; this is build \"{}\"", text("version"), CURBSIDE_VERSION);
    return false;
  }
  if (auto digest = ShippedAssetsDigest(); text("assets") != digest) {
    error = fmt::format("recorded with other assets (digest {}; these digest to {})", text("assets"), digest);
    return false;
  }
  return true;
}

std::string ShippedAssetsDigest() {
  // Through the game's own reader, so the digest is of what the game reads, wherever it reads it.
  std::string all;
  for (const auto& rel : engine::Resources::List("")) {
    std::string bytes = engine::Resources::TryLoadBytes(rel).value_or("");
    all += rel;
    all += '\0';
    all += std::to_string(bytes.size());
    all += '\0';
    all += bytes;
  }
  try {
    return engine::net::Digest::Sha256Hex(all);
  } catch (const engine::net::DigestError& e) {
    engine::Log::Error("Record: cannot digest the assets: {}", e.what());
    return "";
  }
}

nlohmann::json SnapshotDataFolder(const std::string& dir, std::string& warning) {
  nlohmann::json files = nlohmann::json::object();
  std::error_code ec;
  std::vector<fs::path> found;
  for (auto it = fs::directory_iterator(dir, ec); !ec && it != fs::directory_iterator(); it.increment(ec))
    if (it->is_regular_file(ec) && IsSnapshotName(it->path().filename().string())) found.push_back(it->path());
  std::sort(found.begin(), found.end());
  for (auto& path : found) {
    auto size = fs::file_size(path, ec);
    if (ec || size > kMaxDataFileBytes) {
      warning += fmt::format("{} is not recorded ({}); ", path.filename().string(), ec ? ec.message() : "over 1 MB");
      continue;
    }
    std::ifstream in(path, std::ios::binary);
    std::ostringstream content;
    content << in.rdbuf();
    files[path.filename().string()] = RecordHex(content.str());
  }
  return files;
}

bool RestoreDataFolder(const nlohmann::json& files, const std::string& dir, std::string& error) {
  if (!files.is_object()) {
    error = "the header's \"dataFiles\" is not an object";
    return false;
  }
  for (auto& [name, value] : files.items()) {
    // Names come from the file: only plain names inside the folder.
    if (!IsSnapshotName(name) || name.find('/') != std::string::npos || name == "..") {
      error = fmt::format("the header names the data file \"{}\"", name);
      return false;
    }
    auto bytes = value.is_string() ? RecordUnhex(value.get<std::string>()) : std::nullopt;
    if (!bytes || bytes->size() > kMaxDataFileBytes) {
      error = fmt::format("the data file \"{}\" in the header is damaged", name);
      return false;
    }
    std::ofstream out(fs::path(dir) / name, std::ios::binary | std::ios::trunc);
    out.write(bytes->data(), static_cast<std::streamsize>(bytes->size()));
    if (!out) {
      error = fmt::format("cannot write {}", (fs::path(dir) / name).string());
      return false;
    }
  }
  return true;
}

RecordWriter::RecordWriter(const std::string& path, const nlohmann::json& header) : _path(path) {
  _fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (_fd < 0) {
    _failed = true;
    return;
  }
  Put(EncodeRecordHeader(header));
}

RecordWriter::~RecordWriter() {
  if (_fd >= 0) ::close(_fd);
}

void RecordWriter::Put(const std::string& bytes) {
  if (_fd < 0 || _failed) return;
  // One write a record, unbuffered: once it returns, the system holds the whole frame, and a kill
  // (not a power cut) cannot leave half of it.
  size_t done = 0;
  while (done < bytes.size()) {
    ssize_t n = ::write(_fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    done += static_cast<size_t>(n);
  }
  if (done != bytes.size()) {
    _failed = true;
    engine::Log::Error("Record: cannot write {}; the recording stops at frame {}", _path, _frames);
  }
}

void RecordWriter::WriteFrame(const RecordFrame& frame) {
  if (_finished) return;
  Put(EncodeRecordFrame(_frames, frame));
  if (!_failed) ++_frames;
}

void RecordWriter::Finish() {
  if (_finished) return;
  Put(EncodeRecordEnd(_frames));
  _finished = true;
}

}  // namespace curbside
