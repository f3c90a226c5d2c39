#pragma once
// Every shop item of the build's shop lists, the selected motorcycle and weapon, and the offer picks
// (discount, purchasable, trial, recommendation). A lazy single instance built after GameManager::Init.

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/object.h"
#include "progression/shop_data.h"

namespace halvik {

class HalvikApplication;

class ShopManager {
 public:
  static ShopManager& Instance();
  static bool HasInstance() { return instance_ != nullptr; }
  // Drops the instance (tests); the next Instance() builds it again from the store.
  static void Reset();

  std::vector<ShopDataMotorcycle*> motorcycles;
  std::map<std::string, ShopDataMotorcycle*> motorcycleDic;
  std::vector<ShopDataWeapon*> weapons;
  std::map<std::string, ShopDataWeapon*> weaponDic;

  ShopDataMotorcycle* selectedMotorcycle() const { return mSelectedMotorcycle; }
  void SetSelectedMotorcycle(ShopDataMotorcycle* item);
  ShopDataWeapon* selectedWeapon() const { return mSelectedWeapon; }
  void SetSelectedWeapon(ShopDataWeapon* item);

  ShopDataMotorcycle* discountMotorcycle() const;
  ShopDataWeapon* discountWeapon() const;
  ShopDataMotorcycle* purchasableMotorcycle() const;
  ShopDataWeapon* purchasableWeapon() const;
  ShopDataMotorcycle* trialMotor() const;
  ShopDataWeapon* trialWeapon() const;
  ShopDataMotorcycle* recommendMotor() const;
  ShopDataWeapon* recommendWeapon() const;
  int trialWeaponIndex() const;
  void SetTrialWeaponIndex(int value);

  void OnWatchMotorAds();
  void OnWatchWeaponAds();

  // Read by the race scene.
  ShopDataWeapon* mSelectedWeapon = nullptr;
  ShopDataMotorcycle* mSelectedMotorcycle = nullptr;

 private:
  ShopManager();
  template <class Item>
  static Item* Discount(const std::vector<Item*>& items);
  template <class Item>
  static Item* Purchasable(const std::vector<Item*>& items);
  template <class Item>
  static Item* RandomAfter(const std::vector<Item*>& items, const Item* selected);

  std::vector<std::unique_ptr<ShopData>> owned_;
  static inline std::unique_ptr<ShopManager> instance_;
  // The application object the restore listener was added to; a handle, so a later object at the same
  // address is not taken for it.
  static inline engine::Ref<HalvikApplication> restoreApp_;
};

}  // namespace halvik
