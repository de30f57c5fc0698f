#pragma once
// The analytics service (which also hosts remote configuration and crash reporting) as the SDK
// uses it. CheckAndFixDependenciesAsync answers on a service thread; the other calls come from the
// main thread.
#include "sdk/analytics/remote_config_service.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace Tavrix {

enum class DependencyStatus { Available, Unavailable };
std::string_view DependencyStatusName(DependencyStatus status);

// One event parameter as the service takes it: an integer, a floating-point number or a text.
struct AnalyticsParameter {
  std::string name;
  std::variant<int64_t, double, std::string> value;
  bool operator==(const AnalyticsParameter&) const = default;
};

class IAnalyticsService {
 public:
  virtual ~IAnalyticsService() = default;
  virtual void CheckAndFixDependenciesAsync(std::function<void(DependencyStatus)> done) = 0;
  // Crash reporting: uncaught exceptions are reported as fatal.
  virtual void SetReportUncaughtExceptionsAsFatal(bool fatal) = 0;
  virtual void LogEvent(const std::string& name, const std::vector<AnalyticsParameter>& parameters) = 0;
  virtual void SetUserProperty(const std::string& name, const std::string& value) = 0;
  // The remote-configuration part of the service; the same object on every call.
  virtual std::shared_ptr<IRemoteConfigService> RemoteConfig() = 0;
};

}  // namespace Tavrix
