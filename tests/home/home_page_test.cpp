// The home page of the race scene, built from its scene file: which entries each play count unlocks, the
// one guide of a visit, the lock toasts, each entry button opening its page (and the bottom UI switching
// away and back), the automatic sign-in once per run, the red dot on the task button, the gift counters
// and the oppo entry's call into the host.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "data/world_tables.h"
#include "engine/engine.h"
#include "engine/node.h"
#include "engine/platform/native_bridge.h"
#include "engine/prefs.h"
#include "engine/scene.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/effects.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "features/daily_gift_panel.h"
#include "features/daily_share_panel.h"
#include "features/daily_signin_page.h"
#include "features/new_gift_panel.h"
#include "features/one_life_panel.h"
#include "features/setting_page.h"
#include "features/side_bar_panel.h"
#include "features/star_war_panel.h"
#include "features/task_box.h"
#include "framework/custom_button.h"
#include "framework/halvik_utils.h"
#include "framework/popup_panel.h"
#include "framework/real_name_box.h"
#include "framework/resource_collector.h"
#include "framework/tips.h"
#include "framework/token_box.h"
#include "home/game_property_panel.h"
#include "home/mystic_shop_panel.h"
#include "platform/ab_test_manager.h"
#include "platform/event_controller.h"
#include "platform/halvik_application_standalone.h"
#include "progression/task_manager.h"
#include "race/challenge_boss_panel.h"
#include "race/race_flow_fixture.h"
#include "support/popup_screenshot_fixture.h"

namespace halvik {
namespace {

template <class T>
engine::Component* FirstLive() {
  return engine::Scenes::FindFirst<T>();
}

// Unlock levels set by the tests, so the thresholds do not follow the shipped table.
struct OpenLevels {
  int panel = 2, signin = 1, task = 3, exchange = 6, challenge = 8, newyear = 10;
};

// The guide flags and the state the guide step reads.
struct GuideFacts {
  bool upgrade = false, challenge = false, newyear = false, boss = false;
  bool bossUnlocked = false, bossListPending = false, canSignin = false;
  bool lentRaced = false, pairLent = false;
};

class HomePageTest : public RaceFlowFixture {
 protected:
  void SetUp() override {
    RaceFlowFixture::SetUp();
    // The settings page shows the experiment group, which the application's start draws.
    ABTestManager::Fixed(0);
    ASSERT_NE(GameManager::config, nullptr);
    ASSERT_NE(GameManager::config->constant, nullptr);
    constant_ = const_cast<ConstantTemplate*>(GameManager::config->constant);
    savedConstant_ = *constant_;
    SetOpenLevels(OpenLevels{});
    GameScene::HasAutoDisplaySignin = false;
    ChallengeBossPanel::enterNormalOpen = false;
    SetGuides(GuideFacts{});
  }
  void TearDown() override {
    *constant_ = savedConstant_;
    GameScene::HasAutoDisplaySignin = false;
    GameScene::LastShowTrialLevel = -1;
    ChallengeBossPanel::enterNormalOpen = false;
    GameManager::sNextSigninTime = 0;
    engine::platform::NativeBridge::Use(nullptr);
    ProgressionServices::application = nullptr;
    RaceFlowFixture::TearDown();
  }

  void SetOpenLevels(const OpenLevels& levels) {
    constant_->Home_AttributePanel_OpenLevel = levels.panel;
    constant_->Home_Signin_OpenLevel = levels.signin;
    constant_->Home_Task_OpenLevel = levels.task;
    constant_->Home_Exchange_OpenLevel = levels.exchange;
    constant_->Home_Challenge_OpenLevel = levels.challenge;
    constant_->Home_Newyear_OpenLevel = levels.newyear;
  }
  void SetGuides(const GuideFacts& f) {
    GameManager::SetGuideFirstUpgrade(f.upgrade);
    GameManager::SetGuideFirstClickChallenge(f.challenge);
    GameManager::SetGuideFirstClickNewyearBeast(f.newyear);
    GameManager::SetGuideFirstClickChallengeBoss(f.boss);
    bossUnlocked_ = f.bossUnlocked;
    ChallengeBossPanel::enterNormalOpen = f.bossListPending;
    // A sign-in due now, or the next one a day away.
    GameManager::sNextSigninTime = f.canSignin ? 0 : GameManager::nowTime() + 86400;
    ShopManager& shop = ShopManager::Instance();
    if (f.lentRaced) {
      GameScene::lastTrialShopData = shop.weapons.back();
      GameScene::lastTrialShopDataUseCounter = 1;
    }
    if (f.pairLent) GameManager::nowTrailWeaponData = shop.weapons.back();
  }

