#pragma once
// A timeline of tweens and callbacks that plays as one tween: it has its own delay, loops and
// completion, and a Kill stops every step. Steps are placed when they are added, so configure a
// tween (ease, delay, loops) before adding it; a tween that already ran, or belongs to another
// sequence, is refused (logged). Steps run in start order; a callback placed between two steps
// runs after the first ends and before the second begins, even across a long frame. Each step
// takes its start value when the timeline reaches it. Callbacks run when the timeline passes them
// going forward (again on each loop). Default ease: Linear.
#include "engine/tween/tween.h"

namespace engine {

class Sequence : public TweenSettings<Sequence> {
 public:
  Sequence() = default;

  // After everything added so far.
  Sequence& Append(const TweenHandle& tween);
  // Together with the step added last (same start).
  Sequence& Join(const TweenHandle& tween);
  // At `seconds` from the start of the timeline.
  Sequence& Insert(double seconds, const TweenHandle& tween);
  Sequence& AppendInterval(double seconds);
  // Shifts everything added so far later by `seconds`.
  Sequence& PrependInterval(double seconds);
  Sequence& AppendCallback(std::function<void()> fn);
  Sequence& InsertCallback(double seconds, std::function<void()> fn);

 private:
  explicit Sequence(std::weak_ptr<detail::TweenCore> core) : TweenSettings<Sequence>(std::move(core)) {}
  std::shared_ptr<detail::SequenceCore> Seq() const;
  friend class Tweens;
};

}  // namespace engine
