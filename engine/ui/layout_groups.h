#pragma once
// Containers that place their children: a row, a column or a grid, with padding, spacing and an
// alignment of the whole block inside the container's rect.
//
// A container lays its children out when something it depends on changes: a child added, removed,
// turned on or off, reordered or resized, its own size, or a setting changed through a setter (or
// MarkDirty() after a field was written in place). The canvas asks it on every walk and it answers
// from what it saw last; Reposition() lays out at once. Inactive children take no place. Children
// keep their own sizes in a row or column; a grid gives each the cell size. A child's anchors are
// set to the container's upper left corner; its pivot is kept.
#include "engine/scene/component.h"

#include <glm/glm.hpp>

#include <cstdint>
#include <vector>

namespace engine {

class GameObject;
class Transform;

enum class ChildAlignment {
  UpperLeft, UpperCenter, UpperRight,
  MiddleLeft, MiddleCenter, MiddleRight,
  LowerLeft, LowerCenter, LowerRight,
};

struct Padding {
  float left = 0, right = 0, top = 0, bottom = 0;
  bool operator==(const Padding&) const = default;
};

class LayoutGroup : public Component {
 public:
  const Padding& GetPadding() const { return _padding; }
  void SetPadding(Padding p) { _padding = p; MarkDirty(); }
  ChildAlignment Alignment() const { return _alignment; }
  void SetAlignment(ChildAlignment a) { _alignment = a; MarkDirty(); }

  // Lays out now.
  void Reposition();
  // Lays out on the next walk.
  void MarkDirty() { _dirty = true; }
  // Called by the canvas after it has given this container its rect: lays out if anything it
  // depends on changed since the last time.
  void LayoutIfChanged();
  // How many times the children have been laid out (tests read it).
  int64_t LayoutRuns() const { return _runs; }

 protected:
  // The active children with a rect, in order.
  std::vector<class RectTransform*> LaidOutChildren() const;
  // Places `child` so that its rect's upper left corner sits `offset` right of and below the
  // container's upper left corner, with `size`.
  static void Place(RectTransform& child, glm::vec2 offset, glm::vec2 size);
  // Where a block of `content` size starts (from the upper left, y down) inside `area`.
  glm::vec2 BlockStart(glm::vec2 area, glm::vec2 content) const;
  virtual void Arrange(glm::vec2 size) = 0;

 private:
  // What the last layout left: its size and each child with whether it was active and its size.
  struct Seen {
    const void* child;
    bool active;
    glm::vec2 size;
    bool operator==(const Seen&) const = default;
  };
  static Seen SeenOf(const Transform& child);
  glm::vec2 _seenSize{-1.0f};
  std::vector<Seen> _seenChildren;
  bool _dirty = true;
  int64_t _runs = 0;
  Padding _padding;
  ChildAlignment _alignment = ChildAlignment::UpperLeft;
};

// A row (horizontal) or a column (vertical) of children, `spacing` apart.
class LineLayoutGroup : public LayoutGroup {
 public:
  explicit LineLayoutGroup(bool horizontal) : _horizontal(horizontal) {}
  float Spacing() const { return _spacing; }
  void SetSpacing(float s) { _spacing = s; MarkDirty(); }
  bool Horizontal() const { return _horizontal; }

 protected:
  void Arrange(glm::vec2 size) override;

 private:
  bool _horizontal;
  float _spacing = 0.0f;
};

class HorizontalLayoutGroup : public LineLayoutGroup {
 public:
  HorizontalLayoutGroup() : LineLayoutGroup(true) {}
};

class VerticalLayoutGroup : public LineLayoutGroup {
 public:
  VerticalLayoutGroup() : LineLayoutGroup(false) {}
};

// Cells of one size filled row by row from the upper left, `columns` a row (0: as many as fit the
// width).
class GridLayoutGroup : public LayoutGroup {
 public:
  glm::vec2 CellSize() const { return _cell; }
  void SetCellSize(glm::vec2 c) { _cell = c; MarkDirty(); }
  glm::vec2 Spacing() const { return _spacing; }
  void SetSpacing(glm::vec2 s) { _spacing = s; MarkDirty(); }
  int Columns() const { return _columns; }
  void SetColumns(int c) { _columns = c < 0 ? 0 : c; MarkDirty(); }

 protected:
  void Arrange(glm::vec2 size) override;

 private:
  glm::vec2 _cell{100.0f};
  glm::vec2 _spacing{0.0f};
  int _columns = 0;
};

}  // namespace engine
