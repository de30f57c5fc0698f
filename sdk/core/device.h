#pragma once
// What the SDK asks of the device it runs on: screen, network reachability, identifiers, the
// low-memory notice. The app hands in the platform's answers at start-up (Device::Set); until it
// does, DesktopDevice answers for a desktop or headless run. Main thread only.
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace Tavrix {

// A rectangle of the screen in pixels, measured from its bottom-left corner (y up), as the
// platforms report the safe area.
struct ScreenRect {
  float x = 0, y = 0, width = 0, height = 0;
};

class IDevice {
 public:
  virtual ~IDevice() = default;
  // Pixels of the current screen; 0 when there is none (a headless run).
  virtual int ScreenWidth() const = 0;
  virtual int ScreenHeight() const = 0;
  // Dots per inch as the platform reports them; 0 or less when it does not know.
  virtual float Dpi() const = 0;
  // Any kind of network (carrier or local) is reachable. Says nothing about real internet access.
  virtual bool IsNetworkReachable() const = 0;
  // A stable identifier of this device; may throw when the platform cannot give one.
  virtual std::string DeviceUniqueIdentifier() const = 0;
  virtual std::string ApplicationVersion() const = 0;
  // Releases loaded resources nothing uses (asked on low memory).
  virtual void UnloadUnusedAssets() = 0;
  // The part of the screen clear of notches and rounded corners; the whole screen unless the
  // platform says otherwise.
  virtual ScreenRect SafeArea() const {
    return {0, 0, static_cast<float>(ScreenWidth()), static_cast<float>(ScreenHeight())};
  }
  // Opens a web address in the platform's browser or store; callers go through Device::OpenUrl,
  // which hands on only http and https addresses. False when the platform could not open it.
  virtual bool OpenUrl(const std::string& url) = 0;
  // Opens the system's network (Wi-Fi) settings; failures are ignored.
  virtual void OpenNetworkSettings() = 0;
  // The application's store identifier ("com.example.game").
  virtual std::string PackageIdentifier() const = 0;
};

// A desktop or headless run: no screen until the app sets one, reachability from the network
// interfaces, the machine id as device identifier, nothing to release on low memory.
class DesktopDevice : public IDevice {
 public:
  int ScreenWidth() const override { return _width; }
  int ScreenHeight() const override { return _height; }
  float Dpi() const override { return _dpi; }
  bool IsNetworkReachable() const override;
  std::string DeviceUniqueIdentifier() const override;
  std::string ApplicationVersion() const override { return _version; }
  void UnloadUnusedAssets() override;
  // Hands an http(s) address to the opener the app set (the desktop's browser launcher); without
  // one (headless runs, tests) the address is only logged.
  bool OpenUrl(const std::string& url) override;
  // A desktop has no settings screen the game may open: a logged no-op.
  void OpenNetworkSettings() override;
  std::string PackageIdentifier() const override { return _packageId; }

  // The opener gets a checked http(s) address and answers whether it could start the browser.
  void SetUrlOpener(std::function<bool(const std::string&)> opener) { _urlOpener = std::move(opener); }
  void SetPackageIdentifier(std::string id) { _packageId = std::move(id); }

  void SetScreen(int width, int height, float dpi) {
    _width = width;
    _height = height;
    _dpi = dpi;
  }
  void SetApplicationVersion(std::string version) { _version = std::move(version); }
  // Fixes the reachability answer (a headless run answers the same on every machine); nullopt
  // asks the network interfaces again.
  void SetNetworkReachable(std::optional<bool> reachable) { _reachable = reachable; }
  // A desktop window has no notch: the safe area is the whole window (the default).

 private:
  int _width = 0, _height = 0;
  float _dpi = 0;
  std::string _version = "dev";
  std::optional<bool> _reachable;
  std::function<bool(const std::string&)> _urlOpener;
  std::string _packageId = "com.curbside.game";
};

class Device {
 public:
  static IDevice& Current();
  // Replaces the device; nullptr restores a DesktopDevice.
  static void Set(std::shared_ptr<IDevice> device);
  // Opens an http or https address through the current device. Anything else (a "javascript:" or
  // "file:" link from remote data) is refused with a logged error and never reaches the platform.
  static bool OpenUrl(const std::string& url);

  // The platform's low-memory notice. Listeners run in the order they were added.
  static int AddLowMemoryListener(std::function<void()> listener);
  static void RemoveLowMemoryListener(int id);
  // Called by the platform layer when the system reports low memory.
  static void NotifyLowMemory();
};

}  // namespace Tavrix
