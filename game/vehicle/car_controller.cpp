#include "game/vehicle/car_controller.h"

namespace curbside {
namespace {
CarController* g_instance = nullptr;
}

CarController* CarController::Instance() { return g_instance; }
void CarController::Awake() { g_instance = this; }
void CarController::OnDestroy() {
  if (g_instance == this) g_instance = nullptr;
}

void CarController::SetLineMove(const std::vector<glm::vec3>& line, const std::vector<int>& routes, int maxGuest,
                                bool /*isKey*/, bool isBonusMap, int maxPackage) {
  lineRenderer = line;
  turnPoints = routes;
  _countGuestMax = maxGuest;
  _countPackageMax = maxPackage;
  _isBonusMap = isBonusMap;
}

void CarController::ResetGuest() {}
void CarController::ResetPackage() {}

}  // namespace curbside
