#pragma once
// The settings popup the HUD's settings button opens: the music and effects volumes (sliders
// with their percentages), the vibration switch and the rate control that opens the game's store
// page. The volumes are the audio manager's, kept in the save; vibration is the save's "Vibration".
#include "game/ui/ui_element.h"

#include <string>

namespace engine {
class Slider;
class Text;
class Toggle;
}  // namespace engine

namespace curbside {

class UISetting : public UIElement {
 public:
  static constexpr const char* kClassName = "UISetting";
  bool ManualHide() const override { return true; }
  bool DestroyOnHide() const override { return false; }
  bool UseBehindPanel() const override { return false; }
  const char* ClassName() const override { return kClassName; }

  engine::GameObject* panel = nullptr;
  engine::Slider* musicSlider = nullptr;
  engine::Text* musicPercentText = nullptr;
  engine::Slider* effectSlider = nullptr;
  engine::Text* effectPercentText = nullptr;
  bool IsVibration = true;
  engine::Toggle* toggleVibration = nullptr;

  // Opens with the panel popping in; the first opening wires the controls and applies the stored
  // volumes, every opening reads the vibration setting.
  void Show() override;
  void ClosePanel() { Hide(); }
  // The sliders' handlers: set the volume, show it, save the three volumes once.
  void ChangeMusicVolume(float value);
  void ChangeEffectVolume(float value);
  // The vibration switch's handler.
  void ChangeHaptic(bool value);
  // The rate control: the game's page in the store (a failure to open it is ignored).
  void RateUs();

  // "45%" for 0.456 (whole percents, cut), "0%" for 0 and below.
  static std::string PercentText(float value);

 protected:
  void DeclareParts(engine::ScreenBinder& binder) override;
  void Start() override { FirstStart(); }

 private:
  void FirstStart();
  void Click() const;
  bool _started = false;
};

}  // namespace curbside
