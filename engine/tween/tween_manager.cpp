#include "engine/tween/tween_manager.h"

#include "engine/core/clock.h"
#include "engine/scene/scene.h"
#include "engine/scene/world.h"

#include <algorithm>

namespace engine {
namespace {
// Held by the scene's world. The scene's end-of-frame hook owns the manager; this only finds it
// again, and it expires with the scene.
struct TweenManagerSlot {
  std::weak_ptr<TweenManager> manager;
};
}  // namespace

TweenManager* TweenManager::Find(Scene& scene) {
  auto live = scene.GetWorld().Service<TweenManagerSlot>().manager.lock();
  return live.get();
}

TweenManager& TweenManager::Of(Scene& scene) {
  if (auto* m = Find(scene)) return *m;
  auto manager = std::make_shared<TweenManager>(scene.GetClock());
  scene.GetWorld().Service<TweenManagerSlot>().manager = manager;
  scene.AddEndOfFrameHook([manager] { manager->Tick(); });
  return *manager;
}

void TweenManager::Add(const std::shared_ptr<detail::TweenCore>& tween) {
  tween->manager = this;
  tween->createdFrame = _clock.FrameCount();
  _tweens.push_back(tween);
}

void TweenManager::Tick() {
  if (_ticking) return;
  _ticking = true;
  int64_t frame = _clock.FrameCount();
  double game = _clock.DeltaTime();
  double unscaled = _clock.UnscaledDeltaTime();
  // Index loop over the count at the start: callbacks may add tweens (they wait for next frame).
  size_t count = _tweens.size();
  for (size_t i = 0; i < count; ++i) {
    std::shared_ptr<detail::TweenCore> t = _tweens[i];
    if (t->killed || t->parent || t->paused || t->createdFrame >= frame) continue;
    double dt = t->timeMode == TimeMode::Unscaled ? unscaled : game;
    t->GotoElapsed(t->elapsed + dt);
    if (t->complete) t->killed = true;
  }
  _ticking = false;
  std::erase_if(_tweens, [](auto& t) { return t->killed || t->parent; });
}

int TweenManager::KillTarget(const GameObject& object, bool complete) {
  int n = 0;
  // A copy: completion callbacks may add or kill tweens.
  auto list = _tweens;
  for (auto& t : list)
    if (!t->killed && !t->parent && t->Targets(&object)) {
      t->Kill(complete);
      ++n;
    }
  return n;
}

int TweenManager::KillAll(bool complete) {
  int n = 0;
  auto list = _tweens;
  for (auto& t : list)
    if (!t->killed && !t->parent) {
      t->Kill(complete);
      ++n;
    }
  return n;
}

bool TweenManager::IsTweening(const GameObject& object) const {
  for (auto& t : _tweens)
    if (!t->killed && !t->parent && t->Targets(&object)) return true;
  return false;
}

int TweenManager::ActiveCount() const {
  return static_cast<int>(std::count_if(_tweens.begin(), _tweens.end(),
                                        [](auto& t) { return !t->killed && !t->parent && !t->complete; }));
}

}  // namespace engine
