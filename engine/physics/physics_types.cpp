/*
 * Builds shape records, each factory setting the kind and the fields that kind uses without
 * checking them, and gives the mirrored view of a contact as a copy.
 */
#include "engine/physics/physics_types.h"

#include <utility>

namespace engine {

Shape Shape::Box(glm::vec3 halfExtents) {
  Shape s;
  s.kind = Kind::Box;
  s.halfExtents = halfExtents;
  return s;
}

Shape Shape::Sphere(float radius) {
  Shape s;
  s.kind = Kind::Sphere;
  s.radius = radius;
  return s;
}

Shape Shape::Capsule(float radius, float height) {
  Shape s;
  s.kind = Kind::Capsule;
  s.radius = radius;
  s.height = height;
  return s;
}

Shape Shape::Compound(std::vector<BoxPart> boxes) {
  Shape s;
  s.kind = Kind::Compound;
  s.boxes = std::move(boxes);
  return s;
}

CollisionEvent CollisionEvent::Flipped() const {
  CollisionEvent f = *this;
  std::swap(f.a, f.b);
  std::swap(f.aValue, f.bValue);
  // Separation and the point's impulse are amounts without a direction, so they stay the same.
  for (ContactPoint& p : f.points) p.normal = -p.normal;
  f.relativeVelocity = -relativeVelocity;
  f.impulse = -impulse;
  return f;
}

}  // namespace engine
