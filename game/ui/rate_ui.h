#pragma once
// The store-rating popup on the start screen: the SDK's PopupRating in a screen of the game that
// pops its panel in and decides from the answer when to ask again (GameUserData's ShowRateCount
// and ShowRateLevel). Destroyed on hide; the counters carry everything between showings.
#include "game/ui/plain_screen.h"

namespace engine {
class GameObject;
}
namespace Tavrix {
class PopupRating;
}

namespace curbside {

class RateUI : public PlainScreen<true, false> {
 public:
  static constexpr const char* kClassName = "RateUI";
  const char* ClassName() const override { return kClassName; }

  engine::GameObject* panel = nullptr;
  Tavrix::PopupRating* Popup() const { return _popupRating; }

  void Show() override;
  // The popup's answer: above 3 asks no more, closed asks again 4 levels later, 1 to 3 stars 8.
  void HideRatingPopup(int star);

 protected:
  void DeclareParts(engine::ScreenBinder& binder) override;
  void Awake() override;

 private:
  Tavrix::PopupRating* _popupRating = nullptr;
};

}  // namespace curbside
