#pragma once
// The world map the HUD's map button opens: one MapSection a screen high for every three countries
// (the first from `beginMap`, the rest from `loopMap`), stacked with the first at the bottom, each
// with a MapLandmark a country and the road drawn as far as the player has come. The map is built
// on every show and taken down on every hide; its landmarks come from the game's object pool and
// go back to it before their sections go. Main thread only.
#include "game/ui/ui_element.h"

#include <glm/glm.hpp>

#include <functional>
#include <string>
#include <vector>

namespace engine {
class Image;
class RectTransform;
class Text;
class UiAnimator;
class ComponentRegistry;
}  // namespace engine

namespace curbside {

struct City;
class UIMap;

// Where the player stands on the map.
struct MapProgress {
  const std::vector<City>* cities = nullptr;
  int currentCity = -1;   // index into cities; -1: none
  int currentLevel = 1;   // PlayerData.currentLevel, from 1
};

// How a picture of the map looks in one state: a sprite of the image's picture (empty: keep the
// one it has) and a tint. The shipped map has no sprites of its own yet: the stand-ins are tints.
struct MapLook {
  std::string sprite;
  glm::vec4 color{1.0f};
};

class MapLandmark : public engine::Component {
 public:
  engine::Image* landmark = nullptr;
  engine::Image* backGroundLandMark = nullptr;
  MapLook lockLocation, unLockLocation, currentLocation;
  engine::Image* lockIcon = nullptr;
  engine::GameObject* namePanel = nullptr;
  engine::Text* cityName = nullptr;
  engine::Image* tick = nullptr;
  MapLook tickLock, tickUnLock, currentTick;
  engine::Text* hint = nullptr;
  // The locked landmark's tint over its stand-in picture (the landmark pictures are stand-ins:
  // the country's flag badge).
  glm::vec4 lockedTint{0.32f, 0.34f, 0.4f, 1.0f};

  // Fills the landmark for `city` (nothing for null): picture, name, "lv." hint with the country's
  // first level, tick and background by whether it is the current country or unlocked; the lock
  // and the hint show only while it is locked.
  void AssignCity(const City* city, bool currentCity, bool unlock);
  // The city's name under its "Access" heading.
  static std::string CityNameText(const City& city);
};

class MapSection : public engine::Component {
 public:
  // The object pool's template of a landmark.
  std::string landmarkTemplate = "GameUI/MapLandmark";
  engine::GameObject* locationIcon = nullptr;
  engine::GameObject* player = nullptr;
  engine::Image* road = nullptr;
  engine::GameObject* lowPos = nullptr;
  engine::GameObject* midPos = nullptr;
  engine::GameObject* highPos = nullptr;
  engine::RectTransform* rectTransform = nullptr;

  // Fills the section with countries bottomIndex .. bottomIndex + 2 of its map's progress.
  void AssignCities(int bottomIndex);
  // The road's share for a level (from 1): a road of 30 levels.
  static float CalculateLevelMapProgress(int currentLevel) { return static_cast<float>(currentLevel) / 30.0f; }
  // The landmarks it took from the pool, by position (null where no country is).
  const std::vector<engine::GameObject*>& Landmarks() const { return _landmarks; }
  // Hands its landmarks back to the pool (before the section itself goes).
  void ReturnLandmarks();
  // The section's height in canvas units.
  float Height() const;

 protected:
  void Awake() override;

 private:
  friend class UIMap;
  UIMap* _map = nullptr;
  std::vector<engine::GameObject*> _landmarks;
};

class UIMap : public UIElement {
 public:
  static constexpr const char* kClassName = "UIMap";
  bool ManualHide() const override { return true; }
  bool DestroyOnHide() const override { return false; }
  bool UseBehindPanel() const override { return false; }
  const char* ClassName() const override { return kClassName; }

  engine::Text* money = nullptr;
  // Section templates: the first section, and every later one.
  std::string beginMap = "GameUI/MapSectionBegin";
  std::string loopMap = "GameUI/MapSectionLoop";
  engine::GameObject* mapContent = nullptr;
  engine::UiAnimator* tweenCloudTop = nullptr;
  engine::UiAnimator* tweenCloudBottom = nullptr;

  // Where the player stands; by default read from the HUD and the player record.
  std::function<MapProgress()> progress;

  void Show() override;
  void Hide() override;
  // Builds the sections into mapContent and scrolls to the one with the current country.
  void Init();
  // The sections, bottom first.
  std::vector<MapSection*> Sections() const;
  const MapProgress& Progress() const { return _progress; }
  // mapContent's local Y that shows section `section` of `count` (canvas units, sections of
  // `height`): the top section shows at 0, each one lower one section height further up.
  static float ScrollFor(int section, int count, float height);

  static void RegisterComponents(engine::ComponentRegistry& registry);

 protected:
  void DeclareParts(engine::ScreenBinder& binder) override;
  void Start() override;
  void OnDestroy() override;

 private:
  MapProgress ReadProgress() const;
  void Clear();
  void ShowMoney(int value);
  MapProgress _progress;
  int _moneyObserver = -1;
  bool _started = false;
};

}  // namespace curbside
