/*
 * Runs two alike components that animate a list of elements, one by scale and one by rotation.
 * Enabling starts a launcher routine, which starts one endless routine per element and keeps its
 * id in _running. Disabling needs both: _start to end the launcher and _running to end the loops
 * it has already launched.
 */
#include "game/ui/element_scale.h"

#include "engine/core/random.h"
#include "engine/scene/game_object.h"
#include "engine/scene/world.h"
#include "engine/tween/tweens.h"

namespace curbside {

void ElementScale::OnEnable() { _start = StartRoutine(StartRoutineBody(), "ElementScale"); }

void ElementScale::OnDisable() {
  StopRoutine(_start);
  for (auto id : _running) StopRoutine(id);
  _running.clear();
}

engine::Routine ElementScale::StartRoutineBody() {
  co_await engine::WaitSeconds{1.5};
  for (auto* element : elementScaleList) {
    if (element) _running.push_back(StartRoutine(ElementRoutine(element), "ElementScale.element"));
    // The pause also follows a null entry, so a gap in the list delays the next element.
    co_await engine::WaitSeconds{GetWorld().GetRandom().Range(1.0f, 3.0f)};
  }
}

engine::Routine ElementScale::ElementRoutine(engine::GameObject* element) {
  // The handle is tested before each pulse, so the loop ends by itself once the element is gone.
  auto handle = element->GetHandle();
  while (handle.Valid()) {
    ScaleUp(*element);
    // Counted from the start of the pulse, not its end: with the default 3 s, 0.5 s up and 0.5 s
    // back leave about 2 s of rest.
    co_await engine::WaitSeconds{repeatingWait};
  }
}

void ElementScale::ScaleUp(engine::GameObject& element) {
  float out = zoomOutSize;
  auto* e = &element;
  engine::Tweens::Scale(element, zoomInSize, 0.5f).OnComplete([e, out] { engine::Tweens::Scale(*e, out, 0.5f); });
}

void ElementShake::OnEnable() { _start = StartRoutine(StartRoutineBody(), "ElementShake"); }

void ElementShake::OnDisable() {
  StopRoutine(_start);
  for (auto id : _running) StopRoutine(id);
  _running.clear();
}

engine::Routine ElementShake::StartRoutineBody() {
  co_await engine::WaitSeconds{1.5};
  for (auto* element : elementShakeList) {
    if (element) _running.push_back(StartRoutine(ElementRoutine(element), "ElementShake.element"));
    co_await engine::WaitSeconds{GetWorld().GetRandom().Range(1.0f, 3.0f)};
  }
}

engine::Routine ElementShake::ElementRoutine(engine::GameObject* element) {
  auto handle = element->GetHandle();
  while (handle.Valid()) {
    RotateLeft(*element);
    co_await engine::WaitSeconds{repeatingWait};
  }
}

// Swings to rotateRight first, then across to rotateLeft, then to zero, each leg started by the
// completion of the one before. The defaults give 10, -10, 0 over 0.2, 0.3 and 0.2 s.
void ElementShake::RotateLeft(engine::GameObject& t) {
  auto* e = &t;
  float left = rotateLeft;
  engine::Tweens::LocalRotate(t, {0, 0, rotateRight}, 0.2f).OnComplete([e, left] {
    engine::Tweens::LocalRotate(*e, {0, 0, left}, 0.3f).OnComplete([e] { engine::Tweens::LocalRotate(*e, {0, 0, 0}, 0.2f); });
  });
}

void ElementShake::RotateRight(engine::GameObject& t) {
  auto* e = &t;
  engine::Tweens::LocalRotate(t, {0, 0, rotateLeft}, 0.3f).OnComplete([e] {
    engine::Tweens::LocalRotate(*e, {0, 0, 0}, 0.2f);
  });
}

void ElementShake::RotateToDefault(engine::GameObject& t) { engine::Tweens::LocalRotate(t, {0, 0, 0}, 0.2f); }

}  // namespace curbside
