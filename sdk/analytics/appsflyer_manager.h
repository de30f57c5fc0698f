#pragma once
// The attribution back-end: events for the attribution service, queued (up to LimitQueuedEvents)
// until the service has started. Start waits for consent (at most 60 s of game time); the start
// answer arrives on a service thread and is handled on the main thread. The developer key and
// application id come from the settings and are never logged. Main thread only.
#include "engine/scene/component.h"
#include "sdk/analytics/attribution_service.h"
#include "sdk/analytics/param_value.h"
#include "sdk/core/ad_network.h"
#include "sdk/core/sdk_event.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Tavrix {

class AppsflyerManager : public engine::Component {
 public:
  static constexpr int LimitQueuedEvents = 100;
  static constexpr double StartBudgetSeconds = 60;
  static constexpr double StartStepSeconds = 0.1;

  std::optional<bool> IsInitialized;
  // Empty until the service has answered the start; then whether it started.
  std::optional<bool> IsStarted;
  SdkEvent OnInitialized;
  SdkEvent OnStartSuccess;
  std::shared_ptr<IAttributionService> service;  // handed in when the SDK object is assembled

  void Initialize(std::function<void()> onInitialized, std::function<void()> onStartSuccess);
  void LogEvent(const std::string& eventName, const Params& paramValues);
  void LogAdRevenue(const std::string& monetizationNetwork, AdNetwork mediationNetwork, double revenue,
                    const std::string& revenueCurrency, const std::string& adUnit, const std::string& adType,
                    const std::string& placement, const std::string& countryCode);

  const std::vector<QueuedEvent>& QueuedEvents() const { return _queuedEvents; }

 private:
  engine::Routine StartSdkRoutine();
  void OnStarted(bool started, const std::string& error);
  void ReportInitialization();
  void ReportStart();
  void OnConversion(ConversionCallback callback, const std::string& data);
  std::vector<QueuedEvent> _queuedEvents;
  bool _holdForQueue = false;
};

}  // namespace Tavrix
