#pragma once
// --report DIR: the balance report. Each level of --levels is played from a fresh data folder by
// the careful and the reckless bot for seeds 1 to --seeds, headless, each run a process of its
// own (at most CURBSIDE_JOBS at once), and DIR gets report.csv (a row a run) and report.html
// (a summary a level and a chart a measure, inline SVG, nothing fetched).
#include "app/lib/app_options.h"

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

namespace curbside {

class GameSession;

// A run ends at its first level's end: won, or lost for good.
bool LevelHasEnded(GameSession& session);

// What one run came to, read from its trace.
struct ReportRow {
  int level = 0;
  std::string bot;   // "careful" or "reckless"
  uint64_t seed = 0;
  double seconds = 0;  // game seconds to the level's end (to the last frame when it did not end)
  int reward = 0;      // the saved balance's change
  int deliveries = 0;  // guests set down and parcels handed over
  int crashes = 0;
  int continues = 0;
  std::string result;  // "win", "loss", "unfinished" (the frame budget ran out) or "failed" (the run did not start)
};

// Reads a run's trace lines up to its first level's end. `startMoney` is the balance the run
// started with.
ReportRow MeasureTrace(const std::vector<nlohmann::json>& trace, int startMoney);

// The frames a run may take before its row is marked "unfinished" (--frames overrides it).
inline constexpr int64_t kReportFrameBudget = 18'000;  // five minutes of play

std::string ReportCsv(const std::vector<ReportRow>& rows);
std::string ReportHtml(const std::vector<ReportRow>& rows, const AppOptions& options);

// The whole report: 0 when every run played, 1 when DIR cannot be written or a run failed.
int RunReport(const AppOptions& options, const std::string& program);

}  // namespace curbside
