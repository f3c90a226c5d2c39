#pragma once
// The controller of "GameScene": the home page before a race and the race itself. Every load of the
// scene builds a fresh controller (statics survive): its creation step picks the theme and level for the
// static mode, builds the track, the rivals, the HUD and, on boss levels, the boss, runs the mode's init
// (which creates the player's vehicle) and registers the touch area; the first touch starts the race; a
// drag steers; the destruction step removes every static hook the creation step added.
//
// The race world includes this header (IsBossLevel), so it stays light: the scene base and forward
// declarations only. Node accessors return nodes here; the typed ones live in the .cpp.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/math/vector.h"
#include "engine/object.h"
#include "engine/routine.h"
#include "framework/scene_base.h"
#include "framework/ui_binding.h"
#include "platform/halvik_application.h"

namespace engine {
class Camera;
class Collider;
class Node;
class ParticleSystem;
struct Collision;
namespace ui {
class PointerEventData;
}
}  // namespace engine

namespace halvik {

enum class UrgentTaskType : int;

class AttackCDTips;
class Boss;
class BossTemplate;
class CustomButton;
class GamePropertyPanel;
class GameWorldGunsight;
class GameWorldHPBar;
class GameWorldLevelInfo;
class GameWorldMap;
class LevelTemplate;
class GameWorldResultPanel;
class MapUnitDeathZone;
class MapUnitJumpPlatform;
class MapUnitVehicle;
class MapUnitWalker;
class Motorcycle;
class MotorcycleHost;
class PanexEvent;
class Rocket;
class ShopData;
class ShopDataMotorcycle;
class ShopDataWeapon;
class StampMapRenderer;
class Theme;
class ThemeTemplate;
class TreasureBox;
class UrgentTaskPanel;

class GameScene final : public SceneBase {
 public:
  enum class SceneMode { normal = 0, challenge = 1, newyear = 2, challenge_boss = 3 };

  // Mode of the next and the current load; written only by Enter.
  static inline SceneMode sceneMode = SceneMode::normal;
  // True while the current race's level is a boss level; set at every set-up, read by the racers.
  static inline bool IsBossLevel = false;
  static inline bool HasAutoDisplaySignin = false;
  static inline int LastShowTrialLevel = -1;
  // The item lent by the trial offer for the next race, and the races started with it.
  static inline ShopData* lastTrialShopData = nullptr;
  static inline int lastTrialShopDataUseCounter = 0;

  // Sets the mode, kills a pending time-scale tween and reloads "GameScene".
  static void Enter(SceneMode mode, bool isHostDeadBack);
  // The live controller of the loaded scene, or null.
  static GameScene* current();

  GameScene();
  ~GameScene() override;

  Page page() const override { return Page::GameScene; }
  void OnCreate() override;
  void OnUpdate() override;
  void OnDestroy() override;

  // The player's vehicle at `pos` (y is set to 0), with the equipment the precedence of lent items picks.
  MotorcycleHost* CreateMotorHost(engine::Vector3 pos);
  void PlayGame();

  // Fields of the race.
  const LevelTemplate* currentLevel = nullptr;
  Theme* currentTheme = nullptr;
  engine::Ref<GameWorldGunsight> gunsight;
  engine::Ref<MotorcycleHost> host;
  engine::Ref<GameWorldLevelInfo> levelInfo;
  engine::Ref<GameWorldHPBar> hpbar;
  engine::Ref<engine::Node> deadHost;
  engine::Ref<GamePropertyPanel> gamePropertyPanel;
  engine::Ref<Boss> boss;
  engine::Ref<engine::ParticleSystem> accEffect;
  engine::Ref<AttackCDTips> attackCooldownTips;
  engine::Ref<UrgentTaskPanel> urgentTaskPanel;
  engine::Ref<Motorcycle> lastRevengedMotorcycle;
  engine::Vector2 lastTouchScreenPoint;
  engine::Vector3 initCameraLocalPosition;
  engine::Vector3 initCameraLocalRotation;
  bool isGamePlaying = false;
  std::string deathType;
  int deathRank = 0;
  bool gamePause = false;
  bool isContinue = false;
  int killPlayerCount = 0;
  int killVehicleCount = 0;
  int continueTimes = 0;
  int gemRewardCount = 0;
  int treasureGemsPaid = 0;
  float playTimeRecord = 0;
  float hostStartPosZ = 0;
  engine::Ref<engine::Node> challengeFingerHint, starWarFingerHint, challengeBossFingerHint;
  engine::Ref<StampMapRenderer> stampMapRenderer;
  engine::Ref<Rocket> lastRocket;
  engine::Ref<TreasureBox> lastTreasure;
  bool isBulletTiming = false;
  bool activeChallengeBtn = false, activeNewyearBtn = false, hasTrialPanelPopup = false;
  std::vector<std::function<void()>> onBossCreated;
  bool hasRocket = false;
  bool isStrikedDeathZone = false;
  int accTimes = 0;
  float countDownTime = 0;
  int countDownTotalTime = 0;

