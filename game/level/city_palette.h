#pragma once
// A city's look for the buildings of one road segment: the segment's CityDeco set of that city
// carries it, and when the level shows that set the segment's buildings take their wall colours
// from the city's palette. Looks only; it draws nothing from the world's random source, so a
// seeded run plays the same with any palette.
#include "engine/core/handle.h"
#include "engine/scene/component.h"

#include <glm/glm.hpp>

#include <vector>

namespace curbside {

class CityPalette : public engine::Component {
 public:
  // The segment's "Buildings" group: each child is one building whose first shape carries its
  // wall colour; every shape of the building in that colour is a wall (bands, piers, corners).
  engine::Handle<engine::GameObject> buildings;
  std::vector<glm::vec4> walls;

  // Repaints the buildings: the k-th building takes walls[k % walls.size()], shuffled by the
  // building's place so neighbours differ. Nothing happens without a palette.
  void Apply();

 protected:
  void OnEnable() override { Apply(); }
};

}  // namespace curbside
