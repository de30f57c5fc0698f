#pragma once
// The remote-configuration service's local back-end. A fetch reads one JSON object, from an
// http(s) address (libcurl, with a time-out) or from a file (a relative path is taken from the
// data folder). Values may be texts, numbers, booleans, or nested JSON (kept as its text); each is
// delivered as text. A value whose in-app default is a number or a boolean but which does not
// read as one, and a null, are logged and left out; once activated, the service then offers no
// value for that key at all (not even its default), so the SDK's lookup goes on to the value
// cached from an earlier fetch and only then to the default.
// A missing file, an unreachable server, an error status, a reply that is not a JSON object, or
// the fail setting make the fetch fail (logged with the cause); a time-out faults the fetch task.
// Fetched values become active only through ActivateAsync.
//
// Answers come from its worker thread (the file reads and the activation are handed over through
// BackendClock, so they land on the same frame in every run) or, for an http(s) fetch, from the
// HTTP worker thread.
#include "engine/net/http.h"
#include "sdk/analytics/remote_config_service.h"
#include "sdk/core/service_thread.h"

#include <nlohmann/json.hpp>

#include <filesystem>
#include <map>
#include <mutex>
#include <set>

namespace Tavrix {

class LocalRemoteConfigService : public IRemoteConfigService {
 public:
  LocalRemoteConfigService(std::string source, std::filesystem::path dataFolder, double timeoutSeconds,
                           bool failFetch);

  void SetDefaultsAsync(std::map<std::string, RemoteValue> defaults, std::function<void()> done) override;
  void FetchAsync(double cacheExpirationSeconds, std::function<void(RemoteTaskStatus)> done) override;
  std::optional<RemoteFetchInfo> Info() const override;
  void ActivateAsync(std::function<void(bool changed)> done) override;
  std::optional<std::string> GetValue(const std::string& key) const override;
  std::vector<std::pair<std::string, std::string>> ActiveFetchedValues() const override;

  // The source as it appears in log lines: an address without its user information or its query
  // (which may carry a password or a token).
  std::string SourceForLog() const;

  // The two ends of a fetch, on the calling thread: reading the source file, or taking a finished
  // HTTP reply. FetchAsync calls them from its worker; the fuzz targets call them directly.
  RemoteTaskStatus FetchFromFile();
  RemoteTaskStatus CompleteFromHttp(const engine::net::HttpResponse& response);

 private:
  // Reads the JSON text into the fetched values; false (logged) when it is not a JSON object.
  bool TakeJson(nlohmann::json json);
  RemoteTaskStatus Fail(const std::string& reason);

  std::string _source;
  std::filesystem::path _dataFolder;
  double _timeout;
  bool _failFetch;
  mutable std::mutex _mutex;
  std::map<std::string, RemoteValue> _defaults;
  std::map<std::string, std::string> _fetched;
  std::map<std::string, std::string> _active;
  std::set<std::string> _fetchedRejected, _activeRejected;  // keys whose published value was unusable
  std::optional<RemoteFetchInfo> _info;
  // Threads last, the HTTP one very last: it may still hand work to the service thread while it stops.
  ServiceThread _worker{"LocalRemoteConfigService"};
  engine::net::HttpClient _http;
};

}  // namespace Tavrix
