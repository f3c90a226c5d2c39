#pragma once
// Hands fuzz input to the configuration tables without touching the packaged resources, and frees the
// rows of each run so that memory stays flat over millions of runs.

#include <string>
#include <string_view>
#include <vector>

#include "data/config_manager.h"
#include "data/config_tables.h"

namespace halvik {

template <class... Rows>
struct FuzzTables {
  static void Prepare() {
    ConfigManager::sInitialized = true;  // the texts come from the input, not from resources
    (Rows::SetSerializeCsv(std::string()), ...);
  }
  static void Release() {
    ((Rows::msData.clear(), config_table::RowStore<Rows>::rows.clear()), ...);
  }
};

}  // namespace halvik
