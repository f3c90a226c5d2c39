// The home page's trial offers on the race scene built from its scene file: the level's offer (which
// item by the level's recommendation and the channel, once per level number in a run, the trial weapon
// list's position), its answers (declined: the own items; accepted: the lent item at its top level),
// the "get" popup on returning home, the new-player pair schedule and the mini-game channel's random pair.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <string>
#include <vector>

#include "data/equipment_tables.h"
#include "data/world_tables.h"
#include "framework/custom_button.h"
#include "framework/halvik_utils.h"
#include "framework/loading_scene.h"
#include "home/motorcycle_scene.h"
#include "home/new_player_trial_panel.h"
#include "home/trial_panel.h"
#include "home/weapon_scene.h"
#include "platform/event_controller.h"
#include "platform/publish_setting.h"
#include "progression/progression_fixture.h"
#include "race/race_flow_fixture.h"
#include "world/driver.h"
#include "support/live_components.h"

namespace halvik {
namespace {

using testing_support::ExpectLog;
using State = TrialPanel::State;

class TrialOfferTest : public RaceFlowFixture {
 protected:
  void SetUp() override {
    RaceFlowFixture::SetUp();
    ResetTrials();
    // A platform whose rewarded videos the test ends; it outlives the scene loads.
    app_ = &engine::Node::Create("platform").Add<progression_test::FakeApp>();
    engine::Scenes::KeepAcrossLoads(app_->node());
    ProgressionServices::application = app_;
  }
  void TearDown() override {
    ResetTrials();
    PublishSettingData::Reset();
    ProgressionServices::application = nullptr;
    engine::DestroyImmediate(&app_->node());
    RaceFlowFixture::TearDown();
  }
  static void ResetTrials() {
    GameScene::LastShowTrialLevel = -1;
    GameScene::lastTrialShopData = nullptr;
    GameScene::lastTrialShopDataUseCounter = 0;
    GameManager::nowTrailWeaponData = nullptr;
    GameManager::nowTrailMotorData = nullptr;
    GameManager::canTrialWeaponLevels = 0;
    GameManager::canTrialMotorLevels = 0;
    WeaponScene::selected = nullptr;
    MotorcycleScene::selected = nullptr;
  }
  static void UseChannel(ChannelType channel) {
    PublishSettingSO settings;
    settings.channelType = channel;
    PublishSettingData::Use(settings);
  }
  // Removes every trial popup, open or loading, and forgets the trial state.
  void Quiet() {
    Frames(2);
    for (auto* panel : Live<TrialPanel>()) engine::Destroy(panel->node());
    for (auto* panel : Live<NewPlayerTrialPanel>()) engine::Destroy(panel->node());
    Frames(1);
    ResetTrials();
  }
  // The home page of level number playTimes + 1, shown, with no trial popup open and no trial decided.
  GameScene& Home(int playTimes) {
    SetPlayTimes(playTimes);
    GameScene& game = Build();
    Quiet();
    game.ShowBottomUI();
    return game;
  }
  // The level's offer decided on a level recommending `recommend`; the offered popup, if any.
  TrialPanel* Decide(GameScene& game, RecommendType recommend) {
    level_ = *game.currentLevel;
    level_.recommend = recommend;
    game.currentLevel = &level_;
    hostBefore_ = game.host.get();
    game.TriggerTrialPanel();
    auto live = Live<TrialPanel>();
    return live.empty() ? nullptr : live.front();
  }
  void LeaveScene() {
    engine::Scenes::Register("Empty", [](engine::Scene&) {});
    engine::Scenes::Load("Empty");
    Frames(2);
  }
  // A vehicle was made since the last decision.
  bool NewHost(GameScene& game) const { return game.host && game.host.get() != hostBefore_; }

