// The trial offers of the home page: the level's offer of one item for the next race, its "get" popup on
// returning home after a race with it, and the pair trials (the new-player schedule, and the random pair
// of one mini-game channel).

#include <algorithm>
#include <cstddef>
#include <string>
#include <utility>
#include <vector>

#include "data/world_tables.h"
#include "engine/log.h"
#include "engine/math/vector.h"
#include "engine/node.h"
#include "engine/random.h"
#include "engine/reset_registry.h"
#include "framework/loading_scene.h"
#include "home/motorcycle_scene.h"
#include "home/new_player_trial_panel.h"
#include "home/popup_loader.h"
#include "home/trial_panel.h"
#include "home/weapon_scene.h"
#include "platform/publish_setting.h"
#include "platform/sdk_controller.h"
#include "platform/track_data.h"
#include "progression/game_manager.h"
#include "progression/shop_data.h"
#include "progression/shop_manager.h"
#include "progression/theme_manager.h"
#include "race/game_scene.h"
#include "race/shop_item_at.h"
#include "world/motorcycle_host.h"

namespace halvik {

namespace {

using TrackType = TrackData::TrackType;

// The trial state lives for one application run.
const engine::ResetRegistration kReset("GameSceneTrial", [] {
  // With -1 here, the first level checked in a run is not taken for one already offered.
  GameScene::LastShowTrialLevel = -1;
  GameScene::lastTrialShopData = nullptr;
  GameScene::lastTrialShopDataUseCounter = 0;
});

// The new-player pair by the level number modulo 12: positions in the shop's weapon and motorcycle lists.
struct PairSlot {
  int levelModulo;
  std::size_t weapon;
  std::size_t motor;
};
// From level 8 on, every fourth level matches a row, and the three pairs take turns: 8 % 12 = 8
// gives positions 24 and 20, 12 % 12 = 0 gives 25 and 21, 16 % 12 = 4 gives 26 and 22, and level
// 20 returns to the first row.
constexpr PairSlot kNewPlayerPairs[] = {{8, 24, 20}, {0, 25, 21}, {4, 26, 22}};
constexpr int kNewPlayerFirstLevel = 8;
constexpr int kNewPlayerTrialLevels = 2;
// The random pair of the mini-game channel: from this level number on, for one race.
constexpr int kRandomPairAfterLevel = 5;
constexpr int kRandomPairTrialLevels = 1;

// A uniformly chosen position among the unowned items, in list order; -1 when all are owned.
template <class Item>
int RandomUnowned(const std::vector<Item*>& items) {
  // Holds positions in the full list, so the result indexes the same list the caller passed. With
  // items 0 and 3 of five owned, this becomes {1, 2, 4}, and a draw of 1 returns position 2.
  std::vector<int> unowned;
  for (std::size_t i = 0; i < items.size(); ++i)
    if (!items[i]->getted) unowned.push_back(static_cast<int>(i));
  if (unowned.empty()) return -1;
  // Relies on Range leaving out its upper bound, because size() itself is not a valid index.
  return unowned[static_cast<std::size_t>(engine::Random::Range(0, static_cast<int>(unowned.size())))];
}

// The analytics hook of an accepted or declined level offer, by the item's kind and key.
void TrackTrialItem(const ShopData& item) {
  // The kind is part of the match because keys repeat across kinds: "1008" is both a motorcycle
  // and a weapon here.
  struct KeyHook {
    ShopData::ItemType type;
    const char* key;
    TrackType hook;
  };
  static constexpr KeyHook kHooks[] = {
      {ShopData::ItemType::motor, "1002", TrackType::fearlessTrialTimes},
      {ShopData::ItemType::motor, "1008", TrackType::nitrogenWheelchairTrial},
      {ShopData::ItemType::motor, "1007", TrackType::expeditionTrial},
      {ShopData::ItemType::weapon, "1008", TrackType::bigKnifeTrial},
      {ShopData::ItemType::weapon, "1001", TrackType::bottleTrialTimes},
      {ShopData::ItemType::weapon, "1010", TrackType::sawHammerTrial},
      {ShopData::ItemType::weapon, "1003", TrackType::wolverineClawTrial},
  };
  // The loop runs on after a match, but no kind and key pair appears twice, so at most one hook
  // fires. An item without a row is not tracked.
  for (const KeyHook& entry : kHooks)
    if (entry.type == item.type() && item.key == entry.key) SDKControllerBase::Track(entry.hook);
}

bool InTrialWeaponList(const ShopData& item) {
  // The cast gives null for a motorcycle, which therefore counts as not in the list, as does any
  // item while there is no config.
  const auto* weapon = dynamic_cast<const ShopDataWeapon*>(&item);
  const MainTemplate* config = GameManager::config;
  if (!weapon || !config) return false;
  const auto& list = config->TrialWeaponList;
  return std::find(list.begin(), list.end(), weapon->template_) != list.end();
}

// Any kind other than weapon gets the motorcycle panel.
TrialPanel& OpenTrialPanel(ShopData& item, engine::Node& layer) {
  if (item.type() == ShopData::ItemType::weapon) return WeaponTrialPanel::Create(layer);
  return MotorTrialPanel::Create(layer);
}

// Loads the pair popup and, when it arrives, opens it under `layer` for the two items.
void OpenPairTrial(engine::Node* layer, ShopDataWeapon* weapon, ShopDataMotorcycle* motor, int trialLevels) {
  LoadPopup<NewPlayerTrialPanel, PopupComponent::kCarried>(
      NewPlayerTrialPanel::kLayout, layer, [weapon, motor, trialLevels](NewPlayerTrialPanel& panel, auto handle) {
        // The panel takes over the load handle before Init runs.
        panel.handle = std::move(handle);
        panel.Init(weapon, motor, trialLevels);
      });
}

}  // namespace

// Makes two separate offers: first the random pair, then the level's single item. Every way
// through the second part must end with a host, created either right here or later in the panel's
// callback.
void GameScene::TriggerTrialPanel() {
  hasTrialPanelPopup = false;
  const int level = ThemeManager::Instance().playTimes() + 1;
  const ChannelType channel = PublishSettingData::channelType();
  ShopManager& shop = ShopManager::Instance();

  // The comparison is strict, so level 6 is the first to qualify. A trial already running on
  // either item rules the pair out.
  if (channel == ChannelType::QuarnelWeixinMini && level > kRandomPairAfterLevel && !GameManager::nowTrailMotorData &&
      !GameManager::nowTrailWeaponData) {
    const std::vector<int> pair = ShowTrials();
    // Position -1 means that everything of that kind is owned. The pair is then dropped, even if
    // the other kind still has an unowned item.
    if (pair[0] != -1 && pair[1] != -1)
      OpenPairTrial(vvPopupLayer().get(), shop.weapons[static_cast<std::size_t>(pair[0])],
                    shop.motorcycles[static_cast<std::size_t>(pair[1])], kRandomPairTrialLevels);
  }

  // A missing level counts as one that recommends nothing.
  const RecommendType recommend = currentLevel ? currentLevel->recommend : RecommendType::empty;
  if (LastShowTrialLevel == level || recommend == RecommendType::empty) {
    host = CreateMotorHost(engine::Vector3(0, 0, 0));
    return;
  }

  ShopDataWeapon* trialWeapon = shop.trialWeapon();
  ShopDataMotorcycle* trialMotor = shop.trialMotor();
  // Marked before it is known whether a panel can open, so coming back at the same level takes the
  // early exit above.
  LastShowTrialLevel = level;
  // The recommended kind is preferred and the other one fills in when it is null. On the two
  // channels named here the field is not assigned and keeps its earlier value.
  if (channel != ChannelType::GooglePlay && channel != ChannelType::QuarnelWeixinMini) {
    if (recommend == RecommendType::weapon)
      lastTrialShopData = trialWeapon ? static_cast<ShopData*>(trialWeapon) : trialMotor;
    else if (recommend == RecommendType::motor)
      lastTrialShopData = trialMotor ? static_cast<ShopData*>(trialMotor) : trialWeapon;
  }
  lastTrialShopDataUseCounter = 0;

  ShopData* item = lastTrialShopData;
  engine::Node* layer = vvPopupLayer().get();
  if (!item || !layer) {
    if (item) engine::Log::Error("GameScene: no PopupLayer for the trial offer");
    host = CreateMotorHost(engine::Vector3(0, 0, 0));
    return;
  }
  TrialPanel& panel = OpenTrialPanel(*item, *layer);
  // The item was picked above, so moving the index on does not change the offer being shown.
  if (InTrialWeaponList(*item)) shop.SetTrialWeaponIndex(shop.trialWeaponIndex() + 1);
  panel.SetState(TrialPanel::State::trialAds);
  hasTrialPanelPopup = true;
  HideBottomUI(true);
  panel.SetShopData(item);
  // The host is built in this callback, once the player has answered. The scene is held through a
  // checked reference because it may be gone by then.
  panel.onCallback.Add([self = engine::Ref<GameScene>(this), item](bool isClose) {
    GameScene* scene = self.get();
    if (!scene) return;
    scene->ShowBottomUI();
    TrackTrialItem(*item);
    // A closed offer is forgotten, so no "get" popup follows it. An accepted one stays in the
    // field for TriggerTrialGetPanelOnReturn.
    if (isClose) lastTrialShopData = nullptr;
    scene->host = scene->CreateMotorHost(engine::Vector3(0, 0, 0));
  });
}

void GameScene::TriggerTrialGetPanelOnReturn() {
  ShopData* item = lastTrialShopData;
  engine::Node* layer = vvPopupLayer().get();
  if (!item || !layer) return;
  TrialPanel& panel = OpenTrialPanel(*item, *layer);
  // Beneath any other popup of this visit.
  panel.node().SetAsFirstSibling();
  panel.SetShopData(item);
  panel.SetState(TrialPanel::State::get);
  // The item is captured by value because the shared pointer is cleared first. Either answer
  // clears it, so the popup does not come back for the same offer.
  panel.onCallback.Add([item](bool isClose) {
    lastTrialShopData = nullptr;
    if (isClose) return;
    if (item->type() == ShopData::ItemType::weapon) {
      // The selection is set before the scene change, so it is in place when the next scene loads.
      WeaponScene::selected = dynamic_cast<ShopDataWeapon*>(item);
      LoadingScene::GotoScene("WeaponScene", "LoadingScene");
    } else {
      MotorcycleScene::selected = dynamic_cast<ShopDataMotorcycle*>(item);
      LoadingScene::GotoScene("MotorcycleScene", "LoadingScene");
    }
  });
}

void GameScene::ShowNewPlayerTrial() {
  if (PublishSettingData::channelType() == ChannelType::QuarnelWeixinMini) return;
  const int level = ThemeManager::Instance().playTimes() + 1;
  // Without this floor, level 4 would match the third row, since 4 % 12 = 4.
  if (level < kNewPlayerFirstLevel) return;
  const PairSlot* slot = nullptr;
  for (const PairSlot& candidate : kNewPlayerPairs)
    if (level % 12 == candidate.levelModulo) slot = &candidate;
  if (!slot) return;

  ShopManager& shop = ShopManager::Instance();
  ShopDataWeapon* weapon = ShopItemAt(shop.weapons, slot->weapon, "weapon");
  ShopDataMotorcycle* motor = ShopItemAt(shop.motorcycles, slot->motor, "motorcycle");
  if (!weapon || !motor) return;
  // One match is enough to skip: the pair is not offered while either of its items is already on
  // trial.
  if (GameManager::nowTrailWeaponData == weapon || GameManager::nowTrailMotorData == motor) return;
  OpenPairTrial(vvPopupLayer().get(), weapon, motor, kNewPlayerTrialLevels);
}

std::vector<int> GameScene::ShowTrials() {
  ShopManager& shop = ShopManager::Instance();
  const int weapon = RandomUnowned(shop.weapons);
  const int motor = RandomUnowned(shop.motorcycles);
  // The weapon comes first and the motorcycle second, and TriggerTrialPanel reads them in that
  // order. Each can be -1 independently of the other.
  return {weapon, motor};
}

}  // namespace halvik
