#pragma once
// The attribution service's local back-end for desktop and headless runs. StartSDK answers from
// its worker thread a set delay (game real time) after it is asked, and can be set to fail; once
// started it reports an organic install through the conversion callback. Events and ad-revenue
// records go as JSON lines to the event log:
//   {"t":0.4,"service":"attribution","record":"event","name":"age_popup_show","params":{"count":"1"}}
//   {"t":9.1,"service":"attribution","record":"ad_revenue","monetization_network":"network",
//    "mediation_network":3,"currency":"USD","revenue":0.0021,"params":{"ad_unit":"u","ad_type":"BANNER"}}
// The developer key and application id are kept, never written anywhere; the log shows them masked.
#include "sdk/analytics/attribution_service.h"
#include "sdk/analytics/event_log_file.h"
#include "sdk/core/service_thread.h"

#include <atomic>
#include <memory>
#include <mutex>

namespace Tavrix {

class LocalAttributionService : public IAttributionService {
 public:
  LocalAttributionService(std::shared_ptr<EventLogFile> log, double startDelaySeconds, bool failStart);

  void SetIsDebug(bool debug) override { _debug = debug; }
  void InitSDK(const std::string& devKey, const std::string& appId,
               std::function<void(ConversionCallback, std::string)> onConversion) override;
  void EnableConsentStringCollection(bool enable) override { _consentStrings = enable; }
  void StartSDK(std::function<void(bool started, std::string error)> done) override;
  void SendEvent(const std::string& name, const StringPairs& values) override;
  void LogAdRevenue(const AdRevenueRecord& record, const StringPairs& additionalParameters) override;
  void ServiceLog(std::string_view name, std::string_view message) override;

  bool IsStarted() const { return _started; }
  // "(not set)" for an empty secret; otherwise stars and, for a long one, its last two characters.
  static std::string Mask(const std::string& secret);

 private:
  std::shared_ptr<EventLogFile> _log;
  double _startDelay;
  bool _fail;
  std::atomic<bool> _debug{true};
  std::atomic<bool> _consentStrings{false};
  std::atomic<bool> _started{false};
  std::mutex _mutex;
  std::string _devKey, _appId;
  std::function<void(ConversionCallback, std::string)> _onConversion;
  ServiceThread _worker{"LocalAttributionService"};  // last: stops before the fields above go
};

}  // namespace Tavrix
