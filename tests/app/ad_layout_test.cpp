// Ads never cover a button: every screen state of the game with the ads it shows (the start
// screen and its popups over the banner, play with the banner and with the collapsible banner up,
// the extra-passenger offer, the continue offer, the lose, win and bonus-win screens and the
// popups over them with their MREC), on phones of 9:16 and 9:19.5 and tablets of 3:4 at several
// densities, with and without a notch. Each button a tap would press must lie inside the safe area
// and meet no ad where the local mediation service and the collapsible banner draw them; the
// continue offer's parts must not overlap one another, nor the start screen's buttons one another
// or its level bar and panel. The start screen with the collapsible banner up is walked with the
// banner's unit at the bottom (as shipped) and at the top.
#include "app/lib/game_session.h"
#include "engine/resources/resources.h"
#include "engine/scene/camera_view.h"
#include "engine/scene/world.h"
#include "engine/ui/canvas.h"
#include "engine/ui/controls.h"
#include "engine/ui/widgets.h"
#include "game/core/game_manager.h"
#include "game/level/level_rules.h"
#include "game/ui/game_ui.h"
#include "game/ui/ui_box_notice_bonus_level.h"
#include "game/ui/ui_garage.h"
#include "game/ui/ui_manager.h"
#include "game/ui/ui_map.h"
#include "game/ui/ui_setting.h"
#include "sdk/ads/ads_manager.h"
#include "sdk/ads/banner_collapsiable.h"
#include "sdk/core/sdk_statics.h"
#include "sdk/mediation/local_mediation_service.h"
#include "test_support/sdk_fixture.h"
#include "test_support/temp_dir.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <fmt/format.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <set>

using namespace curbside;

namespace {

// Pixels from the top-left corner, as the window and the ads draw.
struct Box {
  float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  bool Meets(const Box& o) const { return x0 < o.x1 && o.x0 < x1 && y0 < o.y1 && o.y0 < y1; }
  bool Inside(const Box& o) const { return x0 >= o.x0 - 0.5f && y0 >= o.y0 - 0.5f && x1 <= o.x1 + 0.5f && y1 <= o.y1 + 0.5f; }
  std::string Text() const { return fmt::format("({:.0f}, {:.0f})-({:.0f}, {:.0f})", x0, y0, x1, y1); }
};

struct Screen {
  const char* what;
  int width, height;
  float dpi;  // 0: the platform does not say
  std::optional<Tavrix::ScreenRect> safeArea;
};

const Screen kScreens[] = {
    {"9:16 window, density unknown", 720, 1280, 0, {}},
    {"9:16 at 320 dpi", 720, 1280, 320, {}},
    {"9:16 at 480 dpi", 1080, 1920, 480, {}},
    {"9:19.5 at 420 dpi, notch and home bar", 1080, 2340, 420, Tavrix::ScreenRect{0, 63, 1080, 2340 - 63 - 132}},
    {"9:19.5 at 560 dpi, notch and home bar", 1440, 3120, 560, Tavrix::ScreenRect{0, 84, 1440, 3120 - 84 - 176}},
    {"9:19.5 at 320 dpi", 720, 1560, 320, {}},
    {"3:4 at 264 dpi", 1536, 2048, 264, {}},
    {"3:4 at 320 dpi", 1536, 2048, 320, {}},
    {"3:4 at 160 dpi", 768, 1024, 160, {}},
};

enum class Ad { None, Banner, Mrec, Collapsible };

// What the start screen shows that a button there must not cover, nor the other buttons.
const std::vector<std::string> kStartScreenParts = {
    "UIManager/Holder/Start/SkinMenu",     "UIManager/Holder/Start/Map",       "UIManager/Holder/Start/Perspective",
    "UIManager/Holder/Hud/Setting",        "UIManager/Holder/Start/LevelPanel", "UIManager/Holder/Start/LevelProgress",
    "UIManager/Holder/CashHolder",         "UIManager/Holder/Hud/TopMenu",
};
const std::vector<std::string> kStartScreenButtons = {"SkinMenu", "Map", "Perspective", "Setting"};

struct AdLayoutWalk : ::testing::Test {
  TempDir dir;
  std::shared_ptr<ScriptedDevice> device = std::make_shared<ScriptedDevice>();
  std::unique_ptr<GameSession> session;
  engine::Canvas* canvas = nullptr;
  GameManager* gm = nullptr;
  UIManager* hud = nullptr;

