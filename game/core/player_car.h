#pragma once
// The player's car is the object tagged "Car". Hazards, guests and the parcels tell it from
// everything else by that tag, so none of them needs the vehicle's classes (the vehicle stands
// above them). Main thread only.
#include <string>

namespace engine {
class GameObject;
class Scene;
}  // namespace engine

namespace curbside {

inline const std::string kPlayerCarTag = "Car";

// Whether `object` is the player's car (nullptr is not).
bool IsPlayerCar(const engine::GameObject* object);

// The first object tagged "Car" in the scene, its top-level objects first, or nullptr. It walks
// the scene: keep the handle it gives rather than asking every frame.
engine::GameObject* FindPlayerCar(engine::Scene& scene);

}  // namespace curbside
