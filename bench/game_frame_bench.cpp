// The cost of one simulated frame of the whole game scene while the bot drives a level headless:
// scene updates, routines, tweens, the physics step and its messages. Target: under 0.25 ms.
#include "app/lib/game_scene.h"
#include "engine/core/log.h"
#include "engine/physics/physics_scene.h"
#include "engine/scene/world.h"
#include "engine/store/data_folder.h"
#include "game/core/game_manager.h"
#include "game/level/level_controller.h"
#include "game/vehicle/car_controller.h"

#include <benchmark/benchmark.h>

#include <filesystem>

namespace {

void BM_DrivingFrame(benchmark::State& state) {
  engine::Log::SetConsoleLevel(engine::LogLevel::Error);
  auto dir = std::filesystem::temp_directory_path() / "curbside_frame_bench";
  std::filesystem::remove_all(dir);
  engine::World world;
  world.OpenData(dir);
  world.EnablePhysics();
  auto objects = curbside::BuildGameScene(world.GetScene(), {true, static_cast<int>(state.range(0))});
  auto frame = [&] {
    world.GetInput().BeginFrame();
    world.Step(1.0 / 60.0);
  };
  for (int i = 0; i < 30; ++i) frame();  // the level is built and handed over
  int rebuilt = 0;
  for (auto _ : state) {
    frame();
    // Keep driving: when the car halts for good, start the level again (outside the timing).
    if (objects.car->GetIsPause() && objects.car->GetSpeed() == 0 && world.GetClock().FrameCount() % 600 == 0) {
      state.PauseTiming();
      objects.level->Restart();
      for (int i = 0; i < 10; ++i) frame();
      ++rebuilt;
      state.ResumeTiming();
    }
  }
  state.counters["restarts"] = rebuilt;
  state.counters["objects"] = world.GetScene().ObjectCount();
}
BENCHMARK(BM_DrivingFrame)->Arg(1)->Arg(3)->Arg(10)->Unit(benchmark::kMicrosecond);

}  // namespace
