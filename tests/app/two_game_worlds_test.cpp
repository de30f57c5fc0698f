// The game keeps nothing process-wide: two game scenes in one process, stepped in turn, each play
// exactly as they would alone.
#include "app/lib/game_scene.h"
#include "engine/scene/world.h"
#include "game/core/game_manager.h"
#include "test_support/temp_dir.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <memory>
#include <string>
#include <vector>

using namespace curbside;

namespace {
// One autoplayed game scene with its own data folder, recording what its bus traces.
struct GameWorld {
  TempDir dir;
  engine::World world;
  std::vector<std::string> trace;
  GameSceneObjects objects;

  GameWorld(uint64_t seed, int level) {
    world.OpenData(dir.path());
    world.GetRandom().Seed(seed);
    world.EnablePhysics();
    // Set before the scene is built, so events traced during building are recorded too. The lambda
    // holds this, so a GameWorld must stay at its address.
    world.Bus().SetTracer([this](std::string_view name, const nlohmann::json& fields) {
      // The frame number leads, so the same event one frame late makes the traces differ.
      trace.push_back(std::to_string(world.GetClock().FrameCount()) + " " + std::string(name) + " " + fields.dump());
    });
    objects = BuildGameScene(world.GetScene(), {true, level});
  }
  void Frame() {
    world.GetInput().BeginFrame();
    world.Step(1.0 / 60.0);
  }
};

// At 1/60 s a step, 2400 frames are 40 simulated seconds.
constexpr int kFrames = 2400;
}  // namespace

TEST(TwoGameWorlds, EachPlaysAsItWouldAlone) {
  std::vector<std::string> aloneFirst, aloneSecond;
  {
    GameWorld alone(7, 1);
    for (int i = 0; i < kFrames; ++i) alone.Frame();
    // Copied out because the trace dies with its world when this block ends.
    aloneFirst = alone.trace;
  }
  {
    GameWorld alone(11, 3);
    for (int i = 0; i < kFrames; ++i) alone.Frame();
    aloneSecond = alone.trace;
  }
  auto first = std::make_unique<GameWorld>(7, 1);
  auto second = std::make_unique<GameWorld>(11, 3);
  // Alternating frame by frame lets state shared by the worlds show as a trace that departs from
  // the lone run.
  for (int i = 0; i < kFrames; ++i) {
    first->Frame();
    second->Frame();
  }
  // Two empty traces would compare equal, so this demands more than 20 recorded events.
  EXPECT_GT(aloneFirst.size(), 20u);
  EXPECT_EQ(first->trace, aloneFirst);
  EXPECT_EQ(second->trace, aloneSecond);
  EXPECT_NE(first->trace, second->trace);
  ASSERT_NE(first->objects.gameManager, nullptr);
  EXPECT_EQ(first->world.Get<GameManager>(), first->objects.gameManager);
  EXPECT_EQ(second->world.Get<GameManager>(), second->objects.gameManager);
}
