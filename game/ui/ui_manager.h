#pragma once
// The game screen: the one screen up while a level is played. One template ("GameUI/UIManager")
// holds the HUD (cash counter, level numbers, checkpoint dots, settings button), the tap-to-play
// start screen with its level bar, country panel and side buttons, the extra-passenger offer and
// the level-end layer. The extra-passenger offer and the level-end screens on that layer
// (WinScreen for the win and the bonus win, ContinueOffer, LoseScreen, sharing LevelEndLayer) are
// classes of their own, added to this screen's object when it wakes; the parts they show stay
// listed here, as the template names them.
// No screen pays: the level's cash total, its pay-outs, the next level, the retry and the saves are
// the level's rules (LevelRules); the screens show them and hand in the player's taps.
//
// The level director reaches it as the world's LevelScreens. The template lists the parts below
// (DeclareParts takes them) and names the operation each HUD and offer button calls (the level-end
// buttons are wired by the screens that own them); a test or the bot presses those buttons by
// their paths through the canvas. Ads,
// sounds and analytics go through the world's GameAds and GameSounds and the `logEvent` hook.
// Main thread only.
#include "engine/core/handle.h"
#include "engine/events/event_bus.h"
#include "engine/tween/sequence.h"
#include "engine/tween/tween.h"
#include "game/level/city_data.h"
#include "game/level/level_screens.h"
#include "game/ui/game_ads.h"
#include "game/ui/ui_element.h"
// The level end opens these two.
#include "game/ui/ui_notification.h"
#include "game/ui/ui_unlock_car.h"

#include <functional>
#include <map>
#include <string>
#include <variant>
#include <vector>

namespace engine {
class Button;
class CanvasGroup;
class Image;
class Text;
}  // namespace engine

namespace curbside {

class ContinueOffer;
class ExtraPassengerOffer;
class GameManager;
class LevelController;
class LevelEndLayer;
class LoseScreen;
class WinScreen;
class PlayerData;

// A parameter of an analytics event: text or a whole number.
using EventParam = std::variant<std::string, int>;
using EventParams = std::vector<std::pair<std::string, EventParam>>;

class UIManager : public UIElement, public LevelScreens {
 public:
  static constexpr const char* kClassName = "UIManager";
  enum class LevelEvent { Start = 0, Continue = 1, Win = 2, Lose = 3 };

  bool ManualHide() const override { return true; }
  bool DestroyOnHide() const override { return false; }
  bool UseBehindPanel() const override { return false; }
  const char* ClassName() const override { return kClassName; }

  // HUD and start screen.
  engine::GameObject *backGroundTapToPlay = nullptr, *instructionText = nullptr;
  engine::GameObject *skinMenu = nullptr, *perspective = nullptr, *map = nullptr;
  engine::GameObject *skinMenuRoot = nullptr, *perspectiveRoot = nullptr, *mapRoot = nullptr;
  engine::GameObject *tfPosUp = nullptr, *tfPosDown = nullptr;
  engine::GameObject *topMenu = nullptr, *cashHolder = nullptr, *setting = nullptr, *checkpoint = nullptr;
  engine::Text* money = nullptr;
  std::vector<engine::GameObject*> checkpointHolders;
  engine::Text *currentLevel = nullptr, *nextLevel = nullptr;
  engine::GameObject* currentCheckpointHolder = nullptr;
  engine::GameObject* levelProgress = nullptr;
  engine::Image *currentFlag = nullptr, *nextFlag = nullptr;
  engine::GameObject* levelBarHolder = nullptr;
  std::string levelBarTemplate = "GameUI/LevelBarCell";
  engine::GameObject* levelPanel = nullptr;
  engine::Text* levelPanelCountryName = nullptr;
  engine::GameObject *checkpointText = nullptr, *checkpointRoot = nullptr, *checkpointDest = nullptr;
  // The frame around the mini-map camera's picture: shown while the mini-map is.
  engine::GameObject* objMiniMap = nullptr;
  // Extra-passenger offer.
  engine::GameObject *extraPassenger = nullptr, *extraPassengerHolder = nullptr;
  engine::Text* extraPassengerReward = nullptr;
  engine::GameObject *acceptExtraPassenger = nullptr, *denyExtraPassenger = nullptr;
  // Level end.
  engine::GameObject* gameOverCanvas = nullptr;
  engine::CanvasGroup* gameOverCanvasCanvasGroup = nullptr;
  engine::Text* levelEndText = nullptr;
  engine::GameObject *cashEarnedPanel = nullptr, *retryButton = nullptr, *bgTextLose = nullptr;
  engine::Button* continueWheel = nullptr;
  engine::Image* continueWheelProgess = nullptr;
  engine::GameObject *cancelContinueButton = nullptr, *videoIcon = nullptr, *videoCarUnlockPanel = nullptr;
  engine::GameObject *bgTextComplete = nullptr, *earn2XButton = nullptr, *nextButton = nullptr;
  engine::Text *percentageCarUnlock = nullptr, *cashEarn = nullptr, *cashOffer = nullptr;
  engine::Image* progressCarUnlock = nullptr;

