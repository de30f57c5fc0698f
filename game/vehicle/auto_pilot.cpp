#include "game/vehicle/auto_pilot.h"

#include "engine/path/path_component.h"
#include "engine/scene/game_object.h"
#include "engine/scene/scene.h"
#include "engine/scene/world.h"
#include "game/core/game_manager.h"
#include "game/hazards/enemy_car_control.h"
#include "game/hazards/road_cross_man_control.h"
#include "game/hazards/train_control.h"
#include "game/hazards/train_spawner.h"
#include "game/vehicle/car_controller.h"
#include "game/vehicle/level_link.h"

#include <glm/glm.hpp>

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <vector>

namespace curbside {
namespace {
// A point in the lower middle of the screen, away from the HUD's buttons, and the one a thumb
// moves to when something of the SDK or the ads lies over the first (the collapsible banner takes
// the lower half for a few seconds).
constexpr glm::vec2 kTouchPoint{360, 900};
constexpr glm::vec2 kUpperTouchPoint{360, 420};
// Seconds ahead the careful bot foresees where the hazards will be, and its step.
constexpr float kForesight = 4.0f;
constexpr float kForesightStep = 0.1f;
// Metres a train reaches back from its front (a locomotive and four wagons).
constexpr float kTrainLength = 66;

struct Mover {
  const engine::PathComponent* path = nullptr;
  float distance = 0, speed = 0, length = 0;  // length: how far back along the path it reaches
  glm::vec3 position{0};
  float delay = 0;  // seconds before it starts (a train still to be sent)
};

bool MoverOf(engine::GameObject& o, Mover& m) {
  m.position = o.transform().Position();
  if (auto* t = o.GetComponent<TrainControl>()) {
    m = {t->path.Get(), t->distanceTravelled, t->IsRunning() ? t->Speed() : 0, kTrainLength, m.position};
  } else if (auto* c = o.GetComponent<EnemyCarControl>()) {
    m = {c->path.Get(), c->DistanceTravelled(), c->Running ? c->Speed() : 0, 5, m.position};
  } else if (auto* w = o.GetComponent<RoadCrossManControl>()) {
    m = {w->path.Get(), w->distanceTravelled, w->Running ? w->Speed() : 0, 0, m.position};
  } else {
    return false;
  }
  return true;
}

// Where a mover is `t` seconds from now: its front and the points behind it along its path. A
// long mover (a train) whose middle is further from `near` than half its length and `reach` has
// no point within `reach` of it, and is passed over with one point worked out instead of one
// every 4 m (the margins as in Unreachable).
template <class Fn>
void ForFootprint(const Mover& m, float t, glm::vec3 near, float reach, Fn&& fn) {
  if (!m.path || m.speed == 0) {
    fn(m.position);
    return;
  }
  if (t < m.delay) return;
  const engine::Path& path = m.path->WorldPath();
  float front = m.distance + m.speed * (t - m.delay);
  if (front > path.Length() + m.length) return;  // gone
  if (m.length > 8) {
    glm::vec3 middle = path.PointAtDistance(std::clamp(front - m.length * 0.5f, 0.0f, path.Length()));
    if (glm::length(glm::vec2(middle.x - near.x, middle.z - near.z)) > m.length * 0.55f + 2.0f + reach) return;
  }
  for (float back = 0; back <= m.length; back += 4) {
    float d = front - back;
    if (d < 0) break;
    if (d <= path.Length()) fn(path.PointAtDistance(d));
  }
}

// Whether no point of the mover's footprint over the foresight comes within `reach` of `from`
// (on the ground). Two points of a path lie no further apart than the path between them, so the
// footprint stays within that length of the path's point at its distance now; the margins cover
// the path's table of distances, which reads a curve a little short.
bool Unreachable(const Mover& m, glm::vec3 from, float reach) {
  glm::vec3 centre = m.position;
  float spread = 0;
  if (m.path && m.speed != 0) {
    const engine::Path& path = m.path->WorldPath();
    if (path.Closed()) return false;
    centre = path.PointAtDistance(std::clamp(m.distance, 0.0f, path.Length()));
    spread = (std::abs(m.speed) * (kForesight + 2 * kForesightStep) + m.length) * 1.1f + 2.0f;
  }
  return glm::length(glm::vec2(centre.x - from.x, centre.z - from.z)) > spread + reach + 1.0f;
}
}  // namespace

const std::vector<AutoPilot::SegmentSpawners>& AutoPilot::SpawnersOf(
    const std::vector<engine::GameObject*>& segments) const {
  bool same = _spawners.size() == segments.size();
  for (size_t i = 0; same && i < segments.size(); ++i) same = _spawners[i].segment.Get() == segments[i];
  if (same) return _spawners;
  _spawners.clear();
  for (auto* segment : segments) {
    SegmentSpawners entry;
    if (segment) {
      entry.segment = segment->GetHandle();
      for (auto* s : segment->GetComponentsInChildren<TrainSpawner>(/*includeInactive=*/true))
        entry.spawners.push_back(s->HandleAs<TrainSpawner>());
    }
    _spawners.push_back(std::move(entry));
  }
  return _spawners;
}

float AutoPilot::FirstConflict(const CarController& car, bool stopping) const {
  constexpr float kNone = std::numeric_limits<float>::infinity();
  auto* level = GetWorld().Get<LevelLink>();
  const auto& line = car.lineRenderer;
  if (!level || line.empty()) return kNone;
  std::vector<Mover> movers;
  for (auto& h : level->LiveHazards()) {
    Mover m;
    if (auto* o = h.Get(); o && o->ActiveInHierarchy() && MoverOf(*o, m)) movers.push_back(m);
  }
  // A crossing that alerts sends its train soon: it counts from the moment it will leave.
  for (const auto& segment : SpawnersOf(level->SegmentObjects())) {
    // The first active spawner in the copy, as a search of the copy would find it.
    TrainSpawner* spawner = nullptr;
    for (const auto& h : segment.spawners)
      if (auto* s = h.Get(); s && s->gameObject().ActiveInHierarchy()) {
        spawner = s;
        break;
      }
    if (!spawner || !spawner->TrainPending() || !spawner->path.Get()) continue;
    Mover m{spawner->path.Get(), 0, 60, kTrainLength, spawner->transform().Position()};
    m.delay = static_cast<float>(std::max(0.0, spawner->TrainLeavesAt() - GetWorld().GetClock().Time()));
    movers.push_back(m);
  }
  if (movers.empty()) return kNone;
  // The car's road ahead, as distances along it.
  std::vector<glm::vec3> road{car.transform().Position()};
  std::vector<float> at{0};
  for (size_t i = static_cast<size_t>(std::max(0, car.CurrentPointIndex())); i < line.size() && at.back() < 150; ++i) {
    at.push_back(at.back() + glm::distance(road.back(), line[i]));
    road.push_back(line[i]);
  }
  // A mover that stays too far from the whole road ahead can never meet the car: skipped, it
  // spares the footprints below (a long level has dozens of movers, most of them far away).
  std::erase_if(movers, [&](const Mover& m) { return Unreachable(m, road.front(), at.back() + hazardClearance * 1.5f); });
  if (movers.empty()) return kNone;
  auto pointAt = [&](float s) {
    for (size_t i = 0; i + 1 < road.size(); ++i)
      if (s <= at[i + 1]) {
        float span = at[i + 1] - at[i];
        return span > 0 ? glm::mix(road[i], road[i + 1], (s - at[i]) / span) : road[i];
      }
    return road.back();
  };
  const float decel = std::max(1.0f, car.decelerationCoefficient * car.maxSpeed / 20.0f);
  const float v = car.GetSpeed();
  // Going on: a press sets off at the start speed at least. Stopping: lifting slows it down.
  const float go = std::max(v, car.startSpeed);
  for (float t = 0; t <= kForesight; t += kForesightStep) {
    float s = stopping ? (t < v / decel ? v * t - 0.5f * decel * t * t : v * v / (2 * decel))
                       : std::min(car.maxSpeed, go + car.accelerationRate * t) * t;
    glm::vec3 c = pointAt(s);
    bool hit = false;
    for (auto& m : movers)
      ForFootprint(m, t, c, hazardClearance * 1.5f, [&](glm::vec3 p) {
        if (std::abs(p.x - c.x) < hazardClearance && std::abs(p.z - c.z) < hazardClearance) hit = true;
      });
    if (hit) return t;
  }
  return kNone;
}

bool AutoPilot::HazardAhead(const CarController& car) const {
  float going = FirstConflict(car, false);
  if (!std::isfinite(going)) return false;
  // Stop when stopping keeps clear of the hazard, or at least meets it later than going on would.
  float stopping = FirstConflict(car, true);
  return stopping > going;
}

void AutoPilot::Update() {
  // The bench reports the bot apart: it is the test driver's cost, not the game's.
  auto& scene = GetWorld().GetScene();
  engine::ProfileCharge charge(scene.Profiling(), scene.LastFrameProfile().botSeconds);
  auto* car = GetWorld().Get<CarController>();
  auto& router = GetWorld().Router();
  if (!car) return;
  // The level is won: press the win screen's next button after a moment, as a player would.
  auto* gm = GetWorld().Get<GameManager>();
  if (gm && gm->GetCurrentGameState() == GameStates::End) {
    if (_endSince < 0) _endSince = GetWorld().GetClock().Time();
    if (GetWorld().GetClock().Time() - _endSince >= nextLevelDelay) {
      // The next button pops in a few seconds after the win: keep tapping until it takes.
      if (pressNext) {
        if (pressNext()) _endSince = -1;
        else if (pressDismiss) pressDismiss();
      } else {
        _endSince = -1;
        if (auto* level = GetWorld().Get<LevelLink>()) level->NextLevel();
      }
    }
    return;
  }
  _endSince = -1;
  // Crashed: take the continue offer (the ad it costs answers through the game's ads).
  if (gm && gm->GetCurrentGameState() == GameStates::Revive) {
    if (_holding) {
      router.Release();
      _holding = false;
    }
    double now = GetWorld().GetClock().Time();
    if (_reviveSince < 0) _reviveSince = now;
    if (now - _reviveSince >= continueDelay) {
      if (pressContinue) {
        if (pressContinue()) _reviveSince = -1;
      } else {
        // No continue screen: the offer is taken as its button takes it, through the level's rules.
        _reviveSince = -1;
        if (auto* level = GetWorld().Get<LevelLink>()) level->TakeContinue();
      }
    }
    return;
  }
  _reviveSince = -1;
  // A touch taken away from under the bot (a full-screen ad came up over the game) is no longer
  // held, and the car no longer hears it: press afresh.
  if (_holding && router.Holder() != engine::InputRouter::kAccelerator) _holding = false;
  auto press = [&](glm::vec2 at) {
    router.PressAt(at);
    _holding = true;
  };
  auto lift = [&] {
    router.Release();
    _holding = false;
  };
  // Where a press would reach the accelerator: the usual point, or the upper one while an SDK
  // piece or an ad lies over it. A screen of the game's over the road (a popup) takes the touch:
  // close it first, as a player would.
  using engine::InputBand;
  const InputBand under = router.BandAt(kTouchPoint);
  if (under == InputBand::GameScreens) {
    if (_holding) lift();
    if (pressDismiss) pressDismiss();
    return;
  }
  std::optional<glm::vec2> pedal;
  if (under == InputBand::Accelerator) pedal = kTouchPoint;
  else if (router.BandAt(kUpperTouchPoint) == InputBand::Accelerator) pedal = kUpperTouchPoint;
  // A press that began before the level could take it (the car was not ready, or the win screen
  // was still fading) never starts it: lift and tap again.
  if (_holding && !car->GetIsStart()) {
    lift();
    if (pressDismiss) pressDismiss();
    return;
  }
  if (car->GetIsPause() || car->IsMoveEnd()) {
    if (_holding) lift();
    return;
  }
  if (_liftFrames > 0) {
    --_liftFrames;
    return;
  }
  // Once the level runs, the careful bot lets a hazard that would cross its road go first.
  if (!reckless && car->GetIsStart() && HazardAhead(*car)) {
    if (_holding) lift();
    return;
  }
  // Coming up to a sharp turn too fast: ease off for a moment.
  const auto& line = car->lineRenderer;
  int at = car->CurrentPointIndex();
  for (int tp : car->turnPoints) {
    if (tp <= at || tp >= static_cast<int>(line.size())) continue;
    float d = glm::distance(car->transform().Position(), line[static_cast<size_t>(tp)]);
    if (d < liftDistance && car->GetSpeed() > turnSpeedShare * car->maxSpeed && _holding) {
      lift();
      _liftFrames = 12;
      return;
    }
    break;
  }
  // Nowhere to press (a full-screen ad, the ad break's countdown): wait for it to go.
  if (!_holding && pedal) press(*pedal);
}

}  // namespace curbside
