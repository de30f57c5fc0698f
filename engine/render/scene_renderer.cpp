/*
 * Turns a scene into a frame's draw lists in one pass over the root objects: blob shadows first,
 * then mesh instances and cameras for each root. World labels follow once the loop is over,
 * because they are projected through the main camera and it may sit under the last root. GPU
 * meshes outlive a single Build in two caches, one keyed by shape kind and one by ribbon
 * component. Ribbon entries are unmarked at the start, marked as they are met, and released at the
 * end if still unmarked.
 */
#include "engine/render/scene_renderer.h"

#include "engine/mesh/mesh_shapes.h"
#include "engine/mesh/ribbon.h"
#include "engine/scene/camera_view.h"
#include "engine/scene/game_object.h"
#include "engine/scene/scene.h"
#include "engine/scene/shape.h"
#include "engine/scene/world.h"
#include "engine/scene/world_label.h"

#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>

namespace engine {

SceneRenderer::SceneRenderer(Renderer& renderer) : _renderer(renderer) {}

// Releases through the stored reference, so the Renderer has to outlive this object.
SceneRenderer::~SceneRenderer() {
  for (auto& [k, m] : _unit) _renderer.Release(m);
  for (auto& [k, r] : _ribbons) _renderer.Release(r.mesh);
}

// Uploads a kind on first use and returns the same id afterwards, which lets shapes of one kind
// share a mesh. The solids measure 1 across, so scaling an instance by the shape's size gives its
// real dimensions. Ribbon would yield an empty mesh, but Build never asks for it.
MeshId SceneRenderer::UnitMesh(int kind) {
  if (auto it = _unit.find(kind); it != _unit.end()) return it->second;
  MeshData data;
  switch (static_cast<ShapeKind>(kind)) {
    case ShapeKind::Box: data = MakeBox(glm::vec3(1)); break;
    case ShapeKind::Cylinder: data = MakeCylinder(0.5f, 1.0f, 12); break;
    case ShapeKind::Cone: data = MakeCone(0.5f, 1.0f, 10); break;
    case ShapeKind::Sphere: data = MakeSphere(0.5f, 1); break;
    case ShapeKind::Plane: data = MakePlane(glm::vec2(1)); break;
    case ShapeKind::Ribbon: break;
  }
  MeshId id = _renderer.Upload(data);
  _unit[kind] = id;
  return id;
}

// Walks down from t until it meets a tagged object, then sizes one blob for everything beneath it.
// An inactive object ends its whole branch.
void SceneRenderer::AddShadows(Transform& t, RenderFrame& frame) {
  GameObject& object = t.gameObject();
  if (!object.ActiveInHierarchy()) return;
  if (std::find(shadowTags.begin(), shadowTags.end(), object.Tag()) == shadowTags.end()) {
    for (auto* child : t.Children()) AddShadows(*child, frame);
    return;
  }
  // The footprint is what the object's shapes cover on the ground, round its heading, a little
  // wider so the blob shows round the wheels and feet.
  glm::vec3 forward = t.Rotation() * glm::vec3(0, 0, 1);
  // Heading only: pitch and roll are dropped. An object facing straight up or down has no heading
  // left to normalize, so +Z stands in.
  forward.y = 0;
  forward = glm::length(forward) > 1e-4f ? glm::normalize(forward) : glm::vec3(0, 0, 1);
  const glm::vec3 right(forward.z, 0, -forward.x);
  const glm::vec3 origin = t.Position();
  // Starts inside out, so the first shape sets both bounds and lo.x > hi.x afterwards means that
  // no shape counted.
  glm::vec2 lo(1e30f), hi(-1e30f);
  for (auto* shape : object.GetComponentsInChildren<MeshShape>()) {
    if (!shape->Enabled() || shape->shape == ShapeKind::Ribbon) continue;
    const Transform& st = shape->gameObject().transform();
    const glm::vec3 centre = glm::vec3(st.LocalToWorld() * glm::vec4(shape->offset, 1)) - origin;
    const glm::vec3 extent = glm::abs(shape->size * st.LossyScale()) * 0.5f;
    // The larger half extent serves both axes, so the shape's own turn is not needed. A 2 x 1 x 4
    // box centred on the origin reaches 2 each way, and the blob's half size becomes 2 * 1.05 =
    // 2.1.
    const float reach = std::max(extent.x, extent.z);
    const glm::vec2 at(glm::dot(centre, right), glm::dot(centre, forward));
    lo = glm::min(lo, at - reach);
    hi = glm::max(hi, at + reach);
  }
  if (lo.x > hi.x) return;  // nothing drawn, nothing to shade
  const glm::vec2 half = (hi - lo) * 0.5f * 1.05f, mid = (hi + lo) * 0.5f;
  glm::vec3 ground = origin + right * mid.x + forward * mid.y;
  // Lifted slightly above the object's origin height so the blob does not fight the ground for
  // depth.
  ground.y = origin.y + 0.03f;
  glm::mat4 world(1.0f);
  world[0] = glm::vec4(right * half.x, 0);
  world[1] = glm::vec4(0, 1, 0, 0);
  world[2] = glm::vec4(forward * half.y, 0);
  world[3] = glm::vec4(ground, 1);
  frame.shadows.push_back({world, shadowDarkness});
}

void SceneRenderer::Build(Scene& scene, glm::ivec2 size, RenderFrame& frame) {
  frame.ClearLists();
  frame.targetSize = size;
  for (auto& [k, r] : _ribbons) r.seen = false;

  bool haveMain = false;
  for (auto* root : scene.Roots()) {
    if (!shadowTags.empty()) AddShadows(root->transform(), frame);
    for (auto* shape : root->GetComponentsInChildren<MeshShape>()) {
      if (!shape->Enabled()) continue;
      const Transform& t = shape->gameObject().transform();
      MeshInstance inst;
      inst.tint = shape->color;
      // The mask keeps the shift within 32 bits: layer 3 gives bit 8, and layer 32 wraps round to
      // layer 0's bit.
      inst.layer = 1u << (shape->gameObject().Layer() & 31);
      if (shape->shape == ShapeKind::Ribbon) {
        auto& r = _ribbons[shape];
        r.seen = true;
        // Points and width are read only here, so a change to either shows once the component's
        // revision changes. Fewer than two points give an empty mesh, which keeps a valid id and
        // draws nothing.
        if (r.revision != shape->revision || !r.mesh.IsValid()) {
          RibbonOptions opt;
          opt.width = shape->width;
          MeshData data = shape->points.size() >= 2 ? MakeRibbon(shape->points, opt) : MeshData{};
          if (r.mesh.IsValid()) _renderer.Update(r.mesh, data);
          else r.mesh = _renderer.Upload(data);
          r.revision = shape->revision;
        }
        inst.mesh = r.mesh;
        inst.world = shape->worldSpace ? glm::mat4(1) : t.LocalToWorld() * glm::translate(glm::mat4(1), shape->offset);
      } else {
        inst.mesh = UnitMesh(static_cast<int>(shape->shape));
        // Applied right to left: size, then offset, then the object's transform. The offset is
        // therefore not multiplied by the size.
        inst.world = t.LocalToWorld() * glm::translate(glm::mat4(1), shape->offset) *
                     glm::scale(glm::mat4(1), shape->size);
      }
      frame.instances.push_back(inst);
    }
    for (auto* cam : root->GetComponentsInChildren<CameraView>()) {
      if (!cam->Enabled()) continue;
      Camera c;
      c.position = cam->transform().Position();
      c.rotation = cam->transform().Rotation();
      c.projection = cam->orthographic ? Projection::Orthographic : Projection::Perspective;
      c.fieldOfView = cam->fieldOfView;
      c.orthographicSize = cam->orthographicSize;
      c.nearClip = cam->nearClip;
      c.farClip = cam->farClip;
      c.cullingMask = cam->cullingMask;
      // The first enabled main camera met wins; later ones marked main are dropped and do not
      // become secondary views.
      if (cam->isMain && !haveMain) {
        frame.camera = c;
        haveMain = true;
      } else if (!cam->isMain) {
        SecondaryView v;
        v.camera = c;
        // The viewport holds shares of the target: a width of 0.25 on 720 pixels gives 180.
        v.rect = {cam->viewport.x * size.x, cam->viewport.y * size.y, cam->viewport.z * size.x, cam->viewport.w * size.y};
        v.background = cam->background;
        v.overScreens = cam->overScreens;
        if (v.overScreens) v.clearColor = false;
        frame.views.push_back(v);
      }
    }
  }
  if (haveMain) {
    const PixelRect whole{0, 0, static_cast<float>(size.x), static_cast<float>(size.y)};
    // Label sizes are pixels on a 720-wide target, so size 24 becomes 48 on a 1440-wide one.
    const float scale = static_cast<float>(size.x) / 720.0f;
    for (auto* label : WorldLabel::All(scene.GetWorld())) {
      if (&label->gameObject().GetScene() != &scene || !label->IsActiveAndEnabled() || label->text.empty() ||
          label->color.a <= 0)
        continue;
      glm::vec3 p = WorldToScreenPoint(frame.camera, label->transform().Position() + label->offset, whole);
      if (p.z <= frame.camera.nearClip) continue;  // behind the lens
      float px = label->size * scale;
      // A soft dark copy underneath keeps light text readable over bright road and sky.
      glm::vec4 shadow{0, 0, 0, 0.55f * label->color.a};
      frame.overlay.AddText({p.x + px * 0.05f, p.y - px / 2 + px * 0.05f}, px, shadow, label->text, TextAlign::Center);
      frame.overlay.AddText({p.x, p.y - px / 2}, px, label->color, label->text, TextAlign::Center);
    }
  }
  // Ribbons whose component is gone or hidden give their GPU memory back.
  for (auto it = _ribbons.begin(); it != _ribbons.end();) {
    if (!it->second.seen) {
      _renderer.Release(it->second.mesh);
      it = _ribbons.erase(it);
    } else {
      ++it;
    }
  }
}

}  // namespace engine
