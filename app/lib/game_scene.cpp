#include "app/lib/game_scene.h"

#include "engine/core/random.h"
#include "engine/scene/camera_view.h"
#include "engine/scene/collider.h"
#include "engine/scene/game_object.h"
#include "engine/scene/rigidbody.h"
#include "engine/scene/shape.h"
#include "engine/scene/world.h"
#include "engine/scene/world_label.h"
#include "engine/tween/tween_manager.h"
#include "game/core/game_events.h"
#include "game/core/game_manager.h"
#include "game/data/game_user_data.h"
#include "game/delivery/guest_controller.h"
#include "game/delivery/package_behind_manager.h"
#include "game/level/level_controller.h"
#include "game/level/level_reward.h"
#include "game/level/level_screens.h"
#include "game/vehicle/auto_pilot.h"
#include "game/vehicle/body_car.h"
#include "game/vehicle/camera_transparency.h"
#include "game/vehicle/car_controller.h"
#include "game/vehicle/money_popup.h"
#include "game/vehicle/smooth_camera_follow.h"
#include "game/vehicle/steering_wheel_controller.h"

namespace curbside {
namespace {
// The segment templates draw their mini-map pictures on this layer; only the mini-map shows it.
constexpr int kMiniMapLayer = 8;

// Shows the chase camera or the first-person camera, whichever the car's view says.
class ViewSwitch : public engine::Component {
 public:
  engine::CameraView* chase = nullptr;
  engine::CameraView* firstPerson = nullptr;

