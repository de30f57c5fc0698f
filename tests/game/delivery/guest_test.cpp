// Guests: their statuses and timing through boarding and drop-off, the stops they walk to, the
// seated passenger's outfit and lean, and the guest templates.
#include "delivery_fixture.h"
#include "engine/scene/collider.h"
#include "engine/scene/templates.h"
#include "game/delivery/guest_skin.h"
#include "game/delivery/person_animator.h"

#include <set>

using namespace curbside;
using S = GuestStatus;

namespace {
constexpr double kFrame = 1.0 / 60.0;

struct GuestTest : DeliveryFixture {
  // Boards the current guest at `station` and lets it reach the car.
  void Board(PickUpPointActivity* station) {
    HaltAt(station);
    Seconds(0.25);
    GuestMeetsCar();  // on the way in
    Seconds(0.4);
  }
};
}  // namespace

TEST_F(GuestTest, BoardingAndDropOffRaiseEveryStatusOnTime) {
  BuildLevel("PDD");
  ASSERT_EQ(level->GetCountGuestInMap(), 1);
  ASSERT_EQ(car->GetCountGuestMax(), 1);
  Guest* g = GuestAt(0);
  ASSERT_NE(g, nullptr);
  EXPECT_EQ(g->GetCurrentStatus(), S::Waiting);
  EXPECT_EQ(level->guest, level->listGuestInMap[0]);
  std::string outfit = g->gameObject().Name();

  // The waving volume: the guest faces the car and waves.
  auto& waving = scene().CreateObject("WavingVolume");
  waving.SetTag("Waving");
  car->OnTriggerEnter(waving);
  EXPECT_TRUE(g->isForward);
  EXPECT_TRUE(g->animator->GetBool(Guest::IsWaving));

  // Boarding: GetIn at once, a linear walk to where the car is, InCar 0.5 s later.
  auto* pickUp = PickUpStation(0);
  HaltAt(pickUp);
  double began = Now();
  glm::vec3 from = g->transform().Position(), to = car->transform().Position();
  EXPECT_EQ(StatusesSince(0), (std::vector<S>{S::GetIn}));
  EXPECT_TRUE(g->animator->GetBool(Guest::IsWalking));
  EXPECT_FALSE(g->animator->GetBool(Guest::IsWaving));
  world->StepFrames(15);  // half way
  EXPECT_NEAR(glm::distance(g->transform().Position(), glm::mix(from, to, 0.5f)), 0, 0.05f);
  auto handle = level->listGuestInMap[0];
  world->StepFrames(16);
  ASSERT_EQ(StatusesSince(0), (std::vector<S>{S::GetIn, S::InCar}));
  EXPECT_NEAR(statuses[1].second - began, Guest::kBoardSeconds, kFrame + 1e-9);
  EXPECT_FALSE(handle.Valid());  // back in its pool, still listed
  EXPECT_EQ(level->GetCountGuestInMap(), 1);

  // The seated passenger shows the boarding guest's outfit 500 ms after it set off.
  GuestMeetsCar();
  EXPECT_TRUE(car->HasPassengerInCar());
  Seconds(0.05);
  EXPECT_TRUE(seat->IsShown());
  EXPECT_EQ(seat->skinnedMeshRenderer->SharedMesh(), seat->GetMeshWithName(outfit));

  // Drop-off, 0.3 s after the car halts: out beside the car on the stop's side, Waiting,
  // Walking, GetOff at once, Stop 1.2 s later.
  auto* dropOff = DropOffStation(1);
  ASSERT_EQ(level->GetTranStopGuest(), &dropOff->dropOffPosition->transform());
  size_t mark = statuses.size();
  HaltAt(dropOff);
  EXPECT_TRUE(rb->isKinematic);
  double halted = Now();
  world->StepFrames(19);
  ASSERT_EQ(StatusesSince(mark), (std::vector<S>{S::Waiting, S::Walking, S::GetOff}));
  double out = statuses[mark].second;
  EXPECT_NEAR(out - halted, 0.3, kFrame + 1e-9);
  Guest* back = GuestAt(0);
  ASSERT_NE(back, nullptr);
  EXPECT_FALSE(seat->IsShown());
  EXPECT_EQ(back->gameObject().Name(), outfit);
  // The stop is on the right of the road, so the guest got out on the right.
  EXPECT_EQ(car->CheckOutPointGuest(), car->outPointRight);
  glm::vec3 exit = car->outPointRight->Position();
  EXPECT_LT(glm::distance(back->transform().Position(), exit), 0.5f);
  world->StepFrames(72);
  ASSERT_EQ(StatusesSince(mark), (std::vector<S>{S::Waiting, S::Walking, S::GetOff, S::Stop}));
  EXPECT_NEAR(statuses.back().second - out, Guest::kWalkAwaySeconds, kFrame + 1e-9);
  EXPECT_NEAR(glm::distance(back->transform().Position(), level->GetTranStopGuest()->Position()), 0, 1e-4f);
  EXPECT_FALSE(back->animator->GetBool(Guest::IsWalking));

  // Then the guest turns to watch the car.
  Seconds(2);
  glm::vec3 toCar = car->transform().Position() - back->transform().Position();
  toCar.y = 0;
  EXPECT_GT(glm::dot(back->transform().Forward(), glm::normalize(toCar)), 0.999f);
}

