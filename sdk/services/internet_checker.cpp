/*
 * Watches the connection in a coroutine and blocks the game with a popup while it is down. Each
 * pass combines the platform's reachability with, at a longer interval, an HTTP probe on a thread
 * of its own, and UpdatePopup shows or hides the popup from the result. Showing it also dismisses
 * banner ads and holds the shared game pause, and hiding undoes both, so the popup has to be
 * closed through InternetChecker. StartCheck sets everything up on demand; StopCheck ends the loop
 * and hides the popup.
 */
#include "sdk/services/internet_checker.h"

#include "engine/net/http.h"
#include "engine/scene/game_object.h"
#include "engine/scene/scene.h"
#include "engine/scene/world.h"
#include "sdk/ads/ads_manager.h"
#include "sdk/analytics/remote_config_manager.h"
#include "sdk/core/data_sdk_manager.h"
#include "sdk/core/device.h"
#include "sdk/core/game_pause.h"
#include "sdk/core/sdk_canvas.h"
#include "sdk/core/sdk_statics.h"
#include "sdk/core/tavrix_logger.h"

#include <fmt/format.h>

#include <algorithm>

namespace Tavrix {
namespace {

using Checker = DataSdkManager::NetworkChecker;

// Unset means the address from the settings; set but empty switches the whole checker off in
// IsActive.
std::optional<std::string>& ProbeUrlOverride() {
  static std::optional<std::string> url;
  return url;
}
// Exists only for its initializer, which registers the reset when the program loads.
[[maybe_unused]] const bool kProbeOverrideReset = OnSdkStaticsReset([] { ProbeUrlOverride().reset(); });

std::string ProbeUrl() {
  if (ProbeUrlOverride()) return *ProbeUrlOverride();
  return DataSdkManager::Settings().NETWORK_CHECK_URL;
}

// The rectangle is x, y, width, height; its left and top edges count as inside, its right and
// bottom edges do not.
bool Inside(glm::vec2 p, const glm::vec4& r) { return p.x >= r.x && p.y >= r.y && p.x < r.x + r.z && p.y < r.y + r.w; }

}  // namespace

// ---- The popup ------------------------------------------------------------------------------------

InternetCheckerObject::Layout InternetCheckerObject::LayoutFor(glm::vec2 screen) {
  // Everything scales with the shorter screen side. On 1000 x 2000 the card is 800 x 620 at (100,
  // 690), and the 320 x 120 buttons sit at y 1130, Settings from x 148 to 468 and Close from x 532
  // to 852.
  float unit = std::min(screen.x, screen.y);
  Layout l;
  float w = unit * 0.8f, h = unit * 0.62f;
  l.card = {(screen.x - w) / 2, (screen.y - h) / 2, w, h};
  float bw = w * 0.4f, bh = unit * 0.12f, by = l.card.y + h - bh - unit * 0.06f;
  l.settings = {l.card.x + w * 0.06f, by, bw, bh};
  l.close = {l.card.x + w * 0.54f, by, bw, bh};
  return l;
}

void InternetCheckerObject::Awake() {
  SdkCanvas::Item item;
  item.name = "InternetCheckerObject";
  // Over the game, the banner cover and the ad break's countdown: nothing goes on without internet.
  item.order = DataSdkManager::IaaSettings::OverlayCanvasOrder() + 10;
  // The canvas callbacks hold this handle and test it before they touch the object, so a call
  // after its destruction does nothing.
  auto life = GetHandle();
  item.draw = [this, life](engine::Overlay& overlay, glm::vec2 screen) {
    if (!life || !IsShown()) return;
    overlay.AddRect({0, 0, screen.x, screen.y}, {0, 0, 0, 0.7f});
    auto l = LayoutFor(screen);
    float unit = std::min(screen.x, screen.y);
    overlay.AddRect({l.card.x, l.card.y, l.card.z, l.card.w}, {0.1f, 0.11f, 0.15f, 0.98f});
    overlay.AddRect({l.card.x, l.card.y, l.card.z, unit * 0.012f}, {0.95f, 0.35f, 0.3f, 1});
    overlay.AddText({screen.x / 2, l.card.y + unit * 0.07f}, unit * 0.07f, {1, 1, 1, 1}, "No internet",
                    engine::TextAlign::Center);
    overlay.AddText({screen.x / 2, l.card.y + unit * 0.2f}, unit * 0.042f, {0.85f, 0.88f, 0.95f, 1},
                    "Check your connection.\nThe game goes on once it is back.", engine::TextAlign::Center);
    auto drawButton = [&](const glm::vec4& r, const char* caption, glm::vec4 color) {
      overlay.AddRect({r.x, r.y, r.z, r.w}, color);
      overlay.AddText({r.x + r.z / 2, r.y + r.w * 0.22f}, r.w * 0.5f, {1, 1, 1, 1}, caption, engine::TextAlign::Center);
    };
    if (hasOpenSettings) drawButton(l.settings, "Settings", {0.23f, 0.53f, 0.89f, 1});
    if (hasCloseButton) drawButton(l.close, "Close", {0.4f, 0.42f, 0.48f, 1});
  };
  // A blocking popup: while it shows, no touch reaches the game.
  item.blocks = [this, life](glm::vec2, glm::vec2) { return life && IsShown(); };
  item.press = [this, life](glm::vec2 point, glm::vec2 screen) {
    if (!life || !IsShown()) return false;
    // The same layout as in drawing, and the same two flags: a button that is not drawn cannot be
    // pressed.
    auto l = LayoutFor(screen);
    if (hasOpenSettings && Inside(point, l.settings)) {
      OpenSettings();
      return true;
    }
    if (hasCloseButton && Inside(point, l.close)) {
      OnClose();
      return true;
    }
    return false;
  };
  _canvasItem = SdkCanvas::Add(std::move(item));
}

void InternetCheckerObject::OnDestroy() { SdkCanvas::Remove(_canvasItem); }

bool InternetCheckerObject::IsShown() const { return gameObject().ActiveInHierarchy(); }

void InternetCheckerObject::OpenSettings() {
  try {
    Device::Current().OpenNetworkSettings();
  } catch (const std::exception& e) {
    TavrixLogger::LogWarning(fmt::format("InternetCheck: the network settings did not open: {}", e.what()));
  }
}

// Goes through the checker because deactivating the object alone would leave the game paused and
// the banners dismissed.
void InternetCheckerObject::OnClose() { InternetChecker::ClosePopup(); }

// ---- The checker ----------------------------------------------------------------------------------

void InternetChecker::SetProbeUrlOverride(std::optional<std::string> url) { ProbeUrlOverride() = std::move(url); }

// Needs the setting on, no empty override and the remote flag, which counts as true when it has no
// value.
bool InternetChecker::IsActive() {
  if (!Checker::IS_ENABLE()) return false;
  if (ProbeUrlOverride() && ProbeUrlOverride()->empty()) return false;
  return RemoteConfigManager::GetBoolean("internet_checker_active", true);
}

bool InternetChecker::IsNetworkReachable() {
  auto* self = Instance();
  return self && self->_isReachable && self->_isServerReachable;
}

bool InternetChecker::IsPopupShown() const { return _popupNoInternet && _popupNoInternet->IsShown(); }

// Builds the popup once, hidden. While the checker is inactive this returns before the flag is
// set, so a later StartCheck tries again; a missing template is not retried, and StartCheck then
// logs the absent popup.
void InternetChecker::Initialize() {
  if (!IsLiveInstance() || _isInitialized || _popupNoInternet || !IsActive()) return;
  _isInitialized = true;
  const std::string path = Checker::NOTIFY_TEMPLATE();
  auto& templates = GetWorld().GetTemplates();
  if (!path.empty() && templates.Find(path))
    if (auto* object = templates.Instantiate(gameObject().GetScene(), path, &transform())) {
      _popupNoInternet = object->GetComponent<InternetCheckerObject>();
      if (!_popupNoInternet) {
        TavrixLogger::LogError(fmt::format("InternetCheck: the template {} has no InternetCheckerObject", path));
        gameObject().GetScene().Destroy(*object);
      } else {
        object->SetActive(false);
      }
      _waitCheckLocal = Checker::INTERVAL_LOCAL();
    }
  HidePopup();
}

void InternetChecker::StartCheck(float timeDelay) {
  auto* self = Instance();
  if (!self) return;
  self->Initialize();
  if (!IsActive()) return;
  if (!self->_popupNoInternet) {
    TavrixLogger::LogError("InternetCheck: popupNoInternet is null");
    return;
  }
  // A loop that is already running is kept, and the new delay is ignored.
  if (!self->_coInternetCheck) self->StartLoop(timeDelay);
}

void InternetChecker::StopCheck() {
  auto* self = Instance();
  if (!self) return;
  self->StopLoop();
  self->HidePopup();
}

// The loop goes on, so a later pass that still finds no connection shows the popup again.
void InternetChecker::ClosePopup() {
  if (auto* self = Instance()) self->HidePopup();
}

void InternetChecker::StartLoop(float timeDelay) {
  auto id = StartRoutine(CoInternetCheck(timeDelay), "InternetChecker");
  // The id is kept only if the routine is still running, because 0 is what StartCheck and StopLoop
  // read as no loop.
  if (gameObject().GetScene().Routines().IsRunning(id)) _coInternetCheck = id;
}

void InternetChecker::StopLoop() {
  if (_coInternetCheck) StopRoutine(_coInternetCheck);
  _coInternetCheck = 0;
  CancelProbe();
}

void InternetChecker::OnDestroy() {
  StopLoop();
  // StopLoop has already set the cancel flag, so this waits only for the probe to wind up.
  // Destroying a std::thread that is still joinable would end the program.
  if (_probeThread.joinable()) _probeThread.join();
  // Undoes the ads and the pause directly instead of through HidePopup, so the popup object is not
  // touched during teardown.
  if (_dismissedAds) AdsManager::RestoreInternetBannerMRecs();
  _dismissedAds = false;
  GamePause::Release(gameObject().GetScene().GetClock(), this);
}

engine::Routine InternetChecker::CoInternetCheck(float timeDelay) {
  if (timeDelay > 0) co_await engine::WaitSeconds{timeDelay};
  const bool serverEnable = Checker::SERVER_ENABLE();
  const float intervalLocal = _waitCheckLocal;
  const float intervalRemote = Checker::INTERVAL_REMOTE();
  // Starts full so that the first reachable pass probes at once. With a local interval of 2 and a
  // remote one of 10, pass 1 reaches 12 and resets to 0, and the next probe comes on pass 6, when
  // the sum is 10 again.
  _timeCheckServer = intervalRemote;
  _passes = 0;
  for (;;) {
    _isReachable = Device::Current().IsNetworkReachable();
    // A pass that sends no probe, because none is due or the address is unusable, goes by the
    // platform's reachability alone.
    _isServerReachable = true;
    if (serverEnable) {
      _timeCheckServer += intervalLocal;
      if (_isReachable && _timeCheckServer >= intervalRemote) {
        _timeCheckServer = 0;
        if (auto probe = SendProbe()) {
          while (!probe->done) co_await engine::WaitFrames{1};
          // Only 204 counts. A login page answering 200, a redirect, or the 0 of an incomplete
          // request all mean no internet.
          _isServerReachable = probe->status.load() == 204;
        }
      }
    }
    UpdatePopup(_isReachable && _isServerReachable);
    ++_passes;
    // Real time, because the popup holds the game clock: a wait in game time would not end, and
    // the returning connection would go unnoticed.
    co_await engine::WaitRealSeconds{_isReachable ? intervalLocal : WaitCheckLocalNoNetwork};
  }
}

std::shared_ptr<InternetChecker::Probe> InternetChecker::SendProbe() {
  const std::string url = ProbeUrl();
  if (!engine::net::Http::IsHttpUrl(url)) {
    // Never block a player on a broken setting: without a usable address only the platform's
    // reachability counts.
    TavrixLogger::LogError(fmt::format("InternetCheck: NETWORK_CHECK_URL \"{}\" is not an http(s) address; not probing",
                                       engine::net::Http::ForLog(url)));
    return nullptr;
  }
  if (_probeThread.joinable()) _probeThread.join();  // the last probe has finished or was cancelled
  auto probe = std::make_shared<Probe>();
  engine::net::HttpRequest request;
  request.method = "HEAD";
  request.url = url;
  request.timeoutSeconds = DataSdkManager::Settings().NETWORK_CHECK_TIMEOUT;
  request.connectTimeoutSeconds = request.timeoutSeconds;
  request.maxRedirects = 0;  // a captive portal redirects: that is no internet
  request.maxBodyBytes = 0;
  ++_probesSent;
  // _passes is raised at the end of a pass, so the current one is _passes + 1.
  _lastProbePass = _passes + 1;
  _probe = probe;
  // A thread of its own: the probe never waits behind a download or another request.
  _probeThread = std::thread([probe, request] {
    auto response = engine::net::Http::Send(request, &probe->cancel);
    // Stored before `done`, since the coroutine reads the status as soon as it sees `done`. The
    // thread owns its own reference to the probe, which stays valid after CancelProbe lets go.
    probe->status = response.completed ? response.status : 0;
    probe->done = true;
  });
  return probe;
}

// Only asks the thread to stop and does not wait; the join follows in the next SendProbe or in
// OnDestroy.
void InternetChecker::CancelProbe() {
  if (_probe) _probe->cancel = true;
  _probe.reset();
}

// Acts only on a change, so repeated passes in the same state neither hold the pause again nor
// dismiss the ads again.
void InternetChecker::UpdatePopup(bool reachable) {
  if (reachable && IsPopupShown()) HidePopup();
  else if (!reachable && _popupNoInternet && !IsPopupShown()) ShowPopup();
}

void InternetChecker::ShowPopup() {
  if (!_popupNoInternet) return;
  // The flag pairs each dismissal with one restore, in HidePopup or in OnDestroy.
  if (!_dismissedAds) AdsManager::DismissInternetBannerMRecs();
  _dismissedAds = true;
  // Through the shared pause: closing this popup never unfreezes the game behind an ad break or
  // the loading overlay, and a game already at time scale 0 stays there.
  GamePause::Hold(gameObject().GetScene().GetClock(), this);
  _popupNoInternet->gameObject().SetActive(true);
}

// May be called while the popup is already hidden, as Initialize and StopCheck do; the banners are
// restored only if this checker dismissed them.
void InternetChecker::HidePopup() {
  if (!_popupNoInternet) return;
  if (_dismissedAds) AdsManager::RestoreInternetBannerMRecs();
  _dismissedAds = false;
  GamePause::Release(gameObject().GetScene().GetClock(), this);
  _popupNoInternet->gameObject().SetActive(false);
}

}  // namespace Tavrix
