#pragma once
// The equipped car's look on the vehicle: its model from the catalogue in the player's paint,
// spinning wheels, and the smaller scale of the first-person view.
#include "engine/core/handle.h"
#include "engine/scene/component.h"
#include "engine/scene/transform.h"

#include <string>
#include <vector>

namespace curbside {

class CarItem;
class CarController;

// On every car model: its wheels, authored or found by name.
class CarSkin : public engine::Component {
 public:
  std::vector<engine::Transform*> listWheels;
  std::vector<std::string> searchStrings{"FR", "FL", "BR", "BL", "Wheel", "wheel"};
  // Fills listWheels with the descendants whose names contain one of the search strings.
  void FindWheels();
};

class BodyCar : public engine::Component {
 public:
  engine::Transform* tranBody = nullptr;  // parent of the car model
  std::vector<engine::Transform*> listWheels;
  // Where the model sits under tranBody (its wheels on the road at the vehicle's origin).
  glm::vec3 modelOffset{0};

  void LoadSkin(const CarItem& newModel);
  // The player's equipped car (`defaultCarId` when none is set, which is then written back).
  void GetDefaultSkin();
  void UpdateScale(float scale);
  void AutoUpdateScale(bool isAuto);
  engine::GameObject* Skin() const { return _skin.Get(); }

 protected:
  void Awake() override;
  void Start() override;
  void Update() override;

 private:
  void ApplyPaint(engine::GameObject& model, const std::string& carId);
  // Our car models are authored in metres at their real size, so the third-person scale is 1
  // and the first-person view shrinks the body by the same ratio as before (2 : 2.5).
  float _defaultScale = 1.0f;
  float _secondScale = 0.8f;
  engine::Handle<engine::GameObject> _skin;
  CarController* _carController = nullptr;
};

}  // namespace curbside