  // The home page of a visit after `playTimes` levels; the level's trial offer was decided already, so
  // no offer opens over the page.
  GameScene& Visit(int playTimes) {
    SetPlayTimes(playTimes);
    // Passing a theme unlocks its boss; the case decides instead.
    for (const ThemeTemplate* theme : GameManager::config->ChallengeBossThemeList)
      if (theme) SDKControllerBase::DeleteKey("boss_" + theme->key);
    if (bossUnlocked_) ChallengeBossPanel::UnlockBoss(0, 0);
    GameScene::LastShowTrialLevel = playTimes + 1;
    GameScene& game = Build();
    Frames(3);
    return game;
  }

  static void Press(engine::Node& button) {
    CustomButton* click = button.Get<CustomButton>();
    ASSERT_NE(click, nullptr) << button.name();
    click->onClick.Invoke();
  }
  static bool Grey(engine::Node& button) {
    const engine::Color c = button.Get<engine::ui::Image>()->color();
    return c.r == 0.5f && c.g == 0.5f && c.b == 0.5f && c.a == 1.0f;
  }
  static bool ShadowGrey(engine::Node& button) {
    auto* shadow = button.Get<engine::ui::Shadow>();
    if (!shadow) return false;
    const engine::Color c = shadow->effectColor();
    return c.r == 0.5f && c.g == 0.5f && c.b == 0.5f && c.a == 1.0f;
  }
  static float TokenBoxAlpha() {
    TokenBox* bar = TokenBox::instance.get();
    return bar ? bar->vvTokenBox_CanvasGroup()->alpha() : -1.0f;
  }
  static std::vector<PopupPanel*> Popups() {
    std::vector<PopupPanel*> live;
    for (PopupPanel* p : engine::Scenes::FindAll<PopupPanel>())
      if (p && p->node().activeInHierarchy()) live.push_back(p);
    return live;
  }

