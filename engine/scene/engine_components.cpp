#include "engine/scene/engine_components.h"

#include "engine/path/path_component.h"
#include "engine/pool/instance_pool.h"
#include "engine/scene/collider.h"
#include "engine/scene/shape.h"
#include "engine/scene/templates.h"

#include <stdexcept>

namespace engine {

ShapeKind ParseShapeKind(const std::string& name) {
  if (name == "box") return ShapeKind::Box;
  if (name == "cylinder") return ShapeKind::Cylinder;
  if (name == "cone") return ShapeKind::Cone;
  if (name == "sphere") return ShapeKind::Sphere;
  if (name == "plane") return ShapeKind::Plane;
  if (name == "ribbon") return ShapeKind::Ribbon;
  throw std::invalid_argument("unknown shape \"" + name + "\"");
}

namespace {
glm::vec4 JsonColor(const nlohmann::json& j, glm::vec4 fallback) {
  if (!j.is_array() || (j.size() != 3 && j.size() != 4)) return fallback;
  return {j[0].get<float>(), j[1].get<float>(), j[2].get<float>(), j.size() == 4 ? j[3].get<float>() : 1.0f};
}
}  // namespace

void RegisterEngineComponents() {
  ComponentRegistry::Register("MeshShape", [](const nlohmann::json& f, TemplateContext&) {
    auto s = std::make_unique<MeshShape>();
    s->shape = ParseShapeKind(f.value("shape", std::string("box")));
    if (f.contains("size")) s->size = JsonVec3(f["size"], glm::vec3(1));
    if (f.contains("offset")) s->offset = JsonVec3(f["offset"]);
    if (f.contains("color")) s->color = JsonColor(f["color"], s->color);
    s->width = f.value("width", 1.0f);
    s->isStatic = f.value("static", false);
    if (auto it = f.find("points"); it != f.end())
      for (auto& p : *it) s->points.push_back(JsonVec3(p));
    return s;
  });
  ComponentRegistry::Register("Collider", [](const nlohmann::json& f, TemplateContext&) {
    auto c = std::make_unique<Collider>();
    std::string shape = f.value("shape", std::string("box"));
    if (shape == "box") c->shape = ColliderShape::Box;
    else if (shape == "sphere") c->shape = ColliderShape::Sphere;
    else if (shape == "capsule") c->shape = ColliderShape::Capsule;
    else throw std::invalid_argument("unknown collider shape \"" + shape + "\"");
    if (f.contains("center")) c->center = JsonVec3(f["center"]);
    if (f.contains("size")) c->size = JsonVec3(f["size"], glm::vec3(1));
    c->isTrigger = f.value("isTrigger", false);
    return c;
  });
  RegisterPathComponents();
  RegisterPoolComponents();
}

}  // namespace engine
