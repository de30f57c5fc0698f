// The parcel stack: the ground grid at a parcel point, loading onto the stack, sway and tilt,
// unloading onto the stop's grid, the crash and the continue, and parcels that went back to the pool.
#include "delivery_fixture.h"
#include "engine/scene/transform.h"
#include "game/delivery/box_package_item.h"

#include <algorithm>
#include <cmath>

using namespace curbside;

namespace {
struct PackageStackTest : DeliveryFixture {
  int paid = 0;
  // A parcel-only level: two guest drop-offs early, a parcel point, its drop-off last.
  void BuildParcelLevel(int parcels) {
    BuildLevel("DDPD", {0, 0, parcels, 0});
    car->currentReward = [] { return 30; };
    car->addToTotalReward = [this](int r) { paid += r; };
  }
  void Load() {
    HaltAt(PickUpStation(2));
    Seconds(1.0);  // 10 ms a parcel, a 0.3 s jump each, 0.5 s more
  }
  engine::GameObject* Stacked(size_t k) { return stack->GetListMoney().at(k).Get(); }
  int ParcelsOut() { return DeliveryPool(scene()).CountActive(kParcelTemplate); }
  static float AngleTo(glm::quat q, glm::vec3 euler) {
    float d = std::min(1.0f, std::abs(glm::dot(q, engine::EulerToQuat(euler))));
    return glm::degrees(2.0f * std::acos(d));
  }
};

void ExpectNear(glm::vec3 a, glm::vec3 b, float eps = 1e-4f) {
  EXPECT_NEAR(a.x, b.x, eps);
  EXPECT_NEAR(a.y, b.y, eps);
  EXPECT_NEAR(a.z, b.z, eps);
}
}  // namespace

TEST_F(PackageStackTest, FourParcelsLieInTwoColumnsAtTheParcelPoint) {
  BuildParcelLevel(4);
  ASSERT_EQ(level->GetCountPackage(), 4);
  EXPECT_EQ(level->GetCountPackagePlaced(), 4);
  EXPECT_EQ(car->GetCountPackageMax(), 4);
  EXPECT_EQ(level->GetCountGuestPlaced(), 0);
  glm::vec3 base = PickUpStation(2)->ManStandingPoint->Position();
  const glm::vec3 offsets[] = {{0, 0.6f, 0}, {0.6f, 0.6f, 0}, {0, 0.6f, -0.6f}, {0.6f, 0.6f, -0.6f}};
  for (size_t i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    auto* o = level->listBoxPackage[i].Get();
    ASSERT_NE(o, nullptr);
    ExpectNear(o->transform().Position(), base + offsets[i]);
    ExpectNear(o->transform().LocalScale(), glm::vec3(0.5f));
    EXPECT_EQ(o->GetComponent<BoxPackageItem>()->BoxPrice(), 15);
    glm::vec3 e = o->transform().LocalEulerAngles();
    EXPECT_NEAR(std::remainder(e.x, 360.0f), 0, 1e-3f);
  }
  EXPECT_EQ(level->listTranStopPackage.size(), 1u);
  EXPECT_EQ(level->tranStopPackage.Get(), DropOffStation(3)->dropOffPosition);
}

