/*
 * Forwards chained building calls to the SequenceCore behind a weak handle, which does the placing
 * and the checks. Once that core is gone a call does nothing, yet still returns the sequence so
 * the chain goes on.
 */
#include "engine/tween/sequence.h"

namespace engine {

std::shared_ptr<detail::SequenceCore> Sequence::Seq() const {
  return std::static_pointer_cast<detail::SequenceCore>(Core());
}

Sequence& Sequence::Append(const TweenHandle& tween) {
  if (auto s = Seq()) s->Append(tween.Core());
  return *this;
}

// Appended intervals and callbacks leave the join point alone: after a 1 s tween at 0 and an
// interval, Join still places at 0.
Sequence& Sequence::Join(const TweenHandle& tween) {
  if (auto s = Seq()) s->Join(tween.Core());
  return *this;
}

Sequence& Sequence::Insert(double seconds, const TweenHandle& tween) {
  if (auto s = Seq()) s->Insert(seconds, tween.Core());
  return *this;
}

Sequence& Sequence::AppendInterval(double seconds) {
  if (auto s = Seq()) s->AppendInterval(seconds);
  return *this;
}

Sequence& Sequence::PrependInterval(double seconds) {
  if (auto s = Seq()) s->PrependInterval(seconds);
  return *this;
}

Sequence& Sequence::AppendCallback(std::function<void()> fn) {
  if (auto s = Seq()) s->AppendCallback(std::move(fn));
  return *this;
}

Sequence& Sequence::InsertCallback(double seconds, std::function<void()> fn) {
  if (auto s = Seq()) s->InsertCallback(seconds, std::move(fn));
  return *this;
}

}  // namespace engine
