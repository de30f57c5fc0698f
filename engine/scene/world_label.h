#pragma once
// A line of text that hangs at a point in the world and always faces the player (the cash amount
// over the car after a delivery). The window draws it over the main view at the point's screen
// position, sized in pixels so it stays readable at any distance.
#include "engine/scene/component.h"

#include <glm/glm.hpp>

#include <string>
#include <vector>

namespace engine {

class WorldLabel : public Component {
 public:
  std::string text;
  float size = 44;  // line height in pixels at the reference width of 720
  glm::vec4 color{1, 1, 1, 1};
  glm::vec3 offset{0};  // from the object's position, world axes

  ~WorldLabel() override;
  // Every label of `world` that has woken: labels are few, so the renderer looks them up here
  // rather than walking the whole scene for them each frame.
  static const std::vector<WorldLabel*>& All(World& world);

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  void Unlist();
  std::vector<WorldLabel*>* _list = nullptr;  // the world's list while this one is on it
};

}  // namespace engine
