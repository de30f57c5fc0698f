/*
 * Measures game balance by running the game itself many times and summing up the traces. RunReport
 * lists one run for each level, bot and seed, Spawn starts each as a headless child process in a
 * folder of its own, and MeasureTrace reduces the trace it leaves to one ReportRow. Once the
 * children are done, ReportCsv writes the rows as they are, while ReportHtml groups them by level
 * into a table and SVG charts. The runs share nothing but the program and the environment, so
 * several can go at once.
 */
#include "app/lib/report.h"

#include "app/lib/game_session.h"
#include "engine/core/log.h"
#include "game/core/game_manager.h"
#include "game/data/player_data.h"

#include <fmt/format.h>

#include <fcntl.h>
#include <sched.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

extern char** environ;

namespace curbside {
namespace {
namespace fs = std::filesystem;

// These words are passed to --autoplay and matched against the rows later. Their order matters
// too: Chart draws index 0 as the left, careful mark and index 1 as the right, reckless one.
constexpr const char* kBots[] = {"careful", "reckless"};

// How many children may run at once, at least 1. The environment variable wins when it starts with
// a positive number, capped at 256; atoi gives 0 for plain text, which leads to the warning and
// the fallback.
int ReportJobs() {
  if (const char* text = std::getenv("CURBSIDE_JOBS")) {
    int jobs = std::atoi(text);
    if (jobs >= 1) return std::min(jobs, 256);
    engine::Log::Warning("Report: CURBSIDE_JOBS \"{}\" is not a positive number; using the cores this process may use",
                         text);
  }
  // The affinity mask counts the cores this process is allowed to use, which can be fewer than the
  // machine has.
  cpu_set_t set;
  CPU_ZERO(&set);
  if (sched_getaffinity(0, sizeof(set), &set) == 0) return std::max(1, CPU_COUNT(&set));
  return 1;
}

// With exceptions off, a line that does not parse becomes a discarded value, which is no object
// and is dropped. A run cut off in the middle of a line thus loses only that line, and a missing
// file gives an empty list.
std::vector<nlohmann::json> ReadTraceLines(const fs::path& path) {
  std::vector<nlohmann::json> lines;
  std::ifstream in(path);
  std::string line;
  while (std::getline(in, line)) {
    auto j = nlohmann::json::parse(line, nullptr, /*allow_exceptions=*/false);
    if (j.is_object()) lines.push_back(std::move(j));
  }
  return lines;
}

std::string Tail(const fs::path& path, size_t lines) {
  std::ifstream in(path);
  std::vector<std::string> all;
  std::string line;
  while (std::getline(in, line)) all.push_back(line);
  std::string out;
  // With 8 lines and 5 wanted this starts at index 3; a shorter file is taken whole, as the
  // subtraction would wrap around on the unsigned size.
  for (size_t i = all.size() > lines ? all.size() - lines : 0; i < all.size(); ++i) out += "  " + all[i] + "\n";
  return out;
}

// One planned run: level, bot and seed are filled in first and the measured values replace the row
// when it ends. The pid is -1 until the child has started.
struct Run {
  ReportRow row;
  fs::path folder;
  pid_t pid = -1;
};

// Starts one child without waiting for it. Data, trace and log all lie under run.folder, so
// parallel runs cannot collide and one remove_all clears them. False means that no child exists,
// and the caller must not wait for it.
bool Spawn(const std::string& program, const AppOptions& options, Run& run) {
  std::error_code ec;
  fs::create_directories(run.folder / "data", ec);
  std::vector<std::string> args = {program,
                                   "--headless",
                                   "--no-splash",
                                   "--autoplay",
                                   run.row.bot,
                                   "--level",
                                   std::to_string(run.row.level),
                                   "--seed",
                                   std::to_string(run.row.seed),
                                   "--data-dir",
                                   (run.folder / "data").string(),
                                   "--trace",
                                   (run.folder / "trace.jsonl").string(),
                                   "--frames",
                                   std::to_string(options.frames > 0 ? options.frames : kReportFrameBudget),
                                   "--stop-at-level-end"};
  // These pointers lead into the strings of `args`, which must stay alive and unchanged until
  // posix_spawn returns. The list has to end with a null pointer.
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  const std::string log = (run.folder / "log.txt").string();
  // The actions run in the child in this order: stdout must be open on the log before stderr is
  // made a copy of it.
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_adddup2(&actions, 1, 2);
  // posix_spawn returns the error number itself rather than setting errno, and it takes `program`
  // as a path without searching PATH.
  int rc = posix_spawn(&run.pid, program.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) {
    engine::Log::Error("Report: cannot start {}: {}", program, std::strerror(rc));
    run.pid = -1;
    return false;
  }
  return true;
}

// The report's page is XHTML-clean (every element closed, text escaped), so any XML reader takes it.
std::string Escape(const std::string& text) {
  // Single quotes pass unchanged, so an escaped text may stand in an attribute only between double
  // quotes.
  std::string out;
  for (char c : text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      default: out += c;
    }
  }
  return out;
}

// 1, 2 or 5 times a power of ten, at least `value`: an axis whose top reads well.
double NiceCeiling(double value) {
  // Written as a negation so that NaN lands here along with zero and negatives. The result is
  // always above 0, which Chart needs because it divides by it.
  if (!(value > 0)) return 1;
  // For 37 the power is 10; steps 1 and 2 give 10 and 20, too small, and step 5 gives 50. The
  // small tolerance below keeps a value such as 20 from being pushed to 50 by rounding error.
  double power = std::pow(10.0, std::floor(std::log10(value)));
  for (double step : {1.0, 2.0, 5.0, 10.0})
    if (step * power >= value - 1e-9) return step * power;
  return 10 * power;
}

std::string Number(double v) {
  // Values within a billionth of a whole number print without decimals: 3.0 gives "3", while 12.5
  // becomes "12.50" and is then trimmed to "12.5".
  if (std::abs(v - std::round(v)) < 1e-9) return fmt::format("{}", static_cast<long long>(std::llround(v)));
  auto text = fmt::format("{:.2f}", v);
  while (text.back() == '0') text.pop_back();
  return text;
}

// The key also serves as the section's id and the chart's data-measure attribute, so it must be
// unique and fit for both. `of` is a plain function pointer, so its lambdas cannot capture
// anything.
struct Measure {
  const char* key;
  const char* title;
  bool count;  // a sum over the runs (wins), not a mean
  double (*of)(const ReportRow&);
};

// The order is shared with the summary table, which prints the first five entries under its fixed
// headings. A new measure put before "wins" would shift those columns; one added at the end only
// gains a chart.
const Measure kMeasures[] = {
    {"seconds", "Game seconds to the end (mean)", false, [](const ReportRow& r) { return r.seconds; }},
    {"reward", "Reward paid (mean)", false, [](const ReportRow& r) { return double(r.reward); }},
    {"deliveries", "Deliveries (mean)", false, [](const ReportRow& r) { return double(r.deliveries); }},
    {"crashes", "Crashes (mean)", false, [](const ReportRow& r) { return double(r.crashes); }},
    {"continues", "Continues (mean)", false, [](const ReportRow& r) { return double(r.continues); }},
    {"wins", "Wins (count)", true, [](const ReportRow& r) { return r.result == "win" ? 1.0 : 0.0; }},
};

// Rewards of 10, 20 and 60 give a mean of 30, while two wins in three runs give a count of 2. No
// rows give 0 instead of a division by zero.
double Aggregate(const std::vector<const ReportRow*>& rows, const Measure& m) {
  if (rows.empty()) return 0;
  double sum = 0;
  for (auto* r : rows) sum += m.of(*r);
  return m.count ? sum : sum / static_cast<double>(rows.size());
}

constexpr const char* kBarColour = "#4a7fc1";
constexpr const char* kCarefulColour = "#e08a1e";
constexpr const char* kRecklessColour = "#b8322a";

// One chart: a bar a level (all its runs), with a mark for each bot across its half of the bar
// (careful left, reckless right), so equal values stay both in sight.
std::string Chart(const Measure& m, const std::map<int, std::vector<const ReportRow*>>& byLevel) {
  const double width = 640, height = 230, left = 56, right = 16, top = 16, bottom = 44;
  // Leaves a plot of 568 by 170 units inside the margins.
  const double plotW = width - left - right, plotH = height - top - bottom;
  struct Level {
    int level;
    double all;
    double bots[2];
  };
  std::vector<Level> levels;
  double top_ = 0;
  // The map is sorted by level, so the bars run from the lowest level to the highest.
  for (auto& [level, rows] : byLevel) {
    Level l{level, Aggregate(rows, m), {0, 0}};
    for (int b = 0; b < 2; ++b) {
      std::vector<const ReportRow*> mine;
      for (auto* r : rows)
        if (r->bot == kBots[b]) mine.push_back(r);
      l.bots[b] = Aggregate(mine, m);
    }
    // The marks count towards the top as well, since one bot's mean can lie above the bar: means
    // of 10 and 20 over equally many runs give a bar of 15, but the axis must reach 20.
    top_ = std::max({top_, l.all, l.bots[0], l.bots[1]});
    levels.push_back(l);
  }
  const double yMax = NiceCeiling(top_);
  // SVG's y grows downwards: 0 maps to 186, the bottom of the plot, and yMax to 16, its top.
  auto y = [&](double v) { return top + plotH - plotH * std::clamp(v / yMax, 0.0, 1.0); };
  const double slot = plotW / std::max<size_t>(1, levels.size());
  // Limits the labels to about twenty: 45 levels give ceil(2.25) = 3, so every third is named.
  // Without levels this is 0, but then the loop that divides by it does not run.
  const int labelEvery = static_cast<int>(std::ceil(levels.size() / 20.0));
  std::string svg = fmt::format(
      R"(<svg xmlns="http://www.w3.org/2000/svg" class="chart" data-measure="{}" width="{}" height="{}" viewBox="0 0 {} {}" role="img">)"
      "\n<title>{}</title>\n",
      m.key, width, height, width, height, Escape(m.title));
  // Axes and three guides: zero, half and the top.
  for (double f : {0.0, 0.5, 1.0}) {
    double gy = y(yMax * f);
    svg += fmt::format(R"(<line x1="{}" y1="{:.1f}" x2="{}" y2="{:.1f}" stroke="#cccccc" stroke-width="1"/>)" "\n", left,
                       gy, width - right, gy);
    svg += fmt::format(R"(<text x="{}" y="{:.1f}" font-size="11" text-anchor="end" fill="#222222">{}</text>)" "\n",
                       left - 6, gy + 4, Number(yMax * f));
  }
  for (size_t i = 0; i < levels.size(); ++i) {
    const auto& l = levels[i];
    const double x = left + slot * static_cast<double>(i);
    // A bar takes 60% of its slot and is centred in it. Ten levels give slots of 56.8, bars of
    // 34.1 and a gap of 11.4 on either side; with very many levels the width stops at 2.
    const double barW = std::max(2.0, slot * 0.6), barX = x + (slot - barW) / 2;
    const double barY = y(l.all);
    svg += fmt::format(
        R"(<rect class="bar" data-level="{}" data-value="{}" x="{:.1f}" y="{:.1f}" width="{:.1f}" height="{:.1f}" fill="{}"><title>level {}: {}</title></rect>)"
        "\n",
        l.level, Number(l.all), barX, barY, barW, top + plotH - barY, kBarColour, l.level, Number(l.all));
    for (int b = 0; b < 2; ++b) {
      // Each mark reaches 2 units beyond its outer edge of the bar and ends at the bar's middle,
      // so it stays visible when its value equals the bar's.
      double my = y(l.bots[b]);
      svg += fmt::format(
          R"(<line class="mark {}" data-level="{}" data-value="{}" x1="{:.1f}" y1="{:.1f}" x2="{:.1f}" y2="{:.1f}" stroke="{}" stroke-width="3"/>)"
          "\n",
          kBots[b], l.level, Number(l.bots[b]), b == 0 ? barX - 2 : barX + barW / 2, my,
          b == 0 ? barX + barW / 2 : barX + barW + 2, my, b == 0 ? kCarefulColour : kRecklessColour);
    }
    if (static_cast<int>(i) % labelEvery == 0)
      svg += fmt::format(R"(<text x="{:.1f}" y="{}" font-size="11" text-anchor="middle" fill="#222222">{}</text>)" "\n",
                         x + slot / 2, top + plotH + 16, l.level);
  }
  svg += fmt::format(R"(<text x="{}" y="{}" font-size="11" text-anchor="middle" fill="#222222">level</text>)" "\n",
                     left + plotW / 2, height - 8);
  svg += "</svg>\n";
  return svg;
}

}  // namespace

