/*
 * Reads the car catalogue from a data file, publishes it in the world as a shared read-only object
 * and finds cars in it by ID.
 */
#include "game/data/car_collections.h"

#include "engine/resources/resources.h"
#include "engine/scene/world.h"
#include "game/data/data_fields.h"

#include <fmt/format.h>

namespace curbside {

// The pointer aims into listCars, so it is valid only while that vector is unchanged.
const CarItem* CarCollections::GetCarItem(const std::string& carId) const {
  for (auto& car : listCars)
    if (car.ID == carId) return &car;
  return nullptr;
}

CarCollections CarCollections::FromJson(const nlohmann::json& json, const std::string& file,
                                        std::vector<std::string>& errors) {
  CarCollections c;
  c.listCars = ReadItemList<CarItem>(json, "listCars", "car", file, errors);
  return c;
}

bool CarCollections::Load(engine::World& world, const std::string& path, std::vector<std::string>& errors) {
  size_t before = errors.size();
  auto read = LoadDataFile<CarCollections>(path, errors);
  if (!read) return false;
  CarCollections loaded = std::move(*read);
  if (loaded.listCars.empty()) {
    // A missing list or bad entries have already added their own errors, so this message is for an
    // empty listCars array, where the count has not grown.
    if (errors.size() == before) errors.push_back(ResourceFileLabel(path) + ": has no cars");
    return false;
  }
  world.Publish(std::make_shared<const CarCollections>(std::move(loaded)));
  return true;
}

}  // namespace curbside
