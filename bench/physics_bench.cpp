// One physics step of a level-sized scene: 200 static boxes (road tiles and buildings), 30
// kinematic cars driving lanes across them, and 40 trigger volumes on the road (stations,
// checkpoints, slow-down and stop zones). The cars sit on the tiles, so every step reports
// kinematic-static contacts as well as trigger overlaps.
#include <benchmark/benchmark.h>

#include <glm/gtc/quaternion.hpp>

#include <vector>

#include "engine/physics/physics_world.h"

namespace {

using engine::BodyDesc;
using engine::BodyId;
using engine::BodyType;
using engine::PhysicsWorld;
using engine::Shape;

constexpr int kLanes = 10;
constexpr float kTile = 4.0f;
constexpr float kRoadLength = 20 * kTile;

struct LevelScene {
  PhysicsWorld world;
  std::vector<BodyId> cars;
  std::vector<float> carZ;
  size_t events = 0;

  LevelScene() {
    // 20 x 10 road tiles, 180 of them, plus 20 buildings beside the road.
    for (int row = 0; row < 20; ++row) {
      for (int lane = 0; lane < 9; ++lane) {
        BodyDesc tile;
        tile.shape = Shape::Box({kTile / 2, 0.25f, kTile / 2});
        tile.position = {lane * kTile, -0.25f, row * kTile};
        tile.tag = "Road";
        world.CreateBody(tile);
      }
      BodyDesc building;
      building.shape = Shape::Box({2, 5, 2});
      building.position = {-kTile - 1, 5, row * kTile};
      world.CreateBody(building);
    }
    for (int i = 0; i < 40; ++i) {
      BodyDesc zone;
      zone.isTrigger = true;
      zone.shape = Shape::Box({1.5f, 1.5f, 1.0f});
      zone.position = {(i % kLanes) * kTile * 0.8f, 1, (i / kLanes) * 17.0f + 6};
      zone.tag = i % 2 ? "SlowDown" : "Stop";
      world.CreateBody(zone);
    }
    for (int i = 0; i < 30; ++i) {
      BodyDesc car;
      car.type = BodyType::Kinematic;
      car.shape = Shape::Compound({{{0.8f, 0.3f, 1.6f}, {0, 0, 0}, {1, 0, 0, 0}},
                                   {{0.6f, 0.25f, 0.8f}, {0, 0.5f, -0.2f}, {1, 0, 0, 0}}});
      car.position = {(i % kLanes) * kTile * 0.8f, 0.3f, static_cast<float>(i) * 2.5f};
      car.tag = "Player";
      car.userValue = static_cast<uint64_t>(i);
      cars.push_back(world.CreateBody(car));
      carZ.push_back(car.position.z);
    }
    world.SetTriggerCallback([this](const engine::TriggerEvent&) { ++events; });
    world.SetCollisionCallback([this](const engine::CollisionEvent& e) { events += e.points.size() > 0; });
  }

  void Step() {
    const glm::quat forward(1, 0, 0, 0);
    for (size_t i = 0; i < cars.size(); ++i) {
      carZ[i] += 0.3f + 0.01f * static_cast<float>(i);  // 15 to 30 m/s at 0.02 s a step
      if (carZ[i] > kRoadLength - kTile) carZ[i] = 0;
      const float x = static_cast<float>(i % kLanes) * kTile * 0.8f;
      world.MoveKinematic(cars[i], {x, 0.3f, carZ[i]}, forward);
    }
    world.Step(0.02);
  }
};

void BM_PhysicsStep(benchmark::State& state) {
  LevelScene scene;
  for (int i = 0; i < 50; ++i) scene.Step();  // let the broadphase settle
  scene.events = 0;
  int64_t steps = 0;
  for (auto _ : state) {
    scene.Step();
    ++steps;
  }
  state.counters["events_per_step"] = static_cast<double>(scene.events) / static_cast<double>(steps);
  state.counters["bodies"] = static_cast<double>(scene.world.BodyCount());
}
BENCHMARK(BM_PhysicsStep)->Unit(benchmark::kMicrosecond);

}  // namespace
