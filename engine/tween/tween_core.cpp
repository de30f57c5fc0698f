#include "engine/tween/tween_core.h"

#include "engine/core/log.h"
#include "engine/scene/game_object.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace engine::detail {
namespace {
constexpr double kTimeEpsilon = 1e-9;
}

double TweenCore::FullDuration() const {
  if (Infinite()) return std::numeric_limits<double>::infinity();
  return delay + duration * loops;
}

bool TweenCore::LinksAlive() const {
  if (hasTarget) {
    auto* o = target.Get();
    if (!o || o->IsDestroying()) return false;
  }
  if (hasLinkObject) {
    auto* o = linkObject.Get();
    if (!o || o->IsDestroying()) return false;
  }
  if (hasLinkComponent) {
    auto* c = linkComponent.Get();
    if (!c || c->gameObject().IsDestroying()) return false;
  }
  return true;
}

bool TweenCore::Targets(const GameObject* object) const {
  if (!object) return false;
  if (hasTarget && target.Get() == object) return true;
  if (hasLinkObject && linkObject.Get() == object) return true;
  if (hasLinkComponent) {
    auto* c = linkComponent.Get();
    if (c && &c->gameObject() == object) return true;
  }
  return false;
}

bool TweenCore::Call(const std::function<void()>& fn) {
  if (fn) {
    // A copy: the callback may replace or clear the very function that is running.
    auto copy = fn;
    try {
      copy();
    } catch (const std::exception& e) {
      Log::Error("Tween: callback failed: {}", e.what());
    } catch (...) {
      Log::Error("Tween: callback failed with an unknown exception");
    }
  }
  if (killed) return false;
  if (!LinksAlive()) {
    killed = true;
    return false;
  }
  return true;
}

void TweenCore::GotoElapsed(double t) {
  if (killed) return;
  if (!LinksAlive()) {
    killed = true;
    return;
  }
  if (Infinite() && duration <= 0) {
    // An endless loop of nothing would never end nor move; play it once.
    Log::Warning("Tween: endless loops of a zero-length tween play once");
    loops = 1;
  }
  double full = FullDuration();
  t = std::max(0.0, t);
  // Frame deltas summed in binary fall a hair short of round durations (sixty 1/60 steps make
  // 0.99999...); a tween ends in the frame where its time has passed.
  if (!Infinite() && t > full - kTimeEpsilon) t = full;
  elapsed = t;
  if (t < full) complete = false;

  if (t < delay) {
    // Only a parent sequence rewinding can bring a started tween back into its delay.
    if (started) Rewind();
    elapsed = t;
    return;
  }
  if (!started) {
    if (!Startup()) {
      killed = true;
      return;
    }
    started = true;
    if (!Call(onStart)) return;
  }

  double local = t - delay;
  int loop = 0;
  double frac = 1;
  if (duration > 0) {
    double k = std::floor(local / duration);
    if (!Infinite() && k >= loops) {
      loop = loops - 1;
      frac = 1;
    } else {
      // An endless tween wraps its loop count; only the parity matters after that.
      loop = static_cast<int>(std::fmod(k, 1 << 30));
      frac = (local - k * duration) / duration;
    }
  } else {
    loop = Infinite() ? 0 : loops - 1;
  }

  if (loop > _loop) {
    for (int k = _loop; k < loop; ++k) {
      LoopEnded(k, loopType != LoopType::Yoyo || k % 2 == 0);
      if (killed) return;
      ++completedLoops;
      if (!Call(onStepComplete)) return;
    }
  } else if (loop < _loop) {
    completedLoops = loop;
  }
  _loop = loop;

  bool forward = loopType != LoopType::Yoyo || loop % 2 == 0;
  // A backward loop replays the forward curve in reverse time.
  Apply(Eased(forward ? frac : 1 - frac));
  if (!Call(onUpdate)) return;

  if (!Infinite() && t >= full && !complete) {
    complete = true;
    completedLoops = loops;
    if (!Call(onStepComplete)) return;
    Call(onComplete);
  }
}

void TweenCore::Rewind() {
  if (!started || killed) return;
  elapsed = 0;
  _loop = 0;
  completedLoops = 0;
  complete = false;
  if (!LinksAlive()) {
    killed = true;
    return;
  }
  Apply(Eased(0));
}

double TweenCore::Eased(double t) const {
  // Linear stays in double: a sequence maps it onto its timeline, where float rounding would
  // start a step a few nanoseconds early.
  if (ease == Ease::Linear) return std::clamp(t, 0.0, 1.0);
  return EaseValue(ease, static_cast<float>(t));
}

void TweenCore::Kill(bool completeFirst) {
  if (killed) return;
  if (completeFirst && !complete) {
    if (Infinite()) loops = _loop + 1;
    GotoElapsed(FullDuration());
  }
  killed = true;
}

// ---------------------------------------------------------------------------------------------

