#pragma once
// The cash one delivery earns: the city's base reward, plus a share that grows with how far into
// the city the level lies, scaled by a random factor in [0.9, 1.2].
#include "engine/core/random.h"
#include "game/level/city_data.h"

namespace curbside {

// `currentLevel` counts from 1 as the player record does. A level no city covers earns nothing
// (and says so in the log): the city table is broken, and paying a made-up amount would hide it.
int DeliveryReward(const DataMap& map, int currentLevel, engine::Random& random);

}  // namespace curbside
