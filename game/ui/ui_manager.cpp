// The game screen's level start and in-play HUD: start screen, level bar, top bar, checkpoint dots,
// side buttons and the level analytics events.
#include "game/ui/ui_manager.h"

#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/scene/game_object.h"
#include "engine/scene/scene.h"
#include "engine/scene/world.h"
#include "engine/tween/tweens.h"
#include "engine/ui/canvas.h"
#include "engine/ui/screen_binder.h"
#include "engine/ui/ui_tweens.h"
#include "engine/ui/widgets.h"
#include "game/core/game_events.h"
#include "game/core/game_manager.h"
#include "game/core/observer.h"
#include "game/data/game_user_data.h"
#include "game/level/level_controller.h"
#include "game/level/level_reward.h"
#include "game/ui/continue_offer.h"
#include "game/ui/drive_hint.h"
#include "game/ui/extra_passenger_offer.h"
#include "game/ui/level_end_layer.h"
#include "game/ui/lose_screen.h"
#include "game/ui/win_screen.h"
#include "game/ui/game_sounds.h"
#include "game/ui/game_ui.h"
#include "game/ui/object_pool.h"
#include "game/ui/rate_ui.h"
#include "game/ui/ui_box_notice_bonus_level.h"
#include "game/ui/ui_garage.h"
#include "game/ui/ui_map.h"
#include "game/ui/ui_setting.h"
#include "game/vehicle/car_controller.h"
#include "sdk/analytics/analytics_manager.h"
#include "sdk/analytics/remote_config_manager.h"

#include <fmt/format.h>

#include <algorithm>
#include <cctype>
#include <filesystem>

