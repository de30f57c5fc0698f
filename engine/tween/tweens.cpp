/*
 * Turns each request to move, rotate, scale or call something into a core object and registers it
 * with the scene's TweenManager. Most factories go through Adopt, which sets the length and ties
 * the tween to a target's lifetime. Nothing is read or written at creation: on a later tick
 * GotoElapsed calls Startup once, when the delay has passed, and then Apply with eased progress.
 * Start values are therefore those in force when the tween starts, not when it was made.
 */
#include "engine/tween/tweens.h"

#include "engine/scene/scene.h"
#include "engine/tween/tween_manager.h"

#include <cmath>
#include <optional>

namespace engine {
namespace {
using detail::TweenCore;

// Interpolates a value between two ends and hands it to a setter. When Startup returns false,
// GotoElapsed kills the tween before onStart, so none of its callbacks fire.
template <class T>
class ValueTween final : public TweenCore {
 public:
  std::function<T()> get;
  std::function<void(T)> set;
  T from{}, to{};
  bool hasFrom = false;

 protected:
  bool Startup() override {
    if (!hasFrom) {
      if (!get) return false;
      from = get();
    }
    // Overwrites `to`, which works because Rewind leaves `started` set and Startup is not run
    // again: from 2 with a given 3, every loop ends at 5.
    if (relative) to = from + to;
    // An empty setter stops the tween here, since calling it in Apply would throw.
    return static_cast<bool>(set);
  }
  // mix is exact at 0 and 1, so the last frame lands on the target to the bit.
  void Apply(double p) override { set(glm::mix(from, to, static_cast<float>(p))); }
};

// Turns between two quaternions fixed at start, so the turn never exceeds 180 degrees: from rest,
// 270 about one axis is reached by going 90 the other way.
class RotationTween final : public TweenCore {
 public:
  GameObject* object = nullptr;  // only touched while `target` resolves
  glm::vec3 euler{0};
  bool local = false;

 protected:
  bool Startup() override {
    auto& t = object->transform();
    _from = local ? t.LocalRotation() : t.Rotation();
    glm::vec3 end = euler;
    // Angles are added per axis before the conversion, so a relative 360 ends on the starting
    // orientation and shows no turn.
    if (relative) end += local ? t.LocalEulerAngles() : t.EulerAngles();
    _to = EulerToQuat(end);
    // q and -q are the same rotation; a negative dot product means the other sign lies nearer.
    if (glm::dot(_from, _to) < 0) _to = -_to;  // the short way
    return true;
  }
  void Apply(double p) override {
    glm::quat q = glm::normalize(glm::slerp(_from, _to, static_cast<float>(p)));
    if (local) object->transform().SetLocalRotation(q);
    else object->transform().SetRotation(q);
  }

 private:
  glm::quat _from{1, 0, 0, 0}, _to{1, 0, 0, 0};
};

class PathTween final : public TweenCore {
 public:
  GameObject* object = nullptr;
  std::vector<glm::vec3> points;
  PathOptions options;

 protected:
  bool Startup() override {
    auto& t = object->transform();
    if (relative) {
      glm::vec3 origin = options.local ? t.LocalPosition() : t.Position();
      // Shifts the stored points themselves, so the path must be built after this loop.
      for (auto& p : points) p += origin;
    }
    _path = Path(points, options.kind, options.closed, options.samplesPerSegment);
    // With no points the tween is killed at its start and the object stays where it was.
    return !points.empty();
  }
  void Apply(double p) override {
    auto& t = object->transform();
    // Progress is mapped to distance along the path, not to a point index, so unevenly spaced
    // points do not change the speed. Overshooting eases give distances below 0 or beyond the
    // length.
    float d = static_cast<float>(p) * _path.Length();
    glm::vec3 pos = _path.PointAtDistance(d);
    if (options.local) t.SetLocalPosition(pos);
    else t.SetPosition(pos);
    if (options.orientToPath && !_path.Empty()) {
      glm::quat r = _path.RotationAtDistance(d);
      if (options.local) t.SetLocalRotation(r);
      else t.SetRotation(r);
    }
  }

