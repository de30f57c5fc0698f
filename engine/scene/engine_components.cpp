/*
 * Turns template JSON into components, by registering one factory per type name on a
 * ComponentRegistry. MeshShape and Collider use a two-stage form: the outer lambda parses and
 * validates the fields, and the Maker it returns stamps the values onto each new component.
 * Rigidbody, CameraView, WorldLabel and Joint read their fields every time one is made. A Joint
 * also needs a second step after the build, because it refers to another object. Unknown kinds and
 * malformed lists throw std::invalid_argument, while a malformed colour falls back to a default.
 */
#include "engine/scene/engine_components.h"

#include "engine/core/json_reader.h"
#include "engine/path/path_component.h"
#include "engine/pool/instance_pool.h"
#include "engine/scene/camera_view.h"
#include "engine/scene/collider.h"
#include "engine/scene/joint.h"
#include "engine/scene/rigidbody.h"
#include "engine/scene/shape.h"
#include "engine/scene/templates.h"
#include "engine/scene/world_label.h"

#include <optional>
#include <stdexcept>

namespace engine {

// The match is exact and case-sensitive, so "Box" throws.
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
// Nothing for a colour that is not 3 or 4 numbers (the field then keeps its default).
std::optional<glm::vec4> ReadColor(const nlohmann::json& j) {
  if (!j.is_array() || (j.size() != 3 && j.size() != 4)) return std::nullopt;
  // Every element is checked before any is converted, so [1, "x", 0] gives nothing rather than a
  // half-read colour.
  for (auto& v : j)
    if (!JsonReal<float>(v)) return std::nullopt;
  // Three numbers mean opaque: [0.2, 0.4, 0.6] becomes (0.2, 0.4, 0.6, 1).
  return glm::vec4{j[0].get<float>(), j[1].get<float>(), j[2].get<float>(), j.size() == 4 ? j[3].get<float>() : 1.0f};
}

glm::vec4 JsonColor(const nlohmann::json& j, glm::vec4 fallback) { return ReadColor(j).value_or(fallback); }
}  // namespace

// Keeps both a handle and a plain pointer, since the handle goes stale when a pool bumps the
// object's generation. The pointer owns nothing and is usable only while the object exists.
void Joint::SetConnectedBody(GameObject& body) {
  connectedBody = body.GetHandle();
  _connectedPart = &body;
}

// Takes a fresh handle from the remembered object once the old one no longer resolves. A joint
// whose connectedBody was assigned directly has no remembered object and is left alone.
void Joint::OnSpawned() {
  if (_connectedPart && !connectedBody.Valid()) connectedBody = _connectedPart->GetHandle();
}

