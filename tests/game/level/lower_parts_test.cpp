// The level director stands above the hazards and the vehicle: it keeps its lists from their
// notices on the bus and answers the vehicle through the LevelLink it registers.
#include "engine/scene/collision.h"
#include "game/core/game_events.h"
#include "game/data/shop_scriptable.h"
#include "game/hazards/hazard_events.h"
#include "game/hazards/hazard_spawner.h"
#include "game/level/pick_up_indicator.h"
#include "game/vehicle/car_events.h"
#include "game/vehicle/level_link.h"
#include "level_fixture.h"

#include <algorithm>

using namespace curbside;

namespace {
// It is a Component so that it has a handle to put in the notice, and a HazardSpawner so that the
// director can stop and start it; the counters show how often each call arrived.
struct CountingSpawner : engine::Component, HazardSpawner {
  int stops = 0, starts = 0;
  void StopSpawner() override { ++stops; }
  void StartSpawn() override { ++starts; }
};

// The director gets empty level and segment data because no map is built here: the lists fill from
// bus notices alone.
struct LowerPartsTest : LevelFixture {
  void SetUp() override {
    LevelFixture::SetUp();
    MakeDirector({}, {});
  }
  // The stub does not announce itself, so the start notice is raised for it, after SetUp has made
  // the director that must hear it.
  CountingSpawner& Spawner(const char* name, bool pedestrians) {
    auto& s = scene().CreateObject(name).AddComponent<CountingSpawner>();
    world->Bus().Raise(HazardSpawnerStarted{s.GetHandle(), pedestrians});
    return s;
  }
  bool Listed(engine::GameObject& o) const {
    return std::find(level->allEnemies.begin(), level->allEnemies.end(), o.GetHandle()) != level->allEnemies.end();
  }
};
}  // namespace

TEST_F(LowerPartsTest, SpawnersAndHazardsAreListedFromTheirNoticesAndAHitStopsItsKind) {
  EXPECT_EQ(world->Get<LevelLink>(), level);
  EXPECT_EQ(world->Get<ShopScriptable>(), &level->shopData);

  auto& cars = Spawner("CarSpawner", false);
  auto& walkers = Spawner("ManSpawner", true);
  world->Bus().Raise(HazardSpawnerStarted{cars.GetHandle(), false});  // a second start lists it once
  ASSERT_EQ(level->carSpawners.size(), 1u);
  ASSERT_EQ(level->manSpawners.size(), 1u);

  auto& hazard = scene().CreateObject("EnemyCar");
  world->Bus().Raise(HazardSpawned{&hazard});
  EXPECT_TRUE(Listed(hazard));
  // The addresses are compared, so LiveHazards has to hand out the director's own list and not a
  // copy.
  EXPECT_EQ(&level->LiveHazards(), &level->allEnemies);

  // A car or a train stops the car spawners only, a pedestrian the crossings only.
  world->Bus().Raise(OnObstacleHit{false, engine::Collision{}, hazard.GetHandle()});
  EXPECT_EQ(cars.stops, 1);
  EXPECT_EQ(walkers.stops, 0);
  world->Bus().Raise(OnObstacleHit{true, engine::Collision{}, hazard.GetHandle()});
  EXPECT_EQ(cars.stops, 1);
  EXPECT_EQ(walkers.stops, 1);
  // Each kind has been stopped once by now, so a single call has to restart both.
  level->ContinuesGame();
  EXPECT_EQ(cars.starts, 1);
  EXPECT_EQ(walkers.starts, 1);

  world->Bus().Raise(HazardRemoved{&hazard});
  EXPECT_FALSE(Listed(hazard));

  // Inactive, the director hears nothing.
  level->gameObject().SetActive(false);
  world->Bus().Raise(HazardSpawned{&hazard});
  world->Bus().Raise(OnObstacleHit{false, engine::Collision{}, hazard.GetHandle()});
  // The hazard was delisted above, so a heard spawn would list it again, and a heard hit would
  // take cars.stops from 1 to 2.
  EXPECT_FALSE(Listed(hazard));
  EXPECT_EQ(cars.stops, 1);
}

TEST_F(LowerPartsTest, TheCarPassingACheckpointsIndicatorCountsItOnce) {
  auto& object = scene().CreateObject("Checkpoint");
  object.SetTag("PickUpIndicator");
  auto& indicator = object.AddComponent<PickUpIndicator>();
  indicator.isRedIndicator = false;
  world->StepFrames(1);
  int before = gm->GetPlayerData().currentCheckpoint;
  car->OnTriggerEnter(object);
  EXPECT_TRUE(indicator.HasCrossed());
  // Entering the same object again must leave the count at before + 1, not before + 2.
  car->OnTriggerEnter(object);
  EXPECT_EQ(gm->GetPlayerData().currentCheckpoint, before + 1);
}
