#pragma once
// What each column of a configuration table holds, so tools and checks can read a table's shape.

#include <string_view>

enum class ColumnKind { Text, Int, Float, Bool, Enum, Ref };

struct ColumnInfo {
  std::string_view name;
  ColumnKind kind;
};
