/*
 * Converts car types to and from their names and reads a car's own fields after the shared item
 * fields.
 */
#include "game/data/car_item.h"

#include "game/data/data_fields.h"

#include <array>

namespace curbside {
namespace {
// The order must match the CarType values, since both conversions use the index: "Premium" is
// entry 2.
constexpr std::array<std::string_view, 4> kCarTypeNames = {"Mass", "MidRange", "Premium", "Luxury"};
}

std::string_view ToString(CarType t) {
  int i = static_cast<int>(t);
  return i >= 0 && i < 4 ? kCarTypeNames[static_cast<size_t>(i)] : "?";
}

std::optional<CarType> ParseCarType(std::string_view name) {
  for (size_t i = 0; i < kCarTypeNames.size(); ++i)
    if (kCarTypeNames[i] == name) return static_cast<CarType>(i);
  return std::nullopt;
}

void CarItem::ReadJson(const nlohmann::json& j) {
  BaseAbstractItem::ReadJson(j);
  // A numeric carType must be 0 to 3. The current values are the fallbacks, so absent fields leave
  // them unchanged.
  carType = ReadEnum<CarType>(j, "carType", 4, ParseCarType, carType);
  offsetCameraFps = ReadVec3(j, "offsetCameraFps", offsetCameraFps);
  offsetLightPos = ReadVec3(j, "offsetLightPos", offsetLightPos);
}

}  // namespace curbside
