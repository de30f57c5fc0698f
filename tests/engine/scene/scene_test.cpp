/*
 * Checks the scene's object model by having small components write their callbacks to a shared
 * list or counter, then comparing that record with the expected order. Adding a component to an
 * active object or switching an object on or off runs its callbacks at once, while Start, Update
 * and LateUpdate need a world step. Destroying only marks an object, which is freed at the end of
 * the step or by FlushDestroyed. The cases build on this to cover changes made in the middle of an
 * update, routines, bus listeners, component lookup, profiling and transforms.
 */
#include "engine/core/log.h"
#include "engine/scene/world.h"

#include <gtest/gtest.h>

#include <chrono>
#include <utility>

#include <glm/gtc/epsilon.hpp>

using namespace engine;

namespace {
// Shared by every Probe and cleared by the fixture before each test; entries look like "p.Awake".
std::vector<std::string> g_calls;

struct Probe : Component {
  std::string id;
  explicit Probe(std::string i) : id(std::move(i)) {}
  void Awake() override { g_calls.push_back(id + ".Awake"); }
  void OnEnable() override { g_calls.push_back(id + ".OnEnable"); }
  void Start() override { g_calls.push_back(id + ".Start"); }
  void Update() override { g_calls.push_back(id + ".Update"); }
  void OnDisable() override { g_calls.push_back(id + ".OnDisable"); }
  void OnDestroy() override { g_calls.push_back(id + ".OnDestroy"); }
};

struct Ticker : Component {
  int ticks = 0;
  RoutineId Begin() {
    // The component is passed as a parameter, not captured: a coroutine's parameters live in its
    // frame, while captures live in the lambda object, which is gone once this statement ends.
    return StartRoutine([](Ticker& t) -> Routine {
      for (;;) {
        ++t.ticks;
        co_await WaitFrames{1};
      }
    }(*this));
  }
};

struct Heard {
  int n;
};
struct Listener : Component {
  int heard = 0;
  Listener() {
    ListenWhileActive<Heard>([this](const Heard&) { ++heard; });
  }
};

struct SceneTest : ::testing::Test {
  World world;
  Scene& scene = world.GetScene();
  void SetUp() override { g_calls.clear(); }
};
}  // namespace

TEST_F(SceneTest, LifecycleOrderParentsFirstAndStartBeforeFirstUpdate) {
  auto& parent = scene.CreateObject("parent");
  auto& child = scene.CreateObject("child", &parent.transform());
  parent.AddComponent<Probe>("p");
  child.AddComponent<Probe>("c");
  EXPECT_EQ(g_calls, (std::vector<std::string>{"p.Awake", "p.OnEnable", "c.Awake", "c.OnEnable"}));
  g_calls.clear();
  world.Step(1.0 / 60);
  // All Starts run before the first Update, not Start and Update object by object.
  EXPECT_EQ(g_calls, (std::vector<std::string>{"p.Start", "c.Start", "p.Update", "c.Update"}));
}

// Every step runs objects in creation order and an object's components in the order they were
// added, whenever they were added or turned back on; a re-parented object keeps its place.
TEST_F(SceneTest, FrameOrderIsCreationOrderWhateverHappenedSince) {
  auto& first = scene.CreateObject("first");
  auto& second = scene.CreateObject("second");
  auto& third = scene.CreateObject("third");
  first.AddComponent<Probe>("a");
  second.AddComponent<Probe>("b");
  third.AddComponent<Probe>("c");
  world.Step(1.0 / 60);
  second.SetActive(false);
  first.AddComponent<Probe>("a2");  // added late, but runs at its object's place
  // Runs a2's Start now, so that the last step records updates alone.
  world.Step(1.0 / 60);
  second.SetActive(true);
  first.transform().SetParent(&third.transform());
  g_calls.clear();
  world.Step(1.0 / 60);
  EXPECT_EQ(g_calls, (std::vector<std::string>{"a.Update", "a2.Update", "b.Update", "c.Update"}));
}

