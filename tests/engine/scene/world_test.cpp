#include "engine/core/log.h"
#include "engine/physics/physics_scene.h"
#include "engine/pool/instance_pool.h"
#include "engine/scene/collider.h"
#include "engine/scene/game_object.h"
#include "engine/scene/world.h"
#include "engine/scene/world_label.h"
#include "engine/store/data_folder.h"
#include "test_support/temp_dir.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace engine;

namespace {
struct WorldPing {
  int n;
};

struct HeardWorld : Component {
  std::vector<int> pings;
  void Awake() override {
    ListenWhileActive<WorldPing>([this](const WorldPing& p) { pings.push_back(p.n); });
  }
};

// Registers itself the way the game's directors do.
struct Director : Component {
  void Awake() override { GetWorld().Register(this); }
  void OnDestroy() override { GetWorld().Unregister(this); }
};

struct Counter {
  int count = 0;
};
}  // namespace

// Everything a world owns stays inside it: a second world in the same process sees none of it.
TEST(TwoWorlds, ShareNothing) {
  TempDir dirA, dirB;
  World a, b;
  a.OpenData(dirA.path());
  b.OpenData(dirB.path());

  // Events: a listener hears only its own world's bus.
  auto& heardA = a.GetScene().CreateObject("hud").AddComponent<HeardWorld>();
  auto& heardB = b.GetScene().CreateObject("hud").AddComponent<HeardWorld>();
  a.Bus().Raise(WorldPing{1});
  b.Bus().Raise(WorldPing{2});
  EXPECT_EQ(heardA.pings, std::vector<int>{1});
  EXPECT_EQ(heardB.pings, std::vector<int>{2});

  // Random: the same seed replays the same draws whatever the other world draws meanwhile.
  a.GetRandom().Seed(7);
  b.GetRandom().Seed(7);
  int firstA = a.GetRandom().Range(0, 1 << 30);
  for (int i = 0; i < 5; ++i) b.GetRandom().NextU64();
  b.GetRandom().Seed(7);
  EXPECT_EQ(b.GetRandom().Range(0, 1 << 30), firstA);

  // Registry: each world finds its own object, and a world's own services are its own.
  auto& directorA = a.GetScene().CreateObject("director").AddComponent<Director>();
  EXPECT_EQ(a.Get<Director>(), &directorA);
  EXPECT_EQ(b.Get<Director>(), nullptr);
  auto& directorB = b.GetScene().CreateObject("director").AddComponent<Director>();
  EXPECT_EQ(a.Get<Director>(), &directorA);
  EXPECT_EQ(b.Get<Director>(), &directorB);
  a.Service<Counter>().count = 3;
  EXPECT_EQ(b.Service<Counter>().count, 0);

  // Data folder: each world writes into the folder it opened.
  a.Data().Prefs().SetInt("k", 1);
  b.Data().Prefs().SetInt("k", 2);
  ASSERT_TRUE(a.Data().Prefs().SaveIfDirty());
  ASSERT_TRUE(b.Data().Prefs().SaveIfDirty());
  EXPECT_EQ(DataFolder::Open(dirA.path())->Prefs().GetInt("k"), 1);
  EXPECT_EQ(DataFolder::Open(dirB.path())->Prefs().GetInt("k"), 2);

  // Input: a press in one world is not a press in the other.
  a.GetInput().PressAt({10, 10});
  a.GetInput().BeginFrame();
  b.GetInput().BeginFrame();
  EXPECT_TRUE(a.GetInput().GetMouseButton(0));
  EXPECT_FALSE(b.GetInput().GetMouseButton(0));

  // Time: each world's clock advances only with its own frames.
  a.StepFrames(30);
  b.StepFrames(3);
  EXPECT_EQ(a.GetClock().FrameCount(), 30);
  EXPECT_EQ(b.GetClock().FrameCount(), 3);
  EXPECT_NEAR(a.GetClock().Time(), 0.5, 1e-9);
  EXPECT_NEAR(b.GetClock().Time(), 0.05, 1e-9);
}

