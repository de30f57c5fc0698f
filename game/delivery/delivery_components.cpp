/*
 * Registers how the delivery components are built from template JSON and hands out the scene's
 * shared pool with the delivery templates in it. The registry keeps one factory per type name, and
 * each factory fills a component from its JSON fields. DeliveryPool registers the factories first,
 * then the guest, parcel and cash templates, so every type a template names is known before the
 * pool has to build it.
 */
#include "game/delivery/delivery_components.h"
#include "game/delivery/cash_item.h"

#include "engine/core/log.h"
#include "engine/pool/instance_pool.h"
#include "engine/scene/world.h"
#include "game/data/data_fields.h"
#include "game/delivery/box_package_item.h"
#include "game/delivery/guest.h"
#include "game/delivery/person_animator.h"

namespace curbside {
namespace {
using nlohmann::json;

engine::Transform* BoneAt(const json& f, engine::TemplateContext& ctx, const char* field) {
  auto* o = ctx.ResolveOptional(f, field);
  return o ? &o->transform() : nullptr;
}

void RegisterTemplate(engine::InstancePool& pool, const std::string& poolName, const std::string& path) {
  // DeliveryPool runs again for each parcel spawn, so names already in the pool are skipped here.
  // A template that was not found stays unregistered, and is looked up and logged again on the
  // next call.
  if (pool.Has(poolName)) return;
  const json* tree = pool.GetWorld().GetTemplates().Find(path);
  if (!tree) {
    engine::Log::Error("DeliveryPool: no template {}", path);
    return;
  }
  pool.Register(poolName, *tree);
}
}  // namespace

void RegisterDeliveryComponents(engine::ComponentRegistry& registry) {
  registry.Register("CashItem", [](const json&, engine::TemplateContext&) {
    return std::make_unique<CashItem>();
  });
  registry.Register("Guest", [](const json& f, engine::TemplateContext&) {
    auto g = std::make_unique<Guest>();
    // The component's own default is passed as the fallback, so a template may leave the field
    // out.
    g->moveSpeed = ReadField<float>(f, "moveSpeed", g->moveSpeed);
    g->rotationSpeed = ReadField<float>(f, "rotationSpeed", g->rotationSpeed);
    return g;
  });
  registry.Register("PersonAnimator", [](const json& f, engine::TemplateContext& ctx) {
    auto a = std::make_unique<PersonAnimator>();
    // The callback outlives this unique_ptr, whose ownership passes to the caller, so it holds the
    // bare pointer instead.
    auto* raw = a.get();
    ctx.AfterBuild([raw, &f, &ctx] {
      raw->body = BoneAt(f, ctx, "body");
      raw->armLeft = BoneAt(f, ctx, "armLeft");
      raw->armRight = BoneAt(f, ctx, "armRight");
      raw->legLeft = BoneAt(f, ctx, "legLeft");
      raw->legRight = BoneAt(f, ctx, "legRight");
    });
    return a;
  });
  registry.Register("BoxPackageItem", [](const json& f, engine::TemplateContext&) {
    auto b = std::make_unique<BoxPackageItem>();
    b->boxPrice = ReadField<int>(f, "boxPrice", b->boxPrice);
    return b;
  });
}

engine::InstancePool& DeliveryPool(engine::Scene& scene) {
  RegisterDeliveryComponents(scene.GetWorld().Components());
  auto& pool = engine::InstancePool::Create(scene, kDeliveryPoolName);
  for (const std::string& name : GuestTemplateNames()) RegisterTemplate(pool, name, "guests/" + name);
  RegisterTemplate(pool, kParcelTemplate, "parcels/" + kParcelTemplate);
  RegisterTemplate(pool, kCashTemplate, "cash/" + kCashTemplate);
  return pool;
}

}  // namespace curbside
