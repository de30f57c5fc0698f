/*
 * Plays the part of an ad SDK from a JSON script: calls record a request under `_mutex`, draw its
 * outcome at once and post the answer to the worker thread. When the answer runs, it takes the
 * mutex again, drops itself if the unit's generation has moved on, updates state and counters, and
 * calls the application with the mutex released. A full-screen ad has to be loaded before it can
 * show, and a view created before it can be shown. Drawing and hit testing read the same state and
 * compute the same rectangles, so a press matches what is on screen.
 */
#include "sdk/mediation/local_mediation_service.h"

#include "engine/core/json_reader.h"

#include "engine/core/log.h"
#include "sdk/core/backend_clock.h"
#include "sdk/core/device.h"
#include "sdk/core/screen_utils.h"
#include "sdk/core/tavrix_logger.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <set>
#include <utility>

namespace Tavrix {
namespace {

using nlohmann::json;

// Reads one JSON object with a fallback per field: a missing key or a value of the wrong type
// leaves the caller's variable as it was, so what it holds beforehand is the default. Each lookup
// also records its key, and WarnUnknown logs the keys nobody asked for, so it has to run after the
// last read.
class ScriptReader {
 public:
  ScriptReader(const json& j, std::string where) : _j(j), _where(std::move(where)) {}
  void Number(const char* key, double& out) {
    _known.insert(key);
    if (auto it = _j.find(key); it != _j.end()) {
      if (it->is_number()) out = it->get<double>();
      else Wrong(key, "a number");
    }
  }
  void Text(const char* key, std::string& out) {
    _known.insert(key);
    if (auto it = _j.find(key); it != _j.end()) {
      if (it->is_string()) out = it->get<std::string>();
      else Wrong(key, "a text");
    }
  }
  void Flag(const char* key, bool& out) {
    _known.insert(key);
    if (auto it = _j.find(key); it != _j.end()) {
      if (it->is_boolean()) out = it->get<bool>();
      else Wrong(key, "true or false");
    }
  }
  // Returns a pointer into the parsed object, or null when the key is absent. The caller checks
  // the type itself and reports a bad shape through Wrong.
  const json* Take(const char* key) {
    _known.insert(key);
    auto it = _j.find(key);
    return it == _j.end() ? nullptr : &*it;
  }
  void Wrong(const char* key, const char* expected) const {
    TavrixLogger::LogError(
        fmt::format("LocalMediationService: {}: \"{}\" should be {}; using the default", _where, key, expected));
  }
  void WarnUnknown() const {
    for (auto& [key, value] : _j.items())
      if (!_known.count(key))
        TavrixLogger::LogWarning(fmt::format("LocalMediationService: {}: unknown key \"{}\" is ignored", _where, key));
  }

