/*
 * Drives a CarController along point lists in a simulated world and checks its speed, its place on
 * the route, its drifts and its halts. CarTest builds the car by hand, a rigidbody with a child
 * body object, and wires it before a route is set. Each test then gives a route through
 * SetLineMove. Touches go in through the world's input and are read as frames are stepped, while
 * drift events gather in a list on the fixture. Two tests go round the input for part of their
 * work: one calls the drift code directly, the other the trigger handler with tagged objects.
 */
#include "engine/core/log.h"
#include "game/core/game_events.h"
#include "game/core/game_manager.h"
#include "game/vehicle/car_controller.h"
#include "test_support/game_fixture.h"

#include <algorithm>
#include <cmath>

using namespace curbside;

namespace {
struct CarTest : GameFixture {
  CarController* car = nullptr;
  engine::Rigidbody* rb = nullptr;
  engine::GameObject* body = nullptr;
  std::vector<OnDriftCarDirection> drifts;
  engine::Subscription driftSub;

  void SetUp() override {
    GameFixture::SetUp();
    world->GetInput() = engine::Input();
    // The first test reads the game state through world->Get<GameManager>(), so the scene needs
    // one.
    scene().CreateObject("GameManager").AddComponent<GameManager>();
    auto& obj = scene().CreateObject("Car");
    rb = &obj.AddComponent<engine::Rigidbody>();
    body = &scene().CreateObject("Body", &obj.transform());
    car = &obj.AddComponent<CarController>();
    car->rb = rb;
    car->tranCar = &body->transform();
    // The lambda writes to drifts, which is declared before driftSub: members are destroyed in
    // reverse order, so the subscription goes before the list it fills.
    driftSub = world->Bus().Subscribe<OnDriftCarDirection>([this](const OnDriftCarDirection& e) { drifts.push_back(e); });
  }
  // Input is fed between frames and aged after the game has read it, as the window loop does.
  void Frame() {
    world->Step(1.0 / 60.0);
    world->GetInput().BeginFrame();
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) Frame();
  }
  static std::vector<glm::vec3> Straight(float length, float spacing = 1) {
    std::vector<glm::vec3> pts;
    // Both ends are included: Straight(30) gives 31 points, the last at index 30. The small
    // tolerance keeps the end point when repeated float additions land slightly above length.
    for (float z = 0; z <= length + 1e-3f; z += spacing) pts.push_back({0, 0, z});
    return pts;
  }
};
}  // namespace

TEST_F(CarTest, HoldAcceleratesReleaseSlowsAndTheFirstTouchStartsTheLevel) {
  car->SetLineMove(Straight(400), {}, 0, false, false, 0);
  Frames(2);
  EXPECT_FALSE(car->GetIsStart());
  EXPECT_EQ(car->GetSpeed(), 0);
  world->GetInput().PressAt({100, 100});
  Frame();
  EXPECT_TRUE(car->GetIsStart());
  EXPECT_EQ(world->Get<GameManager>()->GetCurrentGameState(), GameStates::Run);
  EXPECT_FALSE(rb->isKinematic);
  EXPECT_GT(car->GetSpeed(), car->startSpeed);  // jumps to the start speed, then grows
  float prev = car->GetSpeed();
  Frames(60);
  EXPECT_GT(car->GetSpeed(), prev);
  Frames(240);
  EXPECT_NEAR(car->GetSpeed(), car->maxSpeed, 1.0f);  // stops growing at the top speed
  EXPECT_GT(car->transform().Position().z, 20.0f);
  world->GetInput().Release();
  Frame();
  EXPECT_LT(car->GetSpeed(), car->maxSpeed);
  EXPECT_TRUE(car->IsBraking());  // released at speed on a straight: brake marks
  EXPECT_TRUE(car->IsBrakeLightOn());
  Frames(300);
  EXPECT_EQ(car->GetSpeed(), 0);
  EXPECT_FALSE(car->IsBrakeLightOn());
}

TEST_F(CarTest, ATouchOverTheUiNeitherAcceleratesNorStarts) {
  car->SetLineMove(Straight(100), {}, 0, false, false, 0);
  // Positions with y below 50 count as UI here, so the press at (10, 10) is over it.
  world->GetInput().SetOverUiQuery([](glm::vec2 p) { return p.y < 50; });
  world->GetInput().PressAt({10, 10});
  Frames(10);
  EXPECT_FALSE(car->GetIsStart());
  EXPECT_EQ(car->GetSpeed(), 0);
}

