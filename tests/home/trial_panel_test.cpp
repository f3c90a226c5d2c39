// The trial popups on their own: what writing the item and the state shows, each button's answer (once),
// the close button that reacts only after a second of unscaled time, the channel that turns the close
// button into a video; and the pair popup's lending, declining and its video closed early.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <set>
#include <string>

#include "engine/math/color.h"
#include "engine/time.h"
#include "engine/ui/effects.h"
#include "framework/loading_scene.h"
#include "home/home_fixture.h"
#include "home/new_player_trial_panel.h"
#include "home/popup_loader.h"
#include "home/shop_tag.h"
#include "home/trial_panel.h"
#include "platform/publish_setting.h"
#include "race/game_scene.h"
#include "support/log_watch.h"

namespace halvik {
namespace {

using State = TrialPanel::State;

class TrialPanelTest : public home_test::HomeFixture {
 protected:
  // The decline label's text lives in the shipped string table, not in this small one.
  static void ExpectDeclineLabel() { testing_support::ExpectLog(engine::LogLevel::Warning, "@12005"); }
  void TearDown() override {
    PublishSettingData::Reset();
    LoadingScene::Loading = false;
    engine::Time::SetScale(1);
    GameManager::nowTrailWeaponData = nullptr;
    GameManager::nowTrailMotorData = nullptr;
    GameManager::canTrialWeaponLevels = 0;
    GameManager::canTrialMotorLevels = 0;
    GameManager::motorTrialUsedLevels = 0;
    HomeFixture::TearDown();
  }
  static void UseChannel(ChannelType channel) {
    PublishSettingSO settings;
    settings.channelType = channel;
    PublishSettingData::Use(settings);
  }
  // A popup as the home page opens it, its answers recorded.
  template <class T>
  T& Open(ShopData& item, State state) {
    ExpectDeclineLabel();
    T& panel = T::Create(*popupLayer);
    panel.SetState(state);
    panel.SetShopData(&item);
    panel.onCallback.Add([this](bool isClose) { answers.push_back(isClose); });
    return panel;
  }
  static bool Gone(engine::Component& panel) { return panel.node().destroyPending(); }
  static std::set<std::string> ShownButtons(TrialPanel& panel) {
    std::set<std::string> shown;
    for (const char* name : {"trial", "trialAds", "get", "close", "closeReal"})
      if (Shown(panel, name)) shown.insert(name);
    return shown;
  }
  static float CloseScale(TrialPanel& panel) { return Child(panel, "close").localScale().x; }

