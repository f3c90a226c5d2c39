/*
 * Stores typed preferences as members of one static JSON document, which is either null (empty) or
 * an object. Reads go through Find, which never changes the document, and writes go through Slot,
 * which creates what is missing. Both Serialize overloads check their input before assigning, so a
 * rejected store leaves the current one intact.
 */
#include "framework/obrin_prefs.h"

#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>

#include "engine/json_nesting.h"
#include "engine/reset_registry.h"

namespace halvik {

namespace {
const engine::ResetRegistration kReset("ObrinPrefs", &ObrinPrefs::Clear);
}  // namespace

// The pointer refers into the document and must be used before the next write, Clear or Serialize.
const nlohmann::json* ObrinPrefs::Find(std::string_view key) {
  if (!document_.is_object()) return nullptr;
  auto it = document_.find(key);
  return it == document_.end() ? nullptr : &*it;
}

nlohmann::json& ObrinPrefs::Slot(std::string_view key) {
  // Turns the null document of an empty store into an object on the first write. The indexing
  // below then adds the key with a null value if it is absent.
  if (!document_.is_object()) document_ = nlohmann::json::object();
  return document_[std::string(key)];
}

float ObrinPrefs::GetFloat(std::string_view key, float defaultValue) {
  const nlohmann::json* value = Find(key);
  // A JSON number without a fraction or exponent parses as an integer, so a stored 2 yields the
  // default here while 2.0 is read.
  if (!value || !value->is_number_float()) return defaultValue;
  double number = value->get<double>();
  // A stored double beyond the float range reads as an infinity, not as an undefined narrowing.
  if (std::fabs(number) > std::numeric_limits<float>::max())
    return number > 0 ? std::numeric_limits<float>::infinity() : -std::numeric_limits<float>::infinity();
  return static_cast<float>(number);
}

int ObrinPrefs::GetInt(std::string_view key, int defaultValue) {
  const nlohmann::json* value = Find(key);
  return value && value->is_number_integer() ? value->get<int>() : defaultValue;
}

std::string ObrinPrefs::GetString(std::string_view key, std::string_view defaultValue) {
  const nlohmann::json* value = Find(key);
  return value && value->is_string() ? value->get<std::string>() : std::string(defaultValue);
}

// Widening to double is exact, so GetFloat returns the same value. A whole number is written out
// as 2.0 and therefore keeps its float kind across ToJson and Serialize.
void ObrinPrefs::SetFloat(std::string_view key, float value) { Slot(key) = static_cast<double>(value); }

void ObrinPrefs::SetInt(std::string_view key, int value) { Slot(key) = value; }

void ObrinPrefs::SetString(std::string_view key, std::string_view value) { Slot(key) = std::string(value); }

void ObrinPrefs::DeleteKey(std::string_view key) {
  // The check keeps deletion from creating a key that was never there. The getters treat the null
  // left behind as a missing value.
  if (Find(key)) Slot(key) = nullptr;
}

void ObrinPrefs::Clear() { document_ = nlohmann::json(); }

// A null document would dump as the text null, so the empty store is spelled out as an object.
std::string ObrinPrefs::ToJson() { return document_.is_null() ? std::string("{}") : document_.dump(); }

void ObrinPrefs::Serialize(const std::string& json) {
  // A deeper text would parse, then exhaust the stack when copied in or written out.
  if (!engine::JsonNestingWithin(json))
    throw std::invalid_argument("ObrinPrefs: the store nests deeper than " +
                                std::to_string(engine::kMaxJsonNesting) + " levels");
  Serialize(nlohmann::json::parse(json));
}

void ObrinPrefs::Serialize(const nlohmann::json& document) {
  if (!document.is_object() && !document.is_null())
    throw std::invalid_argument("ObrinPrefs: the store must be a JSON object");
  document_ = document;
}

}  // namespace halvik
