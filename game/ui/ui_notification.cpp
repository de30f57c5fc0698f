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
  StopRoutine(_hide);
  _hide = Invoke([this] { Hide(); }, seconds);
}

}  // namespace curbside
