// The garage item panel: which block, buttons and columns each state of an item shows; buying with gems,
// videos and in-app purchases, succeeding and failing; upgrading with coins (the balance read at the
// press) and by video; the trial and unlock videos; and the chosen item kept across a reopen of the store.
#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

#include "engine/prefs.h"
#include "engine/ui/layout.h"
#include "home/home_fixture.h"
#include "home/shop_motor_item_property_page.h"
#include "home/shop_weapon_item_property_page.h"
#include "platform/publish_setting.h"
#include "platform/sdk_controller.h"

namespace halvik {
namespace {

// The buttons ShownButtons looks for. A button missing from this list could appear on the panel
// without failing a set comparison. The names ending in _3 are separate nodes, used when an item
// offers gems, videos and a trial side by side.
const char* const kButtons[] = {"Play",     "CoinUpgrade", "AdsUpgrade", "IapBuy",   "GemBuy",
                                "AdsBuy",   "AdsTrial",    "GemBuy_3",   "AdsBuy_3", "AdsTrial_3"};

// Tests put one weapon into a known state with Item, open a panel on it with Panel, click nodes by
// name, then check the item, the balances, the shown nodes and the events logged in raised.
class GarageItemPanelTest : public home_test::HomeFixture {
 protected:
  void TearDown() override {
    // The panels go before the shop whose items they follow.
    for (ShopItemPropertyPage* panel : engine::Scenes::FindAll<ShopItemPropertyPage>(true))
      engine::DestroyImmediate(&panel->node());
    // These pointers are static and outlive a test. Left set, they would make the next test see an
    // item on trial.
    GameManager::nowTrailWeaponData = nullptr;
    GameManager::nowTrailMotorData = nullptr;
    PublishSettingData::Reset();
    HomeFixture::TearDown();
  }

  // Listeners are attached before SetShopData so that no event of the panel goes unlogged. The
  // frame at the end lets the panel draw the item, so callers can read nodes straight away. The
  // listeners capture the fixture, which is why TearDown destroys leftover panels while it still
  // exists.
  ShopWeaponItemPropertyPage& Panel(ShopData& item) {
    ShopWeaponItemPropertyPage& panel = ShopWeaponItemPropertyPage::Create(popupLayer);
    panel.onGemBuyFailed.Add([this] { raised.push_back("gems short"); });
    panel.onGemBuyOK.Add([this] { raised.push_back("bought"); });
    panel.onAdsBuyOK.Add([this] { raised.push_back("videos bought"); });
    panel.onWeaponTrail.Add([this] { raised.push_back("trial"); });
    panel.onUpgraded.Add([this](ShopData*) { raised.push_back("upgraded"); });
    panel.onClickPlay.Add([this] { raised.push_back("play"); });
    panel.SetShopData(&item);
    Frames(1);
    return panel;
  }
  // A weapon of the shop made into the state a case asks for; it is sold for nothing until told.
  ShopDataWeapon& Item(const std::function<void(ShopDataWeapon&)>& state) {
    ShopDataWeapon& item = Weapon("w2");
    // Only the field in memory is reset. A purchase made earlier in the same test stays saved
    // under the item's id, so a test that buys the weapon repeatedly has to delete that record
    // itself.
    item.getted = false;
    item.level = 1;
    item.OnLevelUpdate();
    item.getGemPrice = item.getAdsTimes = 0;
    // Index 0 is a valid in-app product, so "not sold in-app" has to be -1. A discount factor of 1
    // means full price.
    item.getIAPIndex = -1;
    item.iapDiscount = 1;
    item.unlockLevel = 0;
    item.activityGet = false;
    // Marks the trial as used, so no trial button appears unless the case calls Untried, which
    // deletes this same key.
    SDKControllerBase::SetInt("TrailOnce_" + item.id, 1);
    // Runs last so that the case overrides the defaults above. A case that changes the level must
    // call OnLevelUpdate itself, as the call above was made for level 1.
    state(item);
    return item;
  }
  static void Untried(ShopData& item) { engine::Prefs::DeleteKey("TrailOnce_" + item.id); }
  // Reaches an exact balance by adding or spending the difference: from 11, asking for 5000 adds
  // 4989. An equal balance makes no call at all.
  void SetCoins(int coins) {
    const int now = GameManager::coin();
    if (coins > now) GameManager::AddCoin(coins - now, "test");
    if (coins < now) GameManager::ReduceCoin(now - coins, "test");
  }
  void SetGems(int gems) {
    const int now = GameManager::gem();
    if (gems > now) GameManager::AddGem(gems - now, "test");
    if (gems < now) GameManager::ReduceGem(now - gems, "test");
  }
  // Returns a set, so a comparison fails on an extra button as well as on a missing one, whatever
  // their order in the layout.
  static std::set<std::string> ShownButtons(ShopItemPropertyPage& panel) {
    std::set<std::string> shown;
    for (const char* name : kButtons)
      if (Shown(panel, name)) shown.insert(name);
    return shown;
  }
  static engine::ui::GridLayoutGroup& Grid(ShopItemPropertyPage& panel) {
    return *Child(panel, "buttons").Get<engine::ui::GridLayoutGroup>();
  }
  // Counts since the log began, not since the last click, so tests compare it with a value taken
  // before the press.
  int Videos() const { return Count("gt_ad_button_click"); }

