#pragma once
// A world with a fresh data folder, a scripted device and the SDK's process-wide values as a new
// process has them: the starting point of SDK tests. Relaunch() is a new process on the same data
// folder.
#include "engine/core/log.h"
#include "engine/scene/world.h"
#include "engine/store/data_folder.h"
#include "sdk/core/device.h"
#include "sdk/core/sdk_services.h"
#include "sdk/core/sdk_statics.h"
#include "sdk/core/tavrix_sdk.h"
#include "sdk/services/internet_checker.h"
#include "test_support/temp_dir.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class ScriptedDevice : public Tavrix::IDevice {
 public:
  int width = 1080, height = 1920;
  float dpi = 420;
  bool reachable = true;
  std::string deviceId = "test-device";
  bool deviceIdFails = false;
  std::string version = "1.2.3";
  int unloads = 0;
  // A phone's notch and home bar; unset, the whole screen.
  std::optional<Tavrix::ScreenRect> safeArea;

  int ScreenWidth() const override { return width; }
  int ScreenHeight() const override { return height; }
  float Dpi() const override { return dpi; }
  bool IsNetworkReachable() const override { return reachable; }
  std::string DeviceUniqueIdentifier() const override {
    if (deviceIdFails) throw std::runtime_error("no identifier on this device");
    return deviceId;
  }
  std::string ApplicationVersion() const override { return version; }
  void UnloadUnusedAssets() override { ++unloads; }
  Tavrix::ScreenRect SafeArea() const override { return safeArea ? *safeArea : IDevice::SafeArea(); }
  // What the game asked the platform to open, in order.
  std::vector<std::string> openedUrls;
  int networkSettingsOpened = 0;
  std::string packageId = "com.curbside.test";
  bool OpenUrl(const std::string& url) override {
    openedUrls.push_back(url);
    return true;
  }
  void OpenNetworkSettings() override { ++networkSettingsOpened; }
  std::string PackageIdentifier() const override { return packageId; }
};

struct SdkFixture : ::testing::Test {
  TempDir dir;
  std::unique_ptr<engine::World> world;
  std::shared_ptr<ScriptedDevice> device = std::make_shared<ScriptedDevice>();

  void SetUp() override {
    Tavrix::ResetSdkStatics();
    // Tests never reach a public address: no connectivity probe unless a test brings its own server.
    Tavrix::InternetChecker::SetProbeUrlOverride("");
    Tavrix::Device::Set(device);
    MakeWorld();
  }
  void TearDown() override {
    world.reset();
    Tavrix::ResetSdkStatics();
    Tavrix::Device::Set(nullptr);
  }

  engine::Scene& scene() { return world->GetScene(); }
  engine::Preferences& prefs() { return world->Data().Prefs(); }
  void MakeWorld() {
    world = std::make_unique<engine::World>();
    world->OpenData(dir.path());
  }

  // The shipped settings with the local back-ends answering quickly.
  static Tavrix::SdkSettings QuickSettings() {
    auto s = Tavrix::SdkSettings::LoadFromResources();
    s.LOCAL_ANALYTICS_READY_DELAY = 0.1f;
    s.LOCAL_ATTRIBUTION_START_DELAY = 0.1f;
    s.LOCAL_CONSENT_DELAY = 0.1f;
    return s;
  }
  // Shipped remote defaults a test replaces, by key (the value as the defaults file writes it).
  std::map<std::string, std::string> remoteDefaultValues;

  Tavrix::SdkSetup LocalSetup(Tavrix::SdkSettings settings) {
    Tavrix::SdkSetup setup;
    setup.remoteDefaults = Tavrix::RemoteConfigDefaultSettings::LoadFromResources();
    for (auto& param : setup.remoteDefaults.remoteDefaults)
      if (auto it = remoteDefaultValues.find(param.key); it != remoteDefaultValues.end()) param.value = it->second;
    setup.services = Tavrix::SdkServices::Local(settings, dir.path());
    setup.settings = std::move(settings);
    return setup;
  }
  Tavrix::TavrixSDK* CreateLocal(Tavrix::SdkSettings settings = QuickSettings()) {
    return Tavrix::TavrixSDK::CreateInScene(scene(), LocalSetup(std::move(settings)));
  }

  // Ends this "process" (the frame loop writes dirty preferences, as it does every frame) and
  // starts a new one on the same data folder.
  void Relaunch() {
    world->Data().Prefs().SaveIfDirty();
    world.reset();
    Tavrix::ResetSdkStatics();
    Tavrix::InternetChecker::SetProbeUrlOverride("");
    MakeWorld();
  }

  // Steps frames of 1/60 s until `done` holds; false if it never did within `maxFrames`.
  bool StepUntil(const std::function<bool()>& done, int maxFrames = 1200) {
    for (int i = 0; i < maxFrames; ++i) {
      if (done()) return true;
      world->StepFrames(1);
    }
    return done();
  }

  void WriteFile(const std::string& name, const std::string& text) { std::ofstream(dir / name) << text; }

  // The event log's lines, with keys in the order they were written.
  std::vector<nlohmann::ordered_json> EventLog(const std::string& name = "analytics.jsonl") {
    std::vector<nlohmann::ordered_json> lines;
    std::ifstream in(dir / name);
    std::string line;
    while (std::getline(in, line)) lines.push_back(nlohmann::ordered_json::parse(line));
    return lines;
  }
  // The names of the records of one service and kind, in file order.
  std::vector<std::string> Names(const std::string& service, const std::string& record = "event") {
    std::vector<std::string> out;
    for (auto& l : EventLog())
      if (l["service"] == service && l["record"] == record) out.push_back(l["name"]);
    return out;
  }
};
