#pragma once
// One in-app product of the purchase catalogue, built once from its id and its member of the catalogue
// document, then only read.

#include <string>

#include <nlohmann/json.hpp>

#include "platform/halvik_application.h"

namespace halvik {

class HalvikApplication::IapProduct {
 public:
  IapProduct(std::string productId, const nlohmann::ordered_json& value);

  const std::string& productId() const { return mProductId; }
  const std::string& price() const { return mPrice; }
  const std::string& title() const { return mTitle; }
  const std::string& description() const { return mDescription; }
  const std::string& originalJson() const { return mOriginalJson; }
  nlohmann::ordered_json generateOriginalJsonData() const;
  // "$4.99/week", or with a trial "3 days trial,Then $4.99/week" (Chinese words on a Chinese system);
  // empty for a product that is no subscription.
  const std::string& subscriptionDetail() const;

  std::string mDescription = "Not configured";
  std::string mPrice = "Not configured";
  std::string mTitle = "Not configured";
  std::string mProductId;
  std::string mOriginalJson;
  // Units: 0 day, 1 week, 2 month, 3 year. A count of 0 means no trial, or no subscription.
  int mFreeTrialPeriod_unit = 0;
  int mFreeTrialPeriod_numberOfUnits = 0;
  int mSubscriptionPeriod_unit = 0;
  int mSubscriptionPeriod_numberOfUnits = 0;

 private:
  mutable std::string mSubscriptionDetail;
};

}  // namespace halvik
