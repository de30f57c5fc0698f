/*
 * Builds the matrices that take a world point to camera space and on to clip space, and projects
 * single points to pixels. ViewMatrix stays in the left-handed game space; ProjectionMatrix
 * mirrors Z, and WorldToScreenPoint chains the two. LookRotation and Trs are independent helpers,
 * and nothing here keeps state between calls.
 */
#include "engine/view/camera.h"

#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>
#include <cmath>

namespace engine {

namespace {
// Game space is left-handed and GL's is right-handed: mirroring Z turns one into the other.
const glm::mat4 kFlipZ = glm::scale(glm::mat4(1.0f), glm::vec3(1.0f, 1.0f, -1.0f));
}  // namespace

glm::mat4 Camera::ViewMatrix() const {
  glm::mat4 world = glm::translate(glm::mat4(1.0f), position) * glm::mat4_cast(rotation);
  return glm::inverse(world);
}

glm::mat4 Camera::ProjectionMatrix(float aspect) const {
  // Zero, negative and NaN aspects all fail this test and become 1, since the projection divides
  // by the aspect.
  aspect = aspect > 1e-6f ? aspect : 1.0f;
  const float nearZ = std::max(nearClip, 1e-4f);
  // Keeps far beyond near, because the depth terms divide by their difference.
  const float farZ = std::max(farClip, nearZ * 1.001f);
  glm::mat4 toClip;
  if (projection == Projection::Orthographic) {
    const float h = orthographicSize, w = orthographicSize * aspect;
    toClip = glm::orthoRH_NO(-w, w, -h, h, nearZ, farZ);
  } else {
    toClip = glm::perspectiveRH_NO(glm::radians(fieldOfView), aspect, nearZ, farZ);
  }
  // The flip acts first: a point at z = 5 ahead becomes -5, which the right-handed projections
  // treat as in front.
  return toClip * kFlipZ;
}

glm::vec3 WorldToScreenPoint(const Camera& camera, const glm::vec3& world,
                             const PixelRect& viewport) {
  const float aspect = viewport.height > 0.0f ? viewport.width / viewport.height : 1.0f;
  const glm::vec4 view = camera.ViewMatrix() * glm::vec4(world, 1.0f);
  const glm::vec4 clip = camera.ProjectionMatrix(aspect) * view;
  // In perspective w equals view.z, so a point in the camera's own plane would divide by zero.
  if (std::abs(clip.w) < 1e-9f) return {0.0f, 0.0f, view.z};
  const glm::vec2 ndc = glm::vec2(clip) / clip.w;
  // Pixel y grows downwards, so ndc (0, 1) in a 720x1280 viewport at the origin gives (360, 0).
  return {viewport.x + (ndc.x * 0.5f + 0.5f) * viewport.width,
          viewport.y + (0.5f - ndc.y * 0.5f) * viewport.height, view.z};
}

glm::quat LookRotation(const glm::vec3& forward, const glm::vec3& up) {
  const float len = glm::length(forward);
  if (len < 1e-9f) return glm::quat(1, 0, 0, 0);
  const glm::vec3 f = forward / len;
  glm::vec3 r = glm::cross(up, f);
  if (glm::length(r) < 1e-6f) {
    // Looking straight along `up`: any sideways axis will do, keep it stable.
    r = glm::cross(std::abs(f.y) < 0.9f ? glm::vec3(0, 1, 0) : glm::vec3(0, 0, 1), f);
  }
  r = glm::normalize(r);
  // The operand order matters: f = +Z and up = +Y give r = +X and u = +Y, the identity.
  const glm::vec3 u = glm::cross(f, r);
  return glm::normalize(glm::quat_cast(glm::mat3(r, u, f)));
}

glm::mat4 Trs(const glm::vec3& position, const glm::quat& rotation, const glm::vec3& scale) {
  return glm::translate(glm::mat4(1.0f), position) * glm::mat4_cast(rotation) *
         glm::scale(glm::mat4(1.0f), scale);
}

}  // namespace engine