TEST_F(CarTest, ARightHandBendDriftsRightAndTheCarComesOutFacingEast) {
  // North for 60 m, a quarter circle of 10 m to the right, then east.
  std::vector<glm::vec3> pts;
  // Points 0 to 60 run north, 61 to 75 follow the arc in steps of 6 degrees and end at (10, 0,
  // 70), and 76 to 145 run east. The turn pair {60, 75} therefore marks where the bend starts and
  // ends.
  for (int z = 0; z <= 60; ++z) pts.push_back({0, 0, float(z)});
  for (int i = 1; i <= 15; ++i) {
    float a = glm::radians(90.0f * i / 15);
    pts.push_back({10 - 10 * std::cos(a), 0, 60 + 10 * std::sin(a)});
  }
  for (int x = 11; x <= 80; ++x) pts.push_back({float(x), 0, 70});
  car->SetLineMove(pts, {60, 75}, 0, false, false, 0);
  world->GetInput().PressAt({1, 1});
  float maxYaw = 0;
  int steeringEvents = 0;
  auto sub = world->Bus().Subscribe<SteeringWheelEvent>([&](const SteeringWheelEvent& e) {
    steeringEvents += e.direction == StateDriftDirection::Right;
  });
  // Point 120 is 45 points past the bend, which gives the body room to swing back before the
  // direction is compared with None. The limit of 900 frames, 15 seconds, ends the loop for a car
  // that gets stuck.
  for (int i = 0; i < 900 && car->CurrentPointIndex() < 120; ++i) {
    Frame();
    glm::quat q = body->transform().LocalRotation();
    // For a rotation about y alone, q.y is sin(yaw/2) and q.w is cos(yaw/2), so twice the atan2
    // gives the yaw with its sign.
    float yaw = glm::degrees(2 * std::atan2(q.y, q.w));
    maxYaw = std::max(maxYaw, yaw);
  }
  ASSERT_FALSE(drifts.empty());
  EXPECT_EQ(drifts.front().direction, StateDriftDirection::Right);
  EXPECT_GT(steeringEvents, 0);
  EXPECT_GT(maxYaw, 10.0f);   // swung right (positive yaw)
  EXPECT_LE(maxYaw, 30.5f);   // never past r x (45/45) x 30
  EXPECT_NEAR(car->transform().Forward().x, 1, 0.05);
  EXPECT_EQ(car->DriftDirection(), StateDriftDirection::None);
}

TEST_F(CarTest, DriftTargetFollowsSpeedTable) {
  struct Case {
    float speedShare;
    float expectYaw;
  };
  // The expected yaw scales with the share of the top speed: 0.8 x 60 = 48. At 0.7 it is 0 and not
  // 42, so a swing needs a greater share than that.
  for (Case c : {Case{1.0f, 60}, Case{0.8f, 48}, Case{0.7f, 0}}) {
    std::vector<glm::vec3> pts;
    for (int z = 0; z <= 10; ++z) pts.push_back({0, 0, float(z)});
    // The corner is a right angle at point 10, (0, 0, 10), and point 11 is (1, 0, 10). The turn
    // pair and the three points given to CheckDriftRight lie around it.
    for (int x = 1; x <= 30; ++x) pts.push_back({float(x), 0, 10});
    car->SetLineMove(pts, {10, 11}, 0, false, false, 0);
    car->transform().SetPosition({0, 0, 10});
    // Hold the speed steady at the share of the top speed while the turn is worked out.
    car->Drift().CheckDriftRight(pts[9], pts[10], pts[11]);
    car->OnBoostPressed(true);
    for (int i = 0; i < 240; ++i) {
      car->moveSpeed = c.speedShare * car->maxSpeed;
      car->Drift().DriftCar(&body->transform(), car->moveSpeed, car->maxSpeed, true);
      // The clock is ticked by hand instead of stepping the world, so DriftCar is called from this
      // loop with the chosen speed. 240 ticks make four seconds, enough for the swing to settle.
      world->GetClock().Tick(1.0 / 60);
    }
    // glm::angle gives the size of the rotation but not its side; the bend test above checks the
    // sign.
    float yaw = glm::degrees(glm::angle(body->transform().LocalRotation()));
    EXPECT_NEAR(yaw, c.expectYaw, 0.5f) << c.speedShare;
  }
}

