/*
 * Holds two kinds of trigger volume. CameraTransparency fades an object's shapes on entry and puts
 * their colours back on the last exit, using three lists that share one index. CheckNotification
 * watches enemy cars and trains in the first-person view and files those that come closer under
 * its own side. Those lists belong to the world, so the four sides share them and a hazard removed
 * from the level drops out of all of them.
 */
#include "game/vehicle/camera_transparency.h"

#include "engine/scene/game_object.h"
#include "engine/scene/shape.h"
#include "engine/scene/world.h"
#include "game/hazards/hazard_events.h"
#include "game/vehicle/car_controller.h"

#include <algorithm>

namespace curbside {

void CameraTransparency::OnTriggerEnter(engine::GameObject& other) {
  if (other.CompareTag("BackGround")) return;
  auto* shape = other.GetComponent<engine::MeshShape>();
  if (!shape) return;
  // One push to each of the three lists per entry keeps their indexes aligned; OnTriggerExit
  // erases from all three together for the same reason.
  childRenderer.push_back(shape->HandleAs<engine::MeshShape>());
  _owners.push_back(other.GetHandle());
  std::vector<glm::vec4> old;
  for (auto* s : other.GetComponents<engine::MeshShape>()) {
    old.push_back(s->color);
    // Taking the minimum leaves a shape that is already fainter as it is. On a second entry the
    // saved alpha is therefore the faded one: 1.0 is saved first, then 0.3.
    s->color.a = std::min(s->color.a, transparentAlpha);
  }
  oldChildMaterials.push_back(std::move(old));
}

void CameraTransparency::OnTriggerExit(engine::GameObject& other) {
  auto* shape = other.GetComponent<engine::MeshShape>();
  if (!shape) return;
  for (size_t i = childRenderer.size(); i-- > 0;) {
    if (childRenderer[i].Get() != shape) continue;
    // Restore what the first (outermost) entry saw, once the last entry has left.
    size_t first = i;
    for (size_t j = 0; j < i; ++j)
      if (childRenderer[j].Get() == shape) {
        first = j;
        break;
      }
    // With entries at 0 and 1, the first exit finds i = 1 and first = 0, so it only drops entry 1,
    // which holds faded colours. The second exit finds i = first = 0 and restores the real ones.
    if (first == i) {
      auto shapes = other.GetComponents<engine::MeshShape>();
      // Both sizes bound the loop, since the object may have gained or lost shapes since it
      // entered.
      for (size_t k = 0; k < shapes.size() && k < oldChildMaterials[i].size(); ++k) shapes[k]->color = oldChildMaterials[i][k];
    }
    childRenderer.erase(childRenderer.begin() + static_cast<long>(i));
    oldChildMaterials.erase(oldChildMaterials.begin() + static_cast<long>(i));
    _owners.erase(_owners.begin() + static_cast<long>(i));
    return;
  }
}

// Subscribes to HazardRemoved on the first call only; later calls find the subscription active and
// just return the lists.
TrafficNotifications& CheckNotification::Lists(engine::World& world) {
  auto& lists = world.Service<TrafficNotifications>();
  if (!lists._hazardsLeaving.Active())
    lists._hazardsLeaving = world.Bus().Subscribe<HazardRemoved>([&lists](const HazardRemoved& e) {
      if (e.hazard) lists.Forget(*e.hazard);
    });
  return lists;
}

void TrafficNotifications::ClearAll() {
  rightCars.clear();
  leftCars.clear();
  topCars.clear();
  bottomCars.clear();
}

// Also drops handles that no longer resolve, so dead entries do not pile up.
void TrafficNotifications::Forget(engine::GameObject& hazard) {
  auto h = hazard.GetHandle();
  for (auto* l : {&rightCars, &leftCars, &topCars, &bottomCars})
    std::erase_if(*l, [&](auto& e) { return e == h || !e.Valid(); });
}

// Prunes dead handles before answering, so a vehicle destroyed without an event cannot keep a
// warning lit. A value other than 0, 1 or 2 reads the bottom list, as in MyList.
bool TrafficNotifications::HasTraffic(int dir) {
  auto& l = dir == 0 ? rightCars : dir == 1 ? leftCars : dir == 2 ? topCars : bottomCars;
  std::erase_if(l, [](auto& e) { return !e.Valid(); });
  return !l.empty();
}

std::vector<engine::Handle<engine::GameObject>>& CheckNotification::MyList() {
  auto& lists = Lists(GetWorld());
  switch (dir) {
    case 0: return lists.rightCars;
    case 1: return lists.leftCars;
    case 2: return lists.topCars;
    default: return lists.bottomCars;
  }
}

namespace {
bool Watching(engine::World& world, engine::GameObject& other) {
  auto* car = world.Get<CarController>();
  return car && car->FpsCameraEnabled() && (other.CompareTag("EnemyCar") || other.CompareTag("EnemyTrain"));
}
bool InAnyList(TrafficNotifications& lists, engine::GameObject& o) {
  auto h = o.GetHandle();
  for (auto* l : {&lists.rightCars, &lists.leftCars, &lists.topCars, &lists.bottomCars})
    if (std::find(l->begin(), l->end(), h) != l->end()) return true;
  return false;
}
}  // namespace

// A vehicle already listed on one side is not added to another, so one that overlaps two volumes
// raises a single warning.
void CheckNotification::OpenNotification(engine::GameObject& car) {
  if (!InAnyList(Lists(GetWorld()), car)) MyList().push_back(car.GetHandle());
}

void CheckNotification::OffNotification(engine::GameObject& car) {
  auto h = car.GetHandle();
  std::erase(MyList(), h);
}

void CheckNotification::OnTriggerEnter(engine::GameObject& other) {
  if (!Watching(GetWorld(), other)) return;
  _startCheck = other.transform().Position();
}

void CheckNotification::OnTriggerStay(engine::GameObject& other) {
  if (!Watching(GetWorld(), other)) return;
  auto* car = GetWorld().Get<CarController>();
  glm::vec3 at = car->transform().Position();
  // Compares the entry point and the present position as seen from where the car is now. With the
  // entry point 10 away and the vehicle now 9.4 away, the difference of 0.6 passes the 0.5
  // threshold, while a vehicle that keeps its distance is not reported.
  if (glm::distance(at, _startCheck) - glm::distance(at, other.transform().Position()) > 0.5f) OpenNotification(other);
}

void CheckNotification::OnTriggerExit(engine::GameObject& other) {
  if (!Watching(GetWorld(), other)) return;
  // OffNotification erases from this side's list alone, so a vehicle filed under another side
  // stays there when it leaves this volume.
  if (InAnyList(Lists(GetWorld()), other)) OffNotification(other);
}

}  // namespace curbside
