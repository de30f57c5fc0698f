/*
 * Wraps a Bullet dynamics world behind ids checked by generation. Bodies and joints live in slot
 * vectors inside Impl, and a Bullet body carries its slot number as user index, which leads
 * callbacks, manifolds and ray hits back to the slot. Step runs one solver step, compares the
 * pairs touching now with those of the step before to build Enter, Stay and Exit events, calls the
 * callbacks, and then carries out the destroys they asked for. Changes that affect pairing or type
 * take the body out of the world and put it back.
 */
#include "engine/physics/physics_world.h"

#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <exception>
#include <utility>

#include "engine/core/log.h"

namespace engine {
namespace {

btVector3 ToBt(glm::vec3 v) { return {v.x, v.y, v.z}; }
btQuaternion ToBt(glm::quat q) { return {q.x, q.y, q.z, q.w}; }
glm::vec3 ToGlm(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
// Bullet lists a quaternion as x, y, z, w, while glm's constructor takes w first. Mixing the two
// compiles and gives a wrong rotation.
glm::quat ToGlm(const btQuaternion& q) { return {q.w(), q.x(), q.y(), q.z()}; }

bool Finite(float f) { return std::isfinite(f); }
bool Finite(glm::vec3 v) { return Finite(v.x) && Finite(v.y) && Finite(v.z); }
bool Finite(glm::quat q) { return Finite(q.x) && Finite(q.y) && Finite(q.z) && Finite(q.w); }

// A rotation must be finite and not near zero length before it can be normalised.
bool UsableRotation(glm::quat q) { return Finite(q) && glm::dot(q, q) > 1e-8f; }

// Bullet multiplies motion by these factors, so 0 locks an axis and 1 leaves it free: frozen
// (true, false, false) gives (0, 1, 1).
btVector3 AxisFactor(glm::bvec3 frozen) {
  return {frozen.x ? 0.0f : 1.0f, frozen.y ? 0.0f : 1.0f, frozen.z ? 0.0f : 1.0f};
}

const char* TypeName(BodyType t) {
  switch (t) {
    case BodyType::Static: return "static";
    case BodyType::Kinematic: return "kinematic";
    case BodyType::Dynamic: return "dynamic";
  }
  return "?";
}

// Bullet keeps a collision margin inside each box; on boxes thinner than the default margin that
// would turn the inner box inside out, so small boxes get a proportionally small margin.
std::unique_ptr<btBoxShape> MakeBox(glm::vec3 halfExtents) {
  auto box = std::make_unique<btBoxShape>(ToBt(halfExtents));
  const float smallest = std::min({halfExtents.x, halfExtents.y, halfExtents.z});
  // Half extents (1, 0.05, 1) give a margin of 0.01. At the limit of 0.2 the formula gives 0.04,
  // Bullet's default margin, so the two cases meet without a jump.
  if (smallest < 0.2f) box->setMargin(smallest * 0.2f);
  return box;
}

bool PositiveFinite(glm::vec3 v) { return Finite(v) && v.x > 0 && v.y > 0 && v.z > 0; }

// Identity of a body at one moment. The serial grows each time the body is disabled, so a pair
// broken by disabling is a different pair when it forms again, and gets its own Exit and Enter.
struct BodyKey {
  uint32_t index = 0;
  uint32_t generation = 0;
  uint32_t serial = 0;
  friend auto operator<=>(const BodyKey&, const BodyKey&) = default;
  friend bool operator==(const BodyKey&, const BodyKey&) = default;
};

// CollectEvents puts the lower BodyKey first, so a pair has one key whichever way round Bullet
// lists its bodies. The member order also gives the sort order its merge relies on.
struct PairKey {
  BodyKey a;
  BodyKey b;
  friend auto operator<=>(const PairKey&, const PairKey&) = default;
  friend bool operator==(const PairKey&, const PairKey&) = default;
};

// A pair that touched in the last step, with what its Exit must report once the bodies are gone.
struct PairRecord {
  PairKey key;
  BodyId a;
  BodyId b;
  uint64_t aValue = 0;
  uint64_t bValue = 0;
  bool aTrigger = false;
  bool bTrigger = false;
};

// One contact manifold of a touching pair. A compound body can touch through several.
struct Touch {
  PairKey key;
  // Borrowed from the dispatcher and read only within CollectEvents, before another step can free
  // it.
  const btPersistentManifold* manifold = nullptr;
  bool swapped = false;  // the manifold's first body is the pair's b
};

}  // namespace

struct PhysicsWorld::Impl {
  struct Slot {
    // Starts at 1 because 0 means no body. DestroyNow raises it, so ids of the slot's former body
    // stop matching.
    uint32_t generation = 1;
    uint32_t serial = 0;
    std::unique_ptr<btCollisionShape> shape;
    // The boxes of a compound shape. Bullet's compound only points at its children, so they must
    // live as long as the shape does.
    std::vector<std::unique_ptr<btCollisionShape>> children;
    std::unique_ptr<btRigidBody> body;  // null while the slot is free
    BodyType type = BodyType::Static;
    bool isTrigger = false;
    bool enabled = true;
    bool inWorld = false;
    bool destroyPending = false;
    // Kept apart from Bullet's own mass, which is zero while the body is kinematic, so that a
    // later switch to dynamic can restore it.
    float mass = 1;
    // The axis locks, remembered through a kinematic spell, when Bullet's factors are all 1;
    // ApplyType applies them again.
    glm::bvec3 freezePosition{false};
    glm::bvec3 freezeRotation{false};
    std::string tag;
    int layer = 0;
    uint64_t userValue = 0;
    // Velocity at the start of the current step, before contacts were solved.
    btVector3 stepLinearVelocity{0, 0, 0};
    // Moved kinematically since its bounds were last refreshed (see staleBounds).
    bool boundsStale = false;
  };

  // Decides which broadphase pairs exist at all. Bullet's own filter drops kinematic-static and
  // kinematic-kinematic pairs; gameplay needs those reported, so only the layer matrix and
  // static-static pairs (which can never change) are filtered here.
  struct PairFilter : btOverlapFilterCallback {
    const Impl* impl = nullptr;
    // Bullet asks this when two bounding boxes begin to overlap and then keeps the pair, so a
    // later change of layer has to go through Refilter to be seen.
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
      const auto* o0 = static_cast<const btCollisionObject*>(p0->m_clientObject);
      const auto* o1 = static_cast<const btCollisionObject*>(p1->m_clientObject);
      return impl->ShouldPair(impl->slots[static_cast<size_t>(o0->getUserIndex())],
                              impl->slots[static_cast<size_t>(o1->getUserIndex())]);
    }
  };

  struct RayCallback : btCollisionWorld::ClosestRayResultCallback {
    RayCallback(const btVector3& from, const btVector3& to, const Impl& owner, const RaycastFilter& f)
        : ClosestRayResultCallback(from, to), impl(owner), filter(f) {}
    // Turning a body down here lets the ray go on to whatever lies behind it.
    bool needsCollision(btBroadphaseProxy* proxy) const override {
      const auto* obj = static_cast<const btCollisionObject*>(proxy->m_clientObject);
      const uint32_t index = static_cast<uint32_t>(obj->getUserIndex());
      const Slot& s = impl.slots[index];
      if (s.isTrigger && !filter.hitTriggers) return false;
      if (((filter.layerMask >> s.layer) & 1u) == 0) return false;
      // The generation must match too, so a stale ignore id does not hide the body now in that
      // slot. The default id has generation 0, which no slot has, and so ignores nothing.
      if (filter.ignore.index == index && filter.ignore.generation == s.generation) return false;
      return true;
    }
    const Impl& impl;
    RaycastFilter filter;
  };

  // The bodies are found by index alone, which stays right because DestroyNow destroys a body's
  // joints before its slot can be reused.
  struct JointSlot {
    uint32_t generation = 1;
    std::unique_ptr<btTypedConstraint> constraint;  // null while the slot is free
    BodyId a, b;
    bool collideConnected = false;
    bool inWorld = false;
  };