  void SetUp() override {
    Tavrix::ResetSdkStatics();
    AppOptions o;
    o.noSplash = true;  // only the game
    o.headless = true;
    o.dataDir = (dir / "data").string();
    o.level = 9;  // its next level is a bonus level
    session = std::make_unique<GameSession>(o);
    std::string error;
    ASSERT_TRUE(session->Init(error)) << error;
    Tavrix::Device::Set(device);
    canvas = session->World().Get<engine::Canvas>();
    gm = session->World().Get<GameManager>();
    hud = GameUI::Of(session->World()).Get<UIManager>();
    ASSERT_TRUE(canvas && gm && hud);
  }
  void TearDown() override {
    if (session) session->Quit();
    session.reset();
    Tavrix::Device::Set(nullptr);
    Tavrix::ResetSdkStatics();
  }

  void Seconds(double s) {
    for (int i = 0; i < static_cast<int>(s * 60); ++i) session->Step(1.0 / 60.0);
  }
  void UseScreen(const Screen& s) {
    device->width = s.width;
    device->height = s.height;
    device->dpi = s.dpi;
    device->safeArea = s.safeArea;
    canvas->SetScreenSize({s.width, s.height});
  }
  // A tap's effect on the button at `path` under the canvas (where it is drawn is this test's
  // question, not how a tap reaches it).
  void Press(const std::string& path) {
    auto* t = canvas->transform().Find(path);
    ASSERT_NE(t, nullptr) << path;
    auto* b = t->gameObject().GetComponent<engine::Button>();
    ASSERT_NE(b, nullptr) << path;
    b->Invoke();
  }
  std::string PathOf(engine::GameObject& o) const {
    std::string path = o.Name();
    for (auto* p = o.transform().Parent(); p && &p->gameObject() != &canvas->gameObject(); p = p->Parent())
      path = p->gameObject().Name() + "/" + path;
    return path;
  }
  Box PixelBox(const engine::RectTransform& rt) const {
    glm::vec2 lo(1e9f), hi(-1e9f);
    for (glm::vec2 corner : {rt.LocalMin(), rt.LocalMax(), glm::vec2(rt.LocalMin().x, rt.LocalMax().y),
                             glm::vec2(rt.LocalMax().x, rt.LocalMin().y)}) {
      glm::vec2 p = canvas->CanvasToPixel(glm::vec2(rt.ToCanvas() * glm::vec3(corner, 1)));
      lo = glm::min(lo, p);
      hi = glm::max(hi, p);
    }
    return {lo.x, lo.y, hi.x, hi.y};
  }
  // The buttons a tap could press now, by path: responding, drawn with some size, on screen. The
  // popups' shade behind them is a button over the whole screen on purpose (a tap beside a popup
  // closes it) and is left out.
  std::vector<std::pair<std::string, Box>> Buttons(const Screen& s) {
    std::vector<std::pair<std::string, Box>> out;
    const Box screen{0, 0, static_cast<float>(s.width), static_cast<float>(s.height)};
    auto* behind = GameUI::Of(session->World()).BehindPanel;
    std::vector<engine::Transform*> todo{&canvas->transform()};
    while (!todo.empty()) {
      auto* t = todo.back();
      todo.pop_back();
      for (auto* c : t->Children()) todo.push_back(c);
      auto& o = t->gameObject();
      auto* b = o.GetComponent<engine::Button>();
      auto* rt = o.GetComponent<engine::RectTransform>();
      if (!b || !rt || &o == behind || !o.ActiveInHierarchy() || !engine::Canvas::Responds(*b)) continue;
      Box box = PixelBox(*rt);
      // A mask (the garage's pages) draws and hits nothing of a child outside it.
      for (auto* up = t->Parent(); up; up = up->Parent())
        if (auto* mask = up->gameObject().GetComponent<engine::RectMask>())
          if (auto* mrt = up->gameObject().GetComponent<engine::RectTransform>(); mrt && mask->Enabled()) {
            Box m = PixelBox(*mrt);
            box = {std::max(box.x0, m.x0), std::max(box.y0, m.y0), std::min(box.x1, m.x1), std::min(box.y1, m.y1)};
          }
      if (box.x1 - box.x0 < 1 || box.y1 - box.y0 < 1 || !box.Meets(screen)) continue;
      out.push_back({PathOf(o), box});
    }
    return out;
  }
  std::vector<std::pair<std::string, Box>> AdBoxes(const Screen& s) {
    std::vector<std::pair<std::string, Box>> out;
    const float w = static_cast<float>(s.width), h = static_cast<float>(s.height);
    for (auto& v : session->Mediation()->DrawnViews(w, h))
      out.push_back({(v.mrec ? "MREC " : "banner ") + v.adUnitId, {v.x, v.y, v.x + v.width, v.y + v.height}});
    auto* collapsible = Tavrix::AdsManager::Instance()->GetBannerCollapsible();
    if (collapsible && collapsible->IsShowing()) {
      glm::vec4 r = collapsible->BackdropRect({w, h});
      out.push_back({"collapsible banner", {r.x, r.y, r.x + r.z, r.y + r.w}});
      glm::vec4 c = collapsible->CloseButtonRect({w, h});
      out.push_back({"collapsible banner's close", {c.x, c.y, c.x + c.z, c.y + c.w}});
    }
    return out;
  }

