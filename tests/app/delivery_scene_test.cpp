// Whole levels of the shipped game driven by the bot: guests board and get out, parcels are
// loaded and unloaded, and the level ends.
#include "app/lib/game_scene.h"
#include "game/ui/ui_manager.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/physics/physics_scene.h"
#include "engine/scene/world_label.h"
#include "game/core/game_events.h"
#include "game/core/game_manager.h"
#include "game/delivery/guest.h"
#include "game/delivery/guest_controller.h"
#include "game/delivery/guest_skin.h"
#include "game/delivery/package_behind_manager.h"
#include "game/level/level_controller.h"
#include "game/level/level_screens.h"
#include "game/level/main_segment_control.h"
#include "game/level/pick_up_indicator.h"
#include "game/level/pick_up_point_activity.h"
#include "game/vehicle/camera_transparency.h"
#include "game/vehicle/car_controller.h"
#include "game/vehicle/smooth_camera_follow.h"
#include "game/vehicle/money_popup.h"
#include "test_support/game_fixture.h"

#include <algorithm>
#include <set>

using namespace curbside;

namespace {
struct DeliverySceneTest : GameFixture {
  GameSceneObjects objects;
  std::vector<OnGuestChangeStatus> statuses;
  engine::Subscription statusSub;

  // The scene with the bot, playing shipped level `level`, with its route handed to the car.
  void Build(int level) {
    world->GetRandom().Seed(11);
    world->GetInput() = engine::Input();
    world->EnablePhysics();
    objects = BuildGameScene(scene(), {true, 0});
    statusSub = world->Bus().Subscribe<OnGuestChangeStatus>(
        [this](const OnGuestChangeStatus& e) { statuses.push_back(e); });
    world->StepFrames(10);  // the saved level is built on the first frames
    objects.level->ResetMap();
    world->StepFrames(1);
    objects.gameManager->GetPlayerData().currentLevel = level;
    ASSERT_TRUE(objects.level->GenerateSegment(level - 1)) << objects.level->LastError();
    world->StepFrames(10);  // the route arrives 0.1 s after the build
    ASSERT_GE(objects.car->lineRenderer.size(), 2u);
    statuses.clear();
  }
  // Level `n` built in place of the one played, as after a win, with its route handed over.
  void StartLevel(int n) {
    objects.level->ResetMap();
    Frame();
    objects.gameManager->GetPlayerData().currentLevel = n;
    objects.gameManager->ChangeStateStart();
    ASSERT_TRUE(objects.level->GenerateSegment(n - 1)) << objects.level->LastError();
    if (objects.hud) objects.hud->Init();  // the start screen, as the win screen's next button shows it
    world->StepFrames(10);
  }
  void TearDown() override {
    statusSub.Reset();
    GameFixture::TearDown();
  }
  void Frame() {
    world->GetInput().BeginFrame();
    world->Step(1.0 / 60.0);
  }
  // Frames until `done` holds, at most `seconds` of game time; false if it never did.
  bool RunUntil(const std::function<bool()>& done, double seconds) {
    for (int i = 0; i < static_cast<int>(seconds * 60); ++i) {
      Frame();
      if (done()) return true;
    }
    return false;
  }
  GameStates State() const { return objects.gameManager->GetCurrentGameState(); }
  int Count(GuestStatus s) const {
    int n = 0;
    for (auto& e : statuses) n += e.guestStatus == s;
    return n;
  }
};
}  // namespace

TEST_F(DeliverySceneTest, LevelOneBoardsAndDeliversBothGuestsAndEnds) {
  Build(1);
  ASSERT_EQ(objects.level->GetCountGuestInMap(), 2);
  auto* car = objects.car;
  EXPECT_EQ(car->GetCountGuestMax(), 2);
  auto first = objects.level->listGuestInMap[0];
  ASSERT_TRUE(first.Valid());
  std::string outfit = first->Name();

  // The waiting guest waves as the car comes in, before it slows for the station.
  ASSERT_TRUE(RunUntil([&] { return car->IsSlow(); }, 60));
  EXPECT_TRUE(first->GetComponent<Guest>()->isForward);

  ASSERT_TRUE(RunUntil([&] { return car->HasPassengerInCar(); }, 10)) << "the first guest never boarded";
  EXPECT_EQ(Count(GuestStatus::GetIn), 1);
  ASSERT_TRUE(RunUntil([&] { return car->guestController->IsShown(); }, 2));
  EXPECT_FALSE(first.Valid());  // back in its pool while it rides
  EXPECT_EQ(car->guestController->skinnedMeshRenderer->SharedMesh(), car->guestController->GetMeshWithName(outfit));

  ASSERT_TRUE(RunUntil([&] { return car->countGuestCur == 1; }, 60)) << "the first guest was never delivered";
  EXPECT_FALSE(car->guestController->IsShown());
  EXPECT_EQ(Count(GuestStatus::GetOff), 1);

  ASSERT_TRUE(RunUntil([&] { return State() == GameStates::End; }, 120)) << "the level never ended";
  EXPECT_EQ(car->countGuestCur, 2);
  EXPECT_EQ(Count(GuestStatus::InCar), 2);
  EXPECT_TRUE(RunUntil([&] { return Count(GuestStatus::Stop) == 2; }, 3));
  // Both delivered guests stand at their own stops.
  for (int k = 0; k < 2; ++k) {
    auto* g = objects.level->listGuestInMap[static_cast<size_t>(k)].Get();
    ASSERT_NE(g, nullptr);
    auto* stop = objects.level->listTranStopGuest[static_cast<size_t>(k)].Get();
    EXPECT_LT(glm::distance(g->transform().Position(), stop->transform().Position()), 0.01f) << k;
  }
}

