/*
 * Loads the shipped data through the game's own loaders and gathers the complaints as lines of
 * text in one shared vector. RunCheckLevels settles the assets root, fills a component registry in
 * a throw-away world, then lets the check functions append to that vector; what the loaders log as
 * errors joins it last. Data is cross-checked only when both sides could be read. The lines left
 * after duplicates are dropped are printed and decide the exit status.
 */
#include "app/lib/check_levels.h"

#include "engine/core/log.h"
#include "engine/path/path_component.h"
#include "engine/pool/instance_pool.h"
#include "engine/resources/resources.h"
#include "engine/scene/templates.h"
#include "engine/scene/world.h"
#include "engine/ui/widgets.h"
#include "game/boot/splash_manager.h"
#include "game/data/car_collections.h"
#include "game/data/data_fields.h"
#include "game/data/interior_collections.h"
#include "game/data/shop_scriptable.h"
#include "game/hazards/hazard_components.h"
#include "game/level/city_data.h"
#include "game/level/game_scene_components.h"
#include "game/level/level_check.h"
#include "game/level/level_data.h"
#include "game/level/segment_data.h"
#include "game/ui/screen_components.h"
#include "game/vehicle/vehicle_components.h"
#include "sdk/ads/ads_module.h"
#include "sdk/analytics/analytics_limits.h"
#include "sdk/analytics/remote_config_default_settings.h"
#include "sdk/core/sdk_settings.h"
#include "sdk/services/services_components.h"

#include <fmt/format.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <set>
#include <system_error>