 private:
  // A reference, not a copy: the JSON must outlive the reader and the pointers Take returns.
  const json& _j;
  std::string _where;
  std::set<std::string> _known;
};

// `s` comes in holding the fallback values and is overwritten field by field, so a partly filled
// entry inherits the rest.
LocalAdScript ReadAd(const json& j, const std::string& where, LocalAdScript s) {
  if (!j.is_object()) {
    TavrixLogger::LogError(fmt::format("LocalMediationService: {} should be an object; using the defaults", where));
    return s;
  }
  ScriptReader r(j, where);
  r.Number("fill_rate", s.fillRate);
  // The rate is compared with a draw in [0, 1), so 1 passes on every draw and 0 on none. A
  // scripted 1.5 becomes 1.
  s.fillRate = std::clamp(s.fillRate, 0.0, 1.0);
  if (auto* latency = r.Take("latency")) {
    // A pair must be ordered and not negative: [0.2, 0.8] is accepted, while [0.8, 0.2] is logged
    // and both old bounds stay. A single number such as 0.5 sets both bounds, which makes the
    // latency fixed.
    if (latency->is_array() && latency->size() == 2 && (*latency)[0].is_number() && (*latency)[1].is_number() &&
        (*latency)[0].get<double>() >= 0 && (*latency)[0].get<double>() <= (*latency)[1].get<double>()) {
      s.latencyMin = (*latency)[0].get<double>();
      s.latencyMax = (*latency)[1].get<double>();
    } else if (latency->is_number() && latency->get<double>() >= 0) {
      s.latencyMin = s.latencyMax = latency->get<double>();
    } else {
      r.Wrong("latency", "seconds or [min, max] seconds");
    }
  }
  r.Text("failure", s.failure);
  r.Flag("never_answers", s.neverAnswers);
  r.Number("display_failure_rate", s.displayFailureRate);
  s.displayFailureRate = std::clamp(s.displayFailureRate, 0.0, 1.0);
  r.Text("display_failure", s.displayFailure);
  r.Number("ready_lost_after", s.readyLostAfter);
  // Starts empty so that an absent key keeps the inherited timing silently. A value of the wrong
  // type also leaves it empty, so it is logged once by Text and not again below.
  std::string reward;
  r.Text("reward", reward);
  if (reward == "before") s.reward = LocalAdScript::Reward::Before;
  else if (reward == "after_0.3") s.reward = LocalAdScript::Reward::After03;
  else if (reward == "after_0.7") s.reward = LocalAdScript::Reward::After07;
  else if (reward == "never") s.reward = LocalAdScript::Reward::Never;
  else if (!reward.empty()) r.Wrong("reward", "\"before\", \"after_0.3\", \"after_0.7\" or \"never\"");
  r.Number("length", s.length);
  if (s.length < 0) s.length = 0;
  r.Number("revenue", s.revenue);
  r.Text("network", s.network);
  r.WarnUnknown();
  return s;
}

const char* FormatLabel(MediationFormat f) {
  switch (f) {
    case MediationFormat::AppOpen: return "App open ad";
    case MediationFormat::Interstitial: return "Interstitial";
    case MediationFormat::Rewarded: return "Rewarded ad";
    case MediationFormat::Banner: return "Banner";
    case MediationFormat::MRec: return "MREC";
  }
  return "";
}

}  // namespace

// The reference points into the script, which ScriptUnit can overwrite, so service code uses it
// under the mutex and looks it up again in posted tasks instead of capturing it.
const LocalAdScript& LocalMediationScript::For(const std::string& adUnitId) const {
  auto it = units.find(adUnitId);
  return it == units.end() ? defaults : it->second;
}

LocalMediationScript LocalMediationScript::FromJson(const nlohmann::json& j, const std::string& source) {
  LocalMediationScript s;
  if (!j.is_object()) {
    TavrixLogger::LogError(fmt::format("LocalMediationService: {} is not a JSON object; using the defaults", source));
    return s;
  }
  ScriptReader r(j, source);
  r.Number("init_delay", s.initDelay);
  r.Text("country_code", s.countryCode);
  // "default" has to be read before "units", whatever their order in the file, because each unit
  // starts from the finished defaults. With a default fill_rate of 0.5, a unit that sets only
  // "length": 3 gets a fill rate of 0.5 and a length of 3.
  if (auto* d = r.Take("default")) s.defaults = ReadAd(*d, source + ": default", s.defaults);
  if (auto* u = r.Take("units")) {
    if (u->is_object()) {
      for (auto& [id, entry] : u->items()) s.units[id] = ReadAd(entry, source + ": units." + id, s.defaults);
    } else {
      r.Wrong("units", "an object of ad unit ids");
    }
  }
  r.WarnUnknown();
  return s;
}

LocalMediationScript LocalMediationScript::Load(const std::filesystem::path& file) {
  // Through the one reader: capped in size and depth, a FIFO or a folder in its place refused
  // instead of blocking the start, and errors that name a place, never the file's text.
  auto read = engine::ReadJsonFile(file);
  if (read.missing) {
    TavrixLogger::Log(fmt::format("LocalMediationService: no {}; every ad unit fills", file.filename().string()));
    return {};
  }
  if (!read) {
    TavrixLogger::LogError(fmt::format("LocalMediationService: {} cannot be read ({}); using the defaults",
                                       file.filename().string(), read.error));
    return {};
  }
  return FromJson(*read.value, file.filename().string());
}

LocalMediationService::LocalMediationService(LocalMediationScript script, uint64_t seed)
    : _script(std::move(script)), _random(seed) {}

LocalMediationService::~LocalMediationService() = default;

void LocalMediationService::SetAppPauseHook(std::function<void(bool)> hook) {
  std::lock_guard lock(_mutex);
  _appPause = std::move(hook);
}

void LocalMediationService::SetInteractive(bool interactive) {
  std::lock_guard lock(_mutex);
  _interactive = interactive;
}

// Takes effect once: a second call returns early and its callback is never run.
void LocalMediationService::Initialize(std::function<void(const MediationConfiguration&)> onInitialized) {
  double delay;
  {
    std::lock_guard lock(_mutex);
    if (_initStarted) return;
    _initStarted = true;
    delay = _script.initDelay;
  }
  // Read outside the lock, which holds as long as no method changes the country code after
  // construction; ScriptUnit touches the units alone.
  MediationConfiguration configuration{_script.countryCode};
  BackendClock::Post(_worker, delay, [onInitialized = std::move(onInitialized), configuration] {
    if (onInitialized) onInitialized(configuration);
  });
}

// Replaces the whole set for the format. Answers look the callbacks up when they run, so a set
// installed after a request still receives that request's answer.
void LocalMediationService::SetCallbacks(MediationFormat format, MediationCallbacks callbacks) {
  std::lock_guard lock(_mutex);
  _callbacks[Key(format)] = std::move(callbacks);
}

void LocalMediationService::ShowMediationDebugger() {
  TavrixLogger::Log("LocalMediationService: the local service has no debugger; its script is local_mediation.json");
}

float LocalMediationService::ScreenDensity() const { return ScreenUtils::ScreenDpi() / 160.0f; }

// In dp, whatever width is passed; ViewRect multiplies it by the density.
float LocalMediationService::GetAdaptiveBannerHeight(float) const { return ScreenUtils::IsTablet() ? 90.0f : 50.0f; }

// Advances the shared generator, so callers hold the mutex. An added, removed or reordered draw
// changes the outcomes of later requests for the same seed.
double LocalMediationService::Draw01() { return std::uniform_real_distribution<double>(0.0, 1.0)(_random); }

// Equal bounds return without a draw, so changing a unit from a range to a fixed latency also
// shifts the random sequence for the requests that follow.
double LocalMediationService::Latency(const LocalAdScript& s) {
  if (s.latencyMax <= s.latencyMin) return s.latencyMin;
  return std::uniform_real_distribution<double>(s.latencyMin, s.latencyMax)(_random);
}

// Does not lock: the caller must already hold the mutex, since this reads the script. The latency
// is left for the load answers to fill in.
MediationAdInfo LocalMediationService::Info(const std::string& id) const {
  const auto& s = _script.For(id);
  MediationAdInfo info;
  info.adUnitId = id;
  info.networkName = s.network;
  info.revenue = s.revenue;
  info.revenuePrecision = "exact";
  return info;
}

// Runs `call` on the worker with a copy of the callbacks taken under the lock. The lock is
// released before the call because `_mutex` is not recursive, and a callback that loads or shows
// an ad would otherwise deadlock. With no callbacks registered, `call` gets a default set, so each
// caller tests the member it uses.
void LocalMediationService::Deliver(double delay, std::function<void(const MediationCallbacks&)> call,
                                    MediationFormat format) {
  BackendClock::Post(_worker, delay, [this, call = std::move(call), format] {
    MediationCallbacks callbacks;
    {
      std::lock_guard lock(_mutex);
      if (auto it = _callbacks.find(Key(format)); it != _callbacks.end()) callbacks = it->second;
    }
    call(callbacks);
  });
}

void LocalMediationService::LoadFullScreen(MediationFormat format, const std::string& id) {
  std::lock_guard lock(_mutex);
  const auto& s = _script.For(id);
  auto& state = _fullScreen[{Key(format), id}];
  // The state is kept per format and unit id. A repeated load raises the generation from 1 to 2,
  // so the first answer finds a mismatch and leaves without a callback. It also discards an ad
  // that was already loaded.
  int generation = ++state.generation;
  state.loading = true;
  state.loaded = false;
  ++_stats.loads;
  // Both draws come before the never-answers test, so a silent unit uses up the same random
  // numbers as one with the same latency range that answers.
  bool fills = Draw01() < s.fillRate;
  double latency = Latency(s);
  if (s.neverAnswers) return;
  BackendClock::Post(_worker, latency, [this, format, id, generation, fills, latency] {
    MediationCallbacks callbacks;
    MediationAdInfo info;
    std::string failure;
    {
      std::lock_guard inner(_mutex);
      auto& st = _fullScreen[{Key(format), id}];
      if (st.generation != generation) return;  // a newer request took over
      st.loading = false;
      st.loaded = fills;
      // The lifetime set by readyLostAfter is counted from the moment the answer lands, not from
      // the request.
      st.loadedAt = BackendClock::Now();
      if (fills) ++_stats.loaded;
      else ++_stats.loadFailed;
      if (auto it = _callbacks.find(Key(format)); it != _callbacks.end()) callbacks = it->second;
      info = Info(id);
      // The drawn latency in milliseconds, not a measured one: 0.25 s is reported as 250.
      info.latencyMillis = latency * 1000.0;
      // Looked up at answer time. If ScriptUnit ran in between, the failure text, network and
      // revenue are the new ones, while fill and latency stay as drawn at the request.
      failure = _script.For(id).failure;
    }
    if (fills) {
      if (callbacks.onLoaded) callbacks.onLoaded(id, info);
    } else if (callbacks.onLoadFailed) {
      callbacks.onLoadFailed(id, {failure, latency * 1000.0});
    }
  });
}

// Expiry is worked out from the clock, and `loaded` itself stays set. With a lifetime of 5 and a
// load at 10.0, the ad is ready at 14.9 and no longer at 15.0. A true result does not promise a
// display: another ad may be up, or the scripted display failure may strike.
bool LocalMediationService::IsReady(MediationFormat format, const std::string& id) const {
  std::lock_guard lock(_mutex);
  auto it = _fullScreen.find({Key(format), id});
  if (it == _fullScreen.end() || !it->second.loaded) return false;
  double lostAfter = _script.For(id).readyLostAfter;
  return lostAfter < 0 || BackendClock::Now() - it->second.loadedAt < lostAfter;
}

void LocalMediationService::ShowFullScreen(MediationFormat format, const std::string& id) {
  std::unique_lock lock(_mutex);
  ++_stats.shows;
  const auto& s = _script.For(id);
  auto& state = _fullScreen[{Key(format), id}];
  // Must stay the same test as in IsReady, which cannot be called here because it would lock the
  // mutex a second time.
  bool ready = state.loaded && (s.readyLostAfter < 0 || BackendClock::Now() - state.loadedAt < s.readyLostAfter);
  std::string failure;
  // The order decides which reason is reported, and the display-failure draw is made only when the
  // first two checks pass, so a refused show uses no random number.
  if (_showing) failure = "Another ad is showing";
  else if (!ready) failure = "Ad is not ready";
  else if (Draw01() < s.displayFailureRate) failure = s.displayFailure;
  // A shown ad (or one that failed to show) is used up: the next show needs a new load.
  state.loaded = false;
  if (!failure.empty()) {
    ++_stats.displayFailed;
    MediationAdInfo info = Info(id);
    lock.unlock();
    Deliver(0, [id, failure, info](const MediationCallbacks& c) {
      if (c.onDisplayFailed) c.onDisplayFailed(id, {failure, 0}, info);
    }, format);
    return;
  }
  int generation = ++state.generation;
  _showing = Showing{format, id, BackendClock::Now() + s.length, false, false, generation};
  ++_stats.displayed;
  // Counts paid impressions, not money; the amount travels in the ad info.
  ++_stats.revenue;
  MediationAdInfo info = Info(id);
  // Copied so that the hook runs on the worker without the mutex held.
  auto pause = _appPause;
  lock.unlock();
  BackendClock::Post(_worker, 0, [pause] {
    if (pause) pause(true);
  });
  Deliver(0, [id, info](const MediationCallbacks& c) {
    if (c.onDisplayed) c.onDisplayed(id, info);
    if (c.onRevenuePaid) c.onRevenuePaid(id, info);
  }, format);
  // The timer runs in interactive mode too: there it marks the ad as watched, which enables the
  // close button and earns the reward. `_interactive` is read when the time is up, so a change
  // made while the ad is on screen still counts.
  BackendClock::Post(_worker, s.length, [this, generation] {
    std::unique_lock inner(_mutex);
    if (!_showing || _showing->generation != generation || _showing->closing) return;
    _showing->watched = true;
    if (!_interactive) Close(inner);
  });
}

// Needs the lock held and `_showing` set. It releases the lock to post the callbacks and takes it
// again before returning, so state the caller read earlier may have changed by then.
void LocalMediationService::Close(std::unique_lock<std::mutex>& lock) {
  Showing s = *_showing;
  // Cleared before the hidden callback is posted, so a callback that shows the next ad is not
  // refused with "Another ad is showing".
  _showing.reset();
  ++_stats.hidden;
  const auto& script = _script.For(s.id);
  // A rewarded ad closed early has `watched` false, so it is hidden without paying a reward.
  bool rewarded = s.format == MediationFormat::Rewarded && s.watched && script.reward != LocalAdScript::Reward::Never;
  if (rewarded) ++_stats.rewards;
  MediationAdInfo info = Info(s.id);
  auto pause = _appPause;
  auto timing = script.reward;
  lock.unlock();
  MediationReward reward{"coins", 1};
  // One task holds all three steps, which fixes their order: an early reward, then the resume,
  // then hidden.
  Deliver(0, [s, info, rewarded, timing, reward, pause](const MediationCallbacks& c) {
    if (rewarded && timing == LocalAdScript::Reward::Before && c.onRewardReceived)
      c.onRewardReceived(s.id, reward, info);
    // The application is back in front before the ad's hidden callback, as on a phone.
    if (pause) pause(false);
    if (c.onHidden) c.onHidden(s.id, info);
  }, s.format);
  if (rewarded && timing != LocalAdScript::Reward::Before) {
    // Counted from the close. Never cannot reach this line because `rewarded` is already false for
    // it, so the other branch means After07.
    double after = timing == LocalAdScript::Reward::After03 ? 0.3 : 0.7;
    Deliver(after, [s, info, reward](const MediationCallbacks& c) {
      if (c.onRewardReceived) c.onRewardReceived(s.id, reward, info);
    }, s.format);
  }
  lock.lock();
}

// Creating a view also requests its ad. The view starts hidden and unloaded even when it replaces
// one that was on screen, so it has to be shown again.
void LocalMediationService::CreateView(MediationFormat format, const std::string& id, ViewState view) {
  std::lock_guard lock(_mutex);
  const auto& s = _script.For(id);
  auto& state = _views[{Key(format), id}];
  int generation = state.generation + 1;
  view.generation = generation;
  view.created = true;
  // Carried over because the adaptive setting may be given before the banner is created, and
  // `view` would overwrite it.
  view.adaptive = state.adaptive;
  state = view;
  ++_stats.loads;
  bool fills = Draw01() < s.fillRate;
  double latency = Latency(s);
  if (s.neverAnswers) return;
  BackendClock::Post(_worker, latency, [this, format, id, generation, fills, latency] {
    MediationCallbacks callbacks;
    MediationAdInfo info;
    std::string failure;
    bool paid = false;
    {
      std::lock_guard inner(_mutex);
      auto it = _views.find({Key(format), id});
      // Destroying or re-creating the view raises the generation, so an answer meant for the
      // earlier view stops here, with no callback and no count.
      if (it == _views.end() || it->second.generation != generation) return;
      it->second.loaded = fills;
      // A view pays per impression, as real mediation does: when it is on screen, not when it loads.
      paid = fills && it->second.shown;
      if (fills) {
        ++_stats.loaded;
        if (paid) ++_stats.revenue;
      } else {
        ++_stats.loadFailed;
      }
      if (auto c = _callbacks.find(Key(format)); c != _callbacks.end()) callbacks = c->second;
      info = Info(id);
      info.latencyMillis = latency * 1000.0;
      failure = _script.For(id).failure;
    }
    if (fills) {
      if (callbacks.onLoaded) callbacks.onLoaded(id, info);
      if (paid && callbacks.onRevenuePaid) callbacks.onRevenuePaid(id, info);
    } else if (callbacks.onLoadFailed) {
      callbacks.onLoadFailed(id, {failure, latency * 1000.0});
    }
  });
}

void LocalMediationService::CreateBanner(const std::string& id, MediationPosition position) {
  ViewState v;
  v.position = position;
  CreateView(MediationFormat::Banner, id, v);
}

void LocalMediationService::SetBannerExtraParameter(const std::string& id, const std::string& key,
                                                    const std::string& value) {
  std::lock_guard lock(_mutex);
  // May add an entry for a banner that does not exist yet; `created` stays false, so it is neither
  // drawn nor shown. The match is exact: "true" in lower case turns the setting off.
  if (key == "adaptive_banner") _views[{Key(MediationFormat::Banner), id}].adaptive = value == "True";
}

void LocalMediationService::CreateMRec(const std::string& id, MediationPosition position) {
  ViewState v;
  v.mrec = true;
  v.position = position;
  CreateView(MediationFormat::MRec, id, v);
}

void LocalMediationService::CreateMRec(const std::string& id, float x, float y) {
  ViewState v;
  v.mrec = true;
  v.custom = true;
  v.x = x;
  v.y = y;
  CreateView(MediationFormat::MRec, id, v);
}

void LocalMediationService::SetViewShown(MediationFormat format, const std::string& id, bool shown) {
  std::unique_lock lock(_mutex);
  auto it = _views.find({Key(format), id});
  // Showing a view before it is created is ignored, not remembered. A destroyed view keeps its
  // entry with `created` false and is ignored too.
  if (it == _views.end() || !it->second.created) return;
  // A loaded view coming on screen is an impression, and pays; a view still loading pays when its
  // load lands while it is shown.
  bool appears = shown && !it->second.shown && it->second.loaded;
  // Stored after `appears` is worked out, since that needs the old value. On a loaded hidden view,
  // show, show, hide, show pays twice: the repeated show adds nothing.
  it->second.shown = shown;
  if (!appears) return;
  ++_stats.revenue;
  MediationAdInfo info = Info(id);
  lock.unlock();
  Deliver(0, [id, info](const MediationCallbacks& c) {
    if (c.onRevenuePaid) c.onRevenuePaid(id, info);
  }, format);
}

void LocalMediationService::DestroyView(MediationFormat format, const std::string& id) {
  std::lock_guard lock(_mutex);
  auto it = _views.find({Key(format), id});
  if (it == _views.end()) return;
  bool adaptive = it->second.adaptive;
  int generation = it->second.generation;
  // Reset instead of erased so that the generation keeps rising. A view created as 1 becomes 2
  // here and 3 when created again; after an erase it would restart at 1 and accept the old view's
  // answer.
  it->second = ViewState{};
  it->second.adaptive = adaptive;
  it->second.generation = generation + 1;  // an answer still on its way is for a view that is gone
}

LocalMediationService::Stats LocalMediationService::GetStats() const {
  std::lock_guard lock(_mutex);
  return _stats;
}

// Matches the unit id in either view format.
bool LocalMediationService::IsViewVisible(const std::string& adUnitId) const {
  std::lock_guard lock(_mutex);
  for (auto& [key, v] : _views)
    if (key.second == adUnitId && v.created && v.loaded && v.shown) return true;
  return false;
}

std::vector<LocalMediationService::DrawnView> LocalMediationService::DrawnViews(float W, float H) const {
  std::lock_guard lock(_mutex);
  std::vector<DrawnView> out;
  for (auto& [key, v] : _views)
    if (auto r = ViewRect(v, W, H)) out.push_back({key.second, v.mrec, r->x, r->y, r->w, r->h});
  return out;
}

// Replaces the whole entry without merging in the script's defaults. An ad already on screen keeps
// its length, but its reward timing is read when it closes.
void LocalMediationService::ScriptUnit(const std::string& adUnitId, LocalAdScript script) {
  std::lock_guard lock(_mutex);
  _script.units[adUnitId] = std::move(script);
}

bool LocalMediationService::IsShowingFullScreen() const {
  std::lock_guard lock(_mutex);
  return _showing.has_value();
}

// ---- the window's side ---------------------------------------------------------------------

std::optional<LocalMediationService::Rect> LocalMediationService::ViewRect(const ViewState& v, float W,
                                                                           float H) const {
  // The one source of view geometry, shared by Draw, DrawnViews, Press and ViewAt. It does not
  // lock, so callers hold the mutex while passing a stored view.
  if (!v.created || !v.loaded || !v.shown) return std::nullopt;
  const float d = ScreenDensity();
  ScreenRect safe = Device::Current().SafeArea();
  // With no usable safe area, the whole screen is used.
  if (safe.width <= 0 || safe.height <= 0) safe = {0, 0, W, H};
  const float left = safe.x, right = safe.x + safe.width;
  // The safe area measures y from the bottom, while drawing measures it from the top. With H =
  // 2400, y = 60 and height = 2220, top is 120 and bottom is 2340.
  const float top = H - (safe.y + safe.height), bottom = H - safe.y;
  float w, h;
  if (v.mrec) {
    w = std::round(300 * d);
    h = std::round(250 * d);
  } else if (v.adaptive) {
    w = right - left;
    h = std::round(GetAdaptiveBannerHeight(-1) * d);
  } else {
    w = std::round(320 * d);
    h = std::round(50 * d);
  }
  // The offset is in dp from the safe area's top-left corner: x = 10 at density 3 lands 30 pixels
  // from its left edge.
  if (v.custom) return Rect{left + v.x * d, top + v.y * d, w, h};
  int code = static_cast<int>(v.position);
  // Starts centred both ways, then the codes below move the view to an edge; 1 and 7 stay centred
  // across, and 3 stays centred both ways. This relies on the numeric order of MediationPosition,
  // so renumbering it would move views. At density 3, a 960-pixel banner on a 1080-pixel-wide safe
  // area gets x = 60.
  float x = (left + right - w) / 2, y = (top + bottom - h) / 2;
  if (code == 0 || code == 4 || code == 6) x = left;
  if (code == 2 || code == 5 || code == 8) x = right - w;
  if (code <= 2) y = top;
  if (code >= 6) y = bottom - h;
  return Rect{x, y, w, h};
}

LocalMediationService::Rect LocalMediationService::CloseButton(float W, float H) const {
  // 11% of the shorter side, but at least 48 pixels: 1080 gives 118.8, while 400 would give 44 and
  // is raised to 48.
  float size = std::max(48.0f, std::min(W, H) * 0.11f);
  ScreenRect safe = Device::Current().SafeArea();
  float top = safe.height > 0 ? H - (safe.y + safe.height) : 0;
  return {W - size - size * 0.3f, top + size * 0.3f, size, size};
}

void LocalMediationService::Draw(engine::Overlay& overlay, float W, float H) const {
  std::lock_guard lock(_mutex);
  const float d = ScreenDensity();
  for (auto& [key, v] : _views) {
    auto r = ViewRect(v, W, H);
    if (!r) continue;
    overlay.AddRect({r->x, r->y, r->w, r->h}, v.mrec ? glm::vec4(0.93f, 0.95f, 1.0f, 1) : glm::vec4(1, 0.97f, 0.86f, 1));
    overlay.AddRect({r->x, r->y, r->w, 2}, {0.3f, 0.3f, 0.35f, 1});
    // Fits both shapes: a 50 dp banner gets 21 dp text from the 42% share, and a 250 dp MREC is
    // held to 22 dp.
    float text = std::min(r->h * 0.42f, 22 * d);
    overlay.AddText({r->x + r->w / 2, r->y + (r->h - text) / 2}, text, {0.15f, 0.15f, 0.2f, 1},
                    std::string("TEST AD  ") + FormatLabel(static_cast<MediationFormat>(key.first)),
                    engine::TextAlign::Center);
  }
  if (!_showing) return;
  overlay.AddRect({0, 0, W, H}, {0.05f, 0.05f, 0.07f, 1});
  float big = std::min(W, H) * 0.14f;
  overlay.AddText({W / 2, H * 0.36f}, big, {1, 1, 1, 1}, "TEST AD", engine::TextAlign::Center);
  overlay.AddText({W / 2, H * 0.36f + big * 1.2f}, big * 0.35f, {0.75f, 0.8f, 0.9f, 1}, FormatLabel(_showing->format),
                  engine::TextAlign::Center);
  double left = std::max(0.0, _showing->endsAt - BackendClock::Now());
  std::string countdown;
  if (!_showing->watched) {
    // Rounded up, so 4.2 seconds left reads 5. The clamp above keeps it at 0 when the end time has
    // passed but the timer has not yet marked the ad as watched.
    int seconds = static_cast<int>(std::ceil(left));
    countdown = _showing->format == MediationFormat::Rewarded ? fmt::format("Reward in {}", seconds)
                                                              : fmt::format("You can close the ad in {}", seconds);
  } else {
    countdown = _showing->format == MediationFormat::Rewarded ? "Reward earned: close the ad" : "Close the ad";
  }
  overlay.AddText({W / 2, H * 0.62f}, big * 0.3f, {1, 0.9f, 0.5f, 1}, countdown, engine::TextAlign::Center);
  Rect c = CloseButton(W, H);
  // A rewarded ad can be closed from the start, giving up the reward; other formats wait for the
  // end. Press applies the same rule, so change both together.
  bool enabled = _showing->watched || _showing->format == MediationFormat::Rewarded;
  overlay.AddRect({c.x, c.y, c.w, c.h}, enabled ? glm::vec4(0.9f, 0.9f, 0.92f, 1) : glm::vec4(0.35f, 0.35f, 0.38f, 1));
  overlay.AddText({c.x + c.w / 2, c.y + c.h * 0.18f}, c.h * 0.7f, {0.1f, 0.1f, 0.12f, 1}, "X",
                  engine::TextAlign::Center);
}

bool LocalMediationService::Press(float x, float y) {
  const auto& device = Device::Current();
  // Taken from the device, so hits line up with the picture only if Draw is given the same size.
  float W = static_cast<float>(device.ScreenWidth()), H = static_cast<float>(device.ScreenHeight());
  std::unique_lock lock(_mutex);
  if (_showing) {
    bool enabled = _showing->watched || _showing->format == MediationFormat::Rewarded;
    if (enabled && !_showing->closing && CloseButton(W, H).Contains(x, y)) {
      _showing->closing = true;
      Close(lock);
    }
    return true;
  }
  // Views are tried in map order, by format and then unit id, and the first hit takes the click,
  // even where views overlap.
  for (auto& [key, v] : _views) {
    auto r = ViewRect(v, W, H);
    if (!r || !r->Contains(x, y)) continue;
    // Copied while the lock is held: once it is released the map may change, which is also why the
    // loop returns instead of going on.
    std::string id = key.second;
    auto format = static_cast<MediationFormat>(key.first);
    MediationAdInfo info = Info(id);
    ++_stats.clicks;
    lock.unlock();
    Deliver(0, [id, info](const MediationCallbacks& c) {
      if (c.onClicked) c.onClicked(id, info);
    }, format);
    return true;
  }
  return false;
}

bool LocalMediationService::BlocksInput(float x, float y) const {
  // Each of these calls locks for itself, so this method must not hold the mutex.
  if (IsShowingFullScreen()) return true;
  return ViewAt(x, y);
}

bool LocalMediationService::ViewAt(float x, float y) const {
  const auto& device = Device::Current();
  float W = static_cast<float>(device.ScreenWidth()), H = static_cast<float>(device.ScreenHeight());
  std::lock_guard lock(_mutex);
  for (auto& [key, v] : _views)
    if (auto r = ViewRect(v, W, H); r && r->Contains(x, y)) return true;
  return false;
}

void LocalMediationService::BindRouter(engine::InputRouter* router) {
  // The old layers go first, so binding again never leaves two sets of layers. Their handlers
  // capture `this`, so they must be unbound before the service is destroyed.
  if (_router) {
    _router->Remove(_fullScreenLayer);
    _router->Remove(_viewsLayer);
  }
  _router = router;
  _fullScreenLayer = _viewsLayer = 0;
  if (!_router) return;
  auto press = [this](glm::vec2 p, int) { _lastPressActed = Press(p.x, p.y); };
  // Reports whether the press acted and clears the flag, so one press is never reported by two
  // releases. Both layers share the flag.
  auto release = [this](glm::vec2, int, bool) { return std::exchange(_lastPressActed, false); };
  engine::InputLayer full;
  full.name = "FullScreenAd";
  full.band = engine::InputBand::FullScreenAd;
  full.takes = [this](glm::vec2) { return IsShowingFullScreen(); };
  full.press = press;
  full.release = release;
  _fullScreenLayer = _router->Add(std::move(full));
  engine::InputLayer views;
  views.name = "AdViews";
  views.band = engine::InputBand::AdViews;
  views.takes = [this](glm::vec2 p) { return ViewAt(p.x, p.y); };
  views.press = press;
  views.release = release;
  _viewsLayer = _router->Add(std::move(views));
}

}  // namespace Tavrix