  std::vector<bool> answers;
};

void ExpectColor(engine::Color actual, engine::Color expected) {
  EXPECT_NEAR(actual.r, expected.r, 1e-3f);
  EXPECT_NEAR(actual.g, expected.g, 1e-3f);
  EXPECT_NEAR(actual.b, expected.b, 1e-3f);
  EXPECT_NEAR(actual.a, expected.a, 1e-3f);
}

// The item fills the popup: its attribute against the kind's maximum, the top-level name, the quality's
// colour on the frame and that colour at half its value on the frame's shadow, the icon at its own size,
// the feature tag, and the video button's placement by kind.
TEST_F(TrialPanelTest, WritingTheItemFillsThePopupForEitherKind) {
  struct Case {
    bool weapon;
    const char* attrName;
    const char* attrValue;
    float fill;
    const char* icon;
    eAdsTag adsTag;
  };
  const Case cases[] = {
      {true, "Power", "10", 10.0f / 50, "weapon_bat", eAdsTag::reward_trial_weapon},
      {false, "Speed", "40", 40.0f / 200, "motor_road_runner", eAdsTag::reward_trial_motor},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.icon);
    ShopData& item = c.weapon ? static_cast<ShopData&>(Weapon("w2")) : static_cast<ShopData&>(Motor("m2"));
    TrialPanel& panel = c.weapon ? static_cast<TrialPanel&>(Open<WeaponTrialPanel>(item, State::trialAds))
                                 : static_cast<TrialPanel&>(Open<MotorTrialPanel>(item, State::trialAds));
    EXPECT_EQ(panel.shopData(), &item);
    EXPECT_EQ(TextOf(panel, "attrName"), c.attrName);
    EXPECT_EQ(TextOf(panel, "attrValue"), c.attrValue);
    EXPECT_FLOAT_EQ(Child(panel, "attrFill").Get<engine::ui::Image>()->fillAmount(), c.fill);
    EXPECT_EQ(TextOf(panel, "title"), item.nameMax());
    engine::Node& frame = Child(panel, "displayFrame");
    ExpectColor(frame.Get<engine::ui::Image>()->color(), engine::Color(1, 128.0f / 255, 0, 1));
    ExpectColor(frame.Get<engine::ui::Shadow>()->effectColor(), engine::Color(0.5f, 64.0f / 255, 0, 1));
    auto* icon = Child(panel, "displayIcon").Get<engine::ui::Image>();
    ASSERT_TRUE(icon->sprite());
    EXPECT_EQ(icon->sprite()->name(), c.icon);
    ASSERT_NE(panel.shopTagBox(), nullptr);
    EXPECT_EQ(panel.shopTagBox()->node().parent(), &Child(panel, "tagBox"));
    EXPECT_EQ(Child(panel, "trialAds").Get<CustomButton>()->adTrack, c.adsTag);
    engine::Destroy(panel.node());
    Frames(1);
  }
}

// Each state shows its one button; the plain trial also hides the close button.
TEST_F(TrialPanelTest, TheStateShowsItsButton) {
  struct Case {
    State state;
    std::set<std::string> shown;
  };
  const Case cases[] = {
      {State::trial, {"trial"}},
      {State::trialAds, {"trialAds", "close"}},
      {State::get, {"get", "close"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.state));
    TrialPanel& panel = Open<WeaponTrialPanel>(Weapon("w2"), c.state);
    EXPECT_EQ(panel.state(), c.state);
    EXPECT_EQ(ShownButtons(panel), c.shown);
    engine::Destroy(panel.node());
    Frames(1);
  }
}

// The close button appears, and answers, only after a second of unscaled time: a paused game does not
// hold it back, and a press before it does nothing.
TEST_F(TrialPanelTest, TheCloseButtonReactsOnlyAfterOneUnscaledSecond) {
  engine::Time::SetScale(0);
  TrialPanel& panel = Open<WeaponTrialPanel>(Weapon("w2"), State::trialAds);
  EXPECT_EQ(CloseScale(panel), 0);
  Frames(54);  // 0.9 s
  EXPECT_EQ(CloseScale(panel), 0);
  Click(panel, "close");
  EXPECT_TRUE(answers.empty());
  EXPECT_FALSE(Gone(panel));
  Frames(7);
  EXPECT_EQ(CloseScale(panel), 1);
  Click(panel, "close");
  EXPECT_EQ(answers, std::vector<bool>{true});
  EXPECT_TRUE(Gone(panel));
}

// Every way out answers once, destroying the popup first; a video closed before its reward keeps it open.
TEST_F(TrialPanelTest, EachButtonFinishesOnceWithItsAnswer) {
  struct Case {
    const char* button;
    State state;
    int video;  // 0: none, 1: watched, -1: closed early
    bool finished;
    bool isClose;
  };
  const Case cases[] = {
      {"trial", State::trial, 0, true, false},       {"get", State::get, 0, true, false},
      {"trialAds", State::trialAds, 1, true, false}, {"trialAds", State::trialAds, -1, false, false},
      {"close", State::get, 0, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.button) + " video " + std::to_string(c.video));
    answers.clear();
    TrialPanel& panel = Open<MotorTrialPanel>(Motor("m2"), c.state);
    bool goneWhenAnswered = false;
    panel.onCallback.Add([&](bool) { goneWhenAnswered = Gone(panel); });
    Frames(61);
    Click(panel, c.button);
    if (c.video == 1) FinishVideo();
    if (c.video == -1) CloseVideoEarly();
    EXPECT_EQ(Gone(panel), c.finished);
    if (c.finished) {
      EXPECT_EQ(answers, std::vector<bool>{c.isClose});
      EXPECT_TRUE(goneWhenAnswered);
      Click(panel, c.button);
      panel.Completed(!c.isClose);
      EXPECT_EQ(answers.size(), 1u) << "answered once";
    } else {
      EXPECT_TRUE(answers.empty());
      engine::Destroy(panel.node());
    }
    Frames(1);
  }
}