  // The player is dying or dead (from the death report until a continue) or the race is completed.
  bool raceOver() const { return dying_ || completed_; }
  bool raceFinished() const { return completed_; }
  // Told what happens in the race, one sentence at a time (the headless demo prints them).
  static inline std::function<void(const std::string&)> onRaceEvent;

  // Time scale, camera and the speed-up button.
  void ShakeCamera(HalvikApplication::TapticImpactType tapticImpactType);
  void SetCameraFarView();
  void SetCameraNearView();
  void SetCameraBulletTime(bool enabled);
  void SetVignettingActive(bool enabled, float duration);
  void ExitBulletTime();
  void ShowAccBtn();
  void OnClickAccBtn();
  void CalculateAccSliderTimer();
  void ShowAccSlider();
  void HideAccSlider();
  void HideAccBtn();

  // The home page: its entry buttons, the settings button, and the switch between the home page and a
  // popup opened from it.
  void RegistHomePageButtonEvent();
  void UnregistHomePageButtonEvent();
  void ShowSetting();
  void HideSetting();
  void HideBottomUI(bool hideTokenBox);
  void ShowBottomUI();
  void ShowChallengePanel();
  // Unbinds the home buttons and hides "MainPage" (the race starts).
  void HideHomePage();
  // The red dot on a button (`parent`: the button's node).
  void ShowDotHint(engine::Node& parent);
  void HideDotHint(engine::Node& parent);
  // Rebuilds the player's vehicle after the equipment changed.
  void RefreshHost();
  // Pays the coins collected on the splash page, at the end of the frame.
  engine::Routine FlySplashCoinCo();
  // Listeners of the gift panels' reward events.
  void GetSideBarRewardEvent();
  void GetDailyGiftRewardEvent(int times);
  void GetNewGiftRewardEvent(int times);
  // Callbacks handed to the quick-upgrade panel.
  void OnRecommendWeapon(ShopDataWeapon* weapon);
  void OnRecommendMotor(ShopDataMotorcycle* motor);
  void OnLevelUpgrade(ShopDataWeapon* weapon, ShopDataMotorcycle* motor);

  // Trial offers: the level's offer (it creates the player's vehicle, at once or when its popup closes),
  // the "get" popup on returning after a race with the lent item, and the new-player pair offer.
  void TriggerTrialPanel();
  void TriggerTrialGetPanelOnReturn();
  void ShowNewPlayerTrial();
  // A uniformly chosen unowned weapon's and motorcycle's index in the shop lists, each -1 when none.
  static std::vector<int> ShowTrials();

  // The end of a race.
  void TriggerFailed(const std::string& deathType);
  void OnGameCompleted();
  // Game seconds since the race started (slow motion and pauses count at their scale).
  float RaceDuration() const;

