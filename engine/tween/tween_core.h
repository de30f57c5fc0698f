#pragma once
// Internals shared by the tween handles, sequences and the manager. Gameplay uses tween.h,
// sequence.h and tweens.h instead.
#include "engine/core/handle.h"
#include "engine/tween/ease.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace engine {

class Component;
class GameObject;
class TweenManager;

enum class LoopType {
  Restart,  // every loop starts again from the start value
  Yoyo,     // every other loop plays backwards
};

enum class TimeMode {
  Game,      // game time: slows with the time scale, stops while it is 0
  Unscaled,  // unscaled frame time: keeps running while the game is paused
};

namespace detail {

class TweenCore {
 public:
  virtual ~TweenCore() = default;

  // Settings. Change them before the tween is added to a sequence or starts.
  Ease ease = Ease::OutQuad;
  double delay = 0;     // seconds before the first loop
  double duration = 0;  // seconds of one loop
  int loops = 1;        // -1: endless
  LoopType loopType = LoopType::Restart;
  TimeMode timeMode = TimeMode::Game;
  bool relative = false;  // the end value is start + the given value, taken when the tween starts
  // The object the tween moves; when it is destroyed or pooled the tween stops by itself.
  Handle<GameObject> target;
  bool hasTarget = false;
  // Extra lifetimes the tween is tied to (SetLink).
  Handle<GameObject> linkObject;
  bool hasLinkObject = false;
  Handle<Component> linkComponent;
  bool hasLinkComponent = false;
  std::function<void()> onStart, onUpdate, onStepComplete, onComplete;

  // State.
  TweenManager* manager = nullptr;
  TweenCore* parent = nullptr;  // the sequence that owns it, if any
  int64_t createdFrame = 0;
  double elapsed = 0;  // seconds since the tween began, delay included
  int completedLoops = 0;
  bool started = false;
  bool complete = false;
  bool killed = false;
  bool paused = false;

  bool Infinite() const { return loops < 0; }
  // Delay plus every loop; infinity for endless loops.
  double FullDuration() const;
  // The target and the links still exist and are not being destroyed.
  bool LinksAlive() const;
  // Whether killing the tweens of `object` should kill this one.
  virtual bool Targets(const GameObject* object) const;
  virtual bool IsSequence() const { return false; }

  // Places the tween at `t` seconds since it began (clamped to its span) and applies its value.
  // Moving forward fires the start, loop and completion callbacks it passes; moving back (a
  // parent sequence rewinding) fires none. A lost target kills the tween without touching it.
  void GotoElapsed(double t);
  // Ends the tween; with `completeFirst` it first jumps to its end (an endless one finishes its
  // current loop) and fires the callbacks on the way.
  void Kill(bool completeFirst);
  // Back to the start value with no callbacks (a parent sequence restarting). Only once started.
  void Rewind();

 protected:
  // Captures the start values when the tween first reaches its start. False when it cannot run.
  virtual bool Startup() { return true; }
  // Applies eased progress (0 start, 1 end; may overshoot for Back and Elastic).
  virtual void Apply(double progress) = 0;
  // A loop just ended going forward (sequences settle their steps there).
  virtual void LoopEnded(int loop, bool wasForward) {
    (void)loop;
    (void)wasForward;
  }
  // Runs a callback safely: a throw is logged. Returns false when the tween must stop touching
  // its target (killed or the target went away during the call).
  bool Call(const std::function<void()>& fn);

 private:
  double Eased(double t) const;
  int _loop = 0;  // loop the tween is in
};

class SequenceCore final : public TweenCore {
 public:
  SequenceCore() { ease = Ease::Linear; }

  struct Entry {
    double at = 0;
    std::shared_ptr<TweenCore> tween;  // or a callback
    std::function<void()> callback;
    bool fired = false;
  };

  // Building: each returns false (logged) when the tween cannot be added.
  bool Insert(double at, const std::shared_ptr<TweenCore>& tween);
  bool Append(const std::shared_ptr<TweenCore>& tween);
  bool Join(const std::shared_ptr<TweenCore>& tween);
  void InsertCallback(double at, std::function<void()> fn);
  void AppendCallback(std::function<void()> fn) { InsertCallback(_end, std::move(fn)); }
  void AppendInterval(double seconds);
  void PrependInterval(double seconds);

  bool Targets(const GameObject* object) const override;
  bool IsSequence() const override { return true; }
  const std::vector<Entry>& Entries() const { return _entries; }

 protected:
  void Apply(double progress) override;
  void LoopEnded(int loop, bool wasForward) override;

 private:
  bool CanAdd(const std::shared_ptr<TweenCore>& tween) const;
  void Place(double at, const std::shared_ptr<TweenCore>& tween);
  // Moves the timeline to `position` seconds within one loop.
  void GotoPosition(double position);

  std::vector<Entry> _entries;  // sorted by start, insertion order among equals
  double _end = 0;              // where the next Append goes
  double _lastStart = 0;        // where a Join goes
  double _position = 0;
};

}  // namespace detail
}  // namespace engine
