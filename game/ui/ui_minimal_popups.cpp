/*
 * Connects the buttons of small popups to their handlers. DeclareParts binds the buttons by name
 * and Start adds the listeners, so binding has to come first.
 */
#include "game/ui/ui_minimal_popups.h"

#include "engine/scene/world.h"
#include "engine/ui/screen_binder.h"
#include "game/ui/game_sounds.h"

namespace curbside {

void UIPopUpNotification::DeclareParts(engine::ScreenBinder& binder) {
  UIElement::DeclareParts(binder);
  binder.Part("continueButton", continueButton);
  binder.Part("backButton", backButton);
  binder.Part("fade", fade, engine::ScreenBinder::Need::Optional);
}

void UIPopUpNotification::Start() {
  // The listeners hold a handle and not this, so a click that arrives after the screen is gone
  // finds null and does nothing.
  auto self = HandleAs<UIPopUpNotification>();
  if (continueButton)
    continueButton->AddListener([self] {
      if (auto* s = self.Get()) s->ContinueButton();
    });
  if (backButton)
    backButton->AddListener([self] {
      if (auto* s = self.Get()) s->BackButton();
    });
}

void UINewRace::Hide() {
  // Played inside Hide itself, so whichever caller closes the screen gets the click sound.
  GetWorld().Service<GameSounds>().Play("ui_click");
  UIElement::Hide();
}

void UIPopUpNoInternet::DeclareParts(engine::ScreenBinder& binder) {
  UIElement::DeclareParts(binder);
  binder.Part("retryButton", retryButton);
}

void UIPopUpNoInternet::Start() {
  auto self = HandleAs<UIPopUpNoInternet>();
  if (retryButton)
    retryButton->AddListener([self] {
      if (auto* s = self.Get()) s->RetryButton();
    });
}

void UIPopUpNoInternet::RetryButton() { GetWorld().Service<GameSounds>().Play("ui_click"); }

}  // namespace curbside
