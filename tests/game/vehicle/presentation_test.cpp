/*
 * Checks what the player sees around the moving car: the driver's camera and handlebar turning
 * with drifts, scenery turning see-through, the chase camera and minimap following, and the lists
 * behind the traffic warnings. Each test wires its components by hand, then acts on them by
 * raising events on the world's bus, calling trigger handlers directly or moving a transform.
 * Where a result eases in over time, the world is stepped long enough before it is read back. The
 * traffic warnings also depend on the car's current view.
 */
#include "engine/scene/shape.h"
#include "engine/tween/tween_manager.h"
#include "game/core/game_events.h"
#include "game/vehicle/camera_transparency.h"
#include "game/vehicle/car_controller.h"
#include "game/vehicle/smooth_camera_follow.h"
#include "game/vehicle/steering_wheel_controller.h"
#include "test_support/game_fixture.h"

using namespace curbside;

namespace {
struct PresentationTest : GameFixture {
  void SetUp() override {
    GameFixture::SetUp();
    engine::TweenManager::Of(scene());
  }
  // Angles read back from a rotation can come out between 0 and 360, so a left turn of 8 degrees
  // may read 352; this maps it to -8.
  static float Signed(float deg) { return deg > 180 ? deg - 360 : deg; }
};
}  // namespace

TEST_F(PresentationTest, DriftsTurnCameraAndHandlebarUntilACrashTakesTheHandlebar) {
  auto& car = scene().CreateObject("Car");
  auto& cam = scene().CreateObject("FpsCamera", &car.transform());
  auto& bar = scene().CreateObject("Handlebar", &car.transform());
  auto& wheel = car.AddComponent<SteeringWheelController>();
  wheel.fpsCamera = &cam.transform();
  // One bar fills both this slot and steeringMotor, so a turn applied through either shows on the
  // same transform.
  wheel.steeringWheelTransform = {&bar.transform()};
  wheel.steeringMotor = &bar.transform();

  world->Bus().Raise(SteeringWheelEvent{StateDriftDirection::Left});
  world->StepSeconds(0.35);
  // The camera and the bar turn with opposite signs: a left drift is -8 degrees of yaw for the
  // view but +15 about z for the bar.
  EXPECT_NEAR(Signed(cam.transform().LocalEulerAngles().y), -8, 0.05);
  EXPECT_NEAR(Signed(bar.transform().LocalEulerAngles().z), 15, 0.05);

  engine::Collision hit;
  hit.contacts = {{{0, 2, 5}, {0, 0, -1}, 0}, {{1, 0.2f, 5}, {0, 0, -1}, 0}};
  world->Bus().Raise(OnCollisionWithObstacle{true, hit});
  world->StepSeconds(0.6);
  // This pose is compared exactly further down, so the 0.6 seconds before it must outlast the
  // crash movement. A tween still running would change the angles and look like a drift turning
  // the bar.
  glm::vec3 crashed = bar.transform().LocalEulerAngles();
  world->Bus().Raise(SteeringWheelEvent{StateDriftDirection::Right});
  world->StepSeconds(0.35);
  EXPECT_NEAR(Signed(cam.transform().LocalEulerAngles().y), 8, 0.05);  // the camera still follows
  EXPECT_EQ(bar.transform().LocalEulerAngles(), crashed);            // the handlebar does not

  world->Bus().Raise(OnContinueGame{false, false});
  world->StepSeconds(0.35);
  // All three axes are checked because a crash may turn the bar about others than the z axis used
  // by drifts.
  for (int axis = 0; axis < 3; ++axis) EXPECT_NEAR(Signed(bar.transform().LocalEulerAngles()[axis]), 0, 0.05);
  world->Bus().Raise(SteeringWheelEvent{StateDriftDirection::Left});  // the handlebar is the drift's again
  world->StepSeconds(0.35);
  EXPECT_NEAR(Signed(bar.transform().LocalEulerAngles().z), 15, 0.05);
}

