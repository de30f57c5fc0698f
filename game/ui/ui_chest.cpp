/*
 * Runs the chest screen as timed steps from the closed chest to the paid prize. Show clears old
 * boxes and StartDeal resets the deal; GetReward opens the closed chest, swaps panels, and its
 * tween's completion calls InitReward, which deals the boxes. A tapped UICoinBox latches
 * IsOpeningChest on the screen, then calls Pay and FinishPicking after the lid's swing, and
 * NoThanks hands over to the win screen. TreasureChest only animates a model. Delays and tween
 * completions carry the order, so changing one duration shifts the steps after it.
 */
#include "game/ui/ui_chest.h"

#include "engine/core/log.h"
#include "engine/scene/game_object.h"
#include "engine/scene/scene.h"
#include "engine/scene/templates.h"
#include "engine/scene/world.h"
#include "engine/tween/tweens.h"
#include "engine/ui/screen_binder.h"
#include "engine/ui/ui_tweens.h"
#include "engine/ui/widgets.h"
#include "game/core/game_manager.h"
#include "game/core/observer.h"
#include "game/ui/game_sounds.h"
#include "game/ui/game_ui.h"
#include "game/ui/ui_manager.h"

#include <any>

namespace curbside {

namespace {

// Also the upper bound of the draws in InitReward, for the best box's place and for 75 or 25, so
// changing it shifts the odds of the small prizes as well as the count.
constexpr int kBoxes = 9;
constexpr int kBestPrize = 1000;
constexpr double kOpenWait = 0.75;  // the lid's swing before what it holds shows

// The object is switched on and set to zero scale at once, so it stays unseen through the delay
// and needs no separate activation when the tween begins. Null parts are skipped.
void Grow(engine::GameObject* o, float to, float seconds, double delay, engine::Ease ease = engine::Ease::OutBack) {
  if (!o) return;
  o->SetActive(true);
  o->transform().SetLocalScale(glm::vec3(0.0f));
  engine::Tweens::Scale(*o, to, seconds).SetDelay(delay).SetEase(ease);
}

// FastBeyond360 keeps a 360 degree target as a full turn, and linear easing keeps the speed even
// where one loop meets the next. It repeats until killed, which KillOwnTweens does for the halos.
void Spin(engine::GameObject* o, float degrees, float seconds) {
  if (!o) return;
  engine::Tweens::LocalRotate(*o, {0, 0, degrees}, seconds, engine::RotateMode::FastBeyond360)
      .SetEase(engine::Ease::Linear)
      .SetLoops(-1);
}

// A full beat takes the given seconds, half out and half back: 0.5 means 0.25 s up and 0.25 s
// down. It loops until the object's tweens are killed.
void Pulse(engine::GameObject* o, float to, float seconds) {
  if (!o) return;
  engine::Tweens::Scale(*o, to, seconds / 2).SetEase(engine::Ease::InOutSine).SetLoops(-1, engine::LoopType::Yoyo);
}

}  // namespace

// ---- the chest model

void TreasureChest::FindParts() {
  // Parts are found by child order, not by name, so reordering the model's children would animate
  // the wrong piece. A missing child leaves null, which Reset and Open check.
  auto& kids = transform().Children();
  lid = kids.size() > 0 ? kids[0] : nullptr;
  body = kids.size() > 1 ? kids[1] : nullptr;
}

void TreasureChest::SetShaking(bool on) {
  _shaking = on;
  if (auto* a = gameObject().GetComponent<engine::UiAnimator>()) a->SetBool(kShaking, on);
}

void TreasureChest::Start() {
  FindParts();
  if (hasShakeLoop) SetShaking(true);
}

// FindParts must come before Reset, which poses the lid and body it finds; this closes the model
// again each time it is enabled.
void TreasureChest::OnEnable() {
  if (hasShakeLoop) SetShaking(true);
  FindParts();
  Reset();
}

void TreasureChest::Reset() {
  if (lid) lid->SetLocalEulerAngles({0, 0, 0});
  if (body) {
    body->SetLocalEulerAngles({-90, 0, 0});
    body->SetLocalPosition({0, -47.5f, 0});
  }
}

void TreasureChest::SpinIn(float delay) {
  // The delay is a box index, not seconds: it works out at 0.1 s per box, so index 8 waits 0.8 s
  // and the boxes turn in one after another.
  double wait = delay / 1.5 * 0.15;
  transform().SetLocalScale(glm::vec3(0.0f));
  engine::Tweens::Scale(gameObject(), 1.5f, 0.25f).SetDelay(wait);
  transform().SetLocalEulerAngles({0, 65, 0});
  engine::Tweens::LocalRotate(gameObject(), {0, 180, 0}, 0.5f).SetDelay(wait).SetEase(engine::Ease::OutBack);
}

void TreasureChest::Shake(float delay) {
  double wait = delay / 1.5 * 0.15;
  // Tilts by 20 degrees and swings back to the 180 degree facing that SpinIn ends on. Changing
  // that facing in one place only would make the box turn when it shakes.
  engine::Tweens::LocalRotate(gameObject(), {0, 180, 20}, 0.25f).SetDelay(wait).SetEase(engine::Ease::Linear);
  engine::Tweens::LocalRotate(gameObject(), {0, 180, 0}, 0.25f).SetDelay(wait + 0.15).SetEase(engine::Ease::OutBack);
}

void TreasureChest::Open() {
  if (hasShakeLoop) SetShaking(false);
  if (lid) engine::Tweens::LocalRotate(lid->gameObject(), {-20, 0, 0}, 0.5f);
  if (body) {
    auto& b = body->gameObject();
    engine::Tweens::LocalRotate(b, {-50, 0, 0}, 0.5f);
    engine::Tweens::LocalMoveZ(b, -50, 0.5f);
    engine::Tweens::LocalMoveY(b, -58, 0.25f);
  }
}

// ---- a box

void UICoinBox::Awake() {
  if (auto* button = gameObject().GetComponent<engine::Button>()) button->AddListener([this] { OnPointerClick(); });
}

void UICoinBox::OnPointerClick() {
  if (!chest) return;
  // One box a deal: every later tap, on this box or another, is ignored.
  if (chest->IsOpeningChest) return;
  // Latched before the delayed part below, so a second tap during the lid's swing cannot pay
  // twice. StartDeal clears it.
  chest->IsOpeningChest = true;
  if (chest->KeyLeft < 0) return;
  _opened = true;
  if (auto* t = box ? box->GetComponent<TreasureChest>() : nullptr) t->Open();
  for (auto* o : {rewardPanel, modelSkin})
    if (o) {
      o->SetActive(true);
      o->transform().SetLocalScale(glm::vec3(0.0f));
    }
  // The prize waits until the lid has swung; the balance changes here, not at the tap.
  Invoke(
      [this] {
        if (box) box->SetActive(false);
        auto& sounds = GetWorld().Service<GameSounds>();
        if (modelSkin && modelSkin->ActiveSelf())
          engine::Tweens::Scale(*modelSkin, 1.0f, 0.25f).SetDelay(0.25).SetEase(engine::Ease::OutBack);
        if (ModelSkin) {
          chest->PickedSKin = true;
        } else {
          if (rewardPanel)
            engine::Tweens::Scale(*rewardPanel, 1.0f, 0.25f)
                .SetDelay(0.25)
                .SetEase(engine::Ease::OutBack)
                .OnComplete([&sounds] { sounds.Play("Cash Register"); });
          // Paid as the prize starts to appear, without waiting for its tween or sound to end.
          chest->Pay(*this);
        }
        chest->FinishPicking();
      },
      kOpenWait);
}

// ---- the screen

void UIChest::DeclareParts(engine::ScreenBinder& binder) {
  UIElement::DeclareParts(binder);
  binder.Part("money", money);
  binder.Part("chestOpen", chestOpen);
  binder.Part("boxDisplay", boxDisplay);
  binder.Part("keyDisplay", keyDisplay);
  binder.Part("decoChest", decoChest);
  binder.Part("getRewardBtn", getRewardBtn);
  binder.Part("chestOpenHalo1", chestOpenHalo1);
  binder.Part("chestMachine", chestMachine);
  binder.Part("bestPrizeDisplay", bestPrizeDisplay);
  binder.Part("chestsMachineDisplay", chestsMachineDisplay);
  binder.Part("chestMachineGrid", chestMachineGrid);
  binder.Part("chestMachineHalo1", chestMachineHalo1);
  binder.Part("chestMachineHalo2", chestMachineHalo2);
  binder.Part("bestPrizeMoney", bestPrizeMoney);
  binder.Part("chooseAChest", chooseAChest);
  binder.Part("noThanks", noThanks);
  binder.Operation("GetReward", [this] { GetReward(); });
  binder.Operation("NoThanks", [this] { NoThanks(); });
}

void UIChest::OnDestroy() {
  // The id is -1 while nothing is registered, so a screen that never dealt removes nothing.
  if (_moneyObserver >= 0) GetWorld().Service<Observer>().RemoveObserver("MoneyChanged", _moneyObserver);
  _moneyObserver = -1;
  UIElement::OnDestroy();
}

std::vector<engine::GameObject*> UIChest::OwnObjects() const {
  std::vector<engine::GameObject*> out;
  // chestMachineGrid is not listed, so killing these tweens leaves the grid's boxes alone.
  for (auto* o : {chestOpen, boxDisplay, keyDisplay, decoChest, getRewardBtn, chestOpenHalo1, chestMachine,
                  bestPrizeDisplay, chestsMachineDisplay, chestMachineHalo1, chestMachineHalo2, bestPrizeMoney,
                  chooseAChest, noThanks})
    if (o) out.push_back(o);
  if (money) out.push_back(&money->gameObject());
  return out;
}

void UIChest::KillOwnTweens() {
  for (auto* o : OwnObjects()) engine::Tweens::Kill(*o);
}

std::vector<UICoinBox*> UIChest::Boxes() const {
  std::vector<UICoinBox*> out;
  if (!chestMachineGrid) return out;
  // Skips boxes already marked for destruction, so leftovers of an earlier deal are not counted
  // with the new ones.
  for (auto* c : chestMachineGrid->transform().Children())
    if (auto* b = c->gameObject().GetComponent<UICoinBox>(); b && !c->gameObject().IsDestroying()) out.push_back(b);
  return out;
}

void UIChest::Show() {
  // Loops over a copy of the child list, since destroying a child may change the list itself.
  // Boxes of the last deal go before the screen is shown.
  if (chestMachineGrid)
    for (auto* c : std::vector<engine::Transform*>(chestMachineGrid->transform().Children()))
      c->gameObject().GetScene().Destroy(c->gameObject());
  UIElement::Show();
  StartDeal();
}

void UIChest::Hide() {
  // The halos and pulses loop without end, so they are stopped here rather than left running on a
  // hidden screen.
  KillOwnTweens();
  UIElement::Hide();
}

void UIChest::StartDeal() {
  _hasGetReward = false;
  _chestOpenings = 0;
  IsOpeningChest = false;
  auto* gm = GetWorld().Get<GameManager>();
  if (money && gm) money->text = std::to_string(gm->GetPlayerData().money);
  // One callback for the screen's life, not one more each deal.
  if (_moneyObserver < 0)
    _moneyObserver = GetWorld().Service<Observer>().AddObserver("MoneyChanged", [h = HandleAs<UIChest>()](const std::any& v) {
      // The handle yields null once the screen is gone. The pointer form of any_cast gives null
      // for a payload that is not exactly an int, so such a notice is ignored instead of throwing.
      if (auto* self = h.Get())
        if (auto* n = std::any_cast<int>(&v); n && self->money) self->money->text = std::to_string(*n);
    });
  _hasSkinReward = false;
  KeyLeft = 2;
  _carReward = nullptr;
  PickedSKin = false;
  if (chestOpen) chestOpen->SetActive(true);
  if (chestMachine) chestMachine->SetActive(false);
  InitUI();
}

void UIChest::InitUI() {
  if (boxDisplay) boxDisplay->SetActive(false);
  Grow(boxDisplay, 5.0f, 0.5f, 0.25);
  if (keyDisplay) keyDisplay->SetActive(false);
  Grow(keyDisplay, 1.0f, 0.25f, 0.35);
  if (getRewardBtn) {
    getRewardBtn->SetActive(false);
    Grow(getRewardBtn, 1.0f, 0.35f, 0.15);
    auto* btn = getRewardBtn;
    // Starts when the button's growth ends (0.15 + 0.35 = 0.5 s), so two scale tweens do not fight
    // over it.
    engine::Tweens::DelayedCall(btn->GetScene(), 0.5, [h = btn->GetHandle()] {
      if (auto* b = h.Get()) Pulse(b, 1.2f, 1.0f);
    }).SetLink(*btn);
  }
  Spin(chestOpenHalo1, 360, 5);
}

void UIChest::GetReward() {
  if (_hasGetReward) return;
  _hasGetReward = true;
  ++_chestOpenings;
  if (auto* t = decoChest ? decoChest->GetComponent<TreasureChest>() : nullptr) t->Open();
  Invoke(
      [this] {
        if (chestOpen) chestOpen->SetActive(false);
        for (auto* o : {bestPrizeDisplay, chestsMachineDisplay})
          if (o) o->transform().SetLocalScale(glm::vec3(0.0f));
        if (chestMachine) chestMachine->SetActive(true);
        if (chooseAChest) chooseAChest->SetActive(true);
        // Must run before the tweens below are started, or it would kill them too; it ends the
        // closed chest's halo and button loops.
        KillOwnTweens();
        // The boxes are dealt when this tween completes, 0.25 + 0.5 = 0.75 s after the panels
        // swap.
        if (bestPrizeDisplay)
          engine::Tweens::Scale(*bestPrizeDisplay, 1.0f, 0.5f)
              .SetDelay(0.25)
              .SetEase(engine::Ease::OutBack)
              .OnComplete([h = HandleAs<UIChest>()] {
                if (auto* self = h.Get()) self->InitReward();
              });
        if (chestsMachineDisplay) engine::Tweens::Scale(*chestsMachineDisplay, 1.0f, 0.35f).SetDelay(0.45);
        Pulse(chooseAChest, 1.3f, 0.5f);
        if (noThanks) {
          noThanks->SetActive(false);
          noThanks->transform().SetLocalScale(glm::vec3(0.0f));
        }
        Spin(chestMachineHalo1, 360, 5);
        Spin(chestMachineHalo2, -360, 6);
      },
      kOpenWait);
}

void UIChest::InitReward() {
  if (!chestMachineGrid) return;
  auto& scene = gameObject().GetScene();
  for (auto* c : std::vector<engine::Transform*>(chestMachineGrid->transform().Children())) scene.Destroy(c->gameObject());
  auto& random = GetWorld().GetRandom();
  int best = random.Range(0, kBoxes);
  // Called before the loop because it sets _hasSkinReward, which decides what the best box holds.
  GetBigReward();
  std::vector<engine::Handle<engine::GameObject>> made;
  for (int i = 0; i < kBoxes; ++i) {
    auto* o = GetWorld().GetTemplates().Instantiate(scene, boxTemplate, &chestMachineGrid->transform());
    auto* b = o ? o->GetComponent<UICoinBox>() : nullptr;
    if (!b) {
      engine::Log::Error("UIChest: the box template \"{}\" holds no UICoinBox", boxTemplate);
      continue;
    }
    // A box without its chest ignores taps.
    b->chest = this;
    if (auto* t = b->box ? b->box->GetComponent<TreasureChest>() : nullptr) t->SpinIn(static_cast<float>(i));
    if (i == best) {
      if (b->rewardPanel) b->rewardPanel->SetActive(false);
      if (b->modelSkin) b->modelSkin->SetActive(true);
      if (_hasSkinReward) b->ModelSkin = _carReward;
      else b->Reward = kBestPrize;
    } else {
      if (b->rewardPanel) b->rewardPanel->SetActive(true);
      if (b->modelSkin) b->modelSkin->SetActive(false);
      // A draw of 3 pays 75, a draw of 4 pays 25.
      b->Reward = random.Range(0, kBoxes) < 4 ? 75 : 25;
    }
    if (b->reward) b->reward->text = std::to_string(b->Reward);
    made.push_back(o->GetHandle());
  }
  // Waits 9 * 0.15 + 1 = 2.35 s; the last box has finished spinning in by 0.8 + 0.5 = 1.3 s.
  // Handles are kept because the boxes may be destroyed meanwhile, and the index still advances
  // past a lost one to keep the rhythm.
  Invoke(
      [made] {
        int i = 0;
        for (auto& h : made) {
          if (auto* o = h.Get())
            if (auto* b = o->GetComponent<UICoinBox>())
              if (auto* t = b->box ? b->box->GetComponent<TreasureChest>() : nullptr) t->Shake(static_cast<float>(i));
          ++i;
        }
      },
      kBoxes * 0.15 + 1);
}

void UIChest::GetBigReward() {
  // The best prize is a car only with a car to give, which nothing sets yet: cash.
  if (_carReward && GetWorld().GetRandom().Range(0, 10) > 4) {
    _hasSkinReward = true;
    return;
  }
  Grow(bestPrizeMoney, 1.0f, 0.35f, 1.0);
}

void UIChest::Pay(UICoinBox& box) {
  auto* gm = GetWorld().Get<GameManager>();
  if (!gm) return;
  auto& data = gm->GetPlayerData();
  // Taken before the prize is added so the counter has a start: 200 with a 75 box counts from 200
  // to 275.
  int from = data.money;
  data.money += box.Reward;
  if (money) engine::UiTweens::Counter(*money, from, data.money, 2);
  // Saved at once: a box's cash is not left for the next save point.
  gm->SaveData();
  // Sends the new balance, not the amount won, and only after the save.
  GetWorld().Service<Observer>().Notify("MoneyChanged", data.money);
}

void UIChest::FinishPicking() {
  if (chooseAChest) {
    // The pulse never ends by itself, so it is killed before the label is hidden.
    engine::Tweens::Kill(*chooseAChest);
    chooseAChest->SetActive(false);
  }
  // The way out begins to grow 3 s after the pick, leaving time to see the prize.
  Grow(noThanks, 1.0f, 0.5f, 3.0, engine::Ease::OutQuad);
}

void UIChest::NoThanks() {
  // Hidden first, so the chest has left the screen stack before the win screen is asked for. When
  // the world's LevelScreens is not a UIManager, hiding is all that happens.
  Hide();
  if (auto* screens = dynamic_cast<UIManager*>(GetWorld().Get<LevelScreens>())) screens->ShowWinAfterChest();
}

void UIChest::ClaimPrize() {
  if (!_carReward) return;  // nothing to claim without a car prize
  if (auto* gm = GetWorld().Get<GameManager>()) gm->GetPlayerData().AddPurchasedCar(_carReward->ID, PaintId::white);
}

void UIChest::DisplayModel() {
  if (!_carReward) return;
}

}  // namespace curbside