TEST_F(PackageStackTest, ParcelsJumpOntoTheStackAndLandInAGridAtTheStop) {
  BuildParcelLevel(4);
  auto ground = level->listBoxPackage;
  glm::vec3 from = PickUpStation(2)->transform().Position();  // the test station has no PackagePoint
  HaltAt(PickUpStation(2));
  EXPECT_TRUE(car->HasPackageInCar());
  EXPECT_TRUE(car->GetIsPause());
  world->StepFrames(1);  // the first parcel is in the air, the first ground parcel gone
  ASSERT_EQ(stack->GetListMoney().size(), 1u);
  EXPECT_FALSE(ground[0].Valid());
  EXPECT_TRUE(ground[1].Valid());
  world->StepFrames(9);
  glm::vec3 holder = stack->transform().Position();
  glm::vec3 mid = Stacked(0)->transform().Position();
  EXPECT_GT(mid.y, std::max(from.y, holder.y - 0.4f) + 0.3f);  // on its arc, well above both ends

  Seconds(1.0);
  EXPECT_EQ(stack->LiveCount(), 4);
  EXPECT_EQ(stack->GetMoneyCount(), 4);
  for (auto& h : ground) EXPECT_FALSE(h.Valid());
  EXPECT_FALSE(car->GetIsPause());
  EXPECT_FALSE(rb->isKinematic);
  // Landed on the holder, one above the other.
  for (size_t k = 0; k < 4; ++k) {
    SCOPED_TRACE(k);
    EXPECT_EQ(Stacked(k)->transform().Parent(), &stack->transform());
    ExpectNear(Stacked(k)->transform().Position(), holder + glm::vec3(0, 0.4f * static_cast<float>(k), 0), 1e-3f);
  }
  // The stack follows the holder at every physics step.
  car->transform().Translate({0, 0, 3});
  world->StepFrames(2);
  ExpectNear(Stacked(3)->transform().Position(), stack->transform().Position() + glm::vec3(0, 1.2f, 0), 1e-3f);

  // The drop-off: 0.3 s after the halt the stack jumps to the stop's grid.
  auto* stop = DropOffStation(3)->dropOffPosition;
  HaltAt(DropOffStation(3));
  Seconds(1.0);
  EXPECT_EQ(car->countPackagerCur, 4);
  EXPECT_EQ(level->GetCurrentCountPackage(), 4);
  EXPECT_EQ(stack->LiveCount(), 0);
  std::vector<glm::vec3> want = {{1, 0.3f, 0}, {1, 0.3f, -0.6f}, {1.6f, 0.3f, 0}, {1.6f, 0.3f, -0.6f}};
  ASSERT_EQ(stop->transform().ChildCount(), 4);
  for (auto* child : stop->transform().Children()) {
    glm::vec3 at = child->Position() - stop->transform().Position();
    auto it = std::find_if(want.begin(), want.end(), [&](glm::vec3 w) { return glm::distance(w, at) < 1e-4f; });
    ASSERT_NE(it, want.end()) << at.x << " " << at.y << " " << at.z;
    want.erase(it);
    EXPECT_NEAR(std::remainder(child->LocalEulerAngles().x, 360.0f), 0, 1e-3f);
  }
  Seconds(1.0);
  EXPECT_EQ(gm->GetCurrentGameState(), GameStates::End);
  EXPECT_EQ(paid, 30);
}

TEST_F(PackageStackTest, TheStackTiltsInDriftsAndHoldsStillWhileTilted) {
  BuildParcelLevel(3);
  // An empty stack does not tilt.
  for (int i = 0; i < 20; ++i) {
    world->Bus().Raise(SteeringWheelEvent{StateDriftDirection::Right});
    world->StepFrames(1);
  }
  EXPECT_LT(AngleTo(stack->transform().LocalRotation(), glm::vec3(0)), 1e-3f);
  EXPECT_FALSE(stack->GetIsRotate());

  Load();
  struct Case {
    StateDriftDirection drift;
    float z;
  };
  for (Case c : {Case{StateDriftDirection::Right, -10}, Case{StateDriftDirection::Left, 10},
                 Case{StateDriftDirection::None, 0}}) {
    SCOPED_TRACE(std::string(ToString(c.drift)));
    // The car reports the drift every frame its body swings.
    for (int i = 0; i < 20; ++i) {
      world->Bus().Raise(SteeringWheelEvent{c.drift});
      world->StepFrames(1);
    }
    EXPECT_LT(AngleTo(stack->transform().LocalRotation(), {0, 0, c.z}), 0.01f);
    EXPECT_EQ(stack->GetIsRotate(), c.z != 0);
    if (c.z != 0) {
      // The sway waits while tilted: a parcel knocked aside stays there.
      auto& top = Stacked(2)->transform();
      glm::vec3 knocked = top.Position() + glm::vec3(0.2f, 0, 0);
      top.SetPosition(knocked);
      world->StepFrames(3);
      ExpectNear(top.Position(), knocked);
    }
  }
  // Straight again: the stack closes up over the holder.
  world->StepFrames(3);
  ExpectNear(Stacked(2)->transform().Position(), stack->transform().Position() + glm::vec3(0, 0.8f, 0), 1e-3f);
}

