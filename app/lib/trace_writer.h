#pragma once
// Writes one JSON object per line for every traced bus record, every Observer notification and
// every save of one world, stamped with the frame and game time of its clock.
#include "engine/core/clock.h"

#include <nlohmann/json.hpp>

#include <fstream>
#include <memory>
#include <string>

namespace engine {
class World;
}

namespace curbside {

class TraceWriter {
 public:
  // Hooks into `world` (its data folder open). Either may go first: once the writer is gone the
  // world's hooks write nothing, and the writer never touches the world after construction.
  TraceWriter(const std::string& path, engine::World& world);
  // False once the file could not be opened or a line could not be written (a full disk): the
  // run then ends with an error instead of passing for a complete trace.
  bool Ok() const { return !_state->failed && static_cast<bool>(_state->out); }
  void Write(const std::string& event, const nlohmann::json& fields) { _state->Write(event, fields); }

 private:
  struct State {
    std::ofstream out;
    const engine::Clock* clock;
    std::string path;
    bool failed = false;
    void Write(const std::string& event, const nlohmann::json& fields);
  };
  std::shared_ptr<State> _state;
};

}  // namespace curbside
