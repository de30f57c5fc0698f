#pragma once
// The consent platform's local back-end for desktop and headless runs: the consent update settles
// after a set delay of the game's real time with consent not required and ads allowed; a negative
// delay stands for a platform that never answers. No form is ever required.
#include "sdk/core/service_thread.h"
#include "sdk/services/consent_service.h"

#include <atomic>

namespace Tavrix {

class LocalConsentService : public IConsentService {
 public:
  explicit LocalConsentService(double updateDelaySeconds) : _delay(updateDelaySeconds) {}

  void RequestConsentInfoUpdate(const ConsentRequest& request,
                                std::function<void(std::optional<std::string> error)> done) override;
  void LoadAndShowConsentFormIfRequired(std::function<void(std::optional<std::string> error)> done) override;
  bool CanRequestAds() const override { return _canRequestAds; }
  ConsentStatus Status() const override { return _status; }

 private:
  double _delay;
  std::atomic<bool> _canRequestAds{false};
  std::atomic<ConsentStatus> _status{ConsentStatus::Unknown};
  ServiceThread _worker{"LocalConsentService"};  // last: stops before the fields above go
};

}  // namespace Tavrix
