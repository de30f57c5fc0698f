#pragma once
// The free car the filled unlock bar gives: one Mass car the player does not own, drawn at random,
// shown with an entrance animation. Accepting makes it owned (not equipped) and saves.
// Main thread only.
#include "game/ui/ui_element.h"
#include "game/ui/car_shop_data.h"

#include <optional>

namespace engine {
class Image;
class Text;
}  // namespace engine

namespace curbside {

class UIUnlockCar : public UIElement {
 public:
  static constexpr const char* kClassName = "UIUnlockCar";
  bool ManualHide() const override { return true; }
  bool DestroyOnHide() const override { return false; }
  bool UseBehindPanel() const override { return false; }
  const char* ClassName() const override { return kClassName; }

  // Parts.
  engine::GameObject* content = nullptr;
  engine::Text* unlockCarIcon = nullptr;  // the car's name on a plate where its icon would go
  engine::GameObject* title = nullptr;
  engine::GameObject* halo = nullptr;
  engine::GameObject* carShowcase = nullptr;
  engine::GameObject* unlockButton = nullptr;
  engine::GameObject* cancel = nullptr;

  // Draws the offer. False when every Mass car is owned (or none has a price): the offer is
  // cleared and the popup must not open, so an owned car is never offered.
  virtual bool GetUnlockCar();
  void Show() override;
  void Init();
  void HideUI();
  void AcceptUnlockCar();
  void Cancel();

  // The offered car, or none.
  const std::optional<CarShopDataUI>& AdUnlockCar() const { return _adUnlockCar; }
  int unlockRequests = 0;

 protected:
  void DeclareParts(engine::ScreenBinder& binder) override;
  void OnDisable() override;

 private:
  std::optional<CarShopDataUI> _adUnlockCar;
};

}  // namespace curbside
