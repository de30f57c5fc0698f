/*
 * Holds the SDK's per-installation state and offers it through static methods that look up the
 * live instance on each call. OnSingletonAwake settles whether this is a first open and stores an
 * installation id when none is usable. The user counters go through StoredPrefs, so without an
 * instance or an open data folder they read 0 and writes are dropped. The ad switches ask
 * RemoteConfigManager, which can come back to StoredPrefs for its cache.
 */
#include "sdk/core/data_sdk_manager.h"

#include "engine/net/digest.h"
#include "engine/scene/templates.h"
#include "engine/scene/world.h"
#include "engine/store/data_folder.h"
#include "sdk/analytics/remote_config_manager.h"
#include "sdk/core/device.h"
#include "sdk/core/keys.h"
#include "sdk/core/tavrix_logger.h"

#include <fmt/format.h>

#include <chrono>
#include <random>

namespace Tavrix {
namespace {

engine::Preferences* Prefs() { return DataSdkManager::StoredPrefs(); }
// A missing key and missing preferences both give 0, so callers cannot tell them apart.
int GetInt(const std::string& key) {
  auto* p = Prefs();
  return p ? p->GetInt(key, 0) : 0;
}
void SetInt(const std::string& key, int value) {
  if (auto* p = Prefs()) p->SetInt(key, value);
}

// 100-ns ticks from 0001-01-01 to 1970-01-01.
constexpr int64_t kTicksAtUnixEpoch = 621355968000000000LL;

}  // namespace

// With an instance the reference points into it and must not be kept beyond its life; the static
// defaults serve calls made without one.
const SdkSettings& DataSdkManager::Settings() {
  static const SdkSettings defaults;
  auto* self = Instance();
  return self ? self->sdkSettings : defaults;
}

// Borrowed from the instance's world: ask again for each use instead of keeping the pointer, and
// expect null.
engine::Preferences* DataSdkManager::StoredPrefs() {
  auto* self = Instance();
  if (!self || !self->GetWorld().HasData()) return nullptr;
  return &self->GetWorld().Data().Prefs();
}

bool DataSdkManager::IsFirstOpen() {
  auto* self = Instance();
  return self && self->isFirstOpen;
}

// The remote keys say "active", so the answer is negated: a remote "0" makes this true. The
// default of true keeps the ads when no value is found.
bool DataSdkManager::IsRemoveBanner() { return !RemoteConfigManager::GetBoolean("ad_banner_active", true); }
bool DataSdkManager::IsRemoveInters() { return !RemoteConfigManager::GetBoolean("ad_inters_active", true); }
bool DataSdkManager::IsRemoveOpenAd() { return !RemoteConfigManager::GetBoolean("ad_openad_active", true); }
bool DataSdkManager::IsRemoveNative() { return !RemoteConfigManager::GetBoolean("ad_native_active", true); }

void DataSdkManager::OnSingletonAwake() {
  auto* prefs = Prefs();
  if (!prefs) {
    TavrixLogger::LogError("DataSdkManager: no data folder is open; the installation id cannot be kept");
    // With nowhere to keep an id, the run counts as a first open and no id is made.
    isFirstOpen = true;
    return;
  }
  const std::string key(Keys::Prefs::UserId);
  // Must be read before SetString below creates the key. It tests presence, not content, so a
  // damaged id is not a first open.
  isFirstOpen = !prefs->HasKey(key);
  if (!isFirstOpen) {
    // An id that is no text, or an empty one, identifies nobody: this installation gets a new one
    // (it is still not a first open).
    auto* stored = prefs->Store().Find(key);
    // The type test has to come before get, which throws when the JSON value is not a string.
    if (stored && stored->is_string() && !stored->get<std::string>().empty()) return;
    TavrixLogger::LogError("DataSdkManager: the stored installation id is empty or not a text; a new one is made");
  }
  prefs->SetString(key, GenerateSecureUserID(Device::Current()));
  // Saved at once: if the new id were lost, the next run would be a first open again with a
  // different id.
  prefs->Save();
}

std::string DataSdkManager::GenerateSecureUserID(const std::string& deviceId, int64_t utcTicks, int random) {
  try {
    // Joined without separators, so "dev", 12 and 3 give "dev123". The same three inputs give the
    // same id.
    std::string text = deviceId + std::to_string(utcTicks) + std::to_string(random);
    // SHA-256 in hex has 64 characters; the first 32 are kept, which is 128 bits.
    return engine::net::Digest::Sha256Hex(text, engine::net::HexCase::Upper).substr(0, 32);
  } catch (const std::exception& e) {
    TavrixLogger::LogError(fmt::format("DataSdkManager: cannot make the installation id ({}); using \"user_id\"", e.what()));
    return "user_id";
  }
}

std::string DataSdkManager::GenerateSecureUserID(const IDevice& device) {
  try {
    std::string deviceId = device.DeviceUniqueIdentifier();
    auto sinceEpoch = std::chrono::duration_cast<std::chrono::nanoseconds>(
        std::chrono::system_clock::now().time_since_epoch());
    // One tick is 100 ns, hence the division. One second after the Unix epoch is 1000000000 ns, or
    // 10000000 ticks, giving 621355968010000000.
    int64_t ticks = kTicksAtUnixEpoch + sinceEpoch.count() / 100;
    // An id, not gameplay: it must differ between installations, so not the seeded game generator.
    std::random_device entropy;
    // Both bounds are included, so 999998 can occur. random_device may throw, which is why this
    // stands inside the try.
    int random = static_cast<int>(std::uniform_int_distribution<int>(0, 999998)(entropy));
    return GenerateSecureUserID(deviceId, ticks, random);
  } catch (const std::exception& e) {
    TavrixLogger::LogError(fmt::format("DataSdkManager: cannot make the installation id ({}); using \"user_id\"", e.what()));
    return "user_id";
  }
}

void DataSdkManager::PreloadTemplateResources() {
  if (auto* self = Instance()) self->PreloadTemplateExec();
}

void DataSdkManager::PreloadTemplateExec() {
  const std::string& path = sdkSettings.SPLASH_LOADING_LITE_TEMPLATE;
  // An empty path means no lite splash is configured, which is not an error.
  if (path.empty()) return;
  auto& templates = GetWorld().GetTemplates();
  if (!templates.Find(path)) {
    TavrixLogger::LogError(fmt::format("DataSdkManager: the lite splash template \"{}\" was not found", path));
    return;
  }
  // The overlay is placed under this object's transform. A handle is stored instead of the
  // pointer, so LiteSplashLoading gives null once the overlay is destroyed.
  if (auto* overlay = templates.Instantiate(gameObject().GetScene(), path, &transform()))
    _splashLoadingLite = overlay->GetHandle();
}

engine::GameObject* DataSdkManager::IaaSettings::LiteSplashLoading() {
  auto* self = Instance();
  return self ? self->_splashLoadingLite.Get() : nullptr;
}

int DataSdkManager::UserData::AdInterstitial() { return GetInt(Keys::Prefs::UserPropAdInterstitial()); }
void DataSdkManager::UserData::SetAdInterstitial(int value) { SetInt(Keys::Prefs::UserPropAdInterstitial(), value); }
int DataSdkManager::UserData::AdReward() { return GetInt(Keys::Prefs::UserPropAdReward()); }
void DataSdkManager::UserData::SetAdReward(int value) { SetInt(Keys::Prefs::UserPropAdReward(), value); }
int DataSdkManager::UserData::AdTotal() { return GetInt(Keys::Prefs::UserPropAdTotal()); }
void DataSdkManager::UserData::SetAdTotal(int value) { SetInt(Keys::Prefs::UserPropAdTotal(), value); }
// Reading may also write: a stored -3 returns 0 and leaves 0 behind, so the next call takes the
// early return.
int DataSdkManager::UserData::SessionCount() {
  int count = GetInt(Keys::Prefs::UserPropSessionCount());
  if (count >= 0) return count;
  // A count below 0 is damage, not a history: counted from 0, and stored so, so said once.
  TavrixLogger::LogError(fmt::format("DataSdkManager: the stored session count {} is below 0; counting from 0", count));
  SetSessionCount(0);
  return 0;
}
void DataSdkManager::UserData::SetSessionCount(int value) { SetInt(Keys::Prefs::UserPropSessionCount(), value); }
int DataSdkManager::UserData::StepInterstitial() { return GetInt(std::string(Keys::Prefs::StepInterstitial)); }
void DataSdkManager::UserData::SetStepInterstitial(int value) {
  SetInt(std::string(Keys::Prefs::StepInterstitial), value);
}
bool DataSdkManager::UserData::IsAgeConsentSubmited() {
  // Exactly 1 means submitted; a missing key or any other number reads as false.
  return GetInt(std::string(Keys::Prefs::AgeConsentSubmited)) == 1;
}
void DataSdkManager::UserData::SetIsAgeConsentSubmited(bool value) {
  SetInt(std::string(Keys::Prefs::AgeConsentSubmited), value ? 1 : 0);
}

}  // namespace Tavrix
