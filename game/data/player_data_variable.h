#pragma once
// The shared holder of the current player record. It never writes to storage itself.
#include "game/data/player_data.h"

#include <functional>
#include <vector>

namespace curbside {

class PlayerDataVariable {
 public:
  using PlayerDataEvent = std::function<void(PlayerData&)>;

  PlayerData& Value() { return _value; }
  const PlayerData& Value() const { return _value; }
  // Every assignment passes through here and marks the holder dirty.
  PlayerData& SetValue(PlayerData value) {
    _isDirty = true;
    _value = std::move(value);
    return _value;
  }
  void Save() {
    for (auto& l : _listeners) l(_value);
    _isDirty = false;
  }
  void SaveIfDirty() {
    if (_isDirty) Save();
  }
  bool IsDirty() const { return _isDirty; }
  void SetIsDirty(bool d) { _isDirty = d; }
  void MarkDirty() { _isDirty = true; }
  void AddListener(PlayerDataEvent l) { _listeners.push_back(std::move(l)); }

 private:
  PlayerData _value;
  bool _isDirty = false;
  std::vector<PlayerDataEvent> _listeners;
};

}  // namespace curbside