void RegisterEngineComponents(ComponentRegistry& registry) {
  // Shapes and colliders are most of a segment's components and refer to nothing: each template's
  // entries are read once and every copy gets the values.
  registry.RegisterPrepared("MeshShape", [](const nlohmann::json& f) -> ComponentRegistry::Maker {
    ShapeKind shape = ParseShapeKind(f.value("shape", std::string("box")));
    // An empty optional means the field was absent, so the Maker leaves MeshShape's own default in
    // place.
    std::optional<glm::vec3> size, offset;
    if (f.contains("size")) size = JsonVec3(f["size"], glm::vec3(1));
    if (f.contains("offset")) offset = JsonVec3(f["offset"]);
    std::optional<glm::vec4> colorValue;
    if (f.contains("color")) colorValue = ReadColor(f["color"]);
    float width = f.value("width", 1.0f);
    bool isStatic = f.value("static", false);
    std::vector<glm::vec3> points;
    if (auto it = f.find("points"); it != f.end())
      for (auto& p : *it) points.push_back(JsonVec3(p));
    // Captures by value, so the Maker does not depend on the JSON after this returns. Each shape
    // gets its own copy of the points.
    return [=] {
      auto m = std::make_unique<MeshShape>();
      m->shape = shape;
      if (size) m->size = *size;
      if (offset) m->offset = *offset;
      if (colorValue) m->color = *colorValue;
      m->width = width;
      m->isStatic = isStatic;
      m->points = points;
      return m;
    };
  });
  registry.RegisterPrepared("Collider", [](const nlohmann::json& f) -> ComponentRegistry::Maker {
    ColliderShape kind;
    std::string shape = f.value("shape", std::string("box"));
    if (shape == "box") kind = ColliderShape::Box;
    else if (shape == "sphere") kind = ColliderShape::Sphere;
    else if (shape == "capsule") kind = ColliderShape::Capsule;
    else throw std::invalid_argument("unknown collider shape \"" + shape + "\"");
    std::optional<glm::vec3> center, size;
    if (f.contains("center")) center = JsonVec3(f["center"]);
    if (f.contains("size")) size = JsonVec3(f["size"], glm::vec3(1));
    bool isTrigger = f.value("isTrigger", false);
    return [=] {
      auto c = std::make_unique<Collider>();
      c->shape = kind;
      if (center) c->center = *center;
      if (size) c->size = *size;
      c->isTrigger = isTrigger;
      return c;
    };
  });
  registry.Register("Rigidbody", [](const nlohmann::json& f, TemplateContext&) {
    auto r = std::make_unique<Rigidbody>();
    // The component's current value is the fallback, so defaults live in the class: without "mass"
    // it stays 1, and without "isKinematic" it stays true.
    r->mass = f.value("mass", r->mass);
    r->isKinematic = f.value("isKinematic", r->isKinematic);
    r->useGravity = f.value("useGravity", r->useGravity);
    r->drag = f.value("drag", r->drag);
    r->angularDrag = f.value("angularDrag", r->angularDrag);
    return r;
  });
  registry.Register("CameraView", [](const nlohmann::json& f, TemplateContext&) {
    auto c = std::make_unique<CameraView>();
    c->isMain = f.value("isMain", c->isMain);
    c->orthographic = f.value("orthographic", c->orthographic);
    c->fieldOfView = f.value("fieldOfView", c->fieldOfView);
    c->orthographicSize = f.value("orthographicSize", c->orthographicSize);
    c->nearClip = f.value("nearClip", c->nearClip);
    c->farClip = f.value("farClip", c->farClip);
    // Layers are listed by number; a camera sees every layer but the hidden ones.
    if (auto it = f.find("hiddenLayers"); it != f.end()) {
      if (!it->is_array()) throw std::invalid_argument("hiddenLayers must be a list of layer numbers");
      for (auto& l : *it) {
        // The integer test must come first, as get<int> throws on a string. The range keeps the
        // shift below within 32 bits.
        if (!l.is_number_integer() || l.get<int>() < 0 || l.get<int>() > 31)
          throw std::invalid_argument("hiddenLayers must hold layer numbers 0 to 31");
        // Clears one bit per layer: from a mask of all ones, [0, 3] clears 1 and 8, leaving
        // 0xFFFFFFF6. Listing a layer twice changes nothing.
        c->cullingMask &= ~(1u << l.get<int>());
      }
    }
    if (auto it = f.find("viewport"); it != f.end()) {
      if (!it->is_array() || it->size() != 4) throw std::invalid_argument("viewport must be [x, y, w, h]");
      c->viewport = {(*it)[0].get<float>(), (*it)[1].get<float>(), (*it)[2].get<float>(), (*it)[3].get<float>()};
    }
    // A malformed colour keeps the current background without an error, unlike the two lists
    // above.
    if (f.contains("background")) c->background = JsonColor(f["background"], c->background);
    if (f.contains("enabled")) c->SetEnabled(f["enabled"].get<bool>());
    return c;
  });
  registry.Register("WorldLabel", [](const nlohmann::json& f, TemplateContext&) {
    auto l = std::make_unique<WorldLabel>();
    l->text = f.value("text", l->text);
    l->size = f.value("size", l->size);
    if (f.contains("color")) l->color = JsonColor(f["color"], l->color);
    if (f.contains("offset")) l->offset = JsonVec3(f["offset"]);
    return l;
  });
  registry.Register("Joint", [](const nlohmann::json& f, TemplateContext& ctx) {
    auto j = std::make_unique<Joint>();
    std::string kind = f.value("kind", std::string("ball"));
    if (kind == "ball") j->kind = JointType::Ball;
    else if (kind == "hinge") j->kind = JointType::Hinge;
    else if (kind == "fixed") j->kind = JointType::Fixed;
    else throw std::invalid_argument("unknown joint kind \"" + kind + "\"");
    if (f.contains("anchor")) j->anchor = JsonVec3(f["anchor"]);
    if (f.contains("axis")) j->axis = JsonVec3(f["axis"], j->axis);
    j->swingLimit = f.value("swingLimit", 0.0f);
    j->twistLimit = f.value("twistLimit", 0.0f);
    j->lower = f.value("lower", j->lower);
    j->upper = f.value("upper", j->upper);
    j->enableCollision = f.value("enableCollision", false);
    // The plain pointer stays good when the unique_ptr is returned, because only ownership moves.
    auto* raw = j.get();
    // The connected object may not exist yet while this one is being made, so the lookup waits.
    // The callback holds ctx and f by reference, so both must live until it runs.
    ctx.AfterBuild([raw, &ctx, &f] {
      // When nothing resolves, the joint is left without a connected body.
      if (auto* o = ctx.ResolveOptional(f, "connectedBody")) raw->SetConnectedBody(*o);
    });
    return j;
  });
  RegisterPathComponents(registry);
  RegisterPoolComponents(registry);
}

}  // namespace engine
