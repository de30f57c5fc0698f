/*
 * Builds the shop's price list from JSON and looks cars up in it. Paints and cars are checked
 * entry by entry: a bad value throws DataError, and the catch inside the loop turns it into one
 * line in errors and moves on to the next entry. The listCars array is required, while a file
 * without a paints array simply gives no paints. FromJson returns a shop even after errors, so
 * errors is what tells a partial list from a full one.
 */
#include "game/data/shop_scriptable.h"

#include "engine/core/json_reader.h"
#include "engine/resources/resources.h"
#include "game/data/data_fields.h"

#include <fmt/format.h>

namespace curbside {

const CarShopData* ShopScriptable::FindCar(const std::string& carId) const {
  // The loop takes references so that the returned address lies inside listCars. It stops being
  // valid when that list is changed or destroyed.
  for (auto& c : listCars)
    if (c.carId == carId) return &c;
  return nullptr;
}

namespace {
glm::vec4 ReadRgba(const nlohmann::json& j) {
  auto it = j.find("color");
  // A colour that is absent or null means opaque white, whereas a list of the wrong length, such
  // as [1, 0, 0], rejects the paint.
  if (it == j.end() || it->is_null()) return glm::vec4(1.0f);
  if (!it->is_array() || it->size() != 4) throw DataError("color must be [r, g, b, a]");
  for (auto& v : *it)
    if (!engine::JsonReal<float>(v)) throw DataError("color must be [r, g, b, a]");
  return {(*it)[0].get<float>(), (*it)[1].get<float>(), (*it)[2].get<float>(), (*it)[3].get<float>()};
}

bool ValidPaint(int id) { return id >= 0 && id <= static_cast<int>(PaintId::skin); }
}  // namespace

ShopScriptable ShopScriptable::FromJson(const nlohmann::json& json, const std::string& file,
                                        std::vector<std::string>& errors) {
  ShopScriptable shop;
  if (!json.is_object()) {
    errors.push_back(file + ": is not an object");
    return shop;
  }
  if (auto it = json.find("paints"); it != json.end() && it->is_array()) {
    for (size_t i = 0; i < it->size(); ++i) {
      try {
        const auto& p = (*it)[i];
        if (!p.is_object()) throw DataError("is not an object");
        Paint paint;
        paint.id = ReadField<int>(p, "id", 0);
        if (!ValidPaint(paint.id)) throw DataError(fmt::format("id {} is not a paint", paint.id));
        paint.color = ReadRgba(p);
        paint.customPaint = ReadField<std::string>(p, "customPaint", "");
        paint.price = ReadField<int>(p, "price", 0);
        paint.isPurchased = ReadField<bool>(p, "isPurchased", false);
        paint.isSelected = ReadField<bool>(p, "isSelected", false);
        // Added only after the checks above have passed, so a throw part way leaves no half-filled
        // paint in the list.
        shop.paints.push_back(std::move(paint));
      } catch (const DataError& e) {
        errors.push_back(fmt::format("{}: paint {}: {}", file, i, e.what()));
      }
    }
  }
  auto cars = json.find("listCars");
  if (cars == json.end() || !cars->is_array()) {
    errors.push_back(file + ": has no \"listCars\" list");
    return shop;
  }
  for (size_t i = 0; i < cars->size(); ++i) {
    try {
      const auto& c = (*cars)[i];
      if (!c.is_object()) throw DataError("is not an object");
      CarShopData d;
      d.carId = ReadField<std::string>(c, "carId", "");
      // An empty text is refused like a missing one, so an empty ID never matches a loaded car in
      // FindCar.
      if (d.carId.empty()) throw DataError("has no carId");
      d.price = ReadField<int>(c, "price", 0);
      if (d.price < 0) throw DataError(fmt::format("{}: price {} is negative", d.carId, d.price));
      d.selectPaint = ReadField<int>(c, "selectPaint", 0);
      if (!ValidPaint(d.selectPaint)) throw DataError(fmt::format("{}: selectPaint {} is not a paint", d.carId, d.selectPaint));
      shop.listCars.push_back(std::move(d));
    } catch (const DataError& e) {
      errors.push_back(fmt::format("{}: car {}: {}", file, i, e.what()));
    }
  }
  return shop;
}

std::optional<ShopScriptable> ShopScriptable::Load(const std::string& path, std::vector<std::string>& errors) {
  return LoadDataFile<ShopScriptable>(path, errors);
}

}  // namespace curbside