// At the level's end the car drives off alone: the chase camera stops where the level ended (it
// follows again on the next route).
TEST_F(DeliverySceneTest, AtTheLevelsEndTheChaseCameraStaysWhileTheCarDrivesOff) {
  Build(1);
  auto* follow = world->Get<SmoothCameraFollow>();
  ASSERT_NE(follow, nullptr);
  ASSERT_TRUE(RunUntil([&] { return State() == GameStates::End; }, 180)) << "the level never ended";
  EXPECT_TRUE(follow->isPause);
  glm::vec3 camera = follow->transform().Position(), car = objects.car->transform().Position();
  for (int i = 0; i < 90; ++i) Frame();
  EXPECT_GT(glm::distance(objects.car->transform().Position(), car), 1.0f) << "the car drives off";
  EXPECT_LT(glm::distance(follow->transform().Position(), camera), 1e-4f) << "the camera stays";
  StartLevel(2);
  EXPECT_FALSE(follow->isPause) << "the next route is followed again";
}

TEST_F(DeliverySceneTest, AParcelLevelLoadsCarriesAndUnloadsItsParcelsAndEnds) {
  Build(3);
  auto* car = objects.car;
  auto* stack = car->packageBehindManager;
  int parcels = objects.level->GetCountPackage();
  ASSERT_EQ(parcels, 5);
  EXPECT_EQ(car->GetCountPackageMax(), 5);

  ASSERT_TRUE(RunUntil([&] { return car->HasPackageInCar(); }, 120)) << "the car never loaded";
  ASSERT_TRUE(RunUntil([&] { return stack->LiveCount() == parcels && !car->GetIsPause(); }, 5));
  for (auto& h : objects.level->listBoxPackage) EXPECT_FALSE(h.Valid());  // the ground parcels flew
  EXPECT_EQ(stack->GetMoneyCount(), parcels);

  ASSERT_TRUE(RunUntil([&] { return State() == GameStates::End; }, 120)) << "the level never ended";
  EXPECT_EQ(car->countPackagerCur, parcels);
  EXPECT_EQ(car->countGuestCur, 1);
  // The parcels landed at the stop.
  RunUntil([] { return false; }, 1);
  auto* stop = objects.level->tranStopPackage.Get();
  ASSERT_NE(stop, nullptr);
  EXPECT_EQ(stop->transform().ChildCount(), parcels);
  EXPECT_EQ(stack->LiveCount(), 0);
}

// The indicators of the segments that count a checkpoint (the dots of the top bar): a checkpoint's
// own indicator, and the drop-off indicator of an early drop-off.
std::vector<engine::Handle<PickUpIndicator>> CheckpointIndicators(const LevelController& level) {
  std::vector<engine::Handle<PickUpIndicator>> out;
  const int n = static_cast<int>(level.GetMaps().size());
  for (int i = 0; i < n; ++i) {
    auto* segment = level.GetMaps()[static_cast<size_t>(i)];
    auto* station = segment ? segment->GetDropOffPoint() : nullptr;
    if (!station) continue;
    engine::GameObject* marker = nullptr;
    if (segment->GetTypeMap() == TypeMap::CheckPoint) marker = station->PickUpIndicator;
    else if (segment->GetTypeMap() == TypeMap::DropOffPoint && i <= 1 && i < n - 1) marker = station->GetRedIndicator();
    if (auto* indicator = marker ? PickUpIndicator::LiveOn(*marker) : nullptr) out.push_back(indicator->HandleAs<PickUpIndicator>());
  }
  return out;
}