// Asks a live session, while MeasureTrace finds the same two states in a finished trace. Without a
// game manager the level does not count as ended.
bool LevelHasEnded(GameSession& session) {
  auto* gm = session.World().Get<GameManager>();
  if (!gm) return false;
  auto state = gm->GetCurrentGameState();
  return state == GameStates::End || state == GameStates::Lose;
}

// Walks the trace once, in order, up to the first End or Lose. The caller fills in level, bot and
// seed, which are not read from the trace. An empty trace gives "unfinished" with a reward of 0.
ReportRow MeasureTrace(const std::vector<nlohmann::json>& trace, int startMoney) {
  ReportRow row;
  row.result = "unfinished";
  int money = startMoney;
  bool reviving = false;
  for (const auto& line : trace) {
    const std::string event = line.value("event", "");
    // A line without a time keeps the previous one, so a run that never ends reports the time of
    // its last stamped line.
    row.seconds = line.value("time", row.seconds);
    // Each save carries the total money, not a gain, so only the last one before the end matters:
    // starting from 100 with a last save of 250, the reward is 150.
    if (event == "Save" && line.value("key", "") == "UserDataSave" && line.contains("value") && line["value"].is_object()) {
      money = line["value"].value("money", money);
    } else if (event == "OnCollisionWithObstacle" && line.value("isCrash", false)) {
      ++row.crashes;
    } else if (event == "OnGuestChangeStatus" && line.value("guestStatus", "") == "GetOff") {
      // Each guest who gets off adds one delivery, while an unloading event adds the number it
      // names.
      ++row.deliveries;
    } else if (event == "PackageUnloaded") {
      row.deliveries += line.value("delivered", 0);
    } else if (event == "OnChangeStateGame") {
      const std::string state = line.value("gameState", "");
      // A continue counts only when the game runs again after Revive. Revive followed by Lose adds
      // nothing, and a Run without a Revive before it is an ordinary start.
      if (state == "Revive") reviving = true;
      if (state == "Run" && reviving) {
        ++row.continues;
        reviving = false;
      }
      if (state == "End" || state == "Lose") {
        row.result = state == "End" ? "win" : "loss";
        // Whatever the trace holds after the result is left out of all the figures.
        break;
      }
    }
  }
  row.reward = money - startMoney;
  return row;
}

