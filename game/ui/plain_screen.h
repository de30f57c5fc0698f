#pragma once
// A screen that only shows and hides: the garage and the popups the HUD opens have templates of
// their own, and until their issues build them out this is all they do.
#include "game/ui/ui_element.h"

namespace curbside {

template <bool Destroy, bool Behind>
class PlainScreen : public UIElement {
 public:
  bool ManualHide() const override { return true; }
  bool DestroyOnHide() const override { return Destroy; }
  bool UseBehindPanel() const override { return Behind; }
};

}  // namespace curbside
