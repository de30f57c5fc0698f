#pragma once
// Drives the player's vehicle along the route the level director builds. Main thread only.
#include "engine/scene/component.h"

#include <glm/glm.hpp>

#include <vector>

namespace curbside {

class CarController : public engine::Component {
 public:
  enum class StateDriftDirection { Left = 0, Right = 1, None = 2 };

  static CarController* Instance();

  // A new route: `line` in world space, `routes` the route indices of its turn points.
  // `isKey` is accepted for the level director's call and ignored.
  void SetLineMove(const std::vector<glm::vec3>& line, const std::vector<int>& routes, int maxGuest, bool isKey,
                   bool isBonusMap, int maxPackage);
  void ResetGuest();
  void ResetPackage();

  const std::vector<glm::vec3>& Line() const { return lineRenderer; }
  const std::vector<int>& TurnPoints() const { return turnPoints; }

  std::vector<glm::vec3> lineRenderer;
  std::vector<int> turnPoints;
  int _countGuestMax = 0;
  int _countPackageMax = 0;
  bool _isBonusMap = false;

 protected:
  void Awake() override;
  void OnDestroy() override;
};

}  // namespace curbside
