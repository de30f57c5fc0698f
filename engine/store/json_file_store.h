#pragma once
// One JSON object on disk, loaded once and served from memory. Writes are atomic (temporary file,
// flush, fsync, rename) so a crash or a kill mid-write leaves the previous file whole. With a
// FileWriter the write happens on its thread and the frame only hands the text over.
// Main thread only.
#include "engine/store/file_writer.h"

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

  // Writes go through `writer` (which must outlive the store) from now on; without one (the
  // default) every write happens on the calling thread.
  void UseWriter(FileWriter* writer) { _writer = writer; }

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

  // Writes the whole object to disk, compact. A text larger than a start would read (JsonLimits)
  // is not written: that is reported as a failed write. On failure leaves the previous file intact and returns false;
  // the values stay in memory and are written by the next successful Flush. A folder that refuses
  // writes (full disk, read-only, removed) is reported once: while writes keep failing the later
  // failures are not logged again, and the first success after them is.
  // Waits for the disk, with a writer too.
  bool Flush();
  // Hands the whole object to the writer and returns at once (without a writer: Flush). False
  // when the last write failed and no write has worked since; the outcome of this one is learnt by
  // a later Poll, FlushIfDirty or Flush.
  bool FlushLater();
  // Learns the outcome of a write handed over earlier, if it is known yet: a failed one leaves the
  // store dirty, is reported as a failed Flush is, and is tried again.
  void Poll();
  // Waits for the write handed over last; true when the disk holds what it carried.
  bool WaitWritten();
  // A point that must leave everything on disk (pause, quit): writes a dirty store, waits for a
  // write in flight.
  bool FlushIfDirty() { return _dirty ? Flush() : WaitWritten(); }
  // The per-frame write of a dirty store; `now` is seconds on a steady clock. After a failed
  // write the next attempt waits kRetrySeconds, so a folder that refuses writes costs neither a
  // write nor a log line every frame. With a writer it hands the write over (FlushLater).
  bool FlushIfDirty(double now);
  static constexpr double kRetrySeconds = 5;
  // Values in memory the disk may not hold: changed since the last write handed over, or carried
  // by a write that failed.
  bool Dirty() const { return _dirty; }
  // A write handed to the writer whose outcome the store has not learnt yet.
  bool WriteInFlight() const { return _inFlight != 0; }
  // True from a failed write until the next successful one.
  bool WriteFailing() const { return _failing; }

  const std::filesystem::path& File() const { return _file; }
  const nlohmann::json& Data() const { return _data; }

 private:
  // The file's text; `refused` says why it must not be written (too large to read back).
  std::string TextToWrite(std::string& refused) const;
  // Takes a finished write's outcome; returns ok.
  bool Settle(bool ok, const std::string& why);

  std::filesystem::path _file;
  std::string _label;
  FileWriter* _writer = nullptr;
  FileWriter::Ticket _inFlight = 0;  // the newest write handed over, outcome not yet learnt
  nlohmann::json _data = nlohmann::json::object();
  bool _dirty = false;
  bool _failing = false;
  double _now = 0;      // the last time FlushIfDirty was given
  double _retryAt = 0;  // while failing: no per-frame attempt before this
};

// Writes `text` to `file` atomically; logs and returns false on any failure.
bool WriteFileAtomically(const std::filesystem::path& file, const std::string& text, const std::string& label);

}  // namespace engine
