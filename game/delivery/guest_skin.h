#pragma once
// The seated passenger's look. A GuestMesh is the outfit of one guest template flattened into
// shapes in the model's space (the legs left out: they are hidden in the car); a GuestSkin draws
// one GuestMesh with the MeshShapes on its own object, reusing them when the mesh changes.
// Main thread only.
#include "engine/scene/component.h"
#include "engine/scene/shape.h"

#include <glm/glm.hpp>
#include <nlohmann/json.hpp>

#include <memory>
#include <string>
#include <vector>

namespace curbside {

struct GuestMeshPart {
  engine::ShapeKind shape = engine::ShapeKind::Box;
  glm::vec3 size{1};
  glm::vec3 offset{0};  // metres, in the model's space
  glm::vec4 color{1};
};

struct GuestMesh {
  std::string name;  // the template it was made from
  std::vector<GuestMeshPart> parts;

  // The shapes of a guest template (see tools/make_delivery_models.py), each placed by the
  // positions of the objects above it; the "LegLeft" and "LegRight" limbs are skipped. Throws
  // std::invalid_argument for a tree that is not a template.
  static GuestMesh FromTemplate(const nlohmann::json& tree, const std::string& name);
};

class GuestSkin : public engine::Component {
 public:
  // Shows `mesh`; nullptr draws nothing.
  void SetSharedMesh(std::shared_ptr<const GuestMesh> mesh);
  const std::shared_ptr<const GuestMesh>& SharedMesh() const { return _mesh; }

 private:
  std::shared_ptr<const GuestMesh> _mesh;
  std::vector<engine::MeshShape*> _shapes;
};

}  // namespace curbside