// On KuaishouMini the visible close button plays a video that accepts when watched; only the real close
// button, shown there alone, declines.
TEST_F(TrialPanelTest, KuaishouMiniTurnsTheCloseButtonIntoAVideo) {
  TrialPanel& plain = Open<WeaponTrialPanel>(Weapon("w2"), State::trialAds);
  EXPECT_FALSE(Shown(plain, "closeReal"));
  engine::Destroy(plain.node());
  Frames(1);

  UseChannel(ChannelType::KuaishouMini);
  TrialPanel& panel = Open<WeaponTrialPanel>(Weapon("w2"), State::trialAds);
  EXPECT_TRUE(Shown(panel, "closeReal"));
  Frames(61);
  Click(panel, "close");
  CloseVideoEarly();
  EXPECT_TRUE(answers.empty());
  EXPECT_FALSE(Gone(panel));
  Click(panel, "close");
  FinishVideo();
  EXPECT_EQ(answers, std::vector<bool>{false});
  EXPECT_TRUE(Gone(panel));
  Frames(1);

  answers.clear();
  TrialPanel& declined = Open<WeaponTrialPanel>(Weapon("w2"), State::trialAds);
  Click(declined, "closeReal");
  EXPECT_EQ(answers, std::vector<bool>{true});
}

class NewPlayerTrialPanelTest : public TrialPanelTest {
 protected:
  NewPlayerTrialPanel& OpenPair(int trialLevels) {
    ExpectDeclineLabel();
    LoadPopup<NewPlayerTrialPanel, PopupComponent::kCarried>(NewPlayerTrialPanel::kLayout, popupLayer,
                                                             [trialLevels](NewPlayerTrialPanel& panel, auto handle) {
                                                               panel.handle = std::move(handle);
                                                               panel.Init(&Weapon("w3"), &Motor("m2"), trialLevels);
                                                             });
    Settle();
    return Only<NewPlayerTrialPanel>();
  }
};

// The pair popup shows both items' top attack and HP, their icons and tags; its references come from the
// layout.
TEST_F(NewPlayerTrialPanelTest, InitFillsBothItems) {
  NewPlayerTrialPanel& panel = OpenPair(2);
  EXPECT_EQ(panel.weapon, &Weapon("w3"));
  EXPECT_EQ(panel.motor, &Motor("m2"));
  EXPECT_EQ(panel.trialLevels, 2);
  EXPECT_EQ(panel.weaponAttrValueText->Get<engine::ui::Text>()->text(), std::to_string(Weapon("w3").maxAttribute->ATK));
  EXPECT_EQ(panel.motorAttrValueText->Get<engine::ui::Text>()->text(), std::to_string(Motor("m2").maxAttribute->maxHP));
  EXPECT_EQ(panel.weaponDisplayIcon->Get<engine::ui::Image>()->sprite()->name(), "weapon_bat");
  EXPECT_EQ(panel.motorDisplayIcon->Get<engine::ui::Image>()->sprite()->name(), "motor_road_runner");
  EXPECT_NE(panel.weaponTagBoxTrans->Get<engine::ui::Rect>(), nullptr);
  EXPECT_EQ(panel.weaponTagBoxTrans->ChildCount(), 1);
  EXPECT_EQ(panel.motorTagBoxTrans->ChildCount(), 1);
  EXPECT_FALSE(panel.closeRealBtn->activeSelf());
}