  PhysicsSettings settings;
  // Declared in order of dependence: the world points at the dispatcher, broadphase and solver,
  // and members are destroyed in reverse order.
  std::unique_ptr<btDefaultCollisionConfiguration> config;
  std::unique_ptr<btCollisionDispatcher> dispatcher;
  std::unique_ptr<btDbvtBroadphase> broadphase;
  std::unique_ptr<btSequentialImpulseConstraintSolver> solver;
  std::unique_ptr<btDiscreteDynamicsWorld> world;
  PairFilter filter;

  std::vector<Slot> slots;
  std::vector<uint32_t> freeSlots;  // reused last-freed first, so ids are reproducible
  std::vector<JointSlot> joints;
  std::vector<uint32_t> freeJoints;
  size_t jointCount = 0;
  size_t bodyCount = 0;
  // Bit b of entry a says whether layers a and b collide. SetLayerCollision keeps the table
  // symmetric, so ShouldPair needs to look at one side only.
  uint32_t layerMasks[kLayerCount];

  std::vector<PairRecord> pairs;  // touching after the last step, sorted by key
  // Scratch for CollectEvents, swapped with pairs at its end, so both buffers keep their memory
  // from step to step.
  std::vector<PairRecord> nextPairs;
  std::vector<Touch> touches;
  std::vector<TriggerEvent> triggerEvents;
  std::vector<CollisionEvent> collisionEvents;
  TriggerCallback onTrigger;
  CollisionCallback onCollision;
  // True while callbacks run. Step is then refused and DestroyBody is put off until they have
  // finished.
  bool delivering = false;
  std::vector<BodyId> pendingDestroy;
  uint64_t stepCount = 0;
  // Kinematic bodies moved since their bounds were refreshed. The step refreshes the bounds of
  // every awake body itself, and kinematic bodies never sleep, so a move leaves that to the step
  // instead of doing it twice; a query before the step refreshes them first.
  std::vector<uint32_t> staleBounds;
  bool solverTiming = false;
  double solverSeconds = 0;

  explicit Impl(const PhysicsSettings& s) : settings(s) {
    // All layers collide with each other until SetLayerCollision says otherwise.
    std::fill(std::begin(layerMasks), std::end(layerMasks), 0xffffffffu);
    // Bullet's default pools hold 4096 contact manifolds and 4096 collision algorithms, written
    // through when made: 4.4 MB of memory in use from the start for a city that keeps a few dozen
    // contacts. Past a pool's end Bullet allocates, with the same results.
    btDefaultCollisionConstructionInfo pools;
    pools.m_defaultMaxPersistentManifoldPoolSize = 256;
    pools.m_defaultMaxCollisionAlgorithmPoolSize = 256;
    config = std::make_unique<btDefaultCollisionConfiguration>(pools);
    dispatcher = std::make_unique<btCollisionDispatcher>(config.get());
    dispatcher->setNearCallback(&Impl::NearCallback);
    broadphase = std::make_unique<btDbvtBroadphase>();
    solver = std::make_unique<btSequentialImpulseConstraintSolver>();
    world = std::make_unique<btDiscreteDynamicsWorld>(dispatcher.get(), broadphase.get(), solver.get(),
                                                      config.get());
    filter.impl = this;
    // The pair cache keeps a bare pointer, so the filter has to stay at one address while the
    // broadphase lives. As a member of the heap-allocated Impl it does.
    broadphase->getOverlappingPairCache()->setOverlapFilterCallback(&filter);
    world->setGravity(ToBt(settings.gravity));
    world->getSolverInfo().m_numIterations = std::max(1, settings.solverIterations);
    // Static bodies' bounds are refreshed when they are moved, not every step.
    world->setForceUpdateAllAabbs(false);
    // The last argument asks for the call before the solver runs instead of after it; this comes
    // back to PreTick as the world's user info.
    world->setInternalTickCallback(&Impl::PreTick, this, true);
  }

  ~Impl() {
    // Joints leave first: they point at the bodies.
    for (JointSlot& j : joints)
      if (j.constraint && j.inWorld) world->removeConstraint(j.constraint.get());
    joints.clear();
    // Bodies must leave the world before either is freed: the world's destructor walks its bodies.
    for (Slot& s : slots) {
      if (s.body && s.inWorld) world->removeRigidBody(s.body.get());
    }
    slots.clear();
    world.reset();
  }

  // Bullet keeps contact points from earlier steps and only drops them once they separate. That
  // suits resting contacts, which the solver keeps shallow, but a pair that nothing pushes apart (a
  // trigger, or two bodies that are both static or kinematic) can overlap deeply, and its old
  // points then survive with their normals pointing the wrong way long after the bodies parted.
  // Such pairs start every step from a clean manifold, so what is reported is what overlaps now.
  static void NearCallback(btBroadphasePair& pair, btCollisionDispatcher& dispatcher, const btDispatcherInfo& info) {
    const auto* o0 = static_cast<const btCollisionObject*>(pair.m_pProxy0->m_clientObject);
    const auto* o1 = static_cast<const btCollisionObject*>(pair.m_pProxy1->m_clientObject);
    // Collision without response picks out pairs with a trigger or with no dynamic body. The
    // needsCollision test matters: when neither body is active, the default callback below
    // computes nothing, and clearing would lose a contact that still holds. A pair seen for the
    // first time has no algorithm and so nothing to clear.
    if (pair.m_algorithm && dispatcher.needsCollision(o0, o1) && !dispatcher.needsResponse(o0, o1)) {
      // Kept between calls to spare an allocation per pair; resize(0) empties it without giving up
      // its memory.
      thread_local btManifoldArray manifolds;
      manifolds.resize(0);
      pair.m_algorithm->getAllContactManifolds(manifolds);
      for (int i = 0; i < manifolds.size(); ++i) manifolds[i]->clearManifold();
    }
    btCollisionDispatcher::defaultNearCallback(pair, dispatcher, info);
  }

  // Notes the velocities before contacts change them, for the relativeVelocity of events. Static
  // bodies are not in this list and keep the zero that ApplyType gave them.
  static void PreTick(btDynamicsWorld* w, btScalar /*timeStep*/) {
    auto* self = static_cast<Impl*>(w->getWorldUserInfo());
    const auto& bodies = self->world->getNonStaticRigidBodies();
    for (int i = 0; i < bodies.size(); ++i) {
      self->slots[static_cast<size_t>(bodies[i]->getUserIndex())].stepLinearVelocity =
          bodies[i]->getLinearVelocity();
    }
  }

  bool ShouldPair(const Slot& a, const Slot& b) const {
    if (a.type == BodyType::Static && b.type == BodyType::Static) return false;
    return ((layerMasks[a.layer] >> b.layer) & 1u) != 0;
  }

  // Resolves an id to its slot, or logs a warning with the caller's name and returns null. The
  // pointer is good only until CreateBody makes the slots vector grow, so it must not be kept.
  Slot* Find(BodyId id, const char* op) {
    if (id.generation != 0 && id.index < slots.size()) {
      Slot& s = slots[id.index];
      if (s.body && s.generation == id.generation) return &s;
    }
    Log::Warning("PhysicsWorld: {} with a stale body id {}:{}", op, id.index, id.generation);
    return nullptr;
  }
  const Slot* Find(BodyId id, const char* op) const { return const_cast<Impl*>(this)->Find(id, op); }

  BodyKey KeyOf(uint32_t index) const {
    const Slot& s = slots[index];
    return {index, s.generation, s.serial};
  }

  // --- Body set-up ---

