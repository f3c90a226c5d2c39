// The quick-upgrade panel: each card's title, price and marks below the top level, at it and on trial;
// upgrades with coins, after a rewarded video, or not at all; recommendations at the top level; and the
// feature tip when an upgrade reaches the level at which the ability acts (level 2 here).
#include <gtest/gtest.h>

#include "framework/tips.h"
#include "home/game_property_panel.h"
#include "home/home_fixture.h"
#include "home/tip_features_panel.h"

namespace halvik {
namespace {

// Builds the panel with callbacks that record what it reports, hands it a weapon and a motorcycle
// with a trial flag each, then presses cards and compares levels, coins and the records.
// SetDataWeapon comes before any press, since it supplies both cards. A press on a card leads to a
// coin upgrade, a video, a recommendation or nothing, depending on level, trial flag and balance.
// The items and the balance are shared with the shop and GameManager, so tests set them up
// directly and read results back from there.
class GamePropertyPanelTest : public home_test::HomeFixture {
 protected:
  GamePropertyPanel& Make() {
    // The callbacks write into this fixture, so the records gather over all panels made in one
    // test.
    GamePropertyPanel& made = GamePropertyPanel::Create(
        popupLayer, [this](ShopDataWeapon* w, ShopDataMotorcycle* m) { upgrades.emplace_back(w, m); },
        [this](ShopDataWeapon* w) { recommendedWeapon = w; }, [this](ShopDataMotorcycle* m) { recommendedMotor = m; });
    return made;
  }
  void SetCoins(int coins) {
    // Read once, so at most one branch acts: from 11 to 10 the second takes 1, and an equal
    // balance changes nothing.
    const int now = GameManager::coin();
    if (coins > now) GameManager::AddCoin(coins - now, "test");
    if (coins < now) GameManager::ReduceCoin(now - coins, "test");
  }
  static engine::Node& Card(GamePropertyPanel& panel, const char* card) { return Child(panel, card); }
  static std::string CardText(GamePropertyPanel& panel, const char* card, const char* part) {
    // Searched below the card, because both cards have parts of the same name, such as "desc".
    return HalvikUtils::FindComponent<engine::ui::Text>(&Card(panel, card), part)->text();
  }
  static bool CardShows(GamePropertyPanel& panel, const char* card, const char* part) {
    // Reads the part's own switch; a hidden parent would not show up here.
    return HalvikUtils::FindNodeInAllChildren(&Card(panel, card), part)->activeSelf();
  }

