#pragma once
// A garage interior of the catalogue (the BaseAbstractItem fields only), and the rarity grades the
// interior shop sorts by.
#include "game/data/base_abstract_item.h"

namespace curbside {

enum class Rarity : int { interior = 0, massMarket = 1, midRange = 2, premium = 3, ultraLuxury = 4 };

class InteriorItem : public BaseItem {};

}  // namespace curbside