// A watched video lends the pair for the given races; a video closed early lends nothing and keeps the
// popup; the close button declines, except on KuaishouMini where it plays the video. (The scene reload
// that follows the lending is seen on the race scene's own tests.)
TEST_F(NewPlayerTrialPanelTest, TheVideoLendsThePairAndTheCloseDeclines) {
  struct Case {
    const char* name;
    ChannelType channel;
    const char* button;
    int video;
    bool lent;
    bool gone;
  };
  const Case cases[] = {
      {"watched", ChannelType::None, "getBtn", 1, true, true},
      {"closed_early", ChannelType::None, "getBtn", -1, false, false},
      {"close", ChannelType::None, "closeBtn", 0, false, true},
      {"kuaishou_close_plays_the_video", ChannelType::KuaishouMini, "closeBtn", 1, true, true},
      {"kuaishou_real_close", ChannelType::KuaishouMini, "closeRealBtn", 0, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    UseChannel(c.channel);
    GameManager::motorTrialUsedLevels = 1;
    NewPlayerTrialPanel& panel = OpenPair(3);
    EXPECT_EQ(panel.closeRealBtn->activeSelf(), c.channel == ChannelType::KuaishouMini);
    // A switch already running swallows the reload: no scene is registered here.
    LoadingScene::Loading = true;
    Click(panel, c.button);
    if (c.video == 1) FinishVideo();
    if (c.video == -1) CloseVideoEarly();
    EXPECT_EQ(panel.node().destroyPending(), c.gone);
    EXPECT_EQ(GameManager::nowTrailWeaponData, c.lent ? &Weapon("w3") : nullptr);
    EXPECT_EQ(GameManager::nowTrailMotorData, c.lent ? &Motor("m2") : nullptr);
    EXPECT_EQ(GameManager::canTrialWeaponLevels, c.lent ? 3 : 0);
    EXPECT_EQ(GameManager::canTrialMotorLevels, c.lent ? 3 : 0);
    EXPECT_EQ(GameManager::motorTrialUsedLevels, 1) << "the used races are not touched";
    if (!c.gone) engine::Destroy(panel.node());
    Frames(1);
    GameManager::nowTrailWeaponData = nullptr;
    GameManager::nowTrailMotorData = nullptr;
    GameManager::canTrialWeaponLevels = GameManager::canTrialMotorLevels = 0;
    LoadingScene::Loading = false;
    PublishSettingData::Reset();
  }
}

// The random pair: a position among the unowned items of each list, each equally likely, -1 when a list
// is all owned.
TEST_F(TrialPanelTest, TheRandomPairPicksUnownedItemsEquallyOften) {
  ShopManager& shop = ShopManager::Instance();
  for (auto* w : shop.weapons) w->getted = true;
  for (auto* m : shop.motorcycles) m->getted = true;
  EXPECT_EQ(GameScene::ShowTrials(), (std::vector<int>{-1, -1}));

  shop.weapons[1]->getted = false;
  shop.weapons[4]->getted = false;
  shop.motorcycles[2]->getted = false;
  std::map<int, int> weaponCounts;
  for (int i = 0; i < 2000; ++i) {
    std::vector<int> pair = GameScene::ShowTrials();
    ASSERT_EQ(pair.size(), 2u);
    EXPECT_EQ(pair[1], 2);
    ++weaponCounts[pair[0]];
  }
  ASSERT_EQ(weaponCounts.size(), 2u);
  EXPECT_NEAR(weaponCounts[1], 1000, 150);
  EXPECT_NEAR(weaponCounts[4], 1000, 150);
}

}  // namespace
}  // namespace halvik
