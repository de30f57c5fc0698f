#pragma once
// The garage (the garage issue fills it in). Opening it hides the game screen; closing it brings
// that back and switches the garage camera off.
#include "game/ui/plain_screen.h"

namespace curbside {

class UIGarage : public PlainScreen<false, false> {
 public:
  static constexpr const char* kClassName = "UIGarage";
  const char* ClassName() const override { return kClassName; }
  void Hide() override;
};

}  // namespace curbside
