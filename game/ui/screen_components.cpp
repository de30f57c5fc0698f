// The screens as template component types. A screen's entry lists its parts under "parts" (bound
// by the screen when it wakes, engine/ui/screen_binder.h); the level end's parts are still named by
// fields of their own, wired here once the whole instance exists.
#include "game/ui/screen_components.h"

#include "engine/core/log.h"
#include "engine/scene/templates.h"
#include "engine/ui/widgets.h"
#include "game/ui/element_scale.h"
#include "game/ui/game_ui.h"
#include "game/ui/rate_ui.h"
#include "game/ui/ui_box_notice_bonus_level.h"
#include "game/ui/ui_chest.h"
#include "game/ui/ui_fader_screens.h"
#include "game/ui/ui_game_play.h"
#include "game/ui/ui_garage.h"
#include "game/ui/ui_in_game.h"
#include "game/ui/ui_manager.h"
#include "game/ui/ui_map.h"
#include "game/ui/ui_minimal_popups.h"
#include "game/ui/ui_popup_setting.h"
#include "game/ui/ui_notification.h"
#include "game/ui/ui_setting.h"
#include "game/ui/ui_unlock_car.h"
#include "game/ui/ui_waiting.h"
#include "game/ui/ui_warning.h"
#include "sdk/ads/mrec_layout_adjuster.h"
#include "sdk/services/services_components.h"