TEST(TwoWorlds, PhysicsLabelsAndPoolsSeeOnlyTheirOwnObjects) {
  World a, b;
  auto& physicsA = a.EnablePhysics();
  a.GetScene().CreateObject("crate").AddComponent<Collider>();
  b.GetScene().CreateObject("crate").AddComponent<Collider>();
  b.GetScene().CreateObject("wall").AddComponent<Collider>();
  a.StepFrames(3);
  EXPECT_EQ(physicsA.BodyCount(), 1u);
  EXPECT_EQ(Collider::All(a).size(), 1u);
  EXPECT_EQ(Collider::All(b).size(), 2u);
  EXPECT_EQ(b.Physics(), nullptr);

  b.GetScene().CreateObject("label").AddComponent<WorldLabel>();
  EXPECT_TRUE(WorldLabel::All(a).empty());
  EXPECT_EQ(WorldLabel::All(b).size(), 1u);

  auto& poolA = InstancePool::Create(a.GetScene(), "Enemy");
  EXPECT_EQ(InstancePool::Find(a, "Enemy"), &poolA);
  EXPECT_EQ(InstancePool::Find(b, "Enemy"), nullptr);
  auto& poolB = InstancePool::Create(b.GetScene(), "Enemy");
  EXPECT_NE(&poolB, &poolA);
  EXPECT_EQ(InstancePool::Find(b, "Enemy"), &poolB);
}

TEST(WorldRegistry, ServiceAnswersTheRegisteredObjectElseTheWorldsOwn) {
  World world;
  Counter mine;
  Counter& own = world.Service<Counter>();
  own.count = 1;
  world.Register(&mine);
  EXPECT_EQ(&world.Service<Counter>(), &mine);
  Counter other;
  world.Unregister(&other);  // not the registered one: no effect
  EXPECT_EQ(world.Get<Counter>(), &mine);
  world.Unregister(&mine);
  EXPECT_EQ(world.Get<Counter>(), nullptr);
  EXPECT_EQ(world.Service<Counter>().count, 1);  // the world's own comes back, unchanged
  world.Publish(std::make_shared<const Counter>(Counter{5}));
  EXPECT_EQ(world.Get<Counter>()->count, 5);
}

TEST(WorldData, DataWithoutAnOpenFolderIsAnError) {
  World world;
  EXPECT_FALSE(world.HasData());
  EXPECT_THROW(world.Data(), std::logic_error);
  TempDir dir;
  world.OpenData(dir.path());
  EXPECT_TRUE(world.HasData());
  EXPECT_EQ(world.Data().Path(), dir.path());
  world.CloseData();
  EXPECT_FALSE(world.HasData());
}

namespace {
// A world with two scenes: 0 makes "splash", 1 makes "level" then "car" then "camera".
struct SceneLoading : ::testing::Test {
  World world;
  std::vector<std::string> built;
  void SetUp() override {
    world.AddSceneBuilder(0, [this](World& w, SceneBuild& build) {
      build.Step([this, &w] {
        w.GetScene().CreateObject("splash");
        built.push_back("splash");
      });
    });
    world.AddSceneBuilder(1, [this](World& w, SceneBuild& build) {
      for (const char* name : {"level", "car", "camera"})
        build.Step([this, &w, name] {
          w.GetScene().CreateObject(name);
          built.push_back(name);
        });
    });
  }
  bool Has(const std::string& name) { return world.GetScene().Find(name) != nullptr; }
};

// Starts the game scene's load from its Start and watches it through a routine, as a splash does.
struct Splash : Component {
  std::shared_ptr<SceneLoad> load;
  std::vector<float> progress;
  bool sawDone = false;
  void Start() override {
    load = GetWorld().LoadSceneAsync(1);
    StartRoutine(Watch());
  }
  Routine Watch() {
    auto watched = load;
    while (!watched->IsDone()) {
      progress.push_back(watched->Progress());
      co_await WaitFrames{1};
    }
    sawDone = true;
  }
};
}  // namespace

