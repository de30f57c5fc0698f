/*
 * Keeps the process's current device and its low-memory listeners in function-local statics, and
 * answers the device questions for a desktop run. The current device is never null: it starts as a
 * DesktopDevice, and Device::Set puts a new one in place of a null. Web addresses pass through
 * Device::OpenUrl to the current device's own OpenUrl, which on the desktop calls the opener the
 * app set.
 */
#include "sdk/core/device.h"

#include "engine/core/log.h"
#include "engine/net/http.h"

#include <ifaddrs.h>
#include <net/if.h>
#include <sys/socket.h>

#include <fstream>
#include <map>
#include <stdexcept>

namespace Tavrix {
namespace {

std::shared_ptr<IDevice>& CurrentDevice() {
  static std::shared_ptr<IDevice> device = std::make_shared<DesktopDevice>();
  return device;
}

struct LowMemory {
  // Ids count up from 1 and are not reused, so the map's key order is also the order in which
  // listeners were added.
  int nextId = 1;
  std::map<int, std::function<void()>> listeners;
};
LowMemory& Listeners() {
  static LowMemory l;
  return l;
}

}  // namespace

bool DesktopDevice::IsNetworkReachable() const {
  // A fixed answer wins over the interfaces, including a fixed false.
  if (_reachable) return *_reachable;
  ifaddrs* list = nullptr;
  if (getifaddrs(&list) != 0) return false;
  bool reachable = false;
  for (ifaddrs* a = list; a && !reachable; a = a->ifa_next) {
    // An interface can be listed without an address, so the pointer is tested before its family is
    // read.
    if (!a->ifa_addr) continue;
    int family = a->ifa_addr->sa_family;
    bool up = (a->ifa_flags & IFF_UP) && (a->ifa_flags & IFF_RUNNING);
    // Needs an interface that is up, running, not loopback and has an IPv4 or IPv6 address; with
    // only loopback up the result is false. The loop stops at the first match.
    reachable = up && !(a->ifa_flags & IFF_LOOPBACK) && (family == AF_INET || family == AF_INET6);
  }
  freeifaddrs(list);
  return reachable;
}

std::string DesktopDevice::DeviceUniqueIdentifier() const {
  // The first file with a non-empty first line wins; a missing or empty one moves on to the next
  // path.
  for (const char* path : {"/etc/machine-id", "/var/lib/dbus/machine-id"}) {
    std::ifstream in(path);
    std::string id;
    if (in && std::getline(in, id) && !id.empty()) return id;
  }
  throw std::runtime_error("this machine has no machine id");
}

void DesktopDevice::UnloadUnusedAssets() {
  // The desktop engine has no cache that can be dropped safely (its template cache also holds
  // templates defined in memory), so there is nothing to release here.
  engine::Log::Info("DesktopDevice: no unused assets to release");
}

bool DesktopDevice::OpenUrl(const std::string& url) {
  // Checked here as well as in Device::OpenUrl, because a caller holding the IDevice can reach
  // this method directly.
  if (!engine::net::Http::IsHttpUrl(url)) {
    engine::Log::Error("DesktopDevice: not opening \"{}\": only http and https addresses are opened",
                       engine::net::Http::ForLog(url));
    return false;
  }
  if (!_urlOpener) {
    engine::Log::Info("DesktopDevice: open {} (no browser in this run)", engine::net::Http::ForLog(url));
    return false;
  }
  bool opened = _urlOpener(url);
  if (!opened) engine::Log::Warning("DesktopDevice: could not open {}", engine::net::Http::ForLog(url));
  return opened;
}

void DesktopDevice::OpenNetworkSettings() {
  engine::Log::Info("DesktopDevice: this machine's network settings are not opened from the game");
}

IDevice& Device::Current() { return *CurrentDevice(); }

void Device::Set(std::shared_ptr<IDevice> device) {
  CurrentDevice() = device ? std::move(device) : std::make_shared<DesktopDevice>();
}

bool Device::OpenUrl(const std::string& url) {
  if (!engine::net::Http::IsHttpUrl(url)) {
    engine::Log::Error("Device: not opening \"{}\": only http and https addresses are opened",
                       engine::net::Http::ForLog(url));
    return false;
  }
  return Current().OpenUrl(url);
}

int Device::AddLowMemoryListener(std::function<void()> listener) {
  auto& l = Listeners();
  int id = l.nextId++;
  l.listeners.emplace(id, std::move(listener));
  return id;
}

void Device::RemoveLowMemoryListener(int id) { Listeners().listeners.erase(id); }

void Device::NotifyLowMemory() {
  auto copy = Listeners().listeners;  // a listener may remove itself
  // Membership is checked again before each call, so a listener removed by an earlier one in the
  // same notice is skipped. One added meanwhile is not in the copy and waits for the next notice.
  for (auto& [id, fn] : copy)
    if (Listeners().listeners.count(id) && fn) fn();
}

}  // namespace Tavrix
