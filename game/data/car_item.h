#pragma once
// A car of the catalogue. Besides the BaseAbstractItem fields an entry has
//   "carType": "Mass" | "MidRange" | "Premium" | "Luxury",
//   "offsetCameraFps": [x, y, z]  (metres, car-local: where the first-person camera sits),
//   "offsetLightPos": [x, y, z]   (metres, car-local: where the headlight sits).
#include "game/data/base_abstract_item.h"

#include <glm/glm.hpp>

#include <optional>
#include <string_view>

namespace curbside {

enum class CarType : int { Mass = 0, MidRange = 1, Premium = 2, Luxury = 3 };
std::string_view ToString(CarType t);
std::optional<CarType> ParseCarType(std::string_view name);

class CarItem : public BaseItem {
 public:
  CarType carType = CarType::Mass;
  glm::vec3 offsetCameraFps{0};
  glm::vec3 offsetLightPos{0};

  void ReadJson(const nlohmann::json& j);
};

}  // namespace curbside