  // Ownership of the shop's items as the test sets it, restored afterwards.
  struct Saved {
    std::vector<bool> weapons, motors;
  };
  static Saved SaveOwnership() {
    ShopManager& shop = ShopManager::Instance();
    Saved saved;
    for (auto* w : shop.weapons) saved.weapons.push_back(w->getted);
    for (auto* m : shop.motorcycles) saved.motors.push_back(m->getted);
    return saved;
  }
  static void Restore(const Saved& saved) {
    ShopManager& shop = ShopManager::Instance();
    for (std::size_t i = 0; i < shop.weapons.size(); ++i) shop.weapons[i]->getted = saved.weapons[i];
    for (std::size_t i = 0; i < shop.motorcycles.size(); ++i) shop.motorcycles[i]->getted = saved.motors[i];
  }
  static void OwnAll(bool weapons, bool motors) {
    ShopManager& shop = ShopManager::Instance();
    if (weapons)
      for (auto* w : shop.weapons) w->getted = true;
    if (motors)
      for (auto* m : shop.motorcycles) m->getted = true;
  }
  static ShopDataWeapon* ListWeapon(std::size_t i) {
    return ShopManager::Instance().weaponDic.at(GameManager::config->TrialWeaponList.at(i)->key);
  }
  static void Click(TrialPanel& panel, const std::string& button) {
    HalvikUtils::FindNodeInAllChildren(&panel.node(), button)->Get<CustomButton>()->onClick.Invoke();
  }
  static void FinishVideo() {
    EventController::rewardVideoWatchOverEvent.Invoke(true);
    EventController::adsVideoCloseEvent.Invoke();
  }
  static bool HomeShown(GameScene& game) { return game.vvHomePage()->activeSelf(); }

