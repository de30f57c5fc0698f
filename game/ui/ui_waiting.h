#pragma once
// A spinner that turns clockwise while shown; Setup can make it hide itself after a while.
#include "game/ui/ui_element.h"

namespace curbside {

class UIWaiting : public UIElement {
 public:
  static constexpr const char* kClassName = "UIWaiting";
  bool ManualHide() const override { return true; }
  bool DestroyOnHide() const override { return true; }
  bool UseBehindPanel() const override { return false; }
  const char* ClassName() const override { return kClassName; }
  // Above 0: hides itself after that many seconds of game time.
  void Setup(float timeAutoHide);
  // What turns (nullptr: nothing) and how fast, in degrees a second.
  void SetSpin(engine::GameObject* spinTransform, float spinSpeed) {
    _spinTransform = spinTransform;
    _spinSpeed = spinSpeed;
  }
  void SetSpinSpeed(float spinSpeed) { _spinSpeed = spinSpeed; }
  float SpinSpeed() const { return _spinSpeed; }
  engine::GameObject* SpinTransform() const { return _spinTransform; }

 protected:
  void DeclareParts(engine::ScreenBinder& binder) override;
  void Update() override;

 private:
  engine::GameObject* _spinTransform = nullptr;
  float _spinSpeed = 100;  // degrees a second
};

}  // namespace curbside
