#pragma once
// The world's launcher: created once when the game scene's GameManager wakes, kept through scene
// loads, and the place where the application's pause and quit reach the save hook.
#include "engine/scene/component.h"

#include <map>
#include <memory>
#include <string>
#include <typeindex>
#include <vector>

namespace curbside {

// A saveable data object registered with Game::Data.
class DataSave {
 public:
  virtual ~DataSave() = default;
  virtual void Save() = 0;
};

template <class T>
class DataProvider {
 public:
  std::map<std::type_index, std::shared_ptr<T>> dataMap;
};

class GameData : public DataProvider<DataSave> {
 public:
  void SaveAll() {
    for (auto& [type, data] : dataMap) data->Save();
  }
  template <class T>
  void Register(std::shared_ptr<T> data) {
    dataMap[std::type_index(typeid(T))] = std::move(data);
  }
};

class Table {
 public:
  virtual ~Table() = default;
};
class GameConfig : public DataProvider<Table> {};

struct AssetReference {
  std::string name;
  std::vector<std::string> assets;
};
class GameAsset {
 public:
  std::string folderPath;
  std::map<std::string, AssetReference> assetMap;
};

class Game : public engine::Component {
 public:
  std::shared_ptr<GameData> Data;
  std::shared_ptr<GameConfig> Config;
  std::shared_ptr<GameAsset> Asset;

  // Once per world: 60 fps, the screen never sleeps, a "GameLauncher" object kept through scene
  // loads. Later calls return the launcher made by the first.
  static Game& Launch(engine::World& world);
  // Whether `world` has been launched (its launcher is alive).
  static bool IsLaunched(const engine::World& world);

 protected:
  void Awake() override;
  void OnApplicationPause(bool paused) override;
  void OnApplicationQuit() override;
  void OnDestroy() override;
};

}  // namespace curbside
