#pragma once
// The key-value save system: typed values under string keys in save.json. Each save writes the
// file at once (save points are rare and must survive a kill right after them).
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

  // Stores and writes the file; false (logged) when the write failed, the previous file intact.
  bool Save(const std::string& key, nlohmann::json value) {
    _store.Set(key, value);
    bool ok = _store.Flush();
    if (_observer) _observer(key, value, ok);
    return ok;
  }
  // A value that loaded but cannot be used: keep the file's bytes aside (see JsonFileStore).
  bool SetAside(const std::string& reason) { return _store.MoveAside(reason); }

  // Sees every save of this store with its outcome (the trace).
  using SaveObserver = std::function<void(const std::string& key, const nlohmann::json& value, bool ok)>;
  void SetObserver(SaveObserver observer) { _observer = std::move(observer); }
  bool Delete(const std::string& key) {
    _store.Erase(key);
    return _store.Flush();
  }
  const JsonFileStore& Store() const { return _store; }

 private:
  JsonFileStore _store;
  SaveObserver _observer;
};

}  // namespace engine
