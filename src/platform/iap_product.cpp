/*
 * Turns one member of the purchase catalogue into a product's texts, trial and subscription
 * period, and words the price line of a subscription. The constructor does all the reading, and a
 * missing or unreadable member leaves the field's default in place instead of failing.
 * subscriptionDetail() builds its text from those fields on first use and keeps it, so the fields
 * must be final before that call.
 */
#include "platform/iap_product.h"

#include <algorithm>
#include <cctype>
#include <nlohmann/json.hpp>

#include "engine/app.h"
#include "engine/log.h"
#include "engine/text/format.h"

namespace halvik {

namespace {

// A string is taken without its quotes and anything else as JSON text, so a price written as the
// number 5 becomes "5".
std::string TextOf(const nlohmann::ordered_json& value) {
  return value.is_string() ? value.get<std::string>() : value.dump();
}

// A period text is "P", one decimal digit (the count) and one unit letter: d day, w week, m month, any
// other letter year, in either case. Anything else cannot be read, and the product then has no period.
bool ReadPeriod(const std::string& productId, const char* member, const nlohmann::ordered_json& value, int& unit,
                int& count) {
  if (value.is_string()) {
    const std::string& text = value.get_ref<const std::string&>();
    // The unsigned char casts are needed because isdigit and isalpha are undefined for negative
    // values, which non-ASCII text can produce.
    if (text.size() == 3 && (text[0] == 'P' || text[0] == 'p') && std::isdigit(static_cast<unsigned char>(text[1])) &&
        std::isalpha(static_cast<unsigned char>(text[2]))) {
      // Both outputs are written only once the whole text has passed, so a rejected one leaves
      // them at 0. "P7D" gives count 7 and unit 0.
      count = text[1] - '0';
      switch (std::tolower(static_cast<unsigned char>(text[2]))) {
        case 'd': unit = 0; break;
        case 'w': unit = 1; break;
        case 'm': unit = 2; break;
        default: unit = 3; break;
      }
      return true;
    }
  }
  engine::Log::Warning("IapProduct " + productId + ": " + member + " " + value.dump() + " cannot be read");
  return false;
}

}  // namespace

HalvikApplication::IapProduct::IapProduct(std::string productId, const nlohmann::ordered_json& value)
    : mProductId(std::move(productId)), mOriginalJson(value.dump()) {
  // The id and the original text are already set, so a value that is no object still yields a
  // product, with default texts.
  if (!value.is_object()) return;
  if (auto it = value.find("price"); it != value.end()) mPrice = TextOf(*it);
  if (auto it = value.find("title"); it != value.end()) mTitle = TextOf(*it);
  if (auto it = value.find("description"); it != value.end()) mDescription = TextOf(*it);
  if (auto it = value.find("freeTrialPeriod"); it != value.end())
    ReadPeriod(mProductId, "freeTrialPeriod", *it, mFreeTrialPeriod_unit, mFreeTrialPeriod_numberOfUnits);
  if (auto it = value.find("subscriptionPeriod"); it != value.end())
    ReadPeriod(mProductId, "subscriptionPeriod", *it, mSubscriptionPeriod_unit, mSubscriptionPeriod_numberOfUnits);
}

// Parses anew at each call; ordered_json keeps the members in their original order.
nlohmann::ordered_json HalvikApplication::IapProduct::generateOriginalJsonData() const {
  return nlohmann::ordered_json::parse(mOriginalJson);
}

const std::string& HalvikApplication::IapProduct::subscriptionDetail() const {
  // A subscription count of 0 ends it here, so a product with only a trial has an empty detail.
  if (!mSubscriptionDetail.empty() || mSubscriptionPeriod_numberOfUnits == 0) return mSubscriptionDetail;
  std::string language = engine::App::SystemLanguage();
  std::transform(language.begin(), language.end(), language.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  // A substring match on the lower-cased name, so that a longer name such as "ChineseSimplified"
  // counts too.
  bool chinese = language.find("chinese") != std::string::npos;
  static const char* const kEnglishUnits[] = {"day", "week", "month", "year"};
  static const char* const kChineseUnits[] = {"天", "周", "月", "年"};
  const char* const* units = chinese ? kChineseUnits : kEnglishUnits;
  // The unit fields are public, so the clamp keeps the index inside the four-word tables whatever
  // they hold.
  auto word = [&](int unit) { return units[std::clamp(unit, 0, 3)]; };
  std::string period = word(mSubscriptionPeriod_unit);
  if (mFreeTrialPeriod_numberOfUnits != 0) {
    // With price "$4.99", trial "P3D" and period "P1W", a Chinese system gets "3天试用,后续 $4.99/周".
    mSubscriptionDetail =
        engine::Format(chinese ? "{0}{1}试用" : "{0} {1}s trial", mFreeTrialPeriod_numberOfUnits,
                       word(mFreeTrialPeriod_unit)) +
        "," + engine::Format(chinese ? "后续 {0}/{1}" : "Then {0}/{1}", mPrice, period);
  } else {
    mSubscriptionDetail = engine::Format("{0}/{1}", mPrice, period);
  }
  return mSubscriptionDetail;
}

}  // namespace halvik
