// --report DIR: every row is the run its level, bot and seed replay to; the page is well-formed
// XHTML with a chart a measure and a bar a level, and a browser draws the bars; the folder keeps
// what else it holds, and one that cannot be written fails at once.
#include "engine/image/image.h"
#include "test_support/run_game.h"
#include "test_support/temp_dir.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <map>
#include <sstream>

namespace fs = std::filesystem;

namespace {

// Turns each data line into a map from header name to cell, so the tests read a column by name
// whatever its place. The cells are matched by position up to the shorter of header and line: a
// short line leaves its last names out of the map, and cells past the header are dropped.
std::vector<std::map<std::string, std::string>> ReadCsv(const fs::path& path) {
  std::istringstream in(ReadFileText(path));
  std::string line;
  std::vector<std::string> names;
  std::vector<std::map<std::string, std::string>> rows;
  // Splits at every comma and knows no quoting, so a cell can't hold a comma itself. "a,,b" gives
  // three cells, the middle one empty, but "a,b," gives two, as getline returns nothing after a
  // final comma.
  auto split = [](const std::string& text) {
    std::vector<std::string> cells;
    std::stringstream s(text);
    std::string cell;
    while (std::getline(s, cell, ',')) cells.push_back(cell);
    return cells;
  };
  if (std::getline(in, line)) names = split(line);
  while (std::getline(in, line)) {
    auto cells = split(line);
    std::map<std::string, std::string> row;
    for (size_t i = 0; i < names.size() && i < cells.size(); ++i) row[names[i]] = cells[i];
    rows.push_back(row);
  }
  return rows;
}

// Searches on from one character past each hit, so overlapping matches count too: "aa" is in "aaa"
// twice.
size_t Count(const std::string& text, const std::string& what) {
  size_t n = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

}  // namespace

TEST(BalanceReport, TwoLevelsBothBotsTwoSeedsMatchTheirRunsAndDrawABarALevel) {
  TempDir dir;
  // Level 21: the reckless bot with seed 2 crashes there and takes the continue.
  auto report = RunGame("--report " + (dir / "report").string() + " --levels 20-21 --seeds 2", "CURBSIDE_JOBS=2");
  ASSERT_EQ(report.exitCode, 0) << report.output;
  EXPECT_EQ(std::distance(fs::directory_iterator(dir / "report"), fs::directory_iterator()), 2) << "only its two files";
  auto rows = ReadCsv(dir / "report" / "report.csv");
  // 2 levels x 2 bots x 2 seeds. The size is asserted because an empty report would pass the loop
  // below without a check.
  ASSERT_EQ(rows.size(), 8u);
  int crashes = 0, continues = 0;
  for (auto& row : rows) {
    SCOPED_TRACE(row["level"] + " " + row["bot"] + " " + row["seed"]);
    // The same run, from its row: the balance it saved and the crashes its trace shows.
    auto folder = dir / ("run-" + row["level"] + row["bot"] + row["seed"]);
    // Each replay gets a data folder of its own, so no money saved by one run carries into the
    // next.
    auto run = RunGame("--headless --no-splash --autoplay " + row["bot"] + " --level " + row["level"] + " --seed " + row["seed"] +
                       " --frames 4000 --data-dir " + (folder / "data").string() + " --trace " + (folder / "t.jsonl").string());
    ASSERT_EQ(run.exitCode, 0) << run.output;
    int money = 0, crashed = 0;
    // Stays -1 with "unfinished" when the trace shows neither End nor Lose.
    double end = -1;
    std::string result = "unfinished";
    for (auto& line : ReadTrace((folder / "t.jsonl").string())) {
      const std::string event = line["event"];
      // Later saves overwrite earlier ones, so the balance is the last one saved before the
      // level's end.
      if (event == "Save" && line["key"] == "UserDataSave") money = line["value"]["money"];
      if (event == "OnCollisionWithObstacle" && line["isCrash"] == true) ++crashed;
      if (event == "OnChangeStateGame" && (line["gameState"] == "End" || line["gameState"] == "Lose")) {
        end = line["time"];
        result = line["gameState"] == "End" ? "win" : "loss";
        // Saves and crashes traced after the end must not count towards the row.
        break;
      }
    }
    EXPECT_EQ(row["reward"], std::to_string(money));
    EXPECT_EQ(row["crashes"], std::to_string(crashed));
    EXPECT_EQ(row["result"], result);
    EXPECT_NEAR(std::stod(row["seconds"]), end, 0.001);
    // The totals show that the chosen levels and seeds do crash and continue; without them, rows
    // of zeros could match and prove little.
    crashes += std::stoi(row["crashes"]);
    continues += std::stoi(row["continues"]);
  }
  EXPECT_GT(crashes, 0);
  EXPECT_GT(continues, 0);

  const auto page = dir / "report" / "report.html";
  const std::string html = ReadFileText(page);
  auto wellFormed = RunCommand("python3 -c 'import sys, xml.dom.minidom; xml.dom.minidom.parse(sys.argv[1])' " + page.string());
  EXPECT_EQ(wellFormed.exitCode, 0) << wellFormed.output;
  for (const char* measure : {"seconds", "reward", "deliveries", "crashes", "continues", "wins"})
    EXPECT_EQ(Count(html, std::string("data-measure=\"") + measure + "\""), 1u) << measure;
  // Six measures make six charts, and each chart has one bar for each of the two levels, hence six
  // bars a level.
  EXPECT_EQ(Count(html, "<svg "), 6u);
  EXPECT_EQ(Count(html, "<rect class=\"bar\" data-level=\"20\""), 6u);
  EXPECT_EQ(Count(html, "<rect class=\"bar\" data-level=\"21\""), 6u);
  // Any link, script or image address would add an "http" that is not part of a namespace
  // declaration, and the counts would differ.
  EXPECT_EQ(Count(html, "http"), Count(html, "xmlns=\"http://www.w3.org/")) << "the page fetches nothing";

  // Drawn by the distribution's browser: the bars' blue stands in two columns a chart.
  const auto shot = dir / "page.png";
  auto browser = RunCommand("chromium --headless --no-sandbox --disable-gpu --hide-scrollbars --user-data-dir=" +
                            (dir / "browser").string() + " --window-size=700,1700 --screenshot=" + shot.string() +
                            " file://" + page.string());
  ASSERT_TRUE(fs::exists(shot)) << "chromium (scripts/setup installs it) did not draw the page:\n" << browser.output;
  auto picture = engine::ReadImageFile(shot);
  ASSERT_TRUE(picture);
  // Counts the pixel rows that cross exactly two separate stretches of blue. A stretch starts
  // where a blue pixel follows one that is not: white, blue, blue, white, blue makes two.
  int rowsWithTwoBars = 0;
  for (int y = 0; y < picture->height; ++y) {
    int runs = 0;
    bool inBar = false;
    for (int x = 0; x < picture->width; ++x) {
      auto p = picture->Pixel(x, y);
      // Each channel may be off by up to 5, so red passes from 69 to 79 around 0x4a (74).
      bool blue = std::abs(p.r - 0x4a) < 6 && std::abs(p.g - 0x7f) < 6 && std::abs(p.b - 0xc1) < 6;
      if (blue && !inBar) ++runs;
      inBar = blue;
    }
    if (runs == 2) ++rowsWithTwoBars;
  }
  EXPECT_GT(rowsWithTwoBars, 100) << "no two bars side by side in " << shot;
}

TEST(BalanceReport, KeepsWhatElseTheFolderHoldsMarksUnendedRunsAndFailsOnAnUnwritableFolder) {
  TempDir dir;
  fs::create_directories(dir / "report");
  std::ofstream(dir / "report" / "notes.txt") << "the designer's notes";
  // Thirty frames end no level: each row says so instead of waiting.
  auto report = RunGame("--report " + (dir / "report").string() + " --levels 3 --seeds 1 --frames 30", "CURBSIDE_JOBS=2");
  ASSERT_EQ(report.exitCode, 0) << report.output;
  EXPECT_EQ(ReadFileText(dir / "report" / "notes.txt"), "the designer's notes");
  auto rows = ReadCsv(dir / "report" / "report.csv");
  // One level and one seed, run by both bots.
  ASSERT_EQ(rows.size(), 2u);
  for (auto& row : rows) EXPECT_EQ(row["result"], "unfinished");
  EXPECT_NE(report.output.find("2 did not end within the frame budget"), std::string::npos) << report.output;

  // A folder can't be created beneath a plain file, whatever rights the user running the test has.
  std::ofstream(dir / "plain") << "a file, not a folder";
  auto refused = RunGame("--report " + (dir / "plain" / "sub").string() + " --levels 1-2 --seeds 1");
  EXPECT_EQ(refused.exitCode, 1);
  EXPECT_NE(refused.output.find("curbside: cannot write the report in " + (dir / "plain" / "sub").string()), std::string::npos)
      << refused.output;
}
