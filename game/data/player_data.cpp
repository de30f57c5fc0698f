/*
 * Changes the player's record and converts it to and from JSON. FromJson starts from a copy of the
 * fallback record and lets FieldReader overwrite it one field at a time, collecting a line for
 * each value it cannot use. ToJson writes the same keys that FromJson reads, so a key renamed on
 * one side only would make that field quietly take the fallback's value on the next load.
 */
#include "game/data/player_data.h"

#include "engine/core/json_reader.h"
#include "engine/core/log.h"

#include <fmt/format.h>

#include <algorithm>
#include <limits>
#include <stdexcept>

namespace curbside {

void PlayerData::AddPurchasedCar(const std::string& carId, PaintId paintId) {
  engine::Log::Info("_adUnlockCar.carItem.ID2222: {}", carId);
  // A repeated purchase changes nothing, so the paint recorded the first time stays.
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
  // Adding an unlocked paint again has no effect; new ones go to the end, which keeps the order of
  // unlocking.
  if (std::find(unlockPaints.begin(), unlockPaints.end(), paintId) == unlockPaints.end())
    unlockPaints.push_back(paintId);
}

std::string PlayerData::EquippedCarId() const {
  // A null and an empty skin both lead to the default car.
  return equippedSkin && !equippedSkin->empty() ? *equippedSkin : defaultCarId;
}

nlohmann::json PlayerData::ToJson() const {
  using nlohmann::json;
  // Made as arrays from the start, because a plain json value is null: an empty list would then be
  // saved as null, which FromJson reports as not a list.
  json cars = json::array();
  // Paints are saved by number, so renumbering PaintId would change the meaning of records already
  // saved.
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
  // Null keeps an unset list apart from an empty one, and FromJson turns it back into an unset
  // value.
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
  j["keys"] = keys;
  j["defaultCarId"] = defaultCarId;
  j["equippedSkin"] = equippedSkin ? json(*equippedSkin) : json(nullptr);
  j["equippedInterior"] = equippedInterior ? json(*equippedInterior) : json(nullptr);
  j["listCarPurchased"] = cars;
  j["unlockPaints"] = paints;
  j["unlockInteriors"] = unlockInteriors;
  return j;
}

namespace {
using nlohmann::json;

// Reads one field at a time: a field of the wrong type or out of range keeps the fallback's value
// and is noted, so one bad field never costs the player the rest of the record.
class FieldReader {
 public:
  FieldReader(const json& j, std::vector<std::string>& problems) : _j(j), _problems(problems) {}

  void Bool(const char* k, bool& out) {
    // A missing key leaves the value already in place and is not noted as a problem.
    if (auto* v = Find(k)) {
      if (v->is_boolean()) out = v->get<bool>();
      else Bad(k, "true or false");
    }
  }
  void Int(const char* k, int& out, int min, int max = std::numeric_limits<int>::max()) {
    if (auto* v = Find(k)) {
      // Read as 64 bits so that a number too large for an int still reaches the range check. A
      // money value of 3000000000 exceeds 2147483647, so it is noted and the fallback's amount
      // stays.
      auto n = engine::JsonInteger<int64_t>(*v);
      if (!v->is_number()) Bad(k, "a whole number");
      else if (!n || *n < min || *n > max) Bad(k, fmt::format("a whole number from {} to {}", min, max));
      else out = static_cast<int>(*n);
    }
  }
  void String(const char* k, std::string& out) {
    if (auto* v = Find(k)) {
      if (v->is_string()) out = v->get<std::string>();
      else Bad(k, "a text");
    }
  }
  void OptString(const char* k, std::optional<std::string>& out) {
    if (auto* v = Find(k)) {
      // Null is a real value here and clears what the fallback had, whereas String reports it as
      // bad.
      if (v->is_null()) out.reset();
      else if (v->is_string()) out = v->get<std::string>();
      else Bad(k, "a text or null");
    }
  }
  // A list read entry by entry; `take` returns false for an entry it cannot use, which is left
  // out (noted) while the others are kept.
  template <class T, class Take>
  void List(const char* k, std::vector<T>& out, const char* want, Take take) {
    auto* v = Find(k);
    if (!v) return;
    if (!v->is_array()) {
      Bad(k, "a list");
      return;
    }
    // Collected aside, so the fallback's list survives until the stored value is known to be an
    // array. From then on the stored list replaces it whole, even when no entry was usable. For
    // unlockPaints, [0, 99, 2] gives white and blue and a problem naming "unlockPaints[1]".
    std::vector<T> items;
    for (size_t i = 0; i < v->size(); ++i) {
      T item{};
      if (take((*v)[i], item)) items.push_back(std::move(item));
      else Bad(fmt::format("{}[{}]", k, i), want);
    }
    out = std::move(items);
  }

