#include "engine/store/json_file_store.h"

#include "engine/core/json_reader.h"
#include "engine/core/log.h"
#include "engine/store/store_faults.h"

#include <fmt/format.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <sstream>
#include <unistd.h>

namespace engine {
namespace {
std::string Timestamp() {
  auto now = std::chrono::system_clock::now();
  auto t = std::chrono::system_clock::to_time_t(now);
  std::tm tm{};
  gmtime_r(&t, &tm);
  char buf[32];
  std::strftime(buf, sizeof buf, "%Y%m%dT%H%M%SZ", &tm);
  return buf;
}
}  // namespace

JsonFileStore::JsonFileStore(std::filesystem::path file, std::string label)
    : _file(std::move(file)), _label(std::move(label)) {}

bool JsonFileStore::Load() {
  // Reset first, so each path that does not read a valid object leaves an empty, clean store.
  _data = nlohmann::json::object();
  _dirty = false;
  auto read = ReadJsonFile(_file);
  if (read.missing) return true;
  std::string reason = read.error;
  if (read && !read.value->is_object()) reason = "not a JSON object";
  else if (read) {
    _data = std::move(*read.value);
    return true;
  }

  MoveAside(reason);
  return false;
}

bool JsonFileStore::MoveAside(const std::string& reason) {
  // A write still in flight would land after the rename and take the file's place.
  WaitWritten();
  std::error_code ec;
  if (!std::filesystem::exists(_file, ec)) return false;
  // Keep the player's bytes: a later save must never write over them.
  auto aside = _file;
  aside += ".corrupt-" + Timestamp();
  // Two files set aside within the same second would share a name; the later one gets "-1", then
  // "-2" and so on.
  for (int n = 1; std::filesystem::exists(aside, ec); ++n) {
    aside = _file;
    aside += ".corrupt-" + Timestamp() + "-" + std::to_string(n);
  }
  std::filesystem::rename(_file, aside, ec);
  if (ec) {
    Log::Error("Store({}): {} is unreadable ({}) and could not be moved aside ({}); starting from defaults",
               _label, _file.string(), reason, ec.message());
    return false;
  }
  Log::Error("Store({}): {} is unreadable ({}); moved it to {} and starting from defaults", _label,
             _file.string(), reason, aside.string());
  return true;
}

bool JsonFileStore::Has(const std::string& key) const { return _data.contains(key); }

const nlohmann::json* JsonFileStore::Find(const std::string& key) const {
  auto it = _data.find(key);
  return it == _data.end() ? nullptr : &*it;
}

void JsonFileStore::Set(const std::string& key, nlohmann::json value) {
  _data[key] = std::move(value);
  _dirty = true;
}

void JsonFileStore::Erase(const std::string& key) {
  // Erasing an absent key changes nothing and so causes no write.
  if (_data.erase(key) > 0) _dirty = true;
}

void JsonFileStore::Clear() {
  _data = nlohmann::json::object();
  _dirty = true;
}

std::string JsonFileStore::TextToWrite(std::string& refused) const {
  // Compact: indenting a large value (a kept unknown key, a long list) can triple its size.
  std::string text = _data.dump();
  // Never write what the next start would refuse to read: that start would set the file aside
  // and begin from defaults. The disk keeps the last file that fits.
  const size_t cap = JsonLimits{}.maxBytes;
  if (text.size() > cap)
    refused = fmt::format("{} would be {} bytes, over the {} bytes a start reads; not written, the file keeps its "
                          "last values",
                          _file.string(), text.size(), cap);
  return text;
}

bool JsonFileStore::Flush() {
  std::string refused;
  std::string text = TextToWrite(refused);
  _dirty = false;
  if (!refused.empty()) {
    WaitWritten();  // the earlier write's outcome first: it is what the disk holds
    return Settle(false, refused);
  }
  if (!_writer) {
    std::string why = WriteFileAtomicallyNow(_file, text);
    return Settle(why.empty(), why);
  }
  _inFlight = _writer->Write(_file, std::move(text));
  return WaitWritten();
}

bool JsonFileStore::FlushLater() {
  if (!_writer) return Flush();
  std::string refused;
  std::string text = TextToWrite(refused);
  if (!refused.empty()) return Flush();  // rare: the frame may wait for the earlier write
  _inFlight = _writer->Write(_file, std::move(text));
  _dirty = false;
  return !_failing;
}

void JsonFileStore::Poll() {
  if (!_inFlight) return;
  auto outcome = _writer->Result(_file, _inFlight);
  if (outcome.done) Settle(outcome.ok, outcome.error);
}

bool JsonFileStore::WaitWritten() {
  // With nothing in flight, the answer is how the last settled write went.
  if (!_inFlight) return !_failing;
  auto outcome = _writer->Wait(_file, _inFlight);
  return Settle(outcome.ok, outcome.error);
}

bool JsonFileStore::Settle(bool ok, const std::string& why) {
  _inFlight = 0;
  if (!ok) {
    if (!_failing)
      Log::Error("Store({}): {}; the values stay in memory for the next write (not reported again until one "
                 "succeeds)",
                 _label, why);
    _failing = true;
    // Counted from the time last given to FlushIfDirty: a failure settled at 12 s holds per-frame
    // attempts back until 17 s.
    _retryAt = _now + kRetrySeconds;
    _dirty = true;
    return false;
  }
  if (_failing) Log::Info("Store({}): {} written again", _label, _file.string());
  // The dirty flag is left alone on success: a value set after the text was handed over is not in
  // that write and still needs its own.
  _failing = false;
  return true;
}

bool JsonFileStore::FlushIfDirty(double now) {
  _now = now;
  // Comes before the checks below, because a failed earlier write turns the store dirty and
  // failing again.
  Poll();
  if (!_dirty) return true;
  if (!_failing) return FlushLater();
  if (now < _retryAt) return false;
  // A retry while the folder refuses writes (every kRetrySeconds) waits for its outcome: the
  // failure or the recovery is known at once, and a write refused outright costs little.
  return Flush();
}

// Keeps no failing state, so each failure is logged, unlike a store's repeated ones.
bool WriteFileAtomically(const std::filesystem::path& file, const std::string& text, const std::string& label) {
  std::string why = WriteFileAtomicallyNow(file, text);
  if (why.empty()) return true;
  Log::Error("Store({}): {}", label, why);
  return false;
}

}  // namespace engine
