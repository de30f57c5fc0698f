#pragma once
// One reusable brake mark: two tyre trails laid on the road while it rides on the car, then left
// behind, held for a second, faded out over another and put away for the next skid.
#include "engine/scene/component.h"
#include "engine/scene/shape.h"

#include <glm/glm.hpp>

#include <vector>

namespace engine {
class Scene;
}

namespace curbside {

// A trail that records where its object has been, in world space, while it rides on the car.
class TrailEmitter : public engine::Component {
 public:
  float minDistance = 0.25f;  // metres between recorded points
  size_t maxPoints = 400;
  bool emitting = false;
  void Clear();

 protected:
  void Awake() override;
  void LateUpdate() override;

 private:
  engine::MeshShape* _shape = nullptr;
};

class BrakeMark : public engine::Component {
 public:
  // Makes a mark object with its two trails (left and right rear tyre).
  static engine::GameObject& Create(engine::Scene& scene, engine::Transform* parent);
  // Starts laying: clears the first trail and emits from both.
  void Begin();
  // Left behind under `parent`: stays `hold` seconds, fades for `fade` seconds, then is put away.
  void Finish(engine::Transform* parent, double hold = 1.0, double fade = 1.0);
  std::vector<TrailEmitter*> Trails() const;

 private:
  engine::Routine FadeOut(double hold, double fade);
};

}  // namespace curbside
