#include "game/ui/ui_notification.h"

#include "engine/ui/screen_binder.h"
#include "engine/ui/widgets.h"

namespace curbside {

void UINotification::DeclareParts(engine::ScreenBinder& binder) {
  UIElement::DeclareParts(binder);
  binder.Part("message", message);
}

void UINotification::Setup(const std::string& text, float seconds) {
  _last = text;
  if (message) message->text = text;
  // Without a time the notice stays until closed; a pending hide of an earlier notice still runs.
  if (seconds <= 0) return;
  StopRoutine(_hide);
  _hide = Invoke([this] { Hide(); }, seconds);
}

}  // namespace curbside
