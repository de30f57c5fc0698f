#pragma once
// One JSON object on disk, loaded once and served from memory. Writes are atomic (temporary file,
// flush, fsync, rename) so a crash or a kill mid-write leaves the previous file whole.
// Main thread only.
#include <nlohmann/json.hpp>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

namespace engine {

class JsonFileStore {
 public:
  // `label` names the store in log lines ("save", "prefs").
  JsonFileStore(std::filesystem::path file, std::string label);

  // Reads the file. A missing file is an empty store. A file that cannot be read or is not a JSON
  // object is logged, renamed to "<name>.corrupt-<timestamp>" so it is never overwritten, and the
  // store starts empty. Returns false only in that corrupt case.
  bool Load();

  // Renames the file on disk to "<name>.corrupt-<timestamp>" (values in memory stay) so a later
  // write cannot replace bytes that a newer version of the game might still read. Logged.
  bool MoveAside(const std::string& reason);

  bool Has(const std::string& key) const;
  // The stored value, or nullptr when the key is absent. Valid until the next Set or Erase.
  const nlohmann::json* Find(const std::string& key) const;
  void Set(const std::string& key, nlohmann::json value);
  void Erase(const std::string& key);
  void Clear();

  // Writes the whole object to disk. On failure leaves the previous file intact and returns false;
  // the values stay in memory and are written by the next successful Flush. A folder that refuses
  // writes (full disk, read-only, removed) is reported once: while writes keep failing the later
  // failures are not logged again, and the first success after them is.
  bool Flush();
  bool FlushIfDirty() { return !_dirty || Flush(); }
  // The per-frame write of a dirty store; `now` is seconds on a steady clock. After a failed
  // write the next attempt waits kRetrySeconds, so a folder that refuses writes costs neither a
  // write nor a log line every frame.
  bool FlushIfDirty(double now);
  static constexpr double kRetrySeconds = 5;
  bool Dirty() const { return _dirty; }
  // True from a failed write until the next successful one.
  bool WriteFailing() const { return _failing; }

  const std::filesystem::path& File() const { return _file; }
  const nlohmann::json& Data() const { return _data; }

 private:
  std::filesystem::path _file;
  std::string _label;
  nlohmann::json _data = nlohmann::json::object();
  bool _dirty = false;
  bool _failing = false;
  double _now = 0;      // the last time FlushIfDirty was given
  double _retryAt = 0;  // while failing: no per-frame attempt before this
};

// Writes `text` to `file` atomically; logs and returns false on any failure.
bool WriteFileAtomically(const std::filesystem::path& file, const std::string& text, const std::string& label);

}  // namespace engine
