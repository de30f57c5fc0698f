/*
 * Keeps the registered screen pieces in one process-wide registry, and mirrors them as layers of
 * an input router while one is bound. Drawing goes from the lowest order up, while a press is
 * offered from the top down. Touches can arrive through the router's layers, measured against the
 * current device's screen, or through BlocksInput and Press, where the caller gives the screen
 * size.
 */
#include "sdk/core/sdk_canvas.h"

#include "sdk/core/device.h"

#include <algorithm>
#include <map>
#include <memory>
#include <utility>

namespace Tavrix {
namespace {

struct Registry {
  int nextId = 0;
  std::map<int, SdkCanvas::Item> items;
  engine::InputRouter* router = nullptr;
  std::map<int, int> layers;  // item id -> its layer in the router
};
Registry& R() {
  static Registry r;
  return r;
}

// Lowest order first; equal orders in the order they were added.
std::vector<const SdkCanvas::Item*> Sorted() {
  std::vector<std::pair<int, const SdkCanvas::Item*>> list;
  // The map yields ids in ascending order, which the stable sort keeps for equal orders: ids 1, 2,
  // 3 with orders 5, 0, 5 come out as 2, 1, 3. The pointers refer to the registry's own items, so
  // they hold only while those stay registered.
  for (auto& [id, item] : R().items) list.push_back({id, &item});
  std::stable_sort(list.begin(), list.end(), [](auto& a, auto& b) { return a.second->order < b.second->order; });
  std::vector<const SdkCanvas::Item*> out;
  for (auto& p : list) out.push_back(p.second);
  return out;
}

glm::vec2 DeviceScreen() {
  const auto& device = Device::Current();
  return {static_cast<float>(device.ScreenWidth()), static_cast<float>(device.ScreenHeight())};
}

// Needs the item already in the registry and a router bound.
void AddLayer(int id) {
  auto& r = R();
  const SdkCanvas::Item& item = r.items.at(id);
  engine::InputLayer layer;
  layer.name = item.name.empty() ? "SdkCanvas" : item.name;
  layer.band = engine::InputBand::SdkScreens;
  layer.order = item.order;
  // Looked up at each use: the item may be replaced or gone by then.
  layer.takes = [id](glm::vec2 p) {
    auto it = R().items.find(id);
    return it != R().items.end() && it->second.blocks && it->second.blocks(p, DeviceScreen());
  };
  // Shared by the press and release callbacks: release reports whether the press did something,
  // then resets the flag for the next touch.
  auto acted = std::make_shared<bool>(false);
  layer.press = [id, acted](glm::vec2 p, int) {
    auto it = R().items.find(id);
    // Copied out of the registry, so the callback stays alive even if it removes its own piece
    // while running.
    auto press = it != R().items.end() ? it->second.press : nullptr;
    *acted = press && press(p, DeviceScreen());
  };
  layer.release = [acted](glm::vec2, int, bool) { return std::exchange(*acted, false); };
  r.layers[id] = r.router->Add(std::move(layer));
}

}  // namespace

int SdkCanvas::Add(Item item) {
  auto& r = R();
  int id = ++r.nextId;
  r.items[id] = std::move(item);
  if (r.router) AddLayer(id);
  return id;
}

void SdkCanvas::Remove(int id) {
  auto& r = R();
  r.items.erase(id);
  // Layer ids exist only for pieces added to a router, so without one only the item is erased.
  if (auto it = r.layers.find(id); it != r.layers.end()) {
    if (r.router) r.router->Remove(it->second);
    r.layers.erase(it);
  }
}

int SdkCanvas::Count() { return static_cast<int>(R().items.size()); }

void SdkCanvas::BindRouter(engine::InputRouter* router) {
  auto& r = R();
  // Layer ids belong to the router that gave them, so the old layers are removed there before the
  // map is cleared and the new router is stored, which AddLayer then uses.
  if (r.router)
    for (auto& [item, layer] : r.layers) r.router->Remove(layer);
  r.layers.clear();
  r.router = router;
  if (r.router)
    for (auto& [id, item] : r.items) AddLayer(id);
}

engine::InputRouter* SdkCanvas::BoundRouter() { return R().router; }

void SdkCanvas::Draw(engine::Overlay& overlay, glm::vec2 screen) {
  for (auto* item : Sorted())
    if (item->draw) item->draw(overlay, screen);
}

bool SdkCanvas::BlocksInput(glm::vec2 point, glm::vec2 screen) {
  for (auto* item : Sorted())
    if (item->blocks && item->blocks(point, screen)) return true;
  return false;
}

bool SdkCanvas::Press(glm::vec2 point, glm::vec2 screen) {
  auto items = Sorted();
  // The topmost piece under the point hears the press, and no other.
  for (auto it = items.rbegin(); it != items.rend(); ++it) {
    // Pieces that do not block the point are passed over. With orders 10 and 20 both blocking it,
    // only 20 is asked; if it has no press callback the result is false and 10 is not tried.
    if (!(*it)->blocks || !(*it)->blocks(point, screen)) continue;
    return (*it)->press && (*it)->press(point, screen);
  }
  return false;
}

}  // namespace Tavrix
