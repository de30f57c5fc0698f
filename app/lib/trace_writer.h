#pragma once
// Writes one JSON object per line for every traced bus record, every Observer notification and
// every save, stamped with the frame and game time.
#include "engine/core/clock.h"

#include <nlohmann/json.hpp>

#include <fstream>
#include <string>

namespace curbside {

class TraceWriter {
 public:
  TraceWriter(const std::string& path, const engine::Clock& clock);
  ~TraceWriter();
  bool Ok() const { return static_cast<bool>(_out); }
  void Write(const std::string& event, const nlohmann::json& fields);

 private:
  std::ofstream _out;
  const engine::Clock& _clock;
};

}  // namespace curbside
