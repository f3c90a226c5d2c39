/*
 * Replaces the base fixture's platform layer with one that records purchases, builds the shop from
 * small tables whose numbers are chosen to be told apart, and hands tests a canvas to open popups
 * on. Rows reach the screens through ShopManager, so the tables and the platform layer must both
 * be in place before its first Instance() call. A test then finds a live popup with Only, presses
 * its buttons and reads its nodes by name, and answers a purchase or video itself. The ShopManager
 * singleton and the EventController events are shared state; the shop is reset in TearDown so that
 * no items pass to the next test.
 */
#pragma once
// A small shop for the home tests: in-memory tables with one item per ability, an exchange row, a root
// canvas holding a "PopupLayer", a platform layer whose purchases the test answers, and helpers to press
// buttons and to finish or abandon a rewarded video.

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "data/feature_tables.h"
#include "engine/node.h"
#include "engine/scene.h"
#include "engine/screen.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "framework/custom_button.h"
#include "framework/halvik_utils.h"
#include "platform/event_controller.h"
#include "progression/game_manager.h"
#include "progression/progression_fixture.h"
#include "progression/shop_manager.h"
#include "support/live_components.h"

namespace halvik {
namespace home_test {

using progression_test::Row;
using progression_test::SetTable;

// Purchases answer at once with `iapOk`, or wait for the test when `iapDeferred`.
class ShopApp : public progression_test::FakeApp {
 public:
  // Read only when a purchase is answered at once; a deferred callback gets whatever result the
  // test passes to it.
  bool iapOk = true;
  bool iapDeferred = false;
  // Product identifiers in the order they were asked for, including purchases that fail or are
  // still waiting.
  std::vector<std::string> bought;
  // Callbacks held back while iapDeferred is set. Nothing here calls or removes them, so the test
  // invokes them itself, for example after closing the popup that asked.
  std::vector<PurchaseCompleted> waiting;
  // The identifier is recorded before any answer, so code run by the callback already finds the
  // purchase in bought.
  void IapBuy(const std::string& productIdentifier, PurchaseCompleted callback) override {
    bought.push_back(productIdentifier);
    if (iapDeferred) {
      waiting.push_back(std::move(callback));
      return;
    }
    callback(iapOk, productIdentifier, "");
  }
};

class HomeFixture : public progression_test::ProgressionFixture {
 protected:
  void SetUp() override {
    ProgressionFixture::SetUp();
    engine::Screen::SetSize(720, 1280);
    // Destroyed immediately so that the base fixture's platform layer and the new one do not exist
    // side by side.
    engine::DestroyImmediate(&app->node());
    shopApp = &engine::Node::Create("platform").Add<ShopApp>();
    shopApp->tag = appTag;
    // The base pointer still refers to the component just destroyed, so it has to be redirected
    // before anything uses it.
    app = shopApp;
    ProgressionServices::application = shopApp;
    // Runs after the swap, so platform calls made through ProgressionServices land on ShopApp.
    GameManager::Init();
    // The items are built as on a channel that sells in-app; their products then come from the one
    // catalogue shipped with the game.
    shopApp->channelValue = HalvikApplication::Channel::android_googleplay;
    // Called for its side effect: the first call creates the singleton, and it must happen while
    // the selling channel is set.
    ShopManager::Instance();
    // The test itself runs on this channel. Calling ShopManager::Reset and then Instance inside a
    // test would rebuild the items under it instead of under the selling one.
    shopApp->channelValue = HalvikApplication::Channel::brackfen_h5;
    engine::Node& canvasNode = engine::Node::Create("Canvas");
    canvasNode.Add<engine::ui::Canvas>();
    // Equal to the screen size set above, so one layout unit is one pixel.
    canvasNode.Add<engine::ui::CanvasScaler>().referenceResolution = {720, 1280};
    popupLayer = &engine::Node::Create("PopupLayer", &canvasNode);
  }
  void TearDown() override {
    // Items point at template rows, so the shop is dropped before the base fixture takes down its
    // own state.
    ShopManager::Reset();
    ProgressionFixture::TearDown();
  }

