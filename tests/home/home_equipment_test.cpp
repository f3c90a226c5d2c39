// The home page's equipment operations on the race scene built from its scene file: the splash coins and
// the desktop reward paid once, the vehicle rebuilt after a change, the recommendation popups' close with
// and without the item got, the level-upgrade callback, the quick-upgrade cards filled with what is
// really mounted, and the road stamps forwarded on stamp themes only.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/equipment_tables.h"
#include "data/world_tables.h"
#include "engine/node.h"
#include "engine/prefs.h"
#include "engine/scene.h"
#include "framework/halvik_utils.h"
#include "home/game_property_panel.h"
#include "home/item_change_box.h"
#include "platform/publish_setting.h"
#include "platform/sdk_controller.h"
#include "progression/game_manager.h"
#include "progression/shop_manager.h"
#include "race/challenge_boss_panel.h"
#include "race/game_scene.h"
#include "race/race_flow_fixture.h"
#include "world/driver.h"
#include "world/game_world_map.h"
#include "world/motorcycle.h"
#include "world/motorcycle_host.h"
#include "world/stamp_map_renderer.h"

namespace halvik {
namespace {

class HomeEquipmentTest : public RaceFlowFixture {
 protected:
  void SetUp() override {
    RaceFlowFixture::SetUp();
    ClearKeys();
    SetPlayTimes(0);
    GameManager::splashPageGetCoinCount = 0;
  }
  void TearDown() override {
    LeaveScene();
    GameManager::splashPageGetCoinCount = 0;
    ChallengeBossPanel::CurBossThemeTemplate = nullptr;
    ChallengeBossPanel::CurLevelTemplate = nullptr;
    PublishSettingData::Reset();
    ClearKeys();
    RaceFlowFixture::TearDown();
  }
  static void ClearKeys() {
    engine::Prefs::DeleteKey("OnClickDesktop");
    engine::Prefs::Save();
  }
  void LeaveScene() {
    engine::Scenes::Register("Empty", [](engine::Scene&) {});
    engine::Scenes::Load("Empty");
    Frames(2);
  }
  // The quick-upgrade panel on the home page; made here when the build-up did not make one.
  static GamePropertyPanel& Panel(GameScene& game) {
    if (!game.gamePropertyPanel) {
      GameScene* g = &game;
      game.gamePropertyPanel = &GamePropertyPanel::Create(
          game.vvHomePage().get(), [g](ShopDataWeapon* w, ShopDataMotorcycle* m) { g->OnLevelUpgrade(w, m); },
          [g](ShopDataWeapon* w) { g->OnRecommendWeapon(w); }, [g](ShopDataMotorcycle* m) { g->OnRecommendMotor(m); });
    }
    return *game.gamePropertyPanel;
  }
  // The player's vehicles on the track.
  static int Hosts(GameScene& game) {
    int count = 0;
    for (const auto& player : game.vvMapRoot_GameWorldMap()->players())
      if (auto* racer = dynamic_cast<Motorcycle*>(player.get()); racer && racer->isHost()) ++count;
    return count;
  }
  // The recommendation popup once its layout has arrived.
  template <class Box>
  Box* WaitForBox(GameScene& game) {
    for (int i = 0; i < 60; ++i) {
      if (Box* box = game.vvPopupLayer()->GetInChildren<Box>()) return box;
      Frames(1);
    }
    return nullptr;
  }
  // An item of the shop list other than `not`, owned or not as asked.
  template <class Item>
  static Item* Another(const std::vector<Item*>& items, const Item* not_, bool owned) {
    for (Item* item : items)
      if (item != not_ && item->getted == owned && item->template_->attributeList.size() >= 2) return item;
    return nullptr;
  }
};

// The coins banked on the splash page are paid at the end of the first frame and then forgotten: a
// later load pays nothing, and nothing is paid when none were banked. The bank is empty by the time the
// wallet announces the payment, so nothing that reacts to it can pay the coins a second time.
TEST_F(HomeEquipmentTest, SplashCoinsArePaidOnceAndOnlyWhenBanked) {
  struct Case {
    const char* name;
    int banked;
  };
  for (const Case& c : {Case{"none banked", 0}, Case{"coins banked", 120}}) {
    SCOPED_TRACE(c.name);
    std::vector<int> bankAtPayment;
    auto token = GameManager::onCoinChanged.Add(
        [&bankAtPayment](int) { bankAtPayment.push_back(GameManager::splashPageGetCoinCount); });
    const int before = GameManager::coin();
    GameManager::splashPageGetCoinCount = c.banked;
    GameScene& game = Build();
    (void)game;
    Frames(2);
    EXPECT_EQ(GameManager::coin(), before + c.banked);
    EXPECT_EQ(GameManager::splashPageGetCoinCount, 0);
    EXPECT_EQ(bankAtPayment, c.banked > 0 ? std::vector<int>{0} : std::vector<int>{});

    engine::Scenes::Load("GameScene");
    Frames(3);
    EXPECT_EQ(GameManager::coin(), before + c.banked) << "a second load pays nothing";
    GameManager::onCoinChanged.Remove(token);
    LeaveScene();
  }
}

// The desktop shortcut pays 50 gems once; the mark that hides the button is on disk with the gems (the
// store reopened without a further save holds both), and every later load keeps the button hidden.
TEST_F(HomeEquipmentTest, DesktopRewardIsPaidOnceAndTheButtonStaysHidden) {
  PublishSettingSO settings;
  settings.channelType = ChannelType::FacebookMini;
  PublishSettingData::Use(settings);
  GameScene& game = Build();
  ASSERT_TRUE(game.vvDesktopBtn());
  EXPECT_TRUE(game.vvDesktopBtn()->activeSelf());
  const int before = GameManager::gem();

  GameSceneTestAccess::PressDesktop(game);
  EXPECT_EQ(GameManager::gem(), before + 50);
  EXPECT_FALSE(game.vvDesktopBtn()->activeSelf());

  // A kill now: what was not saved is lost.
  engine::Prefs::Close();
  EXPECT_EQ(engine::Prefs::GetInt("OnClickDesktop"), 1);
  EXPECT_EQ(GameManager::gem(), before + 50);

  engine::Scenes::Load("GameScene");
  Frames(3);
  GameScene* next = GameScene::current();
  ASSERT_NE(next, nullptr);
  ASSERT_TRUE(next->vvDesktopBtn());
  EXPECT_FALSE(next->vvDesktopBtn()->activeSelf());
  EXPECT_EQ(GameManager::gem(), before + 50);
}

// Every rebuild leaves exactly one player's vehicle: the old one is gone at once, the new one stands at
// the origin with the explosion on it and the sound played. A change from a home popup also puts the
// selected item on the panel's matching card.
TEST_F(HomeEquipmentTest, RebuildsReplaceTheVehicleAndShowTheSelectedItem) {
  struct Case {
    const char* name;
    int changed;  // -1: a plain rebuild; 0: a motorcycle changed; 1: a weapon changed
  };
  for (const Case& c : {Case{"rebuild", -1}, Case{"motorcycle changed", 0}, Case{"weapon changed", 1}}) {
    SCOPED_TRACE(c.name);
    GameScene& game = Build();
    GamePropertyPanel& panel = Panel(game);
    ShopManager& shop = ShopManager::Instance();
    ShopDataMotorcycle* motor = shop.mSelectedMotorcycle;
    ShopDataWeapon* weapon = shop.mSelectedWeapon;
    if (c.changed == 0) {
      motor = Another(shop.motorcycles, motor, false);
      ASSERT_NE(motor, nullptr);
      shop.mSelectedMotorcycle = motor;
    }
    if (c.changed == 1) {
      weapon = Another(shop.weapons, weapon, false);
      ASSERT_NE(weapon, nullptr);
      shop.mSelectedWeapon = weapon;
    }
    panel.SetDataWeapon(nullptr, false, nullptr, false);
    engine::Ref<MotorcycleHost> old = game.host;
    sounds.clear();

    if (c.changed < 0)
      game.RefreshHost();
    else
      GameSceneTestAccess::HomeEquipmentChanged(game, c.changed == 1);

    EXPECT_FALSE(old) << "the old vehicle is destroyed at once";
    ASSERT_TRUE(game.host);
    EXPECT_EQ(Hosts(game), 1);
    EXPECT_NEAR(game.host->node().position().x, 0.0f, 0.05f);
    EXPECT_EQ(game.host->motorTemplate(), motor->template_);
    EXPECT_EQ(game.host->driver()->weapon(), weapon->template_);
    engine::Node* explode = HalvikUtils::FindNodeByName(&game.host->node(), "Explode");
    ASSERT_NE(explode, nullptr);
    EXPECT_NEAR((explode->localPosition() - engine::Vector3(0.2f, 1, -0.6f)).magnitude(), 0.0f, 1e-4f);
    EXPECT_EQ(Sounded("1013"), 1);
    // The rebuild fills both cards with what is mounted; a change puts the selected item on its card.
    EXPECT_EQ(panel.shopDataMotorcycle, motor);
    EXPECT_EQ(panel.shopDataWeapon, weapon);

    Frames(130);
    EXPECT_EQ(HalvikUtils::FindNodeByName(&game.host->node(), "Explode"), nullptr) << "gone after 2 s";
    LeaveScene();
    ShopManager::Reset();
  }
}

// A recommendation popup hides the home page until it closes; closed with the item got, the item is
// selected (on disk), goes on its card and on the vehicle (the motorcycle rebuilds the vehicle, the weapon
// goes to the rider); closed without it, nothing changes but the home page coming back.
TEST_F(HomeEquipmentTest, RecommendationCloseEquipsOnlyAnItemNowOwned) {
  struct Case {
    const char* name;
    bool weapon;
    bool got;
  };
  for (const Case& c : {Case{"motorcycle got", false, true}, Case{"motorcycle not got", false, false},
                        Case{"weapon got", true, true}, Case{"weapon not got", true, false}}) {
    SCOPED_TRACE(c.name);
    GameScene& game = Build();
    GamePropertyPanel& panel = Panel(game);
    ShopManager& shop = ShopManager::Instance();
    ShopDataMotorcycle* motorBefore = shop.mSelectedMotorcycle;
    ShopDataWeapon* weaponBefore = shop.mSelectedWeapon;
    ShopDataMotorcycle* motor = c.weapon ? nullptr : Another(shop.motorcycles, motorBefore, false);
    ShopDataWeapon* weapon = c.weapon ? Another(shop.weapons, weaponBefore, false) : nullptr;
    ASSERT_TRUE(motor || weapon);
    engine::Ref<MotorcycleHost> old = game.host;

    ItemChangeBox* box = nullptr;
    if (c.weapon) {
      game.OnRecommendWeapon(weapon);
      box = WaitForBox<WeaponChangeBox>(game);
    } else {
      game.OnRecommendMotor(motor);
      box = WaitForBox<MotorChangeBox>(game);
    }
    ASSERT_NE(box, nullptr);
    EXPECT_FALSE(game.vvHomePage()->activeSelf());
    if (c.got) (c.weapon ? static_cast<ShopData*>(weapon) : motor)->getted = true;
    box->OnPressClose();
    Frames(1);

    EXPECT_TRUE(game.vvHomePage()->activeSelf());
    ASSERT_TRUE(game.host);
    EXPECT_EQ(Hosts(game), 1);
    Driver* rider = game.host->driver();
    ASSERT_NE(rider, nullptr);
    if (!c.got) {
      EXPECT_EQ(shop.mSelectedMotorcycle, motorBefore);
      EXPECT_EQ(shop.mSelectedWeapon, weaponBefore);
      EXPECT_EQ(game.host.get(), old.get()) << "the vehicle stays";
      EXPECT_EQ(game.host->motorTemplate(), motorBefore->template_);
      EXPECT_EQ(rider->weapon(), weaponBefore->template_);
    } else if (c.weapon) {
      EXPECT_EQ(shop.mSelectedWeapon, weapon);
      EXPECT_EQ(engine::Prefs::GetString("selected_weapon_key"), weapon->key);
      EXPECT_EQ(panel.shopDataWeapon, weapon);
      EXPECT_EQ(game.host.get(), old.get()) << "a weapon does not rebuild the vehicle";
      EXPECT_EQ(rider->weapon(), weapon->template_);
      EXPECT_EQ(rider->weaponAttribute(), weapon->attribute);
    } else {
      EXPECT_EQ(shop.mSelectedMotorcycle, motor);
      EXPECT_EQ(engine::Prefs::GetString("selected_motorcycle_key"), motor->key);
      EXPECT_EQ(panel.shopDataMotorcycle, motor);
      EXPECT_FALSE(old) << "the old vehicle is destroyed at once";
      EXPECT_EQ(game.host->motorTemplate(), motor->template_);
    }
    LeaveScene();
    ShopManager::Reset();
  }
}

// The level-upgrade callback puts the item's new level on the vehicle in place: the motorcycle's
// attribute row or the rider's weapon row, with the level-up effect on the vehicle and its sound.
TEST_F(HomeEquipmentTest, LevelUpgradeAppliesTheNewLevelToTheVehicle) {
  for (bool isWeapon : {false, true}) {
    SCOPED_TRACE(isWeapon ? "weapon" : "motorcycle");
    GameScene& game = Build();
    ShopManager& shop = ShopManager::Instance();
    ShopDataMotorcycle* motor = shop.mSelectedMotorcycle;
    ShopDataWeapon* weapon = shop.mSelectedWeapon;
    ShopData& item = isWeapon ? static_cast<ShopData&>(*weapon) : *motor;
    ASSERT_LT(item.level, item.maxLevel);
    engine::Ref<MotorcycleHost> vehicle = game.host;
    const auto* motorRow = vehicle->attribute();
    const auto* weaponRow = vehicle->driver()->weaponAttribute();
    item.level += 1;
    item.OnLevelUpdate();
    sounds.clear();

    if (isWeapon)
      game.OnLevelUpgrade(weapon, nullptr);
    else
      game.OnLevelUpgrade(nullptr, motor);

    ASSERT_TRUE(vehicle);
    EXPECT_EQ(game.host.get(), vehicle.get()) << "the vehicle is not rebuilt";
    if (isWeapon) {
      EXPECT_NE(vehicle->driver()->weaponAttribute(), weaponRow);
      EXPECT_EQ(vehicle->driver()->weaponAttribute(), weapon->attribute);
      EXPECT_EQ(vehicle->attribute(), motorRow);
    } else {
      EXPECT_NE(vehicle->attribute(), motorRow);
      EXPECT_EQ(vehicle->attribute(), motor->attribute);
      EXPECT_EQ(vehicle->driver()->weaponAttribute(), weaponRow);
    }
    EXPECT_NE(HalvikUtils::FindNodeByName(&vehicle->node(), "levelup"), nullptr);
    EXPECT_EQ(Sounded("1013"), 1);
    LeaveScene();
    ShopManager::Reset();
  }
}

// Building the vehicle puts the items really mounted on the quick-upgrade cards, each lent item with
// its trial mark, so the panel never offers to upgrade what is only lent.
TEST_F(HomeEquipmentTest, VehicleBuildFillsTheCardsWithTheMountedItemsAndTrialMarks) {
  struct Case {
    const char* name;
    int playTimes;
    int trialOfferMotor;  // shop position lent by the trial offer, -1: none
    int nowWeapon;        // shop position lent by GameManager's trial weapon, -1: none
    int motor, weapon;    // expected shop positions, -1: the selected item, not on trial
  };
  const Case cases[] = {
      {"selected items", 0, -1, -1, -1, -1},
      {"early levels lend both", 2, -1, -1, 13, 23},
      {"trial weapon", 0, -1, 5, -1, 5},
      {"trial offer motorcycle", 0, 4, -1, 4, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetPlayTimes(c.playTimes);
    ShopManager& shop = ShopManager::Instance();
    if (c.trialOfferMotor >= 0)
      GameScene::lastTrialShopData = shop.motorcycles.at(static_cast<std::size_t>(c.trialOfferMotor));
    if (c.nowWeapon >= 0) GameManager::nowTrailWeaponData = shop.weapons.at(static_cast<std::size_t>(c.nowWeapon));
    GameScene& game = Build();
    GamePropertyPanel& panel = Panel(game);
    panel.SetDataWeapon(nullptr, false, nullptr, false);

    game.RefreshHost();

    ShopDataMotorcycle* motor =
        c.motor < 0 ? shop.mSelectedMotorcycle : shop.motorcycles.at(static_cast<std::size_t>(c.motor));
    ShopDataWeapon* weapon = c.weapon < 0 ? shop.mSelectedWeapon : shop.weapons.at(static_cast<std::size_t>(c.weapon));
    EXPECT_EQ(panel.shopDataMotorcycle, motor);
    EXPECT_EQ(panel.isMotorTrial, c.motor >= 0);
    EXPECT_EQ(panel.shopDataWeapon, weapon);
    EXPECT_EQ(panel.isWeaponTrial, c.weapon >= 0);
    ASSERT_TRUE(game.host);
    EXPECT_EQ(game.host->motorTemplate(), motor->template_);
    EXPECT_EQ(game.host->driver()->weapon(), weapon->template_);
    LeaveScene();
    ResetStatics();
    ShopManager::Reset();
  }
}

// On a theme that keeps road marks the scene carries the mark map and every ground contact reaches it
// unchanged; on other themes there is neither; the forwarder goes with the scene.
TEST_F(HomeEquipmentTest, GroundContactsReachTheMarkMapOnStampThemesOnly) {
  auto firstLevel = [](const ThemeTemplate& theme) -> const LevelTemplate* {
    for (const LevelTemplate* level : theme.levelList)
      if (level->type != LevelType::boss) return level;
    return nullptr;
  };
  for (bool stamps : {true, false}) {
    SCOPED_TRACE(stamps ? "stamp theme" : "plain theme");
    const ThemeTemplate* theme = nullptr;
    for (const ThemeTemplate* row : ThemeTemplate::Lis())
      if (row->enableStamp == stamps && firstLevel(*row)) {
        theme = row;
        break;
      }
    ASSERT_NE(theme, nullptr);
    ChallengeBossPanel::CurBossThemeTemplate = theme;
    ChallengeBossPanel::CurLevelTemplate = firstLevel(*theme);
    GameScene::sceneMode = Mode::challenge_boss;
    const std::size_t listeners = Motorcycle::onStepGround.size();

    GameScene& game = Build();
    StampMapRenderer* map = game.node().Get<StampMapRenderer>();
    EXPECT_EQ(map != nullptr, stamps);
    EXPECT_EQ(game.stampMapRenderer.get(), map);
    EXPECT_EQ(Motorcycle::onStepGround.size(), listeners + (stamps ? 1 : 0));
    if (map) {
      const int queued = map->mStampBufferCount;
      Motorcycle::onStepGround.Invoke(engine::Vector3(1, 0, 10), engine::Vector3(2, 0, 12), 6, "tire");
      ASSERT_EQ(map->mStampBufferCount, queued + 1);
      const StampMapRenderer::StampInfo& stamp = map->mStamps[static_cast<std::size_t>(queued)];
      EXPECT_EQ(stamp.p1, engine::Vector2(1, 10));
      EXPECT_EQ(stamp.p2, engine::Vector2(2, 12));
      EXPECT_EQ(stamp.size, 6);
      EXPECT_TRUE(stamp.brush);
    }

    LeaveScene();
    EXPECT_EQ(Motorcycle::onStepGround.size(), listeners) << "the forwarder is removed at the teardown";
    ResetStatics();
  }
}

}  // namespace
}  // namespace halvik
