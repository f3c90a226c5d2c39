#pragma once
// Loads the texts of all configuration tables at the first lookup of any table, in the language chosen
// then. Each table parses its own text on its own first lookup (data/config_table.h).

#include <functional>
#include <span>
#include <string>
#include <string_view>

#include "data/config_columns.h"

namespace halvik {

// One table as the loader sees it, in loading order.
struct ConfigTableInfo {
  std::string_view name;
  std::span<const ColumnInfo> columns;
  void (*setSerializeCsv)(std::string text);
  // Parses the table now if it is not parsed; throws as a lookup would.
  void (*serialize)();
};

class ConfigManager {
 public:
  // Applied once to the chosen language name; takes effect only when installed before the first lookup.
  static inline std::function<std::string(const std::string&)> onLanguageConvert;
  static inline bool sInitialized = false;

  // Loads the texts of all tables once. A missing resource is logged and leaves that table empty.
  static void Initialize();
  // The text of the resource of that name (no folder); a missing resource throws std::runtime_error.
  static std::string GetConfigText(std::string_view name);
  // Chooses the language again and hands every table its text anew; each re-parses on its next lookup.
  static void Reset();

  static std::span<const ConfigTableInfo> Tables();
  // The resource that holds `table` in `language` ("chinese", "korean", ...).
  static std::string ResourceName(std::string_view table, std::string_view language);
};

}  // namespace halvik
