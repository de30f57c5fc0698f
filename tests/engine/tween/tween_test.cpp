/*
 * Advances a small world frame by frame and compares positions, callback order and handle states
 * with values worked out by hand. A frame is 1/60 s, so 30 frames are half a second. Tweens are
 * made through Tweens, run by the scene's TweenManager as the world steps, and steered through the
 * returned handle; dropping the handle does not stop the tween. End values are compared exactly
 * and values on the way with a tolerance, because a finished tween must land on its target
 * whatever rounding the frames added up.
 */
#include "engine/core/log.h"
#include "engine/scene/world.h"
#include "engine/tween/tween_manager.h"
#include "engine/tween/tweens.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

using namespace engine;

namespace {
constexpr double kFrame = 1.0 / 60.0;

// Each test gets a fresh world. The references point into it, so world must stay declared before
// them.
struct TweenTest : ::testing::Test {
  World world;
  Scene& scene = world.GetScene();
  GameObject& obj = scene.CreateObject("obj");
  std::vector<std::string> calls;

  // The label is copied into the callback, which may run long after this call; the fixture itself
  // must outlive it.
  auto Record(std::string what) {
    return [this, what] { calls.push_back(what); };
  }
  float X() const { return obj.transform().LocalPosition().x; }
  float Y() const { return obj.transform().LocalPosition().y; }
};

// Heading in degrees of an object's forward axis, unwrapped frame to frame.
struct HeadingTracker {
  // The first sample is a baseline and adds nothing. Later steps are folded into -180 to 180: from
  // 170 to -170 reads as -340 and counts as +20. A turn of more than 180 degrees between two
  // samples would be counted the wrong way round.
  float last = 0, total = 0;
  bool first = true;
  void Sample(const Transform& t) {
    glm::vec3 f = t.Forward();
    float h = glm::degrees(std::atan2(f.x, f.z));
    if (!first) {
      float d = h - last;
      while (d > 180) d -= 360;
      while (d < -180) d += 360;
      total += d;
    }
    first = false;
    last = h;
  }
};

// Makes its tween from inside Update. The position test keeps it from making another once the
// first has finished at x = 1.
struct Spawner : Component {
  Tween made;
  void Update() override {
    if (!made.IsActive() && gameObject().transform().LocalPosition().x == 0)
      made = Tweens::LocalMoveX(gameObject(), 1, 1).SetEase(Ease::Linear);
  }
};
}  // namespace

TEST_F(TweenTest, PositionTweenLandsExactlyOnItsTargetAtItsDuration) {
  obj.transform().SetPosition({1, 1, 1});
  bool done = false;
  auto t = Tweens::Move(obj, {3, -4, 5.25f}, 1.0f).SetEase(Ease::InOutQuad).OnComplete([&] { done = true; });
  world.StepFrames(30);
  EXPECT_NEAR(obj.transform().Position().x, 2, 1e-4f);  // InOutQuad is halfway at half time
  world.StepFrames(29);
  // One frame short of the end: close to the target, but not complete and not on it.
  EXPECT_FALSE(done);
  EXPECT_NE(obj.transform().Position(), glm::vec3(3, -4, 5.25f));
  world.StepFrames(1);
  EXPECT_TRUE(done);
  EXPECT_EQ(obj.transform().Position(), glm::vec3(3, -4, 5.25f));
  EXPECT_FALSE(t.IsActive());
  EXPECT_EQ(TweenManager::Of(scene).ActiveCount(), 0);
}

TEST_F(TweenTest, TweenMadeDuringAFrameFirstMovesOnTheNextFrame) {
  obj.AddComponent<Spawner>();
  world.Step(kFrame);  // Update makes the tween; the tick of this frame leaves it alone
  EXPECT_EQ(X(), 0);
  world.Step(kFrame);
  EXPECT_NEAR(X(), 1.0 / 60, 1e-6);
  // The frame that made the tween does not count, so the 60 moving frames end here.
  world.StepFrames(59);
  EXPECT_EQ(X(), 1);
}

TEST_F(TweenTest, StartValueIsTakenWhenTheDelayEnds) {
  auto t = Tweens::LocalMoveX(obj, 10, 1).SetEase(Ease::Linear).SetDelay(0.5);
  world.StepFrames(15);
  obj.transform().SetLocalPosition({4, 0, 0});  // moved by something else during the delay
  world.StepFrames(15);
  EXPECT_EQ(X(), 4);
  // The delay ended at frame 30 with x at 4, so halfway is 4 + (10 - 4) / 2 = 7. A start taken at
  // creation would give 5.
  world.StepFrames(30);
  EXPECT_NEAR(X(), 7, 1e-4f);
  world.StepFrames(30);
  EXPECT_EQ(X(), 10);
}