  // Short names of the panel events in the order they were raised. It gathers over all panels of a
  // test, so a loop that checks it for each case clears it first.
  std::vector<std::string> raised;
};

// Ownership is expected to win over the level lock, the event block and the trial. Each case
// rebuilds the same weapon and opens a new panel, so the order of the cases does not matter.
TEST_F(GarageItemPanelTest, EachStateShowsItsBlockButtonsAndColumns) {
  enum class Block { buttons, locked, activity };
  struct Case {
    const char* name;
    std::function<void(ShopDataWeapon&)> state;
    // The coins decide between the two upgrade buttons. The level 1 upgrade costs 11, so 11 coins
    // show CoinUpgrade and 10 show AdsUpgrade; at the top level neither appears, even with 5000
    // coins.
    int coins;
    Block block;
    // Buttons, columns and spacing are compared only when the expected block is Block::buttons. In
    // the locked and event cases these values are not read.
    std::set<std::string> buttons;
    int columns;
    float spacing;
  };
  // Three columns with negative spacing are expected only when gems, videos and an untried trial
  // are offered together. An in-app item hides its gem price, so it shows three buttons from the
  // ordinary set and stays at two columns.
  const Case cases[] = {
      {"owned at its top level", [](ShopDataWeapon& w) { w.getted = true; w.level = 3; w.OnLevelUpdate(); }, 5000,
       Block::buttons, {"Play"}, 2, 50},
      {"owned, coins equal to the upgrade cost", [](ShopDataWeapon& w) { w.getted = true; }, 11, Block::buttons,
       {"Play", "CoinUpgrade"}, 2, 50},
      {"owned, coins one short", [](ShopDataWeapon& w) { w.getted = true; }, 10, Block::buttons, {"Play", "AdsUpgrade"},
       2, 50},
      {"equipped and on trial is still owned", [](ShopDataWeapon& w) { w.getted = true; GameManager::nowTrailWeaponData = &w; },
       11, Block::buttons, {"Play", "CoinUpgrade"}, 2, 50},
      {"sold for gems, trial used", [](ShopDataWeapon& w) { w.getGemPrice = 30; }, 0, Block::buttons, {"GemBuy"}, 2, 50},
      {"sold for videos, trial used", [](ShopDataWeapon& w) { w.getAdsTimes = 3; }, 0, Block::buttons, {"AdsBuy"}, 2, 50},
      {"gems, videos and an untried trial",
       [](ShopDataWeapon& w) { w.getGemPrice = 30; w.getAdsTimes = 3; Untried(w); }, 0, Block::buttons,
       {"GemBuy_3", "AdsBuy_3", "AdsTrial_3"}, 3, -72},
      {"in-app, videos and an untried trial",
       [](ShopDataWeapon& w) { w.getIAPIndex = 0; w.getGemPrice = 30; w.getAdsTimes = 3; Untried(w); }, 0,
       Block::buttons, {"AdsTrial", "IapBuy", "AdsBuy"}, 2, 50},
      {"in-app only", [](ShopDataWeapon& w) { w.getIAPIndex = 0; }, 0, Block::buttons, {"IapBuy"}, 2, 50},
      {"on trial now, not owned",
       [](ShopDataWeapon& w) { w.getGemPrice = 30; GameManager::nowTrailWeaponData = &w; }, 0, Block::buttons,
       {"GemBuy", "AdsTrial"}, 2, 50},
      {"locked below its level", [](ShopDataWeapon& w) { w.getGemPrice = 30; w.unlockLevel = 5; }, 0, Block::locked, {},
       2, 50},
      {"won only in the event", [](ShopDataWeapon& w) { w.getGemPrice = 30; w.activityGet = true; }, 0, Block::activity,
       {}, 2, 50},
      {"won in the event and owned", [](ShopDataWeapon& w) { w.activityGet = true; w.getted = true; }, 11,
       Block::buttons, {"Play", "CoinUpgrade"}, 2, 50},
      {"locked but owned", [](ShopDataWeapon& w) { w.unlockLevel = 5; w.getted = true; w.level = 3; w.OnLevelUpdate(); },
       0, Block::buttons, {"Play"}, 2, 50},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Set before the panel is made, because the panel picks its upgrade button from the balance
    // when it draws.
    SetCoins(c.coins);
    ShopDataWeapon& item = Item(c.state);
    ShopWeaponItemPropertyPage& panel = Panel(item);
    EXPECT_EQ(Shown(panel, "buttons"), c.block == Block::buttons);
    EXPECT_EQ(Shown(panel, "attributes"), c.block == Block::buttons);
    EXPECT_EQ(Shown(panel, "lockedNode"), c.block == Block::locked);
    EXPECT_EQ(Shown(panel, "activityLockNode"), c.block == Block::activity);
    if (c.block == Block::buttons) {
      EXPECT_EQ(ShownButtons(panel), c.buttons);
      EXPECT_EQ(Grid(panel).constraint, engine::ui::GridLayoutGroup::Constraint::FixedColumnCount);
      EXPECT_EQ(Grid(panel).constraintCount, c.columns);
      EXPECT_EQ(Grid(panel).spacing.x, c.spacing);
    }
    if (c.block == Block::locked) {
      // Levels are stored from zero and shown from one: an unlockLevel of 5 reads as level 6.
      EXPECT_EQ(TextOf(panel, "unlockDescription"), "Unlocks at level 6");
    }
    if (c.block == Block::activity) {
      EXPECT_EQ(TextOf(panel, "activityDescription"), "Weapon of the event");
    }
    // The next case uses the same weapon, which would otherwise still count as on trial.
    GameManager::nowTrailWeaponData = nullptr;
    engine::Destroy(panel.node());
    Frames(1);
  }
}

TEST_F(GarageItemPanelTest, TextsOfTheShownStateFollowTheItem) {
  // Enough for the level 2 upgrade, so the coin button with its cost is the one drawn.
  SetCoins(5000);
  ShopDataWeapon& owned = Item([](ShopDataWeapon& w) { w.getted = true; w.level = 2; w.OnLevelUpdate(); });
  ShopWeaponItemPropertyPage& panel = Panel(owned);
  EXPECT_EQ(TextOf(panel, "quality"), "Rare");
  EXPECT_EQ(TextOf(panel, "attrName"), "Power");
  EXPECT_EQ(TextOf(panel, "attrValue"), "20");
  EXPECT_EQ(TextOf(panel, "upgradeCoinCount"), "22");
  // The bar fills over several frames. Its final value is the weapon's power over the bar's
  // maximum, 20 / 50 = 0.4.
  Frames(30);
  EXPECT_NEAR(Child(panel, "attrFill").Get<engine::ui::Image>()->fillAmount(), 20.0f / 50.0f, 1e-3);
  const engine::Color banner = Child(panel, "title").Get<engine::ui::Image>()->color();
  EXPECT_NEAR(banner.g, 128.0f / 255.0f, 1e-3);

  engine::Destroy(panel.node());
  Frames(1);
  // Gems, videos and an untried trial together bring up the _3 buttons. The price of 1500 is
  // shortened to 1.5K, and one watched video out of three reads 1/3.
  ShopDataWeapon& sold = Item([](ShopDataWeapon& w) { w.getGemPrice = 1500; w.getAdsTimes = 3; w.watchAdsTimes = 1; Untried(w); });
  ShopWeaponItemPropertyPage& three = Panel(sold);
  // The label of a _3 button is found by position: it is the fourth child. Reordering the children
  // of these buttons breaks this lookup.
  EXPECT_EQ(Child(three, "GemBuy_3").Child(3)->Get<engine::ui::Text>()->text(), "1.5K");
  EXPECT_EQ(Child(three, "AdsBuy_3").Child(3)->Get<engine::ui::Text>()->text(), "1/3");
  EXPECT_EQ(TextOf(three, "gemCount"), "1.5K");
  // The video buttons name their placements; the trial's does not.
  EXPECT_EQ(Child(three, "AdsBuy").Get<CustomButton>()->adTrack, eAdsTag::reward_shop_weapon);
  // Placements are checked on hidden buttons too. AdsUpgrade and Unlock are not shown for this
  // item, so their placement must not depend on the state drawn.
  EXPECT_EQ(Child(three, "AdsBuy_3").Get<CustomButton>()->adTrack, eAdsTag::reward_shop_weapon);
  EXPECT_EQ(Child(three, "AdsUpgrade").Get<CustomButton>()->adTrack, eAdsTag::reward_shop_weapon_upgrade);
  EXPECT_EQ(Child(three, "Unlock").Get<CustomButton>()->adTrack, eAdsTag::reward_shop_weapon_unlock);
  EXPECT_EQ(Child(three, "AdsTrial").Get<CustomButton>()->adTrack, eAdsTag::none);
}

TEST_F(GarageItemPanelTest, TheInAppDiscountLabelTruncatesTheSinglePrecisionPercentage) {
  // 0.75f is exact, so 1 - 0.75 gives 25 percent. 0.8f lies slightly above 0.8, so 1 - 0.8f is
  // about 0.19999999, times 100 about 19.999998, and truncation leaves 19. Rounding, or working in
  // decimal, would give 20 and fail the last case.
  struct Case {
    float discount;
    bool block;
    const char* label;
  } cases[] = {{1.0f, false, ""}, {0.75f, true, "-25%"}, {0.8f, true, "-19%"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.discount);
    ShopDataWeapon& item = Item([&](ShopDataWeapon& w) { w.getIAPIndex = 0; w.iapDiscount = c.discount; });
    ShopWeaponItemPropertyPage& panel = Panel(item);
    // The discount block and the plain price exclude each other; a factor of exactly 1 selects the
    // plain price.
    EXPECT_EQ(Shown(panel, "discount"), c.block);
    EXPECT_EQ(Shown(panel, "iapPrice"), !c.block);
    if (c.block) {
      EXPECT_EQ(TextOf(panel, "discountDesc"), c.label);
      EXPECT_EQ(TextOf(panel, "discountPrice"), item.iapPrice());
      EXPECT_EQ(TextOf(panel, "originalPrice"), item.originalIapPrice());
    } else {
      EXPECT_EQ(TextOf(panel, "iapPrice"), item.iapPrice());
    }
    engine::Destroy(panel.node());
    Frames(1);
  }
}

TEST_F(GarageItemPanelTest, QuarnelWeixinMiniNeverShowsLevelLocksOrEventBlocks) {
  // The channel has to be in place before a panel draws, since it changes which block the panel
  // chooses. TearDown resets it for the next test.
  PublishSettingSO settings;
  settings.channelType = ChannelType::QuarnelWeixinMini;
  PublishSettingData::Use(settings);
  // The same two states that give the locked and event blocks in the table test above. On this
  // channel both fall through to the ordinary buttons, and with the trial used only the gem button
  // is left.
  for (auto state : {std::function<void(ShopDataWeapon&)>([](ShopDataWeapon& w) { w.getGemPrice = 30; w.unlockLevel = 5; }),
                     std::function<void(ShopDataWeapon&)>([](ShopDataWeapon& w) { w.getGemPrice = 30; w.activityGet = true; })}) {
    ShopWeaponItemPropertyPage& panel = Panel(Item(state));
    EXPECT_FALSE(Shown(panel, "lockedNode"));
    EXPECT_FALSE(Shown(panel, "activityLockNode"));
    EXPECT_EQ(ShownButtons(panel), std::set<std::string>{"GemBuy"});
    engine::Destroy(panel.node());
    Frames(1);
  }
}

TEST_F(GarageItemPanelTest, GemsBuyAtThePriceAndNotBelowIt) {
  struct Case {
    int gems;
    bool bought;
  } cases[] = {{30, true}, {29, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.gems);
    raised.clear();
    ShopDataWeapon& item = Item([](ShopDataWeapon& w) { w.getGemPrice = 30; });
    // Item clears ownership in memory only; the first round's purchase was saved under this id and
    // would otherwise carry into the second.
    engine::Prefs::DeleteKey(item.id);
    SetGems(c.gems);
    // With no coins, the bought weapon must offer the video upgrade after the purchase, which
    // fixes the button set expected below.
    SetCoins(0);
    ShopWeaponItemPropertyPage& panel = Panel(item);
    Click(panel, "GemBuy");
    EXPECT_EQ(item.getted, c.bought);
    EXPECT_EQ(GameManager::gem(), c.bought ? 0 : c.gems);
    // Exactly one event per press: a refused purchase raises only the shortage, and the 29 gems
    // stay untouched.
    EXPECT_EQ(raised, std::vector<std::string>{c.bought ? "bought" : "gems short"});
    if (c.bought) {
      EXPECT_EQ(Last("gt_cost_coins")->Param("method"), "shop_buy_weapon");
      EXPECT_EQ(ShopManager::Instance().selectedWeapon(), &item);
      // Ownership changes during the click, but the buttons follow at the panel's next frame.
      Frames(1);
      EXPECT_EQ(ShownButtons(panel), (std::set<std::string>{"Play", "AdsUpgrade"}));
    }
    engine::Destroy(panel.node());
    Frames(1);
  }
}

// The first purchase's guide is done once the purchase is; a kill right after the grant was saved must
// not bring the guide back.
TEST_F(GarageItemPanelTest, TheFirstBuyGuideIsSavedWithThePurchase) {
  // The guide must still be open, or the finger hint would not be there and the test would prove
  // nothing.
  ASSERT_TRUE(GameManager::guideFirstBuy());
  ShopDataWeapon& item = Item([](ShopDataWeapon& w) { w.getGemPrice = 30; });
  SetGems(30);
  ShopWeaponItemPropertyPage& panel = Panel(item);
  ASSERT_TRUE(panel.gemBuyFingerHint);
  bool savedWithGrant = false;
  // This listener runs inside the click, at the moment of the grant. If the guide were marked done
  // only after the listeners returned, guideFirstBuy would still be true here.
  item.onGetted.Add([&](ShopData*, std::string) {
    // The grant has just been saved; what a restart would read now:
    engine::Prefs::Close();
    savedWithGrant = engine::Prefs::GetInt(item.id) == 1 && !GameManager::guideFirstBuy();
  });
  Click(panel, "GemBuy");
  // The flag starts false, so this also fails when the listener was never called.
  EXPECT_TRUE(savedWithGrant);
  EXPECT_FALSE(GameManager::guideFirstBuy());
  EXPECT_FALSE(panel.gemBuyFingerHint);
}

TEST_F(GarageItemPanelTest, VideosCountTowardTheItemAndTheLastOneBuysItOnce) {
  ShopDataWeapon& item = Item([](ShopDataWeapon& w) { w.getAdsTimes = 3; });
  ShopWeaponItemPropertyPage& panel = Panel(item);
  Click(panel, "AdsBuy");
  CloseVideoEarly();
  EXPECT_EQ(item.watchAdsTimes, 0) << "a video closed early counts nothing";
  // The count reads 1/3, 2/3, 3/3, and ownership may change only on the third video.
  for (int watched = 1; watched <= 3; ++watched) {
    Click(panel, "AdsBuy");
    FinishVideo();
    EXPECT_EQ(TextOf(panel, "adsTimes"), std::to_string(watched) + "/3");
    EXPECT_EQ(item.getted, watched == 3);
  }
  // One entry in the log shows that neither the early close nor the first two videos raised the
  // purchase event.
  EXPECT_EQ(raised, std::vector<std::string>{"videos bought"});
}

TEST_F(GarageItemPanelTest, InAppPurchasesGrantOnlyWhenPaid) {
  // The failing round comes first, because it leaves the weapon unsold and without a saved record
  // for the paying round.
  for (bool ok : {false, true}) {
    SCOPED_TRACE(ok);
    ShopDataWeapon& item = Item([](ShopDataWeapon& w) { w.getIAPIndex = 0; });
    shopApp->iapOk = ok;
    ShopWeaponItemPropertyPage& panel = Panel(item);
    Click(panel, "IapBuy");
    // The product is requested in both rounds; only the answer set in iapOk differs.
    EXPECT_EQ(shopApp->bought.back(), item.iapId());
    EXPECT_EQ(item.getted, ok);
    EXPECT_EQ(engine::Prefs::GetInt(item.id), ok ? 1 : 0);
    Frames(1);
    EXPECT_EQ(Shown(panel, "Play"), ok);
    engine::Destroy(panel.node());
    Frames(1);
  }
}

TEST_F(GarageItemPanelTest, CoinUpgradesPayTheCostReadAtThePress) {
  SetCoins(11);
  ShopDataWeapon& item = Item([](ShopDataWeapon& w) { w.getted = true; });
  ShopWeaponItemPropertyPage& panel = Panel(item);
  ASSERT_TRUE(Shown(panel, "CoinUpgrade"));
  Click(panel, "CoinUpgrade");
  EXPECT_EQ(item.level, 2);
  EXPECT_EQ(GameManager::coin(), 0);
  EXPECT_EQ(Last("gt_cost_coins")->Param("method"), "shop_weapon_upgrade");
  EXPECT_EQ(raised, std::vector<std::string>{"upgraded"});
  Frames(1);
  // The next upgrade costs 22 and the balance is 0, so the video button takes the place of the
  // coin button.
  EXPECT_EQ(ShownButtons(panel), (std::set<std::string>{"Play", "AdsUpgrade"}));

  // The balance drops after the button was drawn: the press spends nothing and the panel redraws.
  SetCoins(22);
  // Asks for a redraw by hand, so that the panel draws the coin button for a balance exactly equal
  // to the cost of 22.
  panel.isDataDirty = true;
  Frames(1);
  ASSERT_TRUE(Shown(panel, "CoinUpgrade"));
  // No frame runs between this change and the click, so the button drawn for 22 coins is still
  // there when the balance is 21.
  SetCoins(21);
  Click(panel, "CoinUpgrade");
  EXPECT_EQ(item.level, 2);
  EXPECT_EQ(GameManager::coin(), 21);
  // No redraw is requested here: the refused press has to mark the panel itself.
  Frames(1);
  EXPECT_EQ(ShownButtons(panel), (std::set<std::string>{"Play", "AdsUpgrade"}));
}

TEST_F(GarageItemPanelTest, VideoUpgradesNeedAWatchedVideo) {
  // Without coins the video button is the upgrade offered, and the final check shows that this
  // route costs nothing.
  SetCoins(0);
  ShopDataWeapon& item = Item([](ShopDataWeapon& w) { w.getted = true; });
  ShopWeaponItemPropertyPage& panel = Panel(item);
  Click(panel, "AdsUpgrade");
  CloseVideoEarly();
  EXPECT_EQ(item.level, 1);
  Click(panel, "AdsUpgrade");
  FinishVideo();
  EXPECT_EQ(item.level, 2);
  EXPECT_EQ(raised, std::vector<std::string>{"upgraded"});
  EXPECT_EQ(GameManager::coin(), 0);
}

TEST_F(GarageItemPanelTest, EachTrialPressAsksForOneVideoAndTheTrialItemsButtonIsInert) {
  ShopDataWeapon& item = Item([](ShopDataWeapon& w) { w.getGemPrice = 30; Untried(w); });
  ShopWeaponItemPropertyPage& panel = Panel(item);
  // Redraws repeatedly before the press. If drawing added another click listener each time, one
  // press would ask for several videos.
  for (int redraw = 0; redraw < 3; ++redraw) {
    panel.isDataDirty = true;
    Frames(1);
  }
  const int before = Videos();
  Click(panel, "AdsTrial");
  EXPECT_EQ(Videos(), before + 1);
  FinishVideo();
  EXPECT_EQ(GameManager::nowTrailWeaponData, &item);
  EXPECT_EQ(raised, std::vector<std::string>{"trial"});
  Frames(1);
  // The trial button stays visible as a label: its text replaces the video picture, and its image
  // is darkened to half.
  EXPECT_TRUE(Shown(panel, "AdsTrial"));
  EXPECT_TRUE(Shown(panel, "trailAdsText"));
  EXPECT_FALSE(Shown(panel, "trailAdsImage"));
  EXPECT_EQ(TextOf(panel, "trailAdsText"), "On trial");
  EXPECT_NEAR(Child(panel, "trailImage").Get<engine::ui::Image>()->color().r, 0.5f, 1e-3);
  Click(panel, "AdsTrial");
  EXPECT_EQ(Videos(), before + 1) << "the item on trial asks for no video";
}

TEST_F(GarageItemPanelTest, AWatchedUnlockVideoOpensTheItemForGood) {
  ShopDataWeapon& item = Item([](ShopDataWeapon& w) { w.getGemPrice = 30; w.unlockLevel = 5; });
  ShopWeaponItemPropertyPage& panel = Panel(item);
  ASSERT_TRUE(Shown(panel, "lockedNode"));
  Click(panel, "Unlock");
  CloseVideoEarly();
  Frames(1);
  // The lock must survive a video closed early; only a finished one opens the item.
  EXPECT_TRUE(Shown(panel, "lockedNode"));
  Click(panel, "Unlock");
  FinishVideo();
  Frames(1);
  EXPECT_FALSE(Shown(panel, "lockedNode"));
  EXPECT_EQ(ShownButtons(panel), std::set<std::string>{"GemBuy"});
  // The unlock is recorded under the item's key, while trials and ownership are recorded under its
  // id.
  EXPECT_TRUE(SDKControllerBase::HasKey("ShopDataUnlock_" + item.key));
}

TEST_F(GarageItemPanelTest, PlayEndsTheTrialOfItsKindAndTellsTheGarage) {
  ShopDataWeapon& item = Item([](ShopDataWeapon& w) { w.getted = true; });
  GameManager::nowTrailWeaponData = &item;
  // A trial of the other kind runs at the same time, to show that playing with a weapon leaves the
  // motorcycle trial alone.
  GameManager::nowTrailMotorData = &Motor("m2");
  ShopWeaponItemPropertyPage& panel = Panel(item);
  Click(panel, "Play");
  EXPECT_EQ(GameManager::nowTrailWeaponData, nullptr);
  EXPECT_EQ(GameManager::nowTrailMotorData, &Motor("m2"));
  EXPECT_EQ(raised, std::vector<std::string>{"play"});
}

// Buying selects the item for the race; the choice and the ownership are read back from the store.
TEST_F(GarageItemPanelTest, TheBoughtItemStaysEquippedAcrossAReopenOfTheStore) {
  ShopDataMotorcycle& motor = Motor("m2");
  // The motorcycle keeps the terms the fixture gave it, so this balance has to cover its gem
  // price.
  SetGems(50);
  ShopMotorItemPropertyPage& panel = ShopMotorItemPropertyPage::Create(popupLayer);
  panel.SetShopData(&motor);
  Frames(1);
  EXPECT_EQ(TextOf(panel, "attrName"), "Speed");
  Click(panel, "GemBuy");
  ASSERT_EQ(ShopManager::Instance().selectedMotorcycle(), &motor);
  engine::Destroy(panel.node());
  Frames(1);

  // The shop is dropped before the store is reopened, so the next Instance has to rebuild the
  // selection from saved data and not from memory.
  ShopManager::Reset();
  Reopen();
  ShopManager& shop = ShopManager::Instance();
  ASSERT_NE(shop.selectedMotorcycle(), nullptr);
  // Compared by key, because motor belongs to the shop that was reset and must not be used any
  // more.
  EXPECT_EQ(shop.selectedMotorcycle()->key, "m2");
  EXPECT_TRUE(shop.selectedMotorcycle()->getted);
}

}  // namespace
}  // namespace halvik