TEST_F(PresentationTest, ADriftReportedEveryFrameEasesTheViewOverItsTurn) {
  auto& car = scene().CreateObject("Car");
  auto& cam = scene().CreateObject("FpsCamera", &car.transform());
  auto& bar = scene().CreateObject("Handlebar", &car.transform());
  auto& wheel = car.AddComponent<SteeringWheelController>();
  wheel.fpsCamera = &cam.transform();
  wheel.steeringWheelTransform = {&bar.transform()};
  wheel.steeringMotor = &bar.transform();

  // The car raises the event on every frame of its swing, as it does in a drift.
  auto frames = [&](int n, StateDriftDirection d) {
    std::vector<float> yaw;
    // Each pass raises the event, steps a sixtieth of a second and then samples the yaw, so the
    // list holds one value per frame.
    for (int i = 0; i < n; ++i) {
      world->Bus().Raise(SteeringWheelEvent{d});
      world->StepSeconds(1.0 / 60.0);
      yaw.push_back(Signed(cam.transform().LocalEulerAngles().y));
    }
    return yaw;
  };
  std::vector<float> left = frames(24, StateDriftDirection::Left);
  EXPECT_GT(left.front(), -1.0f) << "the first frame snapped the view";
  for (size_t i = 1; i < left.size(); ++i) {
    // The yaw falls towards -8, so no sample may lie above the one before, with 1e-4 for rounding.
    // Spread evenly over 24 frames, 8 degrees would be about 0.33 a frame; the limit of 1.5 below
    // leaves room for easing and still catches a jump.
    EXPECT_LE(left[i], left[i - 1] + 1e-4f) << "frame " << i;
    EXPECT_LT(left[i - 1] - left[i], 1.5f) << "frame " << i << " jumped";
  }
  // 24 frames are 0.4 seconds. The turn has to be complete by then, so repeating the same
  // direction must not keep starting it over.
  EXPECT_NEAR(left.back(), -8, 0.05);
  EXPECT_NEAR(Signed(bar.transform().LocalEulerAngles().z), 15, 0.05);

  // Straightening midway through the other turn starts from where the view is, not from its end.
  std::vector<float> right = frames(6, StateDriftDirection::Right);
  std::vector<float> back = frames(1, StateDriftDirection::None);
  // Makes sure that six frames left the view short of the right turn's end at 8. Otherwise the
  // next check would not cover a change of direction in mid-turn.
  EXPECT_LT(right.back(), 8 - 1.0f);
  EXPECT_LT(std::abs(back.front() - right.back()), 1.5f);
}

TEST_F(PresentationTest, SceneryEnteringTwiceStaysSeeThroughUntilItLeavesTwice) {
  auto& camera = scene().CreateObject("Camera");
  auto& t = camera.AddComponent<CameraTransparency>();
  auto& house = scene().CreateObject("House");
  auto& shape = house.AddComponent<engine::MeshShape>();
  shape.color = {0.9f, 0.5f, 0.4f, 1};
  auto& sky = scene().CreateObject("Hills");
  sky.SetTag("BackGround");
  sky.AddComponent<engine::MeshShape>();
  t.OnTriggerEnter(house);
  // On this second entry the shape is already faded. That faded colour must not be taken as the
  // one to restore, which is why the last check compares all four channels with the original.
  t.OnTriggerEnter(house);
  t.OnTriggerEnter(sky);
  EXPECT_LT(shape.color.a, 1);
  // The BackGround tag exempts an object, which keeps its full alpha on entry.
  EXPECT_EQ(sky.GetComponent<engine::MeshShape>()->color.a, 1);
  t.OnTriggerExit(house);
  EXPECT_LT(shape.color.a, 1);
  t.OnTriggerExit(house);
  EXPECT_EQ(shape.color, glm::vec4(0.9f, 0.5f, 0.4f, 1));
}

