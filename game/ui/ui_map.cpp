/*
 * Turns the player's progress into a scrolling stack of map sections. Show goes through Init,
 * which clears the old sections, takes one snapshot of the progress, makes a section for each
 * group of three countries, places them and only then lets them fill themselves from that
 * snapshot. While filling, a section borrows landmarks from the object pool, and the one that
 * holds the current country also scrolls the content to itself. Hide and OnDestroy both go through
 * Clear, which returns the landmarks before it destroys the sections. The template readers at the
 * end connect the parts these steps use.
 */
#include "game/ui/ui_map.h"

#include "engine/core/log.h"
#include "engine/scene/game_object.h"
#include "engine/scene/scene.h"
#include "engine/scene/templates.h"
#include "engine/scene/world.h"
#include "engine/ui/screen_binder.h"
#include "engine/ui/ui_tweens.h"
#include "engine/ui/widgets.h"
#include "game/core/game_manager.h"
#include "game/core/observer.h"
#include "game/level/city_data.h"
#include "game/level/level_screens.h"
#include "game/ui/game_sounds.h"
#include "game/ui/object_pool.h"
#include "game/ui/ui_manager.h"

#include <fmt/format.h>

#include <filesystem>
#include <stdexcept>
#include <utility>

namespace curbside {
namespace {

// An empty sprite name keeps the picture the image already has, while the colour is always
// overwritten. A look without a colour of its own therefore paints the image with the default
// white.
void Apply(engine::Image* image, const MapLook& look) {
  if (!image) return;
  if (!look.sprite.empty()) image->sprite = look.sprite;
  image->color = look.color;
}

void SetShown(engine::Component* c, bool shown) {
  if (c && c->gameObject().ActiveSelf() != shown) c->gameObject().SetActive(shown);
}

}  // namespace

// ---- MapLandmark

std::string MapLandmark::CityNameText(const City& city) {
  return "<color=#9ECAFF><size=85%>Access</size></color>\n" + city.city;
}

// AssignCities passes both flags as true for the current country, since a country the player is in
// also counts as reached.
void MapLandmark::AssignCity(const City* city, bool currentCity, bool unlock) {
  if (!city) return;
  const bool open = currentCity || unlock;
  if (landmark) {
    // The landmark pictures are stand-ins: the country's flag badge from the HUD's icons, in
    // colour once reached and dimmed while locked (the city's own pictures, city.landmark and
    // city.landmarkLocked, are not drawn yet).
    std::string sprite = std::filesystem::path(city->flag).stem().string();
    // The stem drops folder and extension, so "flags/abc.png" would give "abc". With an empty flag
    // path the image keeps its sprite.
    if (!sprite.empty()) landmark->sprite = sprite;
    landmark->color = open ? glm::vec4(1.0f) : lockedTint;
    if (auto* rt = landmark->gameObject().GetComponent<engine::RectTransform>())
      rt->SetAnchoredPosition({city->imagePosition[0], city->imagePosition[1]});
  }
  if (cityName) cityName->text = CityNameText(*city);
  // The level the player meets first in the country, counted from 1 as the HUD counts levels
  // (the city table counts from 0).
  if (hint) hint->text = fmt::format("lv.{}", city->startLevel + 1);
  // The current country is tested before the unlocked state. Both flags are true for it, so in the
  // other order the current looks would never be used.
  const MapLook& tickLook = currentCity ? currentTick : unlock ? tickUnLock : tickLock;
  const MapLook& backLook = currentCity ? currentLocation : unlock ? unLockLocation : lockLocation;
  Apply(tick, tickLook);
  Apply(backGroundLandMark, backLook);
  SetShown(lockIcon, !unlock);
  SetShown(hint, !unlock);
}

// ---- MapSection

void MapSection::Awake() {
  // Only a fallback: the template reader normally sets this from the template's root.
  if (!rectTransform) rectTransform = gameObject().GetComponent<engine::RectTransform>();
}

// Without a rect the height is 0, which makes both the section's offset and its scroll position 0.
float MapSection::Height() const { return rectTransform ? rectTransform->sizeDelta.y : 0.0f; }

// Compares the current country c with the three countries of this section. For bottomIndex 3, c up
// to 2 means the section is still ahead (empty road), c from 6 means it is behind the player (full
// road), and 3 to 5 means the player is in it. With no current country c is -1, so every section
// counts as ahead and none scrolls the map.
void MapSection::AssignCities(int bottomIndex) {
  if (!_map) return;
  const MapProgress& p = _map->Progress();
  const int c = p.currentCity;
  const int count = p.cities ? static_cast<int>(p.cities->size()) : 0;
  if (c < bottomIndex) {
    if (player) player->SetActive(false);
    if (road) {
      road->fillAmount = 0.0f;
      engine::UiTweens::Fill(*road, 0.0f, 0.5f);
    }
  } else if (c > bottomIndex + 2) {
    if (player) player->SetActive(false);
    if (road) engine::UiTweens::Fill(*road, 1.0f, 0.5f);
  } else {
    if (player) player->SetActive(true);
    // The share comes from the level and not from the country: level 12 gives 12 / 30 = 0.4 of the
    // road.
    if (road) engine::UiTweens::Fill(*road, CalculateLevelMapProgress(p.currentLevel), 0.3f);
    if (auto* content = _map->mapContent ? _map->mapContent->GetComponent<engine::RectTransform>() : nullptr) {
      // Division rounded up, to match the sections Init makes: 6 countries give 2 and 7 give 3.
      // Country 4 of 7 is in section 4 / 3 = 1, so the content moves to (3 - 1 - 1) * height, one
      // section height. Only the Y changes.
      const int sections = (count + 2) / 3;
      glm::vec2 at = content->AnchoredPosition();
      content->SetAnchoredPosition({at.x, UIMap::ScrollFor(c / 3, sections, Height())});
    }
  }
  // Landmarks from an earlier fill go back first; otherwise a second call would put new ones on
  // top of them.
  ReturnLandmarks();
  engine::GameObject* positions[3] = {lowPos, midPos, highPos};
  for (int i = 0; i < 3; ++i) {
    const int k = bottomIndex + i;
    engine::GameObject* pos = positions[i];
    if (!pos || k >= count || !p.cities) {
      // A null keeps the list in step with the three positions. With 7 countries the last section
      // starts at 6, so it holds one landmark followed by two nulls.
      _landmarks.push_back(nullptr);
      continue;
    }
    auto* copy = ObjectPool::Of(GetWorld()).Get(landmarkTemplate, &pos->transform());
    if (!copy) {
      _landmarks.push_back(nullptr);
      continue;
    }
    // A pooled landmark may bring a transform from its last use, so scale and position are reset
    // under its new parent.
    copy->transform().SetLocalScale(glm::vec3(1.0f));
    copy->transform().SetLocalPosition(glm::vec3(0.0f));
    _landmarks.push_back(copy);
    // Countries up to and including the current one count as unlocked: with c = 4, countries 3 and
    // 4 are open and 5 is locked.
    if (auto* mark = copy->GetComponent<MapLandmark>()) mark->AssignCity(&(*p.cities)[static_cast<size_t>(k)], k == c, c >= k);
    // The marker stands by the country the player is in.
    if (k == c && player)
      if (auto* marker = player->GetComponent<engine::RectTransform>(); marker && pos->GetComponent<engine::RectTransform>())
        marker->SetAnchoredPosition(pos->GetComponent<engine::RectTransform>()->AnchoredPosition() + glm::vec2(-100, 90));
  }
}

// Empties the list as well, so a second call does nothing and no landmark is returned twice.
// Objects already being destroyed are left out, as the pool must not keep a pointer to them.
void MapSection::ReturnLandmarks() {
  auto& pool = ObjectPool::Of(GetWorld());
  for (auto* mark : _landmarks)
    if (mark && !mark->IsDestroying()) pool.Return(*mark);
  _landmarks.clear();
}

// ---- UIMap

void UIMap::DeclareParts(engine::ScreenBinder& binder) {
  UIElement::DeclareParts(binder);
  binder.Part("money", money);
  binder.Part("mapContent", mapContent);
  binder.Part("tweenCloudTop", tweenCloudTop, engine::ScreenBinder::Need::Optional);
  binder.Part("tweenCloudBottom", tweenCloudBottom, engine::ScreenBinder::Need::Optional);
}

void UIMap::Start() {
  // Show calls this itself, so the guard keeps a later Start from adding a second observer whose
  // id would replace the first.
  if (_started) return;
  _started = true;
  auto* gm = GetWorld().Get<GameManager>();
  ShowMoney(gm ? gm->GetPlayerData().money : 0);
  _moneyObserver = GetWorld().Service<Observer>().AddObserver("MoneyChanged", [this](const std::any& value) {
    // A value that is not an int gives null here and is ignored, so the label keeps its last
    // amount.
    if (auto* v = std::any_cast<int>(&value)) ShowMoney(*v);
  });
}

void UIMap::OnDestroy() {
  // The observer's callback holds a bare this pointer, so it must be removed before the screen
  // goes. An id of -1 means that none was added.
  if (_moneyObserver >= 0) GetWorld().Service<Observer>().RemoveObserver("MoneyChanged", _moneyObserver);
  _moneyObserver = -1;
  Clear();
  UIElement::OnDestroy();
}

void UIMap::ShowMoney(int value) {
  if (money) money->text = fmt::format("{}", value);
}

MapProgress UIMap::ReadProgress() const {
  // A progress function replaces the whole reading, the level included.
  if (progress) return progress();
  MapProgress p;
  // The cast gives null when the registered level screens are not a UIManager. The city list then
  // stays null and Init builds nothing.
  auto* hud = dynamic_cast<UIManager*>(GetWorld().Get<LevelScreens>());
  if (hud && hud->mapData) {
    // Points at the HUD's own table without copying it, so the table must outlive the use of this
    // snapshot.
    p.cities = &hud->mapData->dataCities;
    p.currentCity = hud->CurrentCityIndex();
  }
  if (auto* gm = GetWorld().Get<GameManager>()) p.currentLevel = gm->GetPlayerData().currentLevel;
  return p;
}

// The exact opposite of the offset Init gives a section. With three sections 1000 high, the bottom
// one sits at -2000 and needs a scroll of 2000, and the top one needs 0. This relies on all
// sections having the same height.
float UIMap::ScrollFor(int section, int count, float height) {
  return static_cast<float>(count - 1 - section) * height;
}

void UIMap::Show() {
  Start();
  Init();
  UIElement::Show();
  for (auto* cloud : {tweenCloudTop, tweenCloudBottom})
    if (cloud) cloud->SetTrigger("part");
}

void UIMap::Init() {
  // Comes before the early return, so a missing city table leaves an empty map and not the last
  // one.
  Clear();
  _progress = ReadProgress();
  if (!mapContent || !_progress.cities) return;
  auto& templates = GetWorld().GetTemplates();
  auto& scene = gameObject().GetScene();
  const int count = static_cast<int>(_progress.cities->size());
  std::vector<MapSection*> made;
  // One pass for each three countries: with 7, i is 0, 3 and 6, and only the first pass uses
  // beginMap.
  for (int i = 0; i < count; i += 3) {
    auto* copy = templates.Instantiate(scene, i < 3 ? beginMap : loopMap, &mapContent->transform());
    auto* section = copy ? copy->GetComponent<MapSection>() : nullptr;
    if (!section) {
      engine::Log::Error("UIMap: {} makes no MapSection", i < 3 ? beginMap : loopMap);
      if (copy) scene.Destroy(*copy);
      continue;
    }
    // Each new section goes in front of the earlier ones, so the child order runs from the top of
    // the map to the bottom. Sections reads it backwards to get the bottom first.
    copy->transform().SetAsFirstSibling();
    // Must be set before AssignCities, which returns at once without a map.
    section->_map = this;
    made.push_back(section);
  }
  // The sections stack down from mapContent's top edge in child order: the last one made (the
  // top of the map) first. Placed before they fill, as a section scrolls the content by its height.
  const auto sections = Sections();
  for (size_t i = 0; i < sections.size(); ++i)
    if (auto* rt = sections[i]->rectTransform)
      rt->SetAnchoredPosition({0.0f, static_cast<float>(sections.size() - 1 - i) * -sections[i]->Height()});
  for (size_t i = 0; i < made.size(); ++i) made[i]->AssignCities(static_cast<int>(i) * 3);
}

// Sections being destroyed are left out, as they may still be among the children when Init builds
// right after Clear.
std::vector<MapSection*> UIMap::Sections() const {
  std::vector<MapSection*> out;
  if (!mapContent) return out;
  const auto& children = mapContent->transform().Children();
  for (auto it = children.rbegin(); it != children.rend(); ++it)
    if (auto* s = (*it)->gameObject().GetComponent<MapSection>(); s && !(*it)->gameObject().IsDestroying()) out.push_back(s);
  return out;
}

void UIMap::Clear() {
  if (!mapContent) return;
  // The landmarks go back to the pool first: destroyed with their sections, the pool would keep
  // pointers to freed objects.
  auto children = mapContent->transform().Children();
  // Walks a copy of the child list, so destroying an object cannot upset the loop.
  for (auto* child : children) {
    auto& o = child->gameObject();
    if (o.IsDestroying()) continue;
    if (auto* section = o.GetComponent<MapSection>()) section->ReturnLandmarks();
    o.GetScene().Destroy(o);
  }
}

void UIMap::Hide() {
  GetWorld().Service<GameSounds>().Play("ui_click");
  Clear();
  UIElement::Hide();
}

// ---- template types

namespace {

// A field that resolves to no object gives null without an error from here. An object that lacks
// the component is reported, as that points to a mistake in the template.
template <class C>
C* ComponentAt(engine::TemplateContext& ctx, const nlohmann::json& f, const std::string& field) {
  auto* o = ctx.ResolveOptional(f, field);
  if (!o) return nullptr;
  auto* c = o->GetComponent<C>();
  if (!c) ctx.Error("\"" + field + "\" names " + o->Name() + ", which lacks the component it needs");
  return c;
}

// Reads one look over its fallback: a missing field returns the fallback whole, and a missing
// sprite or colour keeps that part of it. A colour of three numbers gets alpha 1 and not the
// fallback's alpha, so [0.5, 0.5, 0.5] is opaque. Any other length throws.
MapLook LookOf(const nlohmann::json& f, const std::string& field, MapLook fallback) {
  auto it = f.find(field);
  if (it == f.end()) return fallback;
  MapLook look = fallback;
  look.sprite = it->value("sprite", look.sprite);
  if (auto c = it->find("color"); c != it->end()) {
    if (!c->is_array() || (c->size() != 3 && c->size() != 4))
      throw std::invalid_argument("\"" + field + "\": \"color\" needs [r, g, b] or [r, g, b, a]");
    look.color = {(*c)[0].get<float>(), (*c)[1].get<float>(), (*c)[2].get<float>(), c->size() == 4 ? (*c)[3].get<float>() : 1.0f};
  }
  return look;
}

}  // namespace

void UIMap::RegisterComponents(engine::ComponentRegistry& registry) {
  registry.Register("MapLandmark", [](const nlohmann::json& f, engine::TemplateContext& ctx) {
    auto m = std::make_unique<MapLandmark>();
    for (auto [field, look] : {std::pair{"lockLocation", &m->lockLocation}, {"unLockLocation", &m->unLockLocation},
                               {"currentLocation", &m->currentLocation}, {"tickLock", &m->tickLock},
                               {"tickUnLock", &m->tickUnLock}, {"currentTick", &m->currentTick}})
      *look = LookOf(f, field, *look);
    MapLandmark* raw = m.get();
    // References to other objects wait until the template is built, while plain values such as the
    // looks are read at once. The step uses the raw pointer because ownership leaves with the
    // return, and it holds f and ctx by reference, so both must live until it runs.
    ctx.AfterBuild([raw, &f, &ctx] {
      raw->landmark = ComponentAt<engine::Image>(ctx, f, "landmark");
      raw->backGroundLandMark = ComponentAt<engine::Image>(ctx, f, "backGroundLandMark");
      raw->lockIcon = ComponentAt<engine::Image>(ctx, f, "lockIcon");
      raw->namePanel = ctx.ResolveOptional(f, "namePanel");
      raw->cityName = ComponentAt<engine::Text>(ctx, f, "cityName");
      raw->tick = ComponentAt<engine::Image>(ctx, f, "tick");
      raw->hint = ComponentAt<engine::Text>(ctx, f, "hint");
    });
    return m;
  });
  registry.Register("MapSection", [](const nlohmann::json& f, engine::TemplateContext& ctx) {
    auto m = std::make_unique<MapSection>();
    m->landmarkTemplate = f.value("landmarkTemplate", m->landmarkTemplate);
    MapSection* raw = m.get();
    ctx.AfterBuild([raw, &f, &ctx] {
      raw->locationIcon = ctx.ResolveOptional(f, "locationIcon");
      raw->player = ctx.ResolveOptional(f, "player");
      raw->road = ComponentAt<engine::Image>(ctx, f, "road");
      raw->lowPos = ctx.ResolveOptional(f, "lowPos");
      raw->midPos = ctx.ResolveOptional(f, "midPos");
      raw->highPos = ctx.ResolveOptional(f, "highPos");
      raw->rectTransform = ctx.Root().GetComponent<engine::RectTransform>();
    });
    return m;
  });
}

}  // namespace curbside
