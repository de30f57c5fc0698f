/*
 * Translates the ad enums to text and builds an AdUnitConfig from JSON. The name tables serve both
 * directions for type, size and position, while the two status tables are only printed. Reading is
 * lenient: a field that is absent or wrong keeps the default of AdUnitConfig, and a wrong one is
 * also logged, so one mistake does not discard the rest of the unit. Every field goes through a
 * small reader that also records its key, and the final pass reports the keys no reader asked for.
 */
#include "sdk/ads/ad_types.h"

#include "engine/core/json_reader.h"
#include "sdk/core/tavrix_logger.h"

#include <fmt/format.h>

#include <array>
#include <optional>
#include <set>
#include <string_view>

namespace Tavrix {
namespace {

// In each table an entry's index is the numeric value of its enumerator, so the order must match
// the enum. Inserting an enumerator in the middle without its name here shifts all later names, in
// logs and in parsed configs alike.
constexpr std::array<std::string_view, 7> kTypes{"OpenAd", "Banner", "Interstitial", "Reward",
                                                 "InterstitialReward", "Native", "NativeCustom"};
constexpr std::array<std::string_view, 6> kSizes{"None", "Adaptive", "MREC", "Banner", "IABBanner", "Leaderboard"};
constexpr std::array<std::string_view, 10> kPositions{"Top",        "Bottom",      "TopLeft", "TopRight",
                                                      "BottomLeft", "BottomRight", "Center",  "LeftCenter",
                                                      "RightCenter", "Custom"};
constexpr std::array<std::string_view, 6> kStatuses{"NotLoaded", "Loading", "Loaded",
                                                    "WaitedToRetryLoad", "Showing", "Showed"};
constexpr std::array<std::string_view, 15> kShowStatuses{
    "ShowOk",         "LoadFailed",      "ShowFailed",    "NoInternet",   "AdExpired",
    "AdNotAvailable", "RemoveAd",        "AdUnitNotInit", "AdUnitNotExists", "NoMediation",
    "AdBusyLoading",  "AdBusyShowing",   "LoadTimeOut",   "SdkNotInit",   "NotPassRequire"};

template <size_t N>
std::string Name(const std::array<std::string_view, N>& names, int v) {
  // A value outside the table is printed as its number: 9 looked up among the seven types gives
  // "9".
  if (v >= 0 && static_cast<size_t>(v) < N) return std::string(names[static_cast<size_t>(v)]);
  return std::to_string(v);
}

// Accepts the exact, case-sensitive name or the index: for sizes, "MREC" and 2 both give the third
// entry, while "mrec", 2.0 and 6 are refused. On false, out is untouched, which is how the
// caller's default survives.
template <class E, size_t N>
bool ReadEnum(const nlohmann::json& v, const std::array<std::string_view, N>& names, E& out) {
  if (v.is_string()) {
    auto text = v.get<std::string>();
    for (size_t i = 0; i < N; ++i)
      if (names[i] == text) {
        out = static_cast<E>(i);
        return true;
      }
    return false;
  }
  if (v.is_number_integer()) {
    auto n = v.get<int64_t>();
    // Checked on the 64-bit value, before the cast, so a large number cannot be cut down to a
    // valid index.
    if (n < 0 || n >= static_cast<int64_t>(N)) return false;
    out = static_cast<E>(n);
    return true;
  }
  return false;
}

}  // namespace

std::string ToString(AdUnitType v) { return Name(kTypes, static_cast<int>(v)); }
std::string ToString(AdUnitSize v) { return Name(kSizes, static_cast<int>(v)); }
std::string ToString(AdUnitPosition v) { return Name(kPositions, static_cast<int>(v)); }
std::string ToString(AdStatus v) { return Name(kStatuses, static_cast<int>(v)); }
std::string ToString(AdShowStatus v) { return Name(kShowStatuses, static_cast<int>(v)); }

AdUnitConfig AdUnitConfig::FromJson(const nlohmann::json& j, const std::string& source) {
  AdUnitConfig c;
  // The caller gets a config of defaults, not an error; the log entry is the only sign that the
  // input was unusable.
  if (!j.is_object()) {
    TavrixLogger::LogError(fmt::format("AdUnitConfig: {}: an ad unit must be an object; skipped", source));
    return c;
  }
  // Filled by the readers even when the key is absent from the input. A new field must be read
  // through one of them, or the last loop will report it as unknown.
  std::set<std::string> known;
  // Only logs; the readers call it instead of assigning, so out keeps its default. The source text
  // serves to tell units apart in the log.
  auto wrong = [&](const char* key, const char* expected) {
    TavrixLogger::LogError(
        fmt::format("AdUnitConfig: {}: \"{}\" should be {}; using the default", source, key, expected));
  };
  auto text = [&](const char* key, std::string& out) {
    known.insert(key);
    if (auto it = j.find(key); it != j.end()) {
      if (it->is_string()) out = it->get<std::string>();
      else wrong(key, "a text");
    }
  };
  auto flag = [&](const char* key, bool& out) {
    known.insert(key);
    if (auto it = j.find(key); it != j.end()) {
      if (it->is_boolean()) out = it->get<bool>();
      else wrong(key, "true or false");
    }
  };
  auto number = [&](const char* key, float& out) {
    known.insert(key);
    if (auto it = j.find(key); it != j.end()) {
      if (auto f = engine::JsonReal<float>(*it)) out = *f;
      else wrong(key, "a number");
    }
  };
  // A whole number within [lo, hi]: outside it a unit could retry every frame (a negative power of
  // two) or wrap to another value entirely.
  auto whole = [&](const char* key, int& out, int lo, int hi) {
    known.insert(key);
    if (auto it = j.find(key); it != j.end()) {
      // Only JSON integers count: 3.0 or "3" leaves this empty and is reported as not a whole
      // number.
      auto n = it->is_number_integer() ? std::optional<int64_t>(it->get<int64_t>()) : std::nullopt;
      // Out of range means the default, not the nearest limit: MaxRetryAttempts 25 is logged and
      // does not become 20. The comparison comes before the narrowing to int, so a huge value
      // cannot wrap into the range.
      if (n && *n >= lo && *n <= hi) out = static_cast<int>(*n);
      else if (n)
        TavrixLogger::LogError(fmt::format("AdUnitConfig: {}: \"{}\" must be from {} to {}; using the default {}",
                                           source, key, lo, hi, out));
      else wrong(key, "a whole number");
    }
  };
  auto enumeration = [&](const char* key, auto& out, const auto& names) {
    known.insert(key);
    if (auto it = j.find(key); it != j.end())
      if (!ReadEnum(*it, names, out)) wrong(key, "one of its names");
  };
  text("Name", c.Name);
  text("AdUnitIdAndroid", c.AdUnitIdAndroid);
  text("AdUnitIdiOS", c.AdUnitIdiOS);
  enumeration("Type", c.Type, kTypes);
  enumeration("Size", c.Size, kSizes);
  flag("IsPreload", c.IsPreload);
  flag("IsReloadAfterShow", c.IsReloadAfterShow);
  flag("IsReloadIfFail", c.IsReloadIfFail);
  whole("MaxRetryAttempts", c.MaxRetryAttempts, 0, 20);  // waits of at most 2^20 s
  enumeration("Position", c.Position, kPositions);
  number("X", c.X);
  number("Y", c.Y);
  flag("IsCollapsible", c.IsCollapsible);
  whole("TimeRefresh", c.TimeRefresh, 0, 86400);
  flag("IsSupportNotch", c.IsSupportNotch);
  flag("IsAutoOptimizePos", c.IsAutoOptimizePos);
  // Has to come after all the reads, when the set of known keys is complete. It catches
  // misspellings: "name" instead of "Name" is warned about here, while Name keeps its default.
  for (auto& [key, value] : j.items())
    if (!known.count(key))
      TavrixLogger::LogWarning(fmt::format("AdUnitConfig: {}: unknown field \"{}\" is ignored", source, key));
  return c;
}

}  // namespace Tavrix
