// Cost of one frame of the tween manager with many tweens running at once (a bonus route full of
// bobbing pick-ups, a screen of animated icons).
#include "engine/scene/world.h"
#include "engine/tween/tween_manager.h"
#include "engine/tween/tweens.h"

#include <benchmark/benchmark.h>

#include <vector>

using namespace engine;

namespace {
void BM_ThousandTransformTweensPerFrame(benchmark::State& state) {
  World world;
  Scene& scene = world.GetScene();
  std::vector<GameObject*> objects;
  for (int i = 0; i < 1000; ++i) {
    auto& o = scene.CreateObject("item");
    // The index modulo 4 gives each kind of tween 250 of the thousand objects, so the measured
    // frame mixes local and world moves, rotation and scale with several easings.
    switch (i % 4) {
      case 0: Tweens::LocalMoveY(o, 1, 0.5f).SetLoops(-1, LoopType::Yoyo); break;
      case 1: Tweens::LocalRotate(o, {0, 360, 0}, 1, RotateMode::FastBeyond360).SetEase(Ease::Linear).SetLoops(-1); break;
      case 2: Tweens::Scale(o, 1.2f, 0.3f).SetEase(Ease::OutBack).SetLoops(-1, LoopType::Yoyo); break;
      default: Tweens::Move(o, {3, 0, 3}, 2).SetEase(Ease::InOutSine).SetLoops(-1, LoopType::Yoyo); break;
    }
  }
  // One step before the timed loop keeps the work of the first frame after creation out of the
  // measurement.
  world.Step(1.0 / 60);
  for (auto _ : state) world.Step(1.0 / 60);
  // Read after the last timed step, so it reports the tweens still active at the end, not the
  // number created.
  state.counters["tweens"] = TweenManager::Of(scene).ActiveCount();
}
BENCHMARK(BM_ThousandTransformTweensPerFrame)->Unit(benchmark::kMicrosecond);

void BM_ThousandSequencesPerFrame(benchmark::State& state) {
  World world;
  Scene& scene = world.GetScene();
  for (int i = 0; i < 1000; ++i) {
    auto& o = scene.CreateObject("indicator");
    // The relative moves of +1 and -1 cancel, so a pass ends at the height where it began. Two
    // halves of 0.5 s make a pass of about 60 steps.
    Tweens::CreateSequence(scene)
        .Append(Tweens::LocalMoveY(o, 1, 0.5f).SetEase(Ease::OutQuad).SetRelative())
        .Append(Tweens::LocalMoveY(o, -1, 0.5f).SetEase(Ease::InQuad).SetRelative())
        .SetLoops(-1);
  }
  world.Step(1.0 / 60);
  for (auto _ : state) world.Step(1.0 / 60);
  state.counters["sequences"] = TweenManager::Of(scene).ActiveCount();
}
BENCHMARK(BM_ThousandSequencesPerFrame)->Unit(benchmark::kMicrosecond);
}  // namespace
