#pragma once
// The GL driver (Mesa) holds a few process-lifetime allocations in its globals and is unloaded at
// exit before the leak checker runs; the checker then sees them unreferenced and reports them with
// no module name, indistinguishable from a leak of ours. Pinning every shared library loaded now
// keeps those globals mapped, so the driver's memory stays reachable and only real leaks remain.
// Call it once the window and renderer are up (the driver is loaded by then).
#include <dlfcn.h>

#include <fstream>
#include <set>
#include <string>

namespace engine {
inline void PinLoadedLibraries() {
  std::ifstream maps("/proc/self/maps");
  std::set<std::string> done;
  std::string line;
  while (std::getline(maps, line)) {
    const auto slash = line.find('/');
    if (slash == std::string::npos) continue;
    const std::string path = line.substr(slash);
    if (path.find(".so") == std::string::npos || !done.insert(path).second) continue;
    if (void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE)) dlclose(handle);
  }
}
}  // namespace engine
