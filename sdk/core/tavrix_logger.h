#pragma once
// The SDK's log writer: every line carries the tag "[SDK]" so SDK output can be told from the
// game's. Whether a line is written at all is the caller's choice (mostly the debug flags of the
// settings). Any thread.
#include <exception>
#include <optional>
#include <string>
#include <string_view>

namespace Tavrix {

class TavrixLogger {
 public:
  static constexpr std::string_view Tag = "[SDK]";

  static void Log(std::string_view message);
  static void LogWarning(std::string_view message);
  static void LogError(std::string_view message);
  // Error level, with the exception's message.
  static void LogException(const std::exception& exception);
};

// A flag that may not be known yet, as the SDK's log lines print it: "True", "False" or nothing.
inline std::string OptionalText(const std::optional<bool>& v) { return v ? (*v ? "True" : "False") : ""; }

}  // namespace Tavrix
