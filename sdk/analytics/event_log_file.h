#pragma once
// The event log of the local analytics and attribution back-ends: one JSON object a line
// (JSON Lines), appended and flushed line by line so a killed run keeps what it wrote. Objects keep
// their keys in the order they were written. Any thread (a lock keeps lines whole).
#include <nlohmann/json.hpp>

#include <filesystem>
#include <mutex>

namespace Tavrix {

class EventLogFile {
 public:
  explicit EventLogFile(std::filesystem::path file) : _file(std::move(file)) {}
  ~EventLogFile();
  EventLogFile(const EventLogFile&) = delete;
  EventLogFile& operator=(const EventLogFile&) = delete;

  // Adds "t" (the game's real seconds since start-up, as last published to the back-ends) in
  // front of the record's own fields and appends the line. A file that cannot be written is
  // logged once; the records are then lost, the game goes on. Only a regular file is written: a
  // FIFO or a device in its place is refused at once rather than blocking the game.
  void Write(const nlohmann::ordered_json& record);
  const std::filesystem::path& File() const { return _file; }

 private:
  std::filesystem::path _file;
  std::mutex _mutex;
  int _fd = -1;
  bool _failed = false;
};

}  // namespace Tavrix
