/*
 * Writes attribution events and ad revenue as JSON lines, and answers a start request from a
 * worker thread. InitSDK stores the conversion callback and the task posted by StartSDK picks it
 * up when it runs, so InitSDK has to come before that for the install data to be delivered. The
 * mutex guards what InitSDK stores. SendEvent and LogAdRevenue write whether or not the service
 * has started.
 */
#include "sdk/analytics/local_attribution_service.h"

#include "engine/core/log.h"
#include "sdk/core/backend_clock.h"

namespace Tavrix {
namespace {

nlohmann::ordered_json Object(const StringPairs& values) {
  nlohmann::ordered_json out = nlohmann::ordered_json::object();
  for (auto& [k, v] : values) out[k] = v;
  return out;
}

}  // namespace

LocalAttributionService::LocalAttributionService(std::shared_ptr<EventLogFile> log, double startDelaySeconds,
                                                 bool failStart)
    : _log(std::move(log)), _startDelay(startDelaySeconds), _fail(failStart) {}

std::string LocalAttributionService::Mask(const std::string& secret) {
  if (secret.empty()) return "(not set)";
  // Below 12 characters two visible ones would give away too much of the secret. A 12-character
  // "abcdefghijkl" becomes "****kl"; the number of stars is fixed, so the length does not show.
  if (secret.size() < 12) return "****";
  return "****" + secret.substr(secret.size() - 2);
}

void LocalAttributionService::InitSDK(const std::string& devKey, const std::string& appId,
                                      std::function<void(ConversionCallback, std::string)> onConversion) {
  {
    std::lock_guard lock(_mutex);
    _devKey = devKey;
    _appId = appId;
    _onConversion = std::move(onConversion);
  }
  ServiceLog("InitSDK", "developer key " + Mask(devKey) + ", app id " + Mask(appId));
}

void LocalAttributionService::StartSDK(std::function<void(bool, std::string)> done) {
  BackendClock::Post(_worker, _startDelay, [this, done = std::move(done)] {
    // A failed start leaves _started false and delivers no conversion data.
    if (_fail) {
      if (done) done(false, "the local attribution service is set to fail");
      return;
    }
    // Set before the callback, so that code run by done already sees IsStarted() as true.
    _started = true;
    if (done) done(true, "");
    std::function<void(ConversionCallback, std::string)> onConversion;
    {
      std::lock_guard lock(_mutex);
      // The callback is copied under the lock and called after it is released; a callback that
      // calls InitSDK would otherwise block on the mutex its own thread holds.
      onConversion = _onConversion;
    }
    if (onConversion) onConversion(ConversionCallback::ConversionData, R"({"status":"organic","is_first_launch":true})");
  });
}

void LocalAttributionService::SendEvent(const std::string& name, const StringPairs& values) {
  nlohmann::ordered_json record;
  record["service"] = "attribution";
  record["record"] = "event";
  record["name"] = name;
  record["params"] = Object(values);
  if (_log) _log->Write(record);
}

void LocalAttributionService::LogAdRevenue(const AdRevenueRecord& r, const StringPairs& additionalParameters) {
  nlohmann::ordered_json record;
  record["service"] = "attribution";
  record["record"] = "ad_revenue";
  // Every line carries a name, so a reader can key the whole log by it.
  record["name"] = "ad_revenue";
  record["monetization_network"] = r.monetizationNetwork;
  record["mediation_network"] = r.mediationNetwork;
  record["currency"] = r.currency;
  record["revenue"] = r.revenue;
  record["params"] = Object(additionalParameters);
  if (_log) _log->Write(record);
}

void LocalAttributionService::ServiceLog(std::string_view name, std::string_view message) {
  if (_debug) engine::Log::Info("LocalAttributionService: {}: {}", name, message);
}

}  // namespace Tavrix
