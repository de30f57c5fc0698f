/*
 * Teaches the component registry to build the vehicle's components from JSON template entries.
 * Each registration pairs a type name with a build function that runs in two stages: plain values
 * are read at once, while links to other objects are queued with AfterBuild. ComponentOf turns a
 * linked object into the component a field needs and reports a mismatch. Both public functions may
 * be called again, since they check the registry first.
 */
#include "game/vehicle/vehicle_components.h"

#include "engine/scene/camera_view.h"
#include "engine/scene/rigidbody.h"
#include "engine/scene/templates.h"
#include "game/data/data_fields.h"
#include "game/delivery/guest_controller.h"
#include "game/delivery/package_behind_manager.h"
#include "game/vehicle/auto_pilot.h"
#include "game/vehicle/body_car.h"
#include "game/vehicle/camera_transparency.h"
#include "game/vehicle/car_smoke.h"
#include "game/vehicle/car_controller.h"
#include "game/vehicle/car_crash.h"
#include "game/vehicle/car_stations.h"
#include "game/vehicle/car_drift.h"
#include "game/vehicle/car_view_mode.h"
#include "game/vehicle/driver_controller.h"
#include "game/vehicle/money_popup.h"
#include "game/vehicle/smooth_camera_follow.h"
#include "game/vehicle/steering_wheel_controller.h"
#include "game/vehicle/view_switch.h"