// The fields are joined without quoting, so the bot and result words must hold no comma or line
// break. A new column has to go into the heading and the format at the same position.
std::string ReportCsv(const std::vector<ReportRow>& rows) {
  std::string csv = "level,bot,seed,seconds,reward,deliveries,crashes,continues,result\n";
  for (auto& r : rows)
    csv += fmt::format("{},{},{},{:.3f},{},{},{},{},{}\n", r.level, r.bot, r.seed, r.seconds, r.reward, r.deliveries,
                       r.crashes, r.continues, r.result);
  return csv;
}

std::string ReportHtml(const std::vector<ReportRow>& rows, const AppOptions& options) {
  // Holds pointers into `rows`, which must not change while the page is being built.
  std::map<int, std::vector<const ReportRow*>> byLevel;
  for (auto& r : rows) byLevel[r.level].push_back(&r);
  std::string html =
      "<!DOCTYPE html>\n<html xmlns=\"http://www.w3.org/1999/xhtml\" lang=\"en\">\n<head>\n<meta charset=\"utf-8\"/>\n"
      "<title>Curbside balance report</title>\n<style>\n"
      "body { font-family: sans-serif; color: #222222; margin: 24px; }\n"
      "table { border-collapse: collapse; margin-bottom: 24px; }\n"
      "th, td { border: 1px solid #cccccc; padding: 2px 6px; text-align: right; font-size: 13px; }\n"
      "th { background: #eeeeee; }\n"
      ".legend span { display: inline-block; width: 14px; height: 10px; margin: 0 4px 0 12px; }\n"
      "section.measure { margin-bottom: 16px; }\n"
      "</style>\n</head>\n<body>\n";
  html += fmt::format("<h1>Curbside balance report</h1>\n<p>Levels {} to {}, the careful and the reckless bot, seeds 1 to {}: "
                      "{} runs, each from a fresh data folder, at most {} frames (1/60 s each). A run's row in report.csv "
                      "replays with <code>curbside --headless --no-splash --autoplay BOT --level N --seed S</code>; the splash is left out, so "
                      "a level's seconds count from the game scene's start.</p>\n",
                      options.levelsFrom, options.levelsTo, options.seeds, rows.size(),
                      options.frames > 0 ? options.frames : kReportFrameBudget);
  html += "<h2>Levels</h2>\n<table class=\"summary\">\n<tr><th>level</th><th>bot</th><th>runs</th><th>wins</th>"
          "<th>losses</th><th>unfinished</th><th>failed</th><th>seconds</th><th>reward</th><th>deliveries</th>"
          "<th>crashes</th><th>continues</th></tr>\n";
  for (auto& [level, all] : byLevel) {
    // Both bots get a table row for every level, even one without runs, which then shows zeros.
    for (const char* bot : kBots) {
      std::vector<const ReportRow*> mine;
      for (auto* r : all)
        if (r->bot == bot) mine.push_back(r);
      // Wins, losses, unfinished and failed are separate results, so the four columns add up to
      // the number of runs. The means beside them cover all of these runs, whatever their result.
      auto count = [&](const char* result) {
        return std::count_if(mine.begin(), mine.end(), [&](auto* r) { return r->result == result; });
      };
      html += fmt::format("<tr class=\"level\" data-level=\"{}\" data-bot=\"{}\"><td>{}</td><td>{}</td><td>{}</td><td>{}</td>"
                          "<td>{}</td><td>{}</td><td>{}</td>",
                          level, bot, level, bot, mine.size(), count("win"), count("loss"), count("unfinished"),
                          count("failed"));
      for (int i = 0; i < 5; ++i) html += "<td>" + Number(Aggregate(mine, kMeasures[i])) + "</td>";
      html += "</tr>\n";
    }
  }
  html += "</table>\n<h2>Charts</h2>\n";
  html += fmt::format("<p class=\"legend\">Bar: all runs of the level;<span style=\"background: {}\"></span>careful"
                      "<span style=\"background: {}\"></span>reckless</p>\n",
                      kCarefulColour, kRecklessColour);
  for (const auto& m : kMeasures) {
    html += fmt::format("<section class=\"measure\" id=\"{}\">\n<h3>{}</h3>\n", m.key, Escape(m.title));
    html += Chart(m, byLevel);
    html += "</section>\n";
  }
  html += "</body>\n</html>\n";
  return html;
}

