/*
 * Turns the status and callback values of the remote config, dependency and attribution services
 * into fixed text. The functions keep no state and return views of string literals, so a result
 * stays valid for the whole run.
 */
#include "sdk/analytics/analytics_service.h"
#include "sdk/analytics/attribution_service.h"
#include "sdk/analytics/remote_config_service.h"

namespace Tavrix {

std::string_view RemoteTaskStatusName(RemoteTaskStatus status) {
  switch (status) {
    case RemoteTaskStatus::RanToCompletion: return "RanToCompletion";
    case RemoteTaskStatus::Faulted: return "Faulted";
    case RemoteTaskStatus::Canceled: return "Canceled";
  }
  // Reached only by a value outside the listed cases, such as a number cast to the enumeration.
  return "Unknown";
}

std::string_view LastFetchStatusName(LastFetchStatus status) {
  switch (status) {
    case LastFetchStatus::Success: return "Success";
    case LastFetchStatus::Failure: return "Failure";
    case LastFetchStatus::Pending: return "Pending";
  }
  return "Unknown";
}

std::string_view DependencyStatusName(DependencyStatus status) {
  // Not a switch: whatever differs from Available, an out-of-range value included, reads as
  // Unavailable.
  return status == DependencyStatus::Available ? "Available" : "Unavailable";
}

std::string_view ConversionCallbackName(ConversionCallback callback) {
  switch (callback) {
    case ConversionCallback::ConversionData: return "didReceiveConversionData";
    case ConversionCallback::ConversionDataWithError: return "didReceiveConversionDataWithError";
    case ConversionCallback::AppOpenAttribution: return "onAppOpenAttribution";
    case ConversionCallback::AppOpenAttributionFailure: return "onAppOpenAttributionFailure";
  }
  return "unknown";
}

}  // namespace Tavrix
