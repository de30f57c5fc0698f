#pragma once
// The cars the player can own, in authored order (the order inside each garage group), read from
// "data/car_collections.json": { "listCars": [ CarItem, ... ] }. Published in a world by Load and
// reached through world.Get<CarCollections>(). Main thread only.
#include "game/data/car_item.h"

#include <optional>
#include <string>
#include <vector>

namespace engine {
class World;
}

namespace curbside {

class CarCollections {
 public:
  std::vector<CarItem> listCars;

  // The first car whose ID equals `carId` exactly (case-sensitive), or nullptr.
  const CarItem* GetCarItem(const std::string& carId) const;

  // Reads the tree; a bad entry is reported ("car_collections.json: car 3: ...") and skipped.
  static CarCollections FromJson(const nlohmann::json& json, const std::string& file, std::vector<std::string>& errors);
  // Loads the catalogue and publishes it in `world`; false (errors filled) when the file is missing, does not
  // parse or has no list, and the previous instance is kept.
  static bool Load(engine::World& world, const std::string& path, std::vector<std::string>& errors);
};

}  // namespace curbside
