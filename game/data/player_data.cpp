#include "game/data/player_data.h"

#include "engine/core/log.h"

#include <algorithm>
#include <stdexcept>

namespace curbside {

void PlayerData::AddPurchasedCar(const std::string& carId, PaintId paintId) {
  engine::Log::Info("_adUnlockCar.carItem.ID2222: {}", carId);
  if (HasCarId(carId)) {
    engine::Log::Info("_adUnlockCar.carItem.ID3333: {} already purchased", carId);
    return;
  }
  listCarPurchased.push_back({carId, paintId});
}

bool PlayerData::HasCarId(const std::string& carId) const {
  return std::any_of(listCarPurchased.begin(), listCarPurchased.end(),
                     [&](const CarPurchaseData& c) { return c.carId == carId; });
}

void PlayerData::AddPaint(PaintId paintId) {
  if (std::find(unlockPaints.begin(), unlockPaints.end(), paintId) == unlockPaints.end())
    unlockPaints.push_back(paintId);
}

std::string PlayerData::EquippedCarId() const {
  return equippedSkin && !equippedSkin->empty() ? *equippedSkin : defaultCarId;
}

nlohmann::json PlayerData::ToJson() const {
  using nlohmann::json;
  json cars = json::array();
  for (auto& c : listCarPurchased) cars.push_back({{"carId", c.carId}, {"paintId", static_cast<int>(c.paintId)}});
  json paints = json::array();
  for (auto p : unlockPaints) paints.push_back(static_cast<int>(p));
  json j;
  j["firstOpenApp"] = firstOpenApp;
  j["isShowAge"] = isShowAge;
  j["currentLevel"] = currentLevel;
  j["idLanguage"] = idLanguage;
  j["scorePlayer"] = scorePlayer;
  j["lastTimePlayGame"] = lastTimePlayGame;
  j["levelMax"] = levelMax;
  j["level"] = level ? json(*level) : json(nullptr);
  j["isStartTotal"] = isStartTotal;
  j["totalQuestion"] = totalQuestion;
  j["totalHintUsed"] = totalHintUsed;
  j["failedAttemps"] = failedAttemps;
  j["levelsComplete"] = levelsComplete;
  j["isRateUs1"] = isRateUs1;
  j["isRateUs2"] = isRateUs2;
  j["age"] = age;
  j["isFirstTimePlayBonusLevel"] = isFirstTimePlayBonusLevel;
  j["money"] = money;
  j["currentCheckpoint"] = currentCheckpoint;
  j["unlockCarProgress"] = unlockCarProgress;
  j["unlockCarProgressMax"] = unlockCarProgressMax;
  j["defaultCarId"] = defaultCarId;
  j["equippedSkin"] = equippedSkin ? json(*equippedSkin) : json(nullptr);
  j["equippedInterior"] = equippedInterior ? json(*equippedInterior) : json(nullptr);
  j["listCarPurchased"] = cars;
  j["unlockPaints"] = paints;
  j["unlockInteriors"] = unlockInteriors;
  return j;
}

namespace {
[[noreturn]] void Bad(const std::string& field, const char* want) {
  throw std::invalid_argument("field \"" + field + "\" is not " + want);
}
void ReadBool(const nlohmann::json& j, const char* k, bool& out) {
  if (auto it = j.find(k); it != j.end()) {
    if (!it->is_boolean()) Bad(k, "a boolean");
    out = it->get<bool>();
  }
}
void ReadInt(const nlohmann::json& j, const char* k, int& out) {
  if (auto it = j.find(k); it != j.end()) {
    if (!it->is_number_integer()) Bad(k, "an integer");
    out = it->get<int>();
  }
}
void ReadString(const nlohmann::json& j, const char* k, std::string& out) {
  if (auto it = j.find(k); it != j.end()) {
    if (!it->is_string()) Bad(k, "a string");
    out = it->get<std::string>();
  }
}
void ReadOptString(const nlohmann::json& j, const char* k, std::optional<std::string>& out) {
  if (auto it = j.find(k); it != j.end()) {
    if (it->is_null()) out.reset();
    else if (it->is_string()) out = it->get<std::string>();
    else Bad(k, "a string or null");
  }
}
PaintId ReadPaint(const nlohmann::json& v, const std::string& field) {
  if (!v.is_number_integer()) Bad(field, "a paint number");
  int p = v.get<int>();
  if (p < 0 || p > static_cast<int>(PaintId::skin)) Bad(field, "a known paint");
  return static_cast<PaintId>(p);
}
}  // namespace

PlayerData PlayerData::FromJson(const nlohmann::json& j, const PlayerData& fallback) {
  if (!j.is_object()) throw std::invalid_argument("the record is not an object");
  PlayerData d = fallback;
  ReadBool(j, "firstOpenApp", d.firstOpenApp);
  ReadBool(j, "isShowAge", d.isShowAge);
  ReadInt(j, "currentLevel", d.currentLevel);
  ReadInt(j, "idLanguage", d.idLanguage);
  ReadInt(j, "scorePlayer", d.scorePlayer);
  ReadString(j, "lastTimePlayGame", d.lastTimePlayGame);
  ReadInt(j, "levelMax", d.levelMax);
  if (auto it = j.find("level"); it != j.end()) {
    if (it->is_null()) d.level.reset();
    else {
      if (!it->is_array()) Bad("level", "a list");
      std::vector<int> levels;
      for (auto& v : *it) {
        if (!v.is_number_integer()) Bad("level", "a list of integers");
        levels.push_back(v.get<int>());
      }
      d.level = levels;
    }
  }
  ReadBool(j, "isStartTotal", d.isStartTotal);
  ReadInt(j, "totalQuestion", d.totalQuestion);
  ReadInt(j, "totalHintUsed", d.totalHintUsed);
  ReadInt(j, "failedAttemps", d.failedAttemps);
  ReadInt(j, "levelsComplete", d.levelsComplete);
  ReadBool(j, "isRateUs1", d.isRateUs1);
  ReadBool(j, "isRateUs2", d.isRateUs2);
  ReadInt(j, "age", d.age);
  ReadBool(j, "isFirstTimePlayBonusLevel", d.isFirstTimePlayBonusLevel);
  ReadInt(j, "money", d.money);
  ReadInt(j, "currentCheckpoint", d.currentCheckpoint);
  ReadInt(j, "unlockCarProgress", d.unlockCarProgress);
  ReadInt(j, "unlockCarProgressMax", d.unlockCarProgressMax);
  ReadString(j, "defaultCarId", d.defaultCarId);
  ReadOptString(j, "equippedSkin", d.equippedSkin);
  ReadOptString(j, "equippedInterior", d.equippedInterior);
  if (auto it = j.find("listCarPurchased"); it != j.end()) {
    if (!it->is_array()) Bad("listCarPurchased", "a list");
    d.listCarPurchased.clear();
    for (auto& c : *it) {
      if (!c.is_object() || !c.contains("carId") || !c["carId"].is_string()) Bad("listCarPurchased", "a list of cars");
      d.listCarPurchased.push_back({c["carId"].get<std::string>(),
                                    c.contains("paintId") ? ReadPaint(c["paintId"], "listCarPurchased.paintId")
                                                          : PaintId::white});
    }
  }
  if (auto it = j.find("unlockPaints"); it != j.end()) {
    if (!it->is_array()) Bad("unlockPaints", "a list");
    d.unlockPaints.clear();
    for (auto& p : *it) d.unlockPaints.push_back(ReadPaint(p, "unlockPaints"));
  }
  if (auto it = j.find("unlockInteriors"); it != j.end()) {
    if (!it->is_array()) Bad("unlockInteriors", "a list");
    d.unlockInteriors.clear();
    for (auto& s : *it) {
      if (!s.is_string()) Bad("unlockInteriors", "a list of strings");
      d.unlockInteriors.push_back(s.get<std::string>());
    }
  }
  return d;
}

}  // namespace curbside
