#pragma once
// The extra-passenger offer that pops up during play when a guest boards while a VIP guest waits:
// a card offering "$86" for a rewarded ad, with accept and decline. Either way it closes and raises
// OnConfirmPickUpVipPassengerEvent (picked up only when the ad was watched to the end), which the
// level and the car hear. Added to the game screen's object by UIManager, which holds the parts it
// shows. Main thread only.
#include "engine/scene/component.h"
#include "engine/tween/tween.h"

namespace curbside {

class UIManager;

class ExtraPassengerOffer : public engine::Component {
 public:
  // Its buttons run UIManager's AcceptExtraPassenger and DenyExtraPassenger, as the game screen's
  // template names them; those hand over to Accept and Deny.
  void Setup(UIManager& ui);
  void Show();
  void Accept();
  void Deny();
  // The offer's ad is out and has not answered yet.
  bool IsAdPending() const { return _adPending; }

 private:
  void Close(bool pickUp);

  UIManager* _ui = nullptr;
  bool _adPending = false;
  engine::Tween _acceptPulse;
};

}  // namespace curbside
