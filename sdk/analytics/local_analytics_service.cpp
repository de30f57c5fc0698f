/*
 * Checks events and user properties against the collection limits, then writes each as a JSON line
 * whether or not a limit was broken. LogEvent goes through CheckEvent, which passes broken rules
 * to Warn and the event's name to Keep; SetUserProperty uses Keep and Warn directly. The name sets
 * are filled from the names file in the constructor and grow through Keep, which hands each
 * addition to the file's writer. These sets have no lock, so the logging calls belong on one
 * thread; only the readiness answer comes from the worker.
 */
#include "sdk/analytics/local_analytics_service.h"

#include "sdk/core/backend_clock.h"
#include "sdk/core/tavrix_logger.h"

#include <fmt/format.h>

namespace Tavrix {
namespace {

// Characters as a reader counts them: UTF-8 code points (continuation bytes are not counted).
size_t Characters(const std::string& text) {
  size_t n = 0;
  // A UTF-8 continuation byte has 10 as its top two bits, so masking with 0xC0 gives 0x80 and adds
  // nothing. "é" is the bytes 0xC3 0xA9: the first adds 1, the second 0, so it counts as one
  // character.
  for (unsigned char c : text) n += (c & 0xC0) != 0x80;
  return n;
}

// Plain range comparisons do not depend on the locale, and a byte of a multi-byte character falls
// outside them, so a name with an accented letter is not well formed.
bool AsciiLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool AsciiDigit(char c) { return c >= '0' && c <= '9'; }

// A letter first, then letters, digits and underscores: the names every collector accepts.
bool WellFormedName(const std::string& name) {
  if (name.empty() || !AsciiLetter(name.front())) return false;
  for (char c : name)
    if (!AsciiLetter(c) && !AsciiDigit(c) && c != '_') return false;
  return true;
}

}  // namespace

LocalAnalyticsService::LocalAnalyticsService(std::shared_ptr<EventLogFile> log,
                                             std::shared_ptr<IRemoteConfigService> remoteConfig,
                                             double readyDelaySeconds, bool failReadiness, AnalyticsLimits limits,
                                             std::filesystem::path namesFile)
    : _log(std::move(log)), _remoteConfig(std::move(remoteConfig)), _readyDelay(readyDelaySeconds),
      _fail(failReadiness), _limits(limits) {
  if (!namesFile.empty()) {
    _names.emplace(std::move(namesFile), "analytics names");
    _names->UseWriter(&_writer);
    // The names of earlier runs must be in the sets before the first Keep, because Keep stores the
    // whole set and would otherwise replace the saved list with this run's names alone.
    LoadNames();
  }
}

LocalAnalyticsService::~LocalAnalyticsService() {
  // The last names handed to the writer reach the disk before it stops.
  if (_names) _names->WaitWritten();
}

void LocalAnalyticsService::LoadNames() {
  if (!_names->Load()) return;  // broken: moved aside and logged by the store; counting starts again
  auto read = [&](const char* key, std::set<std::string>& into) {
    const auto* list = _names->Find(key);
    if (!list) return;
    if (!list->is_array()) {
      TavrixLogger::LogError(fmt::format("LocalAnalyticsService: \"{}\" in {} is not a list; counting starts again",
                                         key, _names->File().string()));
      return;
    }
    // Entries that are not texts are skipped and duplicates merge in the set. The cap is not
    // applied here: a longer list is loaded whole, and Keep then accepts its names but no new
    // ones.
    for (const auto& e : *list)
      if (e.is_string()) into.insert(e.get<std::string>());
  };
  read("eventNames", _eventNames);
  read("userProperties", _userProperties);
}

bool LocalAnalyticsService::Keep(std::set<std::string>& seen, const char* key, const std::string& name, int cap) {
  // Known names are looked up before the cap is tested, so they still pass when the set is full.
  // With a cap of 2 and {a, b} seen, "a" gives true and "c" gives false; "c" is not inserted, so
  // it gives false again next time.
  if (seen.count(name)) return true;
  if (seen.size() >= static_cast<size_t>(cap)) return false;
  seen.insert(name);
  if (_names) {
    // The store holds the list as one value, so the full set is written again, in sorted order,
    // for each new name.
    _names->Set(key, nlohmann::json(seen));
    _names->FlushLater();
  }
  return true;
}

void LocalAnalyticsService::Warn(const std::string& what, const std::string& name, Rule rule, const std::string& text) {
  // emplace reports false for a pair that is already there, which is what limits a name and rule
  // to one warning. The stop flag is tested first so that nothing more is inserted once warnings
  // have ended.
  if (_warningsStopped || !_warned.emplace(name, rule).second) return;
  // The size is tested after the insertion: the 1000th distinct pair is still logged as usual, and
  // the 1001st writes the closing line instead.
  if (_warned.size() > kMaxWarnings) {
    // A stream of ever new names must not grow this set, or the log, without end.
    _warningsStopped = true;
    TavrixLogger::LogWarning(fmt::format(
        "LocalAnalyticsService: {} limit warnings written; no more are written in this run", kMaxWarnings));
    return;
  }
  TavrixLogger::LogWarning(
      fmt::format("LocalAnalyticsService: {} \"{}\" breaks a collection limit: {}; sent anyway", what, name, text));
}

void LocalAnalyticsService::CheckEvent(const std::string& name, const std::vector<AnalyticsParameter>& parameters) {
  const auto& l = _limits;
  // Warnings are keyed by the event's name, not the parameter's. Two parameters with overlong
  // names in the same event therefore give one warning, which names the first.
  auto warn = [&](Rule rule, const std::string& text) { Warn("event", name, rule, text); };
  if (Characters(name) > static_cast<size_t>(l.maxEventNameLength))
    warn(Rule::NameLength, fmt::format("name longer than {} characters", l.maxEventNameLength));
  if (!WellFormedName(name))
    warn(Rule::NameCharacters, "name must begin with a letter and hold only letters, digits and underscores");
  if (parameters.size() > static_cast<size_t>(l.maxParameters))
    warn(Rule::ParameterCount, fmt::format("more than {} parameters", l.maxParameters));
  for (const auto& p : parameters) {
    if (Characters(p.name) > static_cast<size_t>(l.maxParameterNameLength))
      warn(Rule::ParameterNameLength,
           fmt::format("parameter name \"{}\" longer than {} characters", p.name, l.maxParameterNameLength));
    // get_if gives null for a value that is not a text, so numbers skip the length test.
    const auto* text = std::get_if<std::string>(&p.value);
    if (text && Characters(*text) > static_cast<size_t>(l.maxStringValueLength))
      warn(Rule::StringValueLength,
           fmt::format("parameter \"{}\" has a text longer than {} characters", p.name, l.maxStringValueLength));
  }
  // This call also records the name, so it runs for every event, even one that has already broken
  // another rule.
  if (!Keep(_eventNames, "eventNames", name, l.maxEventNames))
    warn(Rule::EventNameCount, fmt::format("more than {} distinct event names an installation", l.maxEventNames));
}

void LocalAnalyticsService::CheckAndFixDependenciesAsync(std::function<void(DependencyStatus)> done) {
  BackendClock::Post(_worker, _readyDelay, [this, done = std::move(done)] {
    if (done) done(_fail ? DependencyStatus::Unavailable : DependencyStatus::Available);
  });
}

void LocalAnalyticsService::SetReportUncaughtExceptionsAsFatal(bool fatal) {
  // No crash reporter runs locally; an uncaught exception ends the run with the engine's own log.
  if (fatal) TavrixLogger::Log("LocalAnalyticsService: crash reports are not collected in local runs");
}

void LocalAnalyticsService::LogEvent(const std::string& name, const std::vector<AnalyticsParameter>& parameters) {
  CheckEvent(name, parameters);
  // Starting from an explicit object makes an event without parameters write {} rather than null.
  nlohmann::ordered_json params = nlohmann::ordered_json::object();
  // visit assigns the value in its own type, so the number 3 is written as 3 and not "3". If a
  // parameter name repeats, the last value wins in the first one's place.
  for (auto& p : parameters) std::visit([&](const auto& v) { params[p.name] = v; }, p.value);
  nlohmann::ordered_json record;
  record["service"] = "analytics";
  record["record"] = "event";
  record["name"] = name;
  record["params"] = std::move(params);
  if (_log) _log->Write(record);
}

void LocalAnalyticsService::SetUserProperty(const std::string& name, const std::string& value) {
  // A user property is held only to the count of distinct names; a name past it is warned about
  // and the record below is still written.
  if (!Keep(_userProperties, "userProperties", name, _limits.maxUserProperties))
    Warn("user property", name, Rule::UserPropertyCount,
         fmt::format("more than {} user properties an installation", _limits.maxUserProperties));
  nlohmann::ordered_json record;
  record["service"] = "analytics";
  record["record"] = "user_property";
  record["name"] = name;
  record["value"] = value;
  if (_log) _log->Write(record);
}

}  // namespace Tavrix
