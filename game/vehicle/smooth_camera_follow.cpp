/*
 * Moves the chase camera and the mini-map camera after the frame's updates, and measures how much
 * of the coming road a camera shows. SmoothCameraFollow builds a goal from the target's position
 * and a fixed offset, shifts and backs it off using a point that PointAlongRoute finds on the
 * car's route, then springs towards it and bounds the sideways lag. RoadAheadInView walks the same
 * route function metre by metre and projects the points.
 */
#include "game/vehicle/smooth_camera_follow.h"

#include "engine/scene/camera_view.h"
#include "engine/scene/game_object.h"
#include "engine/scene/world.h"
#include "game/vehicle/car_controller.h"

#include "engine/core/smooth_damp.h"

#include <algorithm>
#include <cmath>

namespace curbside {
// `target` has to be set by now, as the offset is measured here once; otherwise it stays zero.
void SmoothCameraFollow::Awake() {
  GetWorld().Register(this);
  if (target) _offset = transform().Position() - target->Position();
}

void SmoothCameraFollow::OnDestroy() {
  GetWorld().Unregister(this);
}

void SmoothCameraFollow::LateUpdate() {
  if (isPause || !target) return;
  // A world-space offset and a fixed camera rotation: the city keeps its orientation on screen
  // and the turns ahead stay in view.
  glm::vec3 goal = target->Position() + (cameraMode == 1 ? firstPersonOffset : _offset);
  const float dt = static_cast<float>(GetWorld().GetClock().DeltaTime());
  glm::vec3 forward = transform().Rotation() * glm::vec3(0, 0, 1);
  forward.y = 0;
  const bool chase = cameraMode != 1 && glm::length(forward) > 1e-4f;
  // The horizontal right of the view: looking along (0, 0, 1) gives (1, 0, 0). A camera looking
  // straight down has no such direction, so `chase` is false and shift and lag bound are skipped.
  const glm::vec3 across = chase ? glm::normalize(glm::vec3(forward.z, 0, -forward.x)) : glm::vec3(0);
  _shift = glm::vec3(0);
  if (chase) {
    auto* car = target->gameObject().GetComponent<CarController>();
    auto* view = gameObject().GetComponent<engine::CameraView>();
    if (car && view && !car->lineRenderer.empty()) {
      const size_t next = static_cast<size_t>(std::max(0, car->CurrentPointIndex() + 1));
      if (auto ahead = PointAlongRoute(car->lineRenderer, next, target->Position(), lookAhead)) {
        const float sideways = glm::dot(*ahead - target->Position(), across);
        _shift = across * (sideways * aheadShare);
        // Half the picture's width at the car's depth is depth * halfWidth.
        const glm::vec3 look = transform().Rotation() * glm::vec3(0, 0, 1);
        const float depth = glm::dot(-_offset, look);
        const float halfWidth = std::tan(glm::radians(view->fieldOfView) * 0.5f) * aspect;
        // After the shift the car lies `aheadShare` of the way off centre and the road point the
        // rest; the larger counts. With 6 m sideways, share 0.5 and edge 1.5, 4.5 m are needed; at
        // a 60 degree field and 9:16 that takes a depth of about 13.9, so a depth of 12 backs off
        // about 1.9.
        const float need = std::max(std::abs(sideways) * (1 - aheadShare), std::abs(sideways) * aheadShare) + edge;
        if (depth > 0 && halfWidth > 0) {
          const float back = std::clamp(need / halfWidth - depth, 0.0f, depth * maxPullBack);
          _shift -= look * back;
        }
      }
    }
    goal += _shift;
  }
  glm::vec3 at = engine::SmoothDamp(transform().Position(), goal, _currentVelocity, smoothTime, dt);
  if (chase) {
    const float lag = glm::dot(at - goal, across);
    if (std::abs(lag) > maxLateralLag) {
      // Cuts just the excess: a lag of 2 with a bound of 1.5 moves the camera back by 0.5.
      at -= across * (lag - std::copysign(maxLateralLag, lag));
      // The spring goes on from the bound, not from where it would have been.
      const float v = glm::dot(_currentVelocity, across);
      // Drops sideways speed that leads away from the goal; speed towards it is kept.
      if (v * lag > 0) _currentVelocity -= across * v;
    }
  }
  transform().SetPosition(at);
}

// Walks leg by leg: from (0, 0, 0) via (0, 0, 5) to (10, 0, 5), 12 metres use up 5 and end at (7,
// 0, 5). A route shorter than `metres` gives its last point.
std::optional<glm::vec3> PointAlongRoute(const std::vector<glm::vec3>& route, size_t next, glm::vec3 from, float metres) {
  if (next >= route.size()) return std::nullopt;
  glm::vec3 at = from;
  float left = metres;
  for (size_t i = next; i < route.size(); ++i) {
    const float leg = glm::distance(at, route[i]);
    if (leg >= left) return at + (route[i] - at) * (left / std::max(leg, 1e-6f));
    left -= leg;
    at = route[i];
  }
  return at;
}

float RoadAheadInView(const engine::Camera& camera, float aspect, const std::vector<glm::vec3>& route, size_t next,
                      glm::vec3 from, float metres, float margin) {
  const engine::PixelRect view{0, 0, aspect * 1000.0f, 1000.0f};
  int seen = 0, samples = 0;
  for (float d = 1; d <= metres; d += 1) {
    auto p = PointAlongRoute(route, next, from, d);
    if (!p) break;
    ++samples;
    const glm::vec3 s = engine::WorldToScreenPoint(camera, *p, view);
    // The depth test rejects points behind the camera, whose projected x and y could still fall
    // inside the picture.
    if (s.z > camera.nearClip && s.x >= view.width * margin && s.x <= view.width * (1 - margin) &&
        s.y >= view.height * margin && s.y <= view.height * (1 - margin))
      ++seen;
  }
  return samples == 0 ? 1.0f : static_cast<float>(seen) / static_cast<float>(samples);
}

void MiniMapFollow::LateUpdate() {
  if (!player) return;
  glm::vec3 p = transform().Position();
  glm::vec3 t = player->Position();
  transform().SetPosition({t.x, p.y, t.z});
}

}  // namespace curbside
