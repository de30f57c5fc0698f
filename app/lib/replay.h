#pragma once
// --replay FILE: a recorded run played again, headless or (--watch) in the window.
#include "app/lib/app_options.h"
#include "app/lib/run_record.h"

#include <cstddef>

namespace curbside {

class GameSession;

// Plays a recording's frames into a session made from its header, one frame a call: the frame's
// real time, its drawable size, the input events in the order they came and the window's
// signals, then the step (none for a frame the window spent in the background).
class ReplayFrames {
 public:
  ReplayFrames(const RunRecord& record, GameSession& session);
  ~ReplayFrames();
  ReplayFrames(const ReplayFrames&) = delete;
  ReplayFrames& operator=(const ReplayFrames&) = delete;
  bool Done() const { return _next >= _record.frames.size(); }
  size_t Next() const { return _next; }
  void PlayNext();

 private:
  const RunRecord& _record;
  GameSession& _session;
  size_t _next = 0;
  double _realTime = 0;
  bool _recordedRealTime = false;
  std::optional<RecordSize> _size;
};

// The options the recorded run had, with the replay's own trace and data folder. False with the
// reason when the header lacks one of them.
bool ReplayOptions(const nlohmann::json& header, const AppOptions& cli, AppOptions& out, std::string& error);

// The whole replay: 0 when it played to its end, 2 (with one line on stderr) when the file is
// refused, 1 when the run itself could not start or write its trace.
int RunReplay(const AppOptions& cli);

}  // namespace curbside