TEST_F(PackageStackTest, ACrashThrowsTheParcelsAndAContinueStacksThemAgain) {
  BuildParcelLevel(5);
  // A crash with nothing aboard throws nothing.
  world->Bus().Raise(OnCollisionWithObstacle{true, {}});
  EXPECT_EQ(ParcelsOut(), 5);  // the ground parcels

  Load();
  ASSERT_EQ(stack->LiveCount(), 5);
  ASSERT_TRUE(car->HasPackageInCar());
  std::vector<engine::Handle<engine::GameObject>> thrown = stack->GetListMoney();
  world->Bus().Raise(OnCollisionWithObstacle{true, {}});
  EXPECT_TRUE(stack->GetListMoney().empty());
  EXPECT_EQ(stack->GetMoneyCount(), 5);
  glm::vec3 holder = stack->transform().Position();
  for (auto& h : thrown) EXPECT_EQ(h->transform().Parent(), &DeliveryPool(scene()).transform());
  world->StepFrames(24);
  for (auto& h : thrown) {
    ASSERT_TRUE(h.Valid());
    float d = glm::distance(h->transform().Position(), holder);
    EXPECT_GT(d, 1.0f);
    EXPECT_LT(d, 6.5f);
  }
  // The game is paused for the continue offer; the thrown parcels still go back on time.
  world->GetClock().SetTimeScale(0);
  world->StepFrames(50);  // past the longest flight, 1.2 s
  for (auto& h : thrown) EXPECT_FALSE(h.Valid());
  EXPECT_EQ(ParcelsOut(), 0);
  world->GetClock().SetTimeScale(1);

  world->Bus().Raise(OnContinueGame{false, true});
  EXPECT_EQ(stack->LiveCount(), 5);
  EXPECT_EQ(stack->GetMoneyCount(), 5);
  world->StepFrames(3);
  for (size_t k = 0; k < 5; ++k)
    ExpectNear(Stacked(k)->transform().Position(), stack->transform().Position() + glm::vec3(0, 0.4f * k, 0), 1e-3f);

  // A continue without parcels aboard adds none; a reset clears the stack.
  world->Bus().Raise(OnContinueGame{true, false});
  EXPECT_EQ(stack->LiveCount(), 5);
  car->ResetPackage();
  EXPECT_EQ(stack->LiveCount(), 0);
  EXPECT_EQ(stack->GetMoneyCount(), 0);
  EXPECT_EQ(car->countPackagerCur, 0);
  EXPECT_FALSE(car->HasPackageInCar());
  EXPECT_EQ(ParcelsOut(), 0);
}

TEST_F(PackageStackTest, MoreParcelsThanTheGridHoldsLayOutSixAndTheLevelCanBeWon) {
  engine::LogCapture log;
  BuildParcelLevel(8);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "GeneratePackage"));
  EXPECT_EQ(level->GetCountPackage(), 6);
  EXPECT_EQ(level->GetCountPackagePlaced(), 6);
  EXPECT_EQ(car->GetCountPackageMax(), 6);

  Load();
  EXPECT_EQ(stack->LiveCount(), 6);
  HaltAt(DropOffStation(3));
  Seconds(2.0);
  EXPECT_EQ(car->countPackagerCur, 6);
  EXPECT_EQ(DropOffStation(3)->dropOffPosition->transform().ChildCount(), 6);
  EXPECT_EQ(gm->GetCurrentGameState(), GameStates::End);
  EXPECT_EQ(paid, 30);
}

TEST_F(PackageStackTest, ParcelsBackInThePoolAreNotReturnedAgainByTheLevel) {
  BuildParcelLevel(4);
  std::vector<engine::GameObject*> groundObjects;
  for (auto& h : level->listBoxPackage) groundObjects.push_back(h.Get());
  Load();
  ASSERT_EQ(stack->LiveCount(), 4);
  // The pool handed the ground parcels' objects out again for the stack.
  int reused = 0;
  for (auto& h : stack->GetListMoney())
    reused += std::count(groundObjects.begin(), groundObjects.end(), h.Get()) > 0;
  ASSERT_GT(reused, 0);

  level->ResetPackage();  // as the next level's build does
  EXPECT_EQ(stack->LiveCount(), 4);
  for (auto& h : stack->GetListMoney()) EXPECT_TRUE(h->ActiveInHierarchy());
  EXPECT_EQ(ParcelsOut(), 4);
  EXPECT_TRUE(level->listBoxPackage.empty());
}

TEST_F(PackageStackTest, SwitchingTheCarOffReturnsTheStackForGood) {
  BuildParcelLevel(3);
  Load();
  ASSERT_EQ(stack->LiveCount(), 3);
  car->gameObject().SetActive(false);
  EXPECT_TRUE(stack->GetListMoney().empty());
  EXPECT_EQ(stack->GetMoneyCount(), 0);
  EXPECT_FALSE(stack->GetIsRotate());
  car->gameObject().SetActive(true);
  EXPECT_EQ(stack->transform().ChildCount(), 0);
  EXPECT_EQ(ParcelsOut(), 0);
}

TEST_F(PackageStackTest, UnloadingMoreThanTheStackHoldsDoesNothing) {
  BuildParcelLevel(2);
  Load();
  ASSERT_EQ(stack->LiveCount(), 2);
  bool done = false;
  auto* stop = DropOffStation(3)->dropOffPosition;
  stack->MovePackageToEnd(3, stop, 0.3f, [&] { done = true; });
  Seconds(1);
  EXPECT_FALSE(done);
  EXPECT_EQ(stack->LiveCount(), 2);
  EXPECT_EQ(stop->transform().ChildCount(), 0);
  stack->MovePackageToEnd(2, stop, 0.3f, [&] { done = true; });
  Seconds(0.25);
  EXPECT_TRUE(done);
}
