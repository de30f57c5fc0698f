/*
 * Passes events, user properties and ad revenue to the analytics service once that service has
 * said it is available. Initialize asks for readiness, OnDependencies records the answer on the
 * main thread, and ReportCompletion runs the waiting callbacks and then empties the queue through
 * LogEvent. LogEvent is the one gate: it either queues an event or converts its parameters and
 * sends it, depending on IsInitialized and _holdForQueue.
 */
#include "sdk/analytics/firebase_manager.h"

#include "sdk/analytics/event_utils.h"
#include "sdk/core/data_sdk_manager.h"
#include "sdk/core/main_thread_executor.h"
#include "sdk/core/tavrix_logger.h"

#include <fmt/format.h>

namespace Tavrix {
namespace {

// Space, and the range from tab to carriage return, which takes in line feed, vertical tab and
// form feed. The unsigned argument keeps bytes above 127 from turning negative.
bool IsWhite(unsigned char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

// Start of each UTF-8 character of the text.
std::vector<size_t> CharacterStarts(const std::string& text) {
  // UTF-8 continuation bytes have the form 10xxxxxx, so every other byte begins a character. A
  // two-byte letter such as é therefore adds one entry.
  std::vector<size_t> starts;
  for (size_t i = 0; i < text.size(); ++i)
    if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) starts.push_back(i);
  return starts;
}

}  // namespace

std::string FirebaseManager::LimitParamText(const std::string& text) {
  // A text of exactly 65 characters passes unchanged, outer white space included; trimming starts
  // at 66.
  if (CharacterStarts(text).size() <= static_cast<size_t>(LimitLengthParamValue)) return text;
  size_t begin = 0, end = text.size();
  while (begin < end && IsWhite(static_cast<unsigned char>(text[begin]))) ++begin;
  while (end > begin && IsWhite(static_cast<unsigned char>(text[end - 1]))) --end;
  std::string trimmed = text.substr(begin, end - begin);
  auto starts = CharacterStarts(trimmed);
  const size_t keep = LimitLengthParamValue - 1;
  // Trimming alone may be enough: 66 characters with two trailing spaces leave 64, which are
  // returned whole.
  if (starts.size() <= keep) return trimmed;
  // starts[keep] is the byte offset of the 65th character, so the cut keeps 64 whole characters.
  // The check above guarantees that this entry exists.
  return trimmed.substr(0, starts[keep]);
}

void FirebaseManager::Initialize(std::function<void()> onInitialized) {
  OnInitialized.Add(std::move(onInitialized));
  if (IsInitialized.value_or(false)) {
    TavrixLogger::LogWarning("FirebaseManager: Firebase was previously initialized");
    ReportCompletion();
  }
  CheckDependencies();
}

void FirebaseManager::CheckDependencies() {
  if (DataSdkManager::Analytics::IsDebugLogEnabled()) TavrixLogger::Log("FirebaseManager: Initializing");
  if (!service) {
    TavrixLogger::LogError("FirebaseManager: no analytics service was handed in");
    // Answers at once as unavailable, so the callbacks waiting in OnInitialized still run.
    OnDependencies(DependencyStatus::Unavailable);
    return;
  }
  // The answer may come after this component is gone, so the callbacks hold a handle instead of
  // this, and look the object up again on the main thread before using it.
  auto receiver = GetHandle();
  service->CheckAndFixDependenciesAsync([receiver](DependencyStatus status) {
    MainThreadExecutor::Execute(receiver, [receiver, status] {
      if (auto* self = receiver.As<FirebaseManager>().Get()) self->OnDependencies(status);
    });
  });
}

void FirebaseManager::OnDependencies(DependencyStatus status) {
  if (status != DependencyStatus::Available) {
    IsInitialized = false;
    TavrixLogger::LogError(
        fmt::format("FirebaseManager: Could not resolve all Firebase dependencies: {}", DependencyStatusName(status)));
  } else {
    // app has to be set before IsInitialized turns true, because LogEvent and SetUserProperty use
    // app with no check of their own once the flag is true.
    app = service;
    app->SetReportUncaughtExceptionsAsFatal(true);
    IsInitialized = true;
  }
  ReportCompletion();
}

void FirebaseManager::ReportCompletion() {
  if (DataSdkManager::Analytics::IsDebugLogEnabled())
    TavrixLogger::Log(std::string("FirebaseManager: Initialization ") +
                      (IsInitialized.value_or(false) ? "succeeded" : "failed"));
  // Events logged by the callbacks join the queue, so none goes out ahead of the queued ones.
  _holdForQueue = true;
  // IsInitialized is already final here, so callbacks can read the outcome. Those that log an
  // event reach the queue because of the flag around this call.
  OnInitialized.RunAndClear();
  _holdForQueue = false;
  SendQueuedEvents();
}

void FirebaseManager::SendQueuedEvents() {
  // The queue is moved out first because LogEvent may append to it. After a failed start each
  // event goes back into the emptied queue in the same order, so nothing is lost or sent.
  auto copy = std::move(_queuedEvents);
  _queuedEvents.clear();
  for (auto& e : copy) LogEvent(e.EventName, e.Params, false);
}

void FirebaseManager::LogEvent(const std::string& eventName, const Params& paramValues, bool isParamHasNumber) {
  if (!IsInitialized.value_or(false) || _holdForQueue) {
    // At the limit the new event is dropped and the older ones keep their places.
    if (static_cast<int>(_queuedEvents.size()) >= LimitQueuedEvents) {
      TavrixLogger::LogWarning(
          fmt::format("FirebaseManager:LogEvent: QueuedEvents has reached the limit of {}", LimitQueuedEvents));
      return;
    }
    if (DataSdkManager::Analytics::IsDebugLogEnabled())
      TavrixLogger::Log("FirebaseManager:LogEvent: Event is queued: " +
                        EventUtils::ConvertEventToString(eventName, paramValues));
    _queuedEvents.push_back({eventName, paramValues});
    return;
  }
  if (DataSdkManager::Analytics::IsDebugLogEnabled()) TavrixLogger::Log("FirebaseManager:LogEvent: " + EventUtils::ConvertEventToString(eventName, paramValues));
  std::vector<AnalyticsParameter> parameters;
  for (auto& [name, value] : paramValues) {
    // A null parameter is left out of what is sent, although the log line above still shows it.
    if (value.IsNull()) continue;
    // Numbers keep their type just when the caller asks for it; otherwise a level of 3 goes out as
    // the text "3".
    if (isParamHasNumber && value.IsInteger()) parameters.push_back({name, value.AsInteger()});
    else if (isParamHasNumber && value.IsFloating()) parameters.push_back({name, value.AsDouble()});
    else parameters.push_back({name, LimitParamText(value.ToInvariantString())});
  }
  app->LogEvent(eventName, parameters);
}

void FirebaseManager::LogAdRevenue(double revenue, const std::string& currency, AdNetwork adPlatform,
                                   const std::string& adSource, const std::string& adUnit,
                                   const std::string& adFormat) {
  LogEvent("ad_impression",
           {{"ad_platform", AdNetworkName(adPlatform)},
            {"ad_source", adSource},
            {"ad_unit_name", adUnit},
            {"ad_format", adFormat},
            {"currency", currency},
            {"value", revenue}},
           true);
}

// Properties are not queued as events are: one set before the service is ready is logged as an
// error and dropped.
void FirebaseManager::SetUserProperty(const std::string& name, const std::string& value) {
  std::string text = "FirebaseManager:SetProperty: {" + name + ":" + value + "}";
  if (DataSdkManager::Analytics::IsDebugLogEnabled()) TavrixLogger::Log(text);
  if (IsInitialized.value_or(false)) {
    app->SetUserProperty(name, value);
    return;
  }
  TavrixLogger::LogError(text + " was failed:  Firebase is not Initialized");
}

}  // namespace Tavrix