  ConstantTemplate* constant_ = nullptr;
  ConstantTemplate savedConstant_;
  bool bossUnlocked_ = false;
};

// Each entry appears at its unlock level; the challenge and star-war buttons show from the second level
// and stay grey (their shadows too) until they unlock; the boss button needs an unlocked boss; the drag
// hint goes from the eleventh level on.
TEST_F(HomePageTest, EntriesFollowThePlayCount) {
  struct Case {
    int a;
    bool bossUnlocked;
    bool panel, signin, task, exchange, challengeShown, challengeActive, starShown, starActive, boss, drag;
  };
  const Case cases[] = {
      {0, false, false, false, false, false, false, false, false, false, false, true},
      {1, false, false, true, false, false, true, false, true, false, false, true},
      {2, false, true, true, false, false, true, false, true, false, false, true},
      {3, true, true, true, true, false, true, false, true, false, true, true},
      {6, false, true, true, true, true, true, false, true, false, false, true},
      {8, false, true, true, true, true, true, true, true, false, false, true},
      {9, false, true, true, true, true, true, true, true, false, false, true},
      {10, true, true, true, true, true, true, true, true, true, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("play times " + std::to_string(c.a));
    engine::Prefs::DeleteAll();
    SetGuides(GuideFacts{.bossUnlocked = c.bossUnlocked});
    GameScene& game = Visit(c.a);
    EXPECT_EQ(static_cast<bool>(game.gamePropertyPanel), c.panel);
    EXPECT_EQ(game.vvsigninBtn()->activeSelf(), c.signin);
    EXPECT_EQ(game.vvtaskBtn()->activeSelf(), c.task);
    EXPECT_EQ(game.vvexchangeBtn()->activeSelf(), c.exchange);
    EXPECT_EQ(game.vvchallengeBtn()->activeSelf(), c.challengeShown);
    EXPECT_EQ(game.activeChallengeBtn, c.challengeActive);
    EXPECT_EQ(Grey(*game.vvchallengeBtn()), !c.challengeActive);
    EXPECT_EQ(ShadowGrey(*game.vvchallengeBtn()), !c.challengeActive);
    EXPECT_EQ(game.vvstarWarBtn()->activeSelf(), c.starShown);
    EXPECT_EQ(game.activeNewyearBtn, c.starActive);
    EXPECT_EQ(Grey(*game.vvstarWarBtn()), !c.starActive);
    EXPECT_EQ(ShadowGrey(*game.vvstarWarBtn()), !c.starActive);
    EXPECT_EQ(game.vvchallengeBossBtn()->activeSelf(), c.boss);
    EXPECT_EQ(game.vvdrag2Play()->activeSelf(), c.drag);
    EXPECT_TRUE(game.host) << "the vehicle idles on the home page";
    if (GamePropertyPanel* panel = game.gamePropertyPanel.get()) {
      EXPECT_TRUE(panel->node().IsChildOf(*game.vvHomePage()));
      // The vehicle factory puts the mounted items on the cards: the second to fourth levels ride lent ones.
      bool earlyLend = c.a >= 1 && c.a <= 3;
      EXPECT_EQ(panel->isWeaponTrial, earlyLend);
      EXPECT_EQ(panel->isMotorTrial, earlyLend);
    }
    engine::DestroyImmediate(&game.node());
    Frames(1);
  }
}

// The guide rules in their order: the first that holds runs, the later ones wait; none before the fifth
// level or while a pair is lent.
TEST_F(HomePageTest, OneGuidePerVisit) {
  enum class Guide { none, upgrade, challenge, starWar, boss, bossList, signin };
  struct Case {
    const char* name;
    int a;
    GuideFacts facts;
    Guide expected;
  };
  const GuideFacts all{.upgrade = true, .challenge = true, .newyear = true, .boss = true, .bossUnlocked = true,
                       .bossListPending = true, .canSignin = true};
  auto with = [](GuideFacts f, auto change) {
    change(f);
    return f;
  };
  const Case cases[] = {
      {"first level ever", 0, all, Guide::none},
      {"level four", 3, all, Guide::none},
      {"level five, upgrade first", 4, all, Guide::upgrade},
      {"lent item raced wins over all", 10, with(all, [](GuideFacts& f) { f.lentRaced = true; }), Guide::none},
      {"pair lent", 10, with(all, [](GuideFacts& f) { f.pairLent = true; }), Guide::none},
      {"challenge", 10, with(all, [](GuideFacts& f) { f.upgrade = false; }), Guide::challenge},
      {"locked challenge and star war skip", 6, with(all, [](GuideFacts& f) { f.upgrade = false; f.boss = false; f.bossListPending = false; }),
       Guide::signin},
      {"star war", 10, with(all, [](GuideFacts& f) { f.upgrade = f.challenge = false; }), Guide::starWar},
      {"boss finger", 10, with(all, [](GuideFacts& f) { f.upgrade = f.challenge = f.newyear = false; }), Guide::boss},
      {"boss finger needs the button", 10,
       with(all, [](GuideFacts& f) { f.upgrade = f.challenge = f.newyear = false; f.bossUnlocked = false; }), Guide::bossList},
      {"boss list reopens", 10, with(all, [](GuideFacts& f) { f.upgrade = f.challenge = f.newyear = f.boss = false; }),
       Guide::bossList},
      {"sign-in", 10, GuideFacts{.canSignin = true}, Guide::signin},
      {"nothing left", 10, GuideFacts{}, Guide::none},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    engine::Prefs::DeleteAll();
    GameScene::HasAutoDisplaySignin = false;
    GameScene::lastTrialShopData = nullptr;
    GameScene::lastTrialShopDataUseCounter = 0;
    GameManager::nowTrailWeaponData = nullptr;
    SetGuides(c.facts);
    GameScene& game = Visit(c.a);
    Frames(3);
    GamePropertyPanel* panel = game.gamePropertyPanel.get();
    EXPECT_EQ(panel && panel->upgradeFingerHint, c.expected == Guide::upgrade);
    EXPECT_EQ(static_cast<bool>(game.challengeFingerHint), c.expected == Guide::challenge);
    EXPECT_EQ(static_cast<bool>(game.starWarFingerHint), c.expected == Guide::starWar);
    EXPECT_EQ(static_cast<bool>(game.challengeBossFingerHint), c.expected == Guide::boss);
    EXPECT_EQ(engine::Scenes::FindFirst<ChallengeBossPanel>() != nullptr, c.expected == Guide::bossList);
    EXPECT_EQ(engine::Scenes::FindFirst<SigninPage>() != nullptr, c.expected == Guide::signin);
    EXPECT_EQ(GameScene::HasAutoDisplaySignin, c.expected == Guide::signin);
    for (PopupPanel* p : Popups()) engine::DestroyImmediate(&p->node());
    engine::DestroyImmediate(&game.node());
    Frames(1);
  }
}

// The sign-in page opens by itself on the first qualifying visit of a run only.
TEST_F(HomePageTest, SigninOpensByItselfOncePerRun) {
  SetGuides(GuideFacts{.canSignin = true});
  GameScene& first = Visit(10);
  SigninPage* page = engine::Scenes::FindFirst<SigninPage>();
  ASSERT_NE(page, nullptr);
  EXPECT_TRUE(page->node().IsChildOf(*first.vvPopupLayer()));
  EXPECT_FALSE(first.vvHomePage()->activeSelf());
  page->Close();
  Frames(2);
  EXPECT_TRUE(first.vvHomePage()->activeSelf());
  engine::DestroyImmediate(&first.node());
  Frames(1);

  GameScene& second = Visit(11);
  EXPECT_EQ(engine::Scenes::FindFirst<SigninPage>(), nullptr);
  EXPECT_TRUE(second.vvHomePage()->activeSelf());
}

// A greyed button answers with its toast, naming the level that unlocks it, and opens nothing.
TEST_F(HomePageTest, LockedButtonsShowTheirToast) {
  struct Case {
    const char* name;
    engine::Ref<engine::Node> (GameScene::*button)();
    const char* key;
  };
  const Case cases[] = {
      {"challenge", &GameScene::vvchallengeBtn, "@18004"},
      {"star war", &GameScene::vvstarWarBtn, "@18005"},
  };
  SetOpenLevels(OpenLevels{.challenge = 5, .newyear = 5});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GameScene& game = Visit(2);
    engine::Node& button = *(game.*c.button)();
    ASSERT_TRUE(button.activeSelf());
    Press(button);
    Frames(3);
    ASSERT_TRUE(Tips::sLastTips);
    const std::string toast = Tips::sLastTips->vvText_Text()->text();
    EXPECT_EQ(toast, GameManager::GetText(c.key, 6));
    EXPECT_NE(toast.find('6'), std::string::npos) << toast;
    EXPECT_TRUE(Popups().empty());
    EXPECT_TRUE(game.vvHomePage()->activeSelf());
    engine::DestroyImmediate(&Tips::sLastTips->node());
    engine::DestroyImmediate(&game.node());
    Frames(1);
  }
}

// Each bound button opens its page where the table places it; the pages that take the screen switch the
// bottom UI to the concealing page (with or without the currency bar), and their close switches back.
TEST_F(HomePageTest, ButtonsOpenTheirPages) {
  enum class Under { popupLayer, topLayer, rootCanvas, itself };
  struct Case {
    const char* name;
    engine::Ref<engine::Node> (GameScene::*button)();
    std::function<engine::Component*()> find;
    Under under;
    bool hidesBottom;
    bool hidesTokenBox;
  };
  const Case cases[] = {
      {"sign-in", &GameScene::vvsigninBtn, &FirstLive<SigninPage>, Under::popupLayer, true, false},
      {"task", &GameScene::vvtaskBtn, &FirstLive<TaskBox>, Under::popupLayer, true, false},
      {"exchange", &GameScene::vvexchangeBtn, &FirstLive<MysticShopPanel>, Under::popupLayer, true, false},
      {"challenge", &GameScene::vvchallengeBtn, &FirstLive<OneLifePanel>, Under::popupLayer, true, false},
      {"star war", &GameScene::vvstarWarBtn, &FirstLive<StarWarPanel>, Under::popupLayer, true, true},
      {"boss", &GameScene::vvchallengeBossBtn, &FirstLive<ChallengeBossPanel>, Under::popupLayer, true, true},
      {"setting", &GameScene::vvsetting, &FirstLive<SettingPage>, Under::popupLayer, true, true},
      {"daily share", &GameScene::vvdailyShareBtn, &FirstLive<DailySharePanel>, Under::popupLayer, false, false},
      {"side bar", &GameScene::vvsideBarBtn, &FirstLive<SideBarPanel>, Under::rootCanvas, false, false},
      {"daily gift", &GameScene::vvdailyGiftBtn, &FirstLive<DailyGiftPanel>, Under::topLayer, false, false},
      {"new gift", &GameScene::vvnewGiftBtn, &FirstLive<NewGiftPanel>, Under::topLayer, false, false},
      {"real name", &GameScene::vvrealNameBtn, [] { return static_cast<engine::Component*>(RealNameBox::instance.get()); },
       Under::itself, false, false},
  };
  SetGuides(GuideFacts{.bossUnlocked = true});
  GameScene& game = Visit(12);
  // The channel entries, as their channels show them.
  for (auto entry : {game.vvdailyShareBtn(), game.vvsideBarBtn(), game.vvdailyGift(), game.vvnewGift(), game.vvrealNameBtn()})
    entry->SetActive(true);
  Frames(30);
  ASSERT_NEAR(TokenBoxAlpha(), 1.0f, 0.01f);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    engine::Node& button = *(game.*c.button)();
    ASSERT_TRUE(button.activeInHierarchy());
    Press(button);
    Frames(30);
    engine::Component* page = c.find();
    ASSERT_NE(page, nullptr) << "the page did not open";
    switch (c.under) {
      case Under::popupLayer: EXPECT_EQ(page->node().parent(), game.vvPopupLayer().get()); break;
      case Under::topLayer: EXPECT_EQ(page->node().parent(), game.vvTopLayer().get()); break;
      case Under::rootCanvas: EXPECT_EQ(page->node().parent(), &HalvikUtils::RootCanvas()->node()); break;
      case Under::itself: break;
    }
    EXPECT_EQ(game.vvHomePage()->activeSelf(), !c.hidesBottom);
    EXPECT_EQ(game.vvHidePage()->activeInHierarchy(), c.hidesBottom) << "the concealing page switches with it";
    EXPECT_NEAR(TokenBoxAlpha(), c.hidesTokenBox ? 0.0f : 1.0f, 0.01f);
    if (auto* popup = dynamic_cast<PopupPanel*>(page); popup && c.hidesBottom) {
      popup->Close();
    } else {
      engine::DestroyImmediate(&page->node());
    }
    Frames(30);
    EXPECT_TRUE(game.vvHomePage()->activeSelf());
    EXPECT_FALSE(game.vvHidePage()->activeInHierarchy());
    EXPECT_NEAR(TokenBoxAlpha(), 1.0f, 0.01f);
    EXPECT_TRUE(game.vvsetting()->activeSelf()) << "the settings button slides back in";
  }
}

// While the one-life challenge waits for its rewards, its page opens by itself on the visit.
TEST_F(HomePageTest, ChallengeRewardsOpenTheChallengePage) {
  ChallengeManager::instance().SetIsChallenging(false);
  ChallengeManager::instance().SetCompletedLevelCount(2);
  GameScene& game = Visit(10);
  Frames(3);
  OneLifePanel* page = engine::Scenes::FindFirst<OneLifePanel>();
  ASSERT_NE(page, nullptr);
  EXPECT_TRUE(page->node().IsChildOf(*game.vvPopupLayer()));
  EXPECT_FALSE(game.vvHomePage()->activeSelf());
  EXPECT_TRUE(game.host);
  ChallengeManager::instance().SetCompletedLevelCount(0);
}

// A claimable daily task puts the red dot on the task button; opening the tasks removes it.
TEST_F(HomePageTest, TaskDotHintShowsUntilTheTasksOpen) {
  TaskManager& tasks = TaskManager::Instance();
  ASSERT_FALSE(tasks.taskNodes.empty());
  tasks.taskNodes.front()->state = TaskNode::State::completed;
  GameScene& game = Visit(5);
  engine::Node& button = *game.vvtaskBtn();
  Frames(2);
  ASSERT_NE(button.Find("HomeDotHint"), nullptr);
  Press(button);
  Frames(2);
  EXPECT_EQ(button.Find("HomeDotHint"), nullptr);
  tasks.taskNodes.front()->state = TaskNode::State::processing;
  // A button without a dot is left alone.
  engine::Node& signin = *game.vvsigninBtn();
  const int children = signin.ChildCount();
  game.HideDotHint(signin);
  Frames(1);
  EXPECT_EQ(signin.ChildCount(), children);
}

// The gift entries count the claims of the day: two of three keep the entry, the third hides it; the
// side bar's claim hides its entry.
TEST_F(HomePageTest, GiftCountersHideTheEntryAtTheThirdClaim) {
  struct Case {
    const char* name;
    engine::Event<int>* event;
    engine::Ref<engine::Node> (GameScene::*entry)();
    engine::Ref<engine::Node> (GameScene::*count)();
  };
  const Case cases[] = {
      {"daily gift", &EventController::getDailyGiftRewardEvent, &GameScene::vvdailyGift, &GameScene::vvdailyAdCount},
      {"new gift", &EventController::getNewGiftRewardEvent, &GameScene::vvnewGift, &GameScene::vvnewGiftAdCount},
  };
  GameScene& game = Visit(6);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    engine::Node& entry = *(game.*c.entry)();
    entry.SetActive(true);
    auto text = [&] { return (game.*c.count)()->Get<engine::ui::Text>()->text(); };
    c.event->Invoke(1);
    c.event->Invoke(2);
    EXPECT_TRUE(entry.activeSelf());
    EXPECT_EQ(text(), "(2/3)");
    c.event->Invoke(3);
    EXPECT_FALSE(entry.activeSelf());
    EXPECT_EQ(text(), "(3/3)");
  }
  game.vvsideBarBtn()->SetActive(true);
  EventController::getSideBarRewardEvent.Invoke();
  EXPECT_FALSE(game.vvsideBarBtn()->activeSelf());
}