 private:
  Path _path;
};

// Moves nothing; only its duration and callbacks matter.
class CallTween final : public TweenCore {
 protected:
  void Apply(double) override {}
};

// Euler angles as the transform reports them (0..360), with a hair below 360 read as 0 so a
// turn "to 540" from a rest pose is never cut short by rounding in the decomposition.
glm::vec3 Tidy(glm::vec3 e) {
  // 359.9995 becomes 0, so a turn to 540 covers 540 degrees instead of about 180, while 359.9 is
  // kept.
  for (int i = 0; i < 3; ++i)
    if (e[i] > 360.0f - 1e-3f) e[i] = 0;
  return e;
}

// `get` may be empty only if the caller then sets `from` and `hasFrom`.
template <class T>
std::shared_ptr<ValueTween<T>> MakeValue(std::function<T()> get, std::function<void(T)> set, T to) {
  auto c = std::make_shared<ValueTween<T>>();
  c->get = std::move(get);
  c->set = std::move(set);
  c->to = to;
  return c;
}

std::shared_ptr<ValueTween<float>> AxisTween(GameObject& target, int axis, float to, bool local) {
  GameObject* o = &target;
  return MakeValue<float>(
      [o, axis, local] { return local ? o->transform().LocalPosition()[axis] : o->transform().Position()[axis]; },
      [o, axis, local](float v) {
        auto& t = o->transform();
        // The whole position is read again on each write, so the other two axes keep what other
        // tweens or code gave them, and X and Y tweens can run side by side.
        glm::vec3 p = local ? t.LocalPosition() : t.Position();
        p[axis] = v;
        if (local) t.SetLocalPosition(p);
        else t.SetPosition(p);
      },
      to);
}
}  // namespace

Tween Tweens::Adopt(Scene& scene, std::shared_ptr<TweenCore> core, double seconds, GameObject* target) {
  // NaN, infinite, zero and negative lengths become 0; such a tween jumps to its end value on its
  // first tick past the delay.
  core->duration = std::isfinite(seconds) && seconds > 0 ? seconds : 0.0;
  if (target) {
    core->target = target->GetHandle();
    core->hasTarget = true;
  }
  TweenManager::Of(scene).Add(core);
  return Tween(core);
}

Tween Tweens::Move(GameObject& target, glm::vec3 to, float seconds) {
  // The lambdas hold a raw pointer. The handle stored by Adopt guards it: GotoElapsed and Rewind
  // check it before these run.
  GameObject* o = &target;
  auto c = MakeValue<glm::vec3>([o] { return o->transform().Position(); },
                                [o](glm::vec3 v) { o->transform().SetPosition(v); }, to);
  return Adopt(target.GetScene(), c, seconds, &target);
}

Tween Tweens::MoveX(GameObject& target, float to, float seconds) {
  return Adopt(target.GetScene(), AxisTween(target, 0, to, false), seconds, &target);
}
Tween Tweens::MoveY(GameObject& target, float to, float seconds) {
  return Adopt(target.GetScene(), AxisTween(target, 1, to, false), seconds, &target);
}
Tween Tweens::MoveZ(GameObject& target, float to, float seconds) {
  return Adopt(target.GetScene(), AxisTween(target, 2, to, false), seconds, &target);
}

Tween Tweens::LocalMove(GameObject& target, glm::vec3 to, float seconds) {
  GameObject* o = &target;
  auto c = MakeValue<glm::vec3>([o] { return o->transform().LocalPosition(); },
                                [o](glm::vec3 v) { o->transform().SetLocalPosition(v); }, to);
  return Adopt(target.GetScene(), c, seconds, &target);
}

Tween Tweens::LocalMoveX(GameObject& target, float to, float seconds) {
  return Adopt(target.GetScene(), AxisTween(target, 0, to, true), seconds, &target);
}
Tween Tweens::LocalMoveY(GameObject& target, float to, float seconds) {
  return Adopt(target.GetScene(), AxisTween(target, 1, to, true), seconds, &target);
}
Tween Tweens::LocalMoveZ(GameObject& target, float to, float seconds) {
  return Adopt(target.GetScene(), AxisTween(target, 2, to, true), seconds, &target);
}

Tween Tweens::Rotate(GameObject& target, glm::vec3 euler, float seconds, RotateMode mode) {
  GameObject* o = &target;
  // Interpolates the angles themselves, so 720 from rest makes two full turns, where the
  // quaternion tween would stay still.
  if (mode == RotateMode::FastBeyond360) {
    auto c = MakeValue<glm::vec3>([o] { return Tidy(o->transform().EulerAngles()); },
                                  [o](glm::vec3 v) { o->transform().SetEulerAngles(v); }, euler);
    return Adopt(target.GetScene(), c, seconds, &target);
  }
  auto c = std::make_shared<RotationTween>();
  c->object = o;
  c->euler = euler;
  c->local = false;
  return Adopt(target.GetScene(), c, seconds, &target);
}

Tween Tweens::LocalRotate(GameObject& target, glm::vec3 euler, float seconds, RotateMode mode) {
  GameObject* o = &target;
  if (mode == RotateMode::FastBeyond360) {
    auto c = MakeValue<glm::vec3>([o] { return Tidy(o->transform().LocalEulerAngles()); },
                                  [o](glm::vec3 v) { o->transform().SetLocalEulerAngles(v); }, euler);
    return Adopt(target.GetScene(), c, seconds, &target);
  }
  auto c = std::make_shared<RotationTween>();
  c->object = o;
  c->euler = euler;
  c->local = true;
  return Adopt(target.GetScene(), c, seconds, &target);
}

Tween Tweens::Scale(GameObject& target, glm::vec3 to, float seconds) {
  GameObject* o = &target;
  auto c = MakeValue<glm::vec3>([o] { return o->transform().LocalScale(); },
                                [o](glm::vec3 v) { o->transform().SetLocalScale(v); }, to);
  return Adopt(target.GetScene(), c, seconds, &target);
}

Tween Tweens::Scale(GameObject& target, float to, float seconds) { return Scale(target, glm::vec3(to), seconds); }

Tween Tweens::MovePath(GameObject& target, std::vector<glm::vec3> points, float seconds, PathOptions options) {
  auto c = std::make_shared<PathTween>();
  c->object = &target;
  c->points = std::move(points);
  c->options = options;
  return Adopt(target.GetScene(), c, seconds, &target);
}

// No target is attached, so whatever the functions capture must outlive the tween unless a link is
// set on it.
Tween Tweens::To(Scene& scene, std::function<float()> get, std::function<void(float)> set, float to, float seconds) {
  return Adopt(scene, MakeValue<float>(std::move(get), std::move(set), to), seconds, nullptr);
}

Tween Tweens::To(Scene& scene, std::function<glm::vec3()> get, std::function<void(glm::vec3)> set, glm::vec3 to, float seconds) {
  return Adopt(scene, MakeValue<glm::vec3>(std::move(get), std::move(set), to), seconds, nullptr);
}

Tween Tweens::To(Scene& scene, std::function<glm::vec4()> get, std::function<void(glm::vec4)> set, glm::vec4 to, float seconds) {
  return Adopt(scene, MakeValue<glm::vec4>(std::move(get), std::move(set), to), seconds, nullptr);
}

Tween Tweens::Float(Scene& scene, float from, float to, float seconds, std::function<void(float)> set) {
  auto c = MakeValue<float>({}, std::move(set), to);
  c->from = from;
  c->hasFrom = true;
  return Adopt(scene, c, seconds, nullptr);
}

Tween Tweens::Vector(Scene& scene, glm::vec3 from, glm::vec3 to, float seconds, std::function<void(glm::vec3)> set) {
  auto c = MakeValue<glm::vec3>({}, std::move(set), to);
  c->from = from;
  c->hasFrom = true;
  return Adopt(scene, c, seconds, nullptr);
}

// Interpolates in float and rounds, so ints are exact up to 16777216. `set` hears a value only
// when it differs from the last one; `last` starts empty, so the first always passes.
Tween Tweens::Int(Scene& scene, int from, int to, float seconds, std::function<void(int)> set) {
  auto c = MakeValue<float>({},
                            [set = std::move(set), last = std::optional<int>()](float v) mutable {
                              int r = static_cast<int>(std::lround(v));
                              if (last == r) return;
                              last = r;
                              if (set) set(r);
                            },
                            static_cast<float>(to));
  c->from = static_cast<float>(from);
  c->hasFrom = true;
  return Adopt(scene, c, seconds, nullptr);
}

Tween Tweens::Alpha(Scene& scene, std::function<glm::vec4()> get, std::function<void(glm::vec4)> set, float alpha, float seconds) {
  // Without both functions the tween is still returned, but Startup refuses it and it ends without
  // callbacks.
  if (!get || !set) return Adopt(scene, MakeValue<float>({}, {}, alpha), seconds, nullptr);
  auto c = MakeValue<float>([get] { return get().a; },
                            [get, set](float a) {
                              // Fetches the colour anew so that only alpha is replaced and changes
                              // made elsewhere to the other channels survive.
                              glm::vec4 colour = get();
                              colour.a = a;
                              set(colour);
                            },
                            alpha);
  return Adopt(scene, c, seconds, nullptr);
}

// The action is the completion callback: zero or negative seconds run it on the next frame's tick,
// and killing with `complete` runs it at once.
Tween Tweens::DelayedCall(Scene& scene, double seconds, std::function<void()> action) {
  auto c = std::make_shared<CallTween>();
  c->ease = Ease::Linear;
  c->onComplete = std::move(action);
  return Adopt(scene, c, seconds, nullptr);
}

Sequence Tweens::CreateSequence(Scene& scene) {
  auto c = std::make_shared<detail::SequenceCore>();
  // Skips Adopt because the duration grows as steps are placed. Steps are registered with the
  // manager too, which skips and drops them once they have a parent.
  TweenManager::Of(scene).Add(c);
  return Sequence(c);
}

int Tweens::Kill(const GameObject& target, bool complete) {
  // Find, unlike Of, installs no manager just to answer. A sequence holding one matching step is
  // killed whole and counts as one.
  auto* m = TweenManager::Find(target.GetScene());
  return m ? m->KillTarget(target, complete) : 0;
}

// Paused tweens and those still in their delay count as well.
bool Tweens::IsTweening(const GameObject& target) {
  auto* m = TweenManager::Find(target.GetScene());
  return m && m->IsTweening(target);
}

// Tweens added by completion callbacks during the call survive, as the manager walks a copy of its
// list.
int Tweens::KillAll(Scene& scene, bool complete) {
  auto* m = TweenManager::Find(scene);
  return m ? m->KillAll(complete) : 0;
}

}  // namespace engine
