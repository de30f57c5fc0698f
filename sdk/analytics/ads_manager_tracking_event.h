#pragma once
// Turns the ad events of AdsManagerCallbacks into analytics events, keeps the ad counters that are
// also user properties, and reports every paid impression's revenue to both analytics back-ends.
// The facade subscribes it once, before its own handlers, when AD_TRACKING_DEFAULT is on.
#include "sdk/ads/ad_types.h"
#include "sdk/analytics/param_value.h"

#include <string>

namespace Tavrix {

class AdsManagerTrackingEvent {
 public:
  static void Initialize(bool isBannerActive, bool isIntersActive, bool isRewardActive, bool isOpenAdActive,
                         bool isNativeActive);
  static void LogEvent(const std::string& eventName, const std::string& paramName, const std::string& paramValue,
                       bool isParamHasNumber);
  static void LogEvent(const std::string& eventName, const Params& paramValues, bool isParamHasNumber);
  // Whole seconds of a duration: 0 for 0 or less, 1 up to 1, else the whole part.
  static int RoundTime(double time);
  static void OnAdPaidEvent(const AdData& adData, const AdPaid& paid);
};

}  // namespace Tavrix
