/*
 * Fetches configuration values from a file or an http(s) address and serves them as text. Values
 * pass through stages: FetchAsync leads to FetchFromFile or CompleteFromHttp, TakeJson checks the
 * reply against the defaults and stores it as fetched, and ActivateAsync copies it to the active
 * set that GetValue reads. One mutex guards the defaults, both sets and the fetch result.
 * SetDefaultsAsync has to finish before a fetch is processed, since values are checked against the
 * defaults held at that moment.
 */
#include "sdk/analytics/local_remote_config_service.h"

#include "engine/core/json_reader.h"
#include "sdk/analytics/number_utils.h"
#include "sdk/core/backend_clock.h"
#include "sdk/core/tavrix_logger.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>


namespace Tavrix {
namespace {

// Doubles use the same conversion as fetched ones in TakeJson, so a reader gets the same form of
// text from either source.
std::string DefaultText(const RemoteValue& v) {
  if (auto* s = std::get_if<std::string>(&v)) return *s;
  if (auto* l = std::get_if<int64_t>(&v)) return NumberUtils::ConvertNumberToString(*l);
  if (auto* d = std::get_if<double>(&v)) return NumberUtils::ConvertNumberToString(*d);
  return std::get<bool>(v) ? "true" : "false";
}

// Why a fetched text cannot stand in for this default; empty when it can.
std::string Mismatch(const RemoteValue& def, const std::string& text) {
  if (std::holds_alternative<int64_t>(def) && !NumberUtils::ParseLong(text)) return "a whole number";
  if (std::holds_alternative<double>(def) && !NumberUtils::ParseDouble(text)) return "a number";
  // The second argument is the answer for a text that cannot be read. Such a text gives true in
  // one call and false in the other, while a readable one gives the same result twice.
  if (std::holds_alternative<bool>(def) &&
      NumberUtils::ConvertStringToBool(text, true) != NumberUtils::ConvertStringToBool(text, false))
    return "true or false";
  return "";
}

}  // namespace

LocalRemoteConfigService::LocalRemoteConfigService(std::string source, std::filesystem::path dataFolder,
                                                   double timeoutSeconds, bool failFetch)
    : _source(std::move(source)), _dataFolder(std::move(dataFolder)), _timeout(timeoutSeconds), _failFetch(failFetch) {}

std::string LocalRemoteConfigService::SourceForLog() const {
  return engine::net::Http::ForLog(_source);
}

void LocalRemoteConfigService::SetDefaultsAsync(std::map<std::string, RemoteValue> defaults,
                                                std::function<void()> done) {
  // The lambda is mutable because the captured defaults are moved out of it. The lock is released
  // before done runs, so done may call back into this object.
  BackendClock::Post(_worker, 0, [this, defaults = std::move(defaults), done = std::move(done)]() mutable {
    {
      std::lock_guard lock(_mutex);
      _defaults = std::move(defaults);
    }
    if (done) done();
  });
}

void LocalRemoteConfigService::FetchAsync(double, std::function<void(RemoteTaskStatus)> done) {
  // With the fail setting on, even an http(s) source takes the worker route below, where
  // FetchFromFile reports the failure without any request being sent. The cache expiration is
  // ignored, so each call fetches anew.
  if (!_failFetch && engine::net::Http::IsHttpUrl(_source)) {
    engine::net::HttpRequest request;
    request.url = _source;
    request.timeoutSeconds = _timeout;
    request.headers.emplace_back("Accept", "application/json");
    _http.SendAsync(request, [this, done = std::move(done)](engine::net::HttpResponse response) {
      RemoteTaskStatus status = CompleteFromHttp(response);
      if (done) done(status);
    });
    return;
  }
  BackendClock::Post(_worker, 0, [this, done = std::move(done)] {
    RemoteTaskStatus status = FetchFromFile();
    if (done) done(status);
  });
}

// Records a failed fetch, yet returns RanToCompletion: the task itself ended, and the failure is
// read from Info(). Clearing the fetched values means that a later ActivateAsync empties the
// active set too, leaving the defaults. It takes the mutex, so callers must not hold it.
RemoteTaskStatus LocalRemoteConfigService::Fail(const std::string& reason) {
  TavrixLogger::LogError(fmt::format("LocalRemoteConfigService: fetch from \"{}\" failed: {}", SourceForLog(), reason));
  std::lock_guard lock(_mutex);
  _fetched.clear();
  _fetchedRejected.clear();
  _info = RemoteFetchInfo{LastFetchStatus::Failure, reason};
  return RemoteTaskStatus::RanToCompletion;
}

RemoteTaskStatus LocalRemoteConfigService::FetchFromFile() {
  if (_failFetch) return Fail("the local remote-config service is set to fail");
  if (_source.empty()) {
    // Nothing published: the fetch succeeds with no values.
    std::lock_guard lock(_mutex);
    _fetched.clear();
    _fetchedRejected.clear();
    _info = RemoteFetchInfo{LastFetchStatus::Success, ""};
    return RemoteTaskStatus::RanToCompletion;
  }
  std::filesystem::path path(_source);
  // A source "remote.json" is read from the data folder, while an absolute path is used as it
  // stands.
  if (path.is_relative()) path = _dataFolder / path;
  auto read = engine::ReadJsonFile(path);
  // The source may be a mistyped address with a password in it: logged masked, like an address.
  if (read.missing) return Fail("there is no file " + engine::net::Http::ForLog(path.string()));
  if (!read) return Fail(fmt::format("{} is not valid JSON ({})", engine::net::Http::ForLog(path.string()), read.error));
  // The result of TakeJson is not needed: for a reply that is not an object it has already
  // recorded the failure through Fail, which also counts as a completed task.
  TakeJson(std::move(*read.value));
  return RemoteTaskStatus::RanToCompletion;
}

RemoteTaskStatus LocalRemoteConfigService::CompleteFromHttp(const engine::net::HttpResponse& response) {
  // Tested before completed because a time-out must return Faulted, whereas Fail would return
  // RanToCompletion.
  if (response.timedOut) {
    TavrixLogger::LogError(fmt::format("LocalRemoteConfigService: fetch from \"{}\" timed out after {} s",
                                       SourceForLog(), _timeout));
    std::lock_guard lock(_mutex);
    _fetched.clear();
    _fetchedRejected.clear();
    _info = RemoteFetchInfo{LastFetchStatus::Failure, "time-out"};
    return RemoteTaskStatus::Faulted;
  }
  if (!response.completed) return Fail(response.error);
  if (!response.Ok()) return Fail(fmt::format("the server answered with status {}", response.status));
  auto read = engine::ParseJson(response.body);
  if (!read) return Fail(fmt::format("the reply is not valid JSON ({})", read.error));
  TakeJson(std::move(*read.value));
  return RemoteTaskStatus::RanToCompletion;
}

bool LocalRemoteConfigService::TakeJson(nlohmann::json json) {
  if (!json.is_object()) {
    Fail("it is not a JSON object of keys and values");
    return false;
  }
  std::map<std::string, RemoteValue> defaults;
  {
    std::lock_guard lock(_mutex);
    // A copy lets the loop below convert and log without holding the lock.
    defaults = _defaults;
  }
  std::map<std::string, std::string> values;
  std::set<std::string> rejected;
  for (auto& [key, value] : json.items()) {
    std::string valueText;
    if (value.is_null()) {
      TavrixLogger::LogError(fmt::format("LocalRemoteConfigService: \"{}\" is null; it is left out", key));
      rejected.insert(key);
      continue;
    }
    // A text is taken without its JSON quotes, which dump would add: "win" is delivered as win, 3
    // as 3 and {"a":1} as {"a":1}.
    if (value.is_string()) valueText = value.get<std::string>();
    else if (value.is_boolean()) valueText = value.get<bool>() ? "true" : "false";
    else if (value.is_number_integer()) valueText = value.dump();
    else if (value.is_number_float()) valueText = NumberUtils::ConvertNumberToString(value.get<double>());
    else valueText = value.dump();  // nested JSON stays JSON text
    // Only keys with an in-app default are checked. With a whole-number default, the text "win" is
    // rejected; the same value under a key without a default is kept.
    if (auto d = defaults.find(key); d != defaults.end()) {
      std::string expected = Mismatch(d->second, valueText);
      if (!expected.empty()) {
        TavrixLogger::LogError(fmt::format(
            "LocalRemoteConfigService: \"{}\" has a value that is not {}; it is left out, the cached or default "
            "value stays",
            key, expected));
        rejected.insert(key);
        continue;
      }
    }
    values.emplace(key, std::move(valueText));
  }
  TavrixLogger::Log(fmt::format("LocalRemoteConfigService: fetched {} values from \"{}\"", values.size(), SourceForLog()));
  // Values, rejected keys and result are replaced under one lock, so no reader sees a new result
  // beside old values.
  std::lock_guard lock(_mutex);
  _fetched = std::move(values);
  _fetchedRejected = std::move(rejected);
  _info = RemoteFetchInfo{LastFetchStatus::Success, ""};
  return true;
}

std::optional<RemoteFetchInfo> LocalRemoteConfigService::Info() const {
  std::lock_guard lock(_mutex);
  return _info;
}

void LocalRemoteConfigService::ActivateAsync(std::function<void(bool)> done) {
  BackendClock::Post(_worker, 0, [this, done = std::move(done)] {
    bool changed;
    {
      std::lock_guard lock(_mutex);
      // Compared before the copy, and with the rejected keys included, since a key that becomes
      // unusable also changes what GetValue answers. The fetched set is copied, not moved, so
      // activating twice without a new fetch reports false the second time.
      changed = _active != _fetched || _activeRejected != _fetchedRejected;
      _active = _fetched;
      _activeRejected = _fetchedRejected;
    }
    if (done) done(changed);
  });
}

std::optional<std::string> LocalRemoteConfigService::GetValue(const std::string& key) const {
  std::lock_guard lock(_mutex);
  if (auto it = _active.find(key); it != _active.end()) return it->second;
  // This must come before the defaults. With a default of 5 and a published "abc", the key is in
  // the rejected set and the answer is empty; had the key been absent from the reply, the answer
  // would be "5".
  if (_activeRejected.count(key)) return std::nullopt;
  if (auto it = _defaults.find(key); it != _defaults.end()) return DefaultText(it->second);
  return std::nullopt;
}

std::vector<std::pair<std::string, std::string>> LocalRemoteConfigService::ActiveFetchedValues() const {
  std::lock_guard lock(_mutex);
  // The copy holds fetched values only, sorted by key; defaults are not included.
  return {_active.begin(), _active.end()};
}

}  // namespace Tavrix
