#pragma once
// The world map the HUD's map button opens (its popup issue fills it in).
#include "game/ui/plain_screen.h"

namespace curbside {

class UIMap : public PlainScreen<false, false> {
 public:
  static constexpr const char* kClassName = "UIMap";
  const char* ClassName() const override { return kClassName; }
};

}  // namespace curbside