  LevelTemplate level_;
  const MotorcycleHost* hostBefore_ = nullptr;
  progression_test::FakeApp* app_ = nullptr;
};

// Which item the level offers: the recommendation's kind, else the other kind, else nothing; nothing on
// an empty recommendation and on the two channels without the popup. An offer holds the vehicle back
// until the popup answers and hides the home page meanwhile.
TEST_F(TrialOfferTest, TheRecommendationPicksTheOfferedKind) {
  enum class Offer { none, weapon, motor };
  struct Case {
    const char* name;
    RecommendType recommend;
    ChannelType channel;
    bool ownWeapons, ownMotors;
    Offer offer;
  };
  const Case cases[] = {
      {"empty", RecommendType::empty, ChannelType::None, false, false, Offer::none},
      {"weapon", RecommendType::weapon, ChannelType::None, false, false, Offer::weapon},
      {"motor", RecommendType::motor, ChannelType::None, false, false, Offer::motor},
      {"weapon_falls_back_to_a_motorcycle", RecommendType::weapon, ChannelType::None, true, false, Offer::motor},
      {"motor_falls_back_to_a_weapon", RecommendType::motor, ChannelType::None, false, true, Offer::weapon},
      {"everything_owned", RecommendType::weapon, ChannelType::None, true, true, Offer::none},
      {"google_play", RecommendType::weapon, ChannelType::GooglePlay, false, false, Offer::none},
      {"quarnel_weixin_mini", RecommendType::motor, ChannelType::QuarnelWeixinMini, false, false, Offer::none},
  };
  GameScene& game = Home(6);
  const Saved saved = SaveOwnership();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    UseChannel(c.channel);
    OwnAll(c.ownWeapons, c.ownMotors);
    ShopManager::Instance().SetTrialWeaponIndex(0);
    GameScene::lastTrialShopDataUseCounter = 5;
    TrialPanel* panel = Decide(game, c.recommend);
    const bool decided = c.recommend != RecommendType::empty;
    EXPECT_EQ(GameScene::LastShowTrialLevel, decided ? 7 : -1);
    EXPECT_EQ(GameScene::lastTrialShopDataUseCounter, decided ? 0 : 5);
    EXPECT_EQ(panel != nullptr, c.offer != Offer::none);
    EXPECT_EQ(game.hasTrialPanelPopup, c.offer != Offer::none);
    EXPECT_EQ(NewHost(game), c.offer == Offer::none) << "the vehicle waits only for an open popup";
    EXPECT_EQ(HomeShown(game), c.offer == Offer::none);
    if (c.offer == Offer::weapon) {
      ASSERT_NE(dynamic_cast<WeaponTrialPanel*>(panel), nullptr);
      EXPECT_EQ(GameScene::lastTrialShopData, ListWeapon(0)) << "the list's weapon at the saved position";
    }
    if (c.offer == Offer::motor) {
      ASSERT_NE(dynamic_cast<MotorTrialPanel*>(panel), nullptr);
      ASSERT_NE(GameScene::lastTrialShopData, nullptr);
      EXPECT_EQ(GameScene::lastTrialShopData->type(), ShopData::ItemType::motor);
      EXPECT_FALSE(GameScene::lastTrialShopData->getted);
    }
    if (panel) {
      EXPECT_EQ(panel->state(), State::trialAds);
      EXPECT_EQ(panel->shopData(), GameScene::lastTrialShopData);
    } else {
      EXPECT_EQ(GameScene::lastTrialShopData, nullptr);
    }
    Quiet();
    game.ShowBottomUI();
    PublishSettingData::Reset();
    Restore(saved);
  }
}

// The offer is decided once per level number in a run: declined, the same level offers nothing on the
// next visit; a new run (the level forgotten) offers again.
TEST_F(TrialOfferTest, ALevelOffersOncePerRun) {
  GameScene& game = Home(6);
  TrialPanel* panel = Decide(game, RecommendType::weapon);
  ASSERT_NE(panel, nullptr);
  panel->Completed(true);
  EXPECT_EQ(GameScene::lastTrialShopData, nullptr);
  EXPECT_TRUE(NewHost(game));
  EXPECT_TRUE(HomeShown(game));
  Frames(1);

  EXPECT_EQ(Decide(game, RecommendType::weapon), nullptr);
  EXPECT_TRUE(NewHost(game));
  EXPECT_FALSE(game.hasTrialPanelPopup);

  GameScene::LastShowTrialLevel = -1;
  EXPECT_NE(Decide(game, RecommendType::weapon), nullptr);
}

// The saved position in the trial weapon list moves on only when the offered item is a weapon of that
// list.
TEST_F(TrialOfferTest, TheTrialWeaponPositionMovesOnOnlyForListWeapons) {
  struct Case {
    const char* name;
    RecommendType recommend;
    bool listWeaponOwned;
    int indexAfter;
  };
  const Case cases[] = {
      {"list_weapon", RecommendType::weapon, false, 1},
      {"weapon_outside_the_list", RecommendType::weapon, true, 0},
      {"motorcycle", RecommendType::motor, false, 0},
  };
  GameScene& game = Home(6);
  ShopManager& shop = ShopManager::Instance();
  const auto& list = GameManager::config->TrialWeaponList;
  ASSERT_FALSE(list.empty());
  // The one weapon left unowned when the list's weapon is owned: past the selected one, outside the list.
  auto selected = std::find(shop.weapons.begin(), shop.weapons.end(), shop.mSelectedWeapon);
  auto outside = std::find_if(selected + 1, shop.weapons.end(), [&](ShopDataWeapon* w) {
    return std::find(list.begin(), list.end(), w->template_) == list.end() && w->unlock() && !w->activityGet;
  });
  ASSERT_NE(outside, shop.weapons.end());
  const Saved saved = SaveOwnership();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    shop.SetTrialWeaponIndex(0);
    if (c.listWeaponOwned) {
      OwnAll(true, false);
      (*outside)->getted = false;
    }
    ASSERT_NE(Decide(game, c.recommend), nullptr);
    if (c.listWeaponOwned) {
      EXPECT_EQ(GameScene::lastTrialShopData, *outside);
    }
    EXPECT_EQ(shop.trialWeaponIndex(), c.indexAfter);
    Quiet();
    game.ShowBottomUI();
    Restore(saved);
  }
}

