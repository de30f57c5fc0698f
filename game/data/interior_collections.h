#pragma once
// The garage interiors, read from "data/interior_collections.json":
// { "listInteriors": [ InteriorItem, ... ] }. Published in a world by Load, reached through
// world.Get<InteriorCollections>().
// Main thread only.
#include "game/data/interior_item.h"

#include <optional>
#include <string>
#include <vector>

namespace engine {
class World;
}

namespace curbside {

class InteriorCollections {
 public:
  std::vector<InteriorItem> listInteriors;

  // The Model of the first interior whose ID equals `interiorId`; none without such an interior.
  std::optional<ModelTemplate> GetInteriorsModel(const std::string& interiorId) const;

  static InteriorCollections FromJson(const nlohmann::json& json, const std::string& file,
                                      std::vector<std::string>& errors);
  // Loads the catalogue and publishes it in `world`; false (errors filled) when it cannot be read,
  // and the previous one is kept.
  static bool Load(engine::World& world, const std::string& path, std::vector<std::string>& errors);
};

}  // namespace curbside
