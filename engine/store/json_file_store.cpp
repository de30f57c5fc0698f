#include "engine/store/json_file_store.h"

#include "engine/core/json_reader.h"
#include "engine/core/log.h"
#include "engine/store/store_faults.h"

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

bool JsonFileStore::Flush() {
  if (!WriteFileAtomically(_file, _data.dump(2), _label)) return false;
  _dirty = false;
  return true;
}

bool WriteFileAtomically(const std::filesystem::path& file, const std::string& text, const std::string& label) {
  std::error_code ec;
  if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);
  auto tmp = file;
  tmp += ".tmp-" + std::to_string(::getpid());

  int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) {
    Log::Error("Store({}): cannot write {}: {}", label, tmp.string(), std::strerror(errno));
    return false;
  }
  const char* p = text.data();
  size_t left = text.size();
  while (left > 0) {
    ssize_t n = ::write(fd, p, left);
    if (n < 0) {
      if (errno == EINTR) continue;
      Log::Error("Store({}): write to {} failed: {}", label, tmp.string(), std::strerror(errno));
      ::close(fd);
      ::unlink(tmp.c_str());
      return false;
    }
    p += n;
    left -= static_cast<size_t>(n);
  }
  if (::fsync(fd) != 0 || ::close(fd) != 0) {
    Log::Error("Store({}): flush of {} failed: {}", label, tmp.string(), std::strerror(errno));
    ::unlink(tmp.c_str());
    return false;
  }
  if (FaultHook() && !FaultHook()()) {
    Log::Error("Store({}): write of {} interrupted before rename", label, file.string());
    ::unlink(tmp.c_str());
    return false;
  }
  if (::rename(tmp.c_str(), file.c_str()) != 0) {
    Log::Error("Store({}): cannot replace {}: {}", label, file.string(), std::strerror(errno));
    ::unlink(tmp.c_str());
    return false;
  }
  return true;
}

}  // namespace engine
