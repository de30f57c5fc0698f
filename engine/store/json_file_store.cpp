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
std::function<bool()>& FaultHook() {
  static std::function<bool()> hook;
  return hook;
}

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

void SetStoreFaultBeforeRename(std::function<bool()> fault) { FaultHook() = std::move(fault); }

JsonFileStore::JsonFileStore(std::filesystem::path file, std::string label)
    : _file(std::move(file)), _label(std::move(label)) {}

bool JsonFileStore::Load() {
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
  std::error_code ec;
  if (!std::filesystem::exists(_file, ec)) return false;
  // Keep the player's bytes: a later save must never write over them.
  auto aside = _file;
  aside += ".corrupt-" + Timestamp();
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
  if (_data.erase(key) > 0) _dirty = true;
}

void JsonFileStore::Clear() {
  _data = nlohmann::json::object();
  _dirty = true;
}

namespace {
// Writes `text` to `file` through a temporary file and a rename. Empty on success, else why not.
std::string WriteAtomically(const std::filesystem::path& file, const std::string& text) {
  std::error_code ec;
  if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);
  auto tmp = file;
  tmp += ".tmp-" + std::to_string(::getpid());

  int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return fmt::format("cannot write {}: {}", tmp.string(), std::strerror(errno));
  const char* p = text.data();
  size_t left = text.size();
  while (left > 0) {
    ssize_t n = ::write(fd, p, left);
    if (n < 0) {
      if (errno == EINTR) continue;
      std::string why = fmt::format("write to {} failed: {}", tmp.string(), std::strerror(errno));
      ::close(fd);
      ::unlink(tmp.c_str());
      return why;
    }
    p += n;
    left -= static_cast<size_t>(n);
  }
  if (::fsync(fd) != 0 || ::close(fd) != 0) {
    std::string why = fmt::format("flush of {} failed: {}", tmp.string(), std::strerror(errno));
    ::unlink(tmp.c_str());
    return why;
  }
  if (FaultHook() && !FaultHook()()) {
    ::unlink(tmp.c_str());
    return fmt::format("write of {} interrupted before rename", file.string());
  }
  if (::rename(tmp.c_str(), file.c_str()) != 0) {
    std::string why = fmt::format("cannot replace {}: {}", file.string(), std::strerror(errno));
    ::unlink(tmp.c_str());
    return why;
  }
  return {};
}
}  // namespace

bool JsonFileStore::Flush() {
  std::string why = WriteAtomically(_file, _data.dump(2));
  if (!why.empty()) {
    if (!_failing)
      Log::Error("Store({}): {}; the values stay in memory for the next write (not reported again until one "
                 "succeeds)",
                 _label, why);
    _failing = true;
    _retryAt = _now + kRetrySeconds;
    return false;
  }
  if (_failing) Log::Info("Store({}): {} written again", _label, _file.string());
  _failing = false;
  _dirty = false;
  return true;
}

bool JsonFileStore::FlushIfDirty(double now) {
  _now = now;
  if (!_dirty) return true;
  if (_failing && now < _retryAt) return false;
  return Flush();
}

bool WriteFileAtomically(const std::filesystem::path& file, const std::string& text, const std::string& label) {
  std::string why = WriteAtomically(file, text);
  if (why.empty()) return true;
  Log::Error("Store({}): {}", label, why);
  return false;
}

}  // namespace engine