TEST_F(TweenTest, SingleAxisTweenLeavesTheOtherAxesFree) {
  Tweens::LocalMoveY(obj, 1, 0.5f).SetEase(Ease::Linear);
  for (int i = 0; i < 30; ++i) {
    // Moves x by hand while the tween runs on y. If the tween wrote back a whole stored vector,
    // these steps would be lost and x would not reach 30 * 0.1 = 3.
    obj.transform().SetLocalPosition(obj.transform().LocalPosition() + glm::vec3(0.1f, 0, 0));
    world.Step(kFrame);
  }
  EXPECT_NEAR(X(), 3, 1e-4f);
  EXPECT_EQ(Y(), 1);
}

TEST_F(TweenTest, SequenceRunsStepsAndCallbackInOrderEvenInOneLongFrame) {
  // The second pass covers the whole 1.25 s sequence in one step, and must give the same order and
  // end values as the frames did.
  for (double frame : {kFrame, 5.0}) {
    SCOPED_TRACE(frame);
    calls.clear();
    obj.transform().SetLocalPosition({0, 0, 0});
    obj.transform().SetLocalScale({1, 1, 1});
    float yWhenScaleStarted = -1;
    auto seq = Tweens::CreateSequence(scene);
    seq.Append(Tweens::LocalMoveY(obj, 1, 0.5f).SetEase(Ease::Linear).OnComplete(Record("up")))
        .AppendCallback([&] {
          calls.push_back("mid");
          // Reads the height at the moment of the callback: 1 proves that the step before it had
          // already written its end value, even within one long frame.
          yWhenScaleStarted = Y();
        })
        .Append(Tweens::Scale(obj, 2, 0.25f).OnStart(Record("scale start")).OnComplete(Record("scale")))
        .Append(Tweens::LocalMoveY(obj, 0, 0.5f).SetEase(Ease::Linear).OnComplete(Record("down")))
        .OnComplete(Record("sequence"));
    EXPECT_DOUBLE_EQ(seq.Duration(), 1.25);
    if (frame == kFrame) {
      world.StepFrames(15);
      EXPECT_NEAR(Y(), 0.5f, 1e-4f);
      EXPECT_TRUE(calls.empty());
      world.StepFrames(45);  // 1.0 s: the last step is half done from where the first ended
      EXPECT_NEAR(Y(), 0.5f, 1e-4f);
      EXPECT_EQ(obj.transform().LocalScale(), glm::vec3(2));
      world.StepFrames(15);
    } else {
      world.Step(frame);
    }
    EXPECT_EQ(calls, (std::vector<std::string>{"up", "mid", "scale start", "scale", "down", "sequence"}));
    EXPECT_EQ(yWhenScaleStarted, 1);
    EXPECT_EQ(Y(), 0);
    EXPECT_FALSE(seq.IsActive());
  }
}

TEST_F(TweenTest, SequenceJoinInsertAndIntervalsPlaceSteps) {
  auto& other = scene.CreateObject("other");
  auto seq = Tweens::CreateSequence(scene);
  // Before the shift: x runs from 0 to 1 s, the joined move from 0 to 0.5, z from 0.25 to 0.75,
  // and the callback sits at 1.5 after the interval. PrependInterval then moves all of it 1 s
  // later, for a length of 2.5.
  seq.Append(Tweens::LocalMoveX(obj, 1, 1).SetEase(Ease::Linear))
      .Join(Tweens::LocalMoveX(other, 2, 0.5f).SetEase(Ease::Linear))  // starts with the move
      .AppendInterval(0.5)
      .AppendCallback(Record("after interval"))
      .Insert(0.25, Tweens::LocalMoveZ(obj, 1, 0.5f).SetEase(Ease::Linear))
      .PrependInterval(1);
  EXPECT_DOUBLE_EQ(seq.Duration(), 2.5);
  world.StepFrames(60);
  EXPECT_EQ(X(), 0);
  world.StepFrames(30);  // 1.5 s: half a second into the shifted timeline
  EXPECT_NEAR(X(), 0.5f, 1e-4f);
  EXPECT_NEAR(other.transform().LocalPosition().x, 2, 1e-4f);
  EXPECT_NEAR(obj.transform().LocalPosition().z, 0.5f, 1e-4f);
  // Frame 149 of 150: the callback at 2.5 s must not come early.
  world.StepFrames(59);
  EXPECT_TRUE(calls.empty());
  world.StepFrames(1);
  EXPECT_EQ(calls, (std::vector<std::string>{"after interval"}));
}