  void WriteTables() override {
    ProgressionFixture::WriteTables();
    // The 20 starting gems are below every gem price in the item tables (30, 50 and 999), so a gem
    // purchase needs a top-up first. The 100 coins cover each upgrade cost except the 1500 of wa3.
    SetTable<ConstantTemplate>({Row<ConstantTemplate>({{"key", "c1"},
                                                       {"initialGem", "20"},
                                                       {"initialCoin", "100"},
                                                       {"Equipment_unLock_FeaturesLevel", "2"},
                                                       {"Motor_attribute_max", "200"},
                                                       {"Weapon_attribute_max", "50"}})});
    // Ability descriptions @1005 to @1012 and ability names @1013 to @1020 follow the same order,
    // eight apart: @1006 describes Crit and @1014 names it. All items share the name @m, so a test
    // can't tell them apart by name.
    SetTable<StringTemplate>({
        Row<StringTemplate>({{"key", "@15002"}, {"text", "No video"}}),
        Row<StringTemplate>({{"key", "@2013"}, {"text", "MAX"}}),
        Row<StringTemplate>({{"key", "@2014"}, {"text", "Lv.{0}"}}),
        Row<StringTemplate>({{"key", "@2015"}, {"text", "Top level"}}),
        Row<StringTemplate>({{"key", "@2018"}, {"text", "Try the weapon"}}),
        Row<StringTemplate>({{"key", "@2019"}, {"text", "Try the ride"}}),
        Row<StringTemplate>({{"key", "@2020"}, {"text", "On trial"}}),
        Row<StringTemplate>({{"key", "@2021"}, {"text", "All done"}}),
        Row<StringTemplate>({{"key", "@7001"}, {"text", "Power"}}),
        Row<StringTemplate>({{"key", "@8001"}, {"text", "Speed"}}),
        Row<StringTemplate>({{"key", "@1004"}, {"text", "Locked"}}),
        Row<StringTemplate>({{"key", "@1005"}, {"text", "Rob: {0}"}}),
        Row<StringTemplate>({{"key", "@1006"}, {"text", "Crit: {0} x{1}"}}),
        Row<StringTemplate>({{"key", "@1007"}, {"text", "Absorb: {0}"}}),
        Row<StringTemplate>({{"key", "@1008"}, {"text", "Revenge {0}"}}),  // no separator
        Row<StringTemplate>({{"key", "@1009"}, {"text", "Acc: {0} s"}}),
        Row<StringTemplate>({{"key", "@1010"}, {"text", "Fever: {0} s"}}),
        Row<StringTemplate>({{"key", "@1011"}, {"text", "Lucky: {0} and {1}"}}),
        Row<StringTemplate>({{"key", "@1012"}, {"text", "Rebound: {0}: {1}"}}),  // a second ":" in the description
        Row<StringTemplate>({{"key", "@1013"}, {"text", "Rob"}}),
        Row<StringTemplate>({{"key", "@1014"}, {"text", "Crit"}}),
        Row<StringTemplate>({{"key", "@1015"}, {"text", "Absorb"}}),
        Row<StringTemplate>({{"key", "@1016"}, {"text", "Revenge"}}),
        Row<StringTemplate>({{"key", "@1017"}, {"text", "Acc"}}),
        Row<StringTemplate>({{"key", "@1018"}, {"text", "Fever"}}),
        Row<StringTemplate>({{"key", "@1019"}, {"text", "Lucky"}}),
        Row<StringTemplate>({{"key", "@1020"}, {"text", "Rebound"}}),
        Row<StringTemplate>({{"key", "@120002"}, {"text", "Shared"}}),
        Row<StringTemplate>({{"key", "@120007"}, {"text", "Got {0} flags"}}),
        Row<StringTemplate>({{"key", "@30002"}, {"text", "Free"}}),
        Row<StringTemplate>({{"key", "@3030"}, {"text", "OK"}}),
        Row<StringTemplate>({{"key", "@m"}, {"text", "Item"}}),
        Row<StringTemplate>({{"key", "@7027"}, {"text", "Unlocks at level {0}"}}),
        Row<StringTemplate>({{"key", "@7033"}, {"text", "Weapon of the event"}}),
        Row<StringTemplate>({{"key", "@7034"}, {"text", "Ride of the event"}}),
        Row<StringTemplate>({{"key", "@q1"}, {"text", "Rare"}}),
    });
    // The three colour channels differ, so a swapped channel shows.
    SetTable<QualityTemplate>(
        {Row<QualityTemplate>({{"key", "q1"}, {"R", "255"}, {"G", "128"}, {"B", "0"}, {"description", "@q1"}})});
    // In the features columns the leading digit tells the field and the zeros tell the row: 20 is
    // the critical percentage of wa2, 300 the critical value of wa3. A value read from the wrong
    // field or level therefore never matches by chance.
    SetTable<WeaponAttributeTemplate>({
        Row<WeaponAttributeTemplate>({{"key", "wa1"}, {"upgradeCoinCost", "11"}, {"refValue", "10"},
                                      {"features_robValue", "1"}, {"features_criticalPercen", "2"},
                                      {"features_criticalValue", "3"}, {"features_absorbHP", "4"}, {"features_revenge", "5"}}),
        Row<WeaponAttributeTemplate>({{"key", "wa2"}, {"upgradeCoinCost", "22"}, {"refValue", "20"},
                                      {"features_robValue", "10"}, {"features_criticalPercen", "20"},
                                      {"features_criticalValue", "30"}, {"features_absorbHP", "40"}, {"features_revenge", "50"}}),
        Row<WeaponAttributeTemplate>({{"key", "wa3"}, {"upgradeCoinCost", "1500"}, {"refValue", "30"},
                                      {"features_robValue", "100"}, {"features_criticalPercen", "200"},
                                      {"features_criticalValue", "300"}, {"features_absorbHP", "400"}, {"features_revenge", "500"}}),
    });
    // Same scheme as the weapons: 30 can only be luckyCoinUp of ma2. The list has two rows against
    // the weapons' three, so it ends one upgrade sooner.
    SetTable<MotorcycleAttributeTemplate>({
        Row<MotorcycleAttributeTemplate>({{"key", "ma1"}, {"upgradeCoinCost", "10"}, {"refValue", "40"},
                                          {"features_feverDuration", "1"}, {"features_accDuration", "2"},
                                          {"features_luckyCoinUp", "3"}, {"features_luckyMiss", "4"},
                                          {"features_reboundProbability", "5"}, {"features_reboundEffect", "6"}}),
        Row<MotorcycleAttributeTemplate>({{"key", "ma2"}, {"upgradeCoinCost", "20"}, {"refValue", "50"},
                                          {"features_feverDuration", "10"}, {"features_accDuration", "20"},
                                          {"features_luckyCoinUp", "30"}, {"features_luckyMiss", "40"},
                                          {"features_reboundProbability", "50"}, {"features_reboundEffect", "60"}}),
    });
    // Takes the map by value and completes it. Only iapDiscount and getIAPIndex can be chosen by
    // the caller: w1 passes neither and gets 1 and -1, w5 keeps its 0.75 and 0. The other fields
    // set here overwrite what was passed.
    auto weapon = [](std::string key, std::map<std::string, std::string> extra) {
      extra["key"] = key;
      extra["name"] = "@m";
      extra["quality"] = "q1";
      extra["icon"] = "weapon_bat";
      if (!extra.contains("iapDiscount")) extra["iapDiscount"] = "1";
      if (!extra.contains("getIAPIndex")) extra["getIAPIndex"] = "-1";
      extra["attribute"] = "wa1,wa2,wa3";
      return Row<WeaponTemplate>(extra);
    };
    // The rows cover the different ways to get an item: w2 for gems, w3 for three videos, w4
    // in-app while also carrying a gem price, w5 in-app at a discount and from the event.
    SetTable<WeaponTemplate>({
        weapon("w1", {{"features", "None"}}),
        weapon("w2", {{"features", "critical"}, {"getGemPrice", "30"}}),
        weapon("w3", {{"features", "rob"}, {"getAdsTimes", "3"}}),
        weapon("w4", {{"features", "absorbHP"}, {"getIAPIndex", "0"}, {"getGemPrice", "30"}}),
        weapon("w5", {{"features", "revenge"}, {"getIAPIndex", "0"}, {"iapDiscount", "0.75"}, {"activityGet", "true"}}),
    });
    // Unlike the weapon helper, this one sets iapDiscount to 1 even when the caller passes another
    // value.
    auto motor = [](std::string key, std::map<std::string, std::string> extra) {
      extra["key"] = key;
      extra["name"] = "@m";
      extra["quality"] = "q1";
      extra["icon"] = "motor_road_runner";
      extra["iapDiscount"] = "1";
      if (!extra.contains("getIAPIndex")) extra["getIAPIndex"] = "-1";
      extra["attribute"] = "ma1,ma2";
      return Row<MotorcycleTemplate>(extra);
    };
    // m1 and m6 spell the absent ability differently, "None" and "none". m5 has a gem price of 999
    // beside its exchange price of 80, so showing one in place of the other is noticed.
    SetTable<MotorcycleTemplate>({
        motor("m1", {{"capacity", "None"}}),
        motor("m2", {{"capacity", "acc"}, {"getGemPrice", "50"}}),
        motor("m3", {{"capacity", "fever"}, {"getAdsTimes", "2"}}),
        motor("m4", {{"capacity", "lucky"}}),
        motor("m5", {{"capacity", "rebound"}, {"activityGet", "true"}, {"getGemPrice", "999"}}),
        motor("m6", {{"capacity", "none"}}),
    });
    // The four prices (60, 80, 5 and 10) all differ, so the amount taken tells which offer was
    // bought. The weapon and the motorcycle are the two items marked activityGet.
    SetTable<ActivityExchangeTemplate>({Row<ActivityExchangeTemplate>({{"key", "x1"},
                                                                       {"weapon", "w5"},
                                                                       {"weaponPrice", "60"},
                                                                       {"motor", "m5"},
                                                                       {"motorPrice", "80"},
                                                                       {"coinReward", "1000"},
                                                                       {"coinPrice", "5"},
                                                                       {"gemReward", "50"},
                                                                       {"gemPrice", "10"}})});
    // Ties the tables together by key: a new item needs its own row and an entry in the matching
    // Shop_ list. w4 is both a shop item and the trial weapon.
    SetTable<MainTemplate>({Row<MainTemplate>({{"key", "1001"},
                                               {"newyearLottery", "ny1"},
                                               {"constant", "c1"},
                                               {"themes", "tl1"},
                                               {"activityChallenge", "ac1"},
                                               {"activityExchange", "x1"},
                                               {"TrialWeapon", "w4"},
                                               {"Shop_Weapon", "w1,w2,w3,w4,w5"},
                                               {"Shop_Motorcycle", "m1,m2,m3,m4,m5,m6"},
                                               {"ChallengeBossTheme", "tA,tB"}})});
  }

