/*
 * Holds the shop state of one motorcycle or weapon: ownership, level, watched ads and unlocking.
 * The constructor combines the design row with the stored progress, and later changes are stored
 * before their events fire. Prices and product ids are looked up in the platform's catalogue at
 * each call, so they are empty while no platform runs. The templates at the end bind this shared
 * behaviour to the two row types.
 */
#include "progression/shop_data.h"

#include <algorithm>
#include <cctype>
#include <string>

#include "data/equipment_tables.h"
#include "engine/log.h"
#include "engine/prefs.h"
#include "engine/text/format.h"
#include "platform/halvik_application.h"
#include "platform/iap_product.h"
#include "platform/sdk_controller.h"
#include "progression/game_manager.h"
#include "progression/progression_services.h"
#include "progression/theme_manager.h"

namespace halvik {

namespace {

void SaveInt(const std::string& key, int value) {
  SDKControllerBase::SetInt(key, value);
  engine::Prefs::Save();
}

// An index of -1 means the item has no in-app product and gives null without a log entry, while an
// index past the catalogue is logged. The catalogue keeps ownership of the product.
const HalvikApplication::IapProduct* ProductAt(int index) {
  HalvikApplication* app = ProgressionServices::application;
  if (!app || index < 0) return nullptr;
  const auto& products = app->IapProdcuts();
  if (index >= static_cast<int>(products.size())) {
    engine::Log::Error("ShopData: in-app product index " + std::to_string(index) + " is past the catalogue (" +
                       std::to_string(products.size()) + " products)");
    return nullptr;
  }
  return products[static_cast<std::size_t>(index)].get();
}

ShopData::Fields Describe(const auto& row, int index) {
  ShopData::Fields fields;
  fields.key = row.key;
  fields.index = index;
  fields.quality = row.quality;
  fields.iapDiscount = row.iapDiscount;
  fields.getIAPIndex = row.getIAPIndex;
  fields.getGemPrice = row.getGemPrice;
  fields.getAdsTimes = row.getAdsTimes;
  fields.unlockLevel = row.unlockLevel;
  // At least 1 even without attribute rows, so the level range 1 to maxLevel used by the
  // constructor's clamp stays valid.
  fields.maxLevel = std::max<int>(1, static_cast<int>(row.attributeList.size()));
  fields.activityGet = row.activityGet;
  if (row.attributeList.empty()) engine::Log::Error("ShopData: row \"" + row.key + "\" has no attribute rows");
  return fields;
}

}  // namespace

ShopData::ShopData(ItemType itemType, const Fields& fields)
    : index(fields.index),
      key(fields.key),
      quality(fields.quality),
      activityGet(fields.activityGet),
      unlockLevel(fields.unlockLevel),
      getGemPrice(fields.getGemPrice),
      getAdsTimes(fields.getAdsTimes),
      maxLevel(fields.maxLevel) {
  // The id must be built first, because it forms the keys under which level and ownership are read
  // below.
  id = std::string(EnumName(itemType)) + key;
  getIAPIndex = GameManager::needIap() ? fields.getIAPIndex : -1;
  // The lower bound keeps the later division by the discount away from zero.
  iapDiscount = std::clamp(fields.iapDiscount, 0.1f, 1.0f);
  // A stored level of 9 becomes 5 when the design table now has five attribute rows.
  level = std::clamp(SDKControllerBase::GetInt(id + "level", 1), 1, maxLevel);
  HalvikApplication* app = ProgressionServices::application;
  // Everything is owned on the android_pure channel. Elsewhere an item with no gem price, ads or
  // product is owned from the start; since getIAPIndex is -1 when purchases are off, an item sold
  // only that way counts as owned too.
  if (app && app->channel() == HalvikApplication::Channel::android_pure)
    getted = true;
  else if (getGemPrice == 0 && getAdsTimes == 0 && getIAPIndex == -1)
    getted = true;
  else
    getted = SDKControllerBase::GetInt(id, 0) == 1;
  watchAdsTimes = SDKControllerBase::GetInt("WatchAdsTimes_" + key, 0);
  adsUnlock_ = SDKControllerBase::HasKey("ShopDataUnlock_" + key);
}

ShopData::~ShopData() = default;

// Only true is stored, and the constructor checks that the key exists, not its value. Passing
// false changes this object and leaves a stored key in place.
void ShopData::SetAdsUnlock(bool value) {
  adsUnlock_ = value;
  if (value) SaveInt("ShopDataUnlock_" + key, 1);
}

bool ShopData::unlock() const { return ThemeManager::Instance().playTimes() >= unlockLevel || adsUnlock_; }

// Ownership is stored and set before onGetted, so listeners already see the item as owned. An item
// without a quality row is tracked with quality 0.
void ShopData::Get(const std::string& method) {
  SaveInt(id, 1);
  getted = true;
  onGetted.Invoke(this, method);
  GameManager::TrackGetEqu(EnumName(type()), key, quality ? quality->level : 0, method);
}

// At the top level this returns with nothing stored, raised or tracked. Otherwise OnLevelUpdate
// runs before onUpgraded, and the tracked level is the new one.
void ShopData::Upgrade(const std::string& site) {
  if (level >= maxLevel) return;
  ++level;
  SaveInt(id + "level", level);
  OnLevelUpdate();
  onUpgraded.Invoke(this);
  GameManager::Track("gt_equ_growup", {{"type", "upgrade"},
                                       {"equ_id", key},
                                       {"equ_position", EnumName(type())},
                                       {"equ_qua", quality ? quality->level : 0},
                                       {"equ_lev", level},
                                       {"site", site}});
}

// Counts and stores one watched ad; it neither compares the count with getAdsTimes nor grants the
// item.
void ShopData::WatchAds() {
  ++watchAdsTimes;
  SaveInt("WatchAdsTimes_" + key, watchAdsTimes);
  onWatchAds.Invoke();
}

std::string ShopData::iapId() const {
  const HalvikApplication::IapProduct* product = ProductAt(getIAPIndex);
  return product ? product->productId() : std::string();
}

std::string ShopData::iapPrice() const {
  const HalvikApplication::IapProduct* product = ProductAt(getIAPIndex);
  return product ? product->price() : std::string();
}

std::string ShopData::originalIapPrice() const {
  if (getIAPIndex == -1) return {};
  return UndiscountedPrice(iapPrice(), iapDiscount);
}

// Divides the first number in the text by the discount and keeps the text around it: "$4.99" at
// 0.5 holds the value 9.98. A text without digits, or a discount of zero or less, comes back
// unchanged.
std::string ShopData::UndiscountedPrice(const std::string& price, float discount) {
  auto isDigit = [](char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; };
  std::size_t begin = 0;
  while (begin < price.size() && !isDigit(price[begin])) ++begin;
  if (begin == price.size() || discount <= 0) return price;
  std::size_t end = begin;
  while (end < price.size() && (isDigit(price[end]) || price[end] == '.' || price[end] == ',')) ++end;
  while (end > begin && !isDigit(price[end - 1])) --end;  // a trailing separator is punctuation
  std::string run = price.substr(begin, end - begin);

  // The decimal separator: the last separator when both kinds appear; a lone separator followed by
  // exactly three digits, or one that repeats, groups thousands.
  std::size_t lastDot = run.rfind('.');
  std::size_t lastComma = run.rfind(',');
  char decimal = 0;
  // In "1.299,00" the comma comes last and is the decimal sign, giving 1299.00. The lone comma in
  // "1,299" has three digits after it and is dropped, giving 1299, while "1,29" gives 1.29.
  if (lastDot != std::string::npos && lastComma != std::string::npos) {
    decimal = lastDot > lastComma ? '.' : ',';
  } else if (lastDot != std::string::npos || lastComma != std::string::npos) {
    char sep = lastDot != std::string::npos ? '.' : ',';
    std::size_t last = run.rfind(sep);
    bool repeats = run.find(sep) != last;
    bool threeAfter = run.size() - last - 1 == 3;
    if (!repeats && !threeAfter) decimal = sep;
  }
  std::string plain;
  for (char c : run) {
    if (isDigit(c))
      plain += c;
    else if (c == decimal)
      plain += '.';
  }
  double value = 0;
  try {
    value = std::stod(plain);
  } catch (const std::exception&) {
    return price;
  }
  std::string text = engine::ToString(engine::FormatArg(value / static_cast<double>(discount)), "###.###");
  return price.substr(0, begin) + text + price.substr(end);
}

// A restored purchase takes the same path as a new one through Get, so it is stored, announced and
// tracked. Identifiers of other products are ignored.
void ShopData::OnIapRestored(const std::string& productIdentifier, const std::string&) {
  if (productIdentifier.empty()) return;
  std::string own = iapId();
  if (!own.empty() && productIdentifier == own) Get("iapRestored");
}

std::string ShopData::FormatName(const std::string& templateName, const std::string& levelText) const {
  return engine::Format("{0}<size=32> ({1})</size>", GameManager::GetText(templateName), levelText);
}

// An item with a single attribute row is at its top level from the start and so shows the maximum
// label at once.
template <class T, class A>
std::string ShopDataGenericity<T, A>::name() const {
  if (level >= maxLevel) return nameMax();
  return FormatName(template_->name, GameManager::GetText("@2014", level));
}

template <class T, class A>
std::string ShopDataGenericity<T, A>::nameMax() const {
  return FormatName(template_->name, GameManager::GetText("@2013"));
}

// The template bodies are in this source file, so another pair of row types needs its own
// instantiation here to link.
template class ShopDataGenericity<MotorcycleTemplate, MotorcycleAttributeTemplate>;
template class ShopDataGenericity<WeaponTemplate, WeaponAttributeTemplate>;

ShopDataMotorcycle::ShopDataMotorcycle(const MotorcycleTemplate& row, int rowIndex)
    : ShopDataGenericity(ItemType::motor, Describe(row, rowIndex), row) {}

ShopDataWeapon::ShopDataWeapon(const WeaponTemplate& row, int rowIndex)
    : ShopDataGenericity(ItemType::weapon, Describe(row, rowIndex), row) {}

}  // namespace halvik
