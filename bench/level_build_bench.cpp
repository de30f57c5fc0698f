// Build time of every shipped level: instantiating its segment copies, joining them, classifying
// them and taking their routes (GenerateSegment), then clearing the map again. Target: at most
// 1 ms for the biggest level.
#include "engine/core/log.h"
#include "engine/scene/game_object.h"
#include "engine/scene/world.h"
#include "engine/store/data_folder.h"
#include "game/core/game_manager.h"
#include "game/level/level_components.h"
#include "game/level/level_controller.h"
#include "game/vehicle/car_controller.h"

#include <benchmark/benchmark.h>

#include <filesystem>

namespace {
struct Stage {
  engine::World world;
  curbside::GameManager* gm = nullptr;
  curbside::LevelController* level = nullptr;
  Stage() {
    auto dir = std::filesystem::temp_directory_path() / "curbside_level_bench";
    std::filesystem::create_directories(dir);
    world.OpenData(dir);
    curbside::RegisterLevelComponents(world.Components());
    gm = &world.GetScene().CreateObject("GameManager").AddComponent<curbside::GameManager>();
    world.GetScene().CreateObject("Car").AddComponent<curbside::CarController>();
    level = &world.GetScene().CreateObject("LevelController").AddComponent<curbside::LevelController>();
    level->initOnStart = false;
  }
};

Stage& TheStage() {
  static Stage stage;
  return stage;
}

void BM_BuildLevel(benchmark::State& state) {
  engine::Log::SetConsoleLevel(engine::LogLevel::Error);
  auto& s = TheStage();
  int index = static_cast<int>(state.range(0));
  s.gm->GetPlayerData().currentLevel = index + 1;
  for (auto _ : state) {
    if (!s.level->GenerateSegment(index)) state.SkipWithError("level does not build");
    state.PauseTiming();  // clearing the map is not part of the build
    s.level->ResetMap();
    s.world.GetScene().FlushDestroyed();
    state.ResumeTiming();
  }
}

void BM_BuildEveryLevel(benchmark::State& state) {
  engine::Log::SetConsoleLevel(engine::LogLevel::Error);
  auto& s = TheStage();
  int count = s.level->levelDatas.Count();
  for (auto _ : state) {
    for (int index = 0; index < count; ++index) {
      s.gm->GetPlayerData().currentLevel = index + 1;
      if (!s.level->GenerateSegment(index)) state.SkipWithError("level does not build");
      state.PauseTiming();
      s.level->ResetMap();
      s.world.GetScene().FlushDestroyed();
      state.ResumeTiming();
    }
  }
  state.counters["levels"] = count;
  // Seconds per level, shown by the reporter with an SI prefix (m = milliseconds).
  state.counters["per_level"] =
      benchmark::Counter(static_cast<double>(count), benchmark::Counter::kIsIterationInvariantRate |
                                                         benchmark::Counter::kInvert);
}
}  // namespace

BENCHMARK(BM_BuildLevel)->DenseRange(0, 39, 1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BuildEveryLevel)->Unit(benchmark::kMillisecond);