// On the oppo channel the entry shows, and its click calls the host's static method with no arguments.
TEST_F(HomePageTest, OppoEntryCallsTheHost) {
  class OppoApp : public HalvikApplicationStandaloneImp {
   public:
    Channel channel() override { return Channel::android_oppo; }
  };
  ProgressionServices::application = &engine::Node::Create("oppo app").Add<OppoApp>();
  auto bridge = std::make_shared<engine::platform::FakeNativeBridge>();
  engine::platform::NativeBridge::Use(bridge);
  GameScene& game = Visit(6);
  engine::Node& entry = *game.vvoppoEnter();
  ASSERT_TRUE(entry.activeSelf());
  Press(entry);
  ASSERT_EQ(bridge->calls().size(), 1u);
  const auto& call = bridge->calls().front();
  EXPECT_TRUE(call.isStatic);
  EXPECT_EQ(call.className, "com.obringame.AppActivity");
  EXPECT_EQ(call.method, "JumpLeisureSubject");
  EXPECT_TRUE(call.args.empty());
}

class HomePageScreenshotTest : public popup_test::PopupScreenshotTest {
 protected:
  void BeforeGameInit() override { SDKControllerBase::SetInt("gamePlayTimes", playTimes); }
  void TearDown() override {
    GameScene::HasAutoDisplaySignin = false;
    GameScene::LastShowTrialLevel = -1;
    PopupScreenshotTest::TearDown();
  }
  // The home page of a visit after `playTimes` levels, without guide or offer over it.
  GameScene* Open() {
    ResourceCollector::ResetForTests();
    ResourceCollector::CollectOnSplash();
    for (int i = 0; i < 30 && !ResourceCollector::IsLoadAllComplete(); ++i) engine::Engine::Run(1);
    if (!ResourceCollector::IsLoadAllComplete()) return nullptr;
    ThemeManager::Reset();
    ThemeManager::Instance();
    ChallengeBossPanel::UnlockBoss(0, 0);
    GameManager::SetGuideFirstUpgrade(false);
    GameManager::SetGuideFirstClickChallenge(false);
    GameManager::SetGuideFirstClickNewyearBeast(false);
    GameManager::SetGuideFirstClickChallengeBoss(false);
    GameScene::HasAutoDisplaySignin = true;
    GameScene::LastShowTrialLevel = playTimes + 1;
    RegisterScenes(false);
    engine::Scenes::Load("GameScene");
    engine::Engine::Run(2);
    GameScene* scene = GameScene::current();
    if (!scene) return nullptr;
    for (int i = 0; i < 600 && !scene->vvMapRoot_GameWorldMap()->elementsLoaded(); ++i) engine::Engine::Run(1);
    return scene;
  }
  // The share of the picture close to `colour`.
  static float Share(const engine::Texture2D& image, engine::Color colour) {
    int hits = 0;
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x) {
        engine::Color c = image.GetPixel(x, y);
        hits += std::abs(c.r - colour.r) < 0.06f && std::abs(c.g - colour.g) < 0.06f && std::abs(c.b - colour.b) < 0.06f;
      }
    return static_cast<float>(hits) / static_cast<float>(image.width() * image.height());
  }

  int playTimes = 12;
};

