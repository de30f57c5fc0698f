#pragma once
// The key-value save system: typed values under string keys in save.json. Each save hands the
// whole file to the data folder's writer at once; the disk holds it a few milliseconds later.
// Main thread only.
#include "engine/core/log.h"
#include "engine/store/json_file_store.h"

#include <functional>
#include <string>

namespace engine {

class SaveStore {
 public:
  explicit SaveStore(std::filesystem::path file) : _store(std::move(file), "save") {}

  // False when the file was corrupt (it was moved aside and the store is empty).
  bool Load() { return _store.Load(); }
  bool Has(const std::string& key) const { return _store.Has(key); }
  const nlohmann::json* Find(const std::string& key) const { return _store.Find(key); }

  // The value under `key` converted to T, or `fallback` when absent or of the wrong shape (logged).
  template <class T>
  T Get(const std::string& key, T fallback) const {
    auto* v = _store.Find(key);
    if (!v) return fallback;
    try {
      return v->get<T>();
    } catch (const std::exception& e) {
      Log::Error("SaveStore: \"{}\" has the wrong shape ({}); using the default", key, e.what());
      return fallback;
    }
  }

  void UseWriter(FileWriter* writer) { _store.UseWriter(writer); }

  // Stores the value and hands the file to the writer. False (logged by the store) when writes
  // are known to fail, the previous file intact; a write that fails later is reported when the
  // folder learns of it (DataFolder::Poll, Flush) and tried again, the values kept in memory.
  bool Save(const std::string& key, nlohmann::json value) {
    _store.Set(key, value);
    bool ok = _store.FlushLater();
    // The observer (the trace) hears of a save once the disk holds it, so a save it reports
    // survives a kill right after.
    if (_observer) {
      ok = _store.WaitWritten();
      _observer(key, value, ok);
    }
    return ok;
  }
  // Several values in one hand-over to the writer (a settings change that touches three keys).
  bool SaveAll(const nlohmann::json& values) {
    for (auto& [key, value] : values.items()) _store.Set(key, value);
    bool ok = _store.FlushLater();
    if (_observer) {
      ok = _store.WaitWritten();
      for (auto& [key, value] : values.items()) _observer(key, value, ok);
    }
    return ok;
  }
  // A value that loaded but cannot be used: keep the file's bytes aside (see JsonFileStore).
  bool SetAside(const std::string& reason) { return _store.MoveAside(reason); }

  // Sees every save of this store with its outcome (the trace).
  using SaveObserver = std::function<void(const std::string& key, const nlohmann::json& value, bool ok)>;
  void SetObserver(SaveObserver observer) { _observer = std::move(observer); }
  bool Delete(const std::string& key) {
    _store.Erase(key);
    return _store.FlushLater();
  }
  // The folder's per-frame look at the writer: learns outcomes and retries a failed save at the
  // store's modest rate (JsonFileStore::FlushIfDirty).
  void Poll(double now) { _store.FlushIfDirty(now); }
  // Everything saved is on disk when this returns.
  bool Flush() { return _store.FlushIfDirty(); }
  const JsonFileStore& Store() const { return _store; }

 private:
  JsonFileStore _store;
  SaveObserver _observer;
};

}  // namespace engine
