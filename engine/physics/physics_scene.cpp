/*
 * Mirrors the scene's colliders into a physics world and carries the results back. A fixed step
 * runs in a set order: SyncIn makes missing bodies and passes on scene changes, the world steps,
 * SyncOut writes dynamic poses and velocities back, Deliver hands the step's events to components,
 * and last the bodies of vanished colliders are destroyed. An Entry remembers what its body was
 * last given, and its transform version keeps SyncOut's own writes from looking like a gameplay
 * move in the next SyncIn. Events name bodies by number, which is looked up again at delivery.
 */
#include "engine/physics/physics_scene.h"

#include "engine/core/log.h"
#include "engine/scene/collider.h"
#include "engine/scene/collision.h"
#include "engine/scene/game_object.h"
#include "engine/scene/joint.h"
#include "engine/scene/rigidbody.h"
#include "engine/scene/scene.h"
#include "engine/scene/world.h"

#include <algorithm>

namespace engine {

// Bookkeeping for one body. _bodies owns it through a unique_ptr, so the bare pointers in
// _byCollider and _byValue stay good when the vector grows or is compacted.
struct PhysicsScene::Entry {
  Handle<Component> collider;
  // Serves as the key for erasing from _byCollider after the handle has stopped resolving; it is
  // not dereferenced.
  Collider* raw = nullptr;
  Handle<GameObject> object;
  Handle<Component> rigidbody;  // on the same object
  BodyId body;
  // The body's userValue, by which events find this entry. Values count up from 1 and are not
  // handed out twice.
  uint64_t value = 0;
  uint64_t syncedVersion = ~0ull;
  BodyType type = BodyType::Static;
  bool enabled = true;
  float mass = 1;
  // What the body was last given, so a step passes on only what changed: its object's tag and
  // the Rigidbody's axis locks (none given yet).
  std::string tag;
  bool constraintsSet = false;
  unsigned constraints = 0;
  // The authored joint on this object, once it was looked for; the joint it made.
  bool jointDone = false;
  Handle<Component> jointComponent;
  JointId joint;
};

PhysicsScene::PhysicsScene(Scene& scene) : _scene(scene) {
  scene.AddFixedStepHook([this](double dt) { FixedStep(dt); });
}

PhysicsScene::~PhysicsScene() = default;

BodyId PhysicsScene::BodyOf(const Collider& c) const {
  auto it = _byCollider.find(&c);
  return it == _byCollider.end() ? BodyId{} : it->second->body;
}

// Builds a body from the collider's shape and present pose and files it in both maps. Returns null
// when the world refuses the body; SyncIn then looks again on the next step.
PhysicsScene::Entry* PhysicsScene::Create(Collider& c) {
  GameObject& obj = c.gameObject();
  auto* rb = obj.GetComponent<Rigidbody>();
  BodyDesc d;
  // A mirrored object has a negative scale; the absolute value keeps the sizes below positive.
  glm::vec3 scale = glm::abs(obj.transform().LossyScale());
  switch (c.shape) {
    // Collider sizes are full extents, so size 2 at scale 3 gives a half extent of 3. The floor of
    // 0.005 keeps a flat box positive, since the world refuses a zero extent.
    case ColliderShape::Box: d.shape = Shape::Box(glm::max(c.size * scale * 0.5f, glm::vec3(0.005f))); break;
    // size.x is the diameter, and a sphere cannot stretch, so the largest axis scale wins: size 1
    // at scale (1, 2, 3) gives radius 1.5.
    case ColliderShape::Sphere: d.shape = Shape::Sphere(std::max(0.005f, c.size.x * 0.5f * std::max({scale.x, scale.y, scale.z}))); break;
    case ColliderShape::Capsule:
      d.shape = Shape::Capsule(std::max(0.005f, c.size.x * 0.5f * scale.x), std::max(0.01f, c.size.y * scale.y));
      break;
  }
  // The body's origin is the collider's centre rather than the object's pivot. SyncOut takes this
  // offset off again.
  d.position = obj.transform().TransformPoint(c.center);
  d.rotation = obj.transform().Rotation();
  d.isTrigger = c.isTrigger;
  d.tag = obj.Tag();
  d.layer = obj.Layer();
  if (rb) {
    d.type = rb->isKinematic ? BodyType::Kinematic : BodyType::Dynamic;
    d.mass = rb->mass;
  } else {
    d.type = obj.GetComponentInParent<Rigidbody>() ? BodyType::Kinematic : BodyType::Static;
  }
  auto e = std::make_unique<Entry>();
  e->value = _nextValue++;
  d.userValue = e->value;
  e->body = _world.CreateBody(d);
  if (!e->body) {
    Log::Error("Physics: no body for collider on \"{}\"", obj.Name());
    return nullptr;
  }
  e->collider = c.GetHandle();
  e->raw = &c;
  e->object = obj.GetHandle();
  if (rb) e->rigidbody = rb->GetHandle();
  e->type = d.type;
  e->mass = d.mass;
  e->tag = d.tag;
  e->syncedVersion = obj.transform().Version();
  auto* raw = e.get();
  _byCollider[&c] = raw;
  _byValue[e->value] = raw;
  _bodies.push_back(std::move(e));
  return raw;
}

void PhysicsScene::SyncIn() {
  // Only a collider woken since the last look can lack a body, or one whose body failed or went.
  engine::World& world = _scene.GetWorld();
  if (Collider::WakeCount(world) != _collidersSeen || _lookAgain) {
    _collidersSeen = Collider::WakeCount(world);
    // Cleared before the walk, so that a Create that fails below can set it again for the next
    // step.
    _lookAgain = false;
    for (auto* c : Collider::All(world))
      if (!_byCollider.count(c) && !Create(*c)) _lookAgain = true;
  }

  for (auto& ep : _bodies) {
    Entry& e = *ep;
    auto* collider = static_cast<Collider*>(e.collider.Get());
    if (!collider) continue;  // removed below
    GameObject& obj = collider->gameObject();
    bool enabled = collider->IsActiveAndEnabled();
    if (enabled != e.enabled) {
      _world.SetEnabled(e.body, enabled);
      e.enabled = enabled;
    }
    // Changes made while disabled are held back, not lost: the entry keeps its old values, so they
    // still differ once the collider is enabled again.
    if (!enabled) continue;
    if (obj.Tag() != e.tag) {
      e.tag = obj.Tag();
      _world.SetTag(e.body, e.tag);
    }
    auto* rb = static_cast<Rigidbody*>(e.rigidbody.Get());
    if (rb) {
      BodyType want = rb->isKinematic ? BodyType::Kinematic : BodyType::Dynamic;
      bool switched = false;
      // Switching type zeroes the body's velocities, so it has to come before the Rigidbody's
      // velocities are passed on.
      if (want != e.type) {
        _world.SetKinematic(e.body, rb->isKinematic);
        e.type = want;
        switched = true;
      }
      // Locks given again unchanged would do nothing: the velocities set below keep to them.
      if (switched || !e.constraintsSet || rb->constraints != e.constraints) {
        _world.SetFreezePosition(e.body, {(rb->constraints & FreezePositionX) != 0, (rb->constraints & FreezePositionY) != 0,
                                          (rb->constraints & FreezePositionZ) != 0});
        _world.SetFreezeRotation(e.body, {(rb->constraints & FreezeRotationX) != 0, (rb->constraints & FreezeRotationY) != 0,
                                          (rb->constraints & FreezeRotationZ) != 0});
        e.constraints = rb->constraints;
        e.constraintsSet = true;
      }
      if (e.type == BodyType::Dynamic) {
        if (rb->IsSleeping()) _world.Sleep(e.body);
        else {
          _world.SetLinearVelocity(e.body, rb->velocity);
          _world.SetAngularVelocity(e.body, rb->angularVelocity);
        }
        // Impulses follow the velocities, which would otherwise overwrite their effect. An impulse
        // also wakes a body put to sleep just above.
        glm::vec3 impulse = rb->TakePendingImpulse();
        if (impulse != glm::vec3(0)) _world.AddImpulse(e.body, impulse);
        for (auto& p : rb->TakePointImpulses()) _world.AddImpulseAtPoint(e.body, p.impulse, p.point);
        glm::vec3 torque = rb->TakePendingTorque();
        if (torque != glm::vec3(0)) _world.AddTorqueImpulse(e.body, torque);
      }
      if (rb->mass != e.mass && rb->mass > 0) {
        _world.SetMass(e.body, rb->mass);
        e.mass = rb->mass;
      }
    }
    uint64_t version = obj.transform().Version();
    if (version != e.syncedVersion) {
      glm::vec3 pos = obj.transform().TransformPoint(collider->center);
      glm::quat rot = obj.transform().Rotation();
      // A kinematic move lets the step derive a velocity and push what is in the way; other bodies
      // are teleported.
      if (e.type == BodyType::Kinematic) _world.MoveKinematic(e.body, pos, rot);
      else _world.SetTransform(e.body, pos, rot);
      e.syncedVersion = version;
    }
  }
  // Joints once every body is in place, so each is made in the pose both bodies have now.
  // A body whose joint was settled without one has nothing more to do here.
  for (auto& ep : _bodies)
    if (!(ep->jointDone && !ep->joint) && ep->collider.Valid() && ep->enabled) SyncJoint(*ep);
}

// Called each step until the joint is settled. jointDone stays false while the other collider has
// no enabled body yet, so the next step tries again; once a joint is made, later calls watch for
// its component going away.
void PhysicsScene::SyncJoint(Entry& e) {
  if (!e.jointDone) {
    auto* j = e.object.Get() ? e.object->GetComponent<Joint>() : nullptr;
    if (!j) {
      e.jointDone = true;
      return;
    }
    GameObject* other = j->connectedBody.Get();
    auto* otherCollider = other ? other->GetComponent<Collider>() : nullptr;
    if (!otherCollider) {
      Log::Error("Physics: the joint on \"{}\" has no connected body with a collider", e.object->Name());
      e.jointDone = true;
      return;
    }
    auto it = _byCollider.find(otherCollider);
    if (it == _byCollider.end() || !it->second->enabled) return;  // its body comes later
    auto& t = e.object->transform();
    JointDesc d;
    d.kind = j->kind == JointType::Hinge ? JointKind::Hinge : j->kind == JointType::Fixed ? JointKind::Fixed : JointKind::Ball;
    d.a = e.body;
    d.b = it->second->body;
    d.anchor = t.TransformPoint(j->anchor);
    // The axis is rotated only, so the object's position and scale do not affect it.
    d.axis = t.Rotation() * j->axis;
    d.swingLimitDegrees = j->swingLimit;
    d.twistLimitDegrees = j->twistLimit;
    d.lowerDegrees = j->lower;
    d.upperDegrees = j->upper;
    d.collideConnected = j->enableCollision;
    e.joint = _world.CreateJoint(d);
    e.jointComponent = j->GetHandle();
    e.jointDone = true;
    return;
  }
  // The joint component went away while its body stays: the joint goes too.
  if (e.joint && !e.jointComponent.Valid()) {
    // The world destroys a joint together with either of its bodies, so this id may already be
    // stale.
    if (_world.IsValid(e.joint)) _world.DestroyJoint(e.joint);
    e.joint = {};
  }
}

size_t PhysicsScene::JointCount() const { return _world.JointCount(); }

void PhysicsScene::SyncOut() {
  for (auto& ep : _bodies) {
    Entry& e = *ep;
    if (e.type != BodyType::Dynamic || !e.enabled) continue;
    auto* collider = static_cast<Collider*>(e.collider.Get());
    auto* rb = static_cast<Rigidbody*>(e.rigidbody.Get());
    if (!collider || !rb) continue;
    auto& t = collider->gameObject().transform();
    glm::quat rot = _world.Rotation(e.body);
    t.SetRotation(rot);
    // Undoes the centre offset from Create: with center (0, 1, 0), scale 1 and no rotation, a body
    // at y = 3 puts the object at y = 2.
    t.SetPosition(_world.Position(e.body) - rot * (collider->center * t.LossyScale()));
    e.syncedVersion = t.Version();
    rb->velocity = _world.LinearVelocity(e.body);
    rb->angularVelocity = _world.AngularVelocity(e.body);
  }
}

// Null when the entry is gone or its object no longer exists; Deliver skips such events.
GameObject* PhysicsScene::ObjectOf(uint64_t value) const {
  auto it = _byValue.find(value);
  if (it == _byValue.end()) return nullptr;
  return it->second->object.Get();
}

namespace {
// Messages go to the object that owns the collider and, when different, to the Rigidbody's owner.
template <class Fn>
void ForReceivers(GameObject& self, const Fn& fn) {
  // Stays null when the Rigidbody found is on the object itself, so that object is not listed
  // twice.
  GameObject* owner = nullptr;
  if (auto* rb = self.transform().Parent() ? self.GetComponentInParent<Rigidbody>() : nullptr;
      rb && &rb->gameObject() != &self)
    owner = &rb->gameObject();
  self.GetScene().ForComponentsOf({&self, owner}, fn);
}
}  // namespace

void PhysicsScene::Deliver() {
  for (auto& ev : _world.TriggerEvents()) {
    GameObject* trigger = ObjectOf(ev.triggerValue);
    GameObject* other = ObjectOf(ev.otherValue);
    if (!trigger || !other) continue;
    auto send = [&](GameObject& to, GameObject& from) {
      // A handler may destroy objects, so the sender is resolved from its handle again before each
      // call.
      Handle<GameObject> fromHandle = from.GetHandle();
      ForReceivers(to, [&](Component& c) {
        GameObject* f = fromHandle.Get();
        if (!f) return;
        switch (ev.phase) {
          case ContactPhase::Enter: c.OnTriggerEnter(*f); break;
          case ContactPhase::Stay: c.OnTriggerStay(*f); break;
          case ContactPhase::Exit: c.OnTriggerExit(*f); break;
        }
      });
    };
    auto otherHandle = other->GetHandle();
    send(*trigger, *other);
    if (auto* o = otherHandle.Get(); o && trigger->GetHandle().Valid()) send(*o, *trigger);
  }
  for (auto& ev : _world.CollisionEvents()) {
    // The world reports a pair once. The second pass flips it, so that each object sees itself as
    // a, with normals pointing toward it.
    for (int side = 0; side < 2; ++side) {
      auto view = side == 0 ? ev : ev.Flipped();
      GameObject* self = ObjectOf(view.aValue);
      GameObject* other = ObjectOf(view.bValue);
      if (!self || !other) continue;
      Collision col;
      col.other = other->GetHandle();
      for (auto& p : view.points) col.contacts.push_back({p.point, p.normal, p.separation});
      col.relativeVelocity = view.relativeVelocity;
      col.impulse = view.impulse;
      ForReceivers(*self, [&](Component& c) {
        switch (view.phase) {
          case ContactPhase::Enter: c.OnCollisionEnter(col); break;
          case ContactPhase::Stay: c.OnCollisionStay(col); break;
          case ContactPhase::Exit: c.OnCollisionExit(col); break;
        }
      });
    }
  }
}

void PhysicsScene::FixedStep(double dt) {
  SyncIn();
  const bool profiling = _scene.Profiling();
  _world.SetSolverTiming(profiling);
  // SolverSeconds is a running total, so the difference is this step's share.
  const double solverBefore = _world.SolverSeconds();
  _world.Step(dt);
  if (profiling) {
    FrameProfile& profile = _scene.LastFrameProfile();
    profile.solverSeconds += _world.SolverSeconds() - solverBefore;
    ++profile.solverSteps;
  }
  SyncOut();
  Deliver();
  // Bodies whose collider is gone leave the world after delivery, so their Exit went out first.
  for (auto& ep : _bodies) {
    if (ep->collider.Valid()) continue;
    _world.DestroyBody(ep->body);
    _lookAgain = true;  // a pooled collider is still listed and gets a new body
    _byCollider.erase(ep->raw);
    _byValue.erase(ep->value);
    // Emptied here and removed in one pass below, because erasing inside the loop would invalidate
    // its iterators.
    ep.reset();
  }
  std::erase_if(_bodies, [](auto& p) { return !p; });
}

}  // namespace engine
