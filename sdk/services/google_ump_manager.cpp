/*
 * Runs the two consent steps, the information update and the form, against the service and logs
 * the start and outcome of each. Both steps build a `finish` closure, which runs at once when
 * there is no service and otherwise goes from the service's callback through MainThreadExecutor.
 * The end of the form flow sets the static flag that CanRequestAds reads first.
 */
#include "sdk/services/google_ump_manager.h"

#include "sdk/analytics/analytics_manager.h"
#include "sdk/core/data_sdk_manager.h"
#include "sdk/core/main_thread_executor.h"

namespace Tavrix {
namespace {

// The weak pointer lets a pending answer log the status without keeping the service alive; a
// service that is gone logs as "Unknown".
std::string StatusOf(const std::weak_ptr<IConsentService>& weak) {
  auto service = weak.lock();
  return std::string(ConsentStatusName(service ? service->Status() : ConsentStatus::Unknown));
}

}  // namespace

bool GoogleUmpManager::CanRequestAds() {
  if (cachedCanRequestAds) return true;
  auto* self = Instance();
  // A missing manager or service counts as false, which leaves the question open for the next
  // call.
  cachedCanRequestAds = self && self->service && self->service->CanRequestAds();
  return cachedCanRequestAds;
}

void GoogleUmpManager::UpdateConsentStatus(std::function<void()> onUpdateCompleted) {
  AnalyticsManager::LogFirebaseEvent("ump_update");
  std::weak_ptr<IConsentService> weak = service;
  auto finish = [weak, onUpdateCompleted](std::optional<std::string> error) {
    // Runs before the logging, so the status in the event is read after whatever the callback did.
    if (onUpdateCompleted) onUpdateCompleted();
    if (error)
      AnalyticsManager::LogFirebaseEvent("ump_update_failed", {{"status", StatusOf(weak)}, {"message", *error}});
    else
      AnalyticsManager::LogFirebaseEvent("ump_update_success", {{"status", StatusOf(weak)}});
  };
  if (!service) {
    // The start-up routine must never hang on consent: answer at once, as a failed update.
    finish(std::string("no consent service"));
    return;
  }
  ConsentRequest request;
  request.tagForUnderAgeOfConsent = false;
  if (DataSdkManager::UmpSettings::IsEnableDebugGeo()) {
    request.debugGeographyEea = true;
    request.testDeviceHashedIds = DataSdkManager::UmpSettings::TestDevices();
  }
  auto receiver = GetHandle();
  service->RequestConsentInfoUpdate(request, [receiver, finish](std::optional<std::string> error) {
    MainThreadExecutor::Execute(receiver, [finish, error] { finish(error); });
  });
}

void GoogleUmpManager::LoadShowConsent() {
  AnalyticsManager::LogFirebaseEvent("ump_loadshow");
  std::weak_ptr<IConsentService> weak = service;
  auto finish = [weak](std::optional<std::string> error) {
    // Set without looking at `error`, so a missing service also makes CanRequestAds true from here
    // on.
    cachedCanRequestAds = true;
    if (error)
      AnalyticsManager::LogFirebaseEvent("ump_loadshow_failed", {{"status", StatusOf(weak)}, {"message", *error}});
    else
      AnalyticsManager::LogFirebaseEvent("ump_loadshow_success", {{"status", StatusOf(weak)}});
  };
  if (!service) {
    finish(std::string("no consent service"));
    return;
  }
  auto receiver = GetHandle();
  // The flag `finish` sets is a plain bool, so the answer must change threads before it is
  // handled.
  service->LoadAndShowConsentFormIfRequired([receiver, finish](std::optional<std::string> error) {
    MainThreadExecutor::Execute(receiver, [finish, error] { finish(error); });
  });
}

}  // namespace Tavrix
