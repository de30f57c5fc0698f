#include "game/data/car_collections.h"

#include "engine/resources/resources.h"
#include "game/data/data_fields.h"

#include <fmt/format.h>

namespace curbside {

const CarItem* CarCollections::GetCarItem(const std::string& carId) const {
  for (auto& car : listCars)
    if (car.ID == carId) return &car;
  return nullptr;
}

CarCollections CarCollections::FromJson(const nlohmann::json& json, const std::string& file,
                                        std::vector<std::string>& errors) {
  CarCollections c;
  auto list = json.is_object() ? json.find("listCars") : json.end();
  if (!json.is_object() || list == json.end() || !list->is_array()) {
    errors.push_back(file + ": has no \"listCars\" list");
    return c;
  }
  for (size_t i = 0; i < list->size(); ++i) {
    try {
      CarItem car;
      car.ReadJson((*list)[i]);
      c.listCars.push_back(std::move(car));
    } catch (const DataError& e) {
      errors.push_back(fmt::format("{}: car {}: {}", file, i, e.what()));
    }
  }
  return c;
}

bool CarCollections::Load(const std::string& path, std::vector<std::string>& errors) {
  std::string file = ResourceFileLabel(path);
  auto json = engine::Resources::LoadJson(path);
  if (!json) {
    errors.push_back(file + ": missing or not valid JSON");
    return false;
  }
  size_t before = errors.size();
  auto loaded = FromJson(*json, file, errors);
  if (loaded.listCars.empty()) {
    if (errors.size() == before) errors.push_back(file + ": has no cars");
    return false;
  }
  Publish(std::make_shared<const CarCollections>(std::move(loaded)));
  return true;
}

}  // namespace curbside
