#pragma once
// Lets a screen's content box grow into the room an MREC would take when banners and MRECs are
// switched off. Overlay canvas: the SDK overlay's draw order and its scaler's match.
#include "engine/scene/component.h"

#include <glm/glm.hpp>

namespace Tavrix {

// A box laid out by anchors in fractions of its parent (0..1, y up from the bottom).
struct LayoutBox {
  glm::vec2 anchorMin{0, 0};
  glm::vec2 anchorMax{1, 1};
};

class MrecLayoutAdjuster : public engine::Component {
 public:
  // The screen's content box; set before the component wakes.
  void SetRectBoxContent(LayoutBox* box) { _rectBoxContent = box; }

 protected:
  void Awake() override;
  void OnEnable() override;

 private:
  LayoutBox* _rectBoxContent = nullptr;
  float _minAnchorLeftBottom = -1;
  float _minAnchorRightTop = 0.9f;
  glm::vec2 _anchorMinOrg{0}, _anchorMaxOrg{1};
};

class OverlayCanvas : public engine::Component {
 public:
  int SortingOrder() const { return _order; }
  // 1: the scaler matches the screen height; 0: the width.
  float MatchWidthOrHeight() const { return _match; }

 protected:
  void Start() override;

 private:
  int _order = 500;
  float _match = 0;
};

}  // namespace Tavrix
