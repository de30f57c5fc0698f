#pragma once
// The one persisted record of the player's progress, saved under "UserDataSave" with these field
// names (enumerations by value). Main thread only.
#include <nlohmann/json.hpp>

#include <optional>
#include <string>
#include <vector>

namespace curbside {

enum class PaintId : int {
  white = 0,
  red = 1,
  blue = 2,
  yellow = 3,
  pink = 4,
  leaf = 5,
  customBlack = 6,
  customBlue = 7,
  customOrange = 8,
  skin = 9
};

struct CarPurchaseData {
  std::string carId;
  PaintId paintId = PaintId::white;
  bool operator==(const CarPurchaseData&) const = default;
};

class PlayerData {
 public:
  bool firstOpenApp = false;
  bool isShowAge = false;
  int currentLevel = 0;
  int idLanguage = 0;
  int scorePlayer = 0;
  std::string lastTimePlayGame;
  int levelMax = 0;
  std::optional<std::vector<int>> level;  // null until the default record sets it
  bool isStartTotal = false;
  int totalQuestion = 0;
  int totalHintUsed = 0;
  int failedAttemps = 0;
  int levelsComplete = 0;
  bool isRateUs1 = false;
  bool isRateUs2 = false;
  int age = 0;
  bool isFirstTimePlayBonusLevel = false;
  int money = 0;
  int currentCheckpoint = 0;
  int unlockCarProgress = 0;
  int unlockCarProgressMax = 0;
  // Keys picked up on the road; three open the chest in place of the win screen.
  int keys = 0;
  std::string defaultCarId = "car_0";
  std::optional<std::string> equippedSkin;
  std::optional<std::string> equippedInterior;
  std::vector<CarPurchaseData> listCarPurchased;
  std::vector<PaintId> unlockPaints;
  std::vector<std::string> unlockInteriors;

  void AddPurchasedCar(const std::string& carId, PaintId paintId);
  bool HasCarId(const std::string& carId) const;
  void AddPaint(PaintId paintId);
  // The car to show: `equippedSkin` unless it is empty, else `defaultCarId`.
  std::string EquippedCarId() const;

  bool operator==(const PlayerData&) const = default;

  nlohmann::json ToJson() const;
  // Fields missing from `j` keep the values of `fallback`; unknown fields are ignored. A field of
  // the wrong type or out of range (money below zero, a level below 1, a number an int cannot
  // hold) keeps the fallback's value and adds a line naming it to `problems`; a bad entry of a
  // list is left out and noted the same way. Throws std::invalid_argument only when `j` is not
  // an object.
  static PlayerData FromJson(const nlohmann::json& j, const PlayerData& fallback, std::vector<std::string>& problems);
};

}  // namespace curbside
