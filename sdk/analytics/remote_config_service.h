#pragma once
// The remote-configuration service as the SDK uses it. Its operations answer on a service thread;
// the caller moves what it needs to the main thread (MainThreadExecutor).
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace Tavrix {

// A typed in-app default: text, 64-bit integer, double or bool.
using RemoteValue = std::variant<std::string, int64_t, double, bool>;

enum class RemoteTaskStatus { RanToCompletion, Faulted, Canceled };
enum class LastFetchStatus { Success, Failure, Pending };
std::string_view RemoteTaskStatusName(RemoteTaskStatus status);
std::string_view LastFetchStatusName(LastFetchStatus status);

struct RemoteFetchInfo {
  LastFetchStatus lastFetchStatus = LastFetchStatus::Pending;
  std::string failureReason;  // why the last fetch failed, for the log
};

class IRemoteConfigService {
 public:
  virtual ~IRemoteConfigService() = default;
  // Hands the service the typed in-app defaults; `done` runs on a service thread.
  virtual void SetDefaultsAsync(std::map<std::string, RemoteValue> defaults, std::function<void()> done) = 0;
  // Fetches the published values (kept apart until activated). `done` gets the task's end state on
  // a service thread; a fetch that ran but failed still completes, with the failure in Info().
  virtual void FetchAsync(double cacheExpirationSeconds, std::function<void(RemoteTaskStatus)> done) = 0;
  // What the last fetch did; nullopt when the service cannot say. Any thread.
  virtual std::optional<RemoteFetchInfo> Info() const = 0;
  // Makes the fetched values the active ones; `done` runs on a service thread with whether anything
  // changed.
  virtual void ActivateAsync(std::function<void(bool changed)> done) = 0;
  // The active text of a key: the activated fetched value, else the in-app default; nullopt when the
  // service has neither. Any thread.
  virtual std::optional<std::string> GetValue(const std::string& key) const = 0;
  // Every activated fetched value as text, in key order. Any thread.
  virtual std::vector<std::pair<std::string, std::string>> ActiveFetchedValues() const = 0;
};

}  // namespace Tavrix