// Declined, the vehicle rides the own items and the item is forgotten; accepted (by the video), it rides
// the lent item at its top level; a video closed early keeps the popup and the vehicle waits. The home
// page comes back with the answer.
TEST_F(TrialOfferTest, TheAnswerDecidesTheVehicle) {
  struct Case {
    const char* name;
    void (*answer)(TrialPanel&);
    bool answered;
    bool lent;
  };
  const Case cases[] = {
      {"video_watched",
       [](TrialPanel& p) {
         Click(p, "trialAds");
         FinishVideo();
       },
       true, true},
      {"video_closed_early",
       [](TrialPanel& p) {
         Click(p, "trialAds");
         EventController::adsVideoCloseEvent.Invoke();
       },
       false, false},
      {"closed", [](TrialPanel& p) { Click(p, "close"); }, true, false},
  };
  GameScene& game = Home(6);
  ShopManager& shop = ShopManager::Instance();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    shop.SetTrialWeaponIndex(0);
    TrialPanel* panel = Decide(game, RecommendType::weapon);
    ASSERT_NE(panel, nullptr);
    ShopData* item = panel->shopData();
    RealSeconds(1.1f);
    c.answer(*panel);
    EXPECT_EQ(NewHost(game), c.answered);
    EXPECT_EQ(HomeShown(game), c.answered);
    EXPECT_EQ(GameScene::lastTrialShopData, c.lent || !c.answered ? item : nullptr);
    if (c.answered) {
      const ShopDataWeapon* weapon = c.lent ? static_cast<ShopDataWeapon*>(item) : shop.mSelectedWeapon;
      Driver* rider = game.host->driver();
      ASSERT_NE(rider, nullptr);
      EXPECT_EQ(rider->weapon(), weapon->template_);
      EXPECT_EQ(rider->weaponAttribute(), c.lent ? weapon->maxAttribute : weapon->attribute);
    }
    Quiet();
    game.ShowBottomUI();
  }
}

struct ReturnCase {
  const char* name;
  bool weapon;
  bool accept;
  const char* scene;
};

class TrialReturnTest : public TrialOfferTest, public ::testing::WithParamInterface<ReturnCase> {};

