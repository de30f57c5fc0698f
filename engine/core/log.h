#pragma once
// Process-wide logging. Lines go to the console and to any number of sinks (tests add one to read
// what was logged). Safe to call from any thread: SDK worker threads log too.
#include <fmt/format.h>

#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class LogLevel { Debug = 0, Info = 1, Warning = 2, Error = 3 };

struct LogRecord {
  LogLevel level;
  std::string text;
};

class Log {
 public:
  using Sink = std::function<void(const LogRecord&)>;

  static void Write(LogLevel level, std::string_view text);

  template <class... A>
  static void Debug(fmt::format_string<A...> f, A&&... a) { Write(LogLevel::Debug, fmt::format(f, std::forward<A>(a)...)); }
  template <class... A>
  static void Info(fmt::format_string<A...> f, A&&... a) { Write(LogLevel::Info, fmt::format(f, std::forward<A>(a)...)); }
  template <class... A>
  static void Warning(fmt::format_string<A...> f, A&&... a) { Write(LogLevel::Warning, fmt::format(f, std::forward<A>(a)...)); }
  template <class... A>
  static void Error(fmt::format_string<A...> f, A&&... a) { Write(LogLevel::Error, fmt::format(f, std::forward<A>(a)...)); }

  // Returns an id for RemoveSink. Sinks are called under the log lock: they must not log.
  static int AddSink(Sink sink);
  static void RemoveSink(int id);

  // Lines below this level are not printed to the console (sinks still get them).
  static void SetConsoleLevel(LogLevel level);
  static LogLevel ConsoleLevel();
};

// Collects every line logged while it lives. Test helper, also used by tools.
class LogCapture {
 public:
  LogCapture();
  ~LogCapture();
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  std::vector<LogRecord> Records() const;
  // True if any captured line contains the text (at the level, when one is given).
  bool Contains(std::string_view text) const;
  bool Contains(LogLevel level, std::string_view text) const;
  int Count(std::string_view text) const;
  void Clear();

 private:
  mutable std::mutex _mutex;
  std::vector<LogRecord> _records;
  int _sinkId;
};

}  // namespace engine
