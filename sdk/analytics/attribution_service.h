#pragma once
// The attribution service as the SDK uses it. StartSDK and the conversion callbacks answer on a
// service thread; the other calls come from the main thread.
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace Tavrix {

using StringPairs = std::vector<std::pair<std::string, std::string>>;

// Callbacks the service makes about install attribution: one of the four names below and the data
// (JSON text) or the error message.
enum class ConversionCallback { ConversionData, ConversionDataWithError, AppOpenAttribution, AppOpenAttributionFailure };
std::string_view ConversionCallbackName(ConversionCallback callback);

struct AdRevenueRecord {
  std::string monetizationNetwork;
  int mediationNetwork = 0;  // AdNetwork value 1..3, 13 for any other mediation
  std::string currency;
  double revenue = 0;
};

class IAttributionService {
 public:
  virtual ~IAttributionService() = default;
  virtual void SetIsDebug(bool debug) = 0;
  // `onConversion` may be called from any thread, also after StartSDK has answered.
  virtual void InitSDK(const std::string& devKey, const std::string& appId,
                       std::function<void(ConversionCallback, std::string)> onConversion) = 0;
  // Collection of the IAB consent-string data.
  virtual void EnableConsentStringCollection(bool enable) = 0;
  // `done` runs on a service thread: whether the service started, and why not.
  virtual void StartSDK(std::function<void(bool started, std::string error)> done) = 0;
  virtual void SendEvent(const std::string& name, const StringPairs& values) = 0;
  virtual void LogAdRevenue(const AdRevenueRecord& record, const StringPairs& additionalParameters) = 0;
  // The service's own log (where conversion callbacks are written).
  virtual void ServiceLog(std::string_view name, std::string_view message) = 0;
};

}  // namespace Tavrix