TEST_F(TweenTest, LoopsRestartAndYoyo) {
  struct Case {
    LoopType type;
    int loops;
    std::vector<std::pair<int, float>> frameToX;  // after that many frames
    float end;
  };
  // At frame 75 a quarter of the second loop is done: Restart is at 0.25, Yoyo on its way back at
  // 0.75. An even number of Yoyo loops ends at the start value, hence 0 in the last case.
  const Case cases[] = {
      {LoopType::Restart, 3, {{30, 0.5f}, {75, 0.25f}, {150, 0.5f}}, 1},
      {LoopType::Yoyo, 3, {{30, 0.5f}, {75, 0.75f}, {90, 0.5f}, {150, 0.5f}}, 1},
      {LoopType::Yoyo, 2, {{105, 0.25f}}, 0},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(testing::Message() << static_cast<int>(c.type) << " x" << c.loops);
    obj.transform().SetLocalPosition({0, 0, 0});
    int steps = 0;
    auto t = Tweens::LocalMoveX(obj, 1, 1).SetEase(Ease::Linear).SetLoops(c.loops, c.type).OnStepComplete([&] {
      ++steps;
    });
    int at = 0;
    for (auto [frame, x] : c.frameToX) {
      // The frames in the table count from the tween's start, so only the difference is stepped.
      world.StepFrames(frame - at);
      at = frame;
      EXPECT_NEAR(X(), x, 1e-4f) << "frame " << frame;
    }
    world.StepFrames(c.loops * 60 - at);
    EXPECT_EQ(X(), c.end);
    EXPECT_EQ(steps, c.loops);
    EXPECT_FALSE(t.IsActive());
  }
}

TEST_F(TweenTest, EndlessYoyoKeepsGoingUntilKilled) {
  auto t = Tweens::LocalMoveX(obj, 1, 0.5f).SetEase(Ease::Linear).SetLoops(-1, LoopType::Yoyo);
  // 10.25 s are 20.5 loops of 0.5 s: 20 complete, and the next one, running forward again, is at
  // its middle.
  world.StepSeconds(10.25);
  EXPECT_TRUE(t.IsActive());
  EXPECT_NEAR(X(), 0.5f, 1e-3f);
  EXPECT_EQ(t.CompletedLoops(), 20);
  t.Kill();
  world.StepFrames(10);
  EXPECT_NEAR(X(), 0.5f, 1e-3f);
}

TEST_F(TweenTest, EndlessBobbingSequenceRestartsFromItsStart) {
  // Up in OutQuad, down in InQuad, forever: every loop starts again at the rest height.
  auto seq = Tweens::CreateSequence(scene);
  // Relative targets are offsets from where the step starts: +1, then -1, which brings each loop
  // back to the rest height.
  seq.Append(Tweens::LocalMoveY(obj, 1, 0.5f).SetEase(Ease::OutQuad).SetRelative())
      .Append(Tweens::LocalMoveY(obj, -1, 0.5f).SetEase(Ease::InQuad).SetRelative())
      .SetLoops(-1);
  world.StepFrames(15);
  float quarter = Y();
  EXPECT_NEAR(quarter, 0.75f, 1e-4f);
  // Seven whole loops later the phase is the same, so any drift from adding up the offsets would
  // show as a different height.
  world.StepFrames(60 * 7);
  EXPECT_NEAR(Y(), quarter, 1e-4f);
  // Frame 480, the end of the eighth loop.
  world.StepFrames(45);
  EXPECT_NEAR(Y(), 0, 1e-4f);
  seq.Kill();
}

