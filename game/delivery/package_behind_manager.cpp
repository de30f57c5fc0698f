/*
 * Keeps the stack of parcels on the car and animates them on, off and away. _listMoney holds
 * handles in stacking order, which FixedUpdate walks to place each parcel above the one before it.
 * IncreasePackage adds to it, MovePackageToEnd unloads it, and a crash empties it by throwing the
 * parcels. _moneyCount remembers how many were loaded, so RestPack can rebuild the stack on a
 * continue. Parcels still held when the component is disabled wait in _detached until it is
 * enabled again or ClearPackage runs.
 */
#include "game/delivery/package_behind_manager.h"

#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/smooth_damp.h"
#include "engine/pool/instance_pool.h"
#include "engine/scene/game_object.h"
#include "engine/scene/scene.h"
#include "engine/scene/world.h"
#include "engine/tween/tweens.h"
#include "game/core/game_events.h"
#include "game/delivery/box_package_item.h"
#include "game/delivery/delivery_components.h"

#include <algorithm>

namespace curbside {
namespace {

// The arc of a jump: start, the midpoint raised by half the distance, and the end.
std::vector<glm::vec3> Arc(glm::vec3 from, glm::vec3 to) {
  // From (0, 0, 0) to (4, 0, 0) the midpoint becomes (2, 2, 0), so longer jumps also rise higher.
  glm::vec3 mid = (from + to) * 0.5f + glm::vec3(0, glm::distance(from, to) * 0.5f, 0);
  return {from, mid, to};
}

engine::PathOptions ArcOptions() {
  engine::PathOptions o;
  o.kind = engine::PathKind::CatmullRom;
  o.samplesPerSegment = 10;
  return o;
}

glm::vec3 RandomTilt(engine::Random& r) {
  return {0, static_cast<float>(r.Range(0, 90)), static_cast<float>(r.Range(0, 90))};
}

void ReturnParcel(engine::GameObject* o) {
  // Accepts null, so callers can pass a handle's result unchecked. An object without a
  // BoxPackageItem is left where it is.
  if (!o) return;
  if (auto* box = o->GetComponent<BoxPackageItem>()) box->OnDespawn();
}
}  // namespace

void PackageBehindManager::Awake() {
  _currentTransform = &transform();
  ListenWhileActive<OnCollisionWithObstacle>([this](const OnCollisionWithObstacle& e) {
    if (!e.isCrash || !_packageAboard || LiveCount() == 0) return;
    // The list is emptied before the parcels fly, so FixedUpdate no longer pulls them back to the
    // stack. _moneyCount is left alone because RestPack needs it after a continue.
    auto stack = std::move(_listMoney);
    _listMoney.clear();
    for (auto& h : stack) MakeBoxFly(h.Get());
  });
  ListenWhileActive<OnContinueGame>([this](const OnContinueGame& e) {
    if (e.hasPackage) RestPack();
  });
  ListenWhileActive<SteeringWheelEvent>([this](const SteeringWheelEvent& e) {
    if (LiveCount() == 0) return;
    // Any direction other than left or right leaves the offset at zero, which tilts the holder
    // back to its default rotation.
    glm::vec3 offset{0};
    if (e.direction == StateDriftDirection::Right) offset = _targetMotorRotationRight;
    else if (e.direction == StateDriftDirection::Left) offset = _targetMotorRotationLeft;
    Tilt(offset);
  });
}

void PackageBehindManager::OnEnable() { ReturnDetached(); }

void PackageBehindManager::OnDisable() {
  _isRotate = false;
  _moneyCount = 0;
  _tiltTween.Kill();
  // Parcels are only queued here, not returned; ReturnDetached does that later. Zeroing
  // _moneyCount above also means a later RestPack has nothing to rebuild.
  for (auto& h : _listMoney)
    if (h) _detached.push_back(h);
  _listMoney.clear();
}

void PackageBehindManager::ReturnDetached() {
  // Taken into a local first, so the member is already empty while the parcels are being returned.
  auto detached = std::move(_detached);
  _detached.clear();
  for (auto& h : detached) ReturnParcel(h.Get());
}

int PackageBehindManager::LiveCount() const {
  // Handles of returned parcels stay in the list, so its size can be larger than the number of
  // parcels actually on the car.
  return static_cast<int>(std::count_if(_listMoney.begin(), _listMoney.end(), [](auto& h) { return h.Valid(); }));
}

engine::Transform* PackageBehindManager::PoolCommon() { return &DeliveryPool(gameObject().GetScene()).transform(); }

engine::GameObject* PackageBehindManager::SpawnParcel(glm::vec3 position) {
  auto& pool = DeliveryPool(gameObject().GetScene());
  engine::GameObject* box = pool.Spawn(package.empty() ? kParcelTemplate : package, position);
  // Set on each spawn, so the size does not depend on what the pool hands out. The result can be
  // null, and callers check for it.
  if (box) box->transform().SetLocalScale(glm::vec3(kParcelScale));
  return box;
}

void PackageBehindManager::Tilt(glm::vec3 offset) {
  // While the holder leans to a side, FixedUpdate leaves the stack alone. The flag drops as soon
  // as a return to the default is asked for, though the tween back may still be running.
  _isRotate = offset != glm::vec3(0);
  glm::vec3 target = _defaultSteeringWheelRotation + offset;
  // The car reports its drift every frame it swings; a tilt already heading there carries on.
  if (_tiltTween.IsActive() && target == _tiltTarget) return;
  _tiltTween.Kill();
  _tiltTarget = target;
  _tiltTween = engine::Tweens::LocalRotate(gameObject(), target, 0.3f);
}

void PackageBehindManager::FixedUpdate() {
  if (_isRotate || _listMoney.empty()) return;
  float dt = static_cast<float>(GetWorld().GetClock().DeltaTime());
  glm::vec3 holder = transform().Position();
  glm::vec3 holderEuler = transform().EulerAngles();
  engine::GameObject* below = nullptr;
  int i = 0;
  for (auto& h : _listMoney) {
    auto* parcel = h.Get();
    if (!parcel) continue;  // unloaded or thrown: the rest close up over it
    auto& t = parcel->transform();
    // The first live parcel aims at the holder itself with no smoothing time and is the only one
    // given the holder's rotation here.
    if (!below) {
      t.SetPosition(engine::SmoothDamp(t.Position(), holder, _movementVelocity, 0.0f, dt));
      t.SetEulerAngles(holderEuler);
    } else {
      glm::vec3 target = below->transform().Position() + glm::vec3(0, _spaceMoney, 0);
      // Higher parcels trail a little more: i = 3 gives 0.0015 s, and from i = 14 on the cap of
      // 0.007 s holds. Here i counts live parcels, so a gap in the list adds no lag.
      float smoothTime = std::min(static_cast<float>(i) * 0.0005f, 0.007f);
      t.SetPosition(engine::SmoothDamp(t.Position(), target, _movementVelocity, smoothTime, dt));
    }
    below = parcel;
    ++i;
  }
}

void PackageBehindManager::IncreasePackage(glm::vec3 startPosition, int index) {
  int size = static_cast<int>(_listMoney.size());
  // Moves the parcels already listed from the holder to the pool's object once the stack has
  // exactly _numberSmooth entries. From then on FixedUpdate, not the holder's transform, is what
  // carries them along.
  if (size == _numberSmooth && size > 0) {
    engine::Transform* common = PoolCommon();
    for (auto& h : _listMoney)
      if (auto* parcel = h.Get()) parcel->transform().SetParent(common, true);
  }
  // index counts from 1: the first parcel lands at the holder's own height and the third two
  // spacings above it.
  glm::vec3 destination = transform().Position() + glm::vec3(0, _spaceMoney * static_cast<float>(index - 1), 0);
  MovePackageFx(startPosition, destination, kJumpSeconds);
}

void PackageBehindManager::MovePackageFx(glm::vec3 startPosition, glm::vec3 destination, float duration) {
  engine::GameObject* box = SpawnParcel(startPosition);
  if (!box) return;
  // Listed at take-off, so a parcel still in the air already counts as live and is thrown with the
  // others in a crash.
  _listMoney.push_back(box->GetHandle());
  _moneyCount += 1;
  engine::Tweens::MovePath(*box, Arc(startPosition, destination), duration, ArcOptions())
      .SetEase(engine::Ease::OutQuad)
      .OnComplete([self = HandleAs<PackageBehindManager>(), parcel = box->GetHandle()] {
        auto* me = self.Get();
        auto* o = parcel.Get();
        if (!me || !o) return;
        o->transform().SetParent(&me->transform(), true);
        o->transform().SetEulerAngles(me->transform().EulerAngles());
      });
}

void PackageBehindManager::MovePackageToEnd(int count, engine::GameObject* destination, float duration,
                                            std::function<void()> onComplete) {
  if (!destination) {
    engine::Log::Error("PackageBehindManager: no stop to unload {} parcels at", count);
    return;
  }
  // With too few live parcels nothing moves and onComplete is not called; the same holds for a
  // missing destination above. A caller cannot count on the callback in these cases.
  if (LiveCount() < count) return;
  glm::vec3 stop = destination->transform().Position();
  for (int index = count - 1; index >= 0; --index) {
    if (static_cast<size_t>(index) >= _listMoney.size()) continue;
    auto* parcel = _listMoney[static_cast<size_t>(index)].Get();
    if (!parcel) continue;
    // Lays the parcels out in a grid beside the stop, filling z before x. If maxCol were 3, index
    // 4 would give 4 / 3 = 1 and 4 % 3 = 1: one _offsetX plus 1 along x, one _offsetZ back along
    // z, and 0.3 up.
    glm::vec3 end = stop + glm::vec3(_offsetX * static_cast<float>(index / maxCol) + 1.0f, 0.3f,
                                     -_offsetZ * static_cast<float>(index % maxCol));
    MoveToEnd(*parcel, end, *destination, duration);
  }
  // The wait is a fixed 0.2 s whatever the duration, so with longer jumps onComplete runs while
  // parcels are still in the air.
  StartRoutine(CompleteAfter(0.2, std::move(onComplete)), "PackageBehindManager.MovePackageToEnd");
}

engine::Routine PackageBehindManager::CompleteAfter(double seconds, std::function<void()> onComplete) {
  co_await engine::WaitSeconds{seconds};
  if (onComplete) onComplete();
}

void PackageBehindManager::MoveToEnd(engine::GameObject& startPosition, glm::vec3 end, engine::GameObject& destination,
                                     float duration) {
  // The fresh parcel starts where the stacked one is and rides on it, so the stacked one leaves
  // from its place on the stack.
  engine::GameObject* fresh = SpawnParcel(startPosition.transform().Position());
  if (!fresh) return;
  fresh->transform().SetParent(&startPosition.transform(), true);
  glm::vec3 from = fresh->transform().Position();
  glm::vec3 to = destination.transform().Position();
  // The arc ends at the stop's own position; the rider is put on its grid place, end, only when
  // the jump completes.
  engine::Tweens::MovePath(startPosition, Arc(from, to), duration, ArcOptions())
      .SetEase(engine::Ease::OutQuad)
      .OnComplete([stacked = startPosition.GetHandle(), rider = fresh->GetHandle(), stop = destination.GetHandle(), end,
                   random = &GetWorld().GetRandom()] {
        if (auto* o = rider.Get()) {
          auto* parent = stop.Get();
          // The rider leaves the stacked parcel before that one goes back to the pool, or it would
          // go along as its child. If the stop is gone, the rider is left without a parent.
          o->transform().SetParent(parent ? &parent->transform() : nullptr, true);
          o->transform().SetPosition(end);
          o->transform().SetLocalEulerAngles(RandomTilt(*random));
        }
        ReturnParcel(stacked.Get());
      });
}

void PackageBehindManager::MakeBoxFly(engine::GameObject* box) {
  if (!box) return;
  // Taken off the holder, so the car's movement and tilt no longer carry the parcel.
  box->transform().SetParent(PoolCommon(), true);
  auto& r = GetWorld().GetRandom();
  // Drawn one by one so every compiler draws them in the same order; last axis first, the order
  // recorded seeded runs were made with.
  float towardZ = r.Range(-1.0f, 1.0f);
  float up = r.Range(0.5f, 1.5f);
  float towardX = r.Range(-1.0f, 1.0f);
  // up is at least 0.5, so the vector never has zero length and the parcel always flies upward.
  // Draws of 0, 1 and 0 with a distance of 4 send it 4 units straight up.
  glm::vec3 direction = glm::normalize(glm::vec3(towardX, up, towardZ));
  float distance = r.Range(3.0f, 6.0f);
  float duration = r.Range(0.7f, 1.2f);
  glm::vec3 spin{static_cast<float>(r.Range(0, 360)), static_cast<float>(r.Range(0, 360)),
                 static_cast<float>(r.Range(0, 360))};
  engine::Tweens::Move(*box, box->transform().Position() + direction * distance, duration)
      .SetEase(engine::Ease::OutQuad);
  engine::Tweens::Rotate(*box, spin, duration, engine::RotateMode::FastBeyond360).SetEase(engine::Ease::OutQuad);
  // Unscaled, so a slowed or paused game still clears the thrown parcels.
  engine::Tweens::DelayedCall(gameObject().GetScene(), duration, [parcel = box->GetHandle()] { ReturnParcel(parcel.Get()); })
      .SetUnscaled()
      .SetLink(*box);
}

void PackageBehindManager::RestPack() {
  glm::vec3 holder = transform().Position();
  glm::vec3 euler = transform().EulerAngles();
  // Uses the remembered count, since the list was emptied by the crash. The count is not raised
  // again here, so a second crash and continue rebuild the same number.
  for (int i = 0; i < _moneyCount; ++i) {
    engine::GameObject* box = SpawnParcel(holder + glm::vec3(0, _spaceMoney * static_cast<float>(i - 1), 0));
    if (!box) return;
    box->transform().SetParent(&transform(), true);
    box->transform().SetEulerAngles(euler);
    _listMoney.push_back(box->GetHandle());
  }
}

void PackageBehindManager::ClearPackage() {
  auto stack = std::move(_listMoney);
  _listMoney.clear();
  for (auto& h : stack) ReturnParcel(h.Get());
  ReturnDetached();
  // Forgets the load as well as the parcels, so a later continue does not bring a cleared stack
  // back.
  _moneyCount = 0;
}

}  // namespace curbside
