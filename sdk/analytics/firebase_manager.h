#pragma once
// The analytics-service back-end: events, user properties and ad revenue for the analytics
// service, queued (up to LimitQueuedEvents) until the service has reported whether it is ready.
// The readiness answer arrives on a service thread and is handled on the main thread: the state
// changes there first, then OnInitialized runs, then the queue is sent, so no event overtakes
// the queued ones. Main thread only.
#include "engine/scene/component.h"
#include "sdk/analytics/analytics_service.h"
#include "sdk/analytics/param_value.h"
#include "sdk/core/ad_network.h"
#include "sdk/core/sdk_event.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Tavrix {

class FirebaseManager : public engine::Component {
 public:
  static constexpr int LimitLengthParamValue = 65;
  static constexpr int LimitQueuedEvents = 100;

  // Empty until the service has answered; then whether it is usable.
  std::optional<bool> IsInitialized;
  SdkEvent OnInitialized;
  // The service handed in when the SDK object is assembled, and the application handle it gives
  // once its dependencies are resolved (empty until then).
  std::shared_ptr<IAnalyticsService> service;
  std::shared_ptr<IAnalyticsService> app;

  void Initialize(std::function<void()> onInitialized);
  void LogEvent(const std::string& eventName, const Params& paramValues, bool isParamHasNumber);
  void LogAdRevenue(double revenue, const std::string& currency, AdNetwork adPlatform, const std::string& adSource,
                    const std::string& adUnit, const std::string& adFormat);
  void SetUserProperty(const std::string& name, const std::string& value);

  const std::vector<QueuedEvent>& QueuedEvents() const { return _queuedEvents; }
  // A text parameter as the service gets it: longer than LimitLengthParamValue characters, it is
  // trimmed and cut to one character less. Characters, not bytes: a UTF-8 character is never split.
  static std::string LimitParamText(const std::string& text);

 private:
  void CheckDependencies();
  void OnDependencies(DependencyStatus status);
  void ReportCompletion();
  void SendQueuedEvents();
  std::vector<QueuedEvent> _queuedEvents;
  bool _holdForQueue = false;
};

}  // namespace Tavrix