// A walk holds plain pointers, so nothing may be freed under it: objects unloaded or handed back
// (a generation bump, as a pool does) during an update are skipped for the rest of the walk and
// freed once it ends.
TEST_F(SceneTest, UnloadingOrPoolingDuringAnUpdateSkipsTheRestSafely) {
  struct Unloader : Component {
    Handle<GameObject> pooled;
    // The keeper was created first, so its Update comes before those of pooled and level, and both
    // are still waiting in the walk when this runs.
    void Update() override {
      g_calls.push_back("unload");
      if (auto* p = pooled.Get()) p->BumpGeneration();
      // Cleared so that the second step bumps nothing and pooled gets its Update then.
      pooled.Reset();
      gameObject().GetScene().Unload();
    }
  };
  auto& keeper = scene.CreateObject("keeper");
  scene.DontDestroyOnLoad(keeper);
  auto& pooled = scene.CreateObject("pooled");
  scene.DontDestroyOnLoad(pooled);
  keeper.AddComponent<Unloader>().pooled = pooled.GetHandle();
  pooled.AddComponent<Probe>("pooled");
  scene.CreateObject("level").AddComponent<Probe>("level");
  world.Step(1.0 / 60);
  EXPECT_EQ(std::count(g_calls.begin(), g_calls.end(), "level.Update"), 0);
  EXPECT_EQ(std::count(g_calls.begin(), g_calls.end(), "pooled.Update"), 0);
  EXPECT_EQ(std::count(g_calls.begin(), g_calls.end(), "level.OnDestroy"), 1);
  EXPECT_EQ(scene.ObjectCount(), 2);
  g_calls.clear();
  world.Step(1.0 / 60);
  // No pooled.Start here: it ran in the first step, before any Update and so before the bump.
  EXPECT_EQ(g_calls, (std::vector<std::string>{"unload", "pooled.Update"}));
}

// The profile says which step a frame's time went to and what it made and freed; off, it stays
// untouched, so a normal frame reads no clock.
TEST_F(SceneTest, AFrameProfileChargesTheStepThatDidTheWork) {
  struct Spawner : Component {
    int left = 3;
    void Update() override {
      // left stays at 0 after the first Update, so the three objects are made in one step only.
      for (; left > 0; --left) gameObject().GetScene().CreateObject("made");
    }
  };
  struct Slow : Component {
    void LateUpdate() override {
      // Busy-waits on the clock so that LateUpdate takes at least 5 ms, the 0.005 s checked below.
      auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(5);
      while (std::chrono::steady_clock::now() < until) {
      }
      if (auto* doomed = gameObject().GetScene().Find("doomed")) gameObject().GetScene().Destroy(*doomed);
    }
  };
  scene.CreateObject("doomed");
  scene.CreateObject("spawner").AddComponent<Spawner>();
  world.Step(1.0 / 60);
  EXPECT_EQ(scene.LastFrameProfile().objectsMade, 0u) << "profiled with profiling off";

  scene.SetProfiling(true);
  scene.CreateObject("slow").AddComponent<Slow>();
  world.Step(1.0 / 60);
  const FrameProfile& p = scene.LastFrameProfile();
  EXPECT_GE(p.seconds[FrameProfile::kLate], 0.005);
  FrameProfile byHand;
  byHand.seconds[FrameProfile::kRoutines] = 0.002;
  byHand.seconds[FrameProfile::kDestroy] = 0.001;
  EXPECT_STREQ(FrameProfile::Name(byHand.Heaviest()), "routines");
  // The Spawner used up its three in the first step and slow was created between steps, so this
  // frame made none; the one freed is doomed.
  EXPECT_EQ(p.objectsMade, 0u);
  EXPECT_EQ(p.objectsFreed, 1u);
  EXPECT_EQ(scene.ObjectsFreed(), 1u);
  // The running total counts with profiling off as well: doomed, spawner, three made and slow give
  // 6.
  EXPECT_EQ(scene.ObjectsMade(), 6u);
}

// GetComponent remembers its answers per object: a component added or destroyed since changes
// the answer, a miss included, and an interface is found through whichever component has it.
TEST_F(SceneTest, GetComponentAnswersFollowAddedAndDestroyedComponents) {
  struct Tagged {
    virtual ~Tagged() = default;
  };
  struct First : Component {};
  struct Second : First, Tagged {};
  auto& o = scene.CreateObject("o");
  // Both misses are asked for first, so a stale remembered miss would show up in the checks after
  // Second is added.
  EXPECT_EQ(o.GetComponent<First>(), nullptr);
  EXPECT_EQ(o.GetComponent<Tagged>(), nullptr);
  auto& second = o.AddComponent<Second>();
  EXPECT_EQ(o.GetComponent<First>(), &second);
  // Tagged is not a Component, and as a second base it sits at its own offset; the cast gives the
  // adjusted address to compare with.
  EXPECT_EQ(o.GetComponent<Tagged>(), static_cast<Tagged*>(&second));
  auto& first = o.AddComponent<First>();
  EXPECT_EQ(o.GetComponent<First>(), &second) << "the first added stays the answer";
  scene.Destroy(second);
  EXPECT_EQ(o.GetComponent<First>(), &second) << "still attached until the end of the frame";
  world.Step(1.0 / 60);
  EXPECT_EQ(o.GetComponent<First>(), &first);
  EXPECT_EQ(o.GetComponent<Tagged>(), nullptr);
  EXPECT_EQ(std::as_const(o).GetComponent<const First>(), &first);
}

