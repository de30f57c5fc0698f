/*
 * Lays two ribbon trails behind the car and fades them once the skid is over. Create builds the
 * object, Begin turns the emitters on, LateUpdate records points while they emit, and Finish stops
 * them and starts the FadeOut routine. FadeOut restores the colours and empties the trails before
 * putting the mark away, because the same object is used again.
 */
#include "game/vehicle/brake_mark.h"

#include "engine/pool/pool_member.h"
#include "engine/scene/game_object.h"
#include "engine/scene/scene.h"
#include "engine/scene/world.h"

namespace curbside {

void TrailEmitter::Awake() {
  _shape = gameObject().GetComponent<engine::MeshShape>();
  // The look is set just on a shape made here; one already on the object keeps its own settings.
  if (!_shape) {
    _shape = &gameObject().AddComponent<engine::MeshShape>();
    _shape->shape = engine::ShapeKind::Ribbon;
    _shape->worldSpace = true;
    _shape->width = 0.28f;
    _shape->color = {0.08f, 0.08f, 0.08f, 0.85f};
  }
}

void TrailEmitter::Clear() {
  if (!_shape) return;
  _shape->points.clear();
  _shape->Changed();
}

void TrailEmitter::LateUpdate() {
  if (!emitting || !_shape) return;
  glm::vec3 p = transform().Position();
  p.y = 0.12f;  // on the road surface, just above its paint
  // The height is fixed before this test, so bouncing adds no points. With 0.25 m between points,
  // 400 of them cover at least about 100 m before the oldest is dropped.
  if (!_shape->points.empty() && glm::distance(_shape->points.back(), p) < minDistance) return;
  if (_shape->points.size() >= maxPoints) _shape->points.erase(_shape->points.begin());
  _shape->points.push_back(p);
  _shape->Changed();
}

engine::GameObject& BrakeMark::Create(engine::Scene& scene, engine::Transform* parent) {
  auto& mark = scene.CreateObject("BrakeMark", parent);
  mark.SetActive(false);
  for (float x : {-0.75f, 0.75f}) {
    auto& trail = scene.CreateObject(x < 0 ? "TrailLeft" : "TrailRight", &mark.transform());
    trail.transform().SetLocalPosition({x, 0, -1.3f});
    trail.AddComponent<TrailEmitter>();
  }
  mark.AddComponent<BrakeMark>();
  return mark;
}

std::vector<TrailEmitter*> BrakeMark::Trails() const {
  std::vector<TrailEmitter*> out;
  for (auto* c : transform().Children())
    if (auto* t = c->gameObject().GetComponent<TrailEmitter>()) out.push_back(t);
  return out;
}

void BrakeMark::Begin() {
  // A fade still running from the last Finish would go on dimming the mark and put it away in the
  // middle of the new skid.
  StopAllRoutines();
  auto trails = Trails();
  for (size_t i = 0; i < trails.size(); ++i) {
    if (i == 0) trails[i]->Clear();
    trails[i]->emitting = true;
  }
}

void BrakeMark::Finish(engine::Transform* parent, double hold, double fade) {
  for (auto* t : Trails()) t->emitting = false;
  // The points are in world space, so the trails stay on the road whatever the parent does.
  if (parent) transform().SetParent(parent, true);
  StartRoutine(FadeOut(hold, fade), "BrakeMark.FadeOut");
}

engine::Routine BrakeMark::FadeOut(double hold, double fade) {
  co_await engine::WaitSeconds{hold};
  std::vector<engine::MeshShape*> shapes;
  std::vector<glm::vec4> before;
  for (auto* t : Trails())
    if (auto* s = t->gameObject().GetComponent<engine::MeshShape>()) {
      shapes.push_back(s);
      before.push_back(s->color);
    }
  // With a fade of 1 s, at t = 0.25 an alpha of 0.85 becomes 0.85 * 0.75, about 0.64. A fade of 0
  // skips the loop, so there is no division by zero.
  for (double t = 0; t < fade; t += static_cast<float>(GetWorld().GetClock().DeltaTime())) {
    float alpha = static_cast<float>(1.0 - t / fade);
    for (size_t i = 0; i < shapes.size(); ++i) shapes[i]->color.a = before[i].a * alpha;
    co_await engine::WaitFrames{1};
  }
  for (size_t i = 0; i < shapes.size(); ++i) shapes[i]->color = before[i];
  for (auto* t : Trails()) t->Clear();
  // Back to its pool for the next skid; a mark made outside a pool is only put away.
  auto* member = gameObject().GetComponent<engine::PoolMember>();
  if (!member || !member->Despawn()) gameObject().SetActive(false);
}

}  // namespace curbside
