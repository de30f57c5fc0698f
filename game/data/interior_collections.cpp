#include "game/data/interior_collections.h"

#include "engine/resources/resources.h"
#include "game/data/data_fields.h"

#include <fmt/format.h>

namespace curbside {

std::optional<ModelTemplate> InteriorCollections::GetInteriorsModel(const std::string& interiorId) const {
  for (auto& item : listInteriors)
    if (item.ID == interiorId) return item.Model();
  return std::nullopt;
}

InteriorCollections InteriorCollections::FromJson(const nlohmann::json& json, const std::string& file,
                                                  std::vector<std::string>& errors) {
  InteriorCollections c;
  auto list = json.is_object() ? json.find("listInteriors") : json.end();
  if (!json.is_object() || list == json.end() || !list->is_array()) {
    errors.push_back(file + ": has no \"listInteriors\" list");
    return c;
  }
  for (size_t i = 0; i < list->size(); ++i) {
    try {
      InteriorItem item;
      item.ReadJson((*list)[i]);
      c.listInteriors.push_back(std::move(item));
    } catch (const DataError& e) {
      errors.push_back(fmt::format("{}: interior {}: {}", file, i, e.what()));
    }
  }
  return c;
}

bool InteriorCollections::Load(const std::string& path, std::vector<std::string>& errors) {
  std::string file = ResourceFileLabel(path);
  auto json = engine::Resources::LoadJson(path);
  if (!json) {
    errors.push_back(file + ": missing or not valid JSON");
    return false;
  }
  size_t before = errors.size();
  auto loaded = FromJson(*json, file, errors);
  if (errors.size() != before && loaded.listInteriors.empty()) return false;
  Publish(std::make_shared<const InteriorCollections>(std::move(loaded)));
  return true;
}

}  // namespace curbside
