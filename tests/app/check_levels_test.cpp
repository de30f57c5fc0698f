#include "test_support/run_game.h"
#include "test_support/temp_dir.h"

#include <gtest/gtest.h>

#include <fmt/format.h>

#include <filesystem>
#include <functional>
#include <sstream>

namespace fs = std::filesystem;

namespace check_levels_test {

const fs::path kShipped = fs::path(CURBSIDE_SOURCE_DIR) / "assets";

nlohmann::json ReadJson(const fs::path& file) { return nlohmann::json::parse(ReadFileText(file)); }
void WriteJson(const fs::path& file, const nlohmann::json& j) { std::ofstream(file) << j.dump(1); }

// The MainSegmentControl entry of a segment template, to edit in place.
void EditSegmentControl(const fs::path& assets, const std::string& name,
                        const std::function<void(nlohmann::json&)>& edit) {
  auto file = assets / "templates" / "segments" / (name + ".json");
  auto tree = ReadJson(file);
  for (auto& c : tree["components"])
    if (c["type"] == "MainSegmentControl") edit(c);
  WriteJson(file, tree);
}

// The first (level number, segment index) of the levels file that uses `type` with `direction`
// and is not a level's last segment (the last one needs no exit).
std::pair<int, int> FirstUse(const fs::path& assets, const std::string& type, const std::string& direction) {
  auto levels = ReadJson(assets / "levels" / "levels.json")["levelInfos"];
  for (size_t l = 0; l < levels.size(); ++l) {
    const auto& segs = levels[l]["segments"];
    for (size_t s = 0; s + 1 < segs.size(); ++s)
      if (segs[s]["segmentType"] == type && segs[s]["direction"] == direction)
        return {static_cast<int>(l) + 1, static_cast<int>(s)};
  }
  ADD_FAILURE() << "no level uses " << type << " " << direction;
  return {0, 0};
}

// A whole line equal to `line`, or, with a `tail`, one that begins with `line` and ends with `tail`.
bool HasLine(const std::string& output, const std::string& line, const std::string& tail = "") {
  std::istringstream lines(output);
  for (std::string l; std::getline(lines, l);) {
    if (tail.empty() ? l == line
                     : l.size() >= line.size() + tail.size() && l.rfind(line, 0) == 0 &&
                           l.compare(l.size() - tail.size(), tail.size(), tail) == 0)
      return true;
  }
  return false;
}

}  // namespace check_levels_test

using namespace check_levels_test;

