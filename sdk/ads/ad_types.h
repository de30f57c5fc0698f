#pragma once
// The records and enumerations every ad component shares: what a configured ad unit is, what an
// ad event carries, how a show request ended.
#include "sdk/core/ad_network.h"

#include <nlohmann/json.hpp>

#include <string>

namespace Tavrix {

enum class AdUnitType : int { OpenAd, Banner, Interstitial, Reward, InterstitialReward, Native, NativeCustom };
enum class AdUnitSize : int { None, Adaptive, MREC, Banner, IABBanner, Leaderboard };
enum class AdUnitPosition : int {
  Top,
  Bottom,
  TopLeft,
  TopRight,
  BottomLeft,
  BottomRight,
  Center,
  LeftCenter,
  RightCenter,
  Custom
};
enum class AdStatus : int { NotLoaded, Loading, Loaded, WaitedToRetryLoad, Showing, Showed };
enum class AdShowStatus : int {
  ShowOk,
  LoadFailed,
  ShowFailed,
  NoInternet,
  AdExpired,
  AdNotAvailable,
  RemoveAd,
  AdUnitNotInit,
  AdUnitNotExists,
  NoMediation,
  AdBusyLoading,
  AdBusyShowing,
  LoadTimeOut,
  SdkNotInit,
  NotPassRequire
};

// The enumeration value's name ("ShowOk", "Interstitial", "Loading"...); the number for a value
// outside the enumeration.
std::string ToString(AdUnitType v);
std::string ToString(AdUnitSize v);
std::string ToString(AdUnitPosition v);
std::string ToString(AdStatus v);
std::string ToString(AdShowStatus v);

// One configured ad slot of a back-end.
struct AdUnitConfig {
  std::string Name;
  std::string AdUnitIdAndroid;
  std::string AdUnitIdiOS;  // the other mobile platform's id; not read here
  AdUnitType Type = AdUnitType::OpenAd;
  AdUnitSize Size = AdUnitSize::None;
  bool IsPreload = false;
  bool IsReloadAfterShow = false;
  bool IsReloadIfFail = false;
  int MaxRetryAttempts = 0;
  AdUnitPosition Position = AdUnitPosition::Top;
  float X = 0, Y = 0;  // dp
  bool IsCollapsible = false;
  int TimeRefresh = 0;  // carried, not read
  bool IsSupportNotch = false;
  bool IsAutoOptimizePos = true;

  const std::string& AdUnitId() const { return AdUnitIdAndroid; }

  // Reads one unit as written in the settings. Enumerations may be given by name or number; a
  // field of the wrong type or an unknown field is logged and the field keeps its default.
  static AdUnitConfig FromJson(const nlohmann::json& json, const std::string& source);
};

// Passed with every ad event. An event raised before a unit is involved carries only the
// placement and the type.
struct AdData {
  std::string Placement;
  std::string AdUnitId;
  int AdType = 0;
  std::string AdSourceName;
};

// One paid impression.
struct AdPaid {
  std::string Precision;
  double Revenue = 0;
  std::string CurrencyCode;
  int AdPlatform = 0;
  std::string CountryCode;
};

struct AdViewOptions {
  AdUnitPosition Position = AdUnitPosition::Top;
  float X = 0, Y = 0;
  bool IsCollapsible = false;

  AdViewOptions() = default;
  AdViewOptions(AdUnitPosition position, float x, float y, bool isCollapsible)
      : Position(position), X(x), Y(y), IsCollapsible(isCollapsible) {}
  bool Equals(const AdViewOptions& other) const {
    return Position == other.Position && X == other.X && Y == other.Y && IsCollapsible == other.IsCollapsible;
  }
};

// Standard sizes in dp, width x height.
struct AdSizeConst {
  struct Size {
    float width, height;
  };
  static constexpr Size Banner{320, 50};
  static constexpr Size MediumRectangle{300, 250};
  static constexpr Size IABBanner{468, 60};
  static constexpr Size Leaderboard{728, 90};
};

// True for the three positions along the top edge.
inline bool IsTopPosition(AdUnitPosition p) {
  return p == AdUnitPosition::Top || p == AdUnitPosition::TopLeft || p == AdUnitPosition::TopRight;
}

}  // namespace Tavrix
