// The quick-get popup: what it offers per item, and getting the item with gems (too few, enough, a
// balance that changed while it was open), rewarded videos (watched, closed early) and an in-app purchase
// (succeeding, failing); a press that pays or closes is taken once.
#include <gtest/gtest.h>

#include "home/gem_get_box.h"
#include "home/home_fixture.h"
#include "home/item_change_box.h"
#include "home/shop_tag.h"

namespace halvik {
namespace {

// Drives the popup through its buttons and reads the effect back from the item, the gem balance
// and the close count. Open builds a popup on popupLayer with a callback that raises closed, lets
// it settle and returns it. closed is never reset here, so a test that opens several popups sees
// their closes added up. Presses that follow each other with no frame between them reach the same
// popup object, so it is the popup's own state that must refuse the second one.
class ItemChangeBoxTest : public home_test::HomeFixture {
 protected:
  template <class Box, class Item>
  Box& Open(Item& item) {
    Box::Create(&item, popupLayer, [this] { ++closed; });
    Settle();
    return Only<Box>();
  }
  // Moves the balance by the difference, since it is changed only through AddGem and ReduceGem:
  // from 29 to 49 it adds 20. The balance is read once, before either change, so at most one
  // branch runs, and an equal balance changes nothing.
  void SetGems(int gems) {
    const int now = GameManager::gem();
    if (gems > now) GameManager::AddGem(gems - now, "test");
    if (gems < now) GameManager::ReduceGem(now - gems, "test");
  }
  int closed = 0;
};

TEST_F(ItemChangeBoxTest, FillsTitleAttributeTagAndTheOffersOfTheItem) {
  struct Case {
    const char* weapon;
    bool iap, discount, gem, ads;
    const char* adsTimes;
  };
  const Case cases[] = {
      {"w2", false, false, true, false, ""},
      {"w3", false, false, false, true, "0/3"},
      {"w4", true, false, false, false, ""},  // an in-app product hides the gem price
      {"w5", true, true, false, false, ""},
  };
  // The four items cover gems, videos, a plain in-app price and a discounted one. Texts belonging
  // to an offer are checked only for an item that shows that offer.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.weapon);
    ShopDataWeapon& item = Weapon(c.weapon);
    WeaponChangeBox& box = Open<WeaponChangeBox>(item);
    EXPECT_EQ(TextOf(box, "title"), item.name());
    EXPECT_EQ(TextOf(box, "attrName"), "Power");
    EXPECT_EQ(TextOf(box, "attrValue"), "10");
    EXPECT_FLOAT_EQ(Child(box, "attrFill").Get<engine::ui::Image>()->fillAmount(), 10.0f / 50);
    EXPECT_EQ(TextOf(box, "description"), "Try the weapon");
    EXPECT_EQ(box.shopTag()->shopData(), &item);
    EXPECT_EQ(Shown(box, "IapBuy"), c.iap);
    EXPECT_EQ(Shown(box, "GemBuy"), c.gem);
    EXPECT_EQ(Shown(box, "AdsBuy"), c.ads);
    if (c.gem) {
      EXPECT_EQ(TextOf(box, "gemCount"), "30");
    }
    if (c.ads) {
      EXPECT_EQ(TextOf(box, "adsTimes"), c.adsTimes);
    }
    // A discounted product swaps the plain price for a block with the percentage, the reduced
    // price and the original one, so exactly one of the two is shown.
    if (c.iap) {
      EXPECT_EQ(Shown(box, "discount"), c.discount);
      EXPECT_EQ(Shown(box, "iapPrice"), !c.discount);
      if (c.discount) {
        EXPECT_EQ(TextOf(box, "discountDesc"), "-25%");
        EXPECT_EQ(TextOf(box, "discountPrice"), item.iapPrice());
        EXPECT_EQ(TextOf(box, "originalPrice"), item.originalIapPrice());
      } else {
        EXPECT_EQ(TextOf(box, "iapPrice"), item.iapPrice());
      }
    }
    // Each round closes its popup and runs a frame before the next Open looks for a popup of the
    // same type.
    Click(box, "close");
    Frames(1);
  }
  EXPECT_EQ(closed, 4) << "the close button raises the callback; nothing was bought";
  EXPECT_FALSE(Weapon("w2").getted);
}

TEST_F(ItemChangeBoxTest, EnoughGemsBuyTheItemOnceEvenWhenPressedTwice) {
  SetGems(30);  // exactly the price
  WeaponChangeBox& box = Open<WeaponChangeBox>(Weapon("w2"));
  // The first press takes the balance from 30 to 0. The second must neither spend nor open the
  // free-gems popup, and the close press must not raise the callback again.
  Click(box, "GemBuy");
  Click(box, "GemBuy");  // the same frame
  Click(box, "close");
  EXPECT_TRUE(Weapon("w2").getted);
  EXPECT_EQ(GameManager::gem(), 0);
  EXPECT_EQ(closed, 1);
  ASSERT_NE(Last("gt_cost_coins"), nullptr);
  EXPECT_EQ(Last("gt_cost_coins")->Param("method"), "shortcut_buy_weapon");
}

// The motorcycle costs 50: the final balance shows it, as 49 plus the video's 50 gives 99 and the
// purchase leaves 49. At 49 the press is therefore one gem short.
TEST_F(ItemChangeBoxTest, TooFewGemsOpenTheFreeGemsPopupAndItsCloseBringsThePopupBack) {
  SetGems(29);
  MotorChangeBox& box = Open<MotorChangeBox>(Motor("m2"));
  SetGems(49);  // the balance moves while the popup is open; the press reads it
  Click(box, "GemBuy");
  Click(box, "GemBuy");
  Settle();
  // The item popup is only deactivated while the free-gems popup is open, so the reference to it
  // stays valid and the same object comes back later.
  EXPECT_FALSE(box.node().activeSelf());
  GemGetBox& gems = Only<GemGetBox>();
  EXPECT_EQ(gems.node().parent(), popupLayer);
  EXPECT_FALSE(Motor("m2").getted);
  EXPECT_EQ(GameManager::gem(), 49);

  Click(gems, "get");
  FinishVideo();  // +50: now enough
  Click(gems, "close");
  Frames(1);
  EXPECT_TRUE(box.node().activeSelf());
  // Closing the free-gems popup returns to the item popup and must not count as closing it.
  EXPECT_EQ(closed, 0);
  Click(box, "GemBuy");
  EXPECT_TRUE(Motor("m2").getted);
  EXPECT_EQ(GameManager::gem(), 49);
  EXPECT_EQ(closed, 1);
}

// This item needs two videos. One closed early leaves the count at 0/2 and the button usable; the
// first watched one gives 1/2 without granting anything, and the second grants the item and closes
// the popup.
TEST_F(ItemChangeBoxTest, VideosAdvanceTheCountAndTheLastOneGetsTheItemAndCloses) {
  MotorChangeBox& box = Open<MotorChangeBox>(Motor("m3"));
  EXPECT_EQ(TextOf(box, "adsTimes"), "0/2");
  Click(box, "AdsBuy");
  CloseVideoEarly();
  EXPECT_EQ(TextOf(box, "adsTimes"), "0/2");
  Click(box, "AdsBuy");
  FinishVideo();
  EXPECT_EQ(TextOf(box, "adsTimes"), "1/2");
  EXPECT_FALSE(Motor("m3").getted);
  EXPECT_EQ(closed, 0);
  Click(box, "AdsBuy");
  FinishVideo();
  EXPECT_TRUE(Motor("m3").getted);
  EXPECT_EQ(closed, 1);
  Click(box, "close");
  EXPECT_EQ(closed, 1);
}

// A failed purchase must leave the popup open and ready for another press, so the second attempt
// runs on the same box.
TEST_F(ItemChangeBoxTest, AnInAppPurchaseGetsTheItemOnlyWhenItSucceeds) {
  shopApp->iapOk = false;
  WeaponChangeBox& box = Open<WeaponChangeBox>(Weapon("w4"));
  Click(box, "IapBuy");
  EXPECT_FALSE(Weapon("w4").getted);
  EXPECT_EQ(closed, 0);
  shopApp->iapOk = true;
  Click(box, "IapBuy");
  EXPECT_TRUE(Weapon("w4").getted);
  EXPECT_EQ(closed, 1);
  // The list of purchases holds the failed attempt as well as the successful one, hence two
  // entries.
  EXPECT_EQ(shopApp->bought.size(), 2u);
  EXPECT_EQ(shopApp->bought.back(), Weapon("w4").iapId());
}

// With iapDeferred set, the store's answer is kept in waiting until the test calls it, which
// leaves the purchase open for as long as needed.
TEST_F(ItemChangeBoxTest, APendingPurchaseTakesNoSecondPressAndClosesOnce) {
  shopApp->iapDeferred = true;
  WeaponChangeBox& box = Open<WeaponChangeBox>(Weapon("w4"));
  Click(box, "IapBuy");
  Click(box, "IapBuy");
  // One entry for two presses shows that the second never reached the store. The assertion also
  // guards the front() call below.
  ASSERT_EQ(shopApp->waiting.size(), 1u);
  Click(box, "close");  // given up while the store still answers
  // The answer arrives after the close press has already raised the callback, so it must grant the
  // weapon without raising closed a second time.
  shopApp->waiting.front()(true, Weapon("w4").iapId(), "");
  EXPECT_TRUE(Weapon("w4").getted) << "a paid purchase is granted";
  EXPECT_EQ(closed, 1);
}

}  // namespace
}  // namespace halvik
