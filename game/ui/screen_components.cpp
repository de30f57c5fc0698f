// The screens as template component types: a screen's template names its parts by path ("@Hud/Money")
// and the factory wires them once the whole instance exists.
#include "engine/core/log.h"
#include "engine/scene/templates.h"
#include "engine/ui/widgets.h"
#include "game/ui/element_scale.h"
#include "game/ui/game_ui.h"
#include "game/ui/ui_element.h"
#include "game/ui/ui_manager.h"
#include "sdk/ads/mrec_layout_adjuster.h"

namespace curbside {
namespace {

// Components are attached after the template's fixups, so the lookup waits for the screen's wake.
template <class C>
void Component(UIElement& screen, engine::TemplateContext& ctx, const nlohmann::json& f, const char* field, C*& out) {
  auto* o = ctx.ResolveOptional(f, field);
  if (!o) return;
  std::string where = ctx.TemplateName() + ": \"" + field + "\"";
  screen.bindings.push_back([o, &out, where] {
    out = o->GetComponent<C>();
    if (!out) engine::Log::Error("{} names an object without the component it needs", where);
  });
}

void Object(engine::TemplateContext& ctx, const nlohmann::json& f, const char* field, engine::GameObject*& out) {
  out = ctx.ResolveOptional(f, field);
}

template <class T>
void RegisterScreen(engine::ComponentRegistry& registry, const char* type,
                    std::function<void(T&, const nlohmann::json&, engine::TemplateContext&)> wire = {}) {
  registry.Register(type, [wire](const nlohmann::json& f, engine::TemplateContext& ctx) {
    auto screen = std::make_unique<T>();
    T* s = screen.get();
    ctx.AfterBuild([s, f, &ctx, wire] {
      Object(ctx, f, "holder", s->holder);
      // A plain close button hides the screen.
      if (auto* close = ctx.ResolveOptional(f, "close"))
        s->bindings.push_back([s, close] {
          if (auto* b = close->GetComponent<engine::Button>()) b->AddListener([s] { s->Hide(); });
        });
      if (wire) wire(*s, f, ctx);
    });
    return screen;
  });
}

void WireManager(UIManager& m, const nlohmann::json& f, engine::TemplateContext& ctx) {
  struct {
    const char* name;
    engine::GameObject*& field;
  } objects[] = {
      {"backGroundTapToPlay", m.backGroundTapToPlay}, {"instructionText", m.instructionText},
      {"skinMenu", m.skinMenu}, {"perspective", m.perspective}, {"map", m.map},
      {"skinMenuRoot", m.skinMenuRoot}, {"perspectiveRoot", m.perspectiveRoot}, {"mapRoot", m.mapRoot},
      {"tfPosUp", m.tfPosUp}, {"tfPosDown", m.tfPosDown}, {"topMenu", m.topMenu}, {"cashHolder", m.cashHolder},
      {"setting", m.setting}, {"checkpoint", m.checkpoint}, {"levelProgress", m.levelProgress},
      {"levelBarHolder", m.levelBarHolder}, {"levelPanel", m.levelPanel}, {"checkpointText", m.checkpointText},
      {"checkpointRoot", m.checkpointRoot}, {"checkpointDest", m.checkpointDest}, {"objMiniMap", m.objMiniMap},
      {"extraPassenger", m.extraPassenger}, {"extraPassengerHolder", m.extraPassengerHolder},
      {"acceptExtraPassenger", m.acceptExtraPassenger}, {"denyExtraPassenger", m.denyExtraPassenger},
      {"gameOverCanvas", m.gameOverCanvas}, {"cashEarnedPanel", m.cashEarnedPanel}, {"retryButton", m.retryButton},
      {"bgTextLose", m.bgTextLose}, {"cancelContinueButton", m.cancelContinueButton}, {"videoIcon", m.videoIcon},
      {"videoCarUnlockPanel", m.videoCarUnlockPanel}, {"bgTextComplete", m.bgTextComplete},
      {"earn2XButton", m.earn2XButton}, {"nextButton", m.nextButton},
  };
  for (auto& o : objects) Object(ctx, f, o.name, o.field);
  Component(m, ctx, f, "money", m.money);
  Component(m, ctx, f, "currentLevel", m.currentLevel);
  Component(m, ctx, f, "nextLevel", m.nextLevel);
  Component(m, ctx, f, "currentFlag", m.currentFlag);
  Component(m, ctx, f, "nextFlag", m.nextFlag);
  Component(m, ctx, f, "levelPanelCountryName", m.levelPanelCountryName);
  Component(m, ctx, f, "extraPassengerReward", m.extraPassengerReward);
  Component(m, ctx, f, "gameOverCanvasCanvasGroup", m.gameOverCanvasCanvasGroup);
  Component(m, ctx, f, "levelEndText", m.levelEndText);
  Component(m, ctx, f, "continueWheel", m.continueWheel);
  Component(m, ctx, f, "continueWheelProgess", m.continueWheelProgess);
  Component(m, ctx, f, "percentageCarUnlock", m.percentageCarUnlock);
  Component(m, ctx, f, "cashEarn", m.cashEarn);
  Component(m, ctx, f, "cashOffer", m.cashOffer);
  Component(m, ctx, f, "progressCarUnlock", m.progressCarUnlock);
  m.checkpointHolders = ctx.ResolveList(f, "checkpointHolders");
  m.levelBarTemplate = f.value("levelBarTemplate", m.levelBarTemplate);
  if (auto* icon = ctx.ResolveOptional(f, "itemCash"))
    m.bindings.push_back([&m, icon] { GameUI::Of(m.GetWorld()).itemCash = icon; });
}

}  // namespace

void RegisterScreenComponents(engine::ComponentRegistry& registry) {
  RegisterScreen<UIManager>(registry, "UIManager", WireManager);
  RegisterScreen<UINotification>(registry, "UINotification", [](UINotification& n, const nlohmann::json& f, engine::TemplateContext& ctx) {
    Component(n, ctx, f, "message", n.message);
  });
  RegisterScreen<UIWaiting>(registry, "UIWaiting", [](UIWaiting& w, const nlohmann::json& f, engine::TemplateContext& ctx) {
    engine::GameObject* spin = nullptr;
    Object(ctx, f, "spin", spin);
    w.SetSpin(spin, f.value("spinSpeed", w.SpinSpeed()));
  });
  RegisterScreen<UIFaderScreens>(registry, "UIFaderScreens");
  RegisterScreen<UIGamePlay>(registry, "UIGamePlay");
  RegisterScreen<UIInGame>(registry, "UIInGame");
  RegisterScreen<UIGarage>(registry, "UIGarage");
  RegisterScreen<UIUnlockCar>(registry, "UIUnlockCar");
  RegisterScreen<UIMap>(registry, "UIMap");
  RegisterScreen<UISetting>(registry, "UISetting");
  RegisterScreen<UIBoxNoticeBonusLevel>(registry, "UIBoxNoticeBonusLevel", [](UIBoxNoticeBonusLevel& n, const nlohmann::json& f, engine::TemplateContext& ctx) {
        if (auto* skip = ctx.ResolveOptional(f, "skip"))
          n.bindings.push_back([&n, skip] {
            if (auto* b = skip->GetComponent<engine::Button>()) b->AddListener([&n] { n.Close(); });
          });
      });
  RegisterScreen<RateUI>(registry, "RateUI");
  // The screens' content boxes keep clear of the ads.
  Tavrix::MrecLayoutAdjuster::RegisterComponent(registry);
  registry.Register("ElementScale", [](const nlohmann::json& f, engine::TemplateContext& ctx) {
    auto e = std::make_unique<ElementScale>();
    e->elementScaleList = ctx.ResolveList(f, "elements");
    e->repeatingWait = f.value("repeatingWait", e->repeatingWait);
    e->zoomInSize = f.value("zoomInSize", e->zoomInSize);
    e->zoomOutSize = f.value("zoomOutSize", e->zoomOutSize);
    return e;
  });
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