// Every shipped level, played by the bot as a player would: each is delivered to its end, and on
// a normal level every checkpoint the car drives through is counted once.
TEST_F(DeliverySceneTest, TheBotDeliversEveryShippedLevelToItsEnd) {
  Build(1);
  int levels = static_cast<int>(objects.level->levelDatas.levelInfos.size());
  ASSERT_GE(levels, 40);
  int paid = 0;
  objects.car->currentReward = [] { return 10; };
  objects.car->addToTotalReward = [&](int r) { paid += r; };
  for (int n = 1; n <= levels; ++n) {
    SCOPED_TRACE("level " + std::to_string(n));
    if (n > 1) {  // the next level, as after a win
      ASSERT_NO_FATAL_FAILURE(StartLevel(n));
    }
    auto* car = objects.car;
    int guests = objects.level->GetCountGuestPlaced(), parcels = objects.level->GetCountPackagePlaced();
    paid = 0;
    auto checkpoints = CheckpointIndicators(*objects.level);
    int passes = 0;
    auto passSub = world->Bus().Subscribe<OnCheckPointEvent>([&](const OnCheckPointEvent&) { ++passes; });
    ASSERT_TRUE(RunUntil([&] { return State() == GameStates::End; }, 240))
        << "stuck at point " << car->CurrentPointIndex() << " of " << car->lineRenderer.size() << " with "
        << car->countGuestCur << "/" << guests << " guests and " << car->countPackagerCur << "/" << parcels
        << " parcels";
    if (n % 10 != 0) {
      EXPECT_EQ(car->countGuestCur, guests);
      EXPECT_EQ(car->countPackagerCur, parcels);
      EXPECT_EQ(paid, 10 * ((guests > 0 ? guests : 0) + (parcels > 0 ? 1 : 0)));
      ASSERT_EQ(static_cast<int>(checkpoints.size()), objects.level->countCheckPoint);
      for (size_t k = 0; k < checkpoints.size(); ++k) {
        auto* indicator = checkpoints[k].Get();
        ASSERT_NE(indicator, nullptr) << "checkpoint " << k;
        EXPECT_TRUE(indicator->HasCrossed()) << "checkpoint " << k << " of " << checkpoints.size() << " never counted";
      }
      EXPECT_GE(passes, 1);
    }
  }
}

// The shipped buildings are solid to the chase camera's see-through volume: driving the first
// levels, some building between the camera and the car is faded, and every faded building gets
// its colour back once the camera has passed it.
TEST_F(DeliverySceneTest, BuildingsBetweenTheChaseCameraAndTheCarFadeAndComeBack) {
  Build(1);
  auto* cam = scene().Find("MainCamera");
  ASSERT_NE(cam, nullptr);
  auto* fade = cam->GetComponent<CameraTransparency>();
  ASSERT_NE(fade, nullptr);
  std::set<engine::MeshShape*> faded;
  std::vector<engine::Handle<engine::GameObject>> seen;
  for (int n = 1; n <= 5; ++n) {
    if (n > 1) {  // the next level, as after a win
      ASSERT_NO_FATAL_FAILURE(StartLevel(n));
    }
    RunUntil([&] {
      for (auto& h : fade->childRenderer)
        if (auto* s = h.Get(); s && s->gameObject().Name() == "Building") {
          EXPECT_LT(s->color.a, 1.0f);
          if (faded.insert(s).second) seen.push_back(s->gameObject().GetHandle());
        }
      return State() == GameStates::End;
    }, 240);
    // Buildings the camera has left are opaque again.
    for (auto& h : seen)
      if (auto* o = h.Get()) {
        auto* s = o->GetComponent<engine::MeshShape>();
        bool stillInside = std::any_of(fade->childRenderer.begin(), fade->childRenderer.end(),
                                       [&](auto& c) { return c.Get() == s; });
        if (!stillInside) {
          EXPECT_EQ(s->color.a, 1.0f) << "level " << n;
        }
      }
  }
  EXPECT_FALSE(seen.empty()) << "no building ever stood between the chase camera and the car";
}

// Unloading parcels pays like dropping off a guest: "+<reward>" over the car, the banknotes
// burst from the car (a parcel stop has no guest to play them at), and the popup's amount is
// what the level total gains.
TEST_F(DeliverySceneTest, AParcelDeliveryPaysWithThePopupAndTheBurstAtTheCar) {
  Build(3);
  auto* car = objects.car;
  ASSERT_NE(car->animPopup, nullptr);
  ASSERT_TRUE(RunUntil([&] { return car->HasPackageInCar(); }, 120));
  int before = objects.level->Rules().TotalReward();
  ASSERT_TRUE(RunUntil([&] { return car->countPackagerCur > 0; }, 120));
  ASSERT_TRUE(RunUntil([&] { return car->animPopup->IsShown(); }, 1));
  auto* burst = scene().Find("MoneyBurst");
  ASSERT_NE(burst, nullptr);
  // From the driver's seat it shows a few metres ahead of the bonnet, where the driver looks.
  glm::vec3 at = car->transform().Position() + (car->FpsCameraEnabled() ? car->transform().Forward() * 7.0f : glm::vec3(0));
  EXPECT_LT(glm::distance(burst->transform().Position(), at), 2.0f);
  const std::string shown = car->animPopup->textMoney->text;
  ASSERT_EQ(shown.front(), '+');
  int amount = std::stoi(shown.substr(1));
  EXPECT_GT(amount, 0);

  ASSERT_TRUE(RunUntil([&] { return !car->animPopup->IsShown(); }, 2));
  EXPECT_EQ(objects.level->Rules().TotalReward(), before + amount);
  RunUntil([] { return false; }, 0.5);
  EXPECT_EQ(scene().Find("MoneyBurst"), nullptr) << "the burst cleans itself up";
}