TEST_F(TweenTest, RotationBeyond360TurnsTheLongWayThroughFullCircles) {
  HeadingTracker heading;
  float yawAtTwoThirds = -1;
  // 540 degrees over 24 frames is 22.5 a frame, small enough for the tracker to follow.
  auto t = Tweens::LocalRotate(obj, {0, 540, 0}, 0.4f, RotateMode::FastBeyond360).SetEase(Ease::Linear);
  for (int i = 0; i < 24; ++i) {
    world.Step(kFrame);
    heading.Sample(obj.transform());
    if (i == 15) yawAtTwoThirds = obj.transform().LocalEulerAngles().y;  // 16 frames: 360 degrees
  }
  // Sampling began after the first step, so the tracker has 23 of the 24 turns and the missing
  // 22.5 degrees are added.
  EXPECT_NEAR(heading.total + 540.0f / 24, 540, 1e-2f);  // the first sample is the first frame's turn
  // A full circle may read as just above 0 or just below 360.
  EXPECT_TRUE(std::abs(yawAtTwoThirds) < 1e-2f || std::abs(yawAtTwoThirds - 360) < 1e-2f);
  EXPECT_NEAR(obj.transform().LocalEulerAngles().y, 180, 1e-2f);

  // The short way to the same orientation is half a turn.
  obj.transform().SetLocalEulerAngles({0, 0, 0});
  HeadingTracker shortWay;
  shortWay.Sample(obj.transform());
  Tweens::LocalRotate(obj, {0, 540, 0}, 0.4f).SetEase(Ease::Linear);
  for (int i = 0; i < 24; ++i) {
    world.Step(kFrame);
    shortWay.Sample(obj.transform());
  }
  // Both directions are equally short for half a turn, so the sign is left open.
  EXPECT_NEAR(std::abs(shortWay.total), 180, 1e-2f);

  // Remembered yaw + 360 from 270 is exactly one turn.
  obj.transform().SetLocalEulerAngles({0, 270, 0});
  HeadingTracker turn;
  // Sampled before the first step this time, so the total needs no correction.
  turn.Sample(obj.transform());
  Tweens::LocalRotate(obj, {0, 630, 0}, 0.5f, RotateMode::FastBeyond360).SetEase(Ease::Linear);
  for (int i = 0; i < 30; ++i) {
    world.Step(kFrame);
    turn.Sample(obj.transform());
  }
  EXPECT_NEAR(turn.total, 360, 1e-2f);
}

TEST_F(TweenTest, KillByTargetStopsEveryTweenOfThatObjectOnly) {
  auto& other = scene.CreateObject("other");
  auto a = Tweens::LocalMoveX(obj, 1, 1).OnComplete(Record("a"));
  auto b = Tweens::Scale(obj, 2, 1);
  auto seq = Tweens::CreateSequence(scene);
  // The first step moves the other object and the second, still waiting when the kill comes, moves
  // obj.
  seq.Append(Tweens::LocalMoveZ(other, 1, 0.2f)).Append(Tweens::LocalMoveY(obj, 1, 0.2f));
  auto o = Tweens::LocalMoveX(other, 1, 1);
  float alpha = 0;
  // A setter tween has no object of its own; the link is what lets a kill by object find it.
  auto linked = Tweens::Float(scene, 0, 1, 1, [&](float v) { alpha = v; }).SetLink(obj);
  world.StepFrames(10);
  EXPECT_TRUE(Tweens::IsTweening(obj));
  // The two tweens on obj, the linked one, and one for the sequence's step on obj.
  EXPECT_EQ(Tweens::Kill(obj), 4);
  float x = X(), y = Y(), a0 = alpha;
  world.StepFrames(60);
  EXPECT_EQ(X(), x);
  EXPECT_EQ(Y(), y);
  EXPECT_EQ(alpha, a0);
  EXPECT_TRUE(calls.empty());
  EXPECT_FALSE(Tweens::IsTweening(obj));
  EXPECT_EQ(other.transform().LocalPosition().x, 1);  // untouched by the kill

  // Kill(complete) jumps to the end and runs the completion callbacks.
  auto c = Tweens::LocalMoveX(obj, 5, 1).OnComplete(Record("c"));
  world.StepFrames(2);
  Tweens::Kill(obj, true);
  EXPECT_EQ(X(), 5);
  EXPECT_EQ(calls, (std::vector<std::string>{"c"}));
}

