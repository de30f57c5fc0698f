#pragma once
// Small named values (ints, floats, strings) kept in prefs.json: the phone's stored preferences.
// Setters change memory and mark the file dirty; the frame loop hands a dirty file to the data
// folder's writer at the end of the frame, and Save() and SaveIfDirty() wait for the disk, so a
// kill loses at most the changes of the last frame or two (the time a write takes).
// Main thread only.
#include "engine/store/json_file_store.h"

#include <string>

namespace engine {

class Preferences {
 public:
  explicit Preferences(std::filesystem::path file) : _store(std::move(file), "prefs") {}

  bool Load() { return _store.Load(); }

  bool HasKey(const std::string& key) const { return _store.Has(key); }
  void DeleteKey(const std::string& key) { _store.Erase(key); }
  void DeleteAll() { _store.Clear(); }

  // A value stored under another type reads as the default (and is logged), never as garbage.
  int GetInt(const std::string& key, int defaultValue = 0) const;
  float GetFloat(const std::string& key, float defaultValue = 0) const;
  std::string GetString(const std::string& key, const std::string& defaultValue = "") const;
  void SetInt(const std::string& key, int value) { _store.Set(key, value); }
  void SetFloat(const std::string& key, float value) { _store.Set(key, value); }
  void SetString(const std::string& key, const std::string& value) { _store.Set(key, value); }

  void UseWriter(FileWriter* writer) { _store.UseWriter(writer); }

  bool Save() { return _store.Flush(); }
  // A pause or a quit: everything changed is on disk when this returns.
  bool SaveIfDirty() { return _store.FlushIfDirty(); }
  // The frame loop's write at `now` (unscaled seconds): a folder refusing writes is retried at a
  // modest rate (JsonFileStore::FlushIfDirty).
  bool SaveIfDirty(double now) { return _store.FlushIfDirty(now); }
  const JsonFileStore& Store() const { return _store; }

 private:
  JsonFileStore _store;
};

}  // namespace engine
