#pragma once
// Attention animations for buttons and icons: after 1.5 s each listed element in turn (a random
// 1 to 3 s apart) starts pulsing its scale (ElementScale) or wiggling about Z (ElementShake), then
// rests `repeatingWait` seconds, and again. Disabling the component stops all of it at once.
#include "engine/routine/routine.h"
#include "engine/scene/component.h"

#include <vector>

namespace engine {
class GameObject;
}

namespace curbside {

class ElementScale : public engine::Component {
 public:
  std::vector<engine::GameObject*> elementScaleList;
  float repeatingWait = 3;
  float zoomInSize = 1.1f;
  float zoomOutSize = 1.0f;
  void ScaleUp(engine::GameObject& element);

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  engine::Routine StartRoutineBody();
  engine::Routine ElementRoutine(engine::GameObject* element);
  engine::RoutineId _start = 0;
  std::vector<engine::RoutineId> _running;
};

class ElementShake : public engine::Component {
 public:
  std::vector<engine::GameObject*> elementShakeList;
  float repeatingWait = 3;
  float rotateRight = 10;
  float rotateLeft = -10;
  void RotateLeft(engine::GameObject& element);
  void RotateRight(engine::GameObject& element);
  void RotateToDefault(engine::GameObject& element);

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  engine::Routine StartRoutineBody();
  engine::Routine ElementRoutine(engine::GameObject* element);
  engine::RoutineId _start = 0;
  std::vector<engine::RoutineId> _running;
};

}  // namespace curbside