TEST_F(TweenTest, HandleKillPauseAndPlay) {
  auto t = Tweens::LocalMoveX(obj, 1, 1).SetEase(Ease::Linear);
  world.StepFrames(30);
  t.Pause();
  EXPECT_FALSE(t.IsPlaying());
  world.StepFrames(30);
  // Time spent paused does not count: 30 frames before and 15 after the pause make 0.75 below.
  EXPECT_NEAR(X(), 0.5f, 1e-4f);
  t.Play();
  world.StepFrames(15);
  EXPECT_NEAR(X(), 0.75f, 1e-4f);
  t.Kill();
  EXPECT_FALSE(t.IsActive());
  // The position must stay at 0.75: completing through a dead handle may not jump to the end.
  t.Kill(true);  // a dead handle is harmless
  world.StepFrames(5);
  EXPECT_NEAR(X(), 0.75f, 1e-4f);
  Tween never;
  never.Kill();
  EXPECT_FALSE(never.IsActive());
}

TEST_F(TweenTest, DestroyedTargetStopsTheTweenWithoutTouchingIt) {
  auto* doomed = &scene.CreateObject("doomed");
  int updates = 0;
  bool completed = false;
  auto t = Tweens::Move(*doomed, {10, 0, 0}, 1).OnUpdate([&] { ++updates; }).OnComplete([&] { completed = true; });
  auto seq = Tweens::CreateSequence(scene);
  seq.Append(Tweens::Scale(*doomed, 3, 0.5f)).Append(Tweens::LocalMoveX(obj, 2, 0.5f)).OnComplete(Record("seq"));
  struct Box : Component {
    float v = 0;
  };
  auto& box = doomed->AddComponent<Box>();
  // The setter writes through a reference to the component, so the link must end the tween before
  // the component is freed.
  auto linked = Tweens::Float(scene, 0, 1, 1, [&box](float v) { box.v = v; }).SetLink(box);
  world.StepFrames(10);
  EXPECT_EQ(updates, 10);
  scene.Destroy(*doomed);
  EXPECT_FALSE(t.IsActive());  // already while it waits for the end of the frame
  world.StepFrames(1);         // freed at the end of this frame
  world.StepFrames(80);
  // Still the 10 updates from before Destroy, and no completion: a lost target ends the tween
  // without running its callbacks.
  EXPECT_EQ(updates, 10);
  EXPECT_FALSE(completed);
  EXPECT_FALSE(linked.IsActive());
  // The sequence drops the step of the dead object and goes on with the rest.
  EXPECT_EQ(X(), 2);
  EXPECT_EQ(calls, (std::vector<std::string>{"seq"}));
}

TEST_F(TweenTest, TargetFreedInsideItsOwnCallbackIsNotTouchedAfterwards) {
  // A loop callback that tears the object down at once (a scene unload does this) must not be
  // followed by the frame's write to the freed transform.
  auto* doomed = &scene.CreateObject("doomed");
  // The first loop ends after 6 frames with two still to come, so the manager is in the middle of
  // this tween when its target goes.
  Tweens::LocalMoveX(*doomed, 1, 0.1f).SetLoops(3).OnStepComplete([&] {
    scene.Destroy(*doomed);
    // Frees the object now, inside the tick, instead of at the end of the frame.
    scene.FlushDestroyed();
  });
  world.StepFrames(30);
  EXPECT_EQ(TweenManager::Of(scene).ActiveCount(), 0);
}

TEST_F(TweenTest, YoyoSequencePlaysBackAndRunsCallbacksGoingForward) {
  auto seq = Tweens::CreateSequence(scene);
  // Forward for 1 s, back for 1 s, forward again. The callback at the end of the timeline runs at
  // 1 s and 3 s, and not on the way back.
  seq.Append(Tweens::LocalMoveX(obj, 1, 1).SetEase(Ease::Linear)).AppendCallback(Record("end")).SetLoops(3, LoopType::Yoyo);
  world.StepFrames(90);
  EXPECT_NEAR(X(), 0.5f, 1e-4f);
  EXPECT_EQ(calls.size(), 1u);
  world.StepFrames(60);
  EXPECT_NEAR(X(), 0.5f, 1e-4f);
  world.StepFrames(30);
  EXPECT_EQ(X(), 1);
  EXPECT_EQ(calls.size(), 2u);
  EXPECT_FALSE(seq.IsActive());
}

TEST_F(TweenTest, KillWithCompleteEndsAnEndlessTweenAtTheEndOfItsLoop) {
  int completed = 0;
  auto t = Tweens::LocalMoveX(obj, 1, 1).SetEase(Ease::Linear).SetLoops(-1).OnComplete([&] { ++completed; });
  world.StepFrames(150);
  // An endless tween has no last loop, so completing it, here at 2.5 loops, means finishing the
  // current one.
  t.Kill(true);
  EXPECT_EQ(X(), 1);
  EXPECT_EQ(completed, 1);
  EXPECT_FALSE(t.IsActive());
}

