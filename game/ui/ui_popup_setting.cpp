/*
 * Runs the settings popup: its switches for music, sound and vibration, and the buttons that close
 * it. DeclareParts binds the widgets, then Start connects the buttons and reads the current
 * settings into the three flags. From there Toggle flips a flag and redraws its images through
 * ShowImages, and for music and sound it also passes the new state to the audio manager.
 */
#include "game/ui/ui_popup_setting.h"

#include "engine/scene/game_object.h"
#include "engine/scene/world.h"
#include "engine/ui/screen_binder.h"
#include "engine/ui/widgets.h"
#include "game/audio/audio_manager.h"
#include "game/core/game_feedback.h"
#include "game/ui/game_sounds.h"

namespace curbside {

void UIPopUpSetting::DeclareParts(engine::ScreenBinder& binder) {
  UIElement::DeclareParts(binder);
  using Need = engine::ScreenBinder::Need;
  // All these parts are optional, so a layout may leave any of them out. The code that uses them
  // has to allow for null.
  for (auto [name, field] : {std::pair{"soundButton", &soundButton}, {"musicButton", &musicButton},
                             {"backButton", &backButton}, {"vibrationButton", &vibrationButton},
                             {"countryButton", &countryButton}, {"languageButton", &languageButton},
                             {"statisticButton", &statisticButton}, {"rateUsButton", &rateUsButton},
                             {"resetGameButton", &resetGameButton}})
    binder.Part(name, *field, Need::Optional);
  binder.Part("fade", fade, Need::Optional);
  binder.Part("animHide", animHide, Need::Optional);
  binder.Part("UIContainer", UIContainer, Need::Optional);
  for (auto [name, images] : {std::pair{"music", &musicSetting}, {"sound", &soundSetting}, {"vibration", &vibrationSetting}}) {
    // The part names are put together from the prefix: "music" gives "musicMain" and "musicIcon".
    binder.Part(std::string(name) + "Main", images->mainImage, Need::Optional);
    binder.Part(std::string(name) + "Icon", images->iconImage, Need::Optional);
  }
}

void UIPopUpSetting::Start() {
  auto self = HandleAs<UIPopUpSetting>();
  // Connects one button to one member function and skips a button the layout lacks. The handle is
  // looked up at each click, so a listener that outlives the popup does nothing.
  auto wire = [self](engine::Button* button, void (UIPopUpSetting::*handler)()) {
    if (button)
      button->AddListener([self, handler] {
        if (auto* s = self.Get()) (s->*handler)();
      });
  };
  wire(musicButton, &UIPopUpSetting::MusicButton);
  wire(soundButton, &UIPopUpSetting::SoundButton);
  wire(vibrationButton, &UIPopUpSetting::VibrationButton);
  wire(backButton, &UIPopUpSetting::BackButton);
  wire(countryButton, &UIPopUpSetting::CountryButton);
  wire(languageButton, &UIPopUpSetting::LanguageButton);
  wire(statisticButton, &UIPopUpSetting::StatisticButton);
  wire(rateUsButton, &UIPopUpSetting::RateUsButton);
  wire(resetGameButton, &UIPopUpSetting::ResetGameButton);
  // The switches start as the stored settings are.
  if (auto* audio = AudioManager::Current(GetWorld())) {
    // Any volume above zero counts as on. Without an audio manager both flags keep the values they
    // had.
    isMusicOn = audio->BgmVolume() > 0.0f;
    isSoundOn = audio->SfxVolume() > 0.0f;
  }
  isVibrationOn = VibrationOn(GetWorld());
  ShowImages(musicSetting, isMusicOn);
  ShowImages(soundSetting, isSoundOn);
  ShowImages(vibrationSetting, isVibrationOn);
}

void UIPopUpSetting::Toggle(SettingType type) {
  Click();
  // May be null; the flag and the images still change then, but no volume does.
  auto* audio = AudioManager::Current(GetWorld());
  switch (type) {
    case SettingType::Music:
      isMusicOn = !isMusicOn;
      if (audio) audio->ChangeBGSound(isMusicOn);
      ShowImages(musicSetting, isMusicOn);
      break;
    case SettingType::Sound:
      isSoundOn = !isSoundOn;
      if (audio) audio->ChangeSFXSound(isSoundOn);
      ShowImages(soundSetting, isSoundOn);
      break;
    case SettingType::Vibration:
      isVibrationOn = !isVibrationOn;
      ShowImages(vibrationSetting, isVibrationOn);
      break;
  }
}

void UIPopUpSetting::ShowImages(const SettingImages& images, bool on) {
  auto apply = [](engine::Image* image, const MapLook& look) {
    if (!image) return;
    // An empty sprite name leaves the picture alone, so a switch can show its state by colour
    // only.
    if (!look.sprite.empty()) image->sprite = look.sprite;
    image->color = look.color;
  };
  apply(images.mainImage, on ? images.onSprite : images.offSprite);
  apply(images.iconImage, on ? images.iconOnSprite : images.iconOffSprite);
}

void UIPopUpSetting::ShowPopup() {
  Show();
  if (fade) fade->SetActive(true);
}

void UIPopUpSetting::BackButton() {
  Click();
  if (fade) fade->SetActive(false);
  if (animHide) animHide->SetTrigger(Hide1);
  // The hide waits 0.07 seconds so that the closing animation triggered above can be seen before
  // the popup goes.
  Invoke([this] { Hide(); }, 0.07);
}

void UIPopUpSetting::Hide() {
  UIElement::Hide();
  // Puts the container back to full size after the base hide, so a scale left by an animation does
  // not carry over to the next showing.
  if (UIContainer) UIContainer->transform().SetLocalScale(glm::vec3(1.0f));
}

void UIPopUpSetting::StatisticButton() {
  Click();
  Hide();
}

void UIPopUpSetting::ResetGameButton() {
  Click();
  Hide();
}

void UIPopUpSetting::Click() const { GetWorld().Service<GameSounds>().Play("ui_click"); }

}  // namespace curbside
