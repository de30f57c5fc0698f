/*
 * Builds a world-space path from a component's authored points when it is asked for, and makes
 * such components from JSON templates. The path is cached: a query rebuilds it when the
 * transform's version or the component's own edit counter differs from the pair noted at the last
 * build.
 */
#include "engine/path/path_component.h"

#include "engine/scene/game_object.h"
#include "engine/scene/templates.h"

#include <algorithm>
#include <cctype>
#include <stdexcept>

namespace engine {

const Path& PathComponent::WorldPath() const {
  const Transform& t = transform();
  // The two counters catch different changes: moving the object shows in the transform's version,
  // while edited fields go unseen until Changed() raises _revision.
  if (!_built || _builtVersion != t.Version() || _builtRevision != _revision) {
    _world = Path(points, kind, closed, samplesPerSegment).Transformed(t.LocalToWorld());
    _built = true;
    _builtVersion = t.Version();
    _builtRevision = _revision;
  }
  return _world;
}

namespace {
PathKind ParsePathKind(std::string name) {
  // The lambda takes an unsigned char because std::tolower is undefined for negative values, which
  // a plain char can hold.
  std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::tolower(c); });
  if (name == "catmullrom") return PathKind::CatmullRom;
  if (name == "polyline" || name == "linear") return PathKind::Polyline;
  throw std::invalid_argument("unknown path kind \"" + name + "\"");
}
}  // namespace

void RegisterPathComponents(ComponentRegistry& registry) {
  registry.Register("Path", [](const nlohmann::json& f, TemplateContext&) {
    auto p = std::make_unique<PathComponent>();
    if (f.contains("kind")) p->kind = ParsePathKind(f["kind"].get<std::string>());
    p->closed = f.value("closed", false);
    p->samplesPerSegment = f.value("samplesPerSegment", Path::kDefaultSamplesPerSegment);
    if (p->samplesPerSegment < 1) throw std::invalid_argument("samplesPerSegment must be at least 1");
    if (auto it = f.find("points"); it != f.end()) {
      if (!it->is_array()) throw std::invalid_argument("\"points\" must be a list of [x, y, z]");
      for (auto& pt : *it) {
        if (!pt.is_array() || pt.size() != 3) throw std::invalid_argument("a path point is not [x, y, z]");
        p->points.push_back(JsonVec3(pt));
      }
    }
    return p;
  });
}

}  // namespace engine
