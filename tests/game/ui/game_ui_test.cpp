// The screen framework: the registry and stack, the dimming panel that follows the top screen
// that wants it, the input blocker, screens made from their templates, the game's own pool.
#include "engine/scene/templates.h"
#include "engine/tween/tween_manager.h"
#include "engine/ui/canvas.h"
#include "engine/ui/widgets.h"
#include "game/ui/element_scale.h"
#include "game/ui/game_ui.h"
#include "game/ui/object_pool.h"
#include "test_support/game_fixture.h"

using namespace curbside;

namespace {

template <int N>
class Popup : public UIElement {
 public:
  static constexpr const char* kClassName = N == 1 ? "TestPopup1" : N == 2 ? "TestPopup2" : "TestPopup3";
  bool ManualHide() const override { return true; }
  bool DestroyOnHide() const override { return N == 3; }
  bool UseBehindPanel() const override { return N != 3; }
  const char* ClassName() const override { return kClassName; }
};

// Hides late, as a screen that waits for its closing animation would.
class SlowHide : public UIElement {
 public:
  static constexpr const char* kClassName = "SlowHide";
  bool ManualHide() const override { return true; }
  bool DestroyOnHide() const override { return false; }
  bool UseBehindPanel() const override { return false; }
  const char* ClassName() const override { return kClassName; }
  void Hide() override {}  // never reaches the base Hide
};

class Missing : public UIElement {
 public:
  static constexpr const char* kClassName = "NoSuchScreen";
  bool ManualHide() const override { return true; }
  bool DestroyOnHide() const override { return false; }
  bool UseBehindPanel() const override { return false; }
  const char* ClassName() const override { return kClassName; }
};

struct GameUITest : GameFixture {
  GameUI* ui = nullptr;
  void SetUp() override {
    GameFixture::SetUp();
    engine::RegisterUiComponents(world->Components());
    engine::TweenManager::Of(scene());
    auto reg = [this](const char* type, auto make) {
      world->Components().Register(type, [make](const nlohmann::json& f, engine::TemplateContext& ctx) {
        auto s = make();
        auto* raw = s.get();
        ctx.AfterBuild([raw, f, &ctx] { raw->holder = ctx.ResolveOptional(f, "holder"); });
        return s;
      });
    };
    reg("TestPopup1", [] { return std::make_unique<Popup<1>>(); });
    reg("TestPopup2", [] { return std::make_unique<Popup<2>>(); });
    reg("TestPopup3", [] { return std::make_unique<Popup<3>>(); });
    reg("SlowHide", [] { return std::make_unique<SlowHide>(); });
    for (const char* n : {"TestPopup1", "TestPopup2", "TestPopup3", "SlowHide"})
      world->GetTemplates().Define(std::string("GameUI/") + n, nlohmann::json::parse(std::string(R"({"name": ")") + n +
          R"(", "components": [{"type": "RectTransform", "stretch": true}, {"type": ")" + n + R"(", "holder": "@Holder"}],
              "children": [{"name": "Holder", "active": false, "components": [{"type": "RectTransform", "stretch": true},
                                                                                {"type": "Image"}]}]})"));
    auto& root = scene().CreateObject("GameUI");
    root.AddComponent<engine::Canvas>();
    ui = &root.AddComponent<GameUI>();
  }
  engine::Transform* PanelParent() { return ui->BehindPanel->transform().Parent(); }
};

TEST_F(GameUITest, TheDimmingPanelFollowsTheTopScreenThatUsesItDownTheStack) {
  auto* a = ui->Get<Popup<1>>();
  auto* b = ui->Get<Popup<2>>();
  ASSERT_TRUE(a && b);
  EXPECT_EQ(ui->Get<Popup<1>>(), a);  // registered: the same instance again
  a->Show();
  b->Show();
  EXPECT_EQ(ui->ActiveCount(), 2);
  EXPECT_TRUE(ui->BehindPanel->ActiveSelf());
  EXPECT_EQ(PanelParent(), &b->transform());
  EXPECT_EQ(ui->BehindPanel->transform().GetSiblingIndex(), 0);  // behind the screen's own content
  a->Show();  // already shown: stays where it is
  EXPECT_EQ(ui->ActiveElements.back(), b);
  ui->ShowOnTop(*a);
  EXPECT_EQ(ui->ActiveElements.back(), a);
  EXPECT_EQ(PanelParent(), &a->transform());
  a->Hide();
  EXPECT_EQ(PanelParent(), &b->transform());
  // A tap on the panel hides nothing: every screen closes itself.
  auto* canvas = ui->GetCanvas();
  canvas->Layout();
  canvas->ButtonAt({360, 640});
  ui->HideOnTop();
  EXPECT_TRUE(b->IsShown());
  b->Hide();
  EXPECT_FALSE(ui->BehindPanel->ActiveSelf());
  EXPECT_FALSE(b->holder->ActiveSelf());
  EXPECT_TRUE(ui->CheckUIElent("TestPopup1") == false);
}

TEST_F(GameUITest, DestroyOnHideScreensComeBackFreshAndHideAllEmptiesTheStack) {
  auto* c = ui->Get<Popup<3>>();
  int hidden = 0;
  c->onHidden.push_back([&] { ++hidden; });
  c->Show();
  EXPECT_TRUE(ui->CheckUIElent("TestPopup3"));
  c->Hide();
  EXPECT_EQ(hidden, 1);
  world->StepFrames(1);
  auto* again = ui->Get<Popup<3>>();
  ASSERT_NE(again, nullptr);
  EXPECT_FALSE(again->IsShown());
  // A screen whose Hide never reaches the base one does not hang HideAll.
  auto* slow = ui->Get<SlowHide>();
  ui->Get<Popup<1>>()->Show();
  slow->Show();
  again->Show();
  ui->HideAll();
  EXPECT_EQ(ui->ActiveCount(), 0);
  slow->holder->SetActive(false);  // its content is its own business
  world->StepFrames(1);            // the destroyed screen goes at the end of the frame
  // The blocker covers everything while raised.
  ui->Block(true);
  EXPECT_TRUE(ui->GetCanvas()->IsOverUi({10, 10}));
  EXPECT_EQ(ui->FrontPanel->transform().GetSiblingIndex(), ui->transform().ChildCount() - 1);
  ui->Block(false);
  EXPECT_FALSE(ui->GetCanvas()->IsOverUi({10, 10}));
  // A screen without a template is refused.
  EXPECT_EQ(ui->Get<Missing>(), nullptr);
}

TEST_F(GameUITest, ThePoolReusesCopiesAndAReleaseDisposesOfTheWholePool) {
  world->GetTemplates().Define("GameUI/TestCell", nlohmann::json::parse(R"({"name": "TestCell", "components": [{"type": "RectTransform"}]})"));
  auto& pool = ObjectPool::Of(*world);
  auto* a = pool.Get("GameUI/TestCell", &ui->transform());
  auto* b = pool.Get("GameUI/TestCell", &ui->transform());
  auto* c = pool.Get("GameUI/TestCell", &ui->transform());
  ASSERT_TRUE(a && b && c);
  EXPECT_EQ(a->Name(), "TestCell");
  pool.Return(*b);
  EXPECT_FALSE(b->ActiveSelf());
  EXPECT_EQ(pool.Get("GameUI/TestCell"), b);  // the same object, back out
  EXPECT_EQ(b->transform().Parent(), nullptr);
  // Releasing one copy while walking the holder's children disposes of all three.
  auto children = ui->transform().Children();
  for (auto* child : children)
    if (child->gameObject().Name() == "TestCell" && !child->gameObject().IsDestroying()) pool.Release(child->gameObject());
  EXPECT_TRUE(pool.Pools().empty());
  world->StepFrames(1);
  EXPECT_NE(pool.Get("GameUI/TestCell"), nullptr);  // a new pool
  auto& stray = scene().CreateObject("Stray");
  pool.Release(stray);
  EXPECT_TRUE(stray.IsDestroying());
}

TEST_F(GameUITest, AttentionAnimationsPulseInTurnAndStopWhenDisabled) {
  auto& holder = scene().CreateObject("Pulses");
  auto& one = scene().CreateObject("One", &holder.transform());
  auto& scale = holder.AddComponent<ElementScale>();
  scale.elementScaleList = {&one};
  scale.zoomInSize = 1.2f;
  world->StepSeconds(1.4);
  EXPECT_EQ(one.transform().LocalScale().x, 1.0f);  // 1.5 s before the first pulse
  world->StepSeconds(0.5);
  EXPECT_GT(one.transform().LocalScale().x, 1.0f);
  scale.SetEnabled(false);
  world->StepSeconds(4);
  float after = one.transform().LocalScale().x;
  world->StepSeconds(4);
  EXPECT_EQ(one.transform().LocalScale().x, after);  // no new pulse
}

}  // namespace
