#pragma once
// The car's two smoke effects, drawn as see-through puffs (spheres, so they share one batch):
//   ExhaustTrail  on the car's exhaust: a puff every few hundredths of a second, left in the world
//                 where it was made, so a moving car draws a trail that swells and fades behind
//                 it. The crash hides it and the continue shows it again (CarController's
//                 smokeTrailRight); shown, it starts over with no puffs.
//   SmokeBillow   on the crash smoke: the authored puffs rise, swell and fade over and over, and
//                 the whole cloud thins out in the seconds after the crash.
// Looks only: neither draws from the world's random source nor raises events.
#include "engine/scene/component.h"

#include <glm/glm.hpp>

#include <vector>

namespace engine {
class MeshShape;
}

namespace curbside {

class ExhaustTrail : public engine::Component {
 public:
  static constexpr int kPuffs = 20;
  float emitEvery = 0.035f;  // seconds between puffs: at full speed they overlap into a trail
  float life = 0.7f;         // seconds a puff lasts (kPuffs * emitEvery covers it)
  float startSize = 0.35f;   // metres across when it leaves the pipe
  float endSize = 1.3f;
  float startAlpha = 0.4f;

  // Drops every puff; the next one leaves the pipe at once.
  void Restart();
  // Puffs now in the air.
  int LivePuffs() const;

 protected:
  void Awake() override;
  void OnEnable() override { Restart(); }
  void Update() override;

 private:
  struct Puff {
    glm::vec3 at{0};
    glm::vec3 drift{0};
    float age = -1;  // < 0: unused
  };
  std::vector<Puff> _puffs;
  std::vector<engine::MeshShape*> _shapes;
  float _sinceEmit = 0;
  int _next = 0;
  unsigned _count = 0;  // puffs made, for a fixed pattern of sideways drift
};

class SmokeBillow : public engine::Component {
 public:
  float cycle = 1.6f;     // seconds from a puff's birth at the car to its fading out on top
  float rise = 2.2f;      // metres a puff climbs in a cycle
  float thinOut = 6.0f;   // seconds after the crash for the cloud to thin to `lingering`
  float lingering = 0.35f;

  // How thick the cloud is now, 1 at the crash down to `lingering`.
  float Thickness() const;

 protected:
  void Awake() override;
  void OnEnable() override { _age = 0; }
  void Update() override;

 private:
  struct Base {
    glm::vec3 offset;
    glm::vec3 size;
    glm::vec4 color;
  };
  std::vector<engine::MeshShape*> _shapes;
  std::vector<Base> _base;
  float _age = 0;
};

}  // namespace curbside
