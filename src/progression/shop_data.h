/*
 * Models one purchasable item as a shared base plus a typed layer over its table row. The base
 * holds ownership, progress and offer terms, and reports changes through three events. The class
 * template ties an item to a row and caches the attribute row for the current level, and the two
 * concrete classes add only their row types and item type. Because that attribute row is cached, a
 * level change must be followed by OnLevelUpdate before attribute or upgradeCoinCost is read.
 */
#pragma once
// A motorcycle or weapon the player can own: ownership, upgrade level, ads watched toward it, the early
// unlock by an advertisement and its prices, mirrored in the preference store.

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>

#include "data/enum_names.h"
#include "engine/event.h"

namespace halvik {

class QualityTemplate;
class MotorcycleTemplate;
class MotorcycleAttributeTemplate;
class WeaponTemplate;
class WeaponAttributeTemplate;

class ShopData {
 public:
  enum class ItemType { weapon = 0, motor = 1 };

  // The defaults keep an item out of the paid offers: ShopManager asks for a discount below 1, an
  // IAP index above 0 and a gem price above 0, and its ad check needs a required ad count above 0.
  struct Fields {
    std::string key;
    int index = 0;
    const QualityTemplate* quality = nullptr;
    float iapDiscount = 1;
    int getIAPIndex = -1;
    int getGemPrice = 0;
    int getAdsTimes = 0;
    int unlockLevel = 0;
    int maxLevel = 1;
    bool activityGet = false;
  };

  virtual ~ShopData();
  // ShopManager's lists and maps point at the item itself, so an item keeps one identity and is
  // not copied.
  ShopData(const ShopData&) = delete;
  ShopData& operator=(const ShopData&) = delete;

  engine::Event<ShopData*, std::string> onGetted;
  engine::Event<ShopData*> onUpgraded;
  engine::Event<> onWatchAds;
  int index = 0;
  std::string id;
  std::string key;
  const QualityTemplate* quality = nullptr;
  bool activityGet = false;
  int unlockLevel = 0;
  int getGemPrice = 0;
  int getIAPIndex = -1;
  float iapDiscount = 1;
  int getAdsTimes = 0;
  int watchAdsTimes = 0;
  bool getted = false;
  int level = 1;
  int maxLevel = 1;

  virtual ItemType type() const = 0;
  virtual int upgradeCoinCost() const = 0;
  virtual void OnLevelUpdate() = 0;
  virtual std::string name() const = 0;
  virtual std::string nameMax() const = 0;

  bool AdsUnlock() const { return adsUnlock_; }
  void SetAdsUnlock(bool value);
  bool unlock() const;
  void Get(const std::string& method);
  void Upgrade(const std::string& site);
  void WatchAds();
  bool isMaxLevel() const { return level == maxLevel; }
  std::string iapId() const;
  std::string iapPrice() const;
  std::string originalIapPrice() const;
  void OnIapRestored(const std::string& productIdentifier, const std::string& receipt);

  // The price text with its number divided by `discount`; unchanged when no number is found.
  static std::string UndiscountedPrice(const std::string& price, float discount);

 protected:
  ShopData(ItemType itemType, const Fields& fields);
  std::string FormatName(const std::string& templateName, const std::string& levelText) const;

 private:
  bool adsUnlock_ = false;
};

template <>
struct EnumMembers<ShopData::ItemType> {
  // These numbers repeat the ItemType values and must change together with them.
  static constexpr std::array<EnumMember, 2> list{{{"weapon", 0}, {"motor", 1}}};
};

template <class T, class A>
class ShopDataGenericity : public ShopData {
 public:
  // Points at the row passed to the constructor, so that row must outlive the item.
  const T* template_ = nullptr;
  const A* attribute = nullptr;
  const A* maxAttribute = nullptr;

  const T& templateRow() const { return *template_; }
  int upgradeCoinCost() const override { return attribute ? attribute->upgradeCoinCost : 0; }
  // Levels count from 1 and list positions from 0. With five rows, level 3 picks position 2, level
  // 9 is clamped to 5 and picks position 4, and level 0 picks position 0. An empty list gives
  // null, which upgradeCoinCost turns into 0.
  void OnLevelUpdate() override {
    const auto& list = template_->attributeList;
    attribute = list.empty() ? nullptr : list[static_cast<std::size_t>(std::clamp(level, 1, static_cast<int>(list.size())) - 1)];
  }
  std::string name() const override;
  std::string nameMax() const override;

 protected:
  ShopDataGenericity(ItemType itemType, const Fields& fields, const T& row) : ShopData(itemType, fields), template_(&row) {
    // During construction this runs the version in this class, not one from a further derived
    // class. It must follow the setting of template_, which it reads.
    OnLevelUpdate();
    maxAttribute = row.attributeList.empty() ? nullptr : row.attributeList.back();
  }
};

class ShopDataMotorcycle : public ShopDataGenericity<MotorcycleTemplate, MotorcycleAttributeTemplate> {
 public:
  ShopDataMotorcycle(const MotorcycleTemplate& row, int index);
  ItemType type() const override { return ItemType::motor; }
};

class ShopDataWeapon : public ShopDataGenericity<WeaponTemplate, WeaponAttributeTemplate> {
 public:
  ShopDataWeapon(const WeaponTemplate& row, int index);
  ItemType type() const override { return ItemType::weapon; }
};

}  // namespace halvik