// The home page drawn over the idling vehicle: once everything is unlocked the challenge button is drawn
// in its own orange; on the third level it is grey, with the star war button.
TEST_F(HomePageScreenshotTest, TheHomePageIsDrawnWithItsEntries) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "drawn only in builds without the address sanitizer";
#endif
  struct Case {
    const char* picture;
    int playTimes;
    bool locked;
    bool channelEntries;  // the real-name entry and the entries of one channel that shows two
  };
  const Case cases[] = {{"home_page", 12, false, false},
                        {"home_page_level_three", 2, true, false},
                        {"home_page_channel_entries", 12, false, true}};
  const engine::Color orange(0.95f, 0.45f, 0.1f, 1), grey(0.5f, 0.5f, 0.5f, 1);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.picture);
    SDKControllerBase::SetInt("gamePlayTimes", c.playTimes);
    playTimes = c.playTimes;
    GameScene* scene = Open();
    ASSERT_NE(scene, nullptr);
    ASSERT_EQ(scene->activeChallengeBtn, !c.locked);
    if (c.channelEntries)
      for (auto entry : {scene->vvrealNameBtn(), scene->vvFriendsBtn(), scene->vvDesktopBtn()})
        entry->SetActive(true);
    auto image = Shoot(c.picture);
    ASSERT_TRUE(image);
    // One feature button is 150 by 76 of the canvas's 720 by 1280 units: about 1.2% of the picture.
    if (c.locked) {
      EXPECT_LT(Share(*image, orange), 0.002f);
      EXPECT_GT(Share(*image, grey), 0.015f) << "two grey buttons";
    } else {
      EXPECT_GT(Share(*image, orange), 0.006f);
    }
  }
}

}  // namespace
}  // namespace halvik
