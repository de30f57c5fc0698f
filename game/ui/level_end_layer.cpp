/*
 * Gives the level-end screens their shared steps, working on the parts that UIManager holds. Setup
 * has to come first: the methods that use _ui themselves do nothing without it, but Ui()
 * dereferences it unchecked. A screen calls CommonOpening, then UpdateGameOverCanvas(true), and
 * pops its elements in with OutBackScale. The only state kept between calls is the running fade.
 */
#include "game/ui/level_end_layer.h"

#include "engine/scene/game_object.h"
#include "engine/scene/world.h"
#include "engine/tween/tweens.h"
#include "engine/ui/ui_tweens.h"
#include "engine/ui/widgets.h"
#include "game/ui/game_ads.h"
#include "game/ui/game_sounds.h"
#include "game/ui/ui_manager.h"

namespace curbside {

GameAds& LevelEndLayer::Ads() const { return GetWorld().Service<GameAds>(); }

void LevelEndLayer::Sound(const std::string& name) const { GetWorld().Service<GameSounds>().Play(name); }

void LevelEndLayer::SetActive(engine::GameObject* o, bool on) {
  if (o) o->SetActive(on);
}

void LevelEndLayer::SetLocalX(engine::GameObject* o, float x) {
  if (!o) return;
  glm::vec3 p = o->transform().LocalPosition();
  o->transform().SetLocalPosition({x, p.y, p.z});
}

void LevelEndLayer::SetLocalY(engine::GameObject* o, float y) {
  if (!o) return;
  glm::vec3 p = o->transform().LocalPosition();
  o->transform().SetLocalPosition({p.x, y, p.z});
}

void LevelEndLayer::SetInteractable(engine::GameObject* o, bool on) {
  if (!o) return;
  if (auto* b = o->GetComponent<engine::Button>()) b->interactable = on;
}

void LevelEndLayer::SetAnimatorEnabled(engine::GameObject* o, bool on) {
  if (!o) return;
  if (auto* a = o->GetComponent<engine::UiAnimator>()) a->SetEnabled(on);
}

// Null when Setup has not run, when there is no title or when the title has no parent, so a
// non-null plate also tells the caller that levelEndText exists.
engine::GameObject* LevelEndLayer::TitlePlate() const {
  auto* title = _ui ? _ui->levelEndText : nullptr;
  if (!title) return nullptr;
  auto* parent = title->transform().Parent();
  return parent ? &parent->gameObject() : nullptr;
}

void LevelEndLayer::OutBackScale(engine::GameObject& scaleObject, float duration, float delay,
                                 std::function<void()> onCompleteAction) {
  // Scaled to 0 before it is switched on, so it is not seen at full size during the delay. With
  // duration 0.5 and delay 0.15 it reaches scale 1 after 0.65 s.
  scaleObject.transform().SetLocalScale(glm::vec3(0));
  scaleObject.SetActive(true);
  auto t = engine::Tweens::Scale(scaleObject, 1.0f, duration).SetDelay(delay).SetEase(engine::Ease::OutBack);
  if (onCompleteAction) t.OnComplete(std::move(onCompleteAction));
}

void LevelEndLayer::UpdateGameOverCanvas(bool isShow) {
  if (!_ui) return;
  if (auto* group = _ui->gameOverCanvasCanvasGroup) {
    auto* canvas = _ui->gameOverCanvas;
    // The earlier fade is stopped first, so a hide overtaken by a show does not go on to switch
    // the canvas off.
    _overFade.Kill();
    _overFade = engine::UiTweens::Fade(*group, isShow ? 1.0f : 0.0f, 0.3f).OnComplete([canvas, isShow] {
      if (canvas) canvas->SetActive(isShow);
    });
  }
  // On a show the canvas goes on at once, or the fade in would run unseen; on a hide it stays on
  // until the fade's end. The buttons below change at once either way, so they take no taps during
  // a fade out.
  if (isShow) SetActive(_ui->gameOverCanvas, true);
  SetInteractable(_ui->nextButton, isShow);
  SetInteractable(_ui->retryButton, isShow);
}

void LevelEndLayer::CommonOpening(const std::string& mrecPlacement) {
  if (!_ui) return;
  // Only the height is copied, as a local y; the checkpoint panel keeps its x and z.
  if (_ui->checkpoint && _ui->tfPosUp) SetLocalY(_ui->checkpoint, _ui->tfPosUp->transform().LocalPosition().y);
  Ads().HideBanner();
  Ads().ShowMRec(mrecPlacement);
  SetActive(_ui->topMenu, false);
}

}  // namespace curbside
