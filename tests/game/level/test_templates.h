/*
 * Builds the JSON tree of one small road segment in code and registers it with the engine's
 * templates, so that a test can ask for just the exits, turns and station it needs. Define turns a
 * Segment into a tree of anchors, one station and one path, and Station supplies the station's
 * part of that tree. The parts are tied together by "@" references, which are paths from the
 * segment's root, so a child's name and the references to it must change together.
 */
#pragma once
// Small segment templates made in code, registered under "test/..." names.
#include "engine/scene/templates.h"

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

namespace test_templates {

using nlohmann::json;

// A station at `pos` whose volumes and indicators are inactive, as the shipped ones are.
inline json Station(const std::string& path, const std::string& name, float z, bool checkpoint) {
  // Gives "@Stations/PickUp_0" for path "Stations" and name "PickUp_0"; an empty path gives
  // "@PickUp_0", with no slash after the @.
  std::string ref = "@" + (path.empty() ? name : path + "/" + name);
  json kids = json::array({
      {{"name", "PointBase"}, {"active", false}},
      {{"name", "Holder"}, {"children", json::array({{{"name", "PickUpIndicator"}, {"active", false}, {"tag", "PickUpIndicator"}}})}},
      {{"name", "RedIndicator"}, {"active", false}, {"tag", "PickUpIndicator"}},
      {{"name", "Man"}, {"position", {5, 0, 0}}},
      {{"name", "Stop_Position"}, {"position", {8, 0, 0}}},
      {{"name", "SlowDown"}, {"active", false}, {"tag", "SlowDown"},
       {"components", json::array({{{"type", "Collider"}, {"isTrigger", true}}})}},
      {{"name", "Stop"}, {"active", false}, {"tag", "Stop"},
       {"components", json::array({{{"type", "Collider"}, {"isTrigger", true}}})}},
  });
  if (checkpoint)
    kids.push_back({{"name", "Checkpoint"},
                    {"children", json::array({{{"name", "Stand"}}, {{"name", "Banner"}, {"rotation", {0, 30, 0}}}})}});
  return {{"name", name},
          {"position", {0, 0, z}},
          {"components", json::array({{{"type", "PickUpPointActivity"},
                                       {"PickUpIndicator", ref + "/Holder/PickUpIndicator"},
                                       {"PointBase", ref + "/PointBase"},
                                       {"ManStandingPoint", ref + "/Man"},
                                       {"dropOffPosition", ref + "/Stop_Position"},
                                       {"_slowDown", ref + "/SlowDown"},
                                       {"_stop", ref + "/Stop"},
                                       {"_redIndicator", ref + "/RedIndicator"}}})},
          {"children", kids}};
}

struct Segment {
  // Chooses the segment's single station: a pick-up halfway along, or a drop-off 5 units before
  // the end.
  bool pickUp = false;
  // Must be at least 2, because the spacing is length / (points - 1): the defaults give 40 / 10, a
  // point every 4 units from z 0 to 40.
  int points = 11;          // route points, evenly along +Z
  float length = 40;
  std::vector<int> turnsStraight, turnsLeft, turnsRight;  // idTurnCoordinatesStraight / left / Right
  // Shifts the route points sideways too; the anchors and the station stay at x 0.
  float normalX = 0;        // normalPos = (normalX, 0, 0)
  bool entry = true;
  bool straightExit = true;
  bool leftExit = false;
};

// Registers `name` and returns it.
inline std::string Define(engine::Templates& templates, const std::string& name, const Segment& s) {
  json pts = json::array();
  for (int i = 0; i < s.points; ++i)
    pts.push_back({s.normalX, 0.0f, s.length * static_cast<float>(i) / static_cast<float>(s.points - 1)});
  json anchors = json::array({{{"name", "StartStraight"}}});
  // The turn lists go in as given and an empty one becomes an empty array, so these keys are there
  // in every segment. The lower-case l in idTurnCoordinatesleft is part of the key.
  json control = {{"type", "MainSegmentControl"},
                  {"pathIDs", json::array({"@Paths/Path_0"})},
                  {"idTurnCoordinatesStraight", s.turnsStraight},
                  {"idTurnCoordinatesleft", s.turnsLeft},
                  {"idTurnCoordinatesRight", s.turnsRight},
                  {"normalPos", {s.normalX, 0, 0}}};
  // Without an entry the key is left out altogether, though the StartStraight anchor stays in the
  // tree.
  if (s.entry) control["StartStraightPos"] = "@Anchors/StartStraight";
  if (s.straightExit) {
    anchors.push_back({{"name", "EndStraight"}, {"position", {0, 0, s.length}}});
    control["EndStraightPos"] = "@Anchors/EndStraight";
  }
  // Ends at the same spot as the straight exit; only the anchor's name and the control key tell
  // the two apart.
  if (s.leftExit) {
    anchors.push_back({{"name", "EndLeft"}, {"position", {0, 0, s.length}}});
    control["EndLeftPos"] = "@Anchors/EndLeft";
  }
  json stations = json::array();
  if (s.pickUp) {
    stations.push_back(Station("Stations", "PickUp_0", s.length / 2, false));
    control["pickUpPointActivities"] = json::array({"@Stations/PickUp_0"});
  } else {
    // The default length of 40 puts this at z 35; a length under 5 would put it before the start.
    stations.push_back(Station("Stations", "DropOff", s.length - 5, true));
    control["DropOffPointStraight"] = "@Stations/DropOff";
    // Both exits share the one drop-off, and this key is written even when leftExit is false.
    control["DropOffPointLeft"] = "@Stations/DropOff";
  }
  json tree = {{"name", name},
               {"components", json::array({control})},
               {"children", json::array({{{"name", "Anchors"}, {"children", anchors}},
                                         {{"name", "Stations"}, {"children", stations}},
                                         {{"name", "Paths"},
                                          {"children", json::array({{{"name", "Path_0"},
                                                                     {"components", json::array({
                                                                         {{"type", "Polyline"}, {"points", pts}},
                                                                         {{"type", "PathID"}, {"Line", "@Paths/Path_0"}},
                                                                     })}}})}}})}};
  templates.Define(name, tree);
  return name;
}

}  // namespace test_templates
