/*
 * Shows a car model from the catalogue on the vehicle, in the owner's paint, and keeps its wheels
 * turning. GetDefaultSkin picks the car from the player data and hands it to LoadSkin, which
 * replaces the old model, gathers its wheels and paints it. LoadSkin also passes the model's named
 * parts to the CarController, so lights, exit points and the brake transform follow the model on
 * show. After that, Update spins the gathered wheels from the controller's speed, and the minimap
 * camera event rescales the body.
 */
#include "game/vehicle/body_car.h"

#include "engine/core/log.h"
#include "engine/scene/game_object.h"
#include "engine/scene/scene.h"
#include "engine/scene/shape.h"
#include "engine/scene/templates.h"
#include "engine/scene/world.h"
#include "game/core/game_events.h"
#include "game/core/game_manager.h"
#include "game/data/car_collections.h"
#include "game/data/shop_scriptable.h"
#include "game/vehicle/car_controller.h"
#include "game/vehicle/steering_wheel_controller.h"

namespace curbside {

// Walks the whole tree with an explicit stack instead of recursion. A matching node that has
// children is searched further rather than listed, so turning a group never swings its wheels
// around a shared centre.
void CarSkin::FindWheels() {
  listWheels.clear();
  std::vector<engine::Transform*> stack{&transform()};
  while (!stack.empty()) {
    auto* t = stack.back();
    stack.pop_back();
    for (auto* c : t->Children()) {
      bool match = false;
      for (auto& s : searchStrings) match |= c->gameObject().Name().find(s) != std::string::npos;
      // A group named "Wheels" holds the wheels; the wheels themselves are what turn.
      if (match && c->ChildCount() == 0) listWheels.push_back(c);
      else stack.push_back(c);
    }
  }
}

// The smaller scale applies while the event reports its camera as enabled, and the default scale
// returns when it reports it disabled.
void BodyCar::Awake() {
  ListenWhileActive<EnableMiniMapCamera>([this](const EnableMiniMapCamera& e) {
    UpdateScale(e.enabledCamera ? _secondScale : _defaultScale);
  });
}

void BodyCar::Start() { _carController = gameObject().GetComponentInParent<CarController>(); }

void BodyCar::GetDefaultSkin() {
  auto* gm = GetWorld().Get<GameManager>();
  auto* cars = GetWorld().Get<CarCollections>();
  if (!gm || !cars) return;
  auto& data = gm->GetPlayerData();
  // A player with no car set gets the default id written into the player data, so later readers
  // see the same choice.
  if (!data.equippedSkin || data.equippedSkin->empty()) data.equippedSkin = data.defaultCarId;
  const CarItem* item = cars->GetCarItem(*data.equippedSkin);
  // An id missing from the catalogue is only replaced for display; the player data keeps the
  // equipped id as it was.
  if (!item) {
    engine::Log::Error("BodyCar: the equipped car \"{}\" is not in the catalogue; showing {}", *data.equippedSkin,
                       data.defaultCarId);
    item = cars->GetCarItem(data.defaultCarId);
  }
  if (item) LoadSkin(*item);
}

void BodyCar::LoadSkin(const CarItem& newModel) {
  auto& scene = gameObject().GetScene();
  if (auto* old = _skin.Get()) {
    scene.Destroy(*old);
    // The steering wheel belonged to the model just destroyed, so the controller's pointer to it
    // is cleared before a new one is found.
    if (auto* car = gameObject().GetComponentInParent<CarController>())
      if (auto* wheel = car->gameObject().GetComponent<SteeringWheelController>()) wheel->steeringMotor = nullptr;
  }
  engine::Log::Info("CarItem: {}", newModel.ID);
  auto model = newModel.Model();
  engine::GameObject* skin = model ? scene.GetWorld().GetTemplates().Instantiate(scene, model->templateName) : nullptr;
  if (!skin) {
    engine::Log::Error("BodyCar: car {} has no model to show", newModel.ID);
    return;
  }
  skin->transform().SetParent(tranBody ? tranBody : &transform(), false);
  skin->transform().SetLocalPosition(modelOffset);
  skin->transform().SetLocalRotation(glm::quat(1, 0, 0, 0));
  skin->transform().SetLocalScale(glm::vec3(_defaultScale));
  // A model that carries its own CarSkin keeps its authored wheel list; the search by name runs
  // only when the component has to be added here.
  auto* carSkin = skin->GetComponent<CarSkin>();
  if (!carSkin) {
    carSkin = &skin->AddComponent<CarSkin>();
    carSkin->FindWheels();
  }
  listWheels = carSkin->listWheels;
  _skin = skin->GetHandle();
  ApplyPaint(*skin, newModel.ID);

  // LoadSkin may run before Start has looked up the controller, so the lookup is repeated here.
  if (!_carController) _carController = gameObject().GetComponentInParent<CarController>();
  if (auto* car = _carController) {
    // Only direct children of the model are matched, so these parts must sit at its top level
    // under these exact names.
    for (auto* c : skin->transform().Children()) {
      const auto& n = c->gameObject().Name();
      if (n == "LightLeft") car->lightLeft = &c->gameObject();
      else if (n == "OutPointLeft") car->outPointLeft = c;
      else if (n == "OutPointRight") car->outPointRight = c;
    }
    // The model's own steering wheel is the handlebar that rolls in the drifts; the previous
    // model's wheel went with it.
    if (auto* wheel = car->gameObject().GetComponent<SteeringWheelController>()) {
      wheel->steeringMotor = skin->transform().Find("SteeringWheel");
    }
    // UpdateScale prefers this transform, so it must point at the new model before the next change
    // of scale.
    car->tranBrakeCar = &skin->transform();
    car->UpdateFpsCamera(newModel.offsetCameraFps);
    car->UpdateLight(newModel.offsetLightPos);
  }
}

// Finds the purchase record for the car, then the shop paint with that record's id. A car that was
// not purchased, or a paint the shop does not list, leaves the model's authored colours.
void BodyCar::ApplyPaint(engine::GameObject& model, const std::string& carId) {
  auto* gm = GetWorld().Get<GameManager>();
  // The shop list is the level director's, registered in the world beside it.
  auto* shop = GetWorld().Get<ShopScriptable>();
  if (!gm || !shop) return;
  const auto& owned = gm->GetPlayerData().listCarPurchased;
  auto it = std::find_if(owned.begin(), owned.end(), [&](const CarPurchaseData& c) { return c.carId == carId; });
  if (it == owned.end()) return;
  for (auto& paint : shop->paints) {
    if (paint.id != static_cast<int>(it->paintId)) continue;
    // The body panels carry the paint; glass, lights and wheels keep their own colours.
    for (auto* part : {model.transform().Find("Body"), model.transform().Find("Cabin")})
      if (part)
        if (auto* shape = part->gameObject().GetComponent<engine::MeshShape>()) shape->color = paint.color;
    return;
  }
}

void BodyCar::UpdateScale(float scale) {
  if (auto* car = _carController; car && car->tranBrakeCar) car->tranBrakeCar->SetLocalScale(glm::vec3(scale));
  else if (auto* skin = _skin.Get()) skin->transform().SetLocalScale(glm::vec3(scale));
}

void BodyCar::AutoUpdateScale(bool isAuto) { UpdateScale(isAuto ? _secondScale : _defaultScale); }

void BodyCar::Update() {
  if (!_carController) return;
  // The angle is in degrees: at speed 20 and a frame of 0.02 s it is 0.02 * 20 * 30 = 12.
  // Multiplying it on the right turns each wheel about its own X axis, whatever its rotation
  // already is.
  float turn = static_cast<float>(GetWorld().GetClock().DeltaTime()) * _carController->GetSpeed() * 30.0f;
  for (auto* w : listWheels)
    w->SetLocalRotation(w->LocalRotation() * glm::angleAxis(glm::radians(turn), glm::vec3(1, 0, 0)));
}

}  // namespace curbside
