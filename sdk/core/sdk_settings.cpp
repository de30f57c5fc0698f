/*
 * Turns a JSON object into an SdkSettings by starting from the defaults and overwriting a field
 * only when its key is present with an acceptable value. Read finds the value, the Take overload
 * chosen by the field's type checks and converts it, and a refusal is logged while the field stays
 * as it was, so one bad setting does not disturb the others. Reader also remembers the keys asked
 * for, which is why FromJson finishes its reads before WarnUnknown reports the leftovers.
 */
#include "sdk/core/sdk_settings.h"

#include "engine/core/json_reader.h"
#include "engine/resources/resources.h"
#include "sdk/core/tavrix_logger.h"

#include <fmt/format.h>

#include <set>

namespace Tavrix {
namespace {

using nlohmann::json;

// Reads one settings object. A new field type needs both a Take and a TypeName overload, since
// Read calls the two for the field it is given. Take must leave `out` alone when it returns false:
// the Read without a range passes the real field in and relies on that to keep the default.
class Reader {
 public:
  Reader(const json& j, const std::string& source) : _json(j), _source(source) {}

  template <class T>
  void Read(const char* key, T& field) {
    // Recorded before the lookup, so a key that is found but refused is reported as a wrong type
    // and not again as unknown. A missing key returns silently, while a flag written as null
    // counts as present and is logged.
    _known.insert(key);
    auto it = _json.find(key);
    if (it == _json.end()) return;
    if (!Take(*it, field)) Wrong(key, *it, TypeName(field));
  }

  // A number that must lie in [lo, hi]: a time of 0 can make a loop run without end (an ad break
  // that never ends, a banner shown and hidden every frame), a huge one never comes.
  template <class T>
  void Read(const char* key, T& field, T lo, T hi) {
    // Converted into a copy, because a value can have the right type and still be out of range.
    // The field must hold its default until both checks pass, and the error below prints it as
    // that default.
    T value = field;
    _known.insert(key);
    auto it = _json.find(key);
    if (it == _json.end()) return;
    if (!Take(*it, value)) return Wrong(key, *it, TypeName(field));
    // Both ends are allowed and nothing is clamped: with NETWORK_CHECK_TIMEOUT's range of 0.05 to
    // 60, a value of 60 is kept, while 61 is refused and the default 5 stays.
    if (value >= lo && value <= hi) {
      field = value;
      return;
    }
    TavrixLogger::LogError(fmt::format("SdkSettings: {}: \"{}\" must be from {} to {}; using the default {}", _source,
                                       key, lo, hi, field));
  }

  void WarnUnknown() const {
    // Compares top-level keys only, so a misspelt key inside an ad unit object goes unnoticed
    // here.
    for (auto& [key, value] : _json.items())
      if (!_known.count(key))
        TavrixLogger::LogWarning(fmt::format("SdkSettings: {}: unknown setting \"{}\" is ignored", _source, key));
  }