namespace curbside {
namespace {

// Registers a factory for one screen class under its template type name. The optional `wire` reads
// fields beyond "parts" and runs only after the whole instance is built, so it may rely on the
// other objects being there.
template <class T>
void RegisterScreen(engine::ComponentRegistry& registry, const char* type,
                    std::function<void(T&, const nlohmann::json&, engine::TemplateContext&)> wire = {}) {
  registry.Register(type, [wire](const nlohmann::json& f, engine::TemplateContext& ctx) {
    auto screen = std::make_unique<T>();
    // The parts list is only handed over here, and a template without "parts" hands over a null
    // value; the screen binds the list later, when it wakes.
    screen->TakeParts(ctx.TemplateName(), f.value("parts", nlohmann::json()), ctx.Root());
    if (wire) {
      T* s = screen.get();
      // The raw pointer stays good after the unique_ptr is returned, since moving ownership does
      // not move the screen. `f` and `wire` are copied into the callback, while `ctx` is held by
      // reference and has to live until the callback runs.
      ctx.AfterBuild([s, f, &ctx, wire] { wire(*s, f, ctx); });
    }
    return screen;
  });
}

}  // namespace

// Run this before any template that uses these types is instantiated. The type strings are what
// the templates write, so renaming one here breaks the templates that name it. Throughout, a field
// missing from the template keeps the default passed to value(), while one of the wrong JSON type
// makes value() throw.
void RegisterScreenComponents(engine::ComponentRegistry& registry) {
  RegisterScreen<UIManager>(registry, "UIManager", [](UIManager& m, const nlohmann::json& f, engine::TemplateContext&) {
    // The level-bar cell is a template of its own, named, not a part of this one.
    m.levelBarTemplate = f.value("levelBarTemplate", m.levelBarTemplate);
  });
  RegisterScreen<UINotification>(registry, "UINotification");
  // The speed goes through the setter, and the screen's present speed is the fallback, so a
  // template without "spinSpeed" changes nothing.
  RegisterScreen<UIWaiting>(registry, "UIWaiting", [](UIWaiting& w, const nlohmann::json& f, engine::TemplateContext&) {
    w.SetSpinSpeed(f.value("spinSpeed", w.SpinSpeed()));
  });
  RegisterScreen<UIFaderScreens>(registry, "UIFaderScreens");
  RegisterScreen<UIGamePlay>(registry, "UIGamePlay");
  RegisterScreen<UIInGame>(registry, "UIInGame");
  RegisterScreen<UIGarage>(registry, "UIGarage");
  RegisterScreen<UIUnlockCar>(registry, "UIUnlockCar");
  RegisterScreen<UIMap>(registry, "UIMap", [](UIMap& m, const nlohmann::json& f, engine::TemplateContext&) {
    // The sections are templates of their own, named.
    m.beginMap = f.value("beginMap", m.beginMap);
    // The two sections fall back separately, so a template may name just one and keep the class's
    // own name for the other.
    m.loopMap = f.value("loopMap", m.loopMap);
  });
  UIMap::RegisterComponents(registry);
  // The garage's page, card and page dot are templates of their own; their fields name objects
  // inside them.
  registry.Register("ShopPage", [](const nlohmann::json& f, engine::TemplateContext& ctx) {
    auto p = std::make_unique<ShopPage>();
    // This default is written here, not taken from the class: a page that names no item template
    // gets "GameUI/ShopCarItem", so a renamed card template has to be changed here as well.
    p->itemTemplate = f.value("itemTemplate", std::string("GameUI/ShopCarItem"));
    ShopPage* raw = p.get();
    // "grid" names an object inside the page, so it is looked up only after the build, when that
    // object exists. It is optional, so `attachment` may end up null.
    ctx.AfterBuild([raw, &f, &ctx] { raw->attachment = ctx.ResolveOptional(f, "grid"); });
    return p;
  });
  registry.Register("ShopCarItem", [](const nlohmann::json& f, engine::TemplateContext& ctx) {
    auto c = std::make_unique<ShopCarItem>();
    ShopCarItem* raw = c.get();
    ctx.AfterBuild([raw, &f, &ctx] {
      // Fills a component pointer from a field that names an object, taking the component type
      // from the pointer passed in. An absent field quietly leaves null; a field naming an object
      // without that component also leaves null, but is reported through ctx.Error. A new
      // component field on the card needs just one more call.
      auto comp = [&](const char* key, auto*& out) {
        using C = std::remove_pointer_t<std::remove_reference_t<decltype(out)>>;
        auto* o = ctx.ResolveOptional(f, key);
        out = o ? o->GetComponent<C>() : nullptr;
        if (o && !out) ctx.Error(std::string("\"") + key + "\" names " + o->Name() + ", which lacks its component");
      };
      comp("bgImage", raw->bgImage);
      comp("iconCar", raw->iconCar);
      comp("itemPrice", raw->itemPrice);
      // These three are plain objects to switch on and off, so no component is looked for.
      raw->objTick = ctx.ResolveOptional(f, "objTick");
      raw->objSelected = ctx.ResolveOptional(f, "objSelected");
      raw->objDollar = ctx.ResolveOptional(f, "objDollar");
    });
    return c;
  });
  RegisterScreen<UIChest>(registry, "UIChest");
  registry.Register("UICoinBox", [](const nlohmann::json& f, engine::TemplateContext& ctx) {
    auto b = std::make_unique<UICoinBox>();
    UICoinBox* raw = b.get();
    ctx.AfterBuild([raw, &f, &ctx] {
      raw->box = ctx.ResolveOptional(f, "box");
      raw->modelSkin = ctx.ResolveOptional(f, "modelSkin");
      raw->rewardPanel = ctx.ResolveOptional(f, "rewardPanel");
      // "reward" names the object that carries the text, not the text itself. If the field is
      // absent or the object has no Text, `reward` is null and nothing is reported, unlike the
      // card's components above.
      auto* text = ctx.ResolveOptional(f, "reward");
      raw->reward = text ? text->GetComponent<engine::Text>() : nullptr;
    });
    return b;
  });
  registry.Register("TreasureChest", [](const nlohmann::json& f, engine::TemplateContext&) {
    auto t = std::make_unique<TreasureChest>();
    // Nothing here refers to another object, so the field can be read at once, with no AfterBuild
    // step.
    t->hasShakeLoop = f.value("hasShakeLoop", t->hasShakeLoop);
    return t;
  });
  // Takes no fields at all; what the template writes beside the type is ignored.
  registry.Register("ShopPaginationItem", [](const nlohmann::json&, engine::TemplateContext&) {
    return std::make_unique<ShopPaginationItem>();
  });
  RegisterScreen<UISetting>(registry, "UISetting");
  RegisterScreen<UIWarning>(registry, "UIWarning");
  RegisterScreen<UIPopUpNotification>(registry, "UIPopUpNotification");
  RegisterScreen<UINewRace>(registry, "UINewRace");
  RegisterScreen<UIPopUpNoInternet>(registry, "UIPopUpNoInternet");
  RegisterScreen<UIPopUpSetting>(registry, "UIPopUpSetting", [](UIPopUpSetting& p, const nlohmann::json& f,
                                                                 engine::TemplateContext&) {
    // How each switch looks: {"music": {"on": {"color": [...]}, "off": ..., "iconOn": ..., "iconOff": ...}}.
    auto look = [](const nlohmann::json& j, const char* key, MapLook& out) {
      // A look that is absent leaves `out` untouched, so a template can restyle "on" alone. Within
      // a look, sprite and colour are independent too.
      auto it = j.find(key);
      if (it == j.end()) return;
      out.sprite = it->value("sprite", out.sprite);
      // A colour needs at least three entries; anything shorter, or not an array, keeps the old
      // colour. Alpha is 1 unless a fourth entry gives it, so [1, 0.5, 0] becomes {1, 0.5, 0, 1},
      // and entries past the fourth are ignored.
      if (auto c = it->find("color"); c != it->end() && c->is_array() && c->size() >= 3)
        out.color = {(*c)[0].get<float>(), (*c)[1].get<float>(), (*c)[2].get<float>(),
                     c->size() > 3 ? (*c)[3].get<float>() : 1.0f};
    };
    // The first entry spells out the pair type and the other two are built as the same type, so
    // the three settings must share one class. Pointers are stored so that the looks are written
    // into the popup itself, not into copies.
    for (auto [key, images] : {std::pair{"music", &p.musicSetting}, {"sound", &p.soundSetting},
                               {"vibration", &p.vibrationSetting}}) {
      auto it = f.find(key);
      // A switch the template does not mention keeps all four of its looks.
      if (it == f.end()) continue;
      look(*it, "on", images->onSprite);
      look(*it, "off", images->offSprite);
      look(*it, "iconOn", images->iconOnSprite);
      look(*it, "iconOff", images->iconOffSprite);
    }
  });
  RegisterScreen<UIBoxNoticeBonusLevel>(registry, "UIBoxNoticeBonusLevel");
  // The screen's "popupRating" part is an SDK component, so RateUI also depends on the service
  // components registered below.
  RegisterScreen<RateUI>(registry, "RateUI");
  // The SDK's pieces inside the game's screens: the rating popup, its comment field, other games.
  Tavrix::RegisterServiceComponents(registry);
  // The screens' content boxes keep clear of the ads.
  Tavrix::MrecLayoutAdjuster::RegisterComponent(registry);
  registry.Register("ElementScale", [](const nlohmann::json& f, engine::TemplateContext& ctx) {
    auto e = std::make_unique<ElementScale>();
    // The list names the objects to be scaled. The timing and both sizes are optional, each
    // falling back to the value a new ElementScale starts with.
    e->elementScaleList = ctx.ResolveList(f, "elements");
    e->repeatingWait = f.value("repeatingWait", e->repeatingWait);
    e->zoomInSize = f.value("zoomInSize", e->zoomInSize);
    e->zoomOutSize = f.value("zoomOutSize", e->zoomOutSize);
    return e;
  });
  // Built like ElementScale and reading the same "elements" and "repeatingWait" fields, but with
  // two rotations in place of the two sizes. The factories are separate, so a field added to one
  // is not read by the other.
  registry.Register("ElementShake", [](const nlohmann::json& f, engine::TemplateContext& ctx) {
    auto e = std::make_unique<ElementShake>();
    e->elementShakeList = ctx.ResolveList(f, "elements");
    e->repeatingWait = f.value("repeatingWait", e->repeatingWait);
    e->rotateRight = f.value("rotateRight", e->rotateRight);
    e->rotateLeft = f.value("rotateLeft", e->rotateLeft);
    return e;
  });
}

}  // namespace curbside
