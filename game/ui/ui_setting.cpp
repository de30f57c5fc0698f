/*
 * Keeps the settings controls, the audio manager and the saved vibration flag in step. Stored
 * volumes and slider moves go through the same two handlers, which pass the value to the audio
 * manager and write it back to slider and label without notifying, so no change loops. Show must
 * wire the controls before it displays them, and Start may do so earlier.
 */
#include "game/ui/ui_setting.h"

#include "engine/scene/game_object.h"
#include "engine/scene/world.h"
#include "engine/store/data_folder.h"
#include "engine/tween/tweens.h"
#include "engine/ui/controls.h"
#include "engine/ui/screen_binder.h"
#include "engine/ui/widgets.h"
#include "game/audio/audio_manager.h"
#include "game/core/game_feedback.h"
#include "game/core/store_page.h"
#include "game/ui/game_sounds.h"

#include <fmt/format.h>

#include <cmath>

namespace curbside {

void UISetting::DeclareParts(engine::ScreenBinder& binder) {
  UIElement::DeclareParts(binder);
  binder.Part("panel", panel);
  binder.Part("musicSlider", musicSlider);
  binder.Part("musicPercentText", musicPercentText);
  binder.Part("effectSlider", effectSlider);
  binder.Part("effectPercentText", effectPercentText);
  binder.Part("toggleVibration", toggleVibration);
  binder.Operation("ClosePanel", [this] { ClosePanel(); });
  binder.Operation("RateUs", [this] { RateUs(); });
}

// The negated test also sends NaN to "0%", so it never reaches the cast to int. There is no upper
// limit: 1.5 gives "150%".
std::string UISetting::PercentText(float value) {
  if (!(value > 0.0f)) return "0%";
  // Cut to whole percents, but a slider's 0.29f (28.999998 x 100) is still 29.
  return fmt::format("{}%", static_cast<int>(std::floor(value * 100.0f + 1e-3f)));
}

void UISetting::FirstStart() {
  // Both Start and Show come here. A second pass would add each listener again, and one flip of
  // the switch would then click and save twice.
  if (_started) return;
  _started = true;
  // The listeners hold a handle, not this, so a control that outlives the screen calls nothing.
  auto self = HandleAs<UISetting>();
  if (musicSlider)
    musicSlider->AddListener([self](float v) {
      if (auto* s = self.Get()) s->ChangeMusicVolume(v);
    });
  if (effectSlider)
    effectSlider->AddListener([self](float v) {
      if (auto* s = self.Get()) s->ChangeEffectVolume(v);
    });
  if (toggleVibration)
    toggleVibration->AddListener([self](bool on) {
      if (auto* s = self.Get()) s->ChangeHaptic(on);
    });
  if (auto* audio = AudioManager::Current(GetWorld())) {
    ChangeMusicVolume(audio->BgmVolume());
    ChangeEffectVolume(audio->SfxVolume());
  }
}

void UISetting::Show() {
  FirstStart();
  auto& world = GetWorld();
  IsVibration = VibrationOn(world);
  // Showing the stored setting is not the player flipping it: no click, no save.
  if (toggleVibration) toggleVibration->SetIsOnWithoutNotify(IsVibration);
  UIElement::Show();
  if (!panel) return;
  // A pop still running from an earlier opening would fight the new one over the scale, so it ends
  // before the scale goes back to 0.
  engine::Tweens::Kill(*panel);
  panel->transform().SetLocalScale(glm::vec3(0.0f));
  panel->SetActive(true);
  engine::Tweens::Scale(*panel, 1.0f, 0.2f).SetEase(engine::Ease::OutBack);
}

void UISetting::ChangeMusicVolume(float value) {
  // The audio manager sets the music channel and the track (at a tenth) and saves once.
  if (auto* audio = AudioManager::Current(GetWorld())) audio->ChangeMusicVolume(value);
  if (musicSlider) musicSlider->SetValueWithoutNotify(value);
  if (musicPercentText) musicPercentText->text = PercentText(value);
}

void UISetting::ChangeEffectVolume(float value) {
  // Without an audio manager the label and slider still follow the value; only the setting and
  // saving are left out.
  auto* audio = AudioManager::Current(GetWorld());
  if (audio) audio->SetSfxVolume(value);
  if (effectPercentText) effectPercentText->text = PercentText(value);
  if (effectSlider) effectSlider->SetValueWithoutNotify(value);
  if (audio) audio->Save();
}

void UISetting::ChangeHaptic(bool value) {
  Click();
  IsVibration = value;
  auto& world = GetWorld();
  // Without game data the choice lives only in IsVibration, which the next Show reads afresh.
  if (world.HasData()) world.Data().Save().Save("Vibration", value);
}

void UISetting::RateUs() {
  Click();
  OpenStorePage();
}

void UISetting::Click() const { GetWorld().Service<GameSounds>().Play("ui_click"); }

}  // namespace curbside