namespace curbside {
namespace {
constexpr glm::vec4 kGreen{0, 1, 0, 1};
constexpr glm::vec4 kYellow{1, 0.92156863f, 0.015686275f, 1};
constexpr glm::vec4 kWhite{1, 1, 1, 1};
constexpr glm::vec4 kGrey{0.5f, 0.5f, 0.5f, 1};

// A missing anchor counts as height 0, so a checkpoint panel whose tfPosUp or tfPosDown is absent
// still moves, to local y 0.
float LocalY(engine::GameObject* o) { return o ? o->transform().LocalPosition().y : 0.0f; }

// "#RRGGBB"; false when it is not one.
bool ParseHtmlColor(const std::string& s, glm::vec4& out) {
  // The length and digit checks have to pass before std::stoi runs: it throws on a pair such as
  // "G1", and would quietly read "1G" as 1.
  if (s.size() != 7 || s[0] != '#') return false;
  for (size_t i = 1; i < 7; ++i)
    if (!std::isxdigit(static_cast<unsigned char>(s[i]))) return false;
  // Each channel is two hex digits scaled to 0..1. "#3A86E2" gives 3A = 58, 86 = 134 and E2 = 226,
  // so about 0.227, 0.525 and 0.886, with alpha fixed at 1.
  auto byte = [&](size_t at) { return static_cast<float>(std::stoi(s.substr(at, 2), nullptr, 16)) / 255.0f; };
  out = {byte(1), byte(3), byte(5), 1};
  return true;
}

// The dots of the row in use: the images under its first child.
std::vector<engine::Image*> Dots(engine::GameObject* holder) {
  std::vector<engine::Image*> out;
  // A null holder or an empty one gives an empty list, so the painting loops simply do nothing.
  if (!holder || holder->transform().ChildCount() == 0) return out;
  // Children without an Image are skipped, so a dot's index counts images and not child objects.
  // Callers compare that index with the current checkpoint.
  for (auto* dot : holder->transform().GetChild(0)->Children())
    if (auto* img = dot->gameObject().GetComponent<engine::Image>()) out.push_back(img);
  return out;
}

// A flag stand-in: the country's colour and its initial.
glm::vec4 FlagColor(int cityIndex) {
  static const glm::vec4 palette[] = {{0.86f, 0.2f, 0.25f, 1}, {0.95f, 0.75f, 0.2f, 1}, {0.2f, 0.55f, 0.9f, 1},
                                      {0.25f, 0.7f, 0.35f, 1}, {0.6f, 0.35f, 0.8f, 1},  {0.95f, 0.5f, 0.2f, 1}};
  // A negative index, as CurrentCityIndex returns for no city, is raised to 0 before the unsigned
  // cast. Beyond the six colours the palette repeats: index 7 gives 7 % 6 = 1, the second colour.
  return palette[static_cast<size_t>(std::max(0, cityIndex)) % std::size(palette)];
}

// The flag's icon is the sprite named after the city's flag file ("images/cities/kyoto_flag.png":
// "kyoto_flag") on the image's picture; without a picture or a flag the city's colour and initial
// stand in.
void ShowFlag(engine::Image* flag, const City& city, int index) {
  if (!flag) return;
  auto* label = flag->gameObject().GetComponentInChildren<engine::Text>(true);
  std::string sprite = std::filesystem::path(city.flag).stem().string();
  if (flag->HasPicture() && !sprite.empty()) {
    flag->sprite = sprite;
    flag->color = glm::vec4(1.0f);
    if (label) label->text.clear();
    return;
  }
  flag->picture.clear();
  flag->color = FlagColor(index);
  if (label) label->text = city.city.empty() ? "?" : city.city.substr(0, 1);
}
}  // namespace

GameManager* UIManager::Manager() const { return GetWorld().Get<GameManager>(); }
LevelController* UIManager::Level() const { return GetWorld().Get<LevelController>(); }
PlayerData* UIManager::Data() const {
  // Null until a GameManager is registered in the world. Callers test for it and fall back to a
  // value of their own.
  auto* gm = Manager();
  return gm ? &gm->GetPlayerData() : nullptr;
}
GameAds& UIManager::Ads() const { return GetWorld().Service<GameAds>(); }
void UIManager::Sound(const std::string& name) const { GetWorld().Service<GameSounds>().Play(name); }

void UIManager::Log(const std::string& name, const EventParams& params) const {
  // A set hook replaces the analytics back-ends: the event goes to one or the other, not both.
  if (logEvent) {
    logEvent(name, params);
    return;
  }
  Tavrix::Params p;
  // Each value is a string or an int. The visitor turns whichever it holds into the analytics type
  // under the same parameter name.
  for (auto& param : params)
    std::visit([&](auto& v) { p.emplace_back(param.first, Tavrix::ParamValue(v)); }, param.second);
  Tavrix::AnalyticsManager::LogEvent(name, p, true);
}

int UIManager::level() const {
  auto* d = Data();
  // The saved level counts from 1, while this one counts from 0 to match the city table's
  // startLevel and endLevel. Saved level 1 gives 0, and so does missing player data.
  return d ? d->currentLevel - 1 : 0;
}

const City* UIManager::CurrentCity() const {
  if (!mapData) return nullptr;
  int l = level();
  // Both ends of a city's range belong to it, and the first match wins if ranges overlap. The
  // result points into mapData, so it is good only while that table stays in place and unchanged.
  for (auto& c : mapData->dataCities)
    if (c.startLevel <= l && l <= c.endLevel) return &c;
  return nullptr;
}

int UIManager::CurrentCityIndex() const {
  const City* c = CurrentCity();
  // The city pointer lies inside the dataCities array, so subtracting the array's start gives its
  // index. No city gives -1, which callers must not use as an index.
  return c ? static_cast<int>(c - mapData->dataCities.data()) : -1;
}

int UIManager::LocalLevel() const {
  const City* c = CurrentCity();
  // Position within the city, from 0: level 7 in a city that starts at 5 gives 2. No city gives 0
  // as well, so the result alone does not tell the two apart.
  return c ? level() - c->startLevel : 0;
}

int UIManager::CurrentReward() {
  auto* d = Data();
  // Without player data or a city table the reward is 0.
  return d && mapData ? DeliveryReward(*mapData, d->currentLevel, GetWorld().GetRandom()) : 0;
}

void UIManager::DeclareParts(engine::ScreenBinder& b) {
  UIElement::DeclareParts(b);
  // Start screen and HUD.
  b.Part("backGroundTapToPlay", backGroundTapToPlay);
  b.Part("instructionText", instructionText);
  b.Part("skinMenu", skinMenu);
  b.Part("perspective", perspective);
  b.Part("map", map);
  b.Part("skinMenuRoot", skinMenuRoot);
  b.Part("perspectiveRoot", perspectiveRoot);
  b.Part("mapRoot", mapRoot);
  b.Part("tfPosUp", tfPosUp);
  b.Part("tfPosDown", tfPosDown);
  b.Part("topMenu", topMenu);
  b.Part("cashHolder", cashHolder);
  b.Part("setting", setting);
  b.Part("checkpoint", checkpoint);
  b.Part("money", money);
  // This part is a list, and its order matters: RefreshTopBar picks the row whose index equals the
  // level's checkpoint count.
  b.Part("checkpointHolders", checkpointHolders);
  b.Part("currentLevel", currentLevel);
  b.Part("nextLevel", nextLevel);
  b.Part("levelProgress", levelProgress);
  b.Part("currentFlag", currentFlag);
  b.Part("nextFlag", nextFlag);
  b.Part("levelBarHolder", levelBarHolder);
  b.Part("levelPanel", levelPanel);
  b.Part("levelPanelCountryName", levelPanelCountryName);
  b.Part("checkpointText", checkpointText);
  b.Part("checkpointRoot", checkpointRoot);
  b.Part("checkpointDest", checkpointDest);
  b.Part("objMiniMap", objMiniMap);
  // The cash icon is the whole UI's (a pick-up flies it), but it lives in this screen's template.
  b.Part("itemCash", GameUI::Of(GetWorld()).itemCash);
  // The extra-passenger offer.
  b.Part("extraPassenger", extraPassenger);
  b.Part("extraPassengerHolder", extraPassengerHolder);
  b.Part("extraPassengerReward", extraPassengerReward);
  b.Part("acceptExtraPassenger", acceptExtraPassenger);
  b.Part("denyExtraPassenger", denyExtraPassenger);

  b.Operation("OpenGarage", [this] { OpenGarage(); });
  b.Operation("OpenMap", [this] { OpenMap(); });
  b.Operation("ChangePerspective", [this] { ChangePerspective(); });
  b.Operation("OpenSetting", [this] { OpenSetting(); });
  b.Operation("AcceptExtraPassenger", [this] { AcceptExtraPassenger(); });
  b.Operation("DenyExtraPassenger", [this] { DenyExtraPassenger(); });
  // The level-end layer, shown by the win, continue and lose screens, which take its buttons'
  // operations.
  b.Part("gameOverCanvas", gameOverCanvas);
  b.Part("gameOverCanvasCanvasGroup", gameOverCanvasCanvasGroup);
  b.Part("levelEndText", levelEndText);
  b.Part("cashEarnedPanel", cashEarnedPanel);
  b.Part("cashEarn", cashEarn);
  b.Part("retryButton", retryButton);
  b.Part("bgTextLose", bgTextLose);
  b.Part("continueWheel", continueWheel);
  b.Part("continueWheelProgess", continueWheelProgess);
  b.Part("videoIcon", videoIcon);
  b.Part("cancelContinueButton", cancelContinueButton);
  b.Part("videoCarUnlockPanel", videoCarUnlockPanel);
  b.Part("percentageCarUnlock", percentageCarUnlock);
  b.Part("progressCarUnlock", progressCarUnlock);
  b.Part("bgTextComplete", bgTextComplete);
  b.Part("earn2XButton", earn2XButton);
  b.Part("cashOffer", cashOffer);
  b.Part("nextButton", nextButton);
  b.Operation("PlayNextLevel", [this] { PlayNextLevel(); });
  b.Operation("WatchedExtraRewardAds", [this] { WatchedExtraRewardAds(); });
  b.Operation("ContinuesLevel", [this] { ContinuesLevel(); });
  b.Operation("CancelContinue", [this] { CancelContinue(); });
  b.Operation("RetryLevel", [this] { RetryLevel(); });
}

void UIManager::Awake() {
  UIElement::Awake();
  GetWorld().Register<LevelScreens>(this);
  // The level-end screens live on this screen's level-end layer; the template connects their
  // buttons to this screen's operations, which hand them on.
  _levelEnd = &gameObject().AddComponent<LevelEndLayer>();
  // The layer is created and set up first because the win, continue and lose screens below each
  // take a reference to it.
  _levelEnd->Setup(*this);
  _winScreen = &gameObject().AddComponent<WinScreen>();
  _winScreen->Setup(*_levelEnd);
  _continueOffer = &gameObject().AddComponent<ContinueOffer>();
  _continueOffer->Setup(*_levelEnd);
  _loseScreen = &gameObject().AddComponent<LoseScreen>();
  _loseScreen->Setup(*_levelEnd);
  _extraPassenger = &gameObject().AddComponent<ExtraPassengerOffer>();
  // The offer is not on the level-end layer, so it is given this screen itself.
  _extraPassenger->Setup(*this);
  gameObject().AddComponent<DriveHint>().Setup(*this);
  ListenWhileActive<EnableMiniMapCamera>([this](const EnableMiniMapCamera& e) {
    if (objMiniMap) objMiniMap->SetActive(e.enabledCamera);
  });
}

void UIManager::Start() {
  // Removed again when this screen goes, so a destroyed screen is never called back.
  _moneyObserver = GetWorld().Service<Observer>().AddObserver("MoneyChanged", [this](const std::any& value) {
    if (!money) return;
    // The pointer form of any_cast yields null for a value that is not an int, where the reference
    // form would throw. Such a notice leaves the counter as it was.
    if (auto* v = std::any_cast<int>(&value)) money->text = std::to_string(*v);
  });
  // The mode flag starts out false, so a single ChangeMode turns a saved perspective view on and
  // stores the same true again.
  if (GameUserData(GetWorld()).IsPerspectiveModeActive()) Invoke([this] { ChangeMode(); }, 1.0);
}

void UIManager::OnDestroy() {
  // An index of -1 means no observer was added, as when the screen is destroyed before Start ran.
  // Resetting it afterwards keeps a repeated call from removing it twice.
  if (_moneyObserver >= 0) GetWorld().Service<Observer>().RemoveObserver("MoneyChanged", _moneyObserver);
  _moneyObserver = -1;
  GetWorld().Unregister<LevelScreens>(this);
  UIElement::OnDestroy();
}

void UIManager::Init() {
  // The observer writes the counter only when a notice arrives, so the opening total is put in
  // here.
  if (auto* d = Data(); d && money) money->text = std::to_string(d->money);
  UpdateGameOverCanvas(false);
  StartNewLevel();
}

void UIManager::StartNewLevel() {
  // The start screen is built once per play, until PlayLevel clears the flag. InitSideMenu moves
  // the buttons relative to where they stand, so building it twice would push them out twice as
  // far.
  if (!isShowSideMenu) {
    InitLevelBar();
    InitTopMenu();
    InitSideMenu();
    InitLevelPanel();
    InstructionTextAnim();
    isShowSideMenu = true;
    ShowRate();
  }
  // An idle start screen is not play: the ad break's turn passes until the first press.
  Ads().HoldAdBreak(true);
  if (IsCanShowBanner) {
    Ads().HideMRec();
    Ads().ShowBanner("ingame");
  } else {
    // Before start-up allows the in-game banner, the level end's MREC must still go: left up, it
    // covers the road of the next level and takes the taps meant for the car.
    Ads().HideMRec();
  }
}

void UIManager::InitLevelBar() {
  if (levelBarHolder) {
    // Releasing one cell disposes of every cell of its pool, so walk a copy and skip the gone.
    auto& pool = ObjectPool::Of(GetWorld());
    auto children = levelBarHolder->transform().Children();
    for (auto* child : children)
      if (!child->gameObject().IsDestroying()) pool.Release(child->gameObject());
  }
  // The pulse loops without end on one of the cells just released, so it is stopped before the row
  // is rebuilt.
  _levelCellPulse.Kill();
  _levelCells.clear();
  if (levelProgress) {
    levelProgress->SetActive(true);
    // A fade out started by PlayLevel switches the bar off when it completes. Stopping it here
    // keeps it from hiding the bar that has just been shown.
    _progressFade.Kill();
    if (auto* g = engine::CanvasGroupOf(levelProgress)) _progressFade = engine::UiTweens::Fade(*g, 1, 0.5f);
  }
  const City* city = CurrentCity();
  if (!city) {
    engine::Log::Error("UIManager:InitLevelBar: no city holds level {}", level() + 1);
    return;
  }
  if (!levelBarHolder) return;
  // Both ends count, so levels 5 to 9 make 5 cells. A reversed range is held at 0 and draws none.
  int cells = std::max(0, city->endLevel - city->startLevel + 1);
  auto& pool = ObjectPool::Of(GetWorld());
  for (int i = 0; i < cells; ++i) {
    auto* cell = pool.Get(levelBarTemplate, &levelBarHolder->transform());
    // If the pool cannot supply a cell the row ends early. The layout loop below therefore runs
    // over the cells actually stored.
    if (!cell) break;
    GameUI::SetParent(*cell, levelBarHolder->transform());
    _levelCells.push_back(cell->GetHandle());
  }
  int d = level() - city->startLevel;
  // The row lays itself out: equal cells side by side, centred.
  float spacing = 44;
  // Half the row's width to the left of centre: 5 cells start at -44 * 4 * 0.5 = -88 and stand at
  // -88, -44, 0, 44 and 88.
  float x0 = -spacing * static_cast<float>(cells - 1) * 0.5f;
  for (size_t i = 0; i < _levelCells.size(); ++i) {
    auto* cell = _levelCells[i].Get();
    auto* img = cell->GetComponent<engine::Image>();
    auto* rt = engine::RectOf(cell);
    if (rt) {
      rt->sizeDelta = {30, 30};
      rt->SetAnchoredPosition({x0 + spacing * static_cast<float>(i), 0});
    }
    // The pulse below starts from the cell's current scale, so every cell is set to 1 first.
    cell->transform().SetLocalScale(glm::vec3(1));
    int idx = static_cast<int>(i);
    // Green for levels behind the player, yellow for the current one, white for those ahead. With
    // d = 2, cells 0 and 1 are green, 2 is yellow and the rest are white.
    if (img) img->color = idx < d ? kGreen : idx == d ? kYellow : kWhite;
    if (idx == d) {
      if (rt) rt->sizeDelta = {30, 60};
      // With -1 loops and Yoyo the cell swells and shrinks until the tween is killed, which the
      // next InitLevelBar does.
      _levelCellPulse = engine::Tweens::Scale(*cell, glm::vec3(1.05f, 1.2f, 1.2f), 1).SetLoops(-1, engine::LoopType::Yoyo);
    }
  }
  int index = CurrentCityIndex();
  ShowFlag(currentFlag, *city, index);
  // The last city has no successor, so the bound keeps the read inside the table.
  if (mapData && index + 1 < static_cast<int>(mapData->dataCities.size()))
    ShowFlag(nextFlag, mapData->dataCities[static_cast<size_t>(index + 1)], index + 1);
}

void UIManager::InitTopMenu() {
  Invoke(
      [this] {
        // The body runs later from a timer, so a failure is logged here instead of leaving the
        // callback.
        try {
          if (topMenu) topMenu->SetActive(true);
          // A level started within these 0.2 s has already put the settings button away and sent
          // the checkpoint panel down: bringing them back would leave them so during play.
          if (isShowSideMenu) {
            if (setting) setting->SetActive(true);
            if (checkpoint) {
              glm::vec3 p = checkpoint->transform().LocalPosition();
              // Only the height changes. This takes back PlayLevel's slide down to tfPosDown,
              // ready for the next one.
              checkpoint->transform().SetLocalPosition({p.x, LocalY(tfPosUp), p.z});
            }
          }
          // Runs even if play has already begun, since the level numbers and dots are needed
          // during play too.
          RefreshTopBar();
        } catch (const std::exception& e) {
          engine::Log::Error("{}", e.what());
        }
      },
      0.2);
}

void UIManager::RefreshTopBar() {
  auto* lc = Level();
  int n = lc ? lc->countCheckPoint : 0;
  // Cleared before the lookup, so that a count with no matching row leaves null. UpdateCheckpoint
  // then paints nothing instead of painting a hidden row.
  currentCheckpointHolder = nullptr;
  // The row's index is the checkpoint count itself: 3 checkpoints show row 3, and row 0 stands for
  // none.
  for (size_t i = 0; i < checkpointHolders.size(); ++i)
    if (checkpointHolders[i]) checkpointHolders[i]->SetActive(static_cast<int>(i) == n);
  if (n >= 0 && n < static_cast<int>(checkpointHolders.size())) currentCheckpointHolder = checkpointHolders[static_cast<size_t>(n)];
  else engine::Log::Error("UIManager: {} checkpoints but dot rows for at most {}; no dots shown", n, static_cast<int>(checkpointHolders.size()) - 1);
  // Has to follow the choice of row, because it paints the dots of currentCheckpointHolder.
  UpdateCheckpoint();
  // level() counts from 0, so the player's number is one more and the next level's is two more:
  // level() 4 shows 5 and 6.
  if (currentLevel) currentLevel->text = std::to_string(level() + 1);
  if (nextLevel) nextLevel->text = std::to_string(level() + 2);
}

void UIManager::InitSideMenu() {
  // Moves by an offset from the current position, along x for axis 0 and along y otherwise. A
  // button the template lacks is skipped.
  auto slide = [](engine::GameObject* o, int axis, float amount, float seconds) {
    if (!o) return;
    glm::vec3 p = o->transform().LocalPosition();
    if (axis == 0) engine::Tweens::LocalMoveX(*o, p.x + amount, seconds).SetEase(engine::Ease::OutQuart);
    else engine::Tweens::LocalMoveY(*o, p.y + amount, seconds).SetEase(engine::Ease::OutQuart);
  };
  auto size = [](engine::GameObject* o) { return engine::RectOf(o) ? engine::RectOf(o)->sizeDelta : glm::vec2(0); };
  // The distance scales with the button's own size: one 100 units high moves up by 280.
  slide(skinMenu, 1, 2.8f * size(skinMenu).y, 1);
  slide(map, 1, 2.8f * size(map).x, 1);
  slide(perspective, 0, -1.3f * size(perspective).x, 1.5f);
}

void UIManager::InitLevelPanel() {
  if (levelPanel) {
    levelPanel->SetActive(true);
    _panelFade.Kill();
    if (auto* g = engine::CanvasGroupOf(levelPanel)) _panelFade = engine::UiTweens::Fade(*g, 1, 0.25f);
  }
  const City* city = CurrentCity();
  if (!city) {
    engine::Log::Error("UIManager:InitLevelPanel: no city holds level {}", level() + 1);
    return;
  }
  if (levelPanelCountryName) {
    std::string name = city->city;
    // The cast to unsigned char is required: std::toupper is undefined for a negative char, which
    // bytes outside ASCII can be.
    for (auto& c : name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    levelPanelCountryName->text = name;
  }
}

void UIManager::InstructionTextAnim() {
  if (backGroundTapToPlay) backGroundTapToPlay->SetActive(true);
  if (!instructionText) return;
  instructionText->SetActive(true);
  // PlayLevel's fade out switches off the tap background when it completes, so it must be stopped
  // before the prompt is shown again.
  _instructionFade.Kill();
  if (auto* g = engine::CanvasGroupOf(instructionText)) _instructionFade = engine::UiTweens::Fade(*g, 1, 0.75f);
  _instructionLoop.Kill();
  if (auto* text = instructionText->GetComponent<engine::Text>()) {
    // The loop may have been killed halfway through a dip to 0.3, so the text's own alpha starts
    // again from 1. The fade above works on the canvas group's alpha, a separate value.
    text->color.a = 1;
    _instructionLoop = engine::Tweens::CreateSequence(gameObject().GetScene());
    // One round takes 5 seconds: 1 down to 0.3, 1 back up, then 3 of rest.
    _instructionLoop.Append(engine::UiTweens::Fade(*text, 0.3f, 1))
        .Append(engine::UiTweens::Fade(*text, 1, 1))
        .AppendInterval(3)
        .SetLoops(-1)
        .SetLink(*this);
  }
}

void UIManager::ShowRate() {
  GameUserData prefs(GetWorld());
  // A stored count above 1 ends the prompt for good as far as this method goes. The count is only
  // read here, not raised.
  if (prefs.ShowRateCount() > 1) return;
  // Zero or less means no level has been stored yet. The remote value, or 2 as the fallback, is
  // then saved, so later calls use the stored one.
  if (prefs.ShowRateLevel() <= 0)
    prefs.SetShowRateLevel(static_cast<int>(Tavrix::RemoteConfigManager::GetLong("level_show_ratting", 2)));
  // PlayLevel raises the play count, so with a stored level of 2 the prompt can first appear on
  // the start screen after two plays have begun.
  if (prefs.CountPlay() >= prefs.ShowRateLevel())
    if (auto* rate = GameUI::Of(GetWorld()).Get<RateUI>()) rate->Show();
}

void UIManager::PlayLevel() {
  // A continued level is the same play going on, so it sends no start event and adds nothing to
  // the play count.
  if (!_isContinueSuccess) {
    LogLevelEvent(LevelEvent::Start);
    GameUserData prefs(GetWorld());
    prefs.SetCountPlay(prefs.CountPlay() + 1);
  }
  // The mark serves for one call: the next PlayLevel counts as a new start unless MarkContinued is
  // called again.
  _isContinueSuccess = false;
  // Ends the hold that StartNewLevel placed on the ad break.
  Ads().HoldAdBreak(false);
  _timeLevelStart = GetWorld().GetClock().RealtimeSinceStartup();
  // Lets the next StartNewLevel build the start screen again. It also tells InitTopMenu's delayed
  // call, if still waiting, to leave the settings button and checkpoint panel alone.
  isShowSideMenu = false;
  _progressFade.Kill();
  _instructionFade.Kill();
  _panelFade.Kill();
  if (auto* g = engine::CanvasGroupOf(levelProgress)) {
    auto* lp = levelProgress;
    _progressFade = engine::UiTweens::Fade(*g, 0, 0.5f).OnComplete([lp] { lp->SetActive(false); });
  }
  if (auto* g = engine::CanvasGroupOf(instructionText)) {
    auto* bg = backGroundTapToPlay;
    _instructionFade = engine::UiTweens::Fade(*g, 0, 0.2f).OnComplete([bg] {
      // The canvas group shows that the prompt exists but says nothing of the background, so that
      // is tested separately.
      if (bg) bg->SetActive(false);
    });
  }
  struct Side {
    engine::GameObject* button;
    engine::GameObject* root;
    int axis;
    float amount;
    float seconds;
  };
  auto size = [](engine::GameObject* o) { return engine::RectOf(o) ? engine::RectOf(o)->sizeDelta : glm::vec2(0); };
  for (auto s : {Side{skinMenu, skinMenuRoot, 1, -3 * size(skinMenu).y, 0.5f}, Side{map, mapRoot, 1, -3 * size(map).x, 0.25f},
                 Side{perspective, perspectiveRoot, 0, size(perspective).x, 1}}) {
    if (!s.button) continue;
    // InitSideMenu's slide may still be running on this button. Two moves would fight over its
    // position, so the old one stops before the start point is read.
    engine::Tweens::Kill(*s.button);
    glm::vec3 p = s.button->transform().LocalPosition();
    auto* b = s.button;
    auto* root = s.root;
    // Puts the button exactly on its root once it is out of view. The ways in and out differ in
    // length: a skinMenu 100 high goes up 280 and down 300, so without this it would sink 20
    // further each level.
    auto restore = [b, root] {
      if (root) b->transform().SetLocalPosition(root->transform().LocalPosition());
    };
    if (s.axis == 0) engine::Tweens::LocalMoveX(*b, p.x + s.amount, s.seconds).SetEase(engine::Ease::OutQuart).OnComplete(restore);
    else engine::Tweens::LocalMoveY(*b, p.y + s.amount, s.seconds).SetEase(engine::Ease::OutQuart).OnComplete(restore);
  }
  if (auto* g = engine::CanvasGroupOf(levelPanel)) {
    auto* panel = levelPanel;
    // The panel is gone after 0.6 s: 0.25 s of delay and 0.35 s of fading. It is switched off only
    // then, so the fade can be seen.
    _panelFade = engine::UiTweens::Fade(*g, 0, 0.35f).SetDelay(0.25).OnComplete([panel] { panel->SetActive(false); });
  }
  if (setting) setting->SetActive(false);
  auto* lc = Level();
  if (checkpoint) {
    // A bonus map hides the checkpoint panel. Without a level controller the panel is shown.
    checkpoint->SetActive(!(lc && lc->IsBonusMap()));
    engine::Tweens::LocalMoveY(*checkpoint, LocalY(tfPosDown), 1).SetDelay(0.5).SetEase(engine::Ease::OutQuart);
  }
}

void UIManager::UpdateCheckpoint() {
  auto* d = Data();
  int current = d ? d->currentCheckpoint : -1;
  engine::Log::Info("CurrentCheckPoint: {}", current);
  glm::vec4 blue;
  bool parsed = ParseHtmlColor("#3A86E2", blue);
  auto dots = Dots(currentCheckpointHolder);
  for (size_t i = 0; i < dots.size(); ++i) {
    // Dots up to and including the current one turn blue: with current = 1, dots 0 and 1. A
    // current of -1, also used when there is no player data, leaves them all white.
    if (static_cast<int>(i) <= current) {
      if (parsed) dots[i]->color = blue;
    } else {
      dots[i]->color = kWhite;
    }
  }
}

void UIManager::CheckpointReached() {
  if (checkpointText) {
    auto* banner = checkpointText;
    auto* text = banner->GetComponent<engine::Text>();
    // A checkpoint reached soon after the last one would otherwise have the old moves pulling
    // against the new ones.
    engine::Tweens::Kill(*banner);
    engine::Tweens::LocalMoveX(*banner, 0, 0.4f).SetEase(engine::Ease::OutCubic);
    if (text) engine::UiTweens::Fade(*text, 1, 0.2f).SetDelay(0.2);
    if (checkpointDest) {
      auto* root = checkpointRoot;
      // The banner slides in by 0.4 s, waits until 1 s, and is off to checkpointDest by 1.4 s.
      engine::Tweens::MoveX(*banner, checkpointDest->transform().Position().x, 0.4f)
          .SetDelay(1)
          .SetEase(engine::Ease::InCubic)
          .OnComplete([banner, root] {
            if (!root) return;
            glm::vec3 p = banner->transform().Position();
            banner->transform().SetPosition({root->transform().Position().x, p.y, p.z});
          });
    }
    // Fades from 1.1 s to 1.3 s, so the text is already invisible when the banner jumps back to
    // checkpointRoot at 1.4 s.
    if (text) engine::UiTweens::Fade(*text, 0, 0.2f).SetDelay(1.1);
  }
  auto* d = Data();
  int current = d ? d->currentCheckpoint : -1;
  auto dots = Dots(currentCheckpointHolder);
  for (size_t i = 0; i < dots.size(); ++i) {
    int idx = static_cast<int>(i);
    // With current = 1, dot 0 is yellow and dot 1 green. Dots still to come get alpha 0, which
    // hides them; UpdateCheckpoint paints them white again.
    if (idx == current) dots[i]->color = kGreen;
    else if (idx < current) dots[i]->color = kYellow;
    else dots[i]->color = glm::vec4(glm::vec3(kGrey), 0);
  }
}

void UIManager::UpdateAccessData() {
  Invoke(
      [this] {
        try {
          InitLevelBar();
          InitLevelPanel();
          // A skipped bonus level never started, so its start screen is not rebuilt: the top
          // bar still names it until refreshed here.
          RefreshTopBar();
        } catch (const std::exception& e) {
          engine::Log::Error("{}", e.what());
        }
      },
      0.1);
}

void UIManager::GetBonusLevel() {
  if (auto* notice = GameUI::Of(GetWorld()).Get<UIBoxNoticeBonusLevel>()) notice->Show();
}

void UIManager::LogLevelEvent(LevelEvent eventType) {
  EventParams params;
  params.emplace_back("game_mode", std::string(_isPerspectiveMode ? "perspective" : "normal"));
  auto* d = Data();
  // Padded to at least three digits: level 7 is sent as "007", and a level of 1234 keeps all four.
  params.emplace_back("level_id", fmt::format("{:03d}", d ? d->currentLevel : 0));
  // A start carries no duration. PlayLevel sets the start time after this call, so the stored time
  // still belongs to the previous play.
  if (eventType == LevelEvent::Start) {
    Log("level_start", params);
    return;
  }
  // Whole seconds, cut and not rounded: 12.9 is sent as 12.
  params.emplace_back("duration", static_cast<int>(GetWorld().GetClock().RealtimeSinceStartup() - _timeLevelStart));
  switch (eventType) {
    case LevelEvent::Continue:
      Log("level_continue", params);
      break;
    case LevelEvent::Win:
      Log("level_win", params);
      // Added after level_win has been sent, so only level_end carries the status. The lose branch
      // keeps the same order.
      params.emplace_back("status", std::string("win"));
      Log("level_end", params);
      break;
    case LevelEvent::Lose:
      Log("level_lose", params);
      params.emplace_back("status", std::string("lose"));
      Log("level_end", params);
      break;
    default:
      break;
  }
}

void UIManager::OpenGarage() {
  Sound("ui_click_showroom");
  auto& ui = GameUI::Of(GetWorld());
  auto* garage = ui.Get<UIGarage>();
  // Checked before Hide, so a garage that cannot be had leaves this screen up instead of an empty
  // view.
  if (!garage) return;
  Hide();
  garage->Show();
  if (ui.carCamera) ui.carCamera->SetActive(true);
  Log("btn_garage_click", {});
}

void UIManager::OpenMap() {
  Sound("ui_click_map");
  // The map opens without hiding this screen, unlike the garage.
  if (auto* m = GameUI::Of(GetWorld()).Get<UIMap>()) m->Show();
  Log("btn_map_click", {});
}

void UIManager::ChangePerspective() {
  Sound("ui_click");
  ChangeMode();
  Log("btn_perspective_click", {});
}

void UIManager::ChangeMode() {
  if (auto* lc = Level())
    if (auto* car = lc->GetCar()) car->TogglePerspective();
  _isPerspectiveMode = !_isPerspectiveMode;
  GameUserData(GetWorld()).SetIsPerspectiveModeActive(_isPerspectiveMode);
}

void UIManager::OpenSetting() {
  Sound("ui_click");
  if (auto* s = GameUI::Of(GetWorld()).Get<UISetting>()) s->Show();
}

void UIManager::FlyCashIcon(glm::vec2 canvasFrom) {
  auto* icon = GameUI::Of(GetWorld()).itemCash;
  auto* rt = engine::RectOf(icon);
  auto* target = engine::RectOf(cashHolder);
  // The icon's rectangle is what the flight moves, so without it nothing happens. A missing cash
  // counter is allowed for below: the icon then stays at its starting point until it is hidden.
  if (!rt) return;
  // Stops an earlier flight, so a second pick-up starts cleanly from its own point.
  engine::Tweens::Kill(*icon);
  icon->SetActive(true);
  // The last sibling is drawn over the others, which keeps the icon in front during its flight.
  icon->transform().SetAsLastSibling();
  rt->SetAnchoredPosition(canvasFrom);
  glm::vec2 to = target ? target->CanvasCenter() : canvasFrom;
  engine::UiTweens::AnchorPos(*rt, to, 0.2f).SetEase(engine::Ease::Linear);
  // The icon is hidden 0.1 s after the 0.2 s flight lands. The callback holds a handle, not a
  // pointer, because the icon may be destroyed before it runs.
  engine::Tweens::DelayedCall(icon->GetScene(), 0.3, [h = icon->GetHandle()] {
    if (auto* o = h.Get()) o->SetActive(false);
  }).SetLink(*icon);
}

}  // namespace curbside