TEST_F(SceneLoading, LoadSceneReplacesTheSceneAndKeepsObjectsMarkedToSurvive) {
  ASSERT_TRUE(world.LoadScene(0));
  EXPECT_EQ(world.ActiveSceneIndex(), 0);
  auto& kept = world.GetScene().CreateObject("sdk");
  world.GetScene().DontDestroyOnLoad(kept);
  ASSERT_TRUE(world.LoadScene(1));
  EXPECT_EQ(world.ActiveSceneIndex(), 1);
  EXPECT_FALSE(Has("splash"));
  EXPECT_TRUE(Has("sdk"));
  EXPECT_TRUE(Has("level") && Has("car") && Has("camera"));
  EXPECT_EQ(built, (std::vector<std::string>{"splash", "level", "car", "camera"}));
}

TEST_F(SceneLoading, AnUnknownBuildIndexFailsAndLeavesTheSceneAlone) {
  ASSERT_TRUE(world.LoadScene(0));
  LogCapture log;
  EXPECT_FALSE(world.LoadScene(7));
  EXPECT_TRUE(log.Contains(LogLevel::Error, "no scene with build index 7"));
  auto load = world.LoadSceneAsync(7);
  world.StepFrames(1);
  EXPECT_TRUE(load->IsDone());
  EXPECT_TRUE(load->Failed());
  EXPECT_TRUE(Has("splash"));
  EXPECT_EQ(world.ActiveSceneIndex(), 0);
}

// The splash (kept through the load) starts the game scene in the background: the old scene goes
// at the end of that frame, one build step runs each frame after, and the progress it polls rises
// to 1 while the splash keeps running.
TEST_F(SceneLoading, ABackgroundLoadBuildsOverSeveralFramesWithProgress) {
  ASSERT_TRUE(world.LoadScene(0));
  auto& splashObject = world.GetScene().CreateObject("splash screen");
  world.GetScene().DontDestroyOnLoad(splashObject);
  auto& splash = splashObject.AddComponent<Splash>();

  world.StepFrames(1);  // Start asks for the load; the old scene goes at the end of this frame
  ASSERT_TRUE(splash.load);
  EXPECT_FALSE(Has("splash"));
  EXPECT_FALSE(Has("level"));
  EXPECT_FALSE(splash.load->IsDone());
  EXPECT_FLOAT_EQ(splash.load->Progress(), 0.0f);

  world.StepFrames(1);
  EXPECT_TRUE(Has("level"));
  EXPECT_FALSE(Has("car"));
  EXPECT_NEAR(splash.load->Progress(), 1.0f / 3, 1e-6);
  world.StepFrames(2);
  EXPECT_TRUE(splash.load->IsDone());
  EXPECT_FLOAT_EQ(splash.load->Progress(), 1.0f);
  EXPECT_EQ(world.ActiveSceneIndex(), 1);
  EXPECT_TRUE(Has("car") && Has("camera") && Has("splash screen"));

  world.StepFrames(1);  // the routine sees the end on its next frame
  EXPECT_TRUE(splash.sawDone);
  ASSERT_FALSE(splash.progress.empty());
  EXPECT_FLOAT_EQ(splash.progress.front(), 0.0f);
  for (size_t i = 1; i < splash.progress.size(); ++i) EXPECT_GE(splash.progress[i], splash.progress[i - 1]);
  EXPECT_EQ(built, (std::vector<std::string>{"splash", "level", "car", "camera"}));
}

TEST_F(SceneLoading, LoadsAskedForTogetherRunOneAfterTheOther) {
  auto first = world.LoadSceneAsync(0);
  auto second = world.LoadSceneAsync(1);
  for (int i = 0; i < 10 && !second->IsDone(); ++i) world.StepFrames(1);
  EXPECT_TRUE(first->IsDone());
  EXPECT_TRUE(second->IsDone());
  EXPECT_FALSE(Has("splash"));
  EXPECT_TRUE(Has("camera"));
  EXPECT_EQ(world.ActiveSceneIndex(), 1);
}
