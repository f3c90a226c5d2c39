// The equipment feature tip: the ability's name over its description (the text after the first ":"),
// the item's and the ability's icons, a share box offering the next upgrade's coins, and one close.
#include <gtest/gtest.h>

#include "home/home_fixture.h"
#include "home/share_box.h"
#include "home/tip_features_panel.h"
#include "framework/panex_atlas.h"

namespace halvik {
namespace {

// Opens the tip for an item, lets it settle and reads its texts, icons and share box. The text
// split is tested on its own through the static DescriptionPart, without a fixture. The share
// box's reward depends on the item's level when the tip opens, so upgrades come before Open.
class TipFeaturesPanelTest : public home_test::HomeFixture {
 protected:
  TipFeaturesPanel& Open(ShopData& item) {
    TipFeaturesPanel::Show(popupLayer, item);
    Settle();
    return Only<TipFeaturesPanel>();
  }
};

TEST(TipDescriptionTest, TakesWhatFollowsTheFirstColonElseTheWholeText) {
  struct Case {
    const char* text;
    const char* part;
  };
  // Only the first colon splits, so later ones stay in the description. The space after it is
  // dropped when present, and a colon at the very end leaves an empty description.
  const Case cases[] = {
      {"Rob: 10", "10"},
      {"Rebound: 50: 60", "50: 60"},
      {"Revenge 50", "Revenge 50"},
      {"Tail:", ""},
      {":lead", "lead"},
  };
  for (const Case& c : cases) EXPECT_EQ(TipFeaturesPanel::DescriptionPart(c.text), c.part) << c.text;
}

TEST_F(TipFeaturesPanelTest, EachAbilityFillsNameDescriptionAndShareBox) {
  struct Case {
    const char* item;
    bool weapon;
    const char* description;
    SharePlace place;
    const char* icon;
  };
  // The revenge text has no colon, so its description is the whole text and the word appears
  // twice, once as the name and once below it.
  const Case cases[] = {
      {"w2", true, "Crit\n20 x30", SharePlace::WeaponUnlockNewFeature, "store_暴击"},
      {"w5", true, "Revenge\nRevenge 50", SharePlace::WeaponUnlockNewFeature, "store_报复"},
      {"m4", false, "Lucky\n30 and 40", SharePlace::MotorUnlockNewFeature, "store_幸运"},
      {"m5", false, "Rebound\n50: 60", SharePlace::MotorUnlockNewFeature, "store_反噬"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.item);
    ShopData& item = c.weapon ? static_cast<ShopData&>(Weapon(c.item)) : static_cast<ShopData&>(Motor(c.item));
    item.Upgrade("test");  // the level at which the ability starts to act
    TipFeaturesPanel& tip = Open(item);
    EXPECT_EQ(tip.descriptionText->text(), c.description);
    EXPECT_EQ(tip.featuresIconImage->sprite(), engine::Assets::Load<engine::Sprite>(c.icon));
    EXPECT_EQ(tip.shareBox->sharePlace, c.place);
    // The item is already upgraded here, so the expected reward is the cost of its following
    // upgrade, not of the one just made.
    EXPECT_EQ(tip.shareBox->rewardCount, item.upgradeCoinCost());
    EXPECT_EQ(tip.shareBox->rewardText->text(), "+" + std::to_string(item.upgradeCoinCost()));
    tip.Close();
    Frames(1);
  }
}

// Without an ability the description is empty and the ability icon has no sprite, but the share
// box is still set up with the motorcycle place and a reward of 10 coins.
TEST_F(TipFeaturesPanelTest, AMotorcycleWithoutAnAbilityGetsItsIconAndStillTheShareBox) {
  TipFeaturesPanel& tip = Open(Motor("m6"));
  EXPECT_EQ(tip.displayIconImage->sprite(), PanexAtlas::GetSprite("motor_road_runner"));
  EXPECT_EQ(tip.descriptionText->text(), "");
  EXPECT_FALSE(tip.featuresIconImage->sprite());
  EXPECT_EQ(tip.shareBox->sharePlace, SharePlace::MotorUnlockNewFeature);
  EXPECT_EQ(tip.shareBox->rewardCount, 10);
}

TEST_F(TipFeaturesPanelTest, EitherButtonClosesTheTip) {
  for (const char* first : {"ok", "close"}) {
    SCOPED_TRACE(first);
    TipFeaturesPanel& tip = Open(Weapon("w3"));
    Click(tip, first);
    // The other button is pressed before a frame runs, so a tip that is already closing must
    // tolerate it. Wrapping "ok" in std::string compares the characters; two plain literals would
    // compare addresses.
    Click(tip, first == std::string("ok") ? "close" : "ok");
    Frames(1);
    EXPECT_TRUE(Live<TipFeaturesPanel>().empty());
  }
}

}  // namespace
}  // namespace halvik