  // Checks the state on every screen, at three moments a third of a second apart (the buttons
  // pulse). `expected` buttons must be among those found; `ad` must be on screen.
  void Check(const std::string& state, Ad ad, std::vector<std::string> expected, bool continueOffer = false,
             const std::vector<std::string>& apart = {}) {
    SCOPED_TRACE(state);
    for (int moment = 0; moment < 3; ++moment) {
      for (const auto& s : kScreens) {
        SCOPED_TRACE(s.what);
        UseScreen(s);
        session->Step(1.0 / 60.0);  // the content boxes follow the screen
        canvas->Layout();
        auto buttons = Buttons(s);
        auto ads = AdBoxes(s);
        bool adShown = ad == Ad::None;
        for (auto& [name, box] : ads) {
          (void)box;
          if ((ad == Ad::Banner && name.starts_with("banner")) || (ad == Ad::Mrec && name.starts_with("MREC")) ||
              (ad == Ad::Collapsible && name == "collapsible banner"))
            adShown = true;
        }
        EXPECT_TRUE(adShown) << "the state's ad is not on screen";
        for (auto& want : expected) {
          bool found = std::any_of(buttons.begin(), buttons.end(), [&](auto& b) { return b.first.ends_with(want); });
          EXPECT_TRUE(found) << want << " is not there to press";
        }
        Box safe{0, 0, static_cast<float>(s.width), static_cast<float>(s.height)};
        if (s.safeArea)
          safe = {s.safeArea->x, s.height - (s.safeArea->y + s.safeArea->height), s.safeArea->x + s.safeArea->width,
                  s.height - s.safeArea->y};
        for (auto& [name, box] : buttons) {
          EXPECT_TRUE(box.Inside(safe)) << name << " at " << box.Text() << " leaves the safe area " << safe.Text();
          for (auto& [adName, adBox] : ads)
            EXPECT_FALSE(box.Meets(adBox)) << name << " at " << box.Text() << " meets the " << adName << " at "
                                           << adBox.Text();
        }
        if (continueOffer) CheckContinuePartsApart();
        if (!apart.empty()) CheckPartsApart(apart);
      }
      UseScreen(kScreens[0]);
      Seconds(0.33);
    }
  }
  // The continue offer's parts on the level-end layer (the shade aside) overlap none of the others.
  void CheckContinuePartsApart() {
    auto* layer = canvas->transform().Find("UIManager/Holder/GameOver");
    ASSERT_NE(layer, nullptr);
    std::vector<std::pair<std::string, Box>> parts;
    for (auto* c : layer->Children()) {
      auto& o = c->gameObject();
      auto* rt = o.GetComponent<engine::RectTransform>();
      if (!rt || !o.ActiveInHierarchy() || o.Name() == "Dim") continue;
      Box box = PixelBox(*rt);
      if (box.x1 - box.x0 >= 1 && box.y1 - box.y0 >= 1) parts.push_back({o.Name(), box});
    }
    EXPECT_GE(parts.size(), 3u) << "the wheel, the cash panel and the cancel button";
    for (size_t i = 0; i < parts.size(); ++i)
      for (size_t j = i + 1; j < parts.size(); ++j)
        EXPECT_FALSE(parts[i].second.Meets(parts[j].second))
            << parts[i].first << " at " << parts[i].second.Text() << " overlaps " << parts[j].first << " at "
            << parts[j].second.Text();
  }
  // The parts at `paths` that are up and drawn, and the mini-map when it is up, overlap none of the
  // others.
  void CheckPartsApart(const std::vector<std::string>& paths) {
    std::vector<std::pair<std::string, Box>> parts;
    if (auto* cam = gm->miniMapCamera; cam && cam->ActiveInHierarchy())
      if (auto* view = cam->GetComponent<engine::CameraView>()) {
        const glm::vec2 screen(canvas->ScreenSize());
        parts.push_back({"mini-map", {view->viewport.x * screen.x, view->viewport.y * screen.y,
                                      (view->viewport.x + view->viewport.z) * screen.x,
                                      (view->viewport.y + view->viewport.w) * screen.y}});
      }
    for (auto& path : paths) {
      auto* t = canvas->transform().Find(path);
      ASSERT_NE(t, nullptr) << path;
      auto* rt = t->gameObject().GetComponent<engine::RectTransform>();
      if (!rt || !t->gameObject().ActiveInHierarchy()) continue;
      Box box = PixelBox(*rt);
      if (box.x1 - box.x0 >= 1 && box.y1 - box.y0 >= 1) parts.push_back({path, box});
    }
    for (size_t i = 0; i < parts.size(); ++i)
      for (size_t j = i + 1; j < parts.size(); ++j)
        EXPECT_FALSE(parts[i].second.Meets(parts[j].second))
            << parts[i].first << " at " << parts[i].second.Text() << " overlaps " << parts[j].first << " at "
            << parts[j].second.Text();
  }
  // Where the start screen's buttons are drawn now on the first screen, by path.
  std::map<std::string, Box> StartButtonsNow() {
    UseScreen(kScreens[0]);
    session->Step(1.0 / 60.0);
    canvas->Layout();
    std::map<std::string, Box> out;
    for (auto& [path, box] : Buttons(kScreens[0])) out[path] = box;
    return out;
  }
  // The start screen with the collapsible banner popping up over it: its buttons move into the
  // half the banner leaves, apart from one another and from the level bar and panel, and go back
  // to their places when it goes (closed on its button). Also for a level's start screen that
  // opens while the banner is up: the side buttons slide in where it leaves room.
  void WalkStartScreenWithTheCollapsibleBanner() {
    hud->IsCanShowBanner = true;
    hud->Init();
    ASSERT_TRUE(WaitFor([&] { return gm->miniMapCamera && gm->miniMapCamera->ActiveInHierarchy(); }, 2))
        << "the driver's view shows no mini-map";
    ASSERT_TRUE(WaitFor([&] { return ViewShown(false); }, 5)) << "no banner came";
    Seconds(2);  // the side buttons slide in
    Check("start screen with the banner", Ad::Banner, kStartScreenButtons, false, kStartScreenParts);
    const auto before = StartButtonsNow();
    ASSERT_EQ(before.size(), kStartScreenButtons.size());

    Tavrix::AdsManager::BannerCollapsibleActive(0);
    auto* collapsible = Tavrix::AdsManager::Instance()->GetBannerCollapsible();
    ASSERT_TRUE(WaitFor([&] { return collapsible->IsShowing() && ViewShown(true); }, 2)) << "no collapsible banner came";
    Check("start screen with the collapsible banner up", Ad::Collapsible, kStartScreenButtons, false, kStartScreenParts);

    collapsible->HideAd();  // its close button
    ASSERT_TRUE(WaitFor([&] { return ViewShown(false); }, 3)) << "no banner came back";
    const auto after = StartButtonsNow();
    for (auto& [path, box] : before) {
      auto it = after.find(path);
      ASSERT_NE(it, after.end()) << path << " is gone after the collapsible banner";
      EXPECT_TRUE(it->second.Inside(box) && box.Inside(it->second))
          << path << " was at " << box.Text() << " and is at " << it->second.Text();
    }

    // The next level's start screen comes up under the collapsible banner.
    gm->ChangeStateRun();
    Seconds(1.5);
    gm->ChangeStateLose();
    Seconds(1.0);
    Tavrix::AdsManager::BannerCollapsibleActive(0);
    ASSERT_TRUE(WaitFor([&] { return collapsible->IsShowing(); }, 2)) << "no collapsible banner came";
    Press("UIManager/Holder/GameOver/Retry");
    Seconds(1.6);  // the side buttons slide in (the perspective button in 1.5 s)
    ASSERT_TRUE(collapsible->IsShowing());
    Check("a level's start screen opening under the collapsible banner", Ad::Collapsible, kStartScreenButtons, false,
          kStartScreenParts);
    Tavrix::AdsManager::BannerCollapsibleDeactive();
  }
  template <class Popup>
  void CheckPopup(const std::string& state, Ad ad, std::vector<std::string> expected) {
    auto* popup = GameUI::Of(session->World()).Get<Popup>();
    ASSERT_NE(popup, nullptr) << state;
    popup->Show();
    Seconds(0.6);
    Check(state, ad, expected);
    popup->Hide();
    Seconds(0.6);
  }
  bool WaitFor(const std::function<bool()>& done, double seconds) {
    for (int i = 0; i < static_cast<int>(seconds * 60); ++i) {
      if (done()) return true;
      session->Step(1.0 / 60.0);
    }
    return done();
  }
  bool ViewShown(bool mrec) {
    auto views = session->Mediation()->DrawnViews(720, 1280);
    return std::any_of(views.begin(), views.end(), [&](auto& v) { return v.mrec == mrec; });
  }
};

}  // namespace

