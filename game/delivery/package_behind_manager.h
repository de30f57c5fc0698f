#pragma once
// The parcel stack carried behind the car, on the car's stack holder object (the holder is this
// component's own transform). Parcels jump onto it in arcs at a parcel point, sway with the car
// every physics step, tilt in drifts, jump off in arcs onto a grid at the stop, fly off in a crash
// and are stacked again after a continue. Stacked parcels come from the pool "Enemy" and are kept
// as handles: one that went back to its pool is skipped, never moved or returned again.
// Times are seconds of game time unless noted. Main thread only.
#include "engine/core/handle.h"
#include "engine/routine/routine.h"
#include "engine/scene/component.h"
#include "engine/tween/tween.h"

#include <glm/glm.hpp>

#include <functional>
#include <string>
#include <vector>

namespace engine {
class GameObject;
class Transform;
}  // namespace engine

namespace curbside {

class PackageBehindManager : public engine::Component {
 public:
  std::string package;          // parcel pool template; kParcelTemplate when empty
  int maxCol = 2, maxRow = 3;                       // the grid parcels land in at the stop
  // Parcels the stack holds (kept through a crash to rebuild it), the stacked parcels bottom
  // first, and whether the holder is tilted (the sway waits).
  int GetMoneyCount() const { return _moneyCount; }
  const std::vector<engine::Handle<engine::GameObject>>& GetListMoney() const { return _listMoney; }
  bool GetIsRotate() const { return _isRotate; }

  // Seconds of one parcel's flight onto the stack.
  static constexpr float kJumpSeconds = 0.3f;

  // Parcel `index` of a load flies from `startPosition` (world) onto the stack.
  void IncreasePackage(glm::vec3 startPosition, int index);
  // A new parcel flies from `startPosition` to `destination` (world) in an arc and joins the
  // stack when it lands.
  void MovePackageFx(glm::vec3 startPosition, glm::vec3 destination, float duration);
  // The bottom `count` stacked parcels jump to the grid at `destination`; `onComplete` runs 0.2 s
  // after the jumps start. Nothing happens (and `onComplete` is not called) when the stack holds
  // fewer than `count`.
  void MovePackageToEnd(int count, engine::GameObject* destination, float duration, std::function<void()> onComplete);
  // One stacked parcel jumps to `destination`; a fresh parcel riding on it stays there at `end`.
  void MoveToEnd(engine::GameObject& startPosition, glm::vec3 end, engine::GameObject& destination, float duration);
  // Throws a parcel off in a random direction; it goes back to its pool after its flight, counted
  // in real time. Nothing for a missing parcel.
  void MakeBoxFly(engine::GameObject* box);
  // Stacks _moneyCount parcels again (after a continue).
  void RestPack();
  // Returns every stacked parcel to its pool and empties the stack.
  void ClearPackage();

  // Stacked parcels still out of their pool (the stack list keeps unloaded ones until cleared).
  int LiveCount() const;
  // Whether the car carries parcels; the car keeps it up to date. Only then does a crash throw
  // the stack off.
  void SetPackageAboard(bool aboard) { _packageAboard = aboard; }
  bool PackageAboard() const { return _packageAboard; }

 protected:
  void Awake() override;
  void OnEnable() override;
  void FixedUpdate() override;
  void OnDisable() override;

 private:
  bool _packageAboard = false;
  int _moneyCount = 0;          // parcels the stack holds; kept through a crash to rebuild it
  float _spaceMoney = 0.4f;     // metres between stacked parcels
  int _numberSmooth = 25;       // a stack this tall is left behind before the next parcel lands
  std::vector<engine::Handle<engine::GameObject>> _listMoney;  // the stacked parcels, bottom first
  engine::Transform* _currentTransform = nullptr;              // the holder: this object
  glm::vec3 _movementVelocity{0};                   // one smoothing state shared by the whole stack
  glm::vec3 _defaultSteeringWheelRotation{0};       // rest local rotation of the holder (Euler degrees)
  float _offsetZ = 0.6f, _offsetX = 0.6f;           // spacing of the grid at the stop, metres
  glm::vec3 _targetMotorRotationLeft{0, 0, 10};     // holder tilt in a left drift (Euler degrees)
  glm::vec3 _targetMotorRotationRight{0, 0, -10};   // ... and in a right drift
  bool _isRotate = false;       // tilted: the sway waits

  engine::GameObject* SpawnParcel(glm::vec3 position);
  engine::Transform* PoolCommon();
  engine::Routine CompleteAfter(double seconds, std::function<void()> onComplete);
  void Tilt(glm::vec3 offset);

  void ReturnDetached();

  engine::TweenHandle _tiltTween;
  glm::vec3 _tiltTarget{0};
  // Parcels still riding on the holder when it was switched off. They go back to the pool on the
  // next ClearPackage or when the holder is switched on again, never while the scene tears down.
  std::vector<engine::Handle<engine::GameObject>> _detached;
};

}  // namespace curbside
