#include "app/lib/trace_writer.h"

#include "engine/events/event_bus.h"
#include "engine/store/save_store.h"
#include "game/core/observer.h"

#include <any>

namespace curbside {

TraceWriter::TraceWriter(const std::string& path, const engine::Clock& clock) : _out(path), _clock(clock) {
  engine::EventBus::Global().SetTracer(
      [this](std::string_view name, const nlohmann::json& fields) { Write(std::string(name), fields); });
  Observer::Instance().SetTracer([this](const std::string& topic, const std::any& data) {
    nlohmann::json f;
    if (auto* i = std::any_cast<int>(&data)) f["data"] = *i;
    else if (auto* s = std::any_cast<std::string>(&data)) f["data"] = *s;
    Write(topic, f);
  });
  engine::SaveStore::SetObserver([this](const std::string& key, const nlohmann::json& value, bool ok) {
    Write("Save", {{"key", key}, {"ok", ok}, {"value", value}});
  });
}

TraceWriter::~TraceWriter() {
  engine::EventBus::Global().SetTracer(nullptr);
  Observer::Instance().SetTracer(nullptr);
  engine::SaveStore::SetObserver(nullptr);
}

void TraceWriter::Write(const std::string& event, const nlohmann::json& fields) {
  nlohmann::json line = nlohmann::json::object();
  line["frame"] = _clock.FrameCount();
  line["time"] = _clock.Time();
  line["event"] = event;
  for (auto& [k, v] : fields.items()) line[k] = v;
  _out << line.dump() << '\n';
  _out.flush();
}

}  // namespace curbside
