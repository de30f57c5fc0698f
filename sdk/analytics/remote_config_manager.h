#pragma once
// Typed access to remotely configured values. Values are fetched once per run from the
// remote-configuration service, activated, and cached in the stored preferences ("kv_rc_" + key),
// so a run without network sees the values of the last successful fetch.
//
// Lookup of a typed value, with d the effective default (the defaults asset's entry of the key if
// it has the right kind, else the caller's default, else 0 / false):
//   1. after a successful fetch, the service's non-empty text for the key, converted (d if it does
//      not convert);
//   2. else the cached text, converted the same way;
//   3. else d.
// GetString takes the service's text even when empty, then the cache, then the asset's entry, then
// the caller's default. Every call reads afresh, so values change the moment a fetch is activated.
// A value that does not convert is logged once (per key and text) and the default is used.
// Getters may be called any time, also before Initialize and without a live instance.
// Main thread only.
#include "sdk/analytics/remote_config_default_settings.h"
#include "sdk/analytics/remote_config_service.h"
#include "sdk/core/mono_singleton.h"
#include "sdk/core/sdk_event.h"

#include <map>
#include <memory>
#include <optional>
#include <string>

namespace Tavrix {

class FirebaseManager;

class RemoteConfigManager : public MonoSingleton<RemoteConfigManager> {
 public:
  // A sibling on the SDK object, set when it is assembled; lives as long as this component.
  FirebaseManager* firebaseManager = nullptr;
  RemoteConfigDefaultSettings defaultValues;
  // The service's remote-configuration handle; empty until initialisation begins.
  std::shared_ptr<IRemoteConfigService> remoteConfig;
  // Empty until the fetch has ended; then whether it succeeded and was activated.
  static inline std::optional<bool> IsInitialized;
  // Runs (on the main thread) each time a fetch has ended, successfully or not; kept afterwards.
  static inline SdkEvent OnInitialized;
  std::map<std::string, RemoteValue> valDefaults;
  // What a successful fetch leaves in the preferences for an offline start: values longer than
  // the first bound, and any past the second in all, are served from the fetch only.
  static constexpr size_t kMaxCachedValueBytes = 64 * 1024;
  static constexpr size_t kMaxCachedBytes = 1024 * 1024;

  void Initialize(std::function<void()> onInitialized);

  static std::string GetString(const std::string& key, const std::string& defaultValue = "");
  static int64_t GetLong(const std::string& key, std::optional<int64_t> defaultValue = std::nullopt);
  static double GetDouble(const std::string& key, std::optional<double> defaultValue = std::nullopt);
  static bool GetBoolean(const std::string& key, std::optional<bool> defaultValue = std::nullopt);

  // The typed defaults built from an asset: Long, Double and Boolean entries whose text does not
  // read as that type are left out (logged).
  static std::map<std::string, RemoteValue> BuildDefaults(const RemoteConfigDefaultSettings& settings);


 protected:
  void OnSingletonAwake() override;

 private:
  void Fetch();
  void Finish(bool succeeded, const std::string& failure);
};

}  // namespace Tavrix
