#pragma once
// What a view looks through, in the game's coordinates (+X right, +Y up, +Z forward, left-handed;
// a positive yaw about +Y turns right). The conversion to the GL clip space (right-handed, looking
// down -Z) happens once, in ProjectionMatrix, so gameplay never sees it. Plain data and math: the
// simulation, the UI (icons over the world) and tests use it without a window.
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <cstdint>

namespace engine {

// A rectangle in pixels of the drawable area, origin at the top-left corner, y growing down.
struct PixelRect {
  float x = 0.0f;
  float y = 0.0f;
  float width = 0.0f;
  float height = 0.0f;
  bool Contains(const glm::vec2& p) const {
    return p.x >= x && p.y >= y && p.x < x + width && p.y < y + height;
  }
};

enum class Projection { Perspective, Orthographic };

struct Camera {
  glm::vec3 position{0.0f};                 // metres
  glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};  // identity looks along +Z with +Y up
  Projection projection = Projection::Perspective;
  float fieldOfView = 60.0f;      // vertical, degrees (perspective)
  float orthographicSize = 10.0f;  // half the view's height in metres (orthographic, mini-maps)
  float nearClip = 0.3f;          // metres, > 0
  float farClip = 1000.0f;        // metres, > nearClip
  // Instances are drawn only when their layer shares a bit with this mask.
  uint32_t cullingMask = 0xFFFFFFFFu;

  glm::vec3 Forward() const { return rotation * glm::vec3(0, 0, 1); }
  glm::vec3 Right() const { return rotation * glm::vec3(1, 0, 0); }
  glm::vec3 Up() const { return rotation * glm::vec3(0, 1, 0); }

  // World to camera space; the camera looks along camera-space +Z.
  glm::mat4 ViewMatrix() const;
  // Camera space to GL clip space (depth -1..1) for a viewport of this width / height.
  glm::mat4 ProjectionMatrix(float aspect) const;
  glm::mat4 ViewProjection(float aspect) const { return ProjectionMatrix(aspect) * ViewMatrix(); }
};

// Where a world point shows in `viewport`: x, y in pixels (top-left origin), z the distance in
// front of the camera along its view in metres. When z <= 0 the point is behind the camera and
// x, y mean nothing.
glm::vec3 WorldToScreenPoint(const Camera& camera, const glm::vec3& world,
                             const PixelRect& viewport);

// The rotation that looks along `forward` with `up` as near to the view's up as it can be.
// Returns identity for a zero forward; a forward parallel to up picks a stable sideways axis.
glm::quat LookRotation(const glm::vec3& forward, const glm::vec3& up = glm::vec3(0, 1, 0));

// Translate * rotate * scale: the usual object transform.
glm::mat4 Trs(const glm::vec3& position, const glm::quat& rotation = glm::quat(1, 0, 0, 0),
              const glm::vec3& scale = glm::vec3(1.0f));

}  // namespace engine
