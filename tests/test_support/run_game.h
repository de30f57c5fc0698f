#pragma once
// Runs build/curbside as a child process and collects what it printed and its exit code.
#include <array>
#include <cstdio>
#include <fstream>
#include <string>
#include <sys/wait.h>
#include <vector>

#include <nlohmann/json.hpp>

// A data folder's remote config (remote_config.json) that lets the show policy pass every
// interstitial at once: for runs about something else than when ads may come.
inline constexpr const char* kNoInterstitialCadence =
    R"({"ad_inters_time_interval": "0", "ad_inters_time_reduce_reward": "0", "ad_inters_time_play_to_show": "0", )"
    R"("ad_inters_time_first_open_to_show": "0"})";

struct GameRun {
  int exitCode = -1;
  std::string output;
};

// Runs a shell command line with its error output joined to its output.
inline GameRun RunCommand(const std::string& command) {
  std::string cmd = command + " 2>&1";
  GameRun r;
  FILE* p = popen(cmd.c_str(), "r");
  if (!p) return r;
  std::array<char, 4096> buf;
  size_t n;
  while ((n = fread(buf.data(), 1, buf.size(), p)) > 0) r.output.append(buf.data(), n);
  int status = pclose(p);
  r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return r;
}

// `env` is put before the command, e.g. "CURBSIDE_ASSETS=/tmp/x".
inline GameRun RunGame(const std::string& args, const std::string& env = "") {
  return RunCommand((env.empty() ? "" : env + " ") + std::string(CURBSIDE_BINARY) + " " + args);
}

inline std::vector<nlohmann::json> ReadTrace(const std::string& path) {
  std::vector<nlohmann::json> lines;
  std::ifstream in(path);
  std::string line;
  while (std::getline(in, line))
    if (!line.empty()) lines.push_back(nlohmann::json::parse(line));
  return lines;
}