bool SequenceCore::CanAdd(const std::shared_ptr<TweenCore>& tween) const {
  if (!tween) {
    Log::Warning("Sequence: cannot add a tween that no longer exists");
    return false;
  }
  if (tween.get() == this || tween->parent) {
    Log::Warning("Sequence: a tween can belong to one sequence only");
    return false;
  }
  if (tween->killed || tween->started || tween->elapsed > 0) {
    Log::Warning("Sequence: cannot add a tween that has already run or was killed");
    return false;
  }
  if (started || elapsed > 0) {
    Log::Warning("Sequence: cannot add to a sequence that has already started");
    return false;
  }
  return true;
}

void SequenceCore::Place(double at, const std::shared_ptr<TweenCore>& tween) {
  if (tween->Infinite()) {
    Log::Warning("Sequence: an endless tween inside a sequence plays one loop");
    tween->loops = 1;
  }
  tween->parent = this;
  tween->paused = false;
  Entry e;
  e.at = at;
  e.tween = tween;
  auto pos = std::upper_bound(_entries.begin(), _entries.end(), at,
                              [](double a, const Entry& x) { return a < x.at; });
  _entries.insert(pos, std::move(e));
  _lastStart = at;
  _end = std::max(_end, at + tween->FullDuration());
  duration = _end;
}

bool SequenceCore::Insert(double at, const std::shared_ptr<TweenCore>& tween) {
  if (!CanAdd(tween)) return false;
  Place(std::max(0.0, at), tween);
  return true;
}

bool SequenceCore::Append(const std::shared_ptr<TweenCore>& tween) {
  if (!CanAdd(tween)) return false;
  Place(_end, tween);
  return true;
}

bool SequenceCore::Join(const std::shared_ptr<TweenCore>& tween) {
  if (!CanAdd(tween)) return false;
  Place(_lastStart, tween);
  return true;
}

void SequenceCore::InsertCallback(double at, std::function<void()> fn) {
  if (started || elapsed > 0) {
    Log::Warning("Sequence: cannot add to a sequence that has already started");
    return;
  }
  Entry e;
  e.at = std::max(0.0, at);
  e.callback = std::move(fn);
  auto pos = std::upper_bound(_entries.begin(), _entries.end(), e.at,
                              [](double a, const Entry& x) { return a < x.at; });
  _entries.insert(pos, std::move(e));
  _end = std::max(_end, e.at);
  duration = _end;
}

void SequenceCore::AppendInterval(double seconds) {
  _end += std::max(0.0, seconds);
  duration = _end;
}

void SequenceCore::PrependInterval(double seconds) {
  seconds = std::max(0.0, seconds);
  for (auto& e : _entries) e.at += seconds;
  _lastStart += seconds;
  _end += seconds;
  duration = _end;
}

bool SequenceCore::Targets(const GameObject* object) const {
  if (TweenCore::Targets(object)) return true;
  for (auto& e : _entries)
    if (e.tween && !e.tween->killed && e.tween->Targets(object)) return true;
  return false;
}

void SequenceCore::GotoPosition(double position) {
  if (position >= _position) {
    _position = position;
    // Forward: steps in start order, so a callback placed between two steps runs between them.
    for (size_t i = 0; i < _entries.size(); ++i) {
      Entry& e = _entries[i];
      if (e.at > position) break;
      if (!e.tween) {
        if (!e.fired) {
          e.fired = true;
          if (!Call(e.callback)) return;
        }
        continue;
      }
      TweenCore& child = *e.tween;
      if (child.killed) continue;
      double local = std::min(position - e.at, child.FullDuration());
      if (local < kTimeEpsilon) local = 0;  // summed frame times overshoot a step's start by ~1e-15
      if (child.complete && local >= child.FullDuration()) continue;
      child.GotoElapsed(local);
      if (killed) return;
    }
  } else {
    _position = position;
    // Backward: latest steps first, so earlier steps end up holding the values they set.
    for (size_t i = _entries.size(); i-- > 0;) {
      Entry& e = _entries[i];
      if (!e.tween) {
        if (e.at >= position) e.fired = false;
        continue;
      }
      TweenCore& child = *e.tween;
      if (child.killed || !child.started) continue;
      if (position <= e.at) {
        if (child.elapsed > 0 || child.complete) child.Rewind();
      } else if (double local = std::min(position - e.at, child.FullDuration()); local < child.elapsed)
        child.GotoElapsed(local);
      if (killed) return;
    }
  }
}

void SequenceCore::Apply(double progress) { GotoPosition(progress * duration); }

void SequenceCore::LoopEnded(int loop, bool wasForward) {
  (void)loop;
  // Settle the loop that just ended, then, when restarting, rewind every step to its start.
  GotoPosition(wasForward ? duration : 0.0);
  if (killed) return;
  if (loopType == LoopType::Restart) GotoPosition(-1.0);
}

}  // namespace engine::detail