// Back home after a race with the lent item, the "get" popup opens beneath the visit's other popups;
// accepting opens the item's garage with the item chosen, and either answer forgets the item.
TEST_P(TrialReturnTest, TheGetPopupLeadsToTheGarage) {
  const ReturnCase& c = GetParam();
  GameScene& game = Home(5);
  ShopManager& shop = ShopManager::Instance();
  ShopData* item = c.weapon ? static_cast<ShopData*>(shop.weapons.at(5)) : shop.motorcycles.at(5);
  engine::Node::Create("earlierPopup", game.vvPopupLayer().get());
  GameScene::lastTrialShopData = item;
  GameScene::lastTrialShopDataUseCounter = 1;
  game.TriggerTrialGetPanelOnReturn();
  auto live = Live<TrialPanel>();
  ASSERT_EQ(live.size(), 1u);
  TrialPanel& panel = *live.front();
  EXPECT_EQ(panel.node().parent(), game.vvPopupLayer().get());
  EXPECT_EQ(panel.node().GetSiblingIndex(), 0);
  EXPECT_EQ(panel.state(), State::get);
  EXPECT_EQ(panel.shopData(), item);
  EXPECT_EQ(c.weapon, dynamic_cast<WeaponTrialPanel*>(&panel) != nullptr);
  EXPECT_TRUE(HomeShown(game)) << "the bottom UI stays";

  RealSeconds(1.1f);
  Click(panel, c.accept ? "get" : "close");
  EXPECT_EQ(GameScene::lastTrialShopData, nullptr);
  EXPECT_EQ(WeaponScene::selected, c.accept && c.weapon ? item : nullptr);
  EXPECT_EQ(MotorcycleScene::selected, c.accept && !c.weapon ? item : nullptr);
  EXPECT_EQ(LoadingScene::Loading, c.accept);
  if (c.accept) {
    EXPECT_EQ(LoadingScene::NextScene, c.scene);
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, TrialReturnTest,
                         ::testing::Values(ReturnCase{"weapon_accepted", true, true, "WeaponScene"},
                                           ReturnCase{"motorcycle_accepted", false, true, "MotorcycleScene"},
                                           ReturnCase{"declined", true, false, ""}),
                         [](const ::testing::TestParamInfo<ReturnCase>& testInfo) {
                           return std::string(testInfo.param.name);
                         });

struct ScheduleCase {
  const char* name;
  int level;
  int weapon, motor;  // shop positions of the pair, -1: no offer
  ChannelType channel = ChannelType::None;
  // Lends the offered weapon (1) or motorcycle (2) before the visit.
  int lent = 0;
  // Shortened shop lists (0: as shipped).
  std::size_t weapons = 0, motors = 0;
  const char* logged = nullptr;
};

class NewPlayerScheduleTest : public TrialOfferTest, public ::testing::WithParamInterface<ScheduleCase> {
 protected:
  void TearDown() override {
    if (shipped_) {
      LeaveScene();
      ShopManager::Reset();
      GameManager::config = shipped_;
    }
    TrialOfferTest::TearDown();
  }
  MainTemplate shortLists_;
  const MainTemplate* shipped_ = nullptr;
};

// From level 8, every fourth level number offers its fixed pair for two races; other levels, a pair
// already lent, the mini-game channel and shop lists too short for the fixed positions offer nothing.
TEST_P(NewPlayerScheduleTest, TheLevelNumberPicksThePair) {
  const ScheduleCase& c = GetParam();
  if (c.weapons || c.motors) {
    shortLists_ = *GameManager::config;
    if (c.weapons) shortLists_.Shop_WeaponList.resize(c.weapons);
    if (c.motors) shortLists_.Shop_MotorcycleList.resize(c.motors);
    shipped_ = GameManager::config;
    GameManager::config = &shortLists_;
    ShopManager::Reset();
  }
  if (c.logged) ExpectLog(engine::LogLevel::Warning, c.logged);
  GameScene& game = Home(c.level - 1);
  ShopManager& shop = ShopManager::Instance();
  UseChannel(c.channel);
  if (c.lent == 1) GameManager::nowTrailWeaponData = shop.weapons.at(static_cast<std::size_t>(c.weapon));
  if (c.lent == 2) GameManager::nowTrailMotorData = shop.motorcycles.at(static_cast<std::size_t>(c.motor));
  const bool offered = c.weapon >= 0 && !c.lent && c.channel == ChannelType::None;

  game.ShowNewPlayerTrial();
  Frames(3);
  auto live = Live<NewPlayerTrialPanel>();
  ASSERT_EQ(live.size(), offered ? 1u : 0u);
  if (!offered) return;
  NewPlayerTrialPanel& panel = *live.front();
  EXPECT_EQ(panel.node().parent(), game.vvPopupLayer().get());
  EXPECT_EQ(panel.weapon, shop.weapons.at(static_cast<std::size_t>(c.weapon)));
  EXPECT_EQ(panel.motor, shop.motorcycles.at(static_cast<std::size_t>(c.motor)));
  EXPECT_EQ(panel.trialLevels, 2);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, NewPlayerScheduleTest,
    ::testing::Values(ScheduleCase{"level_8", 8, 24, 20}, ScheduleCase{"level_20", 20, 24, 20},
                      ScheduleCase{"level_12", 12, 25, 21}, ScheduleCase{"level_16", 16, 26, 22},
                      ScheduleCase{"level_10", 10, -1, -1}, ScheduleCase{"level_4_is_too_early", 4, -1, -1},
                      ScheduleCase{"weapon_already_lent", 8, 24, 20, ChannelType::None, 1},
                      ScheduleCase{"motorcycle_already_lent", 12, 25, 21, ChannelType::None, 2},
                      ScheduleCase{"quarnel_weixin_mini", 8, -1, -1, ChannelType::QuarnelWeixinMini},
                      ScheduleCase{"lists_just_long_enough", 8, 24, 20, ChannelType::None, 0, 25, 21},
                      ScheduleCase{"weapon_list_too_short", 8, -1, -1, ChannelType::None, 0, 24, 0,
                                   "no weapon at shop position 24"},
                      ScheduleCase{"motorcycle_list_too_short", 16, -1, -1, ChannelType::None, 0, 0, 22,
                                   "no motorcycle at shop position 22"}),
    [](const ::testing::TestParamInfo<ScheduleCase>& testInfo) { return std::string(testInfo.param.name); });

// Accepting the pair reloads the race scene; on the reload the pair is not offered again and the
// vehicle rides both items at their top level.
TEST_F(TrialOfferTest, AcceptingThePairReloadsWithBothItemsMounted) {
  GameScene& game = Home(7);
  game.ShowNewPlayerTrial();
  Frames(3);
  auto live = Live<NewPlayerTrialPanel>();
  ASSERT_EQ(live.size(), 1u);
  ShopDataWeapon* weapon = live.front()->weapon;
  ShopDataMotorcycle* motor = live.front()->motor;
  HalvikUtils::FindNodeInAllChildren(&live.front()->node(), "getBtn")->Get<CustomButton>()->onClick.Invoke();
  FinishVideo();
  EXPECT_EQ(GameManager::nowTrailWeaponData, weapon);
  EXPECT_EQ(GameManager::nowTrailMotorData, motor);
  EXPECT_EQ(GameManager::canTrialWeaponLevels, 2);
  EXPECT_EQ(GameManager::canTrialMotorLevels, 2);
  EXPECT_TRUE(LoadingScene::Loading);
  EXPECT_EQ(LoadingScene::NextScene, "GameScene");

  // The level's own offer was decided on the first visit (the fixture forgot it), so the reload builds
  // the vehicle at once.
  GameScene::LastShowTrialLevel = 8;
  // The old controller's handle reads false once it is gone (a new one may take its address).
  const engine::Ref<GameScene> before(&game);
  for (int i = 0; i < 600 && (LoadingScene::Loading || before || !GameScene::current()); ++i) Frames(1);
  EXPECT_FALSE(before);
  GameScene* reloaded = GameScene::current();
  ASSERT_NE(reloaded, nullptr);
  for (int i = 0; i < 600 && !reloaded->vvMapRoot_GameWorldMap()->elementsLoaded(); ++i) Frames(1);
  for (auto* panel : Live<NewPlayerTrialPanel>()) engine::Destroy(panel->node());
  reloaded->ShowNewPlayerTrial();
  Frames(3);
  EXPECT_TRUE(Live<NewPlayerTrialPanel>().empty()) << "the pair is lent already";
  ASSERT_TRUE(reloaded->host);
  EXPECT_EQ(reloaded->host->motorTemplate(), motor->template_);
  EXPECT_EQ(reloaded->host->attribute(), motor->maxAttribute);
  ASSERT_NE(reloaded->host->driver(), nullptr);
  EXPECT_EQ(reloaded->host->driver()->weapon(), weapon->template_);
  EXPECT_EQ(reloaded->host->driver()->weaponAttribute(), weapon->maxAttribute);
}

// On the mini-game channel, from level 6 and while no pair is lent, the level's offer brings a random
// pair of unowned items for one race instead (and no one-item popup).
TEST_F(TrialOfferTest, TheMiniGameChannelOffersARandomPair) {
  struct Case {
    const char* name;
    int playTimes;
    bool lent;
    bool offered;
  };
  const Case cases[] = {
      {"level_6", 5, false, true},
      {"level_5", 4, false, false},
      {"a_pair_lent", 5, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GameScene& game = Home(c.playTimes);
    UseChannel(ChannelType::QuarnelWeixinMini);
    ShopManager& shop = ShopManager::Instance();
    if (c.lent) GameManager::nowTrailMotorData = shop.motorcycles.at(3);
    EXPECT_EQ(Decide(game, RecommendType::weapon), nullptr);
    Frames(3);
    auto live = Live<NewPlayerTrialPanel>();
    ASSERT_EQ(live.size(), c.offered ? 1u : 0u);
    if (c.offered) {
      EXPECT_EQ(live.front()->trialLevels, 1);
      EXPECT_FALSE(live.front()->weapon->getted);
      EXPECT_FALSE(live.front()->motor->getted);
    }
    Quiet();
    PublishSettingData::Reset();
    LeaveScene();
  }
}

}  // namespace
}  // namespace halvik