  std::unique_ptr<btCollisionShape> BuildShape(const Shape& shape, Slot& slot) {
    // A refused shape is logged and gives null. CreateBody calls this before it takes a slot, so a
    // bad shape leaves the world as it was.
    switch (shape.kind) {
      case Shape::Kind::Box:
        if (!PositiveFinite(shape.halfExtents)) {
          Log::Error("PhysicsWorld: CreateBody: box half extents ({}, {}, {}) must be positive", shape.halfExtents.x,
                     shape.halfExtents.y, shape.halfExtents.z);
          return nullptr;
        }
        return MakeBox(shape.halfExtents);
      case Shape::Kind::Sphere:
        if (!(Finite(shape.radius) && shape.radius > 0)) {
          Log::Error("PhysicsWorld: CreateBody: sphere radius {} must be positive", shape.radius);
          return nullptr;
        }
        return std::make_unique<btSphereShape>(shape.radius);
      case Shape::Kind::Capsule:
        if (!(Finite(shape.radius) && shape.radius > 0 && Finite(shape.height))) {
          Log::Error("PhysicsWorld: CreateBody: capsule radius {} and height {} must be positive", shape.radius,
                     shape.height);
          return nullptr;
        }
        // Bullet measures the height between the centres of the two caps: radius 0.5 and full
        // height 2 give 1. A height below twice the radius is held at 0, which leaves a sphere.
        return std::make_unique<btCapsuleShape>(shape.radius, std::max(0.0f, shape.height - 2 * shape.radius));
      case Shape::Kind::Compound: {
        if (shape.boxes.empty()) {
          Log::Error("PhysicsWorld: CreateBody: compound shape has no boxes");
          return nullptr;
        }
        // The flag gives the compound a bounding-volume tree over its children; with eight boxes
        // or fewer it does without one.
        auto compound = std::make_unique<btCompoundShape>(shape.boxes.size() > 8);
        for (size_t i = 0; i < shape.boxes.size(); ++i) {
          const BoxPart& part = shape.boxes[i];
          if (!PositiveFinite(part.halfExtents) || !Finite(part.center) || !UsableRotation(part.rotation)) {
            Log::Error("PhysicsWorld: CreateBody: compound box {} needs positive half extents and a finite place", i);
            slot.children.clear();
            return nullptr;
          }
          auto box = MakeBox(part.halfExtents);
          compound->addChildShape(btTransform(ToBt(glm::normalize(part.rotation)), ToBt(part.center)), box.get());
          slot.children.push_back(std::move(box));
        }
        return compound;
      }
    }
    return nullptr;
  }

