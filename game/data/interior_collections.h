#pragma once
// The garage interiors, read from "data/interior_collections.json":
// { "listInteriors": [ InteriorItem, ... ] }. Reached through InteriorCollections::Instance().
// Main thread only.
#include "game/data/global_config.h"
#include "game/data/interior_item.h"

#include <optional>
#include <string>
#include <vector>

namespace curbside {

class InteriorCollections : public GlobalConfig<InteriorCollections> {
 public:
  std::vector<InteriorItem> listInteriors;

  // The Model of the first interior whose ID equals `interiorId`; none without such an interior.
  std::optional<ModelTemplate> GetInteriorsModel(const std::string& interiorId) const;

  static InteriorCollections FromJson(const nlohmann::json& json, const std::string& file,
                                      std::vector<std::string>& errors);
  static bool Load(const std::string& path, std::vector<std::string>& errors);
};

}  // namespace curbside
