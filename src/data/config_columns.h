#pragma once
// What each column of a configuration table holds, so tools and checks can read a table's shape.

#include <string_view>

namespace halvik {

enum class ColumnKind { Text, Int, Float, Bool, Enum, Ref };

struct ColumnInfo {
  std::string_view name;
  ColumnKind kind;
};

}  // namespace halvik
