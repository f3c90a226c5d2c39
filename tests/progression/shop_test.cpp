/*
 * Checks how shop items are obtained, upgraded, offered, tried and selected, using the fixture's
 * small catalogue, and how price texts are scaled. The game is already started in SetUp, so a test
 * that writes to the store resets the shop, and the next shop() call rebuilds the items from it.
 * Item pointers belong to the shop they came from and are looked up again by key after a reset or
 * reopen. The price test calls a static function and needs no fixture.
 */
#include <gtest/gtest.h>

#include "progression_fixture.h"

namespace halvik {

namespace progression_test {
namespace {

class ShopTest : public ProgressionFixture {
 protected:
  void SetUp() override {
    ProgressionFixture::SetUp();
    Init();
  }
  ShopManager& shop() { return ShopManager::Instance(); }
};

TEST_F(ShopTest, OwnershipFromPricesAndSelectionDefaults) {
  ASSERT_EQ(shop().motorcycles.size(), 5u);
  ASSERT_EQ(shop().weapons.size(), 4u);
  ShopDataMotorcycle* m1 = shop().motorcycleDic.at("m1");
  EXPECT_EQ(m1->id, "motorm1");
  EXPECT_TRUE(m1->getted);  // no way to obtain it: owned from the start
  // No purchase is tied to m1, which shows as index -1 and empty texts.
  EXPECT_EQ(m1->getIAPIndex, -1);
  EXPECT_EQ(m1->iapId(), "");
  EXPECT_EQ(m1->iapPrice(), "");
  EXPECT_EQ(m1->originalIapPrice(), "");
  EXPECT_FALSE(shop().motorcycleDic.at("m2")->getted);
  EXPECT_EQ(shop().selectedMotorcycle(), m1);
  EXPECT_EQ(shop().mSelectedWeapon, shop().weaponDic.at("w1"));
  // The default choice is also stored, not just held in memory.
  EXPECT_EQ(SDKControllerBase::GetString("selected_motorcycle_key", ""), "m1");
}

TEST_F(ShopTest, LevelsClampAndUpgradeTracks) {
  // m2 has three attribute rows, so 99 comes down to 3, while 0 for m3 goes up to 1. The reset
  // makes the shop read both.
  SDKControllerBase::SetInt("motorm2level", 99);
  SDKControllerBase::SetInt("motorm3level", 0);
  ShopManager::Reset();
  ShopDataMotorcycle* m2 = shop().motorcycleDic.at("m2");
  EXPECT_EQ(m2->level, 3);
  EXPECT_TRUE(m2->isMaxLevel());
  EXPECT_EQ(m2->name(), "Bike<size=32> (MAX)</size>");
  ShopDataMotorcycle* m3 = shop().motorcycleDic.at("m3");
  EXPECT_EQ(m3->level, 1);
  EXPECT_EQ(m3->name(), "Bike<size=32> (Lv.1)</size>");
  EXPECT_EQ(m3->upgradeCoinCost(), 10);
  int upgraded = 0;
  m3->onUpgraded.Add([&](ShopData*) { ++upgraded; });
  m3->Upgrade("garage");
  EXPECT_EQ(m3->level, 2);
  EXPECT_EQ(m3->upgradeCoinCost(), 20);
  // The event carries the level reached by the upgrade; equ_qua is 2 because quality row q1 has
  // level 2.
  const TrackedEvent* e = Last("gt_equ_growup");
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(e->Param("type"), "upgrade");
  EXPECT_EQ(e->Param("equ_position"), "motor");
  EXPECT_EQ(e->Param("equ_qua"), "2");
  EXPECT_EQ(e->Param("equ_lev"), "2");
  EXPECT_EQ(e->Param("site"), "garage");
  int before = Count("gt_equ_growup");
  // At the top level the call changes nothing and sends no event.
  m2->Upgrade("garage");
  EXPECT_EQ(Count("gt_equ_growup"), before);
  EXPECT_EQ(m2->level, 3);
  EXPECT_EQ(upgraded, 1);
}

TEST_F(ShopTest, WatchingEnoughAdsObtainsOnce) {
  ShopDataMotorcycle* m3 = shop().motorcycleDic.at("m3");
  std::vector<std::string> methods;
  m3->onGetted.Add([&](ShopData*, std::string method) { methods.push_back(method); });
  m3->WatchAds();
  m3->WatchAds();
  EXPECT_FALSE(m3->getted);
  m3->WatchAds();
  EXPECT_TRUE(m3->getted);
  // The third ad already met m3's price of 3. A fourth is still counted, hence 4 after the
  // restart, but does not announce the item again.
  m3->WatchAds();
  EXPECT_EQ(methods, std::vector<std::string>{"ad"});
  EXPECT_EQ(Last("gt_get_equ")->Param("method"), "ad");
  EXPECT_EQ(Last("gt_get_equ")->Param("equ_lev"), "1");
  Reopen();
  EXPECT_TRUE(shop().motorcycleDic.at("m3")->getted);
  EXPECT_EQ(shop().motorcycleDic.at("m3")->watchAdsTimes, 4);
}

TEST_F(ShopTest, UnlockByLevelsOrAdIsSavedAtOnce) {
  ShopDataMotorcycle* m5 = shop().motorcycleDic.at("m5");
  EXPECT_FALSE(m5->unlock());
  // m5 asks for level 10 and nothing has been played, so the ad flag alone opens it.
  m5->SetAdsUnlock(true);
  EXPECT_TRUE(m5->unlock());
  Reopen();  // nothing else was saved meanwhile
  EXPECT_TRUE(shop().motorcycleDic.at("m5")->unlock());
}

TEST_F(ShopTest, OfferPicks) {
  // Gems 20: nothing at 30 or more is purchasable; m4 (10) is activity-only but still purchasable.
  EXPECT_EQ(shop().purchasableMotorcycle(), shop().motorcycleDic.at("m4"));
  EXPECT_EQ(shop().purchasableWeapon(), nullptr);
  // This makes 20 + 30 = 50 gems, exactly the price of m2, so a price equal to the balance counts
  // as affordable.
  GameManager::AddGem(30, "test");
  EXPECT_EQ(shop().purchasableMotorcycle(), shop().motorcycleDic.at("m2"));
  EXPECT_EQ(shop().purchasableWeapon(), shop().weaponDic.at("w2"));
  EXPECT_EQ(shop().discountMotorcycle(), nullptr);

  EXPECT_EQ(shop().recommendMotor(), shop().motorcycleDic.at("m2"));
  EXPECT_EQ(shop().recommendWeapon(), shop().weaponDic.at("w2"));
  // w4 is last in the shop list, so nothing after it is left to recommend.
  shop().SetSelectedWeapon(shop().weaponDic.at("w4"));
  EXPECT_EQ(shop().recommendWeapon(), nullptr);

  // Trial weapon: the listed one while not owned, else a random later one.
  shop().SetSelectedWeapon(shop().weaponDic.at("w1"));
  EXPECT_EQ(shop().trialWeapon(), shop().weaponDic.at("w4"));
  shop().weaponDic.at("w4")->Get("gem");
  // The pick is random; repeated draws check that nothing but w2 and w3 comes up, not that both
  // do.
  for (int i = 0; i < 20; ++i) {
    ShopDataWeapon* trial = shop().trialWeapon();
    EXPECT_TRUE(trial == shop().weaponDic.at("w2") || trial == shop().weaponDic.at("w3"));
  }
  // m4 belongs to an activity and m5 is still locked, so neither may be offered.
  for (int i = 0; i < 20; ++i) {
    ShopDataMotorcycle* trial = shop().trialMotor();
    EXPECT_TRUE(trial == shop().motorcycleDic.at("m2") || trial == shop().motorcycleDic.at("m3"));
  }
  shop().SetTrialWeaponIndex(5);
  Reopen();
  EXPECT_EQ(shop().trialWeaponIndex(), 5);
}

TEST_F(ShopTest, StoredSelectionNeedsOwnership) {
  SDKControllerBase::SetString("selected_motorcycle_key", "m2");
  ShopManager::Reset();
  EXPECT_EQ(shop().selectedMotorcycle(), shop().motorcycleDic.at("m1"));
  // Ownership must come before the selection is saved, or the restart would fall back to m1 as
  // above.
  shop().motorcycleDic.at("m2")->Get("gem");
  shop().SetSelectedMotorcycle(shop().motorcycleDic.at("m2"));
  Reopen();
  EXPECT_EQ(shop().selectedMotorcycle()->key, "m2");
}

TEST_F(ShopTest, TrialOnceMarks) {
  ShopDataMotorcycle* m2 = shop().motorcycleDic.at("m2");
  ShopDataWeapon* w2 = shop().weaponDic.at("w2");
  EXPECT_TRUE(GameManager::GetCanTrailOnce(*m2));
  GameManager::SetCanTrailOnce(*m2);
  EXPECT_EQ(GameManager::nowTrailMotorData, m2);
  EXPECT_EQ(GameManager::motorTrialUsedLevels, 1);
  EXPECT_TRUE(GameManager::GetCanTrailOnce(*m2));  // still the current trial item
  GameManager::SetCanTrailOnce(*w2);
  // The first flag ends the motorcycle trial, the second the weapon trial. Once m2 is no longer
  // current its used mark counts, while w2 stays on trial.
  GameManager::ClearTrialData(true, false);
  EXPECT_FALSE(GameManager::GetCanTrailOnce(*m2));
  EXPECT_EQ(GameManager::nowTrailWeaponData, w2);
  GameManager::ClearTrialData(false, true);
  EXPECT_EQ(GameManager::nowTrailWeaponData, nullptr);
  EXPECT_EQ(GameManager::weaponTrialUsedLevels, 0);
}

TEST_F(ShopTest, EachApplicationObjectGetsOneRestoreListener) {
  shop();
  EXPECT_EQ(app->onIapRestored.size(), 1u);
  ShopManager::Reset();
  shop();
  EXPECT_EQ(app->onIapRestored.size(), 1u) << "a rebuilt shop does not listen twice";

  // A later application object, quite possibly at the address of the first, must be heard too.
  const void* old = app;
  // The application goes with its node, so app must not be used until StartApp sets it again.
  engine::DestroyImmediate(&app->node());
  Frames(1);  // its memory goes at the frame's end
  StartApp();
  SCOPED_TRACE(old == app ? "same address" : "new address");
  // The shop registers its listener while being built, so the rebuild has to follow the new
  // application.
  ShopManager::Reset();
  shop();
  EXPECT_EQ(app->onIapRestored.size(), 1u);
}

TEST(ShopPrice, OriginalPriceParsesTheWholeNumber) {
  struct Case {
    const char* price;
    float discount;
    const char* expected;
  };
  // The number is divided by the discount: 1.99 / 0.5 = 3.98. A separator followed by three digits
  // groups thousands, so "1,200" is 1200, while "0,99" is a decimal. With both present the later
  // one is the decimal, so "1.299,50" is 1299.5 and gives 2599. Results use a point and no
  // grouping. Only the first number changes, and text without digits is returned as it is.
  const Case cases[] = {
      {"$1.99", 0.5f, "$3.98"},
      {"free", 0.5f, "free"},
      {"$1,299.00", 0.5f, "$2598"},
      {"1.299,50 €", 0.5f, "2599 €"},
      {"¥1,200", 0.5f, "¥2400"},
      {"US$4.99 (4.99)", 0.5f, "US$9.98 (4.99)"},
      {"0,99 zł", 0.5f, "1.98 zł"},
  };
  for (const Case& c : cases) EXPECT_EQ(ShopData::UndiscountedPrice(c.price, c.discount), c.expected) << c.price;
}

}  // namespace
}  // namespace progression_test

}  // namespace halvik