TEST_F(AdLayoutWalk, NoButtonMeetsAnAdOrLeavesTheSafeAreaInAnyScreenStateAndTheContinueOffersPartsStandApart) {
  // As the splash loader leaves it: the game screen asks for the in-game banner.
  hud->IsCanShowBanner = true;
  hud->Init();
  ASSERT_TRUE(WaitFor([&] { return ViewShown(false); }, 5)) << "no banner came";
  Seconds(2);  // the side buttons slide in
  Check("start screen with the banner", Ad::Banner, kStartScreenButtons, false, kStartScreenParts);
  CheckPopup<UIGarage>("garage over the banner", Ad::Banner, {"Back"});
  CheckPopup<UIMap>("map over the banner", Ad::Banner, {"Close"});
  CheckPopup<UISetting>("settings over the banner", Ad::Banner, {"Close"});

  gm->ChangeStateRun();
  Seconds(1.5);
  Check("play with the banner", Ad::Banner, {});
  hud->GetExtraPassenger();
  Seconds(2);
  Check("extra-passenger offer with the banner", Ad::Banner, {"Accept", "Deny"});
  Tavrix::AdsManager::BannerCollapsibleActive(0);
  auto* collapsible = Tavrix::AdsManager::Instance()->GetBannerCollapsible();
  ASSERT_TRUE(WaitFor([&] { return collapsible->IsShowing() && ViewShown(true); }, 2)) << "no collapsible banner came";
  Check("extra-passenger offer with the collapsible banner up", Ad::Collapsible, {"Accept", "Deny"});
  Press("UIManager/Holder/ExtraPassenger/Card/Deny");
  Seconds(0.6);
  Check("play with the collapsible banner up", Ad::Collapsible, {});
  Tavrix::AdsManager::BannerCollapsibleDeactive();
  Seconds(0.5);

  gm->ChangeStateRevive();
  ASSERT_TRUE(WaitFor([&] { return ViewShown(true); }, 2)) << "no MREC came";
  Seconds(2.3);  // the cancel button fades in; the ring runs out at 5.8 s
  Check("continue offer", Ad::Mrec, {"ContinueWheel", "CancelContinue"}, true);
  Press("UIManager/Holder/GameOver/CancelContinue");
  Seconds(1.0);
  Check("lose screen after a declined continue", Ad::Mrec, {"Retry"});

  Press("UIManager/Holder/GameOver/Retry");
  Seconds(2);
  gm->ChangeStateRun();
  Seconds(1);
  gm->ChangeStateLose();
  Seconds(1.0);
  Check("lose screen", Ad::Mrec, {"Retry"});

  Press("UIManager/Holder/GameOver/Retry");
  Seconds(2);
  gm->ChangeStateRun();
  Seconds(1);
  session->World().Get<LevelRules>()->AddReward(50);
  gm->ChangeStateEnd();
  Seconds(4.5);  // the next button comes last
  Check("win screen", Ad::Mrec, {"Next", "Earn2X"});
  // Its cancel button fades in only after three seconds; the unlock button is there at once.
  CheckPopup<UIUnlockCar>("free car over the win screen", Ad::Mrec, {"Unlock"});

  Press("UIManager/Holder/GameOver/Next");
  Seconds(1.0);
  ASSERT_TRUE(GameUI::Of(session->World()).Get<UIBoxNoticeBonusLevel>()->IsShown()) << "no bonus-level notice";
  ASSERT_TRUE(WaitFor([&] { return ViewShown(false); }, 3)) << "no banner came back";
  Check("bonus-level notice over the banner", Ad::Banner, {"Play", "Skip"});
  Press("UIBoxNoticeBonusLevel/Holder/Panel/Play");
  Seconds(1);
  gm->ChangeStateRun();
  Seconds(1);
  session->World().Get<LevelRules>()->AddReward(80);
  gm->ChangeStateEnd();
  Seconds(4.5);
  Check("bonus win screen", Ad::Mrec, {"Next", "Earn2X"});
}

