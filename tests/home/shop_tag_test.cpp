// The feature tag per ability: texts, icon, colours, the locked look below the unlock level (level 2 in
// these tables) with that level's values, and the redraw that follows an upgrade.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/ui/effects.h"
#include "home/home_fixture.h"
#include "home/shop_tag.h"

namespace halvik {
namespace {

// Checks the two ways of filling a tag. SetShopData binds it to an item: it shows the locked look
// below the unlock level and redraws when the item is upgraded. SetShopDataUnlock draws the item
// once, with the full or the short text, and listens to nothing. NewTag puts each tag on
// popupLayer, and the tests then change the item and read texts, colours and the listener count.
class ShopTagTest : public home_test::HomeFixture {
 protected:
  ShopTag& NewTag() { return ShopTag::Create(popupLayer); }
  // Compares all four channels, alpha included, on the 0 to 1 scale. The tolerance of 0.01 is
  // about two and a half steps of a 0 to 255 colour, enough to absorb rounding in the colour
  // conversions.
  static bool Near(engine::Color a, engine::Color b) {
    return std::abs(a.r - b.r) < 0.01f && std::abs(a.g - b.g) < 0.01f && std::abs(a.b - b.b) < 0.01f &&
           std::abs(a.a - b.a) < 0.01f;
  }
};

// One expected row: the item's key, which dictionary holds it, the short text, the text with level
// 2 values, the icon's asset name and the body colour in 0 to 255.
struct Ability {
  const char* item;
  bool weapon;
  const char* shortText;
  const char* fullTextAtLevel2;
  const char* icon;
  int r, g, b;
};

const Ability kAbilities[] = {
    {"w2", true, "Crit", "Crit: 20 x30", "store_暴击", 255, 110, 0},
    {"w3", true, "Rob", "Rob: 10", "store_掠夺", 106, 0, 255},
    {"w4", true, "Absorb", "Absorb: 40", "store_吸血", 255, 17, 84},
    {"w5", true, "Revenge", "Revenge 50", "store_报复", 255, 0, 228},
    {"m2", false, "Acc", "Acc: 20 s", "store_疾驰", 0, 63, 231},
    {"m3", false, "Fever", "Fever: 10 s", "store_狂热", 255, 17, 84},
    {"m4", false, "Lucky", "Lucky: 30 and 40", "store_幸运", 42, 209, 62},
    {"m5", false, "Rebound", "Rebound: 50: 60", "store_反噬", 248, 0, 255},
};

// Weapons and motorcycles live in separate dictionaries with different types, so both branches are
// cast to the shared base for the conditional to yield one reference. A key that is absent makes
// at() throw.
ShopData& ItemOf(const Ability& a) {
  return a.weapon ? static_cast<ShopData&>(*ShopManager::Instance().weaponDic.at(a.item))
                  : static_cast<ShopData&>(*ShopManager::Instance().motorcycleDic.at(a.item));
}

TEST_F(ShopTagTest, EachAbilityShowsItsTextsIconAndColour) {
  for (const Ability& a : kAbilities) {
    SCOPED_TRACE(a.item);
    ShopData& item = ItemOf(a);
    // The level is set directly, so OnLevelUpdate has to be called before the tag reads the item.
    item.level = 2;
    item.OnLevelUpdate();
    ShopTag& tag = NewTag();
    tag.SetShopDataUnlock(item, false);
    EXPECT_TRUE(tag.node().activeSelf());
    EXPECT_EQ(tag.des->text(), a.fullTextAtLevel2);
    const engine::Color body(static_cast<float>(a.r) / 255, static_cast<float>(a.g) / 255, static_cast<float>(a.b) / 255, 200.0f / 255);
    EXPECT_TRUE(Near(tag.tagImage1->color(), body));
    // The flag picks the text: false gives the full one with its values, true only the ability's
    // short name.
    tag.SetShopDataUnlock(item, true);
    EXPECT_EQ(tag.des->text(), a.shortText);
    Settle();
    ASSERT_TRUE(tag.icon->sprite());
    EXPECT_EQ(tag.icon->sprite(), engine::Assets::Load<engine::Sprite>(a.icon));
  }
}

// Hiding deactivates the tag's node, so a later SetShopData with a featured item has to activate
// it again. Both ways of filling the tag must hide it for an item without an ability.
TEST_F(ShopTagTest, AnItemWithoutAnAbilityHidesTheTagUntilAFeaturedItemComes) {
  for (const char* motorKey : {"m1", "m6"}) {
    SCOPED_TRACE(motorKey);
    ShopTag& tag = NewTag();
    tag.SetShopDataUnlock(Motor(motorKey), false);
    EXPECT_FALSE(tag.node().activeSelf());
    tag.SetShopData(&Weapon("w2"));
    EXPECT_TRUE(tag.node().activeSelf());
  }
  ShopTag& tag = NewTag();
  tag.SetShopData(&Weapon("w1"));
  EXPECT_FALSE(tag.node().activeSelf());
}

TEST_F(ShopTagTest, AFollowedItemBelowTheUnlockLevelIsLockedUntilItsUpgrade) {
  ShopDataWeapon& item = Weapon("w2");
  ASSERT_EQ(item.level, 1);
  ShopTag& tag = NewTag();
  tag.SetShopData(&item);
  EXPECT_EQ(tag.des->text(), "[Locked]Crit: 20 x30") << "the values of the unlock level";
  EXPECT_TRUE(Near(tag.tagImage1->color(), engine::Color(0.3f, 0.3f, 0.3f, 1)));
  EXPECT_TRUE(Near(tag.tagImage2->color(), engine::Color(0.5f, 0.5f, 0.5f, 1)));
  EXPECT_TRUE(Near(tag.tagImage1->node().Get<engine::ui::Shadow>()->effectColor(), engine::Color(0.15f, 0.15f, 0.15f, 1)));

  // Reaching level 2 removes the locked prefix and the greys but keeps the numbers, since the
  // locked text already showed that level's values.
  item.Upgrade("test");
  EXPECT_EQ(tag.des->text(), "Crit: 20 x30");
  EXPECT_TRUE(Near(tag.tagImage1->color(), engine::Color(1, 110 / 255.0f, 0, 200 / 255.0f)));
  // Open look: the band lighter (saturation x0.6), the shadow darker (value x0.6).
  EXPECT_TRUE(Near(tag.tagImage2->color(), engine::Color(1, 0.659f, 0.4f, 1)));
  // Worked for green, 110/255 = 0.431: the band has 1 - 0.6 x (1 - 0.431) = 0.659 and the shadow
  // 0.431 x 0.6 = 0.259. Both are opaque, while the body keeps an alpha of 200/255.
  EXPECT_TRUE(Near(tag.tagImage1->node().Get<engine::ui::Shadow>()->effectColor(), engine::Color(0.6f, 0.259f, 0, 1)));

  item.Upgrade("test");
  EXPECT_EQ(tag.des->text(), "Crit: 200 x300") << "above the unlock level: the item's own values";
}

TEST_F(ShopTagTest, ADrawnOnceTagIsNeverLockedAndFollowsNothing) {
  ShopDataMotorcycle& item = Motor("m4");
  ShopTag& tag = NewTag();
  tag.SetShopDataUnlock(item, false);
  EXPECT_EQ(tag.des->text(), "Lucky: 30 and 40");
  item.Upgrade("test");
  // The marker text reveals any redraw, even one that would write the same words as before.
  tag.des->SetText("untouched");
  item.Upgrade("test");
  EXPECT_EQ(tag.des->text(), "untouched");
}

TEST_F(ShopTagTest, ADestroyedTagStopsFollowing) {
  ShopDataWeapon& item = Weapon("w3");
  ShopTag& tag = NewTag();
  tag.SetShopData(&item);
  // Counted after binding, so the number includes this tag's own listener, and its destruction
  // must lower it by exactly one.
  const std::size_t listeners = item.onUpgraded.size();
  engine::Destroy(tag.node());
  Frames(1);
  item.Upgrade("test");  // must not reach the destroyed tag
  EXPECT_EQ(item.onUpgraded.size(), listeners - 1);
}

// Binding to a second item must drop the first, so an upgrade of the old weapon leaves the text of
// the new one.
TEST_F(ShopTagTest, ABoundTagFollowsOnlyItsLatestItem) {
  ShopTag& tag = NewTag();
  tag.SetShopData(&Weapon("w2"));
  tag.SetShopData(&Weapon("w3"));
  Weapon("w2").Upgrade("test");
  EXPECT_EQ(tag.des->text(), "[Locked]Rob: 10");
}

}  // namespace
}  // namespace halvik
