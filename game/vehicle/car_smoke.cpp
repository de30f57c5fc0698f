#include "game/vehicle/car_smoke.h"

#include "engine/scene/game_object.h"
#include "engine/scene/shape.h"
#include "engine/scene/world.h"

#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>
#include <cmath>

namespace curbside {
namespace {
constexpr glm::vec4 kExhaust{0.62f, 0.62f, 0.64f, 1};
float Frac(float x) { return x - std::floor(x); }
}  // namespace

// --- Exhaust trail ---

void ExhaustTrail::Awake() {
  _puffs.assign(kPuffs, Puff{});
  _shapes.clear();
  for (int i = 0; i < kPuffs; ++i) {
    auto& s = gameObject().AddComponent<engine::MeshShape>();
    s.shape = engine::ShapeKind::Sphere;
    s.color = {kExhaust.r, kExhaust.g, kExhaust.b, 0};
    s.SetEnabled(false);
    _shapes.push_back(&s);
  }
}

void ExhaustTrail::Restart() {
  for (auto& p : _puffs) p.age = -1;
  for (auto* s : _shapes) s->SetEnabled(false);
  _sinceEmit = emitEvery;
}

int ExhaustTrail::LivePuffs() const {
  return static_cast<int>(std::count_if(_puffs.begin(), _puffs.end(), [](const Puff& p) { return p.age >= 0; }));
}

void ExhaustTrail::Update() {
  if (_shapes.empty()) return;
  const float dt = static_cast<float>(GetWorld().GetClock().DeltaTime());
  for (auto& p : _puffs) {
    if (p.age < 0) continue;
    p.age += dt;
    p.at += p.drift * dt;
    if (p.age >= life) p.age = -1;
  }
  _sinceEmit += dt;
  if (_sinceEmit >= emitEvery) {
    _sinceEmit = 0;
    // A fixed pattern of sideways drift keeps the trail from looking like a row of beads.
    const float side = Frac(static_cast<float>(_count++) * 0.618034f) - 0.5f;
    const glm::vec3 back = transform().Rotation() * glm::vec3(side * 0.8f, 0, -0.6f);
    _puffs[static_cast<size_t>(_next)] = {transform().Position(), back + glm::vec3(0, 0.7f, 0), 0};
    _next = (_next + 1) % kPuffs;
  }
  // The puffs live in the world; the shapes hang from this object, so place them back into it.
  const glm::mat4 toLocal = glm::inverse(transform().LocalToWorld());
  for (size_t i = 0; i < _puffs.size(); ++i) {
    const Puff& p = _puffs[i];
    auto* s = _shapes[i];
    if (p.age < 0) {
      s->SetEnabled(false);
      continue;
    }
    const float t = p.age / life;
    s->SetEnabled(true);
    s->offset = glm::vec3(toLocal * glm::vec4(p.at, 1));
    s->size = glm::vec3(startSize + (endSize - startSize) * std::sqrt(t));
    s->color.a = startAlpha * (1 - t) * (1 - t);
  }
}

// --- Crash smoke ---

void SmokeBillow::Awake() {
  _shapes = gameObject().GetComponents<engine::MeshShape>();
  _base.clear();
  for (auto* s : _shapes) _base.push_back({s->offset, s->size, s->color});
}

float SmokeBillow::Thickness() const {
  const float t = std::clamp(_age / thinOut, 0.0f, 1.0f);
  return 1 - (1 - lingering) * t;
}

void SmokeBillow::Update() {
  _age += static_cast<float>(GetWorld().GetClock().DeltaTime());
  const float thick = Thickness();
  const size_t n = _shapes.size();
  for (size_t i = 0; i < n; ++i) {
    const Base& b = _base[i];
    // Each puff runs the cycle a share behind the one before, so the cloud keeps rolling.
    const float t = Frac(_age / cycle + static_cast<float>(i) / static_cast<float>(n));
    auto* s = _shapes[i];
    const float grow = 0.55f + 0.9f * t;
    s->offset = glm::vec3(b.offset.x * (0.6f + 0.8f * t), 0.7f + b.offset.y * 0.4f + rise * t, b.offset.z * (0.6f + 0.8f * t));
    s->size = b.size * grow;
    // Thick as it wells up, then fading as it climbs and spreads.
    const float in = std::min(1.0f, t / 0.15f);
    s->color = {b.color.r + 0.15f * t, b.color.g + 0.15f * t, b.color.b + 0.15f * t, b.color.a * in * (1 - t) * thick};
  }
}

}  // namespace curbside
