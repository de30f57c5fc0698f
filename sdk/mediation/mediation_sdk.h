#pragma once
// The ad-mediation SDK as the working back-end (MaxNetworkManager) uses it: every call by the
// platform ad-unit id, every callback on one of the SDK's own threads. On desktop and in headless
// runs LocalMediationService answers; an SDK for a phone can stand behind the same interface.
#include <functional>
#include <string>

namespace Tavrix {

struct MediationConfiguration {
  std::string countryCode;
};

struct MediationAdInfo {
  std::string adUnitId;
  std::string networkName;  // the network that served the ad
  double latencyMillis = 0;
  std::string revenuePrecision;
  double revenue = 0;
};

struct MediationErrorInfo {
  std::string message;
  double latencyMillis = 0;
};

struct MediationReward {
  std::string label;
  int amount = 0;
};

// One format's callbacks. Any may be empty.
struct MediationCallbacks {
  std::function<void(const std::string& adUnitId, const MediationAdInfo&)> onLoaded;
  std::function<void(const std::string& adUnitId, const MediationErrorInfo&)> onLoadFailed;
  std::function<void(const std::string& adUnitId, const MediationAdInfo&)> onDisplayed;
  std::function<void(const std::string& adUnitId, const MediationErrorInfo&, const MediationAdInfo&)> onDisplayFailed;
  std::function<void(const std::string& adUnitId, const MediationAdInfo&)> onClicked;
  std::function<void(const std::string& adUnitId, const MediationAdInfo&)> onHidden;
  std::function<void(const std::string& adUnitId, const MediationAdInfo&)> onExpanded;
  std::function<void(const std::string& adUnitId, const MediationAdInfo&)> onCollapsed;
  std::function<void(const std::string& adUnitId, const MediationAdInfo&)> onRevenuePaid;
  std::function<void(const std::string& adUnitId, const MediationReward&, const MediationAdInfo&)> onRewardReceived;
};

enum class MediationFormat { AppOpen, Interstitial, Rewarded, Banner, MRec };

// The SDK's 3 x 3 grid of view positions.
enum class MediationPosition : int {
  TopLeft = 0,
  TopCenter = 1,
  TopRight = 2,
  Centered = 3,
  CenterLeft = 4,
  CenterRight = 5,
  BottomLeft = 6,
  BottomCenter = 7,
  BottomRight = 8
};

class IMediationSdk {
 public:
  virtual ~IMediationSdk() = default;

  // Starts the SDK; `onInitialized` comes once, on an SDK thread, with the configuration.
  virtual void Initialize(std::function<void(const MediationConfiguration&)> onInitialized) = 0;
  // Replaces the callbacks of one format. Any thread.
  virtual void SetCallbacks(MediationFormat format, MediationCallbacks callbacks) = 0;
  virtual void ShowMediationDebugger() = 0;
  // Pixels per dp of the screen the SDK draws on; 0 or less when it does not know.
  virtual float ScreenDensity() const = 0;

  virtual void LoadAppOpenAd(const std::string& adUnitId) = 0;
  virtual bool IsAppOpenAdReady(const std::string& adUnitId) const = 0;
  virtual void ShowAppOpenAd(const std::string& adUnitId) = 0;
  virtual void LoadInterstitial(const std::string& adUnitId) = 0;
  virtual bool IsInterstitialReady(const std::string& adUnitId) const = 0;
  virtual void ShowInterstitial(const std::string& adUnitId) = 0;
  virtual void LoadRewardedAd(const std::string& adUnitId) = 0;
  virtual bool IsRewardedAdReady(const std::string& adUnitId) const = 0;
  virtual void ShowRewardedAd(const std::string& adUnitId) = 0;

  // dp; width -1 is the full screen width.
  virtual float GetAdaptiveBannerHeight(float width) const = 0;
  // Creating a view loads an ad into it; the loaded or load-failed callback follows.
  virtual void CreateBanner(const std::string& adUnitId, MediationPosition position) = 0;
  virtual void SetBannerExtraParameter(const std::string& adUnitId, const std::string& key,
                                       const std::string& value) = 0;
  virtual void ShowBanner(const std::string& adUnitId) = 0;
  virtual void HideBanner(const std::string& adUnitId) = 0;
  virtual void DestroyBanner(const std::string& adUnitId) = 0;
  virtual void CreateMRec(const std::string& adUnitId, MediationPosition position) = 0;
  // At a point in dp from the top-left of the safe area.
  virtual void CreateMRec(const std::string& adUnitId, float x, float y) = 0;
  virtual void ShowMRec(const std::string& adUnitId) = 0;
  virtual void HideMRec(const std::string& adUnitId) = 0;
  virtual void DestroyMRec(const std::string& adUnitId) = 0;
};

}  // namespace Tavrix
