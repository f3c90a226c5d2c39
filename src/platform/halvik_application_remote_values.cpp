// Remote parameters as read: the fetched document and the typed reads, by key with a default at every
// call site. Kept apart from the fetch routine so that the reading can be fuzzed on its own.
#include <cstdint>
#include <limits>

#include <nlohmann/json.hpp>

#include "platform/halvik_application.h"

namespace halvik {

namespace {

// The member only when the document is an object that has it.
const nlohmann::json* Member(const nlohmann::json* document, const std::string& key) {
  if (!document || !document->is_object() || document->empty()) return nullptr;
  auto it = document->find(key);
  return it == document->end() ? nullptr : &*it;
}

// The reader types numbers by their writing: an integer literal that fits 32 bits is an int; a larger
// one is a long; a fraction or an exponent makes a double.
bool IsInt(const nlohmann::json& value) {
  if (value.is_number_unsigned()) return value.get<std::uint64_t>() <= std::numeric_limits<std::int32_t>::max();
  if (value.is_number_integer()) {
    auto number = value.get<std::int64_t>();
    return number >= std::numeric_limits<std::int32_t>::min() && number <= std::numeric_limits<std::int32_t>::max();
  }
  return false;
}

}  // namespace

float HalvikApplication::GetRemoteFloat(const std::string& key, float defaultValue) const {
  const nlohmann::json* value = Member(mRemoteJsonData.get(), key);
  return value && value->is_number_float() ? static_cast<float>(value->get<double>()) : defaultValue;
}

bool HalvikApplication::GetRemoteBool(const std::string& key, bool defaultValue) const {
  const nlohmann::json* value = Member(mRemoteJsonData.get(), key);
  return value && value->is_boolean() ? value->get<bool>() : defaultValue;
}

int HalvikApplication::GetRemoteInt(const std::string& key, int defaultValue) const {
  const nlohmann::json* value = Member(mRemoteJsonData.get(), key);
  return value && IsInt(*value) ? static_cast<int>(value->get<std::int64_t>()) : defaultValue;
}

std::string HalvikApplication::GetRemoteString(const std::string& key, const std::string& defaultValue) const {
  const nlohmann::json* value = Member(mRemoteJsonData.get(), key);
  return value && value->is_string() ? value->get<std::string>() : defaultValue;
}

bool HalvikApplication::ReadRemoteParams(std::string_view body) {
  auto document = nlohmann::json::parse(body, nullptr, false);
  if (document.is_discarded() || !document.is_object()) {
    mRemoteJsonData.reset();
    return false;
  }
  mRemoteJsonData = std::make_unique<nlohmann::json>(std::move(document));
  canAdsByRemote_ = GetRemoteBool("ads", true);
  canIapByRemote_ = GetRemoteBool("iap", true);
  return true;
}

}  // namespace halvik