  // One entry per reported upgrade, weapon first; a motorcycle upgrade leaves the weapon slot
  // null.
  std::vector<std::pair<ShopDataWeapon*, ShopDataMotorcycle*>> upgrades;
  ShopDataWeapon* recommendedWeapon = nullptr;
  ShopDataMotorcycle* recommendedMotor = nullptr;
};

TEST_F(GamePropertyPanelTest, EachCardShowsLevelPriceAndWhatAClickWouldDo) {
  struct Case {
    const char* name;
    int level;
    bool trial;
    int coins;
    const char* title;
    const char* price;
    const char* desc;
    bool arrow, coin, ads;
  };
  // The first two rows sit on either side of the price: 11 coins pay a price of 11, 10 do not and
  // bring up the video mark. The trial row shows that the flag outranks the level, with the title
  // "MAX" at level 1 while the price stays 11.
  const Case cases[] = {
      {"below the top, coins enough", 1, false, 11, "Lv.1", "11", "", true, true, false},
      {"below the top, coins short", 1, false, 10, "Lv.1", "11", "", true, false, true},
      {"one below the top", 2, false, 2000, "Lv.2", "22", "", true, true, false},
      {"the top level", 3, false, 5000, "MAX", "1.5K", "Top level", false, false, false},
      {"on trial", 1, true, 5000, "MAX", "11", "On trial", false, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ShopDataWeapon& weapon = Weapon("w3");
    weapon.level = c.level;
    // The level was written straight to the field, so the update is run by hand before the panel
    // reads the item.
    weapon.OnLevelUpdate();
    SetCoins(c.coins);
    GamePropertyPanel& panel = Make();
    panel.SetDataWeapon(&weapon, c.trial, &Motor("m1"), false);
    EXPECT_EQ(CardText(panel, "weapon", "name"), c.title);
    EXPECT_EQ(CardText(panel, "weapon", "price"), c.price);
    EXPECT_EQ(CardText(panel, "weapon", "desc"), c.desc);
    EXPECT_EQ(CardShows(panel, "weapon", "levelup"), c.arrow);
    EXPECT_EQ(CardShows(panel, "weapon", "coin"), c.coin);
    EXPECT_EQ(CardShows(panel, "weapon", "ads"), c.ads);
    // The card's button carries the advert tag only while a press would play a video.
    EXPECT_EQ(Card(panel, "weapon").Get<CustomButton>()->adTrack,
              c.ads ? eAdsTag::reward_home_weapon_upgrade : eAdsTag::none);
    // Removed before the next row, so that each row is read from a panel of its own.
    engine::Destroy(panel.node());
    Frames(1);
  }
}

TEST_F(GamePropertyPanelTest, CoinsPayTheUpgradeExactlyAndPressesReadTheCurrentBalance) {
  SetCoins(0);
  GamePropertyPanel& panel = Make();
  panel.SetDataWeapon(&Weapon("w1"), false, &Motor("m1"), false);
  SetCoins(10);  // the balance changes after the cards were drawn (showing the video mark)
  Click(panel, "motor");
  EXPECT_EQ(Motor("m1").level, 2);
  // The step from level 1 to 2 costs exactly the 10 coins, and a press that trusted the earlier
  // drawing would have asked for a video instead.
  EXPECT_EQ(GameManager::coin(), 0);
  ASSERT_EQ(upgrades.size(), 1u);
  EXPECT_EQ(upgrades[0].first, nullptr);
  EXPECT_EQ(upgrades[0].second, &Motor("m1"));
  EXPECT_EQ(Last("gt_cost_coins")->Param("method"), "home_motor_upgrade");
  EXPECT_EQ(CardText(panel, "motor", "desc"), "Top level") << "redrawn at the new level";
}

TEST_F(GamePropertyPanelTest, ShortCoinsUpgradeOnlyAfterAWatchedVideo) {
  SetCoins(5);
  GamePropertyPanel& panel = Make();
  panel.SetDataWeapon(&Weapon("w1"), false, &Motor("m1"), false);
  Click(panel, "weapon");
  CloseVideoEarly();
  EXPECT_EQ(Weapon("w1").level, 1);
  EXPECT_TRUE(upgrades.empty());
  // An abandoned video must not block the card: the second press offers another one.
  Click(panel, "weapon");
  FinishVideo();
  EXPECT_EQ(Weapon("w1").level, 2);
  EXPECT_EQ(GameManager::coin(), 5) << "the video pays the upgrade";
  ASSERT_EQ(upgrades.size(), 1u);
  EXPECT_EQ(upgrades[0].first, &Weapon("w1"));
}

TEST_F(GamePropertyPanelTest, ATrialCardNeverUpgrades) {
  // More than enough coins, so only the trial flags can be what stops the upgrades.
  SetCoins(5000);
  GamePropertyPanel& panel = Make();
  panel.SetDataWeapon(&Weapon("w1"), true, &Motor("m1"), true);
  Click(panel, "weapon");
  Click(panel, "motor");
  EXPECT_EQ(Weapon("w1").level, 1);
  EXPECT_EQ(Motor("m1").level, 1);
  EXPECT_EQ(GameManager::coin(), 5000);
}

TEST_F(GamePropertyPanelTest, TheTopLevelRecommendsTheNextItemOrSaysAllIsDone) {
  ShopManager& shop = ShopManager::Instance();
  shop.SetSelectedWeapon(&Weapon("w4"));
  ShopDataWeapon& top = Weapon("w4");
  // At its top level a card has nothing left to sell, so a press searches for another item
  // instead.
  top.level = top.maxLevel;
  ShopDataMotorcycle& topMotor = Motor("m2");
  topMotor.level = topMotor.maxLevel;
  GamePropertyPanel& panel = Make();
  panel.SetDataWeapon(&top, false, &topMotor, false);
  Click(panel, "weapon");
  EXPECT_EQ(recommendedWeapon, nullptr) << "after the selected w4 only w5 follows, which the exchange sells";
  Frames(2);
  // The pointer was null from the start, so the toast is what proves that the press was handled.
  ASSERT_TRUE(Tips::sLastTips);
  EXPECT_EQ(Tips::sLastTips->vvText_Text()->text(), "All done");
  Click(panel, "motor");
  EXPECT_EQ(recommendedMotor, &Motor("m2")) << "searched from the start of the list";
}

TEST_F(GamePropertyPanelTest, ReachingTheAbilityLevelOpensTheFeatureTipOnce) {
  SetCoins(5000);
  GamePropertyPanel& panel = Make();
  panel.SetDataWeapon(&Weapon("w3"), false, &Motor("m6"), false);
  Click(panel, "weapon");  // level 2: the ability acts
  Settle();
  ASSERT_EQ(Live<TipFeaturesPanel>().size(), 1u);
  // The tip is a sibling of the panel, not a child of it.
  EXPECT_EQ(Live<TipFeaturesPanel>().front()->node().parent(), panel.node().parent());
  Click(panel, "weapon");  // level 3
  Click(panel, "motor");   // capacity none: no ability
  Settle();
  // Still the one tip from level 2: neither passing that level nor an item without an ability adds
  // another.
  EXPECT_EQ(Live<TipFeaturesPanel>().size(), 1u);
}

TEST_F(GamePropertyPanelTest, TheFirstUpgradeAttemptRemovesTheGuideFingerEvenWithoutAVideo) {
  SetCoins(0);
  GamePropertyPanel& panel = Make();
  panel.SetDataWeapon(&Weapon("w1"), false, &Motor("m1"), false);
  panel.DisplayUpgradeFingerHint();
  // Both must hold before the press, or the later checks for their absence would prove nothing.
  ASSERT_TRUE(panel.upgradeFingerHint);
  ASSERT_TRUE(GameManager::guideFirstUpgrade());
  Click(panel, "weapon");
  CloseVideoEarly();
  // The guide ends with the attempt itself; the level below stays at 1 because the video was cut
  // short.
  EXPECT_FALSE(GameManager::guideFirstUpgrade());
  EXPECT_FALSE(panel.upgradeFingerHint);
  EXPECT_EQ(Weapon("w1").level, 1);
}

TEST_F(GamePropertyPanelTest, UpToMaxRaisesTheWeaponToTheTopAfterAVideoWithoutCoins) {
  SetCoins(0);
  GamePropertyPanel& panel = Make();
  // Hidden on a new panel until DisplayUpgradeWeaponMax asks for it, and hidden again once used.
  EXPECT_FALSE(Shown(panel, "weaponUpToMax"));
  panel.SetDataWeapon(&Weapon("w1"), false, &Motor("m1"), false);
  panel.DisplayUpgradeWeaponMax();
  Click(panel, "weaponUpToMax");
  FinishVideo();
  // One video covers all remaining levels, not just the next one, and the balance stays at 0.
  EXPECT_TRUE(Weapon("w1").isMaxLevel());
  EXPECT_EQ(GameManager::coin(), 0);
  EXPECT_FALSE(Shown(panel, "weaponUpToMax"));
  EXPECT_FALSE(GameManager::guideFirstUpgradeToMax());
}

}  // namespace
}  // namespace halvik