TEST_F(CarTest, SlowDownHoldsSpeedAndStopHaltsAtTheStation) {
  car->SetLineMove(Straight(200), {}, 0, false, false, 0);
  auto& slow = scene().CreateObject("SlowDown");
  slow.SetTag("SlowDown");
  auto& stop = scene().CreateObject("Stop");
  stop.SetTag("Stop");
  world->GetInput().PressAt({1, 1});
  Frames(30);
  car->moveSpeed = 12;
  car->OnTriggerEnter(slow);
  // 20 acts as a floor: 12 is raised to it here, while the 26 set further down is kept.
  EXPECT_EQ(car->GetSpeed(), 20);
  EXPECT_FALSE(slow.ActiveSelf());
  Frames(30);
  EXPECT_EQ(car->GetSpeed(), 20);  // no deceleration and no acceleration while rolling in
  // The pause flag is already set while the car still rolls at 20, so it does not mean that the
  // car stands still.
  EXPECT_TRUE(car->GetIsPause());
  car->OnTriggerEnter(stop);
  Frames(5);
  EXPECT_EQ(car->GetSpeed(), 0);
  EXPECT_TRUE(rb->isKinematic);
  float z = car->transform().Position().z;
  Frames(60);
  EXPECT_EQ(car->transform().Position().z, z);  // halted: the held touch is ignored

  car->SetLineMove(Straight(200), {}, 0, false, false, 0);
  car->moveSpeed = 26;
  // A new trigger object is needed, because entering the first one switched it off.
  auto& slow2 = scene().CreateObject("SlowDown");
  slow2.SetTag("SlowDown");
  car->OnTriggerEnter(slow2);
  EXPECT_EQ(car->GetSpeed(), 26);
}

TEST_F(CarTest, ReachingTheLastPointPausesAndEndsTheDrift) {
  car->SetLineMove(Straight(30), {}, 0, false, false, 0);
  world->GetInput().PressAt({1, 1});
  Frames(600);
  EXPECT_EQ(car->CurrentPointIndex(), 30);
  EXPECT_TRUE(car->GetIsPause());
  // The touch is still held, so the end of the route overrides it.
  EXPECT_EQ(car->GetSpeed(), 0);
  EXPECT_NEAR(car->transform().Position().z, 30, 1e-3);
  ASSERT_FALSE(drifts.empty());
  // The route has no bend, yet None is raised at its end, so a listener is not left with an old
  // direction.
  EXPECT_EQ(drifts.back().direction, StateDriftDirection::None);
}

TEST_F(CarTest, DegenerateRoutesDoNotReadPastTheirLists) {
  // Created before the first SetLineMove, so errors logged while a route is being set are caught
  // as well as those from driving it.
  engine::LogCapture log;
  struct Case {
    std::vector<glm::vec3> line;
    std::vector<int> turns;
  };
  std::vector<Case> cases = {
      {{}, {}},
      {{{0, 0, 0}}, {}},
      {Straight(20), {}},
      {Straight(20), {5}},
      {Straight(20), {5, 6}},     // ends on adjacent points
      {Straight(20), {0, 1}},
      {Straight(20), {18, 19, 20}},
  };
  for (auto& c : cases) {
    car->SetLineMove(c.line, c.turns, 0, false, false, 0);
    world->GetInput().PressAt({1, 1});
    Frames(200);
    // One car runs through all the cases, so the touch is let go here and the next case begins
    // with a new press.
    world->GetInput().Release();
    Frame();
    glm::vec3 at = car->transform().Position();
    EXPECT_TRUE(std::isfinite(at.x) && std::isfinite(at.y) && std::isfinite(at.z)) << c.line.size();
    // The last valid index is size - 1, held at 0 for the empty line. The cast to int comes before
    // the subtraction, as an unsigned 0 - 1 would wrap to a huge number.
    EXPECT_LE(car->CurrentPointIndex(), std::max(0, static_cast<int>(c.line.size()) - 1)) << c.line.size();
  }
  EXPECT_FALSE(log.Contains(engine::LogLevel::Error, "")) << "no route may fail loudly";
}
