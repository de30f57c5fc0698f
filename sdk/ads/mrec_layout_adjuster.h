#pragma once
// Keeps a screen's content box in the room the ads leave it, and lets it grow into the room an
// MREC would take when banners and MRECs are switched off. Overlay canvas: the SDK overlay's draw
// order and its scaler's match.
//
// The box is the RectTransform of the adjuster's own object, a child of a full-screen element of
// the game's canvas. Its authored anchors are remembered when it wakes and restored each time the
// screen becomes active; with banners switched off they then move as the settings say. With
// banners on, the box is also kept clear of the MREC (its height and the safe-area inset on its
// side, plus a margin) and, where the collapsible banner can pop up over it, of the half screen the
// collapsible banner's backdrop takes; and always inside the safe area. A box with a content size
// is then scaled down, never up, so that content of that size fits into what is left, and given a
// local size of the room over that scale, so its children keep their authored places around its
// centre. An element pinned to a point (its anchors equal on an axis) moves its point just as far
// as its rect must to lie in the room, so a button pinned below an edge moves off an ad there. A
// box of a screen that stays up while the collapsible banner comes and goes (the start screen)
// keeps to the other half only while the banner shows, and only while the part named for it is
// up, and returns when it goes. The room follows the screen's size, density and safe area on
// every frame. Main thread.
#include "engine/scene/component.h"

#include <glm/glm.hpp>

#include <string>

namespace engine {
class ComponentRegistry;
class GameObject;
class RectTransform;
}

namespace Tavrix {

class MrecLayoutAdjuster : public engine::Component {
 public:
  // What the box keeps clear of besides the safe area's edges.
  enum class Clear {
    Mrec,              // the MREC the level-end screens show (the first MREC unit)
    Collapsible,       // the collapsible banner's half screen and its MREC
    CollapsibleShown,  // the collapsible banner's half screen, only while it shows
  };
  // The screen's content box; by default the RectTransform of this object, found when it wakes.
  void SetRectBoxContent(engine::RectTransform* box) { _rectBoxContent = box; }
  engine::RectTransform* RectBoxContent() const { return _rectBoxContent; }
  // Canvas units the content needs; 0 on an axis: the box is never scaled for that axis.
  void SetContentSize(glm::vec2 size) { _contentSize = size; }
  void SetClear(Clear clear) { _clear = clear; }
  // With Clear::CollapsibleShown: the box keeps clear only while the part at this path below the
  // box's object is active (the start screen's own part, so that buttons resting off screen
  // during play stay off screen); found when the box wakes. Empty: whenever the banner shows.
  void SetClearWhileActive(std::string childPath) { _clearWhileActivePath = std::move(childPath); }
  // Canvas units kept between the box and an ad.
  void SetMargin(float margin) { _margin = margin; }
  // Canvas units kept free along the screen's edges (left, bottom, right, top) for what the
  // screen leaves up there (the game's money counter over the level end).
  void SetKeepFree(glm::vec4 units) { _keepFree = units; }
  // With banners switched off: the lower anchor's new place when above 0, else the upper's.
  void SetMinAnchors(float leftBottom, float rightTop) {
    _minAnchorLeftBottom = leftBottom;
    _minAnchorRightTop = rightTop;
  }
  // The fit's scale as of the last adjustment (1: the content fits as authored).
  float FitScale() const { return _fitScale; }

  // Lays the box out for the current screen now (also done every frame while active).
  void Adjust();

  // The template component "MrecLayoutAdjuster": {"contentSize": [w, h], "clear": "mrec",
  // "collapsible" or "collapsible_shown", "whileActive": a child's path below this object,
  // "margin": units, "keepFree": [left, bottom, right, top], "minAnchorLeftBottom": f,
  // "minAnchorRightTop": f}.
  static void RegisterComponent(engine::ComponentRegistry& registry);

 protected:
  void Awake() override;
  void OnEnable() override;
  void LateUpdate() override;

 private:
  engine::RectTransform* _rectBoxContent = nullptr;
  float _minAnchorLeftBottom = -1;
  float _minAnchorRightTop = 0.9f;
  glm::vec2 _anchorMinOrg{0}, _anchorMaxOrg{1};
  // The authored anchors with the switched-off-banner rule applied, before the ads' room.
  glm::vec2 _anchorMinBase{0}, _anchorMaxBase{1};
  glm::vec2 _contentSize{0};
  Clear _clear = Clear::Mrec;
  engine::GameObject* _clearWhileActive = nullptr;
  std::string _clearWhileActivePath;
  float _margin = 16;
  glm::vec4 _keepFree{0};
  float _fitScale = 1;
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
