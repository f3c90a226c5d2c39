/*
 * Builds the items for both shop lists from the configuration, restores the stored selections, and
 * answers which item to offer next. The constructor fills the lists and key maps first, because
 * the selection lookup searches those maps. The manager owns the items, while the public lists,
 * maps and selection hold plain pointers that end with it. Ad and purchase-restore events come
 * back here through listeners, and the offer picks only read state and leave granting to the
 * items.
 */
#include "progression/shop_manager.h"

#include <algorithm>

#include "data/equipment_tables.h"
#include "data/world_tables.h"
#include "engine/log.h"
#include "engine/prefs.h"
#include "engine/random.h"
#include "platform/halvik_application.h"
#include "platform/sdk_controller.h"
#include "progression/game_manager.h"
#include "progression/progression_services.h"

namespace halvik {

// The instance is assigned only after the constructor returns, so nothing that runs during
// construction may call Instance().
ShopManager& ShopManager::Instance() {
  if (!instance_) {
    instance_.reset(new ShopManager());
  }
  return *instance_;
}

// Destroys the items too, so pointers taken from the lists, maps or selection must not be kept
// across this call.
void ShopManager::Reset() {
  instance_.reset();
}

namespace {

// Turns table rows into items, skipping null rows and repeated keys. The item index is the list
// size at that moment rather than the row position, so skipped rows leave no gap: rows A, null, A,
// B give A index 0 and B index 1.
template <class Item, class Row>
void Build(const std::vector<const Row*>& rows, std::vector<std::unique_ptr<ShopData>>& owned,
           std::vector<Item*>& list, std::map<std::string, Item*>& dic, ShopManager& manager,
           void (ShopManager::*onWatch)()) {
  for (std::size_t i = 0; i < rows.size(); ++i) {
    if (!rows[i]) {
      engine::Log::Error("ShopManager: shop list entry " + std::to_string(i) + " names no row");
      continue;
    }
    if (dic.contains(rows[i]->key)) {
      engine::Log::Error("ShopManager: shop row key \"" + rows[i]->key + "\" repeats; the later row is left out");
      continue;
    }
    auto item = std::make_unique<Item>(*rows[i], static_cast<int>(list.size()));
    // The manager may be captured by reference because it owns the item that holds this listener.
    item->onWatchAds.Add([&manager, onWatch] { (manager.*onWatch)(); });
    list.push_back(item.get());
    dic.emplace(rows[i]->key, item.get());
    // Ownership moves last, since the raw pointers for the list and map are taken from item before
    // it is emptied. The object itself stays at the same address.
    owned.push_back(std::move(item));
  }
}

template <class Item>
Item* StoredSelection(const std::map<std::string, Item*>& dic, const char* storeKey) {
  auto it = dic.find(SDKControllerBase::GetString(storeKey, ""));
  return it == dic.end() ? nullptr : it->second;
}

}  // namespace

ShopManager::ShopManager() {
  // Without a configuration the instance stays empty, and no restore listener is added, until
  // Reset lets it be built again.
  const MainTemplate* config = GameManager::config;
  if (!config) {
    engine::Log::Error("ShopManager: built before GameManager::Init");
    return;
  }
  Build(config->Shop_MotorcycleList, owned_, motorcycles, motorcycleDic, *this, &ShopManager::OnWatchMotorAds);
  ShopDataMotorcycle* motor = StoredSelection(motorcycleDic, "selected_motorcycle_key");
  // A stored choice counts only while the item exists and is owned; otherwise the first list entry
  // is selected and stored. With an empty list the lookup has already given null, and the else
  // branch keeps it.
  if ((!motor || !motor->getted) && !motorcycles.empty()) SetSelectedMotorcycle(motorcycles.front());
  else mSelectedMotorcycle = motor;

  Build(config->Shop_WeaponList, owned_, weapons, weaponDic, *this, &ShopManager::OnWatchWeaponAds);
  ShopDataWeapon* weapon = StoredSelection(weaponDic, "selected_weapon_key");
  if ((!weapon || !weapon->getted) && !weapons.empty()) SetSelectedWeapon(weapons.front());
  else mSelectedWeapon = weapon;

  if (motorcycles.empty() || weapons.empty()) engine::Log::Error("ShopManager: a shop list is empty");

  HalvikApplication* app = ProgressionServices::application;
  // The listener captures no manager and looks up instance_ on each call, so it survives Reset and
  // serves the next instance. Comparing against restoreApp_ stops a rebuilt manager from adding a
  // second listener to the same application, which would deliver each restore twice.
  if (app && restoreApp_.get() != app) {
    restoreApp_ = engine::Ref<HalvikApplication>(app);
    app->onIapRestored.Add([](std::string productIdentifier, std::string receipt) {
      if (!instance_) return;
      for (auto& item : instance_->owned_) item->OnIapRestored(productIdentifier, receipt);
    });
  }
}

// Null is accepted: it clears the selection and stores an empty key.
void ShopManager::SetSelectedMotorcycle(ShopDataMotorcycle* item) {
  mSelectedMotorcycle = item;
  SDKControllerBase::SetString("selected_motorcycle_key", item ? item->key : std::string());
  engine::Prefs::Save();
}

void ShopManager::SetSelectedWeapon(ShopDataWeapon* item) {
  mSelectedWeapon = item;
  SDKControllerBase::SetString("selected_weapon_key", item ? item->key : std::string());
  engine::Prefs::Save();
}

template <class Item>
Item* ShopManager::Discount(const std::vector<Item*>& items) {
  for (Item* item : items)
    if (!item->getted && item->unlock() && item->iapDiscount < 1 && item->getIAPIndex > 0) return item;
  return nullptr;
}

// Returns the first affordable item in list order, not the cheapest. With 100 gems and prices 150,
// 80 and 60, the item at 80 is returned. A price of 0 means no gem offer, not a free item.
template <class Item>
Item* ShopManager::Purchasable(const std::vector<Item*>& items) {
  int gems = GameManager::gem();
  for (Item* item : items)
    if (!item->getted && item->unlock() && item->getGemPrice > 0 && item->getGemPrice <= gems) return item;
  return nullptr;
}

// Collects the unowned, unlocked, non-activity items behind the selected one and draws one of
// them. It returns null if the selection is null, is not in the list, or has no such item after
// it.
template <class Item>
Item* ShopManager::RandomAfter(const std::vector<Item*>& items, const Item* selected) {
  auto start = std::find(items.begin(), items.end(), selected);
  std::vector<Item*> choices;
  if (start != items.end()) {
    for (auto it = start + 1; it != items.end(); ++it)
      if (!(*it)->getted && (*it)->unlock() && !(*it)->activityGet) choices.push_back(*it);
  }
  if (choices.empty()) return nullptr;
  // The index stays in bounds only if Range leaves out its upper bound.
  return choices[static_cast<std::size_t>(engine::Random::Range(0, static_cast<int>(choices.size())))];
}

ShopDataMotorcycle* ShopManager::discountMotorcycle() const { return Discount(motorcycles); }
ShopDataWeapon* ShopManager::discountWeapon() const { return Discount(weapons); }
ShopDataMotorcycle* ShopManager::purchasableMotorcycle() const { return Purchasable(motorcycles); }
ShopDataWeapon* ShopManager::purchasableWeapon() const { return Purchasable(weapons); }

ShopDataMotorcycle* ShopManager::trialMotor() const { return RandomAfter(motorcycles, mSelectedMotorcycle); }

// Prefers the configured weapon at the stored trial index. If the index is out of range, or that
// weapon is absent from the shop, owned or still locked, it falls back to a random later weapon.
ShopDataWeapon* ShopManager::trialWeapon() const {
  const MainTemplate* config = GameManager::config;
  int index = trialWeaponIndex();
  if (config && index >= 0 && index < static_cast<int>(config->TrialWeaponList.size())) {
    const WeaponTemplate* row = config->TrialWeaponList[static_cast<std::size_t>(index)];
    auto it = row ? weaponDic.find(row->key) : weaponDic.end();
    if (it == weaponDic.end()) {
      engine::Log::Error("ShopManager: trial weapon " + std::to_string(index) + " is not in the weapon shop");
    } else if (!it->second->getted && it->second->unlock()) {
      return it->second;
    }
  }
  return RandomAfter(weapons, mSelectedWeapon);
}

// Searches the whole list, whereas recommendWeapon starts just behind the selected weapon and
// returns the nearest match.
ShopDataMotorcycle* ShopManager::recommendMotor() const {
  for (ShopDataMotorcycle* item : motorcycles)
    if (!item->getted && item->unlock() && !item->activityGet) return item;
  return nullptr;
}

ShopDataWeapon* ShopManager::recommendWeapon() const {
  auto start = std::find(weapons.begin(), weapons.end(), mSelectedWeapon);
  if (start == weapons.end()) return nullptr;
  for (auto it = start + 1; it != weapons.end(); ++it)
    if (!(*it)->getted && (*it)->unlock() && !(*it)->activityGet) return *it;
  return nullptr;
}

int ShopManager::trialWeaponIndex() const { return SDKControllerBase::GetInt("__trialWeaponIndex__", 0); }

void ShopManager::SetTrialWeaponIndex(int value) {
  SDKControllerBase::SetInt("__trialWeaponIndex__", value);
  engine::Prefs::Save();
}

// The ad event does not say which item fired, so the whole list is checked. The test for a
// positive ad count matters: without it, an item needing 0 ads with 0 watched would be granted at
// once.
void ShopManager::OnWatchMotorAds() {
  for (ShopDataMotorcycle* item : motorcycles)
    if (!item->getted && item->getAdsTimes > 0 && item->watchAdsTimes >= item->getAdsTimes) item->Get("ad");
}

void ShopManager::OnWatchWeaponAds() {
  for (ShopDataWeapon* item : weapons)
    if (!item->getted && item->getAdsTimes > 0 && item->watchAdsTimes >= item->getAdsTimes) item->Get("ad");
}

}  // namespace halvik
