/*
 * Builds the interior catalogue from JSON, shares it through the world and finds models in it by
 * ID.
 */
#include "game/data/interior_collections.h"

#include "engine/resources/resources.h"
#include "engine/scene/world.h"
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
  c.listInteriors = ReadItemList<InteriorItem>(json, "listInteriors", "interior", file, errors);
  return c;
}

bool InteriorCollections::Load(engine::World& world, const std::string& path, std::vector<std::string>& errors) {
  // The caller's list may already hold errors, so only growth counts: 2 before and 3 after with no
  // usable interior returns false. If some interiors are usable they are published and the result
  // is true, with the errors still listed.
  size_t before = errors.size();
  auto read = LoadDataFile<InteriorCollections>(path, errors);
  if (!read) return false;
  InteriorCollections loaded = std::move(*read);
  if (errors.size() != before && loaded.listInteriors.empty()) return false;
  world.Publish(std::make_shared<const InteriorCollections>(std::move(loaded)));
  return true;
}

}  // namespace curbside
