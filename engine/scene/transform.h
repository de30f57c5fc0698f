#pragma once
// Position, rotation and scale relative to the parent. Coordinates follow the authoring convention:
// Y up, left-handed (+X right, +Z forward), a positive yaw turns right. Euler angles are degrees,
// applied Z, then X, then Y (roll, pitch, yaw). Units are metres.
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <string>
#include <vector>

namespace engine {

class GameObject;

class Transform {
 public:
  explicit Transform(GameObject& owner) : _owner(owner) {}

  GameObject& gameObject() const { return _owner; }
  Transform* Parent() const { return _parent; }
  // Keeps the world pose when `keepWorld` is true, else keeps the local values.
  void SetParent(Transform* parent, bool keepWorld = true);
  const std::vector<Transform*>& Children() const { return _children; }
  int ChildCount() const { return static_cast<int>(_children.size()); }
  Transform* GetChild(int i) const { return _children.at(static_cast<size_t>(i)); }
  // Place among the parent's children; the UI draws children in this order, so the last one is on
  // top. Without a parent these do nothing and the index reads 0.
  int GetSiblingIndex() const;
  void SetSiblingIndex(int index);
  void SetAsFirstSibling() { SetSiblingIndex(0); }
  void SetAsLastSibling() { SetSiblingIndex(1 << 30); }
  // The first descendant with that name; a path "a/b/c" walks children by name.
  Transform* Find(const std::string& path) const;

  glm::vec3 LocalPosition() const { return _localPosition; }
  glm::quat LocalRotation() const { return _localRotation; }
  glm::vec3 LocalScale() const { return _localScale; }
  void SetLocalPosition(glm::vec3 p);
  void SetLocalRotation(glm::quat q);
  void SetLocalScale(glm::vec3 s);
  glm::vec3 LocalEulerAngles() const;
  void SetLocalEulerAngles(glm::vec3 degrees);

  glm::vec3 Position() const;
  glm::quat Rotation() const;
  glm::vec3 LossyScale() const;
  void SetPosition(glm::vec3 world);
  void SetRotation(glm::quat world);
  glm::vec3 EulerAngles() const;
  void SetEulerAngles(glm::vec3 degrees);

  glm::vec3 Forward() const { return Rotation() * glm::vec3(0, 0, 1); }
  glm::vec3 Right() const { return Rotation() * glm::vec3(1, 0, 0); }
  glm::vec3 Up() const { return Rotation() * glm::vec3(0, 1, 0); }
  void Translate(glm::vec3 worldDelta) { SetPosition(Position() + worldDelta); }
  void LookAt(glm::vec3 worldTarget, glm::vec3 up = {0, 1, 0});

  const glm::mat4& LocalToWorld() const;
  glm::mat4 WorldToLocal() const { return glm::inverse(LocalToWorld()); }
  glm::vec3 TransformPoint(glm::vec3 local) const { return glm::vec3(LocalToWorld() * glm::vec4(local, 1)); }
  glm::vec3 InverseTransformPoint(glm::vec3 world) const { return glm::vec3(WorldToLocal() * glm::vec4(world, 1)); }
  glm::vec3 TransformDirection(glm::vec3 local) const { return Rotation() * local; }
  glm::vec3 InverseTransformDirection(glm::vec3 world) const { return glm::inverse(Rotation()) * world; }

  // Bumped whenever this transform or an ancestor moves; lets readers cache derived data. Counts
  // in its scene's Scene::TransformChanges.
  uint64_t Version() const;

 private:
  friend class GameObject;
  friend class Scene;
  void MarkDirty();
  GameObject& _owner;
  Transform* _parent = nullptr;
  std::vector<Transform*> _children;
  glm::vec3 _localPosition{0};
  glm::quat _localRotation{1, 0, 0, 0};
  glm::vec3 _localScale{1};
  mutable glm::mat4 _world{1};
  mutable bool _dirty = true;
  // The world rotation, kept like _world: read many times a frame, it walks the parents once.
  mutable glm::quat _worldRotation{1, 0, 0, 0};
  mutable bool _rotationDirty = true;
  uint64_t _version = 0;
};

// Euler degrees (x pitch, y yaw, z roll) to a rotation and back, in the Z-X-Y order above.
glm::quat EulerToQuat(glm::vec3 degrees);
glm::vec3 QuatToEuler(glm::quat q);

}  // namespace engine
