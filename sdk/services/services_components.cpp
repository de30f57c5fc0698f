#include "sdk/services/services_components.h"

#include "sdk/services/internet_checker.h"

namespace Tavrix {

void RegisterServiceComponents(engine::ComponentRegistry& registry) {
  if (!registry.Has("InternetCheckerObject"))
    registry.Register("InternetCheckerObject", [](const nlohmann::json& f, engine::TemplateContext&) {
      auto c = std::make_unique<InternetCheckerObject>();
      c->hasOpenSettings = f.value("openSettings", true);
      c->hasCloseButton = f.value("closeButton", true);
      return c;
    });
}

}  // namespace Tavrix
