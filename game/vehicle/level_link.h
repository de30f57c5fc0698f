#pragma once
// What the vehicle's parts ask of the level they drive: the car at its stations (the current
// guest and the stops, the parcels on the ground, moving on after a delivery) and the bot (the live
// hazards, the segment copies, the calls of the level-end buttons). The level director stands
// above the vehicle: it implements this and registers itself in its world as the LevelLink
// (World::Register<LevelLink>), as it does for the game's LevelStateActions, so no part of the
// vehicle names the director. Main thread only; pointers are valid until the level is rebuilt.
#include "engine/core/handle.h"

#include <glm/glm.hpp>

#include <optional>
#include <vector>

namespace engine {
class GameObject;
class Transform;
}  // namespace engine

namespace curbside {

class Guest;

class LevelLink {
 public:
  virtual ~LevelLink() = default;

  // The level's current guest, or with `vip` its VIP guest (a handle that reads empty while the
  // guest is back in its pool).
  virtual const engine::Handle<engine::GameObject>& CurrentGuest(bool vip) const = 0;
  virtual bool HasVipGuest() const = 0;
  virtual int IndexOfGuest(const engine::Handle<engine::GameObject>& who) const = 0;
  // Guest `index` out again at `position` for its drop-off; nullptr (logged) when it cannot be.
  virtual Guest* RespawnGuest(int index, glm::vec3 position) = 0;
  virtual int GetCountGuestInMap() const = 0;
  virtual engine::Transform* GetTranStopGuest() const = 0;
  virtual engine::Transform* GetTranStopPackage() const = 0;
  // The parcels on the ground at the parcel point, in placement order.
  virtual const std::vector<engine::Handle<engine::GameObject>>& GetListBoxPackage() const = 0;
  virtual int GetCountPackage() const = 0;
  // Where the parcels of the station whose "Stop" volume `stopVolume` is start their flight onto
  // the stack; none when the volume is not a station's.
  virtual std::optional<glm::vec3> PackagePointAt(const engine::GameObject& stopVolume) const = 0;
  // The car's stack unloads `count` parcels onto the grid at `destination`.
  virtual void ClearPackageOnCar(int count, engine::GameObject* destination) = 0;
  // A delivery left guests (or parcels) to deliver: the next one and its stop become current.
  virtual void NextGuest() = 0;
  virtual void NextPackage() = 0;

  // Every live hazard of the level, in the order they came out, and the segment copies in
  // driving order.
  virtual const std::vector<engine::Handle<engine::GameObject>>& LiveHazards() const = 0;
  virtual std::vector<engine::GameObject*> SegmentObjects() const = 0;
  // What the win screen's next button and the continue offer's button call.
  virtual void NextLevel() = 0;
  virtual void ContinuesGame() = 0;
  // The continue offer taken, as its button takes it (the level's rules: only while the offer
  // stands). False when there is no offer to take.
  virtual bool TakeContinue() = 0;
};

}  // namespace curbside
