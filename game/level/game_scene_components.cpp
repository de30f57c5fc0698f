/*
 * Fills a registry with factories that turn a template's JSON fields into components. Three group
 * functions add theirs first, then four more are added here. Links to other objects are put off
 * with AfterBuild, because the named object may not have been built yet when a factory runs.
 */
#include "game/level/game_scene_components.h"

#include "engine/scene/templates.h"
#include "game/core/game_manager.h"
#include "game/delivery/delivery_components.h"
#include "game/delivery/guest_controller.h"
#include "game/delivery/package_behind_manager.h"
#include "game/level/level_components.h"
#include "game/level/level_controller.h"
#include "game/vehicle/car_controller.h"
#include "game/vehicle/vehicle_components.h"

namespace curbside {

void RegisterGameSceneComponents(engine::ComponentRegistry& registry) {
  RegisterLevelComponents(registry);
  RegisterDeliveryComponents(registry);
  RegisterVehicleComponents(registry);
  // LevelController is registered last, so finding it means the other three are there too. The
  // group functions above run again on a repeated call.
  if (registry.Has("LevelController")) return;
  registry.Register("GameManager", [](const nlohmann::json& f, engine::TemplateContext& ctx) {
    auto gm = std::make_unique<GameManager>();
    auto* raw = gm.get();
    // The raw pointer stays good after the unique_ptr is handed over, since the component itself
    // does not move. The fields and the context are captured by reference and must outlive this
    // callback.
    ctx.AfterBuild([raw, &f, &ctx] { raw->miniMapCamera = ctx.ResolveOptional(f, "miniMapCamera"); });
    return gm;
  });
  registry.Register("PackageBehindManager", [](const nlohmann::json&, engine::TemplateContext&) {
    return std::make_unique<PackageBehindManager>();
  });
  registry.Register("GuestController", [](const nlohmann::json&, engine::TemplateContext&) {
    return std::make_unique<GuestController>();
  });
  // The level director hands the car its routes and answers its delivery steps, so it links
  // itself to the car it names before either wakes.
  registry.Register("LevelController", [](const nlohmann::json& f, engine::TemplateContext& ctx) {
    auto level = std::make_unique<LevelController>();
    auto* raw = level.get();
    ctx.AfterBuild([raw, &f, &ctx] {
      auto* carObject = ctx.ResolveOptional(f, "car");
      auto* car = carObject ? carObject->GetComponent<CarController>() : nullptr;
      if (carObject && !car) ctx.Error("car names " + carObject->Name() + ", which has no CarController");
      if (car) raw->LinkCar(*car);
    });
    return level;
  });
}

}  // namespace curbside
