/*
 * Fetches remotely configured values and answers typed lookups from the service, the stored cache
 * or the shipped defaults. OnSingletonAwake has to build valDefaults first, because Fetch hands
 * that map to the service and the getters read it. Initialize leads to Fetch, at once or when the
 * Firebase manager reports, and the outcome goes to Finish on the main thread, which sets
 * IsInitialized, runs the listeners and then fills the cache. The getters are static and look up
 * the live instance on each call; without one they still try the SDK's preferences and then the
 * caller's default.
 */
#include "sdk/analytics/remote_config_manager.h"

#include "engine/scene/world.h"
#include "engine/store/data_folder.h"
#include "sdk/analytics/firebase_manager.h"
#include "sdk/analytics/number_utils.h"
#include "sdk/core/data_sdk_manager.h"
#include "sdk/core/keys.h"
#include "sdk/core/main_thread_executor.h"
#include "sdk/core/sdk_statics.h"
#include "sdk/core/tavrix_logger.h"

#include <fmt/format.h>

#include <set>

namespace Tavrix {
namespace {

const char* TypeName(RemoteParamType t) {
  switch (t) {
    case RemoteParamType::String: return "String";
    case RemoteParamType::Long: return "Long";
    case RemoteParamType::Double: return "Double";
    case RemoteParamType::Boolean: return "Boolean";
  }
  // Reached when a number outside the four enumerators was cast to the type.
  return "?";
}

// Lets GetString answer from a typed default: an integer 0 becomes "0", and a bool becomes
// lower-case text that ConvertStringToBool can read back.
std::string ValueText(const RemoteValue& v) {
  if (auto* s = std::get_if<std::string>(&v)) return *s;
  if (auto* l = std::get_if<int64_t>(&v)) return NumberUtils::ConvertNumberToString(*l);
  if (auto* d = std::get_if<double>(&v)) return NumberUtils::ConvertNumberToString(*d);
  return std::get<bool>(v) ? "true" : "false";
}

// The pointer leads into the instance's map, so use it at once and do not keep it. Null means no
// instance or no entry.
const RemoteValue* AssetDefault(const std::string& key) {
  auto* self = RemoteConfigManager::Instance();
  if (!self) return nullptr;
  auto it = self->valDefaults.find(key);
  return it == self->valDefaults.end() ? nullptr : &it->second;
}

// The service's text for the key, once a fetch has succeeded.
std::optional<std::string> ServiceText(const std::string& key) {
  auto* self = RemoteConfigManager::Instance();
  // A pending fetch and a failed one both count as no answer. Without this check the in-app
  // default that GetValue falls back to would hide a cached text from an earlier run.
  if (!RemoteConfigManager::IsInitialized.value_or(false) || !self || !self->remoteConfig) return std::nullopt;
  return self->remoteConfig->GetValue(key);
}

std::optional<std::string> CachedText(const std::string& key) {
  // The cache lives in the preferences of the manager's world (or of the SDK's, without one).
  engine::Preferences* prefs = DataSdkManager::StoredPrefs();
  // Finish writes the cache to this same world's preferences, so reading has to prefer them too.
  if (auto* self = RemoteConfigManager::Instance(); self && self->GetWorld().HasData())
    prefs = &self->GetWorld().Data().Prefs();
  if (!prefs) return std::nullopt;
  // Looks at the raw JSON value, so that a missing key can be told from one stored with another
  // type.
  auto* v = prefs->Store().Find(Keys::Prefs::ConvertKeyRemote(key));
  if (!v) return std::nullopt;
  if (v->is_string()) return v->get<std::string>();
  TavrixLogger::LogError(
      fmt::format("RemoteConfig: the cached value of \"{}\" is not text (a JSON {}); ignored", key, v->type_name()));
  return std::nullopt;
}

// The text a typed getter converts: the service's if not empty, else the cached one.
std::optional<std::string> TextForTyped(const std::string& key) {
  // With an empty service text and "5" in the cache, GetLong gives 5, while GetString gives the
  // empty text.
  auto service = ServiceText(key);
  if (service && !service->empty()) return service;
  return CachedText(key);
}

// Holds pairs of key and text, so a key is logged again when its text changes to another
// unreadable one.
std::set<std::pair<std::string, std::string>>& Reported() {
  static std::set<std::pair<std::string, std::string>> reported;
  return reported;
}

// The initializer registers the hook at static initialization; nothing reads the constant. These
// statics outlive any instance, so a reset has to empty them for the next start to count as not
// yet fetched.
[[maybe_unused]] const bool kRemoteConfigStaticsReset = OnSdkStaticsReset([] {
  RemoteConfigManager::IsInitialized.reset();
  RemoteConfigManager::OnInitialized.Clear();
  Reported().clear();
});

void ReportUnreadable(const std::string& key, const std::string& text, const char* kind, const std::string& used) {
  // insert reports false in second when the pair is already there, which ends a repeated report.
  if (!Reported().insert({key, text}).second) return;
  TavrixLogger::LogError(
      fmt::format("RemoteConfig: \"{}\" has a value that is not {}; using {}", key, kind, used));
}

}  // namespace

std::map<std::string, RemoteValue> RemoteConfigManager::BuildDefaults(const RemoteConfigDefaultSettings& settings) {
  std::map<std::string, RemoteValue> out;
  for (auto& p : settings.remoteDefaults) {
    // Looks at accepted entries, not at all earlier ones: if a Long "abc" is followed by a Long
    // "5" for the same key, the first is left out and 5 is stored.
    if (out.count(p.key)) {
      TavrixLogger::LogError(fmt::format("RemoteConfig: the default of \"{}\" is given twice; the first is kept", p.key));
      continue;
    }
    std::optional<RemoteValue> value;
    switch (p.type) {
      case RemoteParamType::String: value = p.value; break;
      case RemoteParamType::Long:
        // Stricter than the parser GetLong uses on remote text: "1e3" is left out here, but reads
        // as 1000 when the service sends it.
        if (auto l = NumberUtils::ParsePlainLong(p.value)) value = *l;
        break;
      case RemoteParamType::Double:
        if (auto d = NumberUtils::ParseDouble(p.value)) value = *d;
        break;
      case RemoteParamType::Boolean:
        if (auto b = NumberUtils::ParsePlainBool(p.value)) value = *b;
        break;
    }
    // Empty means the conversion failed. A String entry with empty text does hold a value and is
    // kept.
    if (!value) {
      TavrixLogger::LogError(fmt::format("RemoteConfig: the default of \"{}\" (\"{}\") is not a {}; it is left out",
                                         p.key, p.value, TypeName(p.type)));
      continue;
    }
    out.emplace(p.key, std::move(*value));
  }
  return out;
}

// Runs once at awake, so later changes to defaultValues do not reach valDefaults by themselves.
void RemoteConfigManager::OnSingletonAwake() { valDefaults = BuildDefaults(defaultValues); }

void RemoteConfigManager::Initialize(std::function<void()> onInitialized) {
  TavrixLogger::Log("RemoteConfig: Initializing");
  // Added before the checks below, since Finish may run within this call and the new listener must
  // hear it. Listeners stay registered, so a second Initialize runs the earlier ones again.
  OnInitialized.Add(std::move(onInitialized));
  if (!firebaseManager) {
    Finish(false, "RemoteConfig: Initialization failed. Reason: Unable to initialize Firebase");
    return;
  }
  // Tests that Firebase start-up has ended, not that it succeeded; Fetch turns a failed one into
  // Finish(false).
  if (firebaseManager->IsInitialized.has_value()) {
    Fetch();
    return;
  }
  // The listener keeps a handle instead of this, and does nothing if the component no longer
  // exists when the event runs.
  auto self = HandleAs<RemoteConfigManager>();
  firebaseManager->OnInitialized.Add([self] {
    if (auto* m = self.Get()) m->Fetch();
  });
}

void RemoteConfigManager::Fetch() {
  // Relies on Initialize having checked that firebaseManager is not null.
  if (!firebaseManager->IsInitialized.value_or(false) || !firebaseManager->app) {
    Finish(false, "RemoteConfig: Initialization failed. Reason: Unable to initialize Firebase");
    return;
  }
  remoteConfig = firebaseManager->app->RemoteConfig();
  if (!remoteConfig) {
    Finish(false, "RemoteConfig: Initialization failed. Reason: the analytics service has no remote configuration");
    return;
  }
  // The continuations run on the service's threads: they touch only the service (alive while its
  // threads run) and hand the outcome to the main thread, where the state changes.
  IRemoteConfigService* rc = remoteConfig.get();
  auto receiver = GetHandle();
  auto finish = [receiver](bool succeeded, std::string failure) {
    // The handle is resolved again inside the queued task, because the manager may be destroyed
    // between queuing and running.
    MainThreadExecutor::Execute(receiver, [receiver, succeeded, failure] {
      if (auto* m = receiver.As<RemoteConfigManager>().Get()) m->Finish(succeeded, failure);
    });
  };
  rc->SetDefaultsAsync(valDefaults, [rc, finish] {
    // Runs after the defaults are set; an expiration of 0 seconds asks for a new fetch instead of
    // accepting an earlier result.
    rc->FetchAsync(0, [rc, finish](RemoteTaskStatus status) {
      if (status != RemoteTaskStatus::RanToCompletion) {
        finish(false, fmt::format("RemoteConfig: Initialization failed. Reason: {} incomplete: Status '{}'",
                                  "FetchAsync", RemoteTaskStatusName(status)));
        return;
      }
      auto info = rc->Info();
      if (!info) {
        finish(false, fmt::format("RemoteConfig: Initialization failed. Reason: Fetch {}", "ConfigInfo is null"));
        return;
      }
      // The task status above tells only that the fetch ran to its end. Whether it brought values
      // stands here, and Pending counts as a failure as well.
      if (info->lastFetchStatus != LastFetchStatus::Success) {
        finish(false, fmt::format("RemoteConfig: Initialization failed. Reason: Fetch {}",
                                  LastFetchStatusName(info->lastFetchStatus)));
        return;
      }
      // The flag says whether anything changed, so false is still a success. Finishing after
      // activation lets Finish read the new values.
      rc->ActivateAsync([finish](bool) { finish(true, ""); });
    });
  });
}

void RemoteConfigManager::Finish(bool succeeded, const std::string& failure) {
  // Set before the listeners run, so a getter called from one of them already sees the service's
  // values.
  IsInitialized = succeeded;
  if (!failure.empty()) TavrixLogger::LogError(failure);
  if (DataSdkManager::Analytics::IsDebugLogEnabled())
    TavrixLogger::Log(std::string("RemoteConfig: Initialization ") + (succeeded ? "succeeded" : "failed"));
  OnInitialized.Run();
  // A failed fetch leaves the cache as it was, and the getters go on reading it.
  if (!succeeded || !remoteConfig || !GetWorld().HasData()) return;
  auto& prefs = GetWorld().Data().Prefs();
  // The cache lives in prefs.json beside the installation id and the settings: a reply of
  // megabytes cached whole would make that file too large to read back, and all of it would be
  // lost. Values past the bounds serve this session from the service and are not cached.
  size_t cached = 0;
  for (auto& [key, text] : remoteConfig->ActiveFetchedValues()) {
    size_t size = key.size() + text.size();
    // Exactly 65536 bytes of text still pass. The total counts key and text: with 1048000 bytes
    // cached, an entry of 610 would reach 1048610, over 1048576, and is skipped, while a later one
    // of 500 still fits.
    if (text.size() > kMaxCachedValueBytes || cached + size > kMaxCachedBytes) {
      TavrixLogger::LogError(fmt::format("RemoteConfig: \"{}\" ({} bytes) is not cached: at most {} bytes a value "
                                         "and {} in all",
                                         key, text.size(), kMaxCachedValueBytes, kMaxCachedBytes));
      continue;
    }
    cached += size;
    prefs.SetString(Keys::Prefs::ConvertKeyRemote(key), text);
  }
}

std::string RemoteConfigManager::GetString(const std::string& key, const std::string& defaultValue) {
  // After a successful fetch the service answers every key: one nobody published is its empty
  // text, never the caller's default (which would differ from one caller to the next).
  if (IsInitialized.value_or(false) && Instance() && Instance()->remoteConfig) return ServiceText(key).value_or("");
  // A cached empty text is returned as it is; the typed getters for numbers treat it as no value.
  if (auto cached = CachedText(key)) return *cached;
  if (auto* d = AssetDefault(key)) return ValueText(*d);
  return defaultValue;
}

int64_t RemoteConfigManager::GetLong(const std::string& key, std::optional<int64_t> defaultValue) {
  int64_t d = defaultValue.value_or(0);
  if (auto* v = AssetDefault(key)) {
    // A double default is cut toward zero, so 2.7 gives 2. The bounds lie just inside the 64-bit
    // range, since converting a double beyond it is undefined; NaN fails both comparisons and
    // leaves the caller's default.
    if (auto* l = std::get_if<int64_t>(v)) d = *l;
    else if (auto* f = std::get_if<double>(v); f && *f >= -9.2e18 && *f <= 9.2e18) d = static_cast<int64_t>(*f);
  }
  auto text = TextForTyped(key);
  // Empty text counts as not set, so it gives the default without a log entry.
  if (!text || text->empty()) return d;
  if (auto l = NumberUtils::ParseLong(*text)) return *l;
  ReportUnreadable(key, *text, "a whole number", std::to_string(d));
  return d;
}

double RemoteConfigManager::GetDouble(const std::string& key, std::optional<double> defaultValue) {
  double d = defaultValue.value_or(0);
  if (auto* v = AssetDefault(key)) {
    // An integer default is accepted too; beyond 2^53 it may be rounded to the nearest double.
    if (auto* l = std::get_if<int64_t>(v)) d = static_cast<double>(*l);
    else if (auto* f = std::get_if<double>(v)) d = *f;
  }
  auto text = TextForTyped(key);
  if (!text || text->empty()) return d;
  if (auto f = NumberUtils::ParseDouble(*text)) return *f;
  ReportUnreadable(key, *text, "a number", NumberUtils::ConvertNumberToString(d));
  return d;
}

bool RemoteConfigManager::GetBoolean(const std::string& key, std::optional<bool> defaultValue) {
  bool d = defaultValue.value_or(false);
  if (auto* v = AssetDefault(key))
    if (auto* b = std::get_if<bool>(v)) d = *b;
  // An empty service text falls through to the cache, so a text that is empty here came from the
  // cache.
  auto text = TextForTyped(key);
  if (!text) return d;
  // The empty text reads as false, like "0" or "off".
  bool asTrue = NumberUtils::ConvertStringToBool(*text, true);
  // A recognised text gives the same answer whatever default is passed. Text such as "maybe"
  // echoes the default, giving true and then false, and that difference marks it as unreadable.
  bool asFalse = NumberUtils::ConvertStringToBool(*text, false);
  if (asTrue != asFalse) ReportUnreadable(key, *text, "true or false", d ? "true" : "false");
  return NumberUtils::ConvertStringToBool(*text, d);
}

}  // namespace Tavrix
