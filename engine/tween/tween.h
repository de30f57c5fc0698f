#pragma once
// Handles to running tweens. A handle is weak: once its tween has finished or was killed every
// call on it is a harmless no-op, so a component may keep one in a field and Kill it later
// without checking. Tweens are made by Tweens (tweens.h) and ticked once per frame by their
// scene's TweenManager. Settings are meant to be chained right after creation:
//
//   Tweens::LocalMoveY(indicator, 1, 0.5f).SetEase(Ease::OutQuad).SetLoops(-1, LoopType::Yoyo);
//
// Times are seconds of game time unless SetUnscaled. Main thread only.
#include "engine/scene/game_object.h"
#include "engine/tween/tween_core.h"

#include <functional>
#include <memory>

namespace engine {

class Sequence;

class TweenHandle {
 public:
  TweenHandle() = default;

  // Not finished and not killed. A finished tween is dropped in the tick where it ends, and its
  // target going away ends it too; from then on the handle reads inactive and the queries below
  // answer 0.
  bool IsActive() const;
  // Active and not paused.
  bool IsPlaying() const;
  // Seconds since it began, delay included.
  double Elapsed() const;
  // Delay plus all loops (infinity for endless ones); one loop with `includeLoops` false.
  double Duration(bool includeLoops = true) const;
  int CompletedLoops() const;

  // Stops the tween where it is; with `complete` it first jumps to its end and runs its
  // completion callbacks. A tween inside a sequence is stopped with its sequence instead.
  void Kill(bool complete = false);
  void Pause();
  void Play();

 protected:
  explicit TweenHandle(std::weak_ptr<detail::TweenCore> core) : _core(std::move(core)) {}
  std::shared_ptr<detail::TweenCore> Core() const { return _core.lock(); }
  std::weak_ptr<detail::TweenCore> _core;
  friend class Sequence;
  friend class TweenManager;
};

// Chainable settings shared by single tweens and sequences.
template <class Self>
class TweenSettings : public TweenHandle {
 public:
  using TweenHandle::TweenHandle;

  Self& SetEase(Ease e) { return Set([&](detail::TweenCore& c) { c.ease = e; }); }
  // Seconds before the first loop.
  Self& SetDelay(double seconds) { return Set([&](detail::TweenCore& c) { c.delay = seconds < 0 ? 0 : seconds; }); }
  // `loops` loops in all; -1 loops until killed (a tween of zero duration plays once instead).
  Self& SetLoops(int loops, LoopType type = LoopType::Restart) {
    return Set([&](detail::TweenCore& c) {
      c.loops = loops < 0 ? -1 : (loops == 0 ? 1 : loops);
      c.loopType = type;
    });
  }
  // Runs on unscaled frame time (through pauses and slow motion).
  Self& SetUnscaled(bool unscaled = true) {
    return Set([&](detail::TweenCore& c) { c.timeMode = unscaled ? TimeMode::Unscaled : TimeMode::Game; });
  }
  // The given end value is an offset from the value the tween starts from.
  Self& SetRelative(bool relative = true) { return Set([&](detail::TweenCore& c) { c.relative = relative; }); }
  // Ties the tween's life to an object or component besides its target: it stops by itself,
  // without its completion callbacks, once that is destroyed or pooled. Use it for setter
  // tweens whose setter reaches into an object.
  Self& SetLink(const GameObject& object) {
    return Set([&](detail::TweenCore& c) {
      c.linkObject = object.GetHandle();
      c.hasLinkObject = true;
    });
  }
  Self& SetLink(const Component& component) {
    return Set([&](detail::TweenCore& c) {
      c.linkComponent = component.GetHandle();
      c.hasLinkComponent = true;
    });
  }

  Self& OnStart(std::function<void()> fn) { return Set([&](detail::TweenCore& c) { c.onStart = std::move(fn); }); }
  // After every applied frame.
  Self& OnUpdate(std::function<void()> fn) { return Set([&](detail::TweenCore& c) { c.onUpdate = std::move(fn); }); }
  // After each loop, the last one included.
  Self& OnStepComplete(std::function<void()> fn) {
    return Set([&](detail::TweenCore& c) { c.onStepComplete = std::move(fn); });
  }
  // Once, when the last loop ends (or Kill(true)); never for a tween that was killed plainly
  // or whose target went away.
  Self& OnComplete(std::function<void()> fn) {
    return Set([&](detail::TweenCore& c) { c.onComplete = std::move(fn); });
  }

 private:
  template <class F>
  Self& Set(F&& f) {
    if (auto c = Core()) f(*c);
    return static_cast<Self&>(*this);
  }
};

class Tween : public TweenSettings<Tween> {
 public:
  Tween() = default;

 private:
  explicit Tween(std::weak_ptr<detail::TweenCore> core) : TweenSettings<Tween>(std::move(core)) {}
  friend class Tweens;
  friend class TweenManager;
};

}  // namespace engine