TEST_F(SceneTest, InactiveObjectsAwakeLateAndDeactivationReachesChildren) {
  auto& parent = scene.CreateObject("parent");
  // Off before the child exists, so the child's Probe is added without Awake.
  parent.SetActive(false);
  auto& child = scene.CreateObject("child", &parent.transform());
  child.AddComponent<Probe>("c");
  EXPECT_TRUE(g_calls.empty());
  EXPECT_FALSE(child.ActiveInHierarchy());
  world.Step(1.0 / 60);
  EXPECT_TRUE(g_calls.empty());
  parent.SetActive(true);
  EXPECT_EQ(g_calls, (std::vector<std::string>{"c.Awake", "c.OnEnable"}));
  g_calls.clear();
  parent.SetActive(false);
  EXPECT_EQ(g_calls, (std::vector<std::string>{"c.OnDisable"}));
}

TEST_F(SceneTest, DestroyIsDeferredToTheEndOfTheFrameAndHandlesGoEmpty) {
  auto& obj = scene.CreateObject("car");
  auto& probe = obj.AddComponent<Probe>("x");
  auto& child = scene.CreateObject("wheel", &obj.transform());
  auto objHandle = obj.GetHandle();
  auto childHandle = child.GetHandle();
  auto compHandle = probe.HandleAs<Probe>();
  world.Step(1.0 / 60);
  g_calls.clear();
  scene.Destroy(obj);
  EXPECT_TRUE(objHandle.Valid());  // still there until the frame ends
  EXPECT_EQ(g_calls, (std::vector<std::string>{"x.OnDisable"}));
  scene.FlushDestroyed();
  EXPECT_EQ(g_calls.back(), "x.OnDestroy");
  EXPECT_FALSE(objHandle.Valid());
  EXPECT_FALSE(childHandle.Valid());
  EXPECT_FALSE(compHandle.Valid());
  EXPECT_EQ(compHandle.Get(), nullptr);
  EXPECT_EQ(scene.ObjectCount(), 0);
}

TEST_F(SceneTest, DestroyingFromAnUpdateIsSafe) {
  struct Killer : Component {
    Handle<GameObject> victim;
    void Update() override {
      if (auto* v = victim.Get()) v->GetScene().Destroy(*v);
      // The component destroys its own object and carries on: deferred destruction keeps this
      // valid for the next line.
      gameObject().GetScene().Destroy(gameObject());
      // A new object made mid-walk starts next frame.
      gameObject().GetScene().CreateObject("spawned").AddComponent<Probe>("s");
    }
  };
  auto& a = scene.CreateObject("a");
  auto& b = scene.CreateObject("b");
  b.AddComponent<Probe>("b");
  a.AddComponent<Killer>().victim = b.GetHandle();
  world.Step(1.0 / 60);
  // a was created first, so b was marked before its turn came and is skipped.
  EXPECT_EQ(std::count(g_calls.begin(), g_calls.end(), "b.Update"), 0);
  world.Step(1.0 / 60);
  // a and b were freed at the end of the first step and the Killer ran once, leaving the one
  // object it made.
  EXPECT_EQ(scene.ObjectCount(), 1);
  EXPECT_NE(std::find(g_calls.begin(), g_calls.end(), "s.Update"), g_calls.end());
}

TEST_F(SceneTest, RoutinesStopWhenTheirObjectIsDeactivatedOrDestroyed) {
  auto& obj = scene.CreateObject("lamp");
  auto& t = obj.AddComponent<Ticker>();
  t.Begin();
  world.StepFrames(3);
  // The routine runs up to its first wait inside Begin, which is one tick, and each of the three
  // frames adds one: 1 + 3 = 4.
  EXPECT_EQ(t.ticks, 4);
  obj.SetActive(false);
  world.StepFrames(3);
  EXPECT_EQ(t.ticks, 4);
  EXPECT_EQ(t.StartRoutine([]() -> Routine { co_return; }()), 0u);  // inactive objects start nothing
  obj.SetActive(true);
  t.Begin();
  world.StepFrames(1);
  // 4, plus one at Begin, plus one frame. Had the stopped routine resumed on reactivation, this
  // would be 7.
  EXPECT_EQ(t.ticks, 6);
  scene.Destroy(obj);
  world.StepFrames(2);
  EXPECT_EQ(scene.Routines().Count(), 0);
}

