#pragma once
// The typed records that far-apart gameplay objects exchange over the event bus. Each names
// itself for the trace and writes its fields by their names (enumerations by name).
#include "engine/events/event_bus.h"
#include "engine/scene/collision.h"
#include "game/core/game_types.h"

#include <nlohmann/json.hpp>  // the records write their own trace fields

#include <string>

namespace curbside {

struct OnChangeStateGame {
  static constexpr std::string_view kName = "OnChangeStateGame";
  // Has no default, so whoever builds the record must set it before ToJson reads it. The same goes
  // for the other fields declared without an initialiser.
  GameStates gameState;
  void ToJson(nlohmann::json& j) const { j["gameState"] = ToString(gameState); }
};

struct OnGuestChangeStatus {
  static constexpr std::string_view kName = "OnGuestChangeStatus";
  GuestStatus guestStatus;
  bool isVip;
  void ToJson(nlohmann::json& j) const {
    j["guestStatus"] = ToString(guestStatus);
    j["isVip"] = isVip;
  }
};

struct OnConfirmPickUpVipPassengerEvent {
  static constexpr std::string_view kName = "OnConfirmPickUpVipPassengerEvent";
  bool pickUpVipGuest;
  void ToJson(nlohmann::json& j) const { j["pickUpVipGuest"] = pickUpVipGuest; }
};

struct OnCheckPointEvent {
  static constexpr std::string_view kName = "OnCheckPointEvent";
  void ToJson(nlohmann::json&) const {}
};

struct OnCollisionWithObstacle {
  static constexpr std::string_view kName = "OnCollisionWithObstacle";
  bool isCrash;
  engine::Collision collision;
  void ToJson(nlohmann::json& j) const {
    j["isCrash"] = isCrash;
    // Only the number of contacts is traced; the contact details stay in the record for its
    // receivers.
    j["contacts"] = collision.contacts.size();
  }
};

// A hazard's obstacle met the player's car: the report of the hit, raised by the hazard's
// `Obstacle`. The car hears it and crashes (a pedestrian through CollisionEnemyPerson, anything
// else through CollisionEnemyCar); the level director hears it and stops the spawners of the
// hazard's kind. `collision` is the hazard's view of the hit: its `other` is the car.
struct OnObstacleHit {
  static constexpr std::string_view kName = "OnObstacleHit";
  bool isHuman;
  engine::Collision collision;
  engine::Handle<engine::GameObject> obstacle;
  void ToJson(nlohmann::json& j) const {
    j["isHuman"] = isHuman;
    j["contacts"] = collision.contacts.size();
  }
};

struct OnContinueGame {
  static constexpr std::string_view kName = "OnContinueGame";
  bool hasPassenger;
  bool hasPackage;
  void ToJson(nlohmann::json& j) const {
    j["hasPassenger"] = hasPassenger;
    j["hasPackage"] = hasPackage;
  }
};

struct OnRestartGame {
  static constexpr std::string_view kName = "OnRestartGame";
  void ToJson(nlohmann::json&) const {}
};

struct OnDriftCarDirection {
  static constexpr std::string_view kName = "OnDriftCarDirection";
  StateDriftDirection direction;
  void ToJson(nlohmann::json& j) const { j["direction"] = ToString(direction); }
};

// Carries the same field as OnDriftCarDirection, but as a separate type with its own name, so the
// two stay distinct in the trace.
struct SteeringWheelEvent {
  static constexpr std::string_view kName = "SteeringWheelEvent";
  StateDriftDirection direction;
  void ToJson(nlohmann::json& j) const { j["direction"] = ToString(direction); }
};

struct EnableMiniMapCamera {
  static constexpr std::string_view kName = "EnableMiniMapCamera";
  bool enabledCamera;
  void ToJson(nlohmann::json& j) const { j["enabledCamera"] = enabledCamera; }
};

// The shop records name cars and interiors by id: the garage rebuilds its pages on every tab
// switch, so a reference to a card's data would outlive the card.
struct OnSelectCarItemEvent {
  static constexpr std::string_view kName = "OnSelectCarItemEvent";
  std::string carId;  // empty: no car (a page without the equipped car)
  void ToJson(nlohmann::json& j) const { j["carId"] = carId; }
};

struct OnPurchaseCarSuccessEvent {
  static constexpr std::string_view kName = "OnPurchaseCarSuccessEvent";
  std::string carId;
  bool isSuccess = false;
  void ToJson(nlohmann::json& j) const {
    j["carId"] = carId;
    j["isSuccess"] = isSuccess;
  }
};

struct OnSelectInteriorItemEvent {
  static constexpr std::string_view kName = "OnSelectInteriorItemEvent";
  std::string interiorId;  // empty: none
  void ToJson(nlohmann::json& j) const { j["interiorId"] = interiorId; }
};

struct OnPurchaseInteriorSuccessEvent {
  static constexpr std::string_view kName = "OnPurchaseInteriorSuccessEvent";
  std::string interiorId;
  bool isSuccess = false;
  void ToJson(nlohmann::json& j) const {
    j["interiorId"] = interiorId;
    j["isSuccess"] = isSuccess;
  }
};

}  // namespace curbside
