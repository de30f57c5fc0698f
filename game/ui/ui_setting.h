#pragma once
// The settings popup the HUD's settings button opens (its popup issue fills it in).
#include "game/ui/plain_screen.h"

namespace curbside {

class UISetting : public PlainScreen<false, false> {
 public:
  static constexpr const char* kClassName = "UISetting";
  const char* ClassName() const override { return kClassName; }
};

}  // namespace curbside