  // Sets Bullet's flags, mass and axis locks from the slot's type; velocities start at zero.
  void ApplyType(Slot& s) {
    btRigidBody& b = *s.body;
    int flags = b.getCollisionFlags() & ~(btCollisionObject::CF_STATIC_OBJECT | btCollisionObject::CF_KINEMATIC_OBJECT |
                                           btCollisionObject::CF_NO_CONTACT_RESPONSE);
    // A trigger still produces contact manifolds, from which its events are read, but the solver
    // applies no push.
    if (s.isTrigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    if (s.type == BodyType::Dynamic) {
      btVector3 inertia(0, 0, 0);
      b.getCollisionShape()->calculateLocalInertia(s.mass, inertia);
      b.setMassProps(s.mass, inertia);
      b.setLinearFactor(AxisFactor(s.freezePosition));
      b.setAngularFactor(AxisFactor(s.freezeRotation));
    } else {
      // Zero mass is Bullet's sign for a body that forces cannot move; the real mass waits in the
      // slot.
      b.setMassProps(0, btVector3(0, 0, 0));
      b.setLinearFactor(btVector3(1, 1, 1));
      b.setAngularFactor(btVector3(1, 1, 1));
      flags |= s.type == BodyType::Static ? btCollisionObject::CF_STATIC_OBJECT : btCollisionObject::CF_KINEMATIC_OBJECT;
    }
    // Written after setMassProps on purpose: given zero mass, that call marks the body static by
    // itself, and a kinematic body would be left with both flags.
    b.setCollisionFlags(flags);
    b.updateInertiaTensor();
    b.setLinearVelocity(btVector3(0, 0, 0));
    b.setAngularVelocity(btVector3(0, 0, 0));
    // Bullet derives a kinematic body's velocity from the gap between this transform and the
    // current one. Making them equal keeps a switch of type from showing up as a sudden movement.
    b.setInterpolationWorldTransform(b.getWorldTransform());
    b.setInterpolationLinearVelocity(btVector3(0, 0, 0));
    b.setInterpolationAngularVelocity(btVector3(0, 0, 0));
    s.stepLinearVelocity = btVector3(0, 0, 0);
  }

  // A free joint slot has no constraint and so matches no body, whatever ids it still holds.
  bool Joins(const JointSlot& j, uint32_t bodyIndex) const {
    return j.constraint && (j.a.index == bodyIndex || j.b.index == bodyIndex);
  }
  // A joint is in the world while both its bodies are and at least one of them is dynamic.
  void RefreshJoint(JointSlot& j) {
    const Slot& a = slots[j.a.index];
    const Slot& b = slots[j.b.index];
    const bool want = a.inWorld && b.inWorld && (a.type == BodyType::Dynamic || b.type == BodyType::Dynamic);
    // Nothing is done unless the state changes, so this can be called after any change to either
    // body without adding a constraint twice.
    if (want == j.inWorld) return;
    // Bullet's second argument switches collisions between the linked bodies off, hence the
    // negation.
    if (want) world->addConstraint(j.constraint.get(), !j.collideConnected);
    else world->removeConstraint(j.constraint.get());
    j.inWorld = want;
  }
  void RefreshJointsOf(uint32_t bodyIndex) {
    for (JointSlot& j : joints)
      if (Joins(j, bodyIndex)) RefreshJoint(j);
  }
  void DestroyJointNow(uint32_t index) {
    JointSlot& j = joints[index];
    if (j.inWorld) world->removeConstraint(j.constraint.get());
    j.inWorld = false;
    j.constraint.reset();
    // Steps over 0 when the counter wraps round, because an id with generation 0 would read as no
    // joint.
    if (++j.generation == 0) j.generation = 1;
    freeJoints.push_back(index);
    --jointCount;
  }

  void AddToWorld(Slot& s) {
    btRigidBody* b = s.body.get();
    // PairFilter takes the place of Bullet's group and mask test, and RayCallback does the same
    // for rays, so these two values decide nothing here.
    world->addRigidBody(b, btBroadphaseProxy::DefaultFilter, btBroadphaseProxy::AllFilter);
    if (s.type == BodyType::Kinematic) {
      // A sleeping kinematic body would stop finding overlaps with static triggers.
      b->forceActivationState(DISABLE_DEACTIVATION);
    } else if (s.type == BodyType::Dynamic) {
      // Forced, because a kinematic spell leaves DISABLE_DEACTIVATION behind and Bullet's plain
      // setter will not replace that. It also means a body that went out asleep comes back awake.
      b->forceActivationState(ACTIVE_TAG);
      b->setDeactivationTime(0);
    }
    // Set before the joints are looked at, since RefreshJoint reads this flag on both bodies.
    s.inWorld = true;
    RefreshJointsOf(static_cast<uint32_t>(b->getUserIndex()));
  }

  void RemoveFromWorld(Slot& s) {
    // The index may stay listed in staleBounds; with the flag cleared, RefreshStaleBounds passes
    // over it. Adding the body again works out new bounds anyway.
    s.boundsStale = false;
    if (!s.inWorld) return;
    // Its joints leave first: a constraint in the world must never point at a body outside it.
    s.inWorld = false;
    RefreshJointsOf(static_cast<uint32_t>(s.body->getUserIndex()));
    world->removeRigidBody(s.body.get());
  }

  // Taking a body out and back in drops its broadphase pairs so they are filtered afresh.
  void Refilter(Slot& s) {
    // The serial is left alone, so a pair that still touches after the next step goes on as Stay
    // instead of Exit and Enter.
    if (!s.inWorld) return;
    RemoveFromWorld(s);
    AddToWorld(s);
  }

  // Frees a slot for reuse, taking things apart in order of dependence: joints refer to the body,
  // the world lists the body, and the body points at its shape. The records in pairs are left
  // alone, so the next CollectEvents finds them unmatched and sends their Exit.
  void DestroyNow(uint32_t index) {
    Slot& s = slots[index];
    for (uint32_t j = 0; j < joints.size(); ++j)
      if (Joins(joints[j], index)) DestroyJointNow(j);
    RemoveFromWorld(s);
    s.body.reset();
    s.shape.reset();
    s.children.clear();
    s.tag.clear();
    s.destroyPending = false;
    s.serial = 0;
    if (++s.generation == 0) s.generation = 1;
    freeSlots.push_back(index);
    --bodyCount;
  }

  // Brings the bounds of bodies moved since the last step up to date, for a query that must see
  // them where they are. With `onlyAsleep`, only those the step would not refresh itself.
  void RefreshStaleBounds(bool onlyAsleep) {
    for (uint32_t index : staleBounds) {
      Slot& s = slots[index];
      if (!s.boundsStale) continue;  // placed, removed or refreshed since
      s.boundsStale = false;
      if (s.body && s.inWorld && (!onlyAsleep || !s.body->isActive())) world->updateSingleAabb(s.body.get());
    }
    staleBounds.clear();
  }

  // Teleports a body, keeping its velocity. The interpolation transform moves along, so the jump
  // is not read as motion; MoveKinematic leaves it behind for the opposite effect.
  void Place(Slot& s, const btTransform& t) {
    btRigidBody& b = *s.body;
    b.setWorldTransform(t);
    b.setInterpolationWorldTransform(t);
    s.boundsStale = false;
    // Done at once because the step does not refresh the bounds of static or sleeping bodies.
    if (s.inWorld) world->updateSingleAabb(&b);
    // A sleeping body would otherwise hang where it was put, even in mid-air.
    if (s.type == BodyType::Dynamic) b.activate(true);
  }

  // --- Contact reports ---

  bool Touching(const btPersistentManifold& m) const {
    // Bullet also keeps points for surfaces that are close but apart, so a manifold alone does not
    // mean contact. With the default offset of 0.01, a gap of 0.005 counts as touching and one of
    // 0.02 does not.
    for (int i = 0; i < m.getNumContacts(); ++i) {
      if (m.getContactPoint(i).getDistance() <= settings.contactOffset) return true;
    }
    return false;
  }

  // Made afresh for a pair in each step it touches, so a changed user value reaches the next
  // event. The last record made is the one its Exit uses.
  PairRecord RecordOf(const PairKey& key) const {
    const Slot& a = slots[key.a.index];
    const Slot& b = slots[key.b.index];
    return {key, {key.a.index, key.a.generation}, {key.b.index, key.b.generation}, a.userValue, b.userValue,
            a.isTrigger, b.isTrigger};
  }

  // Exit is called with null touches and works from the record alone, since the bodies and their
  // manifolds may be gone. If either body is a trigger, the pair gives trigger events and no
  // collision event.
  void Emit(ContactPhase phase, const PairRecord& r, const Touch* first, const Touch* last) {
    if (r.aTrigger || r.bTrigger) {
      if (r.aTrigger) triggerEvents.push_back({phase, r.a, r.b, r.aValue, r.bValue});
      if (r.bTrigger) triggerEvents.push_back({phase, r.b, r.a, r.bValue, r.aValue});
      return;
    }
    CollisionEvent e;
    e.phase = phase;
    e.a = r.a;
    e.b = r.b;
    e.aValue = r.aValue;
    e.bValue = r.bValue;
    if (phase != ContactPhase::Exit) {
      btVector3 impulse(0, 0, 0);
      for (const Touch* t = first; t != last; ++t) {
        const btPersistentManifold& m = *t->manifold;
        for (int i = 0; i < m.getNumContacts(); ++i) {
          const btManifoldPoint& cp = m.getContactPoint(i);
          // The same test as in Touching, so an Enter or Stay has at least one point.
          if (cp.getDistance() > settings.contactOffset) continue;
          // Bullet's normal points from the manifold's second body to its first.
          const btVector3 normal = t->swapped ? -cp.m_normalWorldOnB : cp.m_normalWorldOnB;
          ContactPoint p;
          p.point = ToGlm((cp.getPositionWorldOnA() + cp.getPositionWorldOnB()) * 0.5f);
          p.normal = ToGlm(normal);
          p.separation = cp.getDistance();
          p.impulse = cp.getAppliedImpulse();
          e.points.push_back(p);
          // The normal points toward a, so the sum is the push on a. Only normal impulses are
          // counted, not friction.
          impulse += normal * cp.getAppliedImpulse();
        }
      }
      e.impulse = ToGlm(impulse);
      // Taken from the velocities noted in PreTick, because the current ones already include the
      // bounce. With a moving at 2 and b at 5 along z, the result is 3 along z.
      e.relativeVelocity =
          ToGlm(slots[r.key.b.index].stepLinearVelocity - slots[r.key.a.index].stepLinearVelocity);
    }
    collisionEvents.push_back(std::move(e));
  }

  // Merges two lists sorted by the same key: the pairs of the last step and the touches of this
  // one. A key in the old list only is an Exit, in the new list only an Enter, in both a Stay.
  // With pairs 1 and 2 before and 2 and 3 now, the events are Exit 1, Stay 2, Enter 3.
  void CollectEvents() {
    touches.clear();
    const int count = dispatcher->getNumManifolds();
    for (int i = 0; i < count; ++i) {
      const btPersistentManifold* m = dispatcher->getManifoldByIndexInternal(i);
      if (!Touching(*m)) continue;
      const BodyKey k0 = KeyOf(static_cast<uint32_t>(m->getBody0()->getUserIndex()));
      const BodyKey k1 = KeyOf(static_cast<uint32_t>(m->getBody1()->getUserIndex()));
      const bool swapped = k1 < k0;
      touches.push_back({swapped ? PairKey{k1, k0} : PairKey{k0, k1}, m, swapped});
    }
    // Stable, so the manifolds of one pair keep the dispatcher's (reproducible) order.
    std::stable_sort(touches.begin(), touches.end(), [](const Touch& x, const Touch& y) { return x.key < y.key; });

    // Cleared here and not after delivery, so the lists can still be read once Step has returned,
    // as PhysicsScene does.
    triggerEvents.clear();
    collisionEvents.clear();
    nextPairs.clear();
    size_t p = 0, t = 0;
    while (p < pairs.size() || t < touches.size()) {
      if (t == touches.size() || (p < pairs.size() && pairs[p].key < touches[t].key)) {
        Emit(ContactPhase::Exit, pairs[p], nullptr, nullptr);
        ++p;
        continue;
      }
      // Gathers the manifolds of one pair, so a compound body touching through three of them still
      // gives a single event.
      size_t end = t + 1;
      while (end < touches.size() && touches[end].key == touches[t].key) ++end;
      const PairRecord record = RecordOf(touches[t].key);
      ContactPhase phase = ContactPhase::Enter;
      if (p < pairs.size() && pairs[p].key == record.key) {
        phase = ContactPhase::Stay;
        ++p;
      }
      Emit(phase, record, touches.data() + t, touches.data() + end);
      // Touches are visited in key order, so this list comes out sorted, as the next step's merge
      // needs.
      nextPairs.push_back(record);
      t = end;
    }
    std::swap(pairs, nextPairs);
  }

  template <class Event, class Callback>
  static void Deliver(const std::vector<Event>& events, const Callback& callback, const char* kind) {
    if (!callback) return;
    for (const Event& e : events) {
      // Caught for each event, so one failing callback neither costs the rest their events nor
      // leaves delivering set.
      try {
        callback(e);
      } catch (const std::exception& ex) {
        Log::Error("PhysicsWorld: {} callback failed: {}", kind, ex.what());
      } catch (...) {
        Log::Error("PhysicsWorld: {} callback failed with an unknown exception", kind);
      }
    }
  }

  void DeliverAll() {
    // Copies, so a callback that replaces a callback does not destroy the one running.
    const TriggerCallback triggerCallback = onTrigger;
    const CollisionCallback collisionCallback = onCollision;
    delivering = true;
    Deliver(triggerEvents, triggerCallback, "trigger");
    Deliver(collisionEvents, collisionCallback, "collision");
    delivering = false;
    // Destroyed only now, so the callbacks of this step could still look up both bodies of an
    // event.
    for (BodyId id : pendingDestroy) {
      if (id.index < slots.size() && slots[id.index].body && slots[id.index].generation == id.generation) {
        DestroyNow(id.index);
      }
    }
    pendingDestroy.clear();
  }
};

PhysicsWorld::PhysicsWorld(const PhysicsSettings& settings) : _impl(std::make_unique<Impl>(settings)) {}
// Defaulted here, where Impl is a complete type, which unique_ptr needs in order to delete it.
PhysicsWorld::~PhysicsWorld() = default;

// --- Simulation ---

void PhysicsWorld::Step(double dt) {
  Impl& w = *_impl;
  // A nested step would clear the event lists that Deliver is still walking.
  if (w.delivering) {
    Log::Error("PhysicsWorld: Step called from inside a physics callback; ignored");
    return;
  }
  // Written as a negated comparison so that NaN is caught too; dt <= 0 would let it through.
  if (!(dt > 0) || !std::isfinite(dt)) {
    Log::Error("PhysicsWorld: Step: time step {} is not positive and finite; ignored", dt);
    return;
  }
  // No substeps: one solver step of exactly dt, whatever the wall clock did.
  w.RefreshStaleBounds(/*onlyAsleep=*/true);
  // The clock is read only when timing is on. The seconds add up over the world's life, so callers
  // compare two readings.
  if (w.solverTiming) {
    const auto start = std::chrono::steady_clock::now();
    w.world->stepSimulation(static_cast<btScalar>(dt), 0, static_cast<btScalar>(dt));
    w.solverSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  } else {
    w.world->stepSimulation(static_cast<btScalar>(dt), 0, static_cast<btScalar>(dt));
  }
  ++w.stepCount;
  w.CollectEvents();
  w.DeliverAll();
}

uint64_t PhysicsWorld::StepCount() const { return _impl->stepCount; }
void PhysicsWorld::SetSolverTiming(bool on) { _impl->solverTiming = on; }
double PhysicsWorld::SolverSeconds() const { return _impl->solverSeconds; }

glm::vec3 PhysicsWorld::Gravity() const { return _impl->settings.gravity; }

void PhysicsWorld::SetGravity(glm::vec3 gravity) {
  // Refused as a whole, since a single NaN component would spread into the position of each body
  // that falls.
  if (!Finite(gravity)) {
    Log::Error("PhysicsWorld: SetGravity: gravity is not finite; kept ({}, {}, {})", _impl->settings.gravity.x,
               _impl->settings.gravity.y, _impl->settings.gravity.z);
    return;
  }
  _impl->settings.gravity = gravity;
  _impl->world->setGravity(ToBt(gravity));
}

// --- Bodies ---

BodyId PhysicsWorld::CreateBody(const BodyDesc& desc) {
  Impl& w = *_impl;
  if (!Finite(desc.position) || !UsableRotation(desc.rotation)) {
    Log::Error("PhysicsWorld: CreateBody: position or rotation is not finite");
    return {};
  }
  // Compound children go into a scratch slot first, so a refused shape costs no slot; they move to
  // the real one below.
  Impl::Slot scratch;
  std::unique_ptr<btCollisionShape> shape = w.BuildShape(desc.shape, scratch);
  if (!shape) return {};

  float mass = desc.mass;
  // Logged for dynamic bodies only, as the others do not use their mass yet, but 1 is stored in
  // either case so a later switch to dynamic finds a usable value.
  if (!(Finite(mass) && mass > 0)) {
    if (desc.type == BodyType::Dynamic) {
      Log::Error("PhysicsWorld: CreateBody: mass {} is not positive; using 1 kg", mass);
    }
    mass = 1;
  }
  int layer = desc.layer;
  if (layer < 0 || layer >= kLayerCount) {
    Log::Error("PhysicsWorld: CreateBody: layer {} is outside 0..{}; using layer 0", layer, kLayerCount - 1);
    layer = 0;
  }

  uint32_t index;
  if (!w.freeSlots.empty()) {
    index = w.freeSlots.back();
    w.freeSlots.pop_back();
  } else {
    index = static_cast<uint32_t>(w.slots.size());
    w.slots.emplace_back();
  }
  // The reference is taken after the vector may have grown, because growing moves the slots.
  Impl::Slot& s = w.slots[index];
  s.children = std::move(scratch.children);
  s.shape = std::move(shape);
  s.type = desc.type;
  s.isTrigger = desc.isTrigger;
  s.enabled = desc.enabled;
  s.mass = mass;
  s.freezePosition = desc.freezePosition;
  s.freezeRotation = desc.freezeRotation;
  s.tag = desc.tag;
  s.layer = layer;
  s.userValue = desc.userValue;

  // Built with zero mass; ApplyType then sets the mass, inertia, locks and flags that suit the
  // type. With no motion state, poses are read straight from the body.
  btRigidBody::btRigidBodyConstructionInfo info(0, nullptr, s.shape.get());
  info.m_startWorldTransform = btTransform(ToBt(glm::normalize(desc.rotation)), ToBt(desc.position));
  // A value that is not finite falls back to a fixed one, and one out of range is clamped: a
  // restitution of 1.5 becomes 1.
  info.m_friction = Finite(desc.friction) ? std::max(0.0f, desc.friction) : 0.5f;
  info.m_restitution = Finite(desc.restitution) ? std::clamp(desc.restitution, 0.0f, 1.0f) : 0.0f;
  info.m_linearDamping = Finite(desc.linearDamping) ? std::clamp(desc.linearDamping, 0.0f, 1.0f) : 0.0f;
  info.m_angularDamping = Finite(desc.angularDamping) ? std::clamp(desc.angularDamping, 0.0f, 1.0f) : 0.0f;
  s.body = std::make_unique<btRigidBody>(info);
  // Needed before AddToWorld, where the pair filter and the joint refresh both find the slot
  // through this index.
  s.body->setUserIndex(static_cast<int>(index));
  w.ApplyType(s);
  ++w.bodyCount;
  // A disabled body still has a slot and a valid id; it just stays outside the world until
  // SetEnabled adds it.
  if (s.enabled) w.AddToWorld(s);
  return {index, s.generation};
}

void PhysicsWorld::DestroyBody(BodyId id) {
  Impl& w = *_impl;
  Impl::Slot* s = w.Find(id, "DestroyBody");
  if (!s) return;
  // While callbacks run, the body is only queued and its id stays valid. The flag keeps a second
  // request from queuing it twice.
  if (w.delivering) {
    if (!s->destroyPending) {
      s->destroyPending = true;
      w.pendingDestroy.push_back(id);
    }
    return;
  }
  w.DestroyNow(id.index);
}

// --- Joints ---

JointId PhysicsWorld::CreateJoint(const JointDesc& desc) {
  Impl& w = *_impl;
  Impl::Slot* a = w.Find(desc.a, "CreateJoint");
  Impl::Slot* b = w.Find(desc.b, "CreateJoint");
  if (!a || !b) return {};
  if (desc.a == desc.b) {
    Log::Error("PhysicsWorld: CreateJoint: body {}:{} cannot be joined to itself", desc.a.index, desc.a.generation);
    return {};
  }
  if (!Finite(desc.anchor) || !Finite(desc.axis) || !Finite(desc.swingLimitDegrees) ||
      !Finite(desc.twistLimitDegrees) || !Finite(desc.lowerDegrees) || !Finite(desc.upperDegrees)) {
    Log::Error("PhysicsWorld: CreateJoint: anchor, axis or limits are not finite");
    return {};
  }
  btRigidBody& ra = *a->body;
  btRigidBody& rb = *b->body;
  const btVector3 anchor = ToBt(desc.anchor);
  // The inverse poses turn the world anchor into a point on each body: unrotated bodies at x = 0
  // and x = 2 joined at x = 1 get local anchors 1 and -1.
  const btTransform invA = ra.getCenterOfMassTransform().inverse();
  const btTransform invB = rb.getCenterOfMassTransform().inverse();
  // Frames at the anchor, lined up with the world axes as they are now.
  btTransform worldFrame(btQuaternion::getIdentity(), anchor);
  const btTransform frameA = invA * worldFrame;
  const btTransform frameB = invB * worldFrame;
  std::unique_ptr<btTypedConstraint> c;
  switch (desc.kind) {
    case JointKind::Ball:
      if (desc.swingLimitDegrees > 0 || desc.twistLimitDegrees > 0) {
        auto cone = std::make_unique<btConeTwistConstraint>(ra, rb, frameA, frameB);
        // The cone-twist constraint takes both limits together, so the one left at 0 is opened to
        // 180 degrees.
        const float swing = glm::radians(desc.swingLimitDegrees > 0 ? desc.swingLimitDegrees : 180.0f);
        const float twist = glm::radians(desc.twistLimitDegrees > 0 ? desc.twistLimitDegrees : 180.0f);
        cone->setLimit(swing, swing, twist);
        c = std::move(cone);
      } else {
        c = std::make_unique<btPoint2PointConstraint>(ra, rb, invA * anchor, invB * anchor);
      }
      break;
    case JointKind::Hinge: {
      // An axis of almost no length cannot be normalised, so the world x axis stands in for it.
      glm::vec3 axis = glm::length(desc.axis) > 1e-6f ? glm::normalize(desc.axis) : glm::vec3(1, 0, 0);
      // The transpose of a rotation matrix is its inverse, so this turns the world axis into the
      // body's own space.
      const btVector3 axisA = ra.getCenterOfMassTransform().getBasis().transpose() * ToBt(axis);
      const btVector3 axisB = rb.getCenterOfMassTransform().getBasis().transpose() * ToBt(axis);
      auto hinge = std::make_unique<btHingeConstraint>(ra, rb, invA * anchor, invB * anchor, axisA, axisB);
      // Put in order because Bullet treats a lower limit above the upper one as no limit at all.
      hinge->setLimit(glm::radians(std::min(desc.lowerDegrees, desc.upperDegrees)),
                      glm::radians(std::max(desc.lowerDegrees, desc.upperDegrees)));
      c = std::move(hinge);
      break;
    }
    case JointKind::Fixed: c = std::make_unique<btFixedConstraint>(ra, rb, frameA, frameB); break;
  }
  uint32_t index;
  if (!w.freeJoints.empty()) {
    index = w.freeJoints.back();
    w.freeJoints.pop_back();
  } else {
    index = static_cast<uint32_t>(w.joints.size());
    w.joints.emplace_back();
  }
  Impl::JointSlot& j = w.joints[index];
  j.constraint = std::move(c);
  j.a = desc.a;
  j.b = desc.b;
  j.collideConnected = desc.collideConnected;
  // RefreshJoint compares against this flag, so it must be false for the new constraint to be
  // added.
  j.inWorld = false;
  ++w.jointCount;
  // If either body is disabled the joint stays out for now; AddToWorld brings it in when the body
  // returns.
  w.RefreshJoint(j);
  return {index, j.generation};
}

// Unlike DestroyBody, this takes effect at once, even inside a callback.
void PhysicsWorld::DestroyJoint(JointId id) {
  if (!IsValid(id)) {
    Log::Warning("PhysicsWorld: DestroyJoint: joint {}:{} does not exist", id.index, id.generation);
    return;
  }
  _impl->DestroyJointNow(id.index);
}

// Unlike Find, this logs nothing, so it suits callers that expect an id may have gone stale.
bool PhysicsWorld::IsValid(JointId id) const {
  return id.generation != 0 && id.index < _impl->joints.size() && _impl->joints[id.index].constraint &&
         _impl->joints[id.index].generation == id.generation;
}

size_t PhysicsWorld::JointCount() const { return _impl->jointCount; }

bool PhysicsWorld::IsValid(BodyId id) const {
  return id.generation != 0 && id.index < _impl->slots.size() && _impl->slots[id.index].body &&
         _impl->slots[id.index].generation == id.generation;
}

size_t PhysicsWorld::BodyCount() const { return _impl->bodyCount; }

// A stale id gives Static, the same answer as a real static body; IsValid tells the two apart.
BodyType PhysicsWorld::Type(BodyId id) const {
  const Impl::Slot* s = _impl->Find(id, "Type");
  return s ? s->type : BodyType::Static;
}

bool PhysicsWorld::IsTrigger(BodyId id) const {
  const Impl::Slot* s = _impl->Find(id, "IsTrigger");
  return s && s->isTrigger;
}

bool PhysicsWorld::SetKinematic(BodyId id, bool kinematic) {
  Impl& w = *_impl;
  Impl::Slot* s = w.Find(id, "SetKinematic");
  if (!s) return false;
  if (s->type == BodyType::Static) {
    Log::Warning("PhysicsWorld: SetKinematic: body {}:{} is static and cannot switch", id.index, id.generation);
    return false;
  }
  const BodyType wanted = kinematic ? BodyType::Kinematic : BodyType::Dynamic;
  // Leaving early matters: ApplyType below would zero the velocities of a body whose type does not
  // change.
  if (s->type == wanted) return true;
  // Out of the world while the type changes, so Bullet re-files the body (gravity, body lists).
  const bool wasInWorld = s->inWorld;
  w.RemoveFromWorld(*s);
  s->type = wanted;
  w.ApplyType(*s);
  // A disabled body changes type but stays out of the world.
  if (wasInWorld) w.AddToWorld(*s);
  return true;
}

bool PhysicsWorld::IsKinematic(BodyId id) const {
  const Impl::Slot* s = _impl->Find(id, "IsKinematic");
  return s && s->type == BodyType::Kinematic;
}

bool PhysicsWorld::SetEnabled(BodyId id, bool enabled) {
  Impl& w = *_impl;
  Impl::Slot* s = w.Find(id, "SetEnabled");
  if (!s) return false;
  if (s->enabled == enabled) return true;
  s->enabled = enabled;
  if (enabled) {
    // MoveKinematic may have moved the body while it was out. Without this, the next step would
    // read the whole distance as one step's motion and give it a huge velocity.
    s->body->setInterpolationWorldTransform(s->body->getWorldTransform());
    w.AddToWorld(*s);
  } else {
    w.RemoveFromWorld(*s);
    // The new serial changes the body's pair keys, so its old contacts end with Exit even if it is
    // enabled again before the next step.
    ++s->serial;
  }
  return true;
}

bool PhysicsWorld::IsEnabled(BodyId id) const {
  const Impl::Slot* s = _impl->Find(id, "IsEnabled");
  return s && s->enabled;
}

// --- Placement ---

glm::vec3 PhysicsWorld::Position(BodyId id) const {
  const Impl::Slot* s = _impl->Find(id, "Position");
  // Read from the current transform, so a teleport or a kinematic move shows at once, before the
  // next step.
  return s ? ToGlm(s->body->getWorldTransform().getOrigin()) : glm::vec3(0.0f);
}

glm::quat PhysicsWorld::Rotation(BodyId id) const {
  const Impl::Slot* s = _impl->Find(id, "Rotation");
  return s ? ToGlm(s->body->getWorldTransform().getRotation()) : glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
}

bool PhysicsWorld::SetPosition(BodyId id, glm::vec3 position) {
  Impl::Slot* s = _impl->Find(id, "SetPosition");
  if (!s) return false;
  if (!Finite(position)) {
    Log::Error("PhysicsWorld: SetPosition: position is not finite");
    return false;
  }
  btTransform t = s->body->getWorldTransform();
  t.setOrigin(ToBt(position));
  _impl->Place(*s, t);
  return true;
}

bool PhysicsWorld::SetRotation(BodyId id, glm::quat rotation) {
  Impl::Slot* s = _impl->Find(id, "SetRotation");
  if (!s) return false;
  if (!UsableRotation(rotation)) {
    Log::Error("PhysicsWorld: SetRotation: rotation is not finite");
    return false;
  }
  btTransform t = s->body->getWorldTransform();
  t.setRotation(ToBt(glm::normalize(rotation)));
  _impl->Place(*s, t);
  return true;
}

bool PhysicsWorld::SetTransform(BodyId id, glm::vec3 position, glm::quat rotation) {
  Impl::Slot* s = _impl->Find(id, "SetTransform");
  if (!s) return false;
  if (!Finite(position) || !UsableRotation(rotation)) {
    Log::Error("PhysicsWorld: SetTransform: position or rotation is not finite");
    return false;
  }
  // Both parts go through a single Place, so the bounds are worked out once and not for a
  // half-finished pose.
  _impl->Place(*s, btTransform(ToBt(glm::normalize(rotation)), ToBt(position)));
  return true;
}

bool PhysicsWorld::MoveKinematic(BodyId id, glm::vec3 position, glm::quat rotation) {
  Impl& w = *_impl;
  Impl::Slot* s = w.Find(id, "MoveKinematic");
  if (!s) return false;
  if (s->type != BodyType::Kinematic) {
    Log::Warning("PhysicsWorld: MoveKinematic: body {}:{} is {}, not kinematic", id.index, id.generation,
                 TypeName(s->type));
    return false;
  }
  if (!Finite(position) || !UsableRotation(rotation)) {
    Log::Error("PhysicsWorld: MoveKinematic: position or rotation is not finite");
    return false;
  }
  // Only the current transform moves; the step derives the velocity from where it was.
  s->body->setWorldTransform(btTransform(ToBt(glm::normalize(rotation)), ToBt(position)));
  // The flag keeps a body moved several times in a row from being listed again each time. Outside
  // the world nothing is listed, since adding the body works out its bounds.
  if (s->inWorld && !s->boundsStale) {
    s->boundsStale = true;
    w.staleBounds.push_back(id.index);
  }
  return true;
}

// --- Motion ---

namespace {
// Lets dynamic bodies through and turns the rest into null, so callers cover a stale id and a
// wrong type with one test. A wrong type is not logged; a stale id already was, by Find.
template <class SlotT>
SlotT* Dynamic(SlotT* s) {
  return s && s->type == BodyType::Dynamic ? s : nullptr;
}
}  // namespace

glm::vec3 PhysicsWorld::LinearVelocity(BodyId id) const {
  const Impl::Slot* s = _impl->Find(id, "LinearVelocity");
  // Works for any type; for a kinematic body this is the velocity the last step derived from its
  // movement.
  return s ? ToGlm(s->body->getLinearVelocity()) : glm::vec3(0.0f);
}

glm::vec3 PhysicsWorld::AngularVelocity(BodyId id) const {
  const Impl::Slot* s = _impl->Find(id, "AngularVelocity");
  return s ? ToGlm(s->body->getAngularVelocity()) : glm::vec3(0.0f);
}

bool PhysicsWorld::SetLinearVelocity(BodyId id, glm::vec3 velocity) {
  Impl::Slot* s = Dynamic(_impl->Find(id, "SetLinearVelocity"));
  if (!s || !Finite(velocity)) return false;
  // Frozen axes stay frozen even when gameplay sets a velocity along them.
  s->body->setLinearVelocity(ToBt(velocity) * s->body->getLinearFactor());
  // Bullet does not move a sleeping body, so without waking it the velocity would have no effect.
  s->body->activate(true);
  return true;
}

bool PhysicsWorld::SetAngularVelocity(BodyId id, glm::vec3 velocity) {
  Impl::Slot* s = Dynamic(_impl->Find(id, "SetAngularVelocity"));
  if (!s || !Finite(velocity)) return false;
  // Radians per second about the world axes, with locked axes multiplied to zero.
  s->body->setAngularVelocity(ToBt(velocity) * s->body->getAngularFactor());
  s->body->activate(true);
  return true;
}

bool PhysicsWorld::AddForce(BodyId id, glm::vec3 force) {
  Impl::Slot* s = Dynamic(_impl->Find(id, "AddForce"));
  if (!s || !Finite(force)) return false;
  // A force acts over the next step and is then cleared by Bullet: 10 N on 1 kg with a step of
  // 0.02 s adds 0.2 m/s. For a steady push it must be added before each step.
  s->body->applyCentralForce(ToBt(force));
  s->body->activate(true);
  return true;
}

bool PhysicsWorld::AddForceAtPoint(BodyId id, glm::vec3 force, glm::vec3 worldPoint) {
  Impl::Slot* s = Dynamic(_impl->Find(id, "AddForceAtPoint"));
  if (!s || !Finite(force) || !Finite(worldPoint)) return false;
  // Bullet expects an offset from the centre of mass in world axes, not a world point.
  s->body->applyForce(ToBt(force), ToBt(worldPoint) - s->body->getCenterOfMassPosition());
  s->body->activate(true);
  return true;
}

bool PhysicsWorld::AddTorque(BodyId id, glm::vec3 torque) {
  Impl::Slot* s = Dynamic(_impl->Find(id, "AddTorque"));
  if (!s || !Finite(torque)) return false;
  s->body->applyTorque(ToBt(torque));
  s->body->activate(true);
  return true;
}

bool PhysicsWorld::AddImpulse(BodyId id, glm::vec3 impulse) {
  Impl::Slot* s = Dynamic(_impl->Find(id, "AddImpulse"));
  if (!s || !Finite(impulse)) return false;
  // Changes the velocity at once and regardless of the step length: 10 N·s on a 2 kg body adds 5
  // m/s.
  s->body->applyCentralImpulse(ToBt(impulse));
  s->body->activate(true);
  return true;
}

bool PhysicsWorld::AddImpulseAtPoint(BodyId id, glm::vec3 impulse, glm::vec3 worldPoint) {
  Impl::Slot* s = Dynamic(_impl->Find(id, "AddImpulseAtPoint"));
  if (!s || !Finite(impulse) || !Finite(worldPoint)) return false;
  // The offset from the centre of mass decides the spin; a point at the centre gives none.
  s->body->applyImpulse(ToBt(impulse), ToBt(worldPoint) - s->body->getCenterOfMassPosition());
  s->body->activate(true);
  return true;
}

bool PhysicsWorld::AddTorqueImpulse(BodyId id, glm::vec3 torqueImpulse) {
  Impl::Slot* s = Dynamic(_impl->Find(id, "AddTorqueImpulse"));
  if (!s || !Finite(torqueImpulse)) return false;
  s->body->applyTorqueImpulse(ToBt(torqueImpulse));
  s->body->activate(true);
  return true;
}

bool PhysicsWorld::Sleep(BodyId id) {
  Impl::Slot* s = _impl->Find(id, "Sleep");
  if (!s) return false;
  // Reported as success although nothing is done: static bodies do not move, and kinematic ones
  // must stay awake to find overlaps.
  if (s->type != BodyType::Dynamic) return true;
  // A sleeping body keeps its velocity, so without this it would shoot off when something wakes
  // it.
  s->body->setLinearVelocity(btVector3(0, 0, 0));
  s->body->setAngularVelocity(btVector3(0, 0, 0));
  s->body->setActivationState(ISLAND_SLEEPING);
  return true;
}

bool PhysicsWorld::WakeUp(BodyId id) {
  Impl::Slot* s = _impl->Find(id, "WakeUp");
  if (!s) return false;
  if (s->type == BodyType::Dynamic) s->body->activate(true);
  return true;
}

bool PhysicsWorld::IsSleeping(BodyId id) const {
  const Impl::Slot* s = _impl->Find(id, "IsSleeping");
  // Bullet also puts resting bodies to sleep by itself, so this can be true without a call to
  // Sleep.
  return s && s->type == BodyType::Dynamic && s->body->getActivationState() == ISLAND_SLEEPING;
}

// --- Material and mass ---

float PhysicsWorld::Mass(BodyId id) const {
  const Impl::Slot* s = _impl->Find(id, "Mass");
  // The stored mass, so a kinematic body reports the one it will have when dynamic, not Bullet's
  // zero.
  return s ? s->mass : 0.0f;
}

bool PhysicsWorld::SetMass(BodyId id, float mass) {
  Impl::Slot* s = _impl->Find(id, "SetMass");
  if (!s) return false;
  if (!(Finite(mass) && mass > 0)) {
    Log::Error("PhysicsWorld: SetMass: mass {} is not positive; kept {}", mass, s->mass);
    return false;
  }
  // Stored for each type; a kinematic body gets it from ApplyType when it turns dynamic.
  s->mass = mass;
  if (s->type == BodyType::Dynamic) {
    btVector3 inertia(0, 0, 0);
    // Inertia grows with mass. Left alone, a heavier body would still spin as easily as before.
    s->body->getCollisionShape()->calculateLocalInertia(mass, inertia);
    s->body->setMassProps(mass, inertia);
    s->body->updateInertiaTensor();
  }
  return true;
}

bool PhysicsWorld::SetFriction(BodyId id, float friction) {
  Impl::Slot* s = _impl->Find(id, "SetFriction");
  if (!s || !Finite(friction)) return false;
  // There is no upper limit: a friction above 1 is kept as given.
  s->body->setFriction(std::max(0.0f, friction));
  return true;
}

bool PhysicsWorld::SetRestitution(BodyId id, float restitution) {
  Impl::Slot* s = _impl->Find(id, "SetRestitution");
  if (!s || !Finite(restitution)) return false;
  s->body->setRestitution(std::clamp(restitution, 0.0f, 1.0f));
  return true;
}

bool PhysicsWorld::SetDamping(BodyId id, float linearDamping, float angularDamping) {
  Impl::Slot* s = _impl->Find(id, "SetDamping");
  if (!s || !Finite(linearDamping) || !Finite(angularDamping)) return false;
  s->body->setDamping(std::clamp(linearDamping, 0.0f, 1.0f), std::clamp(angularDamping, 0.0f, 1.0f));
  return true;
}

bool PhysicsWorld::SetFreezePosition(BodyId id, glm::bvec3 frozen) {
  Impl::Slot* s = _impl->Find(id, "SetFreezePosition");
  if (!s) return false;
  s->freezePosition = frozen;
  if (s->type == BodyType::Dynamic) {
    const btVector3 factor = AxisFactor(frozen);
    s->body->setLinearFactor(factor);
    // The factor alone does not stop motion already under way, so the velocity is multiplied too:
    // (3, 2, 1) with y frozen becomes (3, 0, 1).
    s->body->setLinearVelocity(s->body->getLinearVelocity() * factor);
  }
  return true;
}

bool PhysicsWorld::SetFreezeRotation(BodyId id, glm::bvec3 frozen) {
  Impl::Slot* s = _impl->Find(id, "SetFreezeRotation");
  if (!s) return false;
  // Kept for a kinematic body as well, although it has no effect there until ApplyType makes the
  // body dynamic.
  s->freezeRotation = frozen;
  if (s->type == BodyType::Dynamic) {
    const btVector3 factor = AxisFactor(frozen);
    s->body->setAngularFactor(factor);
    s->body->setAngularVelocity(s->body->getAngularVelocity() * factor);
  }
  return true;
}

glm::bvec3 PhysicsWorld::FreezePosition(BodyId id) const {
  const Impl::Slot* s = _impl->Find(id, "FreezePosition");
  return s ? s->freezePosition : glm::bvec3(false);
}

glm::bvec3 PhysicsWorld::FreezeRotation(BodyId id) const {
  const Impl::Slot* s = _impl->Find(id, "FreezeRotation");
  return s ? s->freezeRotation : glm::bvec3(false);
}

// --- Tags, layers, user values ---

const std::string& PhysicsWorld::Tag(BodyId id) const {
  // The method returns a reference, so the fallback for a stale id has to outlive the call.
  static const std::string kNone;
  const Impl::Slot* s = _impl->Find(id, "Tag");
  // The reference points into the slot: it changes with SetTag or DestroyBody and dangles if a
  // later CreateBody makes the slots vector grow.
  return s ? s->tag : kNone;
}

bool PhysicsWorld::CompareTag(BodyId id, std::string_view tag) const {
  const Impl::Slot* s = _impl->Find(id, "CompareTag");
  // A stale id matches no tag, not even an empty one, whereas comparing with the result of Tag
  // would match it.
  return s && s->tag == tag;
}

bool PhysicsWorld::SetTag(BodyId id, std::string tag) {
  Impl::Slot* s = _impl->Find(id, "SetTag");
  if (!s) return false;
  s->tag = std::move(tag);
  return true;
}

int PhysicsWorld::Layer(BodyId id) const {
  const Impl::Slot* s = _impl->Find(id, "Layer");
  return s ? s->layer : 0;
}

bool PhysicsWorld::SetLayer(BodyId id, int layer) {
  Impl::Slot* s = _impl->Find(id, "SetLayer");
  if (!s) return false;
  if (layer < 0 || layer >= kLayerCount) {
    Log::Error("PhysicsWorld: SetLayer: layer {} is outside 0..{}", layer, kLayerCount - 1);
    return false;
  }
  // Spares an unchanged body the trip out of the world, which would drop its contacts and wake it.
  if (s->layer == layer) return true;
  s->layer = layer;
  // Pairs formed earlier were judged by the old layer, and only a new broadphase entry has them
  // judged again.
  _impl->Refilter(*s);
  return true;
}

uint64_t PhysicsWorld::UserValue(BodyId id) const {
  const Impl::Slot* s = _impl->Find(id, "UserValue");
  return s ? s->userValue : 0;
}

bool PhysicsWorld::SetUserValue(BodyId id, uint64_t value) {
  Impl::Slot* s = _impl->Find(id, "SetUserValue");
  if (!s) return false;
  // Events already collected keep the old value, as does the Exit of a pair that does not touch
  // again after this.
  s->userValue = value;
  return true;
}

void PhysicsWorld::SetLayerCollision(int layerA, int layerB, bool collide) {
  Impl& w = *_impl;
  if (layerA < 0 || layerA >= kLayerCount || layerB < 0 || layerB >= kLayerCount) {
    Log::Error("PhysicsWorld: SetLayerCollision: layers {} and {} must lie in 0..{}", layerA, layerB, kLayerCount - 1);
    return;
  }
  if (LayersCollide(layerA, layerB) == collide) return;
  // Both directions are written: for layers 1 and 3, bit 3 changes in mask 1 and bit 1 in mask 3.
  // When the two layers are the same, both writes hit the same bit.
  const uint32_t bitA = 1u << layerA, bitB = 1u << layerB;
  if (collide) {
    w.layerMasks[layerA] |= bitB;
    w.layerMasks[layerB] |= bitA;
  } else {
    w.layerMasks[layerA] &= ~bitB;
    w.layerMasks[layerB] &= ~bitA;
  }
  // Bodies on either layer go out and back in, so pairs now forbidden are dropped and pairs now
  // allowed can be found.
  for (Impl::Slot& s : w.slots) {
    if (s.body && s.inWorld && (s.layer == layerA || s.layer == layerB)) w.Refilter(s);
  }
}

bool PhysicsWorld::LayersCollide(int layerA, int layerB) const {
  if (layerA < 0 || layerA >= kLayerCount || layerB < 0 || layerB >= kLayerCount) return false;
  return ((_impl->layerMasks[layerA] >> layerB) & 1u) != 0;
}

// --- Events ---

void PhysicsWorld::SetTriggerCallback(TriggerCallback callback) { _impl->onTrigger = std::move(callback); }
// Replacing a callback from inside one takes effect with the next step, because DeliverAll runs on
// copies.
void PhysicsWorld::SetCollisionCallback(CollisionCallback callback) { _impl->onCollision = std::move(callback); }
// Refers to a list that the next Step clears and fills again; copy whatever must last longer.
const std::vector<TriggerEvent>& PhysicsWorld::TriggerEvents() const { return _impl->triggerEvents; }
const std::vector<CollisionEvent>& PhysicsWorld::CollisionEvents() const { return _impl->collisionEvents; }

// --- Queries ---

std::optional<RaycastHit> PhysicsWorld::Raycast(glm::vec3 origin, glm::vec3 direction, float maxDistance,
                                                const RaycastFilter& filter) const {
  // A body moved since the last step is found where it is now.
  _impl->RefreshStaleBounds(/*onlyAsleep=*/false);
  const Impl& w = *_impl;
  const float length = glm::length(direction);
  // The negated comparisons turn away NaN along with zero and negative values.
  if (!Finite(origin) || !Finite(direction) || !(length > 1e-6f) || !(Finite(maxDistance) && maxDistance > 0)) {
    Log::Error("PhysicsWorld: Raycast: needs a finite origin, a non-zero direction and a positive distance");
    return std::nullopt;
  }
  const btVector3 from = ToBt(origin);
  // The direction need not have unit length: (0, 0, 5) with a distance of 10 ends 10 metres ahead,
  // not 50.
  const btVector3 to = ToBt(origin + direction / length * maxDistance);
  Impl::RayCallback callback(from, to, w, filter);
  w.world->rayTest(from, to, callback);
  if (!callback.hasHit() || !callback.m_collisionObject) return std::nullopt;
  const uint32_t index = static_cast<uint32_t>(callback.m_collisionObject->getUserIndex());
  const Impl::Slot& s = w.slots[index];
  RaycastHit hit;
  hit.body = {index, s.generation};
  hit.userValue = s.userValue;
  hit.point = ToGlm(callback.m_hitPointWorld);
  hit.normal = glm::normalize(ToGlm(callback.m_hitNormalWorld));
  // The fraction is the share of the ray covered before the hit: 0.25 of 40 metres gives 10.
  hit.distance = callback.m_closestHitFraction * maxDistance;
  return hit;
}

}  // namespace engine
