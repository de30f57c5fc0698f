#pragma once
// The notice before a bonus level. The first bonus level a player meets is free to play; every
// later one offers an ad to play it. Which button shows is decided once a run, when the notice
// first shows, from the player record; the level rules mark the record and save it (a run without
// screens keeps the same record). Its skip button (operation "Close") skips the level.
#include "game/ui/ui_element.h"

namespace curbside {

class UIBoxNoticeBonusLevel : public UIElement {
 public:
  static constexpr const char* kClassName = "UIBoxNoticeBonusLevel";
  bool ManualHide() const override { return true; }
  bool DestroyOnHide() const override { return false; }
  bool UseBehindPanel() const override { return false; }
  const char* ClassName() const override { return kClassName; }

  engine::GameObject* objButtonFreeTime = nullptr;
  engine::GameObject* objButtonWatchAds = nullptr;

  void Show() override;
  // Both play the bonus level that is already built.
  void ConfirmPlayLevel() { Hide(); }
  void WatchAdsToConfirmPlayLevel() { Hide(); }
  // Skips the bonus level.
  void Close();

 protected:
  void DeclareParts(engine::ScreenBinder& binder) override;
  void Start() override { Decide(); }

 private:
  void Decide();
  bool _decided = false;
};

}  // namespace curbside
