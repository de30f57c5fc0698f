/*
 * Connects the SDK's ad units to the mediation SDK and gives the two inactive back-ends their
 * failure replies. For AppLovin, the units are built from settings first, then Initialize starts
 * the SDK, whose completion registers callbacks per ad format. From then on loads and shows go out
 * by ad unit id, and SDK events come back by the same id, are matched to a unit and passed to the
 * base class handlers. Since events arrive off the main thread, changes to a unit made here are
 * queued through OnMain.
 */
#include "sdk/ads/network_managers.h"

#include "engine/scene/game_object.h"
#include "engine/scene/scene.h"
#include "sdk/core/data_sdk_manager.h"
#include "sdk/core/device.h"
#include "sdk/core/screen_utils.h"
#include "sdk/core/tavrix_logger.h"

namespace Tavrix {

void MaxBanner::DestroyAd() {
  // Cleared even without an SDK, so IsReadyToShow turns false either way.
  IsInitialized = false;
  if (!_sdk) return;
  if (IsMRec()) _sdk->DestroyMRec(Config.AdUnitIdAndroid);
  else _sdk->DestroyBanner(Config.AdUnitIdAndroid);
}

void MaxNetworkManager::InitializeAdUnit() {
  AbstractNetworkManager::InitializeAdUnit();
  if (!IsActive()) return;
  // Every unit built here gets the scene's clock, so the scene must outlive the units' use of it.
  const auto* clock = &gameObject().GetScene().GetClock();
  auto units = DataSdkManager::Applovin::AdUnits();
  for (size_t i = 0; i < units.size(); ++i) {
    // The index goes into the label, so the third entry is named "APPLOVIN_AD_UNIT[2]".
    auto config = AdUnitConfig::FromJson(units[i], "APPLOVIN_AD_UNIT[" + std::to_string(i) + "]");
    switch (config.Type) {
      case AdUnitType::OpenAd:
        _openAdList.push_back(std::make_unique<MaxOpenAd>(std::move(config), sdk.get()));
        _openAdList.back()->SetClock(clock);
        break;
      case AdUnitType::Banner: {
        // Read before the config is moved into the unit; afterwards its fields can't be relied on.
        bool mrec = config.Size == AdUnitSize::MREC;
        auto unit = std::make_unique<MaxBanner>(std::move(config), sdk.get());
        unit->SetClock(clock);
        (mrec ? _mrecAdList : _bannerAdList).push_back(std::move(unit));
        break;
      }
      case AdUnitType::Interstitial:
        _interAdList.push_back(std::make_unique<MaxInterstitial>(std::move(config), sdk.get()));
        _interAdList.back()->SetClock(clock);
        break;
      case AdUnitType::Reward:
        _rewardAdList.push_back(std::make_unique<MaxRewarded>(std::move(config), sdk.get()));
        _rewardAdList.back()->SetClock(clock);
        break;
      // Entries of other types create no unit.
      default:
        break;
    }
  }
}

void MaxNetworkManager::Initialize(std::function<void()> onInitialized) {
  AbstractNetworkManager::Initialize(std::move(onInitialized));
  if (IsInitialized == true || _sdkStarted) return;
  if (!sdk) {
    TavrixLogger::LogError("AppLovinManager: no mediation SDK is built in; ads cannot start");
    return;
  }
  // Set before the SDK call, so a second Initialize that comes while the first is still pending
  // does not start the SDK again.
  _sdkStarted = true;
  // The callback comes on an SDK thread; only the lists (fixed since set-up) are read there.
  sdk->Initialize([this, life = GetHandle()](const MediationConfiguration& configuration) {
    if (!life) return;
    // Handlers go in before completion is reported, so any load that completion sets off already
    // has them.
    RegisterCallbacks(configuration);
    OnInitializeCompleted(true);
  });
}

void MaxNetworkManager::RegisterCallbacks(const MediationConfiguration& configuration) {
  // Copied, because the handlers below outlive the configuration reference.
  const std::string country = configuration.countryCode;
  // Turns the SDK's revenue report into the SDK-neutral record. The currency is fixed to USD and
  // the country is the one given at start-up.
  auto paidOf = [country](const MediationAdInfo& info) {
    AdPaid paid;
    paid.Precision = info.revenuePrecision;
    paid.Revenue = info.revenue;
    paid.CurrencyCode = "USD";
    paid.AdPlatform = static_cast<int>(AdNetwork::AppLovin);
    paid.CountryCode = country;
    return paid;
  };
  // The unit's source name is read on the main thread: it is written there, queued before the
  // handler's own work so the events see it.
  auto setSource = [this](auto* unit, const std::string& name) {
    OnMain([unit, name] { unit->AdSourceName = name; });
  };

  // Builds the callback set shared by app open, interstitial and rewarded ads. The arguments are
  // member function pointers: `find` maps an id to a unit and the others are that format's
  // handlers. The handlers capture by value because they run long after this function's locals are
  // gone. An id that matches no unit is ignored.
  auto fullScreen = [&](auto find, auto loaded, auto failed, auto opened, auto showFailed, auto clicked, auto closed,
                        auto paid) {
    MediationCallbacks c;
    c.onLoaded = [=, this](const std::string& id, const MediationAdInfo& info) {
      if (auto* u = (this->*find)(id)) {
        setSource(u, info.networkName);
        (this->*loaded)(u, info.latencyMillis);
      }
    };
    c.onLoadFailed = [=, this](const std::string& id, const MediationErrorInfo& e) {
      if (auto* u = (this->*find)(id)) (this->*failed)(u, e.latencyMillis, e.message);
    };
    c.onDisplayed = [=, this](const std::string& id, const MediationAdInfo&) {
      if (auto* u = (this->*find)(id)) (this->*opened)(u);
    };
    c.onDisplayFailed = [=, this](const std::string& id, const MediationErrorInfo& e, const MediationAdInfo&) {
      if (auto* u = (this->*find)(id)) (this->*showFailed)(u, e.message);
    };
    c.onClicked = [=, this](const std::string& id, const MediationAdInfo&) {
      if (auto* u = (this->*find)(id)) (this->*clicked)(u);
    };
    c.onHidden = [=, this](const std::string& id, const MediationAdInfo&) {
      if (auto* u = (this->*find)(id)) (this->*closed)(u);
    };
    c.onRevenuePaid = [=, this](const std::string& id, const MediationAdInfo& info) {
      if (auto* u = (this->*find)(id)) {
        // Revenue reports may lack a network name; the name stored at load is then kept instead of
        // being blanked.
        if (!info.networkName.empty()) setSource(u, info.networkName);
        (this->*paid)(u, paidOf(info));
      }
    };
    return c;
  };

  // Callbacks are set only for formats that have at least one unit.
  if (!_openAdList.empty())
    sdk->SetCallbacks(MediationFormat::AppOpen,
                      fullScreen(&MaxNetworkManager::GetOpenAdById, &MaxNetworkManager::OnOpenAdLoaded,
                                 &MaxNetworkManager::OnOpenAdLoadFailed, &MaxNetworkManager::OnOpenAdOpened,
                                 &MaxNetworkManager::OnOpenAdShowFailed, &MaxNetworkManager::OnOpenAdClicked,
                                 &MaxNetworkManager::OnOpenAdClosed, &MaxNetworkManager::OnOpenAdPaid));
  // Banners and MRECs differ only in the lookup. They have no displayed or hidden events here:
  // expanding counts as opened and collapsing as closed.
  auto bannerCallbacks = [&](auto find) {
    MediationCallbacks c;
    c.onLoaded = [=, this](const std::string& id, const MediationAdInfo& info) {
      if (auto* u = (this->*find)(id)) {
        setSource(u, info.networkName);
        OnBannerLoaded(u, info.latencyMillis);
      }
    };
    c.onLoadFailed = [=, this](const std::string& id, const MediationErrorInfo& e) {
      if (auto* u = (this->*find)(id)) OnBannerLoadFailed(u, e.latencyMillis, e.message);
    };
    c.onClicked = [=, this](const std::string& id, const MediationAdInfo&) {
      if (auto* u = (this->*find)(id)) OnBannerClicked(u);
    };
    c.onExpanded = [=, this](const std::string& id, const MediationAdInfo&) {
      if (auto* u = (this->*find)(id)) OnBannerOpened(u);
    };
    c.onCollapsed = [=, this](const std::string& id, const MediationAdInfo&) {
      if (auto* u = (this->*find)(id)) OnBannerClosed(u);
    };
    c.onRevenuePaid = [=, this](const std::string& id, const MediationAdInfo& info) {
      if (auto* u = (this->*find)(id)) {
        if (!info.networkName.empty()) setSource(u, info.networkName);
        OnBannerPaid(u, paidOf(info));
      }
    };
    return c;
  };
  if (!_bannerAdList.empty()) sdk->SetCallbacks(MediationFormat::Banner, bannerCallbacks(&MaxNetworkManager::GetBannerById));
  if (!_mrecAdList.empty()) sdk->SetCallbacks(MediationFormat::MRec, bannerCallbacks(&MaxNetworkManager::GetMRecById));
  if (!_interAdList.empty())
    sdk->SetCallbacks(MediationFormat::Interstitial,
                      fullScreen(&MaxNetworkManager::GetInterstitialById, &MaxNetworkManager::OnInterstitialLoaded,
                                 &MaxNetworkManager::OnInterstitialLoadFailed,
                                 &MaxNetworkManager::OnInterstitialOpened, &MaxNetworkManager::OnInterstitialShowFailed,
                                 &MaxNetworkManager::OnInterstitialClicked, &MaxNetworkManager::OnInterstitialClosed,
                                 &MaxNetworkManager::OnInterstitialPaid));
  if (!_rewardAdList.empty()) {
    // Rewarded ads use the common set plus one extra handler, since earning the reward is an event
    // of its own, apart from the ad closing.
    auto c = fullScreen(&MaxNetworkManager::GetRewardedById, &MaxNetworkManager::OnRewardedLoaded,
                        &MaxNetworkManager::OnRewardedLoadFailed, &MaxNetworkManager::OnRewardedOpened,
                        &MaxNetworkManager::OnRewardedShowFailed, &MaxNetworkManager::OnRewardedClicked,
                        &MaxNetworkManager::OnRewardedClosed, &MaxNetworkManager::OnRewardedPaid);
    // The reward claim is read on the main thread during the reward wait: set it there.
    c.onRewardReceived = [this](const std::string& id, const MediationReward&, const MediationAdInfo&) {
      if (auto* u = GetRewardedById(id)) OnMain([u] { u->IsCanClaimReward = true; });
    };
    sdk->SetCallbacks(MediationFormat::Rewarded, std::move(c));
  }
}

void MaxNetworkManager::OpenDebuggerMenu() {
  if (sdk) sdk->ShowMediationDebugger();
}
// The load and show calls use `sdk` directly, so it must be set by then; Initialize does not start
// without it.
void MaxNetworkManager::LoadNetworkOpenAd(AbstractOpenAd& ad) { sdk->LoadAppOpenAd(ad.Config.AdUnitIdAndroid); }
void MaxNetworkManager::ShowNetworkOpenAd(AbstractOpenAd& ad) { sdk->ShowAppOpenAd(ad.Config.AdUnitIdAndroid); }
void MaxNetworkManager::LoadNetworkInterstitial(AbstractInterstitial& ad) {
  sdk->LoadInterstitial(ad.Config.AdUnitIdAndroid);
}
void MaxNetworkManager::ShowNetworkInterstitial(AbstractInterstitial& ad) {
  sdk->ShowInterstitial(ad.Config.AdUnitIdAndroid);
}
void MaxNetworkManager::LoadNetworkRewarded(AbstractRewarded& ad) { sdk->LoadRewardedAd(ad.Config.AdUnitIdAndroid); }
void MaxNetworkManager::ShowNetworkRewarded(AbstractRewarded& ad) { sdk->ShowRewardedAd(ad.Config.AdUnitIdAndroid); }
// Without an SDK the height is 0.
float MaxNetworkManager::GetAdaptiveBannerHeight(float width) { return sdk ? sdk->GetAdaptiveBannerHeight(width) : 0; }

// Banners have no centre-row positions: Center, LeftCenter and RightCenter end up at bottom
// centre, as Bottom does.
MediationPosition MaxNetworkManager::BannerPositionCode(AdUnitPosition p) {
  switch (p) {
    case AdUnitPosition::Top: return MediationPosition::TopCenter;
    case AdUnitPosition::TopLeft: return MediationPosition::TopLeft;
    case AdUnitPosition::TopRight: return MediationPosition::TopRight;
    case AdUnitPosition::BottomLeft: return MediationPosition::BottomLeft;
    case AdUnitPosition::BottomRight: return MediationPosition::BottomRight;
    default: return MediationPosition::BottomCenter;
  }
}

// Unlike banners, MRECs can also use the centre row; Bottom and any other value give bottom
// centre.
MediationPosition MaxNetworkManager::MRecPositionCode(AdUnitPosition p) {
  switch (p) {
    case AdUnitPosition::Top: return MediationPosition::TopCenter;
    case AdUnitPosition::TopLeft: return MediationPosition::TopLeft;
    case AdUnitPosition::TopRight: return MediationPosition::TopRight;
    case AdUnitPosition::BottomLeft: return MediationPosition::BottomLeft;
    case AdUnitPosition::BottomRight: return MediationPosition::BottomRight;
    case AdUnitPosition::Center: return MediationPosition::Centered;
    case AdUnitPosition::LeftCenter: return MediationPosition::CenterLeft;
    case AdUnitPosition::RightCenter: return MediationPosition::CenterRight;
    default: return MediationPosition::BottomCenter;
  }
}

void MaxNetworkManager::LoadNetworkBanner(AbstractBanner& base) {
  // The cast holds because InitializeAdUnit puts only MaxBanner objects in the banner and MREC
  // lists.
  auto& ad = static_cast<MaxBanner&>(base);
  ad.IsInitialized = true;
  // The new view has not been shown yet. If this stayed true, ShowNetworkBanner would return early
  // and the view would never appear.
  ad.IsBannerViewShowed = false;
  ad.IsNewAdViewRequired = false;
  const std::string& id = ad.Config.AdUnitIdAndroid;
  const auto& options = ad.CurrentAdViewOptions;
  if (ad.IsMRec()) {
    // The old view is destroyed first, so a reload replaces it under the same id.
    sdk->DestroyMRec(id);
    // An offset of (0, 0) means no custom place, so the preset position is used. Units that
    // optimise their position also use the preset on small screens.
    if ((options.X == 0 && options.Y == 0) || (ad.Config.IsAutoOptimizePos && ScreenUtils::IsSmallScreen())) {
      sdk->CreateMRec(id, MRecPositionCode(options.Position));
    } else {
      glm::vec2 p = ad.GetMRecCustomPosition();
      float density = sdk->ScreenDensity();
      // Falls back to the Android rule of 160 dpi = 1 px per dp, so 400 dpi gives a density of
      // 2.5.
      if (density <= 0) density = ScreenUtils::ScreenDpi() / 160.0f;
      const auto& device = Device::Current();
      ScreenRect safe = device.SafeArea();
      // The safe area's y counts up from the bottom, so the top inset is what remains above it:
      // height 2400, safe height 2250 and y 50 leave 100 px.
      float topInset = static_cast<float>(device.ScreenHeight()) - (safe.height + safe.y);
      // Converts screen pixels to dp from the safe area's top-left corner. With density 2.5,
      // safe.x 0 and a top inset of 100, the point (530, 1150) becomes (212, 420).
      sdk->CreateMRec(id, (p.x - safe.x) / density, (p.y - topInset) / density);
    }
  } else {
    sdk->DestroyBanner(id);
    sdk->CreateBanner(id, BannerPositionCode(options.Position));
    // Applied after CreateBanner, to the view just made under this id.
    if (ad.Config.Size == AdUnitSize::Adaptive) sdk->SetBannerExtraParameter(id, "adaptive_banner", "True");
  }
}

void MaxNetworkManager::ShowNetworkBanner(AbstractBanner& ad) {
  // A repeated show is dropped, so the SDK gets one show call per hide or reload.
  if (ad.IsBannerViewShowed) return;
  ad.IsBannerViewShowed = true;
  if (ad.IsMRec()) sdk->ShowMRec(ad.Config.AdUnitIdAndroid);
  else sdk->ShowBanner(ad.Config.AdUnitIdAndroid);
}

void MaxNetworkManager::HideNetworkBanner(AbstractBanner& ad) {
  // Cleared so the next show reaches the SDK again. Hiding has no early return: each call is
  // passed on.
  ad.IsBannerViewShowed = false;
  if (ad.IsMRec()) sdk->HideMRec(ad.Config.AdUnitIdAndroid);
  else sdk->HideBanner(ad.Config.AdUnitIdAndroid);
}

void AdmobNetworkManager::Initialize(std::function<void()> onInitialized) {
  AbstractNetworkManager::Initialize(std::move(onInitialized));
  // Reports a failed start at once through the common completion path, unless the manager is
  // already marked as started.
  if (IsInitialized != true) OnInitializeCompleted(false);
}

// Nothing was shown: a failed show, never a shown ad or a reward.
void AdmobNetworkManager::ShowNetworkInterstitial(AbstractInterstitial& ad) {
  // Uses the same failure handler as a real failed show, so callers need no special case for this
  // back-end.
  OnInterstitialShowFailed(&ad, "Admob is not built in");
}
void AdmobNetworkManager::ShowNetworkRewarded(AbstractRewarded& ad) {
  OnRewardedShowFailed(&ad, "Admob is not built in");
}

void IronSourceNetworkManager::Initialize(std::function<void()> onInitialized) {
  // The base gets no callback, because this method calls it itself. IsInitialized is set to false
  // first, so the callback already sees the failed state.
  AbstractNetworkManager::Initialize(nullptr);
  IsInitialized = false;
  if (onInitialized) onInitialized();
}

void IronSourceNetworkManager::ShowNetworkInterstitial(AbstractInterstitial& ad) {
  OnInterstitialShowFailed(&ad, "ironSource is not built in");
}
void IronSourceNetworkManager::ShowNetworkRewarded(AbstractRewarded& ad) {
  OnRewardedShowFailed(&ad, "ironSource is not built in");
}

}  // namespace Tavrix
