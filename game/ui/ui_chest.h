#pragma once
// The chest: three keys held at a win open it in place of the win screen (the level has paid
// already). A closed chest opens with its button, nine small chests are dealt, one holding the
// best prize (1000 cash), the others 75 or 25; the one the player opens pays into the balance and
// is saved at once. No thanks goes on to the win screen, which pays nothing more.
// Main thread only.
#include "engine/core/handle.h"
#include "engine/scene/component.h"
#include "game/ui/ui_element.h"

#include <string>
#include <vector>

namespace engine {
class Text;
}

namespace curbside {

class CarItem;

// A chest model's animation: its lid (first child) and body (second child).
class TreasureChest : public engine::Component {
 public:
  engine::Transform* lid = nullptr;
  engine::Transform* body = nullptr;
  bool hasShakeLoop = true;
  static constexpr const char* kShaking = "isShaking";
  bool IsShaking() const { return _shaking; }

  void Reset();
  void SpinIn(float delay);
  void Shake(float delay);
  void Open();

 protected:
  void Start() override;
  void OnEnable() override;

 private:
  void FindParts();
  void SetShaking(bool on);
  bool _shaking = false;
};

class UIChest;

// One box of the grid: its chest, the prize picture, the cash it pays.
class UICoinBox : public engine::Component {
 public:
  engine::GameObject* box = nullptr;       // the TreasureChest object
  engine::GameObject* modelSkin = nullptr; // the best prize's picture
  engine::GameObject* rewardPanel = nullptr;
  engine::Text* reward = nullptr;
  int Reward = 0;
  const CarItem* ModelSkin = nullptr;
  UIChest* chest = nullptr;

  // The tap: opens this box when it is the deal's first.
  void OnPointerClick();
  bool Opened() const { return _opened; }

 protected:
  void Awake() override;

 private:
  bool _opened = false;
};

class UIChest : public UIElement {
 public:
  static constexpr const char* kClassName = "UIChest";
  bool ManualHide() const override { return true; }
  bool DestroyOnHide() const override { return false; }
  bool UseBehindPanel() const override { return false; }
  const char* ClassName() const override { return kClassName; }

  // Keys a chest takes.
  static constexpr int kKeysPerChest = 3;

  // Parts.
  engine::Text* money = nullptr;
  engine::GameObject* chestOpen = nullptr;
  engine::GameObject* boxDisplay = nullptr;
  engine::GameObject* keyDisplay = nullptr;
  engine::GameObject* decoChest = nullptr;
  engine::GameObject* getRewardBtn = nullptr;
  engine::GameObject* chestOpenHalo1 = nullptr;
  engine::GameObject* chestMachine = nullptr;
  engine::GameObject* bestPrizeDisplay = nullptr;
  engine::GameObject* chestsMachineDisplay = nullptr;
  engine::GameObject* chestMachineGrid = nullptr;
  engine::GameObject* chestMachineHalo1 = nullptr;
  engine::GameObject* chestMachineHalo2 = nullptr;
  engine::GameObject* bestPrizeMoney = nullptr;
  engine::GameObject* chooseAChest = nullptr;
  engine::GameObject* noThanks = nullptr;
  std::string boxTemplate = "GameUI/UICoinBox";

  int KeyLeft = 2;
  bool PickedSKin = false;
  bool IsOpeningChest = false;
  bool BestPrizeIsCar() const { return _hasSkinReward; }
  bool HasGetReward() const { return _hasGetReward; }
  const CarItem* CarReward() const { return _carReward; }

  void Show() override;
  void Hide() override;
  void GetReward();
  void InitReward();
  void GetBigReward();
  void NoThanks();
  void ClaimPrize();
  void DisplayModel();
  void FinishPicking();
  // The boxes of this deal, in grid order.
  std::vector<UICoinBox*> Boxes() const;
  // Times the decorative chest was opened this deal (a second GetReward opens nothing).
  int ChestOpenings() const { return _chestOpenings; }

  // A box was opened: its cash goes into the balance, saved at once.
  void Pay(UICoinBox& box);

 protected:
  void DeclareParts(engine::ScreenBinder& binder) override;
  void OnDestroy() override;

 private:
  void StartDeal();
  void InitUI();
  // Stops the tweens of the chest's own objects only: the HUD's pulses go on.
  void KillOwnTweens();
  std::vector<engine::GameObject*> OwnObjects() const;

  bool _hasSkinReward = false;
  const CarItem* _carReward = nullptr;
  bool _hasGetReward = false;
  int _chestOpenings = 0;
  int _moneyObserver = -1;
};

}  // namespace curbside