  // Node accessors (the layout's contract).
  HALVIK_VV_NAMED(FullScreenEvent, "WholeScreenEvent")
  HALVIK_VV_NAMED(HomePage, "MainPage")
  HALVIK_VV(oppoEnter)
  HALVIK_VV(signinBtn)
  HALVIK_VV(taskBtn)
  HALVIK_VV(shieldBtn)
  HALVIK_VV(exchangeBtn)
  HALVIK_VV(challengeBtn)
  HALVIK_VV(challengeBossBtn)
  HALVIK_VV(realNameBtn)
  HALVIK_VV_NAMED(starWarBtn, "newyearBtn")
  HALVIK_VV(MoreGameNode)
  HALVIK_VV_NAMED(drag2Play, "dragTooPlay")
  HALVIK_VV_NAMED(combKill, "KillTip")
  HALVIK_VV_NAMED(combKillCount, "KillCountTip")
  HALVIK_VV(pause)
  HALVIK_VV(setting)
  HALVIK_VV_NAMED(goback, "back")
  HALVIK_VV(PopupLayer)
  HALVIK_VV(TopLayer)
  HALVIK_VV(gameTipsNode)
  HALVIK_VV(gameTips)
  HALVIK_VV_NAMED(FollowCamera, "CameraFollow")
  HALVIK_VV_NAMED(ShakeCamera, "CameraShake")
  HALVIK_VV(MainCamera)
  HALVIK_VV(MapRoot)
  HALVIK_VV_NAMED(HidePage, "ConcealPage")
  HALVIK_VV(dailyShareBtn)
  HALVIK_VV_NAMED(FriendsBtn, "playWithFriendBtn")
  HALVIK_VV_NAMED(DesktopBtn, "desktopBtn")
  HALVIK_VV_NAMED(CanvasCameraNode, "CanvasCamera")
  HALVIK_VV(accBtn)
  HALVIK_VV_NAMED(acc, "accText")
  HALVIK_VV_NAMED(accSliderNode, "accSlider")
  HALVIK_VV(sideBarBtn)
  HALVIK_VV(imitateText)
  HALVIK_VV(blank)
  HALVIK_VV(moreWonderfulBtn)
  HALVIK_VV(dailyGift)
  HALVIK_VV(dailyGiftBtn)
  HALVIK_VV(dailyAdCount)
  HALVIK_VV(newGift)
  HALVIK_VV(newGiftBtn)
  HALVIK_VV(newGiftAdCount)

  PanexEvent* vvFullScreenEvent_PanexEvent();
  GameWorldMap* vvMapRoot_GameWorldMap();
  engine::Camera* vvCanvasCamera();
  CustomButton* vvpause_CustomButton();
  CustomButton* vvgoback_CustomButton();
  CustomButton* vvacc_CustomButton();

 private:
  friend class GameSceneTestAccess;

  void ChooseThemeAndLevel();
  void InitNormalMode();
  void InitOneLifeMode();
  void InitStarWarMode();
  void ApplyChannelNodes();
  void BuildLevel();
  void CreateHud();
  void CreateBoss();
  void WhenBoss(std::function<void(Boss&)> step);
  void SubscribeHost(MotorcycleHost& vehicle);

  void RegistScreenEvent();
  void UnregistScreenEvent();
  void OnTouchBegin(engine::ui::PointerEventData& eventData);
  void OnTouchDrag(engine::ui::PointerEventData& eventData);
  void OnTouchEnd(engine::ui::PointerEventData& eventData);
  void OnSensitivityChanged();

  void ShowPause();
  void HidePause();
  void ShowGoback();
  void HideGoback();
  void ShowButton(engine::Node& button, bool show, float delay);
  void OnClickPause();
  void OnClickGoback();
  void StartRaceAnalytics();
  void ShowLevelTip();

  // Reactions to the world's events.
  void OnVehicleCrash(MapUnitVehicle* vehicle, const engine::Collision& collision);
  void OnWalkerCrash(MapUnitWalker* walker, engine::Collider* collider);
  void OnDeathZone(MapUnitDeathZone* zone, const engine::Collision& collision);
  void OnGemGetted();
  void OnVehicleBeAttacked(MapUnitVehicle* vehicle, Motorcycle* aggressor, int combo);
  void OnAIBeAttacked(Motorcycle* victim, Motorcycle* aggressor, int combo);
  void OnHostBeAttacked(Motorcycle* victim, Motorcycle* aggressor, int combo);
  void OnHostHitAI(float strength);
  void OnHostHitObstacle();
  void OnHostStartJump();
  void OnHostAccelerate(bool start);
  void OnHostTriggerAttack(MotorcycleHost& vehicle);
  void OnHostGetRocket(engine::Collider& collider);
  void OnGunAttackOver(float cd, int attackTimes);
  // A kill's coins: the tip over the player's rider and the coins flying from `from` (a world point).
  void PayKillCoins(int count, engine::Vector3 from);
  void ShowCombKill(int comb);
  void ShowRevenge();
  void ExcuteUrgentTask(UrgentTaskType type);
  void TakeUrgentTaskRewards();
  // True the first time `racer` reaches `unit` in this race.
  bool FirstStrike(const engine::Object& unit, Motorcycle& racer);
  void OnRealNameStateChanged();
  void Tell(const std::string& text) const;

