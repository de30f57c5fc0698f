#pragma once
// A second settings popup nothing in the game opens yet: switches for music, sound and vibration
// (each a picture that shows on or off), and buttons for country, language, statistics, rating
// and a reset that only click or close. The music and sound switches go through the audio
// manager's ChangeBGSound and ChangeSFXSound, which do not save: the stored volume comes back at
// the next effect, as the settings screen's sliders keep it.
#include "game/ui/ui_element.h"
#include "game/ui/ui_map.h"

namespace engine {
class Button;
class Image;
class UiAnimator;
}  // namespace engine

namespace curbside {

class UIPopUpSetting : public UIElement {
 public:
  static constexpr const char* kClassName = "UIPopUpSetting";
  static constexpr const char* Hide1 = "Hide";
  enum class SettingType { Music = 0, Sound = 1, Vibration = 2 };
  // A switch's two pictures and how each looks on and off.
  struct SettingImages {
    engine::Image* mainImage = nullptr;
    engine::Image* iconImage = nullptr;
    MapLook onSprite, offSprite, iconOnSprite, iconOffSprite;
  };

  bool ManualHide() const override { return true; }
  bool DestroyOnHide() const override { return false; }
  bool UseBehindPanel() const override { return false; }
  const char* ClassName() const override { return kClassName; }

  engine::Button *soundButton = nullptr, *musicButton = nullptr, *backButton = nullptr, *vibrationButton = nullptr,
                 *countryButton = nullptr, *languageButton = nullptr, *statisticButton = nullptr,
                 *rateUsButton = nullptr, *resetGameButton = nullptr;
  engine::GameObject* fade = nullptr;
  engine::UiAnimator* animHide = nullptr;
  engine::GameObject* UIContainer = nullptr;
  SettingImages musicSetting, soundSetting, vibrationSetting;
  bool isMusicOn = true, isSoundOn = true, isVibrationOn = true;

  void ShowPopup();
  void Hide() override;
  void MusicButton() { Toggle(SettingType::Music); }
  void SoundButton() { Toggle(SettingType::Sound); }
  void VibrationButton() { Toggle(SettingType::Vibration); }
  // Closes with its "Hide" animation: the screen goes 0.07 s later.
  void BackButton();
  void StatisticButton();
  void ResetGameButton();
  void CountryButton() { Click(); }
  void LanguageButton() { Click(); }
  void RateUsButton() { Click(); }

 protected:
  void DeclareParts(engine::ScreenBinder& binder) override;
  void Start() override;

 private:
  void Toggle(SettingType type);
  void ShowImages(const SettingImages& images, bool on);
  void Click() const;
};

}  // namespace curbside
