/*
 * Turns a guest template's object tree into a flat list of shapes and draws that list on one
 * object. FromTemplate walks the tree once, and the resulting mesh can then be shared;
 * SetSharedMesh copies its parts into the skin's own MeshShapes.
 */
#include "game/delivery/guest_skin.h"

#include "engine/core/json_reader.h"
#include "engine/scene/game_object.h"
#include "engine/scene/templates.h"

#include <algorithm>
#include <stdexcept>

namespace curbside {
namespace {
void Collect(const nlohmann::json& node, glm::vec3 origin, bool isRoot, std::vector<GuestMeshPart>& out) {
  std::string name = node.value("name", std::string());
  // Returning here drops the limb together with everything below it.
  if (!isRoot && (name == "LegLeft" || name == "LegRight")) return;
  // The root's own position is ignored, so parts are relative to the model. Below it positions add
  // up: a child at (0, 1, 0) with a shape offset of (0, 0.5, 0) gives (0, 1.5, 0). Rotation and
  // scale in the tree are not applied.
  glm::vec3 here = isRoot ? origin : origin + engine::JsonVec3(node.value("position", nlohmann::json()));
  if (auto it = node.find("components"); it != node.end() && it->is_array())
    for (auto& c : *it) {
      if (c.value("type", std::string()) != "MeshShape") continue;
      GuestMeshPart p;
      p.shape = engine::ParseShapeKind(c.value("shape", std::string("box")));
      p.size = engine::JsonVec3(c.value("size", nlohmann::json()), glm::vec3(1));
      p.offset = here + engine::JsonVec3(c.value("offset", nlohmann::json()));
      // A colour that is too short or has a non-numeric entry leaves the part white; with three
      // entries alpha is 1.
      if (auto col = c.find("color"); col != c.end() && col->is_array() && col->size() >= 3 &&
                                      std::all_of(col->begin(), col->end(), [](auto& v) { return engine::JsonReal<float>(v).has_value(); }))
        p.color = {(*col)[0].get<float>(), (*col)[1].get<float>(), (*col)[2].get<float>(),
                   col->size() >= 4 ? (*col)[3].get<float>() : 1.0f};
      out.push_back(p);
    }
  if (auto it = node.find("children"); it != node.end() && it->is_array())
    for (auto& child : *it)
      if (child.is_object()) Collect(child, here, false, out);
}
}  // namespace

GuestMesh GuestMesh::FromTemplate(const nlohmann::json& tree, const std::string& name) {
  if (!tree.is_object()) throw std::invalid_argument("template " + name + " is not an object");
  GuestMesh mesh;
  mesh.name = name;
  Collect(tree, glm::vec3(0), true, mesh.parts);
  return mesh;
}

void GuestSkin::SetSharedMesh(std::shared_ptr<const GuestMesh> mesh) {
  _mesh = std::move(mesh);
  // The shape list only grows. Going from 7 parts to 5 rewrites the first five and disables the
  // last two, which stay ready for a larger outfit.
  size_t used = _mesh ? _mesh->parts.size() : 0;
  while (_shapes.size() < used) _shapes.push_back(&gameObject().AddComponent<engine::MeshShape>());
  for (size_t i = 0; i < _shapes.size(); ++i) {
    auto* s = _shapes[i];
    if (i >= used) {
      s->SetEnabled(false);
      continue;
    }
    const GuestMeshPart& p = _mesh->parts[i];
    s->shape = p.shape;
    s->size = p.size;
    s->offset = p.offset;
    s->color = p.color;
    s->Changed();
    s->SetEnabled(true);
  }
}

}  // namespace curbside
