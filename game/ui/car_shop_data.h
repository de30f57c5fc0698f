#pragma once
// A car as the garage and the free-car popup offer it: the catalogue entry, its price-list price
// and paint, and what the player has of it.
#include "game/data/car_item.h"
#include "game/data/player_data.h"

#include <glm/glm.hpp>

#include <memory>
#include <string>

namespace engine {
class Image;
}

namespace curbside {

// The render layers of the previews: the garage's car camera sees only kCarUiLayer, the shop's
// and the chest's see kUiLayer; the main camera sees neither.
constexpr int kUiLayer = 5;
constexpr int kCarUiLayer = 8;

// A type's background, as the garage's swatch for it draws: a colour, or a sprite tinted by it.
struct BackgroundLook {
  glm::vec4 color{1.0f};
  std::string picture;
  std::string sprite;
  void ApplyTo(engine::Image& image) const;
  static BackgroundLook Of(const engine::Image* image);
};

// One car card's data.
struct CarShopDataUI {
  const CarItem* carItem = nullptr;
  std::string carId;
  PaintId paintId = PaintId::white;
  int price = 0;
  bool isSelected = false;   // the equipped car
  bool isViewed = false;     // the highlighted choice
  bool isPurchased = false;  // owned
  BackgroundLook backgroundImage;
  int indexPage = 0;
};
using CarCard = std::shared_ptr<CarShopDataUI>;

}  // namespace curbside
