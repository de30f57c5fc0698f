/*
 * Works out a delivery's cash from the city that covers the level.
 */
#include "game/level/level_reward.h"

#include "engine/core/log.h"

namespace curbside {

int DeliveryReward(const DataMap& map, int currentLevel, engine::Random& random) {
  int index = map.CityIndexForLevel(currentLevel);
  if (index < 0) {
    engine::Log::Error("DeliveryReward: no city covers level {}", currentLevel);
    return 0;
  }
  const auto& city = map.dataCities[static_cast<size_t>(index)];
  int local = (currentLevel - 1) - city.startLevel;
  // With startLevel 10, endLevel 20 and baseReward 100, level 16 has local 5 and share 500 / 20 =
  // 25.
  int share = city.endLevel == 0 ? 0 : (city.baseReward * local) / city.endLevel;
  float factor = random.Range(0.9f, 1.2f);
  return city.baseReward + static_cast<int>(factor * static_cast<float>(share));
}

}  // namespace curbside
