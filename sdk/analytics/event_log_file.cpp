/*
 * Turns a record into one line of JSON and appends it to a file that is opened on the first write.
 * The text is built before the lock is taken, so the lock covers just the file and the failure
 * flag.
 */
#include "sdk/analytics/event_log_file.h"

#include "sdk/core/backend_clock.h"
#include "sdk/core/tavrix_logger.h"

#include <fmt/format.h>

#include <cmath>

namespace Tavrix {

void EventLogFile::Write(const nlohmann::ordered_json& record) {
  nlohmann::ordered_json line;
  // Rounds to milliseconds: 0.21749 becomes 217.49, then 217, then 0.217.
  line["t"] = std::round(BackendClock::Now() * 1000.0) / 1000.0;
  for (auto& [key, value] : record.items()) line[key] = value;
  // Replace, never throw, on text that is not UTF-8: a bad parameter must not lose the line.
  std::string text = line.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
  std::lock_guard lock(_mutex);
  // The flag is never reset, so one failed open or write ends logging for this object.
  if (_failed) return;
  if (!_out.is_open()) {
    _out.open(_file, std::ios::app | std::ios::binary);
    if (!_out) {
      _failed = true;
      TavrixLogger::LogError(fmt::format("EventLogFile: cannot write {}; analytics records are not kept", _file.string()));
      return;
    }
  }
  _out << text << '\n';
  // Flushing here also brings a write error to light in time for the check below.
  _out.flush();
  if (!_out) {
    _failed = true;
    TavrixLogger::LogError(fmt::format("EventLogFile: writing {} failed; analytics records are not kept", _file.string()));
  }
}

}  // namespace Tavrix