  // The city table; the game scene hands in the level director's.
  const DataMap* mapData = nullptr;

  // State.
  bool IsCanShowBanner = false;
  bool isShowSideMenu = false;

  // Where the level events go: every analytics back-end by default. Tests record them instead.
  std::function<void(const std::string& name, const EventParams& params)> logEvent;

  int level() const;
  const City* CurrentCity() const;
  int CurrentCityIndex() const;
  int LocalLevel() const;
  int CurrentReward();

  // Level start and HUD.
  void Init() override;
  void StartNewLevel();
  void InitLevelBar();
  void InitTopMenu();
  void InitSideMenu();
  void InitLevelPanel();
  void InstructionTextAnim();
  void ShowRate();
  void PlayLevel() override;
  void UpdateCheckpoint() override;
  void CheckpointReached() override;
  void UpdateAccessData();
  void GetBonusLevel() override;
  void LogLevelEvent(LevelEvent eventType);
  void OpenGarage();
  void OpenMap();
  void ChangePerspective();
  void ChangeMode();
  void OpenSetting();

  // Level end: the level-end screens' operations, by the names the game calls them.
  void WinLevel() override;
  void WinLevelBonus() override;
  void FailedLevel(bool hasCashEarned) override;
  void ContinueLevel() override;
  void ContinueGranted() override;
  void ContinuesLevel();
  void CancelContinue();
  void RetryLevel();
  void PlayNextLevel();
  // The next level without an ad (the next button after its interstitial, the bonus notice's skip).
  void NextLevel();
  void WatchedExtraRewardAds();
  // The win screen after the chest (its no-thanks button): the level has paid already.
  void ShowWinAfterChest();
  void UpdateGameOverCanvas(bool isShow);
  void OutBackScale(engine::GameObject& scaleObject, float duration, float delay,
                    std::function<void()> onCompleteAction = {});
  WinScreen* GetWinScreen() const { return _winScreen; }
  ContinueOffer* GetContinueOffer() const { return _continueOffer; }
  LoseScreen* GetLoseScreen() const { return _loseScreen; }
  // The level was continued: the next PlayLevel is the same level going on, not a new start.
  void MarkContinued() { _isContinueSuccess = true; }

  // The extra-passenger offer (ExtraPassengerOffer).
  void GetExtraPassenger();
  void AcceptExtraPassenger();
  void DenyExtraPassenger();
  // The notice for a rewarded ad that paid nothing.
  static std::string RewardAdNotice(AdShowStatus status);
  void ShowNotiRewardAd(AdShowStatus status);
  // A bonus pick-up: its sound, and the cash icon flying from `canvasFrom` (canvas units) to the
  // cash counter.
  void CashCollected(glm::vec2 canvasFrom) override;
  void FlyCashIcon(glm::vec2 canvasFrom);

  // A request for a rewarded ad is out and has not answered yet.
  bool IsAdPending() const;

 protected:
  void DeclareParts(engine::ScreenBinder& binder) override;
  void Awake() override;
  void Start() override;
  void OnDestroy() override;

 private:
  double _timeLevelStart = 0;  // real seconds since start-up when the level began
  bool _isPerspectiveMode = false;
  bool _isContinueSuccess = false;  // the level was continued: its start is not logged again

  GameManager* Manager() const;
  LevelController* Level() const;
  PlayerData* Data() const;
  GameAds& Ads() const;
  void Sound(const std::string& name) const;
  void Log(const std::string& name, const EventParams& params) const;
  void RefreshTopBar();

  int _moneyObserver = -1;
  // Three keys at a win open the chest first; false when there are not three.
  bool OpenChestInsteadOfWin(bool bonus);
  bool _chestBonus = false;
  LevelEndLayer* _levelEnd = nullptr;
  WinScreen* _winScreen = nullptr;
  ContinueOffer* _continueOffer = nullptr;
  LoseScreen* _loseScreen = nullptr;
  ExtraPassengerOffer* _extraPassenger = nullptr;
  engine::Tween _levelCellPulse;
  engine::Sequence _instructionLoop;
  // The start screen's fades: a fade out must stop the fade in still running, or that one ends last.
  engine::Tween _progressFade, _instructionFade, _panelFade;
  std::vector<engine::Handle<engine::GameObject>> _levelCells;
};

}  // namespace curbside