TEST_F(GuestTest, TheSecondGuestRidesToTheSecondStop) {
  BuildLevel("PDDPD");
  ASSERT_EQ(level->GetCountGuestInMap(), 2);
  ASSERT_EQ(level->listTranStopGuest.size(), 2u);
  int paid = 0;
  car->currentReward = [] { return 10; };
  car->addToTotalReward = [&](int r) { paid += r; };

  Board(PickUpStation(0));
  HaltAt(DropOffStation(1));
  // The body stays kinematic until 1200 ms after the guest sets off (0.3 s after the halt).
  Seconds(1.45);
  EXPECT_TRUE(rb->isKinematic);
  Seconds(0.1);
  EXPECT_FALSE(rb->isKinematic);
  Seconds(1);  // the walk and the end of the delivery
  EXPECT_EQ(car->countGuestCur, 1);
  EXPECT_EQ(level->guest, level->listGuestInMap[1]);
  EXPECT_EQ(level->tranStopGuest, level->listTranStopGuest[1]);
  EXPECT_FALSE(car->GetIsPause());

  Board(PickUpStation(3));
  HaltAt(DropOffStation(4));
  Seconds(2.5);
  Guest* second = GuestAt(1);
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(second->GetCurrentStatus(), S::Stop);
  EXPECT_NEAR(glm::distance(second->transform().Position(), level->listTranStopGuest[1]->transform().Position()), 0,
              1e-4f);
  Guest* first = GuestAt(0);
  ASSERT_NE(first, nullptr);
  EXPECT_NEAR(glm::distance(first->transform().Position(), level->listTranStopGuest[0]->transform().Position()), 0,
              1e-4f);
  EXPECT_EQ(car->countGuestCur, 2);
  EXPECT_EQ(paid, 20);
  EXPECT_EQ(gm->GetCurrentGameState(), GameStates::End);
}

TEST_F(GuestTest, TheSeatedOutfitIsTheGuestsNameWithoutClone) {
  EXPECT_EQ(GuestController::TemplateNameOf("WomanChef(Clone)"), "WomanChef");
  EXPECT_EQ(GuestController::TemplateNameOf("WomanChef"), "WomanChef");
  EXPECT_EQ(GuestController::TemplateNameOf("(Clone)Man"), "(Clone)Man");

  BuildLevel("PDD");
  Guest* g = GuestAt(0);
  ASSERT_NE(g, nullptr);
  g->gameObject().SetName("WomanChef(Clone)");
  HaltAt(PickUpStation(0));
  Seconds(0.6);
  ASSERT_TRUE(seat->IsShown());
  auto chef = seat->GetMeshWithName("WomanChef");
  ASSERT_NE(chef, nullptr);
  EXPECT_EQ(seat->skinnedMeshRenderer->SharedMesh(), chef);
  // The outfit is the template's shapes without the legs.
  size_t shapes = 0;
  std::function<void(const nlohmann::json&)> count = [&](const nlohmann::json& node) {
    std::string n = node.value("name", "");
    if (n == "LegLeft" || n == "LegRight") return;
    for (auto& c : node.value("components", nlohmann::json::array())) shapes += c.value("type", "") == "MeshShape";
    for (auto& c : node.value("children", nlohmann::json::array())) count(c);
  };
  count(*world->GetTemplates().Find("guests/WomanChef"));
  EXPECT_GT(shapes, 8u);
  EXPECT_EQ(chef->parts.size(), shapes);

  // An outfit nobody made: logged, the model stays hidden with the outfit it had.
  seat->ResetGuest();
  engine::LogCapture log;
  seat->UpdateSkinMess("ManAstronaut");
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "ManAstronaut"));
  EXPECT_FALSE(seat->IsShown());
  EXPECT_EQ(seat->skinnedMeshRenderer->SharedMesh(), chef);
}