TEST_F(TweenTest, GameTimeStopsWithTheTimeScaleUnscaledDoesNot) {
  auto& other = scene.CreateObject("other");
  Tweens::LocalMoveX(obj, 1, 1).SetEase(Ease::Linear);
  Tweens::LocalMoveX(other, 1, 1).SetEase(Ease::Linear).SetUnscaled();
  bool called = false;
  // Falls due after 30 frames of real time even though the game clock stands still.
  Tweens::DelayedCall(scene, 0.5, [&] { called = true; }).SetUnscaled();
  world.GetClock().SetTimeScale(0);
  world.StepFrames(30);
  EXPECT_EQ(X(), 0);
  EXPECT_NEAR(other.transform().LocalPosition().x, 0.5f, 1e-4f);
  EXPECT_TRUE(called);
  world.GetClock().SetTimeScale(0.5);
  // At half speed, 60 frames give the scaled tween 0.5 s; the unscaled one finished long before.
  world.StepFrames(60);
  EXPECT_NEAR(X(), 0.5f, 1e-4f);
  EXPECT_EQ(other.transform().LocalPosition().x, 1);
}

TEST_F(TweenTest, SetterTweensForNumbersCountersAndAlpha) {
  std::vector<int> seen;
  Tweens::Int(scene, 0, 5, 0.5f, [&](int v) { seen.push_back(v); }).SetEase(Ease::Linear);
  glm::vec4 colour{0.2f, 0.4f, 0.6f, 1};
  Tweens::Alpha(scene, [&] { return colour; }, [&](glm::vec4 c) { colour = c; }, 0, 0.5f);
  glm::vec3 v{0};
  Tweens::To(scene, [&] { return v; }, [&](glm::vec3 n) { v = n; }, glm::vec3(1, 2, 3), 0.5f);
  world.StepFrames(30);
  // 30 frames but six entries: the setter is called when the whole number changes, not on every
  // frame.
  EXPECT_EQ(seen, (std::vector<int>{0, 1, 2, 3, 4, 5}));
  // Red, green and blue must come back bit for bit; only alpha is tweened.
  EXPECT_EQ(colour, glm::vec4(0.2f, 0.4f, 0.6f, 0));
  EXPECT_EQ(v, glm::vec3(1, 2, 3));
}

TEST_F(TweenTest, PathTweenFollowsTheArcAndLandsOnTheLastPoint) {
  glm::vec3 from{0, 0, 0}, to{4, 0, 0};
  // The middle point is half the distance above the centre: (2, 2, 0) for a distance of 4.
  glm::vec3 mid = (from + to) * 0.5f + glm::vec3(0, glm::length(to - from) * 0.5f, 0);
  float highest = 0;
  Tweens::MovePath(obj, {from, mid, to}, 0.3f).SetEase(Ease::OutQuad).OnUpdate([&] {
    highest = std::max(highest, obj.transform().Position().y);
  });
  world.StepFrames(18);
  EXPECT_EQ(obj.transform().Position(), to);
  // Frames need not fall exactly on the top of the arc, hence the tolerance.
  EXPECT_NEAR(highest, 2, 0.05f);
}

TEST_F(TweenTest, ThrowingCallbackIsLoggedAndTheGameGoesOn) {
  LogCapture log;
  Tweens::LocalMoveX(obj, 1, 0.1f).OnComplete([] { throw std::runtime_error("boom"); });
  // The exception must not leave the step, and the end value must be in place although the
  // completion callback threw.
  world.StepFrames(10);
  EXPECT_TRUE(log.Contains(LogLevel::Error, "boom"));
  EXPECT_EQ(X(), 1);
}

TEST_F(TweenTest, SequenceRefusesStepsThatAlreadyRan) {
  LogCapture log;
  auto running = Tweens::LocalMoveX(obj, 1, 1);
  world.StepFrames(2);
  auto seq = Tweens::CreateSequence(scene);
  // The refused tween adds no length to the sequence and keeps running on its own.
  seq.Append(running);
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "already run"));
  EXPECT_DOUBLE_EQ(seq.Duration(), 0);
  EXPECT_TRUE(running.IsActive());
}