TEST_F(SceneTest, BusListenersFollowTheActiveFlag) {
  auto& obj = scene.CreateObject("hud");
  auto& l = obj.AddComponent<Listener>();
  world.Bus().Raise(Heard{1});
  obj.SetActive(false);
  world.Bus().Raise(Heard{2});
  obj.SetActive(true);
  world.Bus().Raise(Heard{3});
  // Events 1 and 3 arrived; 2 was raised while the object was off and is not delivered later.
  EXPECT_EQ(l.heard, 2);
  scene.Destroy(obj);
  scene.FlushDestroyed();
  world.Bus().Raise(Heard{4});
  EXPECT_EQ(world.Bus().ListenerCount<Heard>(), 0);
}

TEST_F(SceneTest, TransformsComposeWithTheLeftHandedConvention) {
  auto& parent = scene.CreateObject("parent");
  auto& child = scene.CreateObject("child", &parent.transform());
  parent.transform().SetLocalPosition({10, 0, 0});
  parent.transform().SetLocalEulerAngles({0, 90, 0});  // a right turn
  child.transform().SetLocalPosition({0, 0, 1});       // one metre ahead of the parent
  glm::vec3 p = child.transform().Position();
  // A yaw of 90 turns the child's (0, 0, 1) into (1, 0, 0); adding the parent's (10, 0, 0) gives x
  // = 11, z = 0.
  EXPECT_NEAR(p.x, 11, 1e-5);
  EXPECT_NEAR(p.z, 0, 1e-5);
  EXPECT_NEAR(parent.transform().Forward().x, 1, 1e-5);
  glm::vec3 e = child.transform().EulerAngles();
  EXPECT_NEAR(e.y, 90, 1e-3);
  // Re-parenting keeps the world pose.
  child.transform().SetParent(nullptr);
  EXPECT_NEAR(child.transform().Position().x, 11, 1e-5);
  EXPECT_EQ(parent.transform().Find("child"), nullptr);
  // The round trip must return the same four components, sign included, to within 1e-4: q and -q
  // are the same rotation but would fail here. The ternary makes a match 0 and a mismatch 1.
  EXPECT_NEAR(glm::length(engine::EulerToQuat(engine::QuatToEuler(engine::EulerToQuat({30, 40, 50}))) -
                          engine::EulerToQuat({30, 40, 50}) ) < 1e-4 ? 0 : 1, 0, 0);
}

TEST_F(SceneTest, UnloadKeepsPersistentObjects) {
  auto& keep = scene.CreateObject("GameLauncher");
  scene.DontDestroyOnLoad(keep);
  scene.CreateObject("level");
  scene.Unload();
  // Outside an update, Unload needs no step or flush: the count is already right when it returns.
  EXPECT_EQ(scene.ObjectCount(), 1);
  EXPECT_EQ(scene.Find("GameLauncher"), &keep);
}

// The move counter the UI's over-a-button answer keys on belongs to one scene: another world's
// moves leave it alone, and a parent's move counts for its children too.
TEST(SceneTransformChanges, CountOnlyTheirOwnScenesMoves) {
  World world, other;
  Scene& scene = world.GetScene();
  auto& parent = scene.CreateObject("Parent");
  auto& child = scene.CreateObject("Child", &parent.transform());
  auto& stranger = other.GetScene().CreateObject("Stranger");
  // Taken after all objects exist, so any changes from creating and parenting them are already in
  // the baseline.
  const uint64_t before = scene.TransformChanges(), childBefore = child.transform().Version();
  stranger.transform().SetLocalPosition({5, 0, 0});
  EXPECT_EQ(scene.TransformChanges(), before);
  EXPECT_GT(other.GetScene().TransformChanges(), 0u);
  parent.transform().SetLocalPosition({1, 0, 0});
  EXPECT_GT(scene.TransformChanges(), before);
  EXPECT_GT(child.transform().Version(), childBefore);
  const uint64_t moved = scene.TransformChanges();
  (void)parent.transform().Position();  // reading moves nothing
  EXPECT_EQ(scene.TransformChanges(), moved);
}
