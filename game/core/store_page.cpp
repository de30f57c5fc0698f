/*
 * Builds the store address from a package identifier and asks the device to open it, turning a
 * thrown standard exception into a logged warning and false.
 */
#include "game/core/store_page.h"

#include "engine/core/log.h"
#include "sdk/core/device.h"

#include <exception>

namespace curbside {

std::string StorePageUrl(const std::string& packageIdentifier) {
  return "https://store.tavrix.app/apps/details?id=" + packageIdentifier;
}

bool OpenStorePage() {
  try {
    return Tavrix::Device::OpenUrl(StorePageUrl(Tavrix::Device::Current().PackageIdentifier()));
  } catch (const std::exception& e) {
    engine::Log::Warning("StorePage: could not open the store page: {}", e.what());
    return false;
  }
}

}  // namespace curbside
