#pragma once
// The store-rating popup the start screen may open. It ships no template yet (the rating issue
// brings it), so the start screen skips it.
#include "game/ui/plain_screen.h"

namespace curbside {

class RateUI : public PlainScreen<true, false> {
 public:
  static constexpr const char* kClassName = "RateUI";
  const char* ClassName() const override { return kClassName; }
};

}  // namespace curbside