 private:
  const json* Find(const char* k) const {
    auto it = _j.find(k);
    // Points into the caller's JSON. A key holding null is found too, so only an absent key gives
    // nullptr.
    return it == _j.end() ? nullptr : &*it;
  }
  // The value is not quoted: a damaged file can hold anything, and the log needs only the field.
  void Bad(const std::string& field, const std::string& want) {
    _problems.push_back(fmt::format("\"{}\" is not {}", field, want));
  }
  const json& _j;
  std::vector<std::string>& _problems;
};

bool TakePaint(const json& v, PaintId& out) {
  auto p = engine::JsonInteger<int>(v);
  // The upper limit is the last enumerator: 9 is accepted, 10 refused. A paint added after skin
  // needs this limit moved, or saved records using it would lose it.
  if (!p || *p < 0 || *p > static_cast<int>(PaintId::skin)) return false;
  out = static_cast<PaintId>(*p);
  return true;
}
}  // namespace

PlayerData PlayerData::FromJson(const nlohmann::json& j, const PlayerData& fallback,
                                std::vector<std::string>& problems) {
  if (!j.is_object()) throw std::invalid_argument("the record is not an object");
  // Missing and rejected fields need no further handling because their fallback values are already
  // here.
  PlayerData d = fallback;
  FieldReader r(j, problems);
  constexpr int kNone = 0;
  r.Bool("firstOpenApp", d.firstOpenApp);
  r.Bool("isShowAge", d.isShowAge);
  r.Int("currentLevel", d.currentLevel, 1);
  // Accepts the full int range, negative numbers included, unlike the counters below.
  r.Int("idLanguage", d.idLanguage, std::numeric_limits<int>::min());
  r.Int("scorePlayer", d.scorePlayer, kNone);
  r.String("lastTimePlayGame", d.lastTimePlayGame);
  r.Int("levelMax", d.levelMax, 1);
  // Null has to be handled before List, which would report it as not a list.
  if (auto it = j.find("level"); it != j.end() && it->is_null()) {
    d.level.reset();
  } else if (it != j.end()) {
    std::vector<int> levels = d.level.value_or(std::vector<int>{});
    r.List("level", levels, "a level number", [](const json& v, int& out) {
      auto n = engine::JsonInteger<int>(v);
      if (!n) return false;
      out = *n;
      return true;
    });
    d.level = std::move(levels);
  }
  r.Bool("isStartTotal", d.isStartTotal);
  r.Int("totalQuestion", d.totalQuestion, kNone);
  r.Int("totalHintUsed", d.totalHintUsed, kNone);
  r.Int("failedAttemps", d.failedAttemps, kNone);
  r.Int("levelsComplete", d.levelsComplete, kNone);
  r.Bool("isRateUs1", d.isRateUs1);
  r.Bool("isRateUs2", d.isRateUs2);
  r.Int("age", d.age, kNone);
  r.Bool("isFirstTimePlayBonusLevel", d.isFirstTimePlayBonusLevel);
  // Money the player cannot owe: a negative amount is damage, not a debt.
  r.Int("money", d.money, kNone);
  r.Int("currentCheckpoint", d.currentCheckpoint, -1);  // -1: none reached yet
  r.Int("unlockCarProgress", d.unlockCarProgress, kNone);
  r.Int("unlockCarProgressMax", d.unlockCarProgressMax, kNone);
  r.Int("keys", d.keys, kNone);
  r.String("defaultCarId", d.defaultCarId);
  r.OptString("equippedSkin", d.equippedSkin);
  r.OptString("equippedInterior", d.equippedInterior);
  // A bought car is kept whatever its paint says: a damaged paint id gives it the default paint.
  // An entry without a car id is no car and is left out.
  std::vector<std::string> badPaints;
  r.List("listCarPurchased", d.listCarPurchased, "a car {\"carId\": text, \"paintId\": paint}",
         [&badPaints](const json& c, CarPurchaseData& out) {
           if (!c.is_object() || !c.contains("carId") || !c["carId"].is_string()) return false;
           out.carId = c["carId"].get<std::string>();
           // The contains test must come first, since a const json object may not be indexed with
           // a key it lacks. A car with no paintId keeps the default paint and is not noted.
           if (c.contains("paintId") && !TakePaint(c["paintId"], out.paintId)) {
             out.paintId = CarPurchaseData{}.paintId;
             badPaints.push_back(out.carId);
           }
           return true;
         });
  for (auto& car : badPaints)
    problems.push_back(fmt::format("\"paintId\" of the car \"{}\" is not a known paint (the car is kept)", car));
  // The player always owns a car to drive: a list left empty takes the default record's.
  if (d.listCarPurchased.empty() && !fallback.listCarPurchased.empty()) {
    d.listCarPurchased = fallback.listCarPurchased;
    problems.push_back(fmt::format("\"listCarPurchased\" holds no car (the player owns \"{}\")", d.listCarPurchased.front().carId));
  }
  r.List("unlockPaints", d.unlockPaints, "a known paint", TakePaint);
  r.List("unlockInteriors", d.unlockInteriors, "a text", [](const json& v, std::string& out) {
    if (!v.is_string()) return false;
    out = v.get<std::string>();
    return true;
  });
  return d;
}

}  // namespace curbside