namespace curbside {
namespace {

// The paths LevelController reads.
constexpr const char* kLevels = "levels/levels";
constexpr const char* kSegments = "levels/segments";
constexpr const char* kCities = "levels/cities";
constexpr const char* kShop = "data/shop";
constexpr const char* kCars = "data/car_collections";
constexpr const char* kInteriors = "data/interior_collections";

// Every type the game's worlds can build, so a template is judged as the game would read it.
void RegisterEveryComponent(engine::ComponentRegistry& registry) {
  // CheckComponentTypes asks this registry about the names it meets, so a component family left
  // out here would be reported as unknown wherever a template uses it.
  engine::RegisterUiComponents(registry);
  engine::RegisterPoolComponents(registry);
  engine::RegisterPathComponents(registry);
  RegisterGameSceneComponents(registry);
  RegisterHazardComponents(registry);
  RegisterRagdollComponent(registry);
  RegisterScreenComponents(registry);
  RegisterBootComponents(registry);
  Tavrix::AdsModule::RegisterComponents(registry);
  Tavrix::RegisterServiceComponents(registry);
}

// A loader that fails gives back an empty result, so a cross-check needs both sides present. With
// segments unreadable and levels fine, the cities are still compared with the levels.
void CheckLevelFiles(engine::World& world, std::vector<std::string>& errors) {
  auto levels = LevelData::Load(kLevels, errors);
  auto segments = SegmentData::Load(kSegments, errors);
  if (levels && segments) CheckLevels(world.GetTemplates(), *levels, *segments, ResourceFileLabel(kLevels), errors);
  auto cities = DataMap::Load(kCities, errors);
  if (levels && cities) CheckCities(*cities, *levels, ResourceFileLabel(kCities), ResourceFileLabel(kLevels), errors);
}

// The car list is read back from the world, where Load leaves it; the interiors have no
// cross-check and are loaded only for the problems the loader itself finds.
void CheckCatalogues(engine::World& world, std::vector<std::string>& errors) {
  auto shop = ShopScriptable::Load(kShop, errors);
  bool cars = CarCollections::Load(world, kCars, errors);
  InteriorCollections::Load(world, kInteriors, errors);
  // A car without a price entry can never be offered in the garage.
  if (shop && cars)
    for (const auto& car : world.Get<CarCollections>()->listCars)
      if (!shop->FindCar(car.ID))
        errors.push_back(fmt::format("{}: car {} of {} has no price", ResourceFileLabel(kShop), car.ID,
                                     ResourceFileLabel(kCars)));
}

// Every component type a template names must be one the game can build: an unknown one is
// skipped at run time and the screen or segment comes up without it.
void CheckComponentTypes(const engine::ComponentRegistry& registry, const nlohmann::json& node, const std::string& file,
                         const std::string& path, std::vector<std::string>& errors) {
  if (!node.is_object()) return;
  // Builds the slash-separated place an error names: child Play under Holder/Panel gives
  // Holder/Panel/Play, and a node without a name is reported under its parent's path.
  std::string here = path;
  if (auto name = node.find("name"); name != node.end() && name->is_string())
    here = path.empty() ? name->get<std::string>() : path + "/" + name->get<std::string>();
  if (auto comps = node.find("components"); comps != node.end() && comps->is_array())
    for (const auto& c : *comps) {
      auto type = c.is_object() ? c.find("type") : c.end();
      if (!c.is_object() || type == c.end() || !type->is_string())
        errors.push_back(fmt::format("{}: object {}: a component without a \"type\" name", file, here));
      else if (!registry.Has(type->get<std::string>()))
        errors.push_back(fmt::format("{}: object {}: unknown component type {}", file, here, type->get<std::string>()));
    }
  if (auto children = node.find("children"); children != node.end() && children->is_array())
    for (const auto& child : *children) CheckComponentTypes(registry, child, file, here, errors);
}

void CheckTemplates(engine::World& world, std::vector<std::string>& errors) {
  const auto files = engine::Resources::List("templates");
  // An empty list would leave the loop with nothing to check and the run would pass, so it counts
  // as a problem itself.
  if (files.empty()) errors.push_back("templates: none found");
  for (const auto& f : files) {
    if (!f.ends_with(".json")) continue;
    // Find takes the name without its extension: screens/Shop.json is looked up as screens/Shop.
    // The label puts folder and extension back for the message.
    auto rel = f.substr(0, f.size() - 5);
    std::string label = "templates/" + rel + ".json";
    const auto* tree = world.GetTemplates().Find(rel);
    if (!tree) errors.push_back(label + ": missing or not valid JSON");
    else CheckComponentTypes(world.Components(), *tree, label, "", errors);
  }
}

void CheckSdkFiles(std::vector<std::string>& errors) {
  // These readers log what is wrong and go on with defaults; the caller collects those lines.
  auto settings = Tavrix::SdkSettings::LoadFromResources();
  Tavrix::RemoteConfigDefaultSettings::LoadFromResources();
  Tavrix::AnalyticsLimits::LoadFromResources();
  // The pairs hold pointers into settings, so it has to outlive the loop. An empty name is passed
  // over; any other must have its file under templates/.
  for (auto [field, name] : {std::pair{"NETWORK_CHECK_NOTIFY_TEMPLATE", &settings.NETWORK_CHECK_NOTIFY_TEMPLATE},
                             {"SPLASH_LOADING_LITE_TEMPLATE", &settings.SPLASH_LOADING_LITE_TEMPLATE},
                             {"ADBREAK_TEMPLATE", &settings.ADBREAK_TEMPLATE},
                             {"AGE_CONSENT_TEMPLATE", &settings.AGE_CONSENT_TEMPLATE}})
    if (!name->empty() && !engine::Resources::Exists("templates/" + *name + ".json"))
      errors.push_back(fmt::format("settings.json: {} names the template {}, which does not exist", field, *name));
}

}  // namespace

int RunCheckLevels(const std::string& assetsDir) {
  if (!assetsDir.empty()) {
    std::error_code ec;
    if (!std::filesystem::is_directory(assetsDir, ec)) {
      std::fprintf(stderr, "curbside: --check-levels: \"%s\" is not a folder\n", assetsDir.c_str());
      return 2;
    }
    engine::Resources::SetRoot(std::filesystem::absolute(assetsDir, ec));
  } else if (const auto& problem = engine::Resources::Problem(); !problem.empty()) {
    // With no folder named, the game's own assets are used; a problem in finding them gives 1, as
    // 2 is kept for a bad argument.
    std::fprintf(stderr, "curbside: %s\n", problem.c_str());
    return 1;
  }

  std::vector<std::string> errors;
  {
    // What the readers log at error level is a problem too; nothing else reaches the console, so
    // each problem is printed once, in the form below.
    const auto consoleLevel = engine::Log::ConsoleLevel();
    // One above Error, so error lines stay off the console too; they are picked up through the
    // capture instead.
    engine::Log::SetConsoleLevel(static_cast<engine::LogLevel>(static_cast<int>(engine::LogLevel::Error) + 1));
    // Opened before the world, so that messages from registering and loading are recorded as well.
    engine::LogCapture capture;
    // The world only holds the registry, the templates read once and the catalogues: nothing runs.
    engine::World world;
    RegisterEveryComponent(world.Components());
    CheckLevelFiles(world, errors);
    CheckCatalogues(world, errors);
    CheckTemplates(world, errors);
    CheckSdkFiles(errors);
    for (const auto& r : capture.Records())
      if (r.level == engine::LogLevel::Error) errors.push_back(r.text);
    engine::Log::SetConsoleLevel(consoleLevel);
  }

  // The same problem can arrive from a loader's list and from its log line; the set lets the first
  // through, and walking the vector keeps the order of discovery.
  std::set<std::string> printed;
  for (const auto& e : errors)
    if (printed.insert(e).second) std::printf("%s\n", e.c_str());
  const std::string root = engine::Resources::Where();
  if (printed.empty()) {
    std::printf("check-levels: %s: no problems\n", root.c_str());
    return 0;
  }
  // The count is of distinct lines, and it goes to stderr so that stdout holds nothing but the
  // problems.
  std::fprintf(stderr, "check-levels: %s: %zu problems\n", root.c_str(), printed.size());
  return 1;
}

}  // namespace curbside