 private:
  static bool Take(const json& v, bool& out) {
    if (!v.is_boolean()) return false;
    out = v.get<bool>();
    return true;
  }
  static bool Take(const json& v, int& out) {
    // A number written as 5.0 is a JSON float, so it is refused although it is whole.
    if (!v.is_number_integer()) return false;
    auto n = v.get<int64_t>();
    // Checked in 64 bits before narrowing: 3000000000 is above INT32_MAX and is refused, where the
    // bare cast would turn it into a negative number.
    if (n < INT32_MIN || n > INT32_MAX) return false;
    out = static_cast<int>(n);
    return true;
  }
  static bool Take(const json& v, float& out) {
    auto f = engine::JsonReal<float>(v);
    if (!f) return false;
    out = *f;
    return true;
  }
  static bool Take(const json& v, std::string& out) {
    if (!v.is_string()) return false;
    out = v.get<std::string>();
    return true;
  }
  static bool Take(const json& v, std::vector<std::string>& out) {
    if (!v.is_array()) return false;
    // Filled aside so that a bad element cannot leave a partial result: ["a", 5] fails at its
    // second element and the default list survives, not a list holding just "a". An empty array is
    // accepted and gives an empty list.
    std::vector<std::string> list;
    for (auto& e : v) {
      if (!e.is_string()) return false;
      list.push_back(e.get<std::string>());
    }
    out = std::move(list);
    return true;
  }
  static bool Take(const json& v, Color& out) {
    if (!v.is_array() || v.size() != 4) return false;
    // The four components are tested before `out` is assigned, so a bad one keeps the default
    // colour whole. Values are not limited to 0..1 here.
    for (auto& e : v)
      if (!engine::JsonReal<float>(e)) return false;
    out = {v[0].get<float>(), v[1].get<float>(), v[2].get<float>(), v[3].get<float>()};
    return true;
  }
  static bool Take(const json& v, AdNetwork& out) {
    if (v.is_string()) {
      auto n = ParseAdNetwork(v.get<std::string>());
      if (!n) return false;
      out = *n;
      return true;
    }
    if (v.is_number_integer()) {
      auto n = v.get<int64_t>();
      // The number is cast straight to the enum, so the numeric values of AdNetwork are part of
      // the file format and renumbering them would change what existing files mean. A 4 is
      // refused; a network added to the enum can be given by number only once this bound is
      // raised.
      if (n < 0 || n > 3) return false;
      out = static_cast<AdNetwork>(n);
      return true;
    }
    return false;
  }
  static bool Take(const json& v, std::vector<json>& out) {
    if (!v.is_array()) return false;
    for (auto& e : v)
      if (!e.is_object()) return false;
    // Only the outer shape has been checked. The objects are copied unread, so mistakes inside
    // them surface in the code that consumes them.
    out.assign(v.begin(), v.end());
    return true;
  }

  // The argument only selects the overload; its value is not used.
  static const char* TypeName(bool) { return "true or false"; }
  static const char* TypeName(int) { return "a whole number"; }
  static const char* TypeName(float) { return "a number"; }
  static const char* TypeName(const std::string&) { return "a text"; }
  static const char* TypeName(const std::vector<std::string>&) { return "a list of texts"; }
  static const char* TypeName(const Color&) { return "a colour [r, g, b, a]"; }
  static const char* TypeName(AdNetwork) { return "\"None\", \"Admob\", \"IronSource\" or \"AppLovin\""; }
  static const char* TypeName(const std::vector<json>&) { return "a list of objects"; }

  void Wrong(const char* key, const json& v, const char* expected) const {
    // Only the kind of value is named, never the value: a setting may hold a key or an id even
    // when it is written with the wrong type or under the wrong name.
    TavrixLogger::LogError(fmt::format("SdkSettings: {}: \"{}\" should be {} but is a JSON {}; using the default",
                                       _source, key, expected, v.type_name()));
  }

