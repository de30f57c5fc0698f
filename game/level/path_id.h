#pragma once
// One candidate route through a segment. Template type "PathID":
//   { "type": "PathID", "id": 0, "Line": "@Paths/Path_0", "PickOrDropPoint": "@Stations/DropOff_Left" }
// `Line` names the object that carries the path's Polyline (its polyline). Main thread only.
#include "engine/scene/component.h"

namespace engine {
class GameObject;
}

namespace curbside {

class Polyline;

class PathID : public engine::Component {
 public:
  int id = 0;
  // The object holding the path's Polyline; GetLine() finds the component on it.
  engine::GameObject* Line = nullptr;
  // The station this path serves, when it has one.
  engine::GameObject* PickOrDropPoint = nullptr;

  // The path's polyline, or nullptr when `Line` is missing or carries none.
  Polyline* GetLine() const;
};

}  // namespace curbside
