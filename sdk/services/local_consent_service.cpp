/*
 * Answers both consent calls from jobs posted to the service's own worker. The update job stores
 * the status that the form job later checks.
 */
#include "sdk/services/local_consent_service.h"

#include "sdk/core/backend_clock.h"

namespace Tavrix {

void LocalConsentService::RequestConsentInfoUpdate(const ConsentRequest&,
                                                   std::function<void(std::optional<std::string>)> done) {
  BackendClock::Post(_worker, _delay, [this, done = std::move(done)] {
    // Both fields are set before `done` runs, so a callback that reads them sees the new answer.
    _status = ConsentStatus::NotRequired;
    _canRequestAds = true;
    if (done) done(std::nullopt);
  });
}

void LocalConsentService::LoadAndShowConsentFormIfRequired(std::function<void(std::optional<std::string>)> done) {
  BackendClock::Post(_worker, 0, [this, done = std::move(done)] {
    if (!done) return;
    // Checked when the job runs, not at the call, so an update that settles in between counts.
    if (_status == ConsentStatus::Unknown) done(std::string("the consent information has not been updated"));
    else done(std::nullopt);
  });
}

}  // namespace Tavrix