namespace curbside {
namespace {
using engine::GameObject;
using engine::TemplateContext;
using nlohmann::json;


// An absent object passes silently as nullptr, which keeps optional fields optional. An object
// that is there but lacks a T is reported with the field's and the object's names, and the field
// still ends up nullptr.
template <class T>
T* ComponentOf(GameObject* o, const TemplateContext& ctx, const char* field) {
  if (!o) return nullptr;
  auto* c = o->GetComponent<T>();
  if (!c) ctx.Error(std::string(field) + " names " + o->Name() + ", which lacks the component it needs");
  return c;
}

// Wraps `build` in a factory that makes a default T and fills it in. The component lives on the
// heap and keeps its address when the pointer is returned, which is why the builders below can
// capture it by reference for their AfterBuild step.
template <class T, class F>
void Register(engine::ComponentRegistry& registry, const char* type, F build) {
  registry.Register(type, [build](const json& f, TemplateContext& ctx) {
    auto c = std::make_unique<T>();
    build(*c, f, ctx);
    return c;
  });
}
}  // namespace

// Stands apart from the vehicle's set so that rag dolls can be registered without it. The entry
// has no fields to read: the doll finds its limbs itself in Awake.
void RegisterRagdollComponent(engine::ComponentRegistry& registry) {
  if (registry.Has("DriverRagdollController")) return;
  Register<DriverRagdollController>(registry, "DriverRagdollController", [](DriverRagdollController&, const json&, TemplateContext&) {});
}

void RegisterVehicleComponents(engine::ComponentRegistry& registry) {
  RegisterRagdollComponent(registry);
  // CarController stands for the whole set below: once it is registered, the rest is taken as
  // registered too. A new component belongs after this check, or a second call would register it
  // twice.
  if (registry.Has("CarController")) return;
  Register<CarController>(registry, "CarController", [](CarController& c, const json& f, TemplateContext& ctx) {
    // Deferred because the component has only just been created here and belongs to no object yet,
    // so gameObject() cannot be used. The lambda holds `f` and `ctx` by reference; both must live
    // until the queued steps have run.
    ctx.AfterBuild([&c, &f, &ctx] {
      // Looked up on the car's own object, which always exists, so a missing rigid body is
      // reported, unlike a link left out of the entry.
      c.rb = ComponentOf<engine::Rigidbody>(&c.gameObject(), ctx, "CarController");
      c.tranCar = engine::TransformOf(ctx.ResolveOptional(f, "tranCar"));
      c.tranBrakeCar = engine::TransformOf(ctx.ResolveOptional(f, "tranBrakeCar"));
      c.outPointLeft = engine::TransformOf(ctx.ResolveOptional(f, "outPointLeft"));
      c.outPointRight = engine::TransformOf(ctx.ResolveOptional(f, "outPointRight"));
      // Leaving the popup out is accepted; naming an object without a MoneyPopup is an error. The
      // next two links follow the same rule.
      c.animPopup = ComponentOf<MoneyPopup>(ctx.ResolveOptional(f, "animPopup"), ctx, "animPopup");
      c.packageBehindManager =
          ComponentOf<PackageBehindManager>(ctx.ResolveOptional(f, "packageBehindManager"), ctx, "packageBehindManager");
      c.guestController = ComponentOf<GuestController>(ctx.ResolveOptional(f, "guestController"), ctx, "guestController");
      c.smokeParti = ctx.ResolveOptional(f, "smokeParti");
      c.smokeTrailRight = ctx.ResolveOptional(f, "smokeTrailRight");
    });
  });
  Register<DriverController>(registry, "DriverController", [](DriverController& d, const json& f, TemplateContext& ctx) {
    // The member's present value serves as the fallback, so the default stays in one place, the
    // class: an entry without the field keeps "Ragdoll".
    d.ragdoll = ReadField<std::string>(f, "ragdoll", d.ragdoll);
    ctx.AfterBuild([&d, &f, &ctx] { d.characterDriver = ctx.ResolveOptional(f, "characterDriver"); });
  });
  Register<CheckNotification>(registry, "CheckNotification", [](CheckNotification& c, const json& f, TemplateContext&) {
    // An entry without `dir` gets 0, which is right.
    c.dir = ReadField<int>(f, "dir", 0);
    // Values such as -1 or 4 stop the build here with an exception, instead of reaching the game
    // as an unknown direction.
    if (c.dir < 0 || c.dir > 3) throw DataError("dir must be 0 (right), 1 (left), 2 (top) or 3 (bottom)");
  });
  // The drift's angles come from the car's tuning file, read when the car wakes.
  Register<CarDrift>(registry, "CarDrift", [](CarDrift&, const json&, TemplateContext&) {});
  // The crash and the stations act on what the car's own entry wires.
  Register<CarCrash>(registry, "CarCrash", [](CarCrash&, const json&, TemplateContext&) {});
  Register<CarStations>(registry, "CarStations", [](CarStations&, const json&, TemplateContext&) {});
  Register<CarPerspective>(registry, "CarPerspective", [](CarPerspective& p, const json& f, TemplateContext& ctx) {
    // May stay null: CarPerspective checks the camera before it moves it.
    ctx.AfterBuild([&p, &f, &ctx] { p.fpsCamera = engine::TransformOf(ctx.ResolveOptional(f, "fpsCamera")); });
  });
  Register<BodyCar>(registry, "BodyCar", [](BodyCar& b, const json& f, TemplateContext& ctx) {
    ctx.AfterBuild([&b, &f, &ctx] { b.tranBody = engine::TransformOf(ctx.ResolveOptional(f, "tranBody")); });
  });
  Register<SteeringWheelController>(registry, "SteeringWheelController",
                                    [](SteeringWheelController& w, const json& f, TemplateContext& ctx) {
                                      ctx.AfterBuild([&w, &f, &ctx] {
                                        w.fpsCamera = engine::TransformOf(ctx.ResolveOptional(f, "fpsCamera"));
                                        w.steeringMotor = engine::TransformOf(ctx.ResolveOptional(f, "steeringMotor"));
                                        // The list is rebuilt from the entry, and names that
                                        // resolve to nothing are skipped, so it holds no null
                                        // pointers. If it ends up empty, the first-person camera
                                        // is not turned.
                                        w.steeringWheelTransform.clear();
                                        for (auto* o : ctx.ResolveList(f, "steeringWheelTransform"))
                                          if (o) w.steeringWheelTransform.push_back(&o->transform());
                                      });
                                    });
  Register<SmoothCameraFollow>(registry, "SmoothCameraFollow", [](SmoothCameraFollow& s, const json& f, TemplateContext& ctx) {
    s.smoothTime = ReadField<float>(f, "smoothTime", s.smoothTime);
    // Has to be in place before the camera wakes, because Awake measures the follow offset from
    // this target. The look-ahead and pull-back settings are not read from the entry and keep
    // their class defaults.
    ctx.AfterBuild([&s, &f, &ctx] { s.target = engine::TransformOf(ctx.ResolveOptional(f, "target")); });
  });
  Register<MiniMapFollow>(registry, "MiniMapFollow", [](MiniMapFollow& m, const json& f, TemplateContext& ctx) {
    ctx.AfterBuild([&m, &f, &ctx] { m.SetTarget(engine::TransformOf(ctx.ResolveOptional(f, "player"))); });
  });
  Register<CameraTransparency>(registry, "CameraTransparency", [](CameraTransparency& c, const json& f, TemplateContext&) {
    // A plain number needs no other object, so it is read at once, without an AfterBuild step.
    c.transparentAlpha = ReadField<float>(f, "transparentAlpha", c.transparentAlpha);
  });
  Register<CameraSeeThroughVolume>(registry, "CameraSeeThroughVolume",
                                   [](CameraSeeThroughVolume& v, const json& f, TemplateContext& ctx) {
                                     v.shortOfTarget = ReadField<float>(f, "shortOfTarget", v.shortOfTarget);
                                     v.width = ReadField<float>(f, "width", v.width);
                                     ctx.AfterBuild([&v, &f, &ctx] { v.target = engine::TransformOf(ctx.ResolveOptional(f, "target")); });
                                   });
  // This and the other empty builders still have to be registered: without the name, a template
  // entry could not create the component.
  Register<ExhaustTrail>(registry, "ExhaustTrail", [](ExhaustTrail&, const json&, TemplateContext&) {});
  Register<SmokeBillow>(registry, "SmokeBillow", [](SmokeBillow&, const json&, TemplateContext&) {});
  Register<MoneyPopup>(registry, "MoneyPopup", [](MoneyPopup&, const json&, TemplateContext&) {});
  Register<AutoPilot>(registry, "AutoPilot", [](AutoPilot&, const json&, TemplateContext&) {});
  Register<ViewSwitch>(registry, "ViewSwitch", [](ViewSwitch& v, const json& f, TemplateContext& ctx) {
    ctx.AfterBuild([&v, &f, &ctx] {
      // Both links must name objects that carry a CameraView; a wrong one is reported under its
      // field name and left null.
      v.chase = ComponentOf<engine::CameraView>(ctx.ResolveOptional(f, "chase"), ctx, "chase");
      v.firstPerson = ComponentOf<engine::CameraView>(ctx.ResolveOptional(f, "firstPerson"), ctx, "firstPerson");
    });
  });
}

}  // namespace curbside