TEST_F(GuestTest, TheSeatedPassengerLeansAgainstTheDrift) {
  BuildLevel("PDD");
  seat->UpdateSkinMess("ManPolice");
  auto* model = seat->guestObj;
  struct Case {
    StateDriftDirection drift;
    float localX;
    bool turnLeft, turnRight;
  };
  for (Case c : {Case{StateDriftDirection::Left, -0.25f, false, true}, Case{StateDriftDirection::Right, 0.25f, true, false},
                 Case{StateDriftDirection::None, 0.0f, false, false}, Case{StateDriftDirection::Left, -0.25f, false, true}}) {
    SCOPED_TRACE(std::string(ToString(c.drift)));
    world->Bus().Raise(OnDriftCarDirection{c.drift});
    EXPECT_EQ(seat->animator->GetBool(GuestController::TurnLeft), c.turnLeft);
    EXPECT_EQ(seat->animator->GetBool(GuestController::TurnRight), c.turnRight);
    world->StepFrames(3);
    if (c.localX != 0) {
      EXPECT_GT(std::abs(model->transform().LocalPosition().x), 0.01f);  // on its way
      EXPECT_LT(std::abs(model->transform().LocalPosition().x), 0.25f);
    }
    world->StepFrames(4);  // 0.1 s in all
    EXPECT_NEAR(model->transform().LocalPosition().x, c.localX, 1e-5f);
  }
  // A guest getting off hides the passenger; a continue with a passenger aboard brings it back.
  world->Bus().Raise(OnGuestChangeStatus{GuestStatus::GetOff, false});
  EXPECT_FALSE(seat->IsShown());
  GuestMeetsCar();
  world->Bus().Raise(OnContinueGame{true, false});
  EXPECT_TRUE(seat->IsShown());
  EXPECT_FALSE(seat->animator->GetBool(GuestController::TurnRight));
  world->StepFrames(7);
  EXPECT_NEAR(model->transform().LocalPosition().x, 0, 1e-5f);
}

TEST_F(GuestTest, ACrashHidesThePassengerAndHandsItToTheRagdoll) {
  BuildLevel("PDD");
  std::vector<PassengerThrow> thrown;
  seat->throwRagdoll = [&](const PassengerThrow& t) { thrown.push_back(t); };
  OnCollisionWithObstacle crash{true, {}};
  crash.collision.relativeVelocity = {3, 0, -4};
  world->Bus().Raise(crash);  // nobody aboard
  EXPECT_TRUE(thrown.empty());

  HaltAt(PickUpStation(0));
  GuestMeetsCar();
  Seconds(0.6);
  ASSERT_TRUE(seat->IsShown());
  world->Bus().Raise(crash);
  EXPECT_FALSE(seat->IsShown());
  ASSERT_EQ(thrown.size(), 1u);
  EXPECT_EQ(thrown[0].impactVelocity, glm::vec3(3, 10, -4));
  EXPECT_EQ(thrown[0].mesh, seat->skinnedMeshRenderer->SharedMesh());
  EXPECT_EQ(thrown[0].position, seat->guestObj->transform().Position());
}

TEST_F(GuestTest, RandomNamesCoverTheTwentyFourTemplatesAndEachIsAGuest) {
  BuildLevel("PDD");
  std::set<std::string> drawn;
  for (int i = 0; i < 2000; ++i) drawn.insert(level->RandomGuestName());
  std::set<std::string> all(GuestTemplateNames().begin(), GuestTemplateNames().end());
  EXPECT_EQ(all.size(), 24u);
  EXPECT_EQ(drawn, all);
  EXPECT_TRUE(all.count("WomanChef"));
  EXPECT_FALSE(all.count("ManWalk"));

  auto& pool = DeliveryPool(scene());
  for (auto& name : all) {
    SCOPED_TRACE(name);
    engine::GameObject* o = pool.Spawn(name, {0, 0, 0});
    ASSERT_NE(o, nullptr);
    EXPECT_EQ(o->Tag(), "Guest");
    auto* collider = o->GetComponent<engine::Collider>();
    ASSERT_NE(collider, nullptr);
    EXPECT_TRUE(collider->isTrigger);
    auto* g = o->GetComponent<Guest>();
    ASSERT_NE(g, nullptr);
    ASSERT_NE(g->animator, nullptr);
    EXPECT_NE(g->animator->armRight, nullptr);
    EXPECT_NE(g->animator->legLeft, nullptr);
    EXPECT_NE(seat->GetMeshWithName(name), nullptr);
    // The waving arm is raised above the shoulder by the animator.
    g->SetForwardCar(true);
    world->StepFrames(1);
    glm::vec3 hand = g->animator->armRight->TransformPoint({0, -0.6f, 0});
    EXPECT_GT(hand.y, g->animator->armRight->Position().y);
    g->OnDespawn();
  }
}

