/*
 * Connects ad callbacks to analytics: Initialize subscribes handlers for the formats switched on,
 * and each handler turns its AdData into event parameters. Named events travel through Log and
 * LogEvent to AnalyticsManager::LogAdEvent, which sends them to the Firebase side alone, while
 * paid events go through OnAdPaidEvent to both back-ends. Displayed interstitial and rewarded ads
 * also raise counters kept in UserData and mirrored as user properties. Initialize has no guard
 * against a second call, so it relies on its caller to run it once.
 */
#include "sdk/analytics/ads_manager_tracking_event.h"

#include "sdk/ads/ads_manager_callbacks.h"
#include "sdk/analytics/analytics_manager.h"
#include "sdk/core/data_sdk_manager.h"
#include "sdk/core/tavrix_logger.h"

#include <fmt/format.h>

namespace Tavrix {
namespace {

using UserData = DataSdkManager::UserData;

// Gives a duration as text in whole seconds: 0.4 becomes "1" and 2.9 becomes "2".
std::string D(double seconds) { return std::to_string(AdsManagerTrackingEvent::RoundTime(seconds)); }

void Log(const std::string& name, Params params) { AdsManagerTrackingEvent::LogEvent(name, params, false); }

// Stores each new count before publishing it, so the property matches the saved value. With 4
// interstitials and 9 ads in total, one more display gives 5 and 10. The total is shared with
// CountReward; banner and open-ad displays leave it alone.
void CountInterstitial() {
  int n = UserData::AdInterstitial() + 1;
  UserData::SetAdInterstitial(n);
  AnalyticsManager::SetFirebaseProperty("ad_interstitial", std::to_string(n));
  int total = UserData::AdTotal() + 1;
  UserData::SetAdTotal(total);
  AnalyticsManager::SetFirebaseProperty("ad_total", std::to_string(total));
}

// Works like CountInterstitial on its own counter but raises the same ad_total, which therefore
// sums interstitial and rewarded displays.
void CountReward() {
  int n = UserData::AdReward() + 1;
  UserData::SetAdReward(n);
  AnalyticsManager::SetFirebaseProperty("ad_reward", std::to_string(n));
  int total = UserData::AdTotal() + 1;
  UserData::SetAdTotal(total);
  AnalyticsManager::SetFirebaseProperty("ad_total", std::to_string(total));
}

// The three load events, alike for every format.
template <class Events>
void SubscribeLoads(Events& e, const std::string& prefix) {
  // The prefix is captured by value because the handlers stay subscribed after this function and
  // its argument are gone. With "ad_inters" this one logs ad_inters_load.
  e.OnLoadEvent.Add([prefix](const AdData& d) { Log(prefix + "_load", {{"ad_unit_name", d.AdUnitId}}); });
  e.OnLoadedEvent.Add([prefix](const AdData& d, float s) {
    Log(prefix + "_load_success", {{"ad_unit_name", d.AdUnitId}, {"duration", D(s)}, {"ad_source", d.AdSourceName}});
  });
  e.OnLoadedFailedEvent.Add([prefix](const AdData& d, float s, const std::string& m) {
    Log(prefix + "_load_failed", {{"ad_unit_name", d.AdUnitId}, {"duration", D(s)}, {"message", m}});
  });
  // Marks the display request; the matching _show_success event comes from OnDisplayedEvent, which
  // Initialize subscribes per format because some formats also count there.
  e.OnDisplayEvent.Add(
      [prefix](const AdData& d) { Log(prefix + "_show", {{"ad_placement", d.Placement}, {"ad_unit_name", d.AdUnitId}}); });
  // Revenue reporting comes with this helper, so a format passed through it needs no paid
  // subscription of its own.
  e.OnPaidEvent.Add(&AdsManagerTrackingEvent::OnAdPaidEvent);
}

}  // namespace

int AdsManagerTrackingEvent::RoundTime(double time) {
  if (time <= 0) return 0;
  // Keeps a short but positive time from being cut to 0, so 0 is left for a time that was zero or
  // negative.
  if (time <= 1) return 1;
  return static_cast<int>(time);
}

void AdsManagerTrackingEvent::LogEvent(const std::string& eventName, const std::string& paramName,
                                       const std::string& paramValue, bool isParamHasNumber) {
  LogEvent(eventName, Params{{paramName, paramValue}}, isParamHasNumber);
}

void AdsManagerTrackingEvent::LogEvent(const std::string& eventName, const Params& paramValues,
                                       bool isParamHasNumber) {
  AnalyticsManager::LogAdEvent(eventName, paramValues, isParamHasNumber);
}

// Negative revenue is logged as an error and reaches neither back-end; zero revenue is still
// reported. The platform and ad type are converted by number, so their values must line up with
// AdNetwork and AdUnitType. The last two arguments select both back-ends.
void AdsManagerTrackingEvent::OnAdPaidEvent(const AdData& adData, const AdPaid& paid) {
  if (paid.Revenue < 0) {
    TavrixLogger::LogError(fmt::format("Paid {0}: Revenue is invalid {1}", adData.AdUnitId, paid.Revenue));
    return;
  }
  AnalyticsManager::LogAdRevenue(paid.Revenue, paid.CurrencyCode, static_cast<AdNetwork>(paid.AdPlatform),
                                 adData.AdSourceName, adData.AdUnitId,
                                 ToString(static_cast<AdUnitType>(adData.AdType)), adData.Placement,
                                 paid.CountryCode, true, true);
}

// Each flag works independently, and a format that is off gets no handlers at all, hence no
// events, counts or revenue from here.
void AdsManagerTrackingEvent::Initialize(bool isBannerActive, bool isIntersActive, bool isRewardActive,
                                         bool isOpenAdActive, bool isNativeActive) {
  if (isBannerActive) {
    auto& e = AdsManagerCallbacks::Banner;
    SubscribeLoads(e, "ad_banner");
    e.OnDisplayedEvent.Add([](const AdData& d) {
      Log("ad_banner_show_success",
          {{"ad_placement", d.Placement}, {"ad_unit_name", d.AdUnitId}, {"ad_source", d.AdSourceName}});
    });
    e.OnDisplayCompletedEvent.Add([](const AdData& d, AdShowStatus s) {
      Log("ad_banner_show_completed",
          {{"ad_placement", d.Placement}, {"ad_unit_name", d.AdUnitId}, {"status", ToString(s)}});
    });
  }
  if (isOpenAdActive) {
    auto& e = AdsManagerCallbacks::OpenAd;
    SubscribeLoads(e, "ad_openad");
    e.OnDisplayedEvent.Add([](const AdData& d) {
      Log("ad_openad_show_success",
          {{"ad_placement", d.Placement}, {"ad_unit_name", d.AdUnitId}, {"ad_source", d.AdSourceName}});
    });
    e.OnDisplayFailedEvent.Add([](const AdData& d, const std::string& m) {
      Log("ad_openad_show_failed", {{"ad_placement", d.Placement},
                                    {"ad_unit_name", d.AdUnitId},
                                    {"ad_source", d.AdSourceName},
                                    {"message", m}});
    });
    e.OnDisplayCompletedEvent.Add([](const AdData& d, AdShowStatus s) {
      Log("ad_openad_show_completed",
          {{"ad_placement", d.Placement}, {"ad_unit_name", d.AdUnitId}, {"status", ToString(s)}});
    });
  }
  if (isIntersActive) {
    auto& e = AdsManagerCallbacks::Interstitial;
    SubscribeLoads(e, "ad_inters");
    // The count is raised first, so the user properties already include this ad when its show
    // event is logged.
    e.OnDisplayedEvent.Add([](const AdData& d) {
      CountInterstitial();
      Log("ad_inters_show_success",
          {{"ad_placement", d.Placement}, {"ad_unit_name", d.AdUnitId}, {"ad_source", d.AdSourceName}});
    });
    e.OnDisplayFailedEvent.Add([](const AdData& d, const std::string& m) {
      Log("ad_inters_show_failed", {{"ad_unit_name", d.AdUnitId},
                                    {"ad_placement", d.Placement},
                                    {"ad_source", d.AdSourceName},
                                    {"message", m}});
    });
    e.OnDisplayCompletedEvent.Add([](const AdData& d, AdShowStatus s) {
      Log("ad_inters_show_completed",
          {{"ad_unit_name", d.AdUnitId}, {"ad_placement", d.Placement}, {"status", ToString(s)}});
    });
  }
  if (isRewardActive) {
    auto& e = AdsManagerCallbacks::Rewarded;
    SubscribeLoads(e, "ad_reward");
    // Same order as for interstitials: the counters and properties are updated before the show
    // event.
    e.OnDisplayedEvent.Add([](const AdData& d) {
      CountReward();
      Log("ad_reward_show_success",
          {{"ad_unit_name", d.AdUnitId}, {"ad_placement", d.Placement}, {"ad_source", d.AdSourceName}});
    });
    e.OnDisplayFailedEvent.Add([](const AdData& d, const std::string& m) {
      Log("ad_reward_show_failed", {{"ad_unit_name", d.AdUnitId},
                                    {"ad_placement", d.Placement},
                                    {"ad_source", d.AdSourceName},
                                    {"message", m}});
    });
    // The rewarded callback passes one more bool than the other formats; it is accepted to match
    // the signature and is not logged.
    e.OnDisplayCompletedEvent.Add([](const AdData& d, AdShowStatus s, bool) {
      Log("ad_reward_show_completed",
          {{"ad_unit_name", d.AdUnitId}, {"ad_placement", d.Placement}, {"status", ToString(s)}});
    });
  }
  // Native ads report revenue alone; no load or show events are logged for them here.
  if (isNativeActive) AdsManagerCallbacks::Native.OnPaidEvent.Add(&AdsManagerTrackingEvent::OnAdPaidEvent);
}

}  // namespace Tavrix
