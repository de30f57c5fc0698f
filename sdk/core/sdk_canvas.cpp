/*
 * Keeps the registered screen pieces in one process-wide table and passes drawing, touch tests and
 * presses on to their callbacks. Each pass builds a fresh sorted list, so an added or removed
 * piece counts from the next pass. Drawing goes from the lowest order up, which leaves the highest
 * on top, and presses go the other way until one piece takes them.
 */
#include "sdk/core/sdk_canvas.h"

#include <algorithm>
#include <map>

namespace Tavrix {
namespace {

struct Registry {
  int nextId = 0;
  // Keyed by id. Ids only grow, so walking the map gives the order of adding, which the stable
  // sort in Sorted relies on for ties.
  std::map<int, SdkCanvas::Item> items;
};
Registry& R() {
  static Registry r;
  return r;
}

// Lowest order first; equal orders in the order they were added.
std::vector<const SdkCanvas::Item*> Sorted() {
  // The pointers lead into the map's own nodes: adding a piece leaves them valid, removing one
  // ends its pointer.
  std::vector<std::pair<int, const SdkCanvas::Item*>> list;
  for (auto& [id, item] : R().items) list.push_back({id, &item});
  std::stable_sort(list.begin(), list.end(), [](auto& a, auto& b) { return a.second->order < b.second->order; });
  std::vector<const SdkCanvas::Item*> out;
  for (auto& p : list) out.push_back(p.second);
  return out;
}

}  // namespace

// The first id is 1, so 0 is never handed out, and a removed id is not used again.
int SdkCanvas::Add(Item item) {
  R().items[++R().nextId] = std::move(item);
  return R().nextId;
}
void SdkCanvas::Remove(int id) { R().items.erase(id); }
int SdkCanvas::Count() { return static_cast<int>(R().items.size()); }

void SdkCanvas::Draw(engine::Overlay& overlay, glm::vec2 screen) {
  for (auto* item : Sorted())
    if (item->draw) item->draw(overlay, screen);
}

// The order of the walk does not matter here, since one piece that blocks is enough.
bool SdkCanvas::BlocksInput(glm::vec2 point, glm::vec2 screen) {
  for (auto* item : Sorted())
    if (item->blocks && item->blocks(point, screen)) return true;
  return false;
}

bool SdkCanvas::Press(glm::vec2 point, glm::vec2 screen) {
  auto items = Sorted();
  // The topmost piece hears the press first.
  for (auto it = items.rbegin(); it != items.rend(); ++it)
    if ((*it)->press && (*it)->press(point, screen)) return true;
  return false;
}

}  // namespace Tavrix
