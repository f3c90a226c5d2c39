#pragma once
// A key-value preference store held in one JSON document in memory. It has no file of its own: a caller
// that wants it kept saves the text of ToJson and restores it with Serialize. A getter answers only when
// the key holds a value of its own kind (a float for GetFloat, an integer for GetInt, a text for
// GetString), else its default. Main thread only.

#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace halvik {

class ObrinPrefs {
 public:
  static float GetFloat(std::string_view key, float defaultValue = 0.0f);
  static int GetInt(std::string_view key, int defaultValue = 0);
  static std::string GetString(std::string_view key, std::string_view defaultValue = "");
  static void SetFloat(std::string_view key, float value);
  static void SetInt(std::string_view key, int value);
  static void SetString(std::string_view key, std::string_view value);
  // The key stays, holding null.
  static void DeleteKey(std::string_view key);
  static void Clear();
  // "{}" for an empty store.
  static std::string ToJson();
  // Replaces the whole store. Text that does not parse, or a document that is not an object (or null),
  // throws and leaves the store as it was.
  static void Serialize(const std::string& json);
  static void Serialize(const char* json) { Serialize(std::string(json)); }
  static void Serialize(const nlohmann::json& document);

 private:
  static const nlohmann::json* Find(std::string_view key);
  static nlohmann::json& Slot(std::string_view key);
  static inline nlohmann::json document_;
};

}  // namespace halvik