TEST_F(AdLayoutWalk, TheStartScreensButtonsKeepToTheHalfTheCollapsibleBannerLeavesAndComeBackWhenItGoes) {
  WalkStartScreenWithTheCollapsibleBanner();
}

namespace {
// The same game with the collapsible banner's unit (the first MREC) configured at the top.
struct AdLayoutWalkCollapsibleOnTop : AdLayoutWalk {
  TempDir assets;
  std::filesystem::path shippedAssets;
  void SetUp() override {
    shippedAssets = engine::Resources::Root();
    std::filesystem::copy(shippedAssets, assets.path(), std::filesystem::copy_options::recursive);
    const auto settingsPath = assets / "sdk" / "settings.json";
    std::ifstream in(settingsPath);
    auto settings = nlohmann::json::parse(in);
    in.close();
    const std::string name = settings.at("BANNER_COLL_AD_NAME");
    bool moved = false;
    for (auto& unit : settings.at("APPLOVIN_AD_UNIT"))
      if (unit.at("Name") == name) {
        unit["Position"] = "Top";
        moved = true;
      }
    ASSERT_TRUE(moved) << "no unit " << name;
    std::ofstream(settingsPath, std::ios::trunc) << settings.dump(2);
    engine::Resources::SetRoot(assets.path());
    AdLayoutWalk::SetUp();
  }
  void TearDown() override {
    AdLayoutWalk::TearDown();
    engine::Resources::SetRoot(shippedAssets);
  }
};
}  // namespace

TEST_F(AdLayoutWalkCollapsibleOnTop, TheStartScreensButtonsKeepToTheHalfTheCollapsibleBannerLeavesAndComeBackWhenItGoes) {
  Seconds(0.5);  // the SDK's components start
  auto* collapsible = Tavrix::AdsManager::Instance()->GetBannerCollapsible();
  ASSERT_NE(collapsible, nullptr);
  ASSERT_TRUE(collapsible->BackdropOnTop()) << "the unit's position did not reach the collapsible banner";
  WalkStartScreenWithTheCollapsibleBanner();
}
