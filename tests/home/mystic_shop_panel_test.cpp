// The flag exchange shop: packs bought again and again while the flags cover them, the weapon and
// motorcycle once each (selected at once), too few flags opening the free-flags popup, and the offers'
// owned marks following the flag balance.
#include <gtest/gtest.h>

#include "home/flag_get_box.h"
#include "home/home_fixture.h"
#include "home/mystic_shop_panel.h"

namespace halvik {
namespace {

// Opens the shop on popupLayer with three counting callbacks, one for closing and one each for a
// changed weapon and motorcycle. Tests press the exchange buttons and compare balances, ownership
// and selection before and after. The counters belong to the test and not to the shop, so they
// carry on across shops opened in one test. Both item offers use the same child names, which is
// why their parts are looked up from the offer's own node.
class MysticShopPanelTest : public home_test::HomeFixture {
 protected:
  MysticShopPanel& Open() {
    MysticShopPanel::Create(popupLayer, [this] { ++closed; }, [this] { ++weaponChanged; }, [this] { ++motorChanged; });
    Settle();
    return Only<MysticShopPanel>();
  }
  static engine::Node& Offer(MysticShopPanel& shop, const char* node) { return Child(shop, node); }
  // Reads ownership from what the offer shows. The owned mark and the parent of the exchange
  // button must be in opposite states, so each call also checks that exactly one of them is
  // visible.
  static bool Owned(MysticShopPanel& shop, const char* node) {
    engine::Node& offer = Offer(shop, node);
    const bool mark = HalvikUtils::FindNodeInAllChildren(&offer, "weaponGetted")->activeSelf();
    const bool buy = HalvikUtils::FindNodeInAllChildren(&offer, "weaponExchange")->parent()->activeSelf();
    EXPECT_NE(mark, buy);
    return mark;
  }
  int closed = 0, weaponChanged = 0, motorChanged = 0;
};

// The packs write their amounts and prices with the letter x, the two item offers with the
// multiplication sign ×. The expected strings differ in that character on purpose, and a pack of
// 1000 coins is shortened to 1K.
TEST_F(MysticShopPanelTest, ShowsTheOffersOfTheExchangeRow) {
  MysticShopPanel& shop = Open();
  EXPECT_EQ(TextOf(shop, "coinCount"), "x1K");
  EXPECT_EQ(TextOf(shop, "gemCount"), "x50");
  EXPECT_EQ(TextOf(shop, "coinFlagPrice"), "x5");
  EXPECT_EQ(TextOf(shop, "gemFlagPrice"), "x10");
  EXPECT_EQ(HalvikUtils::FindComponent<engine::ui::Text>(&Offer(shop, "weaponNode1"), "weaponFlagPrice")->text(), "×60");
  EXPECT_EQ(HalvikUtils::FindComponent<engine::ui::Text>(&Offer(shop, "weaponNode2"), "weaponFlagPrice")->text(), "×80");
  EXPECT_EQ(shop.mShopDataWeapon, &Weapon("w5"));
  EXPECT_EQ(shop.mShopDataMotor, &Motor("m5"));
  EXPECT_FALSE(Owned(shop, "weaponNode1"));
  EXPECT_FALSE(Owned(shop, "weaponNode2"));
}

TEST_F(MysticShopPanelTest, TwoPacksInARowBothGoThroughWhenTheFlagsCoverThem) {
  GameManager::AddFlag(30, "test");  // exactly two gem packs and two coin packs
  MysticShopPanel& shop = Open();
  // Starting balances are taken after the shop opens, so the checks measure only what the presses
  // change: two packs of 1000 coins for 10 flags and two of 50 gems for 20.
  const int coins = GameManager::coin(), gems = GameManager::gem();
  Click(shop, "coinExchange");
  Click(shop, "coinExchange");
  Click(shop, "gemExchange");
  Click(shop, "gemExchange");
  EXPECT_EQ(GameManager::flag(), 0);
  EXPECT_EQ(GameManager::coin(), coins + 2000);
  EXPECT_EQ(GameManager::gem(), gems + 100);
  // A refused press leaves the coins alone and opens the free-flags popup, which is looked up
  // after Settle.
  Click(shop, "coinExchange");  // now too few: nothing spent
  EXPECT_EQ(GameManager::coin(), coins + 2000);
  Settle();
  EXPECT_EQ(Only<FlagGetBox>().node().parent(), popupLayer);
  EXPECT_EQ(Live<MysticShopPanel>().size(), 1u) << "the shop stays open under the free-flags popup";
}

// The first press finds no flags and opens the free-flags popup. Ten flags then arrive, exactly
// one gem pack, and the next press must use the new balance instead of the one seen when the shop
// opened.
TEST_F(MysticShopPanelTest, FlagsThatArriveWhileTheShopIsOpenAreSpentAtThePress) {
  MysticShopPanel& shop = Open();
  Click(shop, "gemExchange");
  Settle();
  FlagGetBox& flags = Only<FlagGetBox>();
  EXPECT_EQ(GameManager::flag(), 0);
  GameManager::AddFlag(10, "test");
  const int gems = GameManager::gem();
  Click(shop, "gemExchange");
  EXPECT_EQ(GameManager::gem(), gems + 50);
  Click(flags, "close");
  Frames(1);
  EXPECT_EQ(closed, 0) << "the free-flags popup has no close callback of the shop";
}

TEST_F(MysticShopPanelTest, TheWeaponAndMotorcycleAreBoughtOnceAndSelected) {
  struct Case {
    const char* node;
    int price;
    bool weapon;
  };
  for (const Case& c : {Case{"weaponNode1", 60, true}, Case{"weaponNode2", 80, false}}) {
    SCOPED_TRACE(c.node);
    // The extra 100 flags would cover a second purchase at either price, 60 or 80. An unchanged
    // balance after the second press therefore shows that ownership stopped it, not a lack of
    // flags.
    GameManager::AddFlag(c.price + 100, "test");
    MysticShopPanel& shop = Open();
    const int flags = GameManager::flag();
    // Looked up inside the offer, because the name alone would match the button of both offers.
    engine::Node& button = *HalvikUtils::FindNodeInAllChildren(&Offer(shop, c.node), "weaponExchange");
    button.Get<CustomButton>()->onClick.Invoke();
    button.Get<CustomButton>()->onClick.Invoke();  // the same frame
    EXPECT_EQ(GameManager::flag(), flags - c.price);
    EXPECT_TRUE(Owned(shop, c.node));
    if (c.weapon) {
      EXPECT_TRUE(Weapon("w5").getted);
      EXPECT_EQ(ShopManager::Instance().selectedWeapon(), &Weapon("w5"));
      EXPECT_EQ(weaponChanged, 1);
    } else {
      EXPECT_TRUE(Motor("m5").getted);
      EXPECT_EQ(ShopManager::Instance().selectedMotorcycle(), &Motor("m5"));
      EXPECT_EQ(motorChanged, 1);
    }
    // Two close presses in one frame must raise the callback once.
    Click(shop, "close");
    Click(shop, "close");
    EXPECT_EQ(closed, 1);
    Frames(1);
    // A newly built shop has to take the owned mark from the item, as it has no memory of the
    // purchase made in the earlier one.
    MysticShopPanel& again = Open();
    EXPECT_TRUE(Owned(again, c.node)) << "still owned when the shop opens again";
    Click(again, "close");
    Frames(1);
    // Closing the second shop raised the counter again, so it is cleared for the next case to
    // expect 1.
    closed = 0;
  }
}

// One flag short of the price of 60: the balance, the weapon and the callback stay untouched, and
// one free-flags popup opens.
TEST_F(MysticShopPanelTest, TooFewFlagsForAnItemSpendNothing) {
  GameManager::AddFlag(59, "test");
  MysticShopPanel& shop = Open();
  HalvikUtils::FindComponent<CustomButton>(&Offer(shop, "weaponNode1"), "weaponExchange")->onClick.Invoke();
  Settle();
  EXPECT_EQ(GameManager::flag(), 59);
  EXPECT_FALSE(Weapon("w5").getted);
  EXPECT_EQ(weaponChanged, 0);
  EXPECT_EQ(Live<FlagGetBox>().size(), 1u);
}

// The motorcycle is granted without the shop, and only its own offer may change.
TEST_F(MysticShopPanelTest, AnItemOwnedBeforeTheShopOpensShowsAsOwned) {
  Motor("m5").Get("test");
  MysticShopPanel& shop = Open();
  EXPECT_TRUE(Owned(shop, "weaponNode2"));
  EXPECT_FALSE(Owned(shop, "weaponNode1"));
}

}  // namespace
}  // namespace halvik
