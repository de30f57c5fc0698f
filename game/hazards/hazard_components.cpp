/*
 * Builds hazard components from template JSON and fills the pools they are spawned from. Factories
 * read plain values at once and leave references to other objects to an AfterBuild callback.
 * HazardPools registers the component types first, then adds the walkers and the rag doll to the
 * delivery pool and the numbered cars to a pool of their own.
 */
#include "game/hazards/hazard_components.h"

#include "engine/core/log.h"
#include "engine/path/path_component.h"
#include "engine/pool/instance_pool.h"
#include "engine/scene/world.h"
#include "game/data/data_fields.h"
#include "game/delivery/delivery_components.h"
#include "game/hazards/car_spawner.h"
#include "game/hazards/enemy_car_control.h"
#include "game/hazards/man_spawner.h"
#include "game/hazards/obstacle.h"
#include "game/hazards/road_cross_man_control.h"
#include "game/hazards/train_control.h"
#include "game/hazards/train_spawner.h"

namespace curbside {
namespace {
using nlohmann::json;

// Components are attached after the references are wired, so the spawner takes the Path off
// this object when it starts.
engine::Handle<engine::GameObject> PathAt(const json& f, engine::TemplateContext& ctx) {
  // When nothing is found the handle stays empty, and the car and pedestrian spawners log the
  // missing path in Start instead of failing the build.
  auto* o = ctx.ResolveOptional(f, "path");
  return o ? o->GetHandle() : engine::Handle<engine::GameObject>();
}

engine::Handle<engine::GameObject> ObjectAt(const json& f, engine::TemplateContext& ctx, const char* field) {
  auto* o = ctx.ResolveOptional(f, field);
  return o ? o->GetHandle() : engine::Handle<engine::GameObject>();
}

// The template is looked up with the prefix but registered without it: hazards/ManWalk becomes
// ManWalk. A name already in the pool is skipped, so HazardPools can run again on the same pools.
void Add(engine::InstancePool& pool, const std::string& name) {
  if (pool.Has(name)) return;
  const json* tree = pool.GetWorld().GetTemplates().Find("hazards/" + name);
  if (!tree) {
    engine::Log::Error("HazardPools: no template hazards/{}", name);
    return;
  }
  pool.Register(name, *tree);
}
}  // namespace

void RegisterHazardComponents(engine::ComponentRegistry& registry) {
  RegisterDeliveryComponents(registry);
  using engine::ComponentRegistry;
  using engine::TemplateContext;
  registry.Register("TrainSpawner", [](const json& f, TemplateContext& ctx) {
    auto s = std::make_unique<TrainSpawner>();
    auto* raw = s.get();
    // raw stays valid after the unique_ptr is returned, because the object itself does not move. f
    // and ctx are held by reference, so the callback has to run while both are alive.
    ctx.AfterBuild([raw, &f, &ctx] {
      raw->pathObject = PathAt(f, ctx);
      raw->TrainSignalLightLeft = ObjectAt(f, ctx, "TrainSignalLightLeft");
      raw->TrainSignalLightRight = ObjectAt(f, ctx, "TrainSignalLightRight");
      // Entries that resolve to nothing are dropped, so positions in barriers can differ from
      // those in the template.
      for (auto* b : ctx.ResolveList(f, "barriers"))
        if (b) raw->barriers.push_back(b->GetHandle());
    });
    return s;
  });
  // No times are read here: ManSpawner::Start sets its own.
  registry.Register("ManSpawner", [](const json& f, TemplateContext& ctx) {
    auto s = std::make_unique<ManSpawner>();
    auto* raw = s.get();
    ctx.AfterBuild([raw, &f, &ctx] { raw->pathObject = PathAt(f, ctx); });
    return s;
  });
  registry.Register("CarSpawner", [](const json& f, TemplateContext& ctx) {
    auto s = std::make_unique<CarSpawner>();
    s->MinSpawnTime = ReadField<float>(f, "MinSpawnTime", s->MinSpawnTime);
    s->MaxSpawnTime = ReadField<float>(f, "MaxSpawnTime", s->MaxSpawnTime);
    // Checked after the defaults apply: a template that gives only a MinSpawnTime of 7 is
    // rejected, because MaxSpawnTime stays 6. Equal values pass.
    if (s->MaxSpawnTime < s->MinSpawnTime) throw DataError("MaxSpawnTime is below MinSpawnTime");
    auto* raw = s.get();
    ctx.AfterBuild([raw, &f, &ctx] { raw->pathObject = PathAt(f, ctx); });
    return s;
  });
  registry.Register("TrainControl", [](const json&, TemplateContext&) { return std::make_unique<TrainControl>(); });
  registry.Register("RoadCrossManControl",
                              [](const json&, TemplateContext&) { return std::make_unique<RoadCrossManControl>(); });
  registry.Register("EnemyCarControl",
                              [](const json&, TemplateContext&) { return std::make_unique<EnemyCarControl>(); });
  registry.Register("Obstacle", [](const json& f, TemplateContext&) {
    auto o = std::make_unique<Obstacle>();
    o->isHuman = ReadField<bool>(f, "isHuman", false);
    o->isPassenger = ReadField<bool>(f, "isPassenger", false);
    o->knockBackForce = ReadField<float>(f, "knockBackForce", 0.0f);
    return o;
  });
}

engine::InstancePool& HazardPools(engine::Scene& scene) {
  RegisterHazardComponents(scene.GetWorld().Components());
  auto& people = DeliveryPool(scene);
  for (const std::string* name : {&kManWalk, &kWomanWalk, &kRagdoll}) Add(people, *name);
  auto& cars = engine::InstancePool::Create(scene, kCarEnemyPoolName);
  // The inclusive bound matches the draw from 1 to kEnemyCarCount in GetRandomEnemyCar.
  for (int n = 1; n <= kEnemyCarCount; ++n) Add(cars, EnemyCarName(n));
  return cars;
}

}  // namespace curbside