TEST_F(PresentationTest, ChaseCameraKeepsItsOffsetAndTheMiniMapItsHeight) {
  auto& car = scene().CreateObject("Car");
  auto& cam = scene().CreateObject("Camera");
  cam.SetActive(false);  // wired before it wakes: the offset is measured then
  cam.transform().SetPosition({0, 10, -12});
  auto& follow = cam.AddComponent<SmoothCameraFollow>();
  follow.target = &car.transform();
  cam.SetActive(true);
  auto& map = scene().CreateObject("MiniMap");
  map.transform().SetPosition({0, 80, 0});
  map.AddComponent<MiniMapFollow>().SetTarget(&car.transform());
  car.transform().SetPosition({30, 0, 40});
  world->StepSeconds(3);
  // The offset measured on waking is (0, 10, -12), so for a car at (30, 0, 40) the camera belongs
  // at (30, 10, 28). Three seconds let the smoothing close the gap.
  EXPECT_NEAR(glm::distance(cam.transform().Position(), glm::vec3(30, 10, 28)), 0, 0.05);
  // The map takes x and z from the car and keeps its own y of 80. The match is exact, with no
  // tolerance for smoothing.
  EXPECT_EQ(map.transform().Position(), glm::vec3(30, 80, 40));
  follow.SetPause(true);
  car.transform().SetPosition({0, 0, 0});
  world->StepSeconds(1);
  // Without the pause, a second of following would have pulled x from 30 towards the car at 0.
  EXPECT_NEAR(cam.transform().Position().x, 30, 0.05);
}

// In the driver's view, enemy traffic that comes closer inside a side's volume is listed for that
// side once (whichever side saw it first) until it leaves; in the chase view, or for anything that
// is not traffic, nothing is listed.
TEST_F(PresentationTest, TrafficClosingInOnASideIsListedOnceUntilItLeaves) {
  auto& carObject = scene().CreateObject("Car");
  auto& car = carObject.AddComponent<CarController>();
  auto& right = scene().CreateObject("RightWarning", &carObject.transform()).AddComponent<CheckNotification>();
  // dir chooses the side and so the list: 0 fills rightCars in the checks below.
  right.dir = 0;
  auto& top = scene().CreateObject("TopWarning", &carObject.transform()).AddComponent<CheckNotification>();
  top.dir = 2;
  auto& enemy = scene().CreateObject("Enemy");
  enemy.SetTag("EnemyCar");
  auto& lamp = scene().CreateObject("Lamp");
  world->StepFrames(1);

  // Seen from the origin, the object goes from 11.66 away to 11.40 and then 9.43, so it has closed
  // in by about 0.26 at the first stay and 2.2 at the second. The result is true if both lists
  // were empty after the small step, so they must also be empty before the call. What the large
  // step did is left for the caller to check.
  auto approach = [&](engine::GameObject& o, CheckNotification& side) {
    o.transform().SetPosition({6, 0, 10});
    side.OnTriggerEnter(o);
    o.transform().SetPosition({6, 0, 9.7f});  // 0.3 closer: not yet
    side.OnTriggerStay(o);
    bool early = !CheckNotification::Lists(*world).rightCars.empty() || !CheckNotification::Lists(*world).topCars.empty();
    o.transform().SetPosition({5, 0, 8});  // well over half a metre closer
    side.OnTriggerStay(o);
    return !early;
  };

  car.Perspective().SetFpsCameraEnabled(false);
  EXPECT_TRUE(approach(enemy, right));
  EXPECT_TRUE(CheckNotification::Lists(*world).rightCars.empty()) << "the chase view gives no warnings";

  car.Perspective().SetFpsCameraEnabled(true);
  EXPECT_TRUE(approach(lamp, right));
  EXPECT_TRUE(CheckNotification::Lists(*world).rightCars.empty()) << "only traffic is watched";
  // The enemy had no exit after its pass in the chase view, so this entry comes on top of that one
  // and must still lead to a listing.
  EXPECT_TRUE(approach(enemy, right));
  ASSERT_EQ(CheckNotification::Lists(*world).rightCars.size(), 1u);
  EXPECT_EQ(CheckNotification::Lists(*world).rightCars[0].Get(), &enemy);
  top.OnTriggerEnter(enemy);
  // From (5, 0, 8) to (4, 0, 6) is again about 2.2 closer, enough for a listing by itself. Only
  // the right side's entry keeps the enemy out of topCars.
  enemy.transform().SetPosition({4, 0, 6});
  top.OnTriggerStay(enemy);
  EXPECT_TRUE(CheckNotification::Lists(*world).topCars.empty()) << "already listed by the right side";
  // The enemy is now nearer still, and another stay on the side that listed it must not add it
  // twice.
  right.OnTriggerStay(enemy);
  EXPECT_EQ(CheckNotification::Lists(*world).rightCars.size(), 1u);

  right.OnTriggerExit(enemy);
  EXPECT_TRUE(CheckNotification::Lists(*world).rightCars.empty());
}