// Each fault, made in a copy of the shipped assets, is printed as its exact line (file, level and
// segment where there are some) and fails the check.
TEST(CheckLevels, EachFaultInACopyOfTheShippedFilesPrintsItsLineAndExitsOne) {
  struct Case {
    const char* what;
    std::function<void(const fs::path&)> breakIt;
    std::function<std::string(const fs::path&)> line;  // from the copy, after the edit
    std::string tail = "";  // the line's end, when a count of the template's own comes between
  };
  const std::vector<Case> cases{
      {"a missing segment template",
       [](const fs::path& a) { fs::remove(a / "templates" / "segments" / "Connecting_02_LR.json"); },
       [](const fs::path& a) {
         auto [level, seg] = FirstUse(a, "Connecting_02_LR", "Left");
         return fmt::format("levels.json: level {} segment {}: template segments/Connecting_02_LR is missing or does "
                            "not parse",
                            level, seg);
       }},
      {"a missing exit anchor",
       [](const fs::path& a) {
         EditSegmentControl(a, "MainSegement_01_LRS", [](nlohmann::json& c) {
           c.erase("EndLeftPos");
           c.erase("EndStraightPos");  // else the Left exit falls back to it
         });
       },
       [](const fs::path& a) {
         auto [level, seg] = FirstUse(a, "MainSegement_01_LRS", "Left");
         return fmt::format("levels.json: level {} segment {}: template segments/MainSegement_01_LRS has no exit "
                            "anchor for Left nor a Straight one",
                            level, seg);
       }},
      {"a turn index past its polyline",
       [](const fs::path& a) {
         EditSegmentControl(a, "Connecting_02_LR", [](nlohmann::json& c) {
           for (auto key : {"idTurnCoordinatesleft", "idTurnCoordinatesRight"}) c[key] = {1, 500};
         });
       },
       [](const fs::path& a) {
         auto [level, seg] = FirstUse(a, "Connecting_02_LR", "Left");
         return fmt::format("levels.json: level {} segment {}: template segments/Connecting_02_LR: turn index 500 is "
                            "outside its route of ",
                            level, seg);
       },
       " points for exit Left"},
      {"a missing station",
       [](const fs::path& a) {
         // Still a pick-up segment, with one station fewer.
         EditSegmentControl(a, "Initial_Segment_01",
                            [](nlohmann::json& c) { c["pickUpPointActivities"] = {"@Exits/Right/PickUp_1"}; });
       },
       [](const fs::path& a) {
         auto [level, seg] = FirstUse(a, "Initial_Segment_01", "Right");
         return fmt::format(
             "levels.json: level {} segment {}: template segments/Initial_Segment_01 has no pick-up station for exit Right",
             level, seg);
       }},
      {"a city naming a level range past the levels file",
       [](const fs::path& a) {
         auto cities = ReadJson(a / "levels" / "cities.json");
         cities["dataCities"].back()["endLevel"] = 45;
         WriteJson(a / "levels" / "cities.json", cities);
       },
       [](const fs::path& a) {
         auto cities = ReadJson(a / "levels" / "cities.json")["dataCities"];
         auto levels = ReadJson(a / "levels" / "levels.json")["levelInfos"].size();
         return fmt::format("cities.json: city {}: level indices {}-45 run past the {} levels of levels.json (indices "
                            "0-{})",
                            cities.size() - 1, cities.back()["startLevel"].get<int>(), levels, levels - 1);
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    auto assets = dir / "assets";
    fs::copy(kShipped, assets, fs::copy_options::recursive);
    c.breakIt(assets);
    auto r = RunGame("--check-levels " + assets.string());
    EXPECT_EQ(r.exitCode, 1) << r.output;
    auto line = c.line(assets);
    EXPECT_TRUE(HasLine(r.output, line, c.tail)) << "wanted: " << line << "..." << c.tail << "\ngot:\n" << r.output;
  }
}

// The shipped assets pass, from the game's own folder and named as a folder; a folder that is not
// there is refused with status 2.
TEST(CheckLevels, TheShippedAssetsPass) {
  for (std::string args : {std::string("--check-levels"), "--check-levels " + kShipped.string()}) {
    SCOPED_TRACE(args);
    auto r = RunGame(args);
    EXPECT_EQ(r.exitCode, 0) << r.output;
    EXPECT_NE(r.output.find("check-levels: " + kShipped.string() + ": no problems"), std::string::npos) << r.output;
  }
  TempDir dir;
  auto r = RunGame("--check-levels " + (dir / "nowhere").string());
  EXPECT_EQ(r.exitCode, 2);
  EXPECT_NE(r.output.find("is not a folder"), std::string::npos) << r.output;
}

// The readers that log and go on (the SDK's settings, a template's component types, the price
// list against the catalogue) are problems for the checker too.
TEST(CheckLevels, SettingsTemplatesAndCataloguesAreCheckedToo) {
  TempDir dir;
  auto a = dir / "assets";
  fs::copy(kShipped, a, fs::copy_options::recursive);
  auto settings = ReadJson(a / "sdk" / "settings.json");
  settings["ADBREAK_TEMPLATE"] = "sdk/NoSuchBreak";
  WriteJson(a / "sdk" / "settings.json", settings);
  auto limits = ReadJson(a / "sdk" / "analytics_limits.json");
  limits["maxParameters"] = 0;
  WriteJson(a / "sdk" / "analytics_limits.json", limits);
  auto screen = ReadJson(a / "templates" / "GameUI" / "UIMap.json");
  screen["components"].push_back({{"type", "NoSuchWidget"}});
  WriteJson(a / "templates" / "GameUI" / "UIMap.json", screen);
  auto shop = ReadJson(a / "data" / "shop.json");
  shop["listCars"].erase(shop["listCars"].size() - 1);
  std::string unpriced = ReadJson(a / "data" / "car_collections.json")["listCars"].back()["ID"];
  WriteJson(a / "data" / "shop.json", shop);

  auto r = RunGame("--check-levels " + a.string());
  EXPECT_EQ(r.exitCode, 1) << r.output;
  for (const std::string& line :
       {std::string("settings.json: ADBREAK_TEMPLATE names the template sdk/NoSuchBreak, which does not exist"),
        std::string("templates/GameUI/UIMap.json: object UIMap: unknown component type NoSuchWidget"),
        fmt::format("shop.json: car {} of car_collections.json has no price", unpriced)})
    EXPECT_TRUE(HasLine(r.output, line)) << line << "\n" << r.output;
  EXPECT_NE(r.output.find("\"maxParameters\" that is not a whole number"), std::string::npos) << r.output;
}
