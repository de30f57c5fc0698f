/*
 * Animates a road marker: it bobs in place, and once crossed it spins, shrinks away and hides
 * itself. Start launches the bob through EffectStart; EffectEnd stops it, records the crossing in
 * the player record, tells the screens and plays the closing sequence. CheckPointInGameView turns
 * its banner when a marker raises OnCheckPointEvent.
 */
#include "game/level/pick_up_indicator.h"

#include "engine/core/saturating.h"

#include "engine/scene/game_object.h"
#include "engine/scene/world.h"
#include "engine/tween/tweens.h"
#include "game/core/game_events.h"
#include "game/core/game_feedback.h"
#include "game/core/game_manager.h"
#include "game/level/level_controller.h"
#include "game/level/level_screens.h"

namespace curbside {

PickUpIndicator* PickUpIndicator::LiveOn(const engine::GameObject& object) {
  for (auto* c : object.GetComponents<PickUpIndicator>())
    if (c->Enabled()) return c;
  return nullptr;
}

void PickUpIndicator::Start() {
  // Kept for the end of EffectEnd, which turns the object and scales it to zero and must put both
  // back.
  _originalRotation = transform().LocalEulerAngles();
  _originalScale = transform().LocalScale();
  EffectStart();
}

void PickUpIndicator::OnDisable() {
  _moveSequence.Kill();
  _mySequence.Kill();
}

void PickUpIndicator::EffectStart() {
  using engine::Tweens;
  transform().SetLocalPosition(glm::vec3(0));
  _moveSequence.Kill();
  // Read after the local position is reset, so a restart in mid-bob cannot raise the rest height.
  // It is a world height: from 2 the marker climbs to 3 and returns to 2.
  float restY = transform().Position().y;
  _moveSequence = Tweens::CreateSequence(gameObject().GetScene());
  _moveSequence.Append(Tweens::MoveY(gameObject(), restY + 1.0f, upDuration).SetEase(engine::Ease::OutQuad));
  _moveSequence.Append(Tweens::MoveY(gameObject(), restY, downDuration).SetEase(engine::Ease::InQuad));
  _moveSequence.SetLoops(loopCount).SetLink(*this);
}

void PickUpIndicator::RotateObjectTo540Degrees(engine::GameObject& target) {
  engine::Tweens::LocalRotate(target, {0, 540, 0}, 0.4f, engine::RotateMode::FastBeyond360)
      .SetEase(engine::Ease::Linear);
}

// _hasCrossed lets a marker count once. A repeated call on a non-red marker still raises the event
// and replays the animation; a red one raises no event, plays no sound and does not notify the
// controller.
void PickUpIndicator::EffectEnd() {
  using engine::Tweens;
  _moveSequence.Kill();
  transform().SetLocalPosition({0, 1.71f, 0});
  auto* gm = GetWorld().Get<GameManager>();
  if (!isRedIndicator) {
    if (!_hasCrossed) {
      if (gm) gm->GetPlayerData().currentCheckpoint = engine::SaturatingAdd(gm->GetPlayerData().currentCheckpoint, 1);
      if (auto* level = GetWorld().Get<LevelController>()) level->CheckpointReached();
      GetWorld().Service<LevelScreens>().UpdateCheckpoint();
      FeedbackOf(GetWorld()).PlaySound("check_point");
      _hasCrossed = true;
    }
    GetWorld().Bus().Raise(OnCheckPointEvent{});
    if (checkPointMove) RotateObjectTo540Degrees(*checkPointMove);
  } else if (!_hasCrossed) {
    if (gm) gm->GetPlayerData().currentCheckpoint = engine::SaturatingAdd(gm->GetPlayerData().currentCheckpoint, 1);
    GetWorld().Service<LevelScreens>().UpdateCheckpoint();
    _hasCrossed = true;
  }
  _mySequence.Kill();
  _mySequence = Tweens::CreateSequence(gameObject().GetScene());
  _mySequence.Append(Tweens::LocalRotate(gameObject(), {0, _originalRotation.y + 360.0f, 0}, 0.5f,
                                         engine::RotateMode::FastBeyond360)
                         .SetEase(engine::Ease::Linear));
  _mySequence.Append(Tweens::Scale(gameObject(), 1.1f, 0.1f).SetEase(engine::Ease::OutQuad));
  _mySequence.Append(Tweens::Scale(gameObject(), 0.0f, 0.3f).SetEase(engine::Ease::InQuad));
  // The callback can outlive the component, so it holds a handle and checks it instead of
  // capturing this.
  engine::Handle<PickUpIndicator> self = HandleAs<PickUpIndicator>();
  _mySequence.AppendCallback([self] {
    auto* me = self.Get();
    if (!me) return;
    me->_mySequence.Kill();
    me->gameObject().SetActive(false);
    // Restored once hidden, so the full-size marker does not flash up and a later activation finds
    // its authored pose.
    me->transform().SetLocalEulerAngles(me->_originalRotation);
    me->transform().SetLocalScale(me->_originalScale);
  });
  _mySequence.SetLink(*this);
}

void CheckPointInGameView::Awake() {
  ListenWhileActive<OnCheckPointEvent>([this](const OnCheckPointEvent&) {
    if (_banner) RotateBanner(*_banner);
  });
}

}  // namespace curbside