  // Bullet time.
  void OnHangTimeEnter(MapUnitJumpPlatform* jumpingPlatform);
  void OnHangTimeExit();
  void OnTreasureArrived();
  void OnBulletTimeShot(engine::ui::PointerEventData& eventData);
  void OnAccResult(bool success);
  // Tween of the main camera's local pose.
  void MoveCamera(engine::Vector3 position, engine::Vector3 euler, float duration, bool unscaled);

  // Home-page buttons.
  struct HomeButton;
  static const std::vector<HomeButton>& HomeButtons();
  std::function<void()> ShowBottomUICallback();
  void UnlockHomeButtons();
  void OnClickSignin();
  void OnClickTask();
  void OnClickExchange();
  void OnClickChallenge();
  void OnClickStarWar();
  void OnClickChallengeBoss();
  void OnClickSetting();
  void OnPressDailyShare();
  void OnPressFriends();
  void OnPressDesktop();
  void OnClickMoreWonderful();
  void OnClickRealNameVerified();
  void OnClickOppoEnter();
  void OnClickSideBar();
  void OnClickDailyGift();
  void OnClickNewGift();
  // An item changed from a home popup (sign-in, exchange, one-life): the vehicle is rebuilt and the
  // selected weapon (isWeapon) or motorcycle goes on the quick-upgrade panel's card.
  void OnHomeEquipmentChanged(bool isWeapon);

  // Death, continue and completion.
  void OnShowTaskPanelBeforeContinue();
  void OpenContinuePopup();
  void OnContinue(const std::string& behavior);
  void OnGiveUp(const std::string& behavior);
  void OnShowRateInGame();
  void OnNormalTaskStep();
  void OnShowNormalResult();
  void OnLevelResultClosed(GameWorldResultPanel& panel);
  void OnShowChallengeResult();
  void OnShowNewyearLotteryResult();
  void OnShowChallengeBossResult();
  // The boss's HP as a share of its template's, 0 without a boss.
  float BossHPShare() const;
  void CountFailure();
  float CoinMul(bool withGrade) const;

  // Tokens of the static hooks, removed at the teardown.
  std::uint64_t vehicleCrashToken_ = 0, vehicleHitToken_ = 0, walkerToken_ = 0, gemToken_ = 0,
                deathZoneToken_ = 0, sensitivityToken_ = 0, realNameToken_ = 0, sideBarToken_ = 0,
                dailyGiftToken_ = 0, newGiftToken_ = 0, stampToken_ = 0;
  // Where each sliding button rests, as the layout placed it.
  std::vector<std::pair<engine::Ref<engine::Node>, float>> buttonHomes_;
  // The theme object of the modes that make their own (newyear, challenge_boss).
  std::unique_ptr<Theme> ownTheme_;
  // From the death report to the continue; a completion meanwhile is ignored.
  bool dying_ = false;
  bool completed_ = false;
  // The racers each walker and death zone has already dealt with.
  std::vector<std::pair<engine::Ref<const engine::Object>, engine::Ref<Motorcycle>>> struck_;
  std::uint64_t triggerAttackToken_ = 0;
  // Taken at the death: the vehicle's component is gone by the time the continue popup opens.
  float deathCoinMul_ = 0;
  engine::Vector3 deadHostPosition_;
  engine::Ref<engine::Node> victoryEffect_;
};

}  // namespace halvik
