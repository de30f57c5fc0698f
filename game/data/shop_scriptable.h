#pragma once
// The shop price list, read from "data/shop.json":
//   { "paints": [ { "id": 0, "color": [r, g, b, a], "customPaint": "paints/x.png", "price": 0,
//                   "isPurchased": false, "isSelected": false } ],
//     "listCars": [ { "carId": "car_0", "price": 0, "selectPaint": 0 } ] }
// Paint ids and selectPaint are PaintId values. Main thread only.
#include "game/data/player_data.h"

#include <glm/glm.hpp>
#include <nlohmann/json.hpp>

#include <optional>
#include <string>
#include <vector>

namespace curbside {

struct CarShopData {
  std::string carId;
  int price = 0;        // cash
  int selectPaint = 0;  // PaintId a car bought or won is recorded with
};

struct Paint {
  int id = 0;  // PaintId value
  glm::vec4 color{1.0f};
  std::string customPaint;  // image resource path; empty for a plain colour
  int price = 0;
  bool isPurchased = false;
  bool isSelected = false;
};

struct ShopScriptable {
  std::vector<Paint> paints;
  std::vector<CarShopData> listCars;

  // The first price entry of a car, or nullptr: such a car cannot be offered.
  const CarShopData* FindCar(const std::string& carId) const;

  static ShopScriptable FromJson(const nlohmann::json& json, const std::string& file, std::vector<std::string>& errors);
  // Nothing (errors filled) when the file is missing or does not parse.
  static std::optional<ShopScriptable> Load(const std::string& path, std::vector<std::string>& errors);
};

}  // namespace curbside
