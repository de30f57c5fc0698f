#include "sdk/analytics/event_log_file.h"
#include "sdk/mediation/local_mediation_service.h"

#include "engine/core/log.h"
#include "test_support/temp_dir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fcntl.h>
#include <fstream>
#include <future>
#include <sys/stat.h>
#include <unistd.h>

using namespace Tavrix;

namespace {
// Runs `work` and fails, instead of hanging the suite, if it has not returned within a few seconds:
// opening the FIFO for the other side then lets a blocked call go on.
void ReturnsWithoutBlocking(const std::filesystem::path& fifo, const std::function<void()>& work) {
  auto done = std::async(std::launch::async, work);
  if (done.wait_for(std::chrono::seconds(5)) == std::future_status::ready) return done.get();
  ADD_FAILURE() << "blocked on the FIFO " << fifo;
  int fd = ::open(fifo.c_str(), O_RDWR | O_NONBLOCK);
  done.wait();
  if (fd >= 0) ::close(fd);
}
}  // namespace

// A FIFO where the data folder's files should be (by accident or on purpose) blocked the start for
// good: the event log and the mediation script are read or written only as regular files.
TEST(DataFolderFiles, AFifoInPlaceOfAServiceFileIsRefusedAtOnce) {
  TempDir dir;
  auto log = dir / "analytics.jsonl";
  auto script = dir / "local_mediation.json";
  ASSERT_EQ(::mkfifo(log.c_str(), 0644), 0);
  ASSERT_EQ(::mkfifo(script.c_str(), 0644), 0);
  engine::LogCapture capture;
  ReturnsWithoutBlocking(log, [&] {
    EventLogFile file(log);
    file.Write({{"record", "event"}, {"name", "first"}});
    file.Write({{"record", "event"}, {"name", "second"}});
  });
  EXPECT_EQ(capture.Count("EventLogFile: cannot write"), 1);  // once, not per record
  ReturnsWithoutBlocking(script, [&] { LocalMediationScript::Load(script); });
  EXPECT_TRUE(capture.Contains(engine::LogLevel::Error, "local_mediation.json cannot be read (not a regular file)"));
}

// The ordinary case still appends one whole line per record, to a file that already has lines.
TEST(DataFolderFiles, TheEventLogAppendsOneLineARecord) {
  TempDir dir;
  auto path = dir / "analytics.jsonl";
  { std::ofstream(path) << "{\"kept\":1}\n"; }
  {
    EventLogFile file(path);
    file.Write({{"record", "event"}, {"name", "a"}});
    file.Write({{"record", "event"}, {"name", "b"}});
  }
  std::string text = ReadFileText(path);
  EXPECT_EQ(text.rfind("{\"kept\":1}\n", 0), 0u) << text;
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 3) << text;
  EXPECT_NE(text.find("\"name\":\"b\"}\n"), std::string::npos) << text;
}