  // References, not copies: the JSON and the source name must outlive the Reader, as FromJson's
  // parameters do.
  const json& _json;
  const std::string& _source;
  std::set<std::string> _known;
};

}  // namespace

SdkSettings SdkSettings::FromJson(const nlohmann::json& j, const std::string& source) {
  SdkSettings s;
  if (!j.is_object()) {
    TavrixLogger::LogError(fmt::format("SdkSettings: {} is not a JSON object; using the defaults", source));
    return s;
  }
  Reader r(j, source);
  r.Read("SDK_AUTO_INIT", s.SDK_AUTO_INIT);
  r.Read("SDK_AUTO_ATT", s.SDK_AUTO_ATT);
  r.Read("SDK_AUTO_UMP", s.SDK_AUTO_UMP);
  r.Read("NETWORK_CHECK_ENABLE", s.NETWORK_CHECK_ENABLE);
  r.Read("NETWORK_CHECK_NOTIFY_TEMPLATE", s.NETWORK_CHECK_NOTIFY_TEMPLATE);
  r.Read("NETWORK_CHECK_SERVER_ENABLE", s.NETWORK_CHECK_SERVER_ENABLE);
  // The bounds need the field's exact type, hence the f suffixes: T is deduced from the field and
  // both bounds together, and a double bound on a float field would not compile.
  r.Read("NETWORK_CHECK_INTERVAL_LOCAL", s.NETWORK_CHECK_INTERVAL_LOCAL, 0.1f, 3600.0f);
  r.Read("NETWORK_CHECK_INTERVAL_REMOTE", s.NETWORK_CHECK_INTERVAL_REMOTE, 0.1f, 86400.0f);
  r.Read("NETWORK_CHECK_URL", s.NETWORK_CHECK_URL);
  r.Read("NETWORK_CHECK_TIMEOUT", s.NETWORK_CHECK_TIMEOUT, 0.05f, 60.0f);
  r.Read("DOWNLOAD_TIMEOUT", s.DOWNLOAD_TIMEOUT, 0.05f, 600.0f);
  r.Read("STORE_PAGE_URL", s.STORE_PAGE_URL);
  r.Read("AGE_CONSENT_TEMPLATE", s.AGE_CONSENT_TEMPLATE);
  r.Read("SESSION_TIME_OUT", s.SESSION_TIME_OUT);
  r.Read("ANALYTICS_DEBUG_LOG_ENABLE", s.ANALYTICS_DEBUG_LOG_ENABLE);
  r.Read("APPSFLYER_DEV_KEY", s.APPSFLYER_DEV_KEY);
  r.Read("APPSFLYER_APP_ID", s.APPSFLYER_APP_ID);
  r.Read("APPSFLYER_DEBUG_LOG_ENABLE", s.APPSFLYER_DEBUG_LOG_ENABLE);
  r.Read("UMP_DEBUG_GEO_ENABLE", s.UMP_DEBUG_GEO_ENABLE);
  r.Read("UMP_TEST_DEVICES", s.UMP_TEST_DEVICES);
  r.Read("BANNER_NETWORK", s.BANNER_NETWORK);
  r.Read("INTERS_NETWORK", s.INTERS_NETWORK);
  r.Read("REWARD_NETWORK", s.REWARD_NETWORK);
  r.Read("OPENAD_NETWORK", s.OPENAD_NETWORK);
  r.Read("NATIVE_NETWORK", s.NATIVE_NETWORK);
  r.Read("AD_AUTO_PRELOAD_ENABLE", s.AD_AUTO_PRELOAD_ENABLE);
  r.Read("SPLASH_LOADING_LITE_TEMPLATE", s.SPLASH_LOADING_LITE_TEMPLATE);
  r.Read("SPLASH_INTERS_NAME", s.SPLASH_INTERS_NAME);
  r.Read("SPLASH_OPENAD_NAME", s.SPLASH_OPENAD_NAME);
  r.Read("SPLASH_MREC_NAME", s.SPLASH_MREC_NAME);
  r.Read("SPLASH_AD_LOAD_TIMEOUT", s.SPLASH_AD_LOAD_TIMEOUT, 0.0f, 60.0f);
  r.Read("OVERLAY_CANVAS_ORDER", s.OVERLAY_CANVAS_ORDER);
  r.Read("BANNER_COVER_ENABLE", s.BANNER_COVER_ENABLE);
  r.Read("BANNER_COVER_COLOR", s.BANNER_COVER_COLOR);
  r.Read("BANNER_COVER_CANVAS_ORDER", s.BANNER_COVER_CANVAS_ORDER);
  r.Read("BANNER_COLL_ENABLE", s.BANNER_COLL_ENABLE);
  r.Read("BANNER_COLL_AD_NAME", s.BANNER_COLL_AD_NAME);
  r.Read("BANNER_COLL_TIME_SHOW", s.BANNER_COLL_TIME_SHOW, 1.0f, 86400.0f);
  r.Read("BANNER_COLL_TIME_HIDE", s.BANNER_COLL_TIME_HIDE, 1.0f, 3600.0f);
  r.Read("BANNER_COLL_BG_COLOR", s.BANNER_COLL_BG_COLOR);
  r.Read("BANNER_COLL_AD_IC_COLOR", s.BANNER_COLL_AD_IC_COLOR);
  r.Read("BANNER_COLL_CLOSE_IC_COLOR", s.BANNER_COLL_CLOSE_IC_COLOR);
  r.Read("ADBREAK_ENABLE", s.ADBREAK_ENABLE);
  r.Read("ADBREAK_TEMPLATE", s.ADBREAK_TEMPLATE);
  r.Read("ADBREAK_AUTO_START", s.ADBREAK_AUTO_START);
  r.Read("ADBREAK_AD_INTER_NAME", s.ADBREAK_AD_INTER_NAME);
  r.Read("ADBREAK_TIME_SHOW", s.ADBREAK_TIME_SHOW, 1.0f, 86400.0f);
  r.Read("AD_TRACKING_DEFAULT", s.AD_TRACKING_DEFAULT);
  r.Read("AD_DEBUG_LOG_ENABLE", s.AD_DEBUG_LOG_ENABLE);
  r.Read("APPLOVIN_AD_UNIT", s.APPLOVIN_AD_UNIT);
  r.Read("LOCAL_EVENT_LOG_FILE", s.LOCAL_EVENT_LOG_FILE);
  r.Read("LOCAL_ANALYTICS_READY_DELAY", s.LOCAL_ANALYTICS_READY_DELAY, 0.0f, 600.0f);
  r.Read("LOCAL_ANALYTICS_FAIL", s.LOCAL_ANALYTICS_FAIL);
  r.Read("LOCAL_ATTRIBUTION_START_DELAY", s.LOCAL_ATTRIBUTION_START_DELAY, 0.0f, 600.0f);
  r.Read("LOCAL_ATTRIBUTION_FAIL", s.LOCAL_ATTRIBUTION_FAIL);
  r.Read("LOCAL_REMOTE_CONFIG_SOURCE", s.LOCAL_REMOTE_CONFIG_SOURCE);
  r.Read("LOCAL_REMOTE_CONFIG_TIMEOUT", s.LOCAL_REMOTE_CONFIG_TIMEOUT, 0.05f, 600.0f);
  r.Read("LOCAL_REMOTE_CONFIG_FAIL", s.LOCAL_REMOTE_CONFIG_FAIL);
  // The only range here that admits negatives, so -1 reaches the consent service as written and is
  // not replaced by the default 0.3.
  r.Read("LOCAL_CONSENT_DELAY", s.LOCAL_CONSENT_DELAY, -1e9f, 600.0f);  // negative: never answers
  r.Read("LOCAL_CONSENT_SCRIPT", s.LOCAL_CONSENT_SCRIPT);
  r.Read("LOCAL_CONSENT_LOG_FILE", s.LOCAL_CONSENT_LOG_FILE);
  r.Read("LOCAL_MEDIATION_SCRIPT", s.LOCAL_MEDIATION_SCRIPT);
  r.Read("LOCAL_AD_PAUSES_APP", s.LOCAL_AD_PAUSES_APP);
  r.WarnUnknown();
  return s;
}

SdkSettings SdkSettings::LoadFromResources(const std::string& resourcePath) {
  auto j = engine::Resources::LoadJson(resourcePath);
  if (!j) {
    TavrixLogger::LogError(fmt::format("SdkSettings: cannot read \"{}\"; using the defaults", resourcePath));
    return SdkSettings{};
  }
  // The resource path doubles as the source name, so errors about single settings name the
  // resource they came from.
  return FromJson(*j, resourcePath);
}

}  // namespace Tavrix
