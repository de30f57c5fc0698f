/*
 * Keeps position, rotation and scale relative to the parent as the stored truth and derives world
 * values from them. Local setters mark the transform and everything below it dirty; world getters
 * then recompute on demand, asking the parent first. World setters convert into the parent's space
 * and go through the local setters, so the marking happens in one place. Reparenting depends on
 * that order: it reads world values before changing the link.
 */
#include "engine/scene/transform.h"

#include "engine/scene/game_object.h"
#include "engine/scene/scene.h"

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtx/quaternion.hpp>

#include <algorithm>
#include <string_view>

namespace engine {

// Angles are degrees as (pitch, yaw, roll). (0, 90, 0) turns +Z to +X.
glm::quat EulerToQuat(glm::vec3 d) {
  glm::vec3 r = glm::radians(d);
  glm::quat qx = glm::angleAxis(r.x, glm::vec3(1, 0, 0));
  glm::quat qy = glm::angleAxis(r.y, glm::vec3(0, 1, 0));
  glm::quat qz = glm::angleAxis(r.z, glm::vec3(0, 0, 1));
  return qy * qx * qz;  // roll first, then pitch, then yaw
}

glm::vec3 QuatToEuler(glm::quat q) {
  glm::mat3 m = glm::mat3_cast(glm::normalize(q));
  // m = Ry * Rx * Rz; m[col][row]
  float sx = -m[2][1];
  // Rounding can push the sine just past 1, where asin gives NaN.
  sx = std::clamp(sx, -1.0f, 1.0f);
  float x = std::asin(sx);
  float y, z;
  if (std::abs(sx) < 0.9999f) {
    y = std::atan2(m[2][0], m[2][2]);
    z = std::atan2(m[0][1], m[1][1]);
  } else {
    // Within about 0.8 degrees of straight up or down, yaw and roll turn about the same axis and
    // cannot be told apart. Yaw takes it all: (90, 30, 10) reads back as (90, 20, 0).
    y = std::atan2(-m[0][2], m[0][0]);
    z = 0;
  }
  // Negative angles come back as positive ones: -10 becomes 350.
  auto wrap = [](float deg) {
    deg = std::fmod(deg, 360.0f);
    return deg < 0 ? deg + 360.0f : deg;
  };
  return {wrap(glm::degrees(x)), wrap(glm::degrees(y)), wrap(glm::degrees(z))};
}

// Goes through the children even if they are dirty already, so that their versions change too. The
// counter is the scene's, so a later change always has a higher version.
void Transform::MarkDirty() {
  _dirty = true;
  _rotationDirty = true;
  _version = ++_owner._scene->_transformChanges;
  for (auto* c : _children) c->MarkDirty();
}

uint64_t Transform::Version() const { return _version; }

void Transform::SetParent(Transform* parent, bool keepWorld) {
  if (parent == _parent) return;
  for (auto* p = parent; p; p = p->_parent)
    if (p == this) return;  // never make a cycle
  // Read under the old parent; after the relink these would give other values.
  glm::vec3 pos = Position();
  glm::quat rot = Rotation();
  glm::vec3 scale = LossyScale();
  if (_parent) std::erase(_parent->_children, this);
  _parent = parent;
  if (_parent) _parent->_children.push_back(this);
  if (keepWorld) {
    SetPosition(pos);
    SetRotation(rot);
    glm::vec3 ps = _parent ? _parent->LossyScale() : glm::vec3(1);
    // Divides per axis: a world scale of 6 under a parent of 2 becomes 3 locally. Written
    // directly, as MarkDirty follows.
    _localScale = scale / ps;
  }
  MarkDirty();
  // A transform without a parent counts as being under an active one.
  _owner.UpdateActiveInHierarchy(_parent ? _parent->gameObject().ActiveInHierarchy() : true);
}

int Transform::GetSiblingIndex() const {
  if (!_parent) return 0;
  auto& list = _parent->_children;
  return static_cast<int>(std::find(list.begin(), list.end(), this) - list.begin());
}

void Transform::SetSiblingIndex(int index) {
  if (!_parent) return;
  auto& list = _parent->_children;
  ++_owner.GetScene()._hierarchyChanges;
  std::erase(list, this);
  // The index applies to the list without this transform: moving A to 1 in A, B, C gives B, A, C.
  // Values out of range go to the nearest end.
  size_t at = static_cast<size_t>(std::clamp(index, 0, static_cast<int>(list.size())));
  list.insert(list.begin() + static_cast<std::ptrdiff_t>(at), this);
}

// With a slash, each part must be a direct child of the one before. A plain name is tried on the
// children first, then at any depth, branch by branch. Among equal names the first sibling wins.
Transform* Transform::Find(const std::string& path) const {
  if (path.find('/') != std::string::npos) {
    // Step by step from here; a trailing '/' names nothing more. Templates resolve hundreds of
    // these per segment copy, so the parts are views, not copies.
    const Transform* at = this;
    std::string_view rest(path);
    while (!rest.empty()) {
      size_t slash = rest.find('/');
      std::string_view part = rest.substr(0, slash);
      rest = slash == std::string_view::npos ? std::string_view() : rest.substr(slash + 1);
      const Transform* next = nullptr;
      for (auto* c : at->_children)
        if (std::string_view(c->gameObject().Name()) == part) {
          next = c;
          break;
        }
      if (!next) return nullptr;
      at = next;
    }
    return const_cast<Transform*>(at);
  }
  for (auto* c : _children)
    if (c->gameObject().Name() == path) return c;
  for (auto* c : _children)
    if (auto* f = c->Find(path)) return f;
  return nullptr;
}

void Transform::SetLocalPosition(glm::vec3 p) {
  _localPosition = p;
  MarkDirty();
}
void Transform::SetLocalRotation(glm::quat q) {
  _localRotation = glm::normalize(q);
  MarkDirty();
}
void Transform::SetLocalScale(glm::vec3 s) {
  _localScale = s;
  MarkDirty();
}
glm::vec3 Transform::LocalEulerAngles() const { return QuatToEuler(_localRotation); }
void Transform::SetLocalEulerAngles(glm::vec3 d) { SetLocalRotation(EulerToQuat(d)); }

const glm::mat4& Transform::LocalToWorld() const {
  if (_dirty) {
    glm::mat4 local = glm::translate(glm::mat4(1), _localPosition) * glm::mat4_cast(_localRotation) *
                      glm::scale(glm::mat4(1), _localScale);
    _world = _parent ? _parent->LocalToWorld() * local : local;
    _dirty = false;
  }
  return _world;
}

glm::vec3 Transform::Position() const { return glm::vec3(LocalToWorld()[3]); }
// Built from quaternions and not from the matrix, so scale cannot distort it; hence its own dirty
// flag.
glm::quat Transform::Rotation() const {
  if (_rotationDirty) {
    _worldRotation = _parent ? _parent->Rotation() * _localRotation : _localRotation;
    _rotationDirty = false;
  }
  return _worldRotation;
}
glm::vec3 Transform::LossyScale() const { return _parent ? _parent->LossyScale() * _localScale : _localScale; }

void Transform::SetPosition(glm::vec3 world) {
  SetLocalPosition(_parent ? _parent->InverseTransformPoint(world) : world);
}
void Transform::SetRotation(glm::quat world) {
  // Under a parent with yaw 90, a world yaw of 120 is stored as 30.
  SetLocalRotation(_parent ? glm::inverse(_parent->Rotation()) * world : world);
}
glm::vec3 Transform::EulerAngles() const { return QuatToEuler(Rotation()); }
void Transform::SetEulerAngles(glm::vec3 d) { SetRotation(EulerToQuat(d)); }

void Transform::LookAt(glm::vec3 target, glm::vec3 up) {
  glm::vec3 dir = target - Position();
  // A target at the transform's own position gives no direction, so the rotation is kept.
  if (glm::length(dir) < 1e-6f) return;
  dir = glm::normalize(dir);
  // quatLookAtLH points +Z at dir, which is our forward.
  SetRotation(glm::quatLookAtLH(dir, up));
}

}  // namespace engine
