#pragma once
// A trigger volume on the camera: scenery that comes between the camera and the car turns
// see-through while it is inside, and gets its own look back when it leaves.
#include "engine/core/handle.h"
#include "engine/events/event_bus.h"
#include "engine/scene/component.h"

#include <glm/glm.hpp>

#include <vector>

namespace engine {
class MeshShape;
class World;
}  // namespace engine

namespace curbside {

class CameraTransparency : public engine::Component {
 public:
  // The see-through look: the alpha given to every shape of an object inside the volume.
  float transparentAlpha = 0.3f;
  // Shapes made see-through and the colours they had, in the same order. An object that enters
  // twice is remembered twice and needs to leave twice.
  std::vector<engine::Handle<engine::MeshShape>> childRenderer;
  std::vector<std::vector<glm::vec4>> oldChildMaterials;

  void OnTriggerEnter(engine::GameObject& other) override;
  void OnTriggerExit(engine::GameObject& other) override;

 private:
  std::vector<engine::Handle<engine::GameObject>> _owners;  // the object of each entry, same order
};

// The traffic each side of the car has noticed, one list per side, held by the world
// (CheckNotification::Lists); the warning overlay shows an arrow for every side whose list is not
// empty. A hazard that leaves the level (HazardRemoved) is taken off every list.
struct TrafficNotifications {
  std::vector<engine::Handle<engine::GameObject>> rightCars, leftCars, topCars, bottomCars;
  void ClearAll();
  // Takes a hazard that left the level (despawned or destroyed) off every side's list.
  void Forget(engine::GameObject& hazard);
  // Whether side `dir` sees traffic that still exists.
  bool HasTraffic(int dir);

 private:
  friend class CheckNotification;
  engine::Subscription _hazardsLeaving;  // taken when the lists are first asked for
};

// One of the four side volumes on the car that notice traffic closing in while the first-person
// view is on.
class CheckNotification : public engine::Component {
 public:
  int dir = 0;  // 0 right, 1 left, 2 top, 3 bottom
  static TrafficNotifications& Lists(engine::World& world);

  void OpenNotification(engine::GameObject& car);
  void OffNotification(engine::GameObject& car);

  void OnTriggerEnter(engine::GameObject& other) override;
  void OnTriggerStay(engine::GameObject& other) override;
  void OnTriggerExit(engine::GameObject& other) override;

 private:
  std::vector<engine::Handle<engine::GameObject>>& MyList();
  glm::vec3 _startCheck{0};
};

}  // namespace curbside