// Returns 1 when the files or the working folder cannot be made or written, or when at least one
// run failed. In that last case the report is still written, with the failed runs marked.
int RunReport(const AppOptions& options, const std::string& program) {
  const fs::path dir = options.report;
  std::error_code ec;
  fs::create_directories(dir, ec);
  const fs::path csvPath = dir / "report.csv", htmlPath = dir / "report.html";
  // Both files are opened before any run: a folder that refuses them fails now, not after the
  // runs. Nothing else in the folder is touched.
  std::ofstream csvOut(csvPath, std::ios::trunc), htmlOut(htmlPath, std::ios::trunc);
  if (!csvOut || !htmlOut) {
    std::fprintf(stderr, "curbside: cannot write the report in %s: %s\n", dir.string().c_str(),
                 ec ? ec.message().c_str() : std::strerror(errno));
    return 1;
  }
  std::string pattern = (fs::temp_directory_path(ec) / "curbside-report-XXXXXX").string();
  if (!::mkdtemp(pattern.data())) {
    std::fprintf(stderr, "curbside: cannot make a working folder for the report's runs\n");
    return 1;
  }
  const fs::path work = pattern;

  // The list is complete before the first child starts and does not grow after that, so the
  // indices in byPid and the references into it stay valid.
  std::vector<Run> runs;
  for (int level = options.levelsFrom; level <= options.levelsTo; ++level)
    for (const char* bot : kBots)
      for (int seed = 1; seed <= options.seeds; ++seed) {
        Run run;
        run.row.level = level;
        run.row.bot = bot;
        run.row.seed = static_cast<uint64_t>(seed);
        // The list's current size serves as the run's number, which gives each run a folder name
        // of its own.
        run.folder = work / fmt::format("run-{}", runs.size());
        runs.push_back(std::move(run));
      }
  const int jobs = ReportJobs();
  // Every run starts from an empty data folder, so a default PlayerData holds the money it begins
  // with.
  const int startMoney = PlayerData{}.money;
  engine::Log::Info("Report: {} runs, {} at a time", runs.size(), jobs);
  size_t next = 0, running = 0;
  bool failed = false;
  std::map<pid_t, size_t> byPid;
  // Also used for a run that could not be started: its trace is missing, so it gets an empty
  // measurement marked "failed". The log's tail must be read before the folder is removed at the
  // end.
  auto finish = [&](Run& run, bool ok) {
    ReportRow measured = MeasureTrace(ReadTraceLines(run.folder / "trace.jsonl"), startMoney);
    measured.level = run.row.level;
    measured.bot = run.row.bot;
    measured.seed = run.row.seed;
    if (!ok) {
      measured.result = "failed";
      failed = true;
      std::fprintf(stderr, "curbside: the report's run of level %d, %s bot, seed %llu failed:\n%s", run.row.level,
                   run.row.bot.c_str(), static_cast<unsigned long long>(run.row.seed), Tail(run.folder / "log.txt", 5).c_str());
    }
    run.row = measured;
    fs::remove_all(run.folder, ec);
  };
  // Fills the free places with new children, then waits for one to end, until none are left to
  // start or to wait for.
  while (next < runs.size() || running > 0) {
    while (next < runs.size() && running < static_cast<size_t>(jobs)) {
      Run& run = runs[next];
      if (Spawn(program, options, run)) {
        byPid[run.pid] = next;
        ++running;
      } else {
        finish(run, false);
      }
      ++next;
    }
    // With at least one place available, nothing running means that the rest all failed to start;
    // the loop's condition then ends it, and waitpid would have no child to wait for.
    if (running == 0) continue;
    int status = 0;
    pid_t pid = ::waitpid(-1, &status, 0);
    if (pid < 0) {
      // A signal interrupted the wait and no child was collected, so it waits again.
      if (errno == EINTR) continue;
      break;
    }
    auto it = byPid.find(pid);
    // waitpid(-1) reports any child of this process, so one that is not a run of the report is
    // passed over without freeing a place.
    if (it == byPid.end()) continue;
    --running;
    // A child ended by a signal has not exited normally and counts as failed, like one with a
    // nonzero exit code.
    finish(runs[it->second], WIFEXITED(status) && WEXITSTATUS(status) == 0);
    byPid.erase(it);
  }
  fs::remove_all(work, ec);

  std::vector<ReportRow> rows;
  // The rows keep the order of the list, by level, bot and seed, whatever order the children
  // finished in, so the number of jobs does not change the report's order.
  for (auto& run : runs) rows.push_back(run.row);
  csvOut << ReportCsv(rows);
  htmlOut << ReportHtml(rows, options);
  // Closing flushes the buffers, so a full disk may show only now; the streams are therefore
  // tested after it.
  csvOut.close();
  htmlOut.close();
  if (!csvOut || !htmlOut) {
    std::fprintf(stderr, "curbside: cannot write the report in %s\n", dir.string().c_str());
    return 1;
  }
  // Unfinished runs are mentioned in the summary line but do not change the exit code.
  int unfinished = static_cast<int>(std::count_if(rows.begin(), rows.end(), [](auto& r) { return r.result == "unfinished"; }));
  std::printf("curbside: report of %zu runs in %s and %s%s\n", rows.size(), csvPath.string().c_str(),
              htmlPath.string().c_str(), unfinished ? fmt::format(" ({} did not end within the frame budget)", unfinished).c_str() : "");
  return failed ? 1 : 0;
}

}  // namespace curbside
