/*
 * Registers a factory under each component name that templates may use. A factory creates its
 * component, copies the settings from the template's JSON fields and hands over ownership by
 * returning the pointer. A name that is already taken keeps its earlier factory.
 */
#include "sdk/services/services_components.h"

#include "sdk/services/internet_checker.h"
#include "sdk/services/other_games.h"
#include "sdk/services/popup_age_consent.h"
#include "sdk/services/popup_rating.h"

#include "engine/core/log.h"

namespace Tavrix {

void RegisterServiceComponents(engine::ComponentRegistry& registry) {
  if (!registry.Has("InternetCheckerObject"))
    registry.Register("InternetCheckerObject", [](const nlohmann::json& f, engine::TemplateContext&) {
      // A default passed to value() applies only when the key is absent; a key holding an
      // incompatible type makes the JSON library throw.
      auto c = std::make_unique<InternetCheckerObject>();
      c->hasOpenSettings = f.value("openSettings", true);
      c->hasCloseButton = f.value("closeButton", true);
      return c;
    });
  if (!registry.Has("PopupAgeConsent"))
    registry.Register("PopupAgeConsent", [](const nlohmann::json& f, engine::TemplateContext&) {
      auto c = std::make_unique<PopupAgeConsent>();
      PopupAgeConsent::Config config;
      config.timeStartShowSubmit = f.value("timeStartShowSubmit", 0.0f);
      config.isAutoHideAndDestroy = f.value("isAutoHideAndDestroy", true);
      config.minAnchorLeftBottom = f.value("minAnchorLeftBottom", 0.1f);
      config.minAnchorRightTop = f.value("minAnchorRightTop", -1.0f);
      config.matchSizePhone = f.value("matchSizePhone", 0.0f);
      config.matchSizeTablet = f.value("matchSizeTablet", 1.0f);
      c->Configure(config);
      return c;
    });
  if (!registry.Has("PopupRating"))
    registry.Register("PopupRating", [](const nlohmann::json& f, engine::TemplateContext&) {
      auto c = std::make_unique<PopupRating>();
      std::string type = f.value("typePopup", std::string("Star"));
      // An unknown type is logged but still gives a working popup: "Stars" falls back to Star.
      if (type != "Star" && type != "TwoButtons")
        engine::Log::Error("PopupRating: \"typePopup\" is \"{}\", not \"Star\" or \"TwoButtons\"; using Star", type);
      // The type has to be in place before Awake, which binds either the two answer buttons or the
      // stars by it.
      c->SetType(type == "TwoButtons" ? PopupRating::Type::TwoButtons : PopupRating::Type::Star);
      // No range check is needed here, as ResetPopup clamps the count to 0 to 5.
      c->SetCurrentNumStar(f.value("currentNumStar", 5));
      c->SetAutoHideAndDestroy(f.value("isAutoHideAndDestroy", true));
      return c;
    });
  if (!registry.Has("TextField"))
    registry.Register("TextField", [](const nlohmann::json& f, engine::TemplateContext&) {
      auto c = std::make_unique<TextField>();
      // When left empty, TextField::Awake takes the text of the "Placeholder" child instead.
      c->placeholder = f.value("placeholder", std::string());
      return c;
    });
  if (!registry.Has("OtherGames"))
    registry.Register("OtherGames", [](const nlohmann::json& f, engine::TemplateContext&) {
      auto c = std::make_unique<OtherGames>();
      c->SetTimeRefresh(f.value("timeRefresh", 15.0f));
      return c;
    });
}

}  // namespace Tavrix