TEST_F(GuestTest, GuestsReturnedToThePoolAreNotReturnedAgainByTheLevel) {
  BuildLevel("PDD");
  Guest* g = GuestAt(0);
  ASSERT_NE(g, nullptr);
  std::string name = g->TemplateName();
  engine::GameObject* object = &g->gameObject();
  HaltAt(PickUpStation(0));
  Seconds(0.6);  // boarded: back in the pool
  ASSERT_FALSE(level->listGuestInMap[0].Valid());
  // The pool hands the same object to someone else.
  auto& pool = DeliveryPool(scene());
  engine::GameObject* other = pool.Spawn(name, {50, 0, 50});
  ASSERT_EQ(other, object);
  auto& waving = scene().CreateObject("WavingVolume");
  waving.SetTag("Waving");
  car->OnTriggerEnter(waving);  // the level's current guest is gone: nothing waves
  EXPECT_FALSE(other->GetComponent<Guest>()->isForward);
  level->ClearGuest();
  EXPECT_TRUE(other->ActiveSelf());
  EXPECT_TRUE(pool.IsSpawned(*other));
  EXPECT_EQ(other->transform().Position(), glm::vec3(50, 0, 50));
  EXPECT_EQ(level->GetCountGuestInMap(), 0);
}

// No level step places a VIP guest; the director can, and then the extra-passenger offer runs.
TEST_F(GuestTest, AVipGuestIsOfferedAfterTheFirstGuestBoards) {
  for (bool accept : {true, false}) {
    SCOPED_TRACE(accept ? "accepted" : "declined");
    BuildLevel("PDDPD");
    ASSERT_EQ(level->GetCountGuestPlaced(), 2);
    EXPECT_EQ(level->PlaceVipGuest(*level->GetMaps()[1]), nullptr);  // no pick-up station there
    EXPECT_EQ(level->GetCountGuestPlaced(), 2);
    EXPECT_FALSE(level->HasVipGuest());
    Guest* vip = level->PlaceVipGuest(*level->GetMaps()[0]);
    ASSERT_NE(vip, nullptr);
    EXPECT_TRUE(vip->isVipGuest);
    EXPECT_TRUE(level->HasVipGuest());
    EXPECT_EQ(level->GetCountGuestPlaced(), 3);
    level->SetLineCar();  // the route is handed over again with the VIP guest counted
    ASSERT_EQ(car->GetCountGuestMax(), 3);
    int offers = 0;
    car->getExtraPassenger = [&] { ++offers; };

    HaltAt(PickUpStation(0));
    GuestMeetsCar();
    Seconds(0.6);
    EXPECT_EQ(offers, 1);  // the normal guest is InCar
    car->SetIsPause(true);
    rb->isKinematic = true;
    size_t mark = statuses.size();
    world->Bus().Raise(OnConfirmPickUpVipPassengerEvent{accept});
    EXPECT_FALSE(car->GetIsPause());
    EXPECT_FALSE(rb->isKinematic);
    if (accept) {
      ASSERT_EQ(StatusesSince(mark), (std::vector<S>{S::GetIn}));
      Seconds(0.6);
      EXPECT_FALSE(level->vipGuest.Valid());  // boarded
      EXPECT_EQ(level->GetCountGuestInMap(), 3);
      EXPECT_EQ(car->GetCountGuestMax(), 3);
    } else {
      EXPECT_TRUE(StatusesSince(mark).empty());
      EXPECT_EQ(level->GetCountGuestInMap(), 2);
      EXPECT_EQ(level->GetCountGuestPlaced(), 2);
      EXPECT_EQ(car->GetCountGuestMax(), 2);
      EXPECT_FALSE(level->vipGuest.Valid());  // back in its pool, not left standing
    }
    level->ResetMap();
    scene().FlushDestroyed();
  }
}
