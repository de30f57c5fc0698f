#pragma once
// Making tweens. Transform tweens run in the target's scene and stop by themselves when the
// target is destroyed or returned to a pool; setter tweens run in the scene they are given and
// should be tied to what their setter touches with SetLink. Every tween takes its start value when
// it starts (after its delay, or when its sequence reaches it), not when it is made. Default ease: OutQuad. Durations are seconds. Main thread only.
#include "engine/path/path.h"
#include "engine/tween/sequence.h"
#include "engine/tween/tween.h"

#include <glm/glm.hpp>

#include <functional>
#include <vector>

namespace engine {

enum class RotateMode {
  Fast,           // the shortest way to the target orientation
  FastBeyond360,  // each Euler angle straight to its target: 0 to 540 yaw is one and a half turns
};

struct PathOptions {
  PathKind kind = PathKind::CatmullRom;
  int samplesPerSegment = 10;
  bool closed = false;
  bool local = false;          // points are in the parent's space (local position)
  bool orientToPath = false;   // also face along the path (+Z forward, Y up)
};

class Tweens {
 public:
  // World position.
  static Tween Move(GameObject& target, glm::vec3 to, float seconds);
  // One world axis; the other two stay free for other motion.
  static Tween MoveX(GameObject& target, float to, float seconds);
  static Tween MoveY(GameObject& target, float to, float seconds);
  static Tween MoveZ(GameObject& target, float to, float seconds);
  static Tween LocalMove(GameObject& target, glm::vec3 to, float seconds);
  static Tween LocalMoveX(GameObject& target, float to, float seconds);
  static Tween LocalMoveY(GameObject& target, float to, float seconds);
  static Tween LocalMoveZ(GameObject& target, float to, float seconds);
  // Euler degrees (pitch, yaw, roll), world or local. FastBeyond360 starts from the current
  // angles each in 0..360, so a yaw of 270 turned to 630 makes exactly one turn.
  static Tween Rotate(GameObject& target, glm::vec3 euler, float seconds, RotateMode mode = RotateMode::Fast);
  static Tween LocalRotate(GameObject& target, glm::vec3 euler, float seconds,
                           RotateMode mode = RotateMode::Fast);
  static Tween Scale(GameObject& target, glm::vec3 to, float seconds);
  static Tween Scale(GameObject& target, float to, float seconds);
  // Along the curve through `points` (the first point is where it starts: include the current
  // position to leave from it), at even speed over the eased time.
  static Tween MovePath(GameObject& target, std::vector<glm::vec3> points, float seconds, PathOptions options = {});

  // Setter tweens: the getter gives the start value when the tween starts.
  static Tween To(Scene& scene, std::function<float()> get, std::function<void(float)> set, float to,
                  float seconds);
  static Tween To(Scene& scene, std::function<glm::vec3()> get, std::function<void(glm::vec3)> set, glm::vec3 to,
                  float seconds);
  static Tween To(Scene& scene, std::function<glm::vec4()> get, std::function<void(glm::vec4)> set, glm::vec4 to,
                  float seconds);
  // From a given start value.
  static Tween Float(Scene& scene, float from, float to, float seconds, std::function<void(float)> set);
  static Tween Vector(Scene& scene, glm::vec3 from, glm::vec3 to, float seconds, std::function<void(glm::vec3)> set);
  // Whole numbers for counters: the setter sees the value rounded, and only when it changes.
  static Tween Int(Scene& scene, int from, int to, float seconds, std::function<void(int)> set);
  // The alpha of a colour; the other channels are read fresh each frame and left alone.
  static Tween Alpha(Scene& scene, std::function<glm::vec4()> get, std::function<void(glm::vec4)> set, float alpha, float seconds);
  // Calls `action` once after `seconds` (a tween with no value; Kill cancels it).
  static Tween DelayedCall(Scene& scene, double seconds, std::function<void()> action);

  static Sequence CreateSequence(Scene& scene);

  // In the object's scene: kills every tween of the object (sequences with a step on it too).
  static int Kill(const GameObject& target, bool complete = false);
  static bool IsTweening(const GameObject& target);
  // Every tween of `scene`.
  static int KillAll(Scene& scene, bool complete = false);

 private:
  static Tween Adopt(Scene& scene, std::shared_ptr<detail::TweenCore> core, double seconds, GameObject* target);
};

}  // namespace engine
