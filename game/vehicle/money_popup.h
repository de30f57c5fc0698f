#pragma once
// What the player sees when a delivery pays: "+<amount>" popping up over the car, and a burst of
// banknotes thrown up from the car; and the star burst of the car's other good moments.
#include "engine/scene/component.h"
#include "engine/tween/tween.h"

#include <glm/glm.hpp>

namespace engine {
class Scene;
class WorldLabel;
}  // namespace engine

namespace curbside {

// The amount over the car (the car's popup). Show pops the text in; Close is the closing animation
// (it fades out); Hide takes it away at once. The text always faces the camera.
class MoneyPopup : public engine::Component {
 public:
  void Show(int amount);
  void Close();
  void Hide();
  bool IsShown() const;
  engine::WorldLabel* textMoney = nullptr;

 protected:
  void Awake() override;
  void OnDestroy() override { _tween.Kill(); }

 private:
  engine::Tween _tween;
};

// A handful of banknotes flying up and out from `position`; the burst cleans itself up.
void PlayMoneyBurst(engine::Scene& scene, glm::vec3 position);

// A ring of golden stars spinning out from `position` and fading (a guest reaching the car, a cash
// pick-up, the VIP accepted); the burst cleans itself up. It draws nothing from the game's random
// source, so playing it never changes what the seeded game does next.
void PlayStarBurst(engine::Scene& scene, glm::vec3 position);

}  // namespace curbside
