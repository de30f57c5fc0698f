#pragma once
// The control of one road segment copy: its anchors, exits, decoration, stations, route
// polylines and turn lists. The level director builds a copy for its exit and variant, joins it to
// the previous one, gives it a role and takes its route. Template type "MainSegmentControl"
// (object fields are "@path" references inside the template, lists are JSON arrays):
//
//   { "type": "MainSegmentControl",
//     "StartStraightPos": "@Anchors/StartStraight", "StartLeftPos": null, "StartRightPos": null,
//     "EndStraightPos": "@Anchors/EndStraight", "EndLeftPos": "@Anchors/EndLeft", "EndRightPos": null,
//     "direction": "Straight", "variation": "Variation_01",
//     "leftEnd": ["@Exits/Left"], "RightEnd": [], "straightEnd": ["@Exits/Straight"],
//     "DropOffPointLeft": "@Exits/Left/DropOff", "DropOffPointRight": null, "DropOffPointStraight": "@...",
//     "Variation_01_Objects": [...], "Variation_02_Objects": [...],
//     "pickUpPointActivities": ["@Stations/PickUp_0"], "pathIDs": ["@Paths/Path_0", ...],
//     "CityDeco": ["@CityDeco/CherryTreeDeco", ...], "listNameCity": ["CherryTreeDeco", ...],
//     "idTurnCoordinatesStraight": [], "idTurnCoordinatesleft": [4, 12], "idTurnCoordinatesRight": [],
//     "mapLeftRender": ["@MiniMap/Left_1", "@MiniMap/Left_2"], "mapRightRender": [], "mapStraightRender": [],
//     "normalPos": [0, 0, 0] }
//
// Route polylines are in world space as authored with the template at `normalPos`; the director
// shifts the chosen one to the copy. Turn lists are read crosswise: exit Left takes
// idTurnCoordinatesRight and exit Right takes idTurnCoordinatesleft, and the data is authored so.
// Main thread only; a copy lives until the director's ResetMap.
#include "engine/scene/component.h"
#include "game/level/level_types.h"

#include <glm/glm.hpp>

#include <string>
#include <utility>
#include <vector>

namespace engine {
class GameObject;
class Transform;
}  // namespace engine

namespace curbside {

class PathID;
class PickUpPointActivity;
class Polyline;

class MainSegmentControl : public engine::Component {
 public:
  // Entry anchors.
  engine::Transform* StartStraightPos = nullptr;
  engine::Transform* StartLeftPos = nullptr;
  engine::Transform* StartRightPos = nullptr;
  // Exit anchors per exit direction.
  engine::Transform* EndStraightPos = nullptr;
  engine::Transform* EndLeftPos = nullptr;
  engine::Transform* EndRightPos = nullptr;
  Direction direction = Direction::Straight;  // exit chosen for this copy
  // Road pieces shown only for that exit.
  std::vector<engine::GameObject*> leftEnd, RightEnd, straightEnd;
  // Drop-off/checkpoint station per exit, or nullptr.
  PickUpPointActivity* DropOffPointLeft = nullptr;
  PickUpPointActivity* DropOffPointRight = nullptr;
  PickUpPointActivity* DropOffPointStraight = nullptr;
  Variation variation = Variation::Variation_01;  // as authored; a copy's variant comes from its SegmentInfo
  std::vector<engine::GameObject*> Variation_01_Objects, Variation_02_Objects;
  // Pick-up stations: element 0 serves exits Left and Straight, element 1 exit Right.
  std::vector<PickUpPointActivity*> pickUpPointActivities;
  std::vector<PathID*> pathIDs;
  std::vector<engine::GameObject*> CityDeco;  // one decoration set per city
  std::vector<int> idTurnCoordinatesStraight, idTurnCoordinatesleft, idTurnCoordinatesRight;
  // Mini-map pictures per exit: element 0 for Variation_01, element 1 for Variation_02.
  std::vector<engine::GameObject*> mapLeftRender, mapRightRender, mapStraightRender;
  std::vector<std::string> listNameCity{"CherryTreeDeco", "EgyptDeco",  "LondonDeco", "Sydney_Deco",
                                        "Mosco_Deco",     "Brazil_Deco", "Italy_Deco"};
  glm::vec3 normalPos{0};  // where the template stood when its polylines were authored (metres)

  // Builds the copy for its exit and variant: road ends, decoration variant, mini-map picture.
  void Build(Direction exit, Variation variant);
  // Hides every road end and shows those of `exit`; sets `direction`.
  void SetEnd(Direction exit);
  // Variation_01 shows only Variation_02_Objects, Variation_02 only Variation_01_Objects, Both
  // shows both lists.
  void SetVariation(Variation variant);
  // Shows the mini-map picture of the exit for the variant. Throws std::out_of_range("dir") for a
  // value that is not a Direction.
  void SetMiniMap(Direction exit, Variation variant);

  // Entry anchor: StartStraightPos whenever it exists; else StartLeftPos for Left, StartRightPos
  // for Right; nullptr otherwise.
  engine::Transform* GetEntryAnchor(Direction exit) const;
  // Exit anchor for the direction (nullptr for All or when not authored).
  engine::Transform* GetExitAnchor(Direction exit) const;

  // A pick-up segment has none of the three drop-off stations.
  bool CheckPickUpPoint() const;
  // Nothing without decoration sets; an index past the last set shows set 0 (others untouched);
  // otherwise every set is hidden and one drawn at random is shown.
  void SetCity(int index);
  // Gives the copy its role and arms the station that role needs.
  void SetTypeMap(TypeMap type);
  TypeMap GetTypeMap() const { return _currentTypeMap; }

  // Hides every path's polyline and returns the one the vehicle follows for the current exit
  // (shown or not as the path table says); nullptr when the segment has no usable path.
  Polyline* GetLine();
  // The polyline GetLine would return for an exit, without touching visibility.
  Polyline* LineFor(Direction exit) const;
  // Turn indices within the segment's own polyline for the current exit.
  const std::vector<int>& GetTurnCoordinates() const;
  const std::vector<int>& TurnCoordinatesFor(Direction exit) const;

  // The station that serves the current exit.
  PickUpPointActivity* GetDropOffPoint() const { return DropOffPointFor(direction); }
  PickUpPointActivity* GetPickUpPoint() const { return PickUpPointFor(direction); }
  PickUpPointActivity* DropOffPointFor(Direction exit) const;
  PickUpPointActivity* PickUpPointFor(Direction exit) const;

  // Template loading: objects whose components are looked up once the copy is complete.
  struct PendingLinks {
    engine::GameObject* dropOffLeft = nullptr;
    engine::GameObject* dropOffRight = nullptr;
    engine::GameObject* dropOffStraight = nullptr;
    std::vector<engine::GameObject*> pickUps;
    std::vector<engine::GameObject*> paths;
  };
  // Hands over the template's station and path objects; Link() resolves them.
  void SetPendingLinks(PendingLinks links) { _pending = std::move(links); }
  // Resolves the pending station and path objects to their components. Runs on wake and before
  // any use, so a copy that was never activated still answers. Fields already set stay.
  void Link() const;

 protected:
  void Awake() override { Link(); }

 private:
  TypeMap _currentTypeMap = TypeMap::None;
  PendingLinks _pending;
  mutable bool _linked = false;
};

}  // namespace curbside
