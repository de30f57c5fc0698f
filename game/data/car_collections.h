#pragma once
// The cars the player can own, in authored order (the order inside each garage group), read from
// "data/car_collections.json": { "listCars": [ CarItem, ... ] }. Reached through
// CarCollections::Instance() once loaded. Main thread only.
#include "game/data/car_item.h"
#include "game/data/global_config.h"

#include <optional>
#include <string>
#include <vector>

namespace curbside {

class CarCollections : public GlobalConfig<CarCollections> {
 public:
  std::vector<CarItem> listCars;

  // The first car whose ID equals `carId` exactly (case-sensitive), or nullptr.
  const CarItem* GetCarItem(const std::string& carId) const;

  // Reads the tree; a bad entry is reported ("car_collections.json: car 3: ...") and skipped.
  static CarCollections FromJson(const nlohmann::json& json, const std::string& file, std::vector<std::string>& errors);
  // Loads and publishes the catalogue; false (errors filled) when the file is missing, does not
  // parse or has no list, and the previous instance is kept.
  static bool Load(const std::string& path, std::vector<std::string>& errors);
};

}  // namespace curbside
