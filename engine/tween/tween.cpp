/*
 * Answers queries and changes flags on a tween core that the handle does not own. Each method
 * locks the weak pointer first, which keeps the core alive for the call.
 */
#include "engine/tween/tween.h"

#include "engine/core/log.h"

namespace engine {

bool TweenHandle::IsActive() const {
  auto c = Core();
  return c && !c->killed && !c->complete && c->LinksAlive();
}

// A null c is never dereferenced, since IsActive is then false and stops the evaluation.
bool TweenHandle::IsPlaying() const {
  auto c = Core();
  return IsActive() && !c->paused && (!c->parent || !c->parent->paused);
}

double TweenHandle::Elapsed() const {
  auto c = Core();
  return c ? c->elapsed : 0.0;
}

double TweenHandle::Duration(bool includeLoops) const {
  auto c = Core();
  if (!c) return 0.0;
  return includeLoops ? c->FullDuration() : c->duration;
}

int TweenHandle::CompletedLoops() const {
  auto c = Core();
  return c ? c->completedLoops : 0;
}

void TweenHandle::Kill(bool complete) {
  auto c = Core();
  if (!c) return;
  if (c->parent) {
    Log::Debug("Tween: a step of a sequence is killed with its sequence");
    return;
  }
  c->Kill(complete);
}

// Only the flag changes; elapsed is kept, so Play resumes from there.
void TweenHandle::Pause() {
  if (auto c = Core()) c->paused = true;
}

void TweenHandle::Play() {
  if (auto c = Core()) c->paused = false;
}

}  // namespace engine
