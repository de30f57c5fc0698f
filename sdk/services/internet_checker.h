#pragma once
// Watches whether the device really reaches the internet while the game runs. It polls the
// platform's network reachability every INTERVAL_LOCAL seconds of real time and, once every
// INTERVAL_REMOTE, probes NETWORK_CHECK_URL with a HEAD request that must answer 204 (nothing
// else: a captive portal's redirect or login page counts as offline). When access is lost it holds
// the game paused (GamePause), takes the banners and MRECs off the screen and shows a blocking
// popup with a settings button and a close button; when access returns it hides the popup and
// brings back exactly what it took away. Main thread only.
//
// The splash starts it (StartCheck(4)); the return-to-app open ad stops it while its overlay is up
// and starts it again with no delay. A game without a network may turn it off with
// NETWORK_CHECK_ENABLE, the remote switch "internet_checker_active", or for one run with
// SetProbeUrlOverride("") (the desktop's --no-network-check).
#include "engine/scene/component.h"
#include "sdk/core/mono_singleton.h"

#include <atomic>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include <glm/glm.hpp>

namespace Tavrix {

// The popup's component (the template NETWORK_CHECK_NOTIFY_TEMPLATE carries it); shown while its
// object is active. It draws on the SDK's screen layer and takes every touch while shown.
class InternetCheckerObject : public engine::Component {
 public:
  bool hasOpenSettings = true;
  bool hasCloseButton = true;

  // Opens the device's network settings (failures are ignored).
  void OpenSettings();
  // Hides the popup; the checker opens it again at its next pass if access is still missing.
  void OnClose();
  bool IsShown() const;

  struct Layout {
    glm::vec4 card, settings, close;  // x, y, width, height in pixels, y down
  };
  static Layout LayoutFor(glm::vec2 screen);

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  int _canvasItem = 0;
};

class InternetChecker : public MonoSingleton<InternetChecker> {
 public:
  static constexpr float WaitCheckLocalNoNetwork = 0.15f;

  // Starts the check loop on the live instance after `timeDelay` seconds of game time. Nothing
  // when the check is off; an error line when it is on but the popup template is missing.
  static void StartCheck(float timeDelay);
  // Stops the loop (and a probe in flight) and hides the popup.
  static void StopCheck();
  static void ClosePopup();
  // NETWORK_CHECK_ENABLE, then the remote switch "internet_checker_active" (default true).
  static bool IsActive();
  // The last pass found a network and, if it probed, the probe answered 204.
  static bool IsNetworkReachable();

  // For this process only: the probe address instead of NETWORK_CHECK_URL; an empty text turns
  // the whole check off (a run on a machine without internet, a headless run). nullopt: the setting.
  static void SetProbeUrlOverride(std::optional<std::string> url);

  InternetCheckerObject* Popup() const { return _popupNoInternet; }
  bool IsChecking() const { return _coInternetCheck != 0; }
  bool IsPopupShown() const;
  int ProbesSent() const { return _probesSent; }
  bool IsProbing() const { return _probe && !_probe->done; }
  // Passes of the loop finished since it last started.
  int Passes() const { return _passes; }
  // The pass (counted from 1) that sent the last probe.
  int LastProbePass() const { return _lastProbePass; }

 protected:
  void Start() override { Initialize(); }
  void OnDestroy() override;

 private:
  struct Probe {
    std::atomic<bool> cancel{false};
    std::atomic<bool> done{false};
    std::atomic<int> status{0};
  };

  void Initialize();
  void StartLoop(float timeDelay);
  void StopLoop();
  engine::Routine CoInternetCheck(float timeDelay);
  std::shared_ptr<Probe> SendProbe();
  void CancelProbe();
  void UpdatePopup(bool reachable);
  void ShowPopup();
  void HidePopup();

  InternetCheckerObject* _popupNoInternet = nullptr;
  float _waitCheckLocal = 1;
  bool _isReachable = false;
  bool _isServerReachable = false;
  float _timeCheckServer = 0;
  bool _isInitialized = false;
  bool _dismissedAds = false;
  engine::RoutineId _coInternetCheck = 0;
  std::shared_ptr<Probe> _probe;
  std::thread _probeThread;
  int _probesSent = 0;
  int _passes = 0;
  int _lastProbePass = 0;
};

}  // namespace Tavrix
