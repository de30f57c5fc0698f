// The level's brake marks: a skid takes one from the level's pool, leaves it on the road, fades
// it and hands it back; overlapping skids get marks of their own.
#include "engine/pool/instance_pool.h"
#include "game/vehicle/brake_mark.h"
#include "level_fixture.h"

using namespace curbside;

namespace {
struct BrakeMarkTest : LevelFixture {
  engine::Transform* tyres = nullptr;
  void SetUp() override {
    LevelFixture::SetUp();
    MakeShippedDirector();
    level->LinkCar(*car);
    tyres = &scene().CreateObject("Tyres", &car->transform()).transform();
  }
  engine::InstancePool& Pool() {
    auto* pool = engine::InstancePool::Find(*world, "BrakeMark");
    EXPECT_NE(pool, nullptr);
    return *pool;
  }
};
}  // namespace

TEST_F(BrakeMarkTest, ASkidLaysAMarkThatIsLeftOnTheRoadFadedAndReused) {
  car->Drift().StartBraking(tyres);
  ASSERT_EQ(Pool().CountActive("BrakeMark"), 1);
  engine::Transform* laying = tyres->ChildCount() == 1 ? tyres->GetChild(0) : nullptr;
  ASSERT_NE(laying, nullptr);  // rides on the tyres while the skid lasts
  engine::GameObject* mark = &laying->gameObject();
  EXPECT_TRUE(mark->ActiveInHierarchy());
  for (auto* trail : mark->GetComponent<BrakeMark>()->Trails()) EXPECT_TRUE(trail->emitting);

  car->Drift().StopBraking();
  EXPECT_EQ(mark->transform().Parent(), level->GetTranBrakeMarks());  // left behind on the road
  EXPECT_TRUE(mark->ActiveSelf());
  world->StepSeconds(1.0);
  EXPECT_TRUE(mark->ActiveSelf());  // held a second, then fades for one more
  world->StepSeconds(1.2);
  EXPECT_FALSE(mark->ActiveSelf());
  EXPECT_EQ(Pool().CountActive("BrakeMark"), 0);

  // The next skid takes a mark from the pool instead of making one.
  int idle = Pool().CountIdle("BrakeMark");
  car->Drift().StartBraking(tyres);
  EXPECT_EQ(Pool().CountIdle("BrakeMark"), idle - 1);
  EXPECT_EQ(Pool().CountActive("BrakeMark"), 1);
}

TEST_F(BrakeMarkTest, SkidsThatOverlapEachGetAMarkOfTheirOwn) {
  std::vector<engine::GameObject*> marks;
  for (int i = 0; i < 9; ++i) {  // more than are made ahead, all still fading
    car->Drift().StartBraking(tyres);
    ASSERT_EQ(tyres->ChildCount(), 1);
    marks.push_back(&tyres->GetChild(0)->gameObject());
    car->Drift().StopBraking();
    world->StepSeconds(0.1);
  }
  EXPECT_EQ(Pool().CountActive("BrakeMark"), 9);
  for (size_t i = 0; i < marks.size(); ++i)
    for (size_t j = i + 1; j < marks.size(); ++j) EXPECT_NE(marks[i], marks[j]);
  world->StepSeconds(2.5);
  EXPECT_EQ(Pool().CountActive("BrakeMark"), 0);
  EXPECT_EQ(Pool().CountIdle("BrakeMark"), 9);
}
