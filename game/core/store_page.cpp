#include "game/core/store_page.h"

#include "engine/core/log.h"
#include "engine/scene/world.h"

#include <exception>

namespace curbside {

std::string StorePageUrl(const std::string& packageIdentifier) {
  return "https://store.tavrix.app/apps/details?id=" + packageIdentifier;
}

bool OpenStorePage(engine::World& world) {
  const std::string url = StorePageUrl();
  auto* opener = world.Get<UrlOpener>();
  if (!opener) {
    engine::Log::Info("StorePage: nothing opens web pages here; not opening {}", url);
    return false;
  }
  try {
    if (opener->OpenUrl(url)) return true;
    engine::Log::Warning("StorePage: could not open {}", url);
  } catch (const std::exception& e) {
    engine::Log::Warning("StorePage: could not open {}: {}", url, e.what());
  }
  return false;
}

}  // namespace curbside
