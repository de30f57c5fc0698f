#pragma once
// The notice before a bonus level; its skip button (operation "Close") skips the level.
#include "game/ui/plain_screen.h"

namespace curbside {

class UIBoxNoticeBonusLevel : public PlainScreen<false, false> {
 public:
  static constexpr const char* kClassName = "UIBoxNoticeBonusLevel";
  const char* ClassName() const override { return kClassName; }
  void Close();

 protected:
  void DeclareParts(engine::ScreenBinder& binder) override;
};

}  // namespace curbside