  // An unknown key throws from at(). The reference is good only until ShopManager::Reset.
  static ShopDataWeapon& Weapon(const std::string& key) { return *ShopManager::Instance().weaponDic.at(key); }
  static ShopDataMotorcycle& Motor(const std::string& key) { return *ShopManager::Instance().motorcycleDic.at(key); }

  // Lets layouts and sprites that were asked for arrive.
  void Settle() { Frames(2); }

  // Throws on none as well as on several, so a popup opened twice fails the test too. An exception
  // is used because the fatal gtest assertions can't be used in a function that returns a value.
  template <class T>
  static T& Only() {
    auto live = Live<T>();
    if (live.size() != 1) throw std::runtime_error("expected one live popup, found " + std::to_string(live.size()));
    return *live.front();
  }
  // The exception names the missing node, where dereferencing null would bring down the whole test
  // run.
  static engine::Node& Child(engine::Component& owner, const std::string& name) {
    engine::Node* node = HalvikUtils::FindNodeInAllChildren(&owner.node(), name);
    if (!node) throw std::runtime_error("no node " + name);
    return *node;
  }
  // Invokes the button's event directly, with no pointer input or hit test, so it also works on a
  // hidden or covered button; check Shown where visibility matters. The named node must carry the
  // CustomButton itself.
  static void Click(engine::Component& owner, const std::string& name) { Child(owner, name).Get<CustomButton>()->onClick.Invoke(); }
  static std::string TextOf(engine::Component& owner, const std::string& name) {
    return Child(owner, name).Get<engine::ui::Text>()->text();
  }
  // Looks at the node's own flag only: a node under a hidden parent still counts as shown.
  static bool Shown(engine::Component& owner, const std::string& name) { return Child(owner, name).activeSelf(); }

  // The rewarded video in progress ends: watched to the end (reward, then close) or closed early.
  static void FinishVideo() {
    // The reward has to come first, because a close with no reward before it is exactly what
    // CloseVideoEarly sends for an abandoned video.
    EventController::rewardVideoWatchOverEvent.Invoke(true);
    EventController::adsVideoCloseEvent.Invoke();
  }
  static void CloseVideoEarly() { EventController::adsVideoCloseEvent.Invoke(); }

  // The same object as the base fixture's app, kept under its own type so tests can reach the
  // purchase fields. Its node owns it.
  ShopApp* shopApp = nullptr;
  // Belongs to the canvas node; null until SetUp has run.
  engine::Node* popupLayer = nullptr;
};

}  // namespace home_test
}  // namespace halvik
