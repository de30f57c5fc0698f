/*
 * Turns a container's size and its children's sizes into positions, for lines and for grids.
 * LayoutIfChanged compares the container with the snapshot of the last run and on a difference
 * calls Reposition, which runs the subclass's Arrange and takes a new snapshot. Each Arrange
 * collects the active children, measures the block they fill, asks BlockStart where it begins and
 * hands the children to Place. Offsets run right and down until Place turns them into positions
 * with y up.
 */
#include "engine/ui/layout_groups.h"

#include "engine/scene/game_object.h"
#include "engine/ui/widgets.h"

#include <algorithm>
#include <cmath>

namespace engine {

std::vector<RectTransform*> LayoutGroup::LaidOutChildren() const {
  std::vector<RectTransform*> out;
  for (auto* child : transform().Children())
    if (child->gameObject().ActiveSelf())
      if (auto* rt = child->gameObject().GetComponent<RectTransform>()) out.push_back(rt);
  return out;
}

// Inactive children are recorded too, so turning one on or off shows up as a difference.
LayoutGroup::Seen LayoutGroup::SeenOf(const Transform& child) {
  const GameObject& o = child.gameObject();
  auto* rt = o.GetComponent<RectTransform>();
  return {&child, o.ActiveSelf(), rt ? rt->sizeDelta : glm::vec2(0.0f)};
}

void LayoutGroup::LayoutIfChanged() {
  glm::vec2 size(0.0f);
  if (auto* own = gameObject().GetComponent<RectTransform>()) size = own->Size();
  const auto& children = transform().Children();
  // Equal counts are settled first, which lets the loop index both lists with one i. Entries are
  // compared by position, so two swapped children count as a change.
  bool changed = _dirty || size != _seenSize || children.size() != _seenChildren.size();
  for (size_t i = 0; !changed && i < children.size(); ++i) changed = !(_seenChildren[i] == SeenOf(*children[i]));
  if (changed) Reposition();
}

void LayoutGroup::Reposition() {
  glm::vec2 size(0.0f);
  if (auto* own = gameObject().GetComponent<RectTransform>()) size = own->Size();
  // Cleared before Arrange, so a MarkDirty made while arranging still holds for the next walk.
  _dirty = false;
  ++_runs;
  Arrange(size);
  // Seen after arranging: a grid gives its cells their size, which is then no change.
  _seenSize = size;
  _seenChildren.clear();
  for (auto* child : transform().Children()) _seenChildren.push_back(SeenOf(*child));
}

// Offset (10, 20), size (100, 40) and pivot (0.5, 0.5) give the position (60, -40).
void LayoutGroup::Place(RectTransform& child, glm::vec2 offset, glm::vec2 size) {
  child.anchorMin = child.anchorMax = glm::vec2(0.0f, 1.0f);
  child.sizeDelta = size;
  // The anchored position is the pivot's, y up from the container's top.
  glm::vec2 at(offset.x + child.pivot.x * size.x, -offset.y - (1.0f - child.pivot.y) * size.y);
  if (child.AnchoredPosition() != at) child.SetAnchoredPosition(at);
}

// Relies on the order of ChildAlignment: the remainder by 3 picks the column, the quotient the
// row. MiddleRight is 5, so it takes all the free width and half the free height. Content larger
// than the inner area makes the free space negative, and a centred block then sticks out equally
// on both sides.
glm::vec2 LayoutGroup::BlockStart(glm::vec2 area, glm::vec2 content) const {
  int a = static_cast<int>(_alignment);
  float fx = static_cast<float>(a % 3) * 0.5f, fy = static_cast<float>(a / 3) * 0.5f;
  glm::vec2 inner(area.x - _padding.left - _padding.right, area.y - _padding.top - _padding.bottom);
  return {_padding.left + (inner.x - content.x) * fx, _padding.top + (inner.y - content.y) * fy};
}

void LineLayoutGroup::Arrange(glm::vec2 size) {
  auto children = LaidOutChildren();
  if (children.empty()) return;
  const int along = _horizontal ? 0 : 1, across = 1 - along;
  glm::vec2 content(0.0f);
  for (auto* c : children) {
    content[along] += c->sizeDelta[along];
    content[across] = std::max(content[across], c->sizeDelta[across]);
  }
  // Sizes 50 and 30 with spacing 10 make 90.
  content[along] += _spacing * static_cast<float>(children.size() - 1);
  glm::vec2 start = BlockStart(size, content);
  int a = static_cast<int>(Alignment());
  // Across the line, each child is aligned on its own within the block's breadth.
  float crossFraction = _horizontal ? static_cast<float>(a / 3) * 0.5f : static_cast<float>(a % 3) * 0.5f;
  float cursor = start[along];
  for (auto* c : children) {
    glm::vec2 childSize = c->sizeDelta;
    glm::vec2 offset;
    offset[along] = cursor;
    offset[across] = start[across] + (content[across] - childSize[across]) * crossFraction;
    Place(*c, offset, childSize);
    cursor += childSize[along] + _spacing;
  }
}

void GridLayoutGroup::Arrange(glm::vec2 size) {
  auto children = LaidOutChildren();
  if (children.empty()) return;
  int columns = _columns;
  if (columns <= 0) {
    const Padding& p = GetPadding();
    float width = size.x - p.left - p.right;
    // n cells need n - 1 gaps, so one spacing is added to the width before dividing: width 320,
    // cell 100 and spacing 10 give 330 / 110 = 3. The lower bounds prevent a division by zero and
    // a grid of no columns.
    columns = std::max(1, static_cast<int>(std::floor((width + _spacing.x) / std::max(1e-3f, _cell.x + _spacing.x))));
  }
  const int count = static_cast<int>(children.size());
  const int usedColumns = std::min(columns, count);
  // Rounds up: 7 children in 3 columns take 3 rows.
  const int rows = (count + columns - 1) / columns;
  glm::vec2 content(static_cast<float>(usedColumns) * _cell.x + static_cast<float>(usedColumns - 1) * _spacing.x,
                    static_cast<float>(rows) * _cell.y + static_cast<float>(rows - 1) * _spacing.y);
  glm::vec2 start = BlockStart(size, content);
  for (int i = 0; i < count; ++i) {
    glm::vec2 offset = start + glm::vec2(static_cast<float>(i % columns) * (_cell.x + _spacing.x),
                                         static_cast<float>(i / columns) * (_cell.y + _spacing.y));
    Place(*children[static_cast<size_t>(i)], offset, _cell);
  }
}

}  // namespace engine