 protected:
  void LateUpdate() override {
    auto* car = GetWorld().Get<CarController>();
    bool fps = car && car->fpsCameraEnabled;
    if (chase) chase->SetEnabled(!fps);
    if (firstPerson) firstPerson->SetEnabled(fps);
  }
};

// The view the player last chose, applied when the game screen first shows. The HUD's view button
// stores the choice; first-person is the default a fresh install gets from remote configuration.
class StartView : public engine::Component {
 protected:
  void Start() override {
    if (!GameUserData(GetWorld()).IsPerspectiveModeActive()) return;
    Invoke(
        [this] {
          if (auto* car = GetWorld().Get<CarController>(); car && !car->fpsCameraEnabled) car->TogglePerspective();
        },
        1.0);
  }
};

engine::GameObject& Child(engine::Scene& scene, engine::GameObject& parent, const std::string& name,
                          glm::vec3 localPosition = glm::vec3(0)) {
  auto& o = scene.CreateObject(name, &parent.transform());
  o.transform().SetLocalPosition(localPosition);
  return o;
}

}  // namespace

GameSceneObjects BuildGameScene(engine::Scene& scene, const GameSceneOptions& options) {
  GameSceneObjects out;
  // Tweens tick before the renderer reads the scene.
  engine::TweenManager::Of(scene);

  auto& gmObject = scene.CreateObject("GameManager");
  gmObject.SetActive(false);
  out.gameManager = &gmObject.AddComponent<GameManager>();

  if (options.autoplay) scene.CreateObject("AutoPilot").AddComponent<AutoPilot>();

  // The car: a kinematic body that the route moves, a solid box that meets the station volumes.
  auto& carObject = scene.CreateObject("Car");
  carObject.SetTag("Player");
  carObject.SetActive(false);
  auto& rb = carObject.AddComponent<engine::Rigidbody>();
  rb.isKinematic = true;
  rb.mass = 1200;
  auto& box = carObject.AddComponent<engine::Collider>();
  box.size = {1.8f, 1.5f, 4.0f};
  box.center = {0, 0.8f, 0};
  auto& bodyObject = Child(scene, carObject, "Body");
  auto& skinParent = Child(scene, bodyObject, "Skin");
  // The rig sits in the body, so the driver's eye stays in the cabin when the body swings out in a
  // drift; it turns with the steering, and the lens under it looks a little down onto the road.
  auto& fpsCamera = Child(scene, bodyObject, "FpsCamera", {-0.3f, 1.0f, -0.12f});
  auto& fpsLens = Child(scene, fpsCamera, "FpsLens", {0, 0.12f, 0});
  fpsLens.transform().SetLocalEulerAngles({9, 0, 0});
  auto& fpsView = fpsLens.AddComponent<engine::CameraView>();
  fpsView.fieldOfView = 70;
  fpsView.nearClip = 0.1f;
  fpsView.farClip = 220;
  fpsView.cullingMask = ~(1u << kMiniMapLayer);
  fpsView.SetEnabled(false);
  auto& outLeft = Child(scene, carObject, "OutPointLeft", {-2.0f, 0, 0});
  auto& outRight = Child(scene, carObject, "OutPointRight", {2.0f, 0, 0});
  auto& car = carObject.AddComponent<CarController>();
  car.rb = &rb;
  car.tranCar = &bodyObject.transform();
  car.tranBrakeCar = &bodyObject.transform();
  car.fpsCamera = &fpsCamera.transform();
  car.outPointLeft = &outLeft.transform();
  car.outPointRight = &outRight.transform();
  auto& body = bodyObject.AddComponent<BodyCar>();
  body.tranBody = &skinParent.transform();
  auto& wheel = carObject.AddComponent<SteeringWheelController>();
  wheel.fpsCamera = &fpsCamera.transform();
  wheel.steeringWheelTransform = {&fpsCamera.transform()};
  out.car = &car;

  // The chase camera: high and behind, looking down the road.
  auto& camObject = scene.CreateObject("MainCamera");
  camObject.SetActive(false);
  camObject.transform().SetPosition({0, 12, -14});
  camObject.transform().SetLocalEulerAngles({30, 0, 0});
  auto& view = camObject.AddComponent<engine::CameraView>();
  view.fieldOfView = 55;
  view.farClip = 220;  // where the fog ends: nothing beyond it is worth drawing
  view.cullingMask = ~(1u << kMiniMapLayer);
  auto& follow = camObject.AddComponent<SmoothCameraFollow>();
  follow.target = &carObject.transform();
  follow.smoothTime = 0.15f;
  camObject.AddComponent<CameraTransparency>();
  {
    // A slim volume from the lens to just short of the car: scenery inside it turns see-through.
    auto& camBody = camObject.AddComponent<engine::Rigidbody>();
    camBody.isKinematic = true;
    glm::vec3 toCar = -camObject.transform().Position();  // the car starts at the origin
    float length = glm::length(toCar) - 4.0f;
    glm::vec3 dir = glm::normalize(toCar);
    glm::quat inv = glm::inverse(camObject.transform().Rotation());
    auto& volume = Child(scene, camObject, "SeeThrough", inv * (dir * (length * 0.5f)));
    volume.transform().SetLocalRotation(inv * glm::quatLookAtLH(dir, glm::vec3(0, 1, 0)));
    auto& trigger = volume.AddComponent<engine::Collider>();
    trigger.isTrigger = true;
    trigger.size = {3.0f, 3.0f, length};
  }
  out.mainCamera = &camObject;

  auto& mapObject = scene.CreateObject("MiniMapCamera");
  mapObject.transform().SetPosition({0, 120, 0});
  mapObject.transform().SetLocalEulerAngles({90, 0, 0});
  auto& mapView = mapObject.AddComponent<engine::CameraView>();
  mapView.isMain = false;
  mapView.orthographic = true;
  mapView.orthographicSize = 45;
  mapView.viewport = {0.66f, 0.08f, 0.3f, 0.17f};
  mapObject.AddComponent<MiniMapFollow>().SetTarget(&carObject.transform());
  out.miniMapCamera = &mapObject;
  out.gameManager->miniMapCamera = &mapObject;

  scene.CreateObject("StartView").AddComponent<StartView>();
  auto& switcher = scene.CreateObject("ViewSwitch").AddComponent<ViewSwitch>();
  switcher.chase = &view;
  switcher.firstPerson = &fpsView;

  auto& ground = scene.CreateObject("Ground");
  ground.SetTag("BackGround");
  auto& plane = ground.AddComponent<engine::MeshShape>();
  plane.shape = engine::ShapeKind::Plane;
  plane.size = {3000, 1, 3000};
  plane.offset = {0, -0.05f, 0};
  plane.color = {0.45f, 0.62f, 0.38f, 1};

  auto& levelObject = scene.CreateObject("LevelController");
  levelObject.SetActive(false);
  auto& level = levelObject.AddComponent<LevelController>();
  level.SetCar(&car);
  out.level = &level;
  car.delivery.getBrakeMark = [&level] { return level.GetObjBrakeMark(); };
  car.delivery.returnBrakeMark = [&level](engine::GameObject& mark) { level.ReturnObjBrake(mark); };
  car.currentReward = [&level, &world = scene.GetWorld()] {
    auto* gm = world.Get<GameManager>();
    return gm ? DeliveryReward(level.dataMap, gm->GetPlayerData().currentLevel, world.GetRandom()) : 0;
  };
  car.addToTotalReward = [&world = scene.GetWorld()](int reward) { world.Service<LevelScreens>().totalReward += reward; };
  {
    auto& popup = Child(scene, carObject, "PopupMoney", {0, 3.2f, 0});
    popup.AddComponent<engine::WorldLabel>();
    car.animPopup = &popup.AddComponent<MoneyPopup>();
  }

  // Guests and parcels: the parcel stack behind the body, the seated passenger, the stations' steps.
  auto& packageHolder = Child(scene, carObject, "PackageHolder", {0, 1.05f, -2.45f});
  car.packageBehindManager = &packageHolder.AddComponent<PackageBehindManager>();
  car.guestController = &Child(scene, bodyObject, "PassengerSeat", {0.38f, 0.55f, -0.5f}).AddComponent<GuestController>();
  car.InstallDeliveryHooks();
  level.InstallDeliveryHooks();

  gmObject.SetActive(true);  // wakes: the player record is loaded now
  if (options.level > 0) out.gameManager->GetPlayerData().currentLevel = options.level;
  camObject.SetActive(true);
  levelObject.SetActive(true);
  // The car stays hidden until the level director hands it its first route.
  body.GetDefaultSkin();
  return out;
}

}  // namespace curbside
