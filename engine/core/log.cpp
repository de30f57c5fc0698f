/*
 * Delivers each log line under one process-wide lock, to the console if its level passes and then
 * to the registered sinks in id order. LogCapture is such a sink: it registers on construction,
 * appends records to its own list and unregisters on destruction. Its list has a second mutex,
 * taken inside the log lock during a write, so code holding that mutex must not log.
 */
#include "engine/core/log.h"

#include <spdlog/sinks/stdout_color_sinks.h>
#include <spdlog/spdlog.h>

#include <atomic>
#include <map>

namespace engine {
namespace {

struct LogState {
  std::mutex mutex;
  std::map<int, Log::Sink> sinks;
  int nextId = 1;
  std::atomic<LogLevel> consoleLevel{LogLevel::Info};
  std::shared_ptr<spdlog::logger> console;

  LogState() {
    // stderr keeps stdout free for tools that print data; spdlog gives us colour and time stamps.
    console = spdlog::stderr_color_mt("curbside");
    console->set_pattern("%^%L %H:%M:%S.%e %v%$");
    // The logger itself lets every level through, which leaves consoleLevel as the only filter.
    // With spdlog's default of info, Debug lines would be dropped even after
    // SetConsoleLevel(Debug).
    console->set_level(spdlog::level::trace);
  }
};

LogState& State() {
  static LogState state;
  return state;
}

spdlog::level::level_enum ToSpd(LogLevel level) {
  switch (level) {
    case LogLevel::Debug: return spdlog::level::debug;
    case LogLevel::Info: return spdlog::level::info;
    case LogLevel::Warning: return spdlog::level::warn;
    case LogLevel::Error: return spdlog::level::err;
  }
  return spdlog::level::info;
}

}  // namespace

void Log::Write(LogLevel level, std::string_view text) {
  auto& s = State();
  std::lock_guard lock(s.mutex);
  if (level >= s.consoleLevel.load()) s.console->log(ToSpd(level), "{}", text);
  // Without sinks, the copy of the text into a record is skipped.
  if (s.sinks.empty()) return;
  LogRecord record{level, std::string(text)};
  for (auto& [id, sink] : s.sinks) sink(record);
}

int Log::AddSink(Sink sink) {
  auto& s = State();
  std::lock_guard lock(s.mutex);
  int id = s.nextId++;
  s.sinks.emplace(id, std::move(sink));
  return id;
}

void Log::RemoveSink(int id) {
  auto& s = State();
  std::lock_guard lock(s.mutex);
  s.sinks.erase(id);
}

void Log::SetConsoleLevel(LogLevel level) { State().consoleLevel = level; }
LogLevel Log::ConsoleLevel() { return State().consoleLevel.load(); }

LogCapture::LogCapture() {
  _sinkId = Log::AddSink([this](const LogRecord& r) {
    std::lock_guard lock(_mutex);
    _records.push_back(r);
  });
}

// RemoveSink waits for the log lock, so a write in progress finishes with this object before its
// members are destroyed.
LogCapture::~LogCapture() { Log::RemoveSink(_sinkId); }

std::vector<LogRecord> LogCapture::Records() const {
  std::lock_guard lock(_mutex);
  return _records;
}

// Takes no lock here because Count locks the same non-recursive mutex.
bool LogCapture::Contains(std::string_view text) const { return Count(text) > 0; }

bool LogCapture::Contains(LogLevel level, std::string_view text) const {
  std::lock_guard lock(_mutex);
  for (auto& r : _records)
    if (r.level == level && r.text.find(text) != std::string::npos) return true;
  return false;
}

int LogCapture::Count(std::string_view text) const {
  std::lock_guard lock(_mutex);
  int n = 0;
  for (auto& r : _records)
    if (r.text.find(text) != std::string::npos) ++n;
  return n;
}

void LogCapture::Clear() {
  std::lock_guard lock(_mutex);
  _records.clear();
}

}  // namespace engine
