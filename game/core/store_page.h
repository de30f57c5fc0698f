#pragma once
// Opening a web page outside the game: the settings' rate control and the rating popup send the
// player to the game's page in the app store. The platform (app/, or the SDK's services) registers
// a UrlOpener in the world; without one the request is only logged, as a phone without a browser
// would ignore it.
#include <string>

namespace engine {
class World;
}

namespace curbside {

class UrlOpener {
 public:
  virtual ~UrlOpener() = default;
  // False when the page could not be opened; the caller goes on either way.
  virtual bool OpenUrl(const std::string& url) = 0;
};

// The game's own package identifier in the store.
inline constexpr const char* kPackageIdentifier = "app.curbside.delivery";

// The store's details page of the package: its query parameter "id" names it.
std::string StorePageUrl(const std::string& packageIdentifier = kPackageIdentifier);

// Opens the game's store page through the world's UrlOpener; a missing opener or a failure is
// logged and otherwise ignored. True when the page opened.
bool OpenStorePage(engine::World& world);

}  // namespace curbside
