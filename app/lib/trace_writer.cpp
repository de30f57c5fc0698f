/*
 * Routes three world hooks, for the bus, the Observer and saves, into one shared state that stamps
 * each record and appends it to the file.
 */
#include "app/lib/trace_writer.h"

#include "engine/core/log.h"
#include "engine/scene/world.h"
#include "engine/store/data_folder.h"
#include "game/core/observer.h"

#include <any>

namespace curbside {

TraceWriter::TraceWriter(const std::string& path, engine::World& world)
    : _state(std::make_shared<State>(State{std::ofstream(path), &world.GetClock(), path})) {
  // Hooks hold only weak references, so they cannot keep the file open once the writer is gone.
  std::weak_ptr<State> weak = _state;
  world.Bus().SetTracer([weak](std::string_view name, const nlohmann::json& fields) {
    if (auto s = weak.lock()) s->Write(std::string(name), fields);
  });
  world.Service<Observer>().SetTracer([weak](const std::string& topic, const std::any& data) {
    auto s = weak.lock();
    if (!s) return;
    nlohmann::json f;
    // Any payload but an exact int or std::string leaves `f` null, which adds no fields to the
    // line.
    if (auto* i = std::any_cast<int>(&data)) f["data"] = *i;
    else if (auto* text = std::any_cast<std::string>(&data)) f["data"] = *text;
    s->Write(topic, f);
  });
  world.Data().Save().SetObserver([weak](const std::string& key, const nlohmann::json& value, bool ok) {
    if (auto s = weak.lock()) s->Write("Save", {{"key", key}, {"ok", ok}, {"value", value}});
  });
}

void TraceWriter::State::Write(const std::string& event, const nlohmann::json& fields) {
  nlohmann::json line = nlohmann::json::object();
  line["frame"] = clock->FrameCount();
  line["time"] = clock->Time();
  line["event"] = event;
  // Copied last, so a field named "frame", "time" or "event" replaces the stamp.
  for (auto& [k, v] : fields.items()) line[k] = v;
  if (failed) return;
  out << line.dump() << '\n';
  out.flush();
  if (!out) {
    // Latches, so the error is logged once and later records are dropped.
    failed = true;
    engine::Log::Error("Trace: cannot write {}; the trace is incomplete", path);
  }
}

}  // namespace curbside
