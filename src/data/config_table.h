#pragma once
// What every configuration table shares: its static state (msData, sCSV, sInitialized), the lazy parse
// and the three lookups Tem, Lis and Dic. A table is a plain row class that lists its columns in
// kColumns, reads them in Fill and adds HALVIK_CONFIG_TABLE(itself).
//
// Text format: rows joined by "%-%\n", cells by "%^%", no header, no quoting, nothing trimmed; column 0
// is the key. A short row throws std::out_of_range and a duplicate key std::invalid_argument out of the
// lookup that started the parse; the rows before it stay and the table stays parsed.

#include <array>
#include <charconv>
#include <concepts>
#include <cstddef>
#include <deque>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "data/config_cells.h"
#include "data/config_columns.h"
#include "data/config_manager.h"
#include "data/enum_names.h"
#include "data/row_map.h"

namespace halvik {

namespace config_table {
// T::Tem(key). Defined beside every table in config_tables.cpp: a header that declares one table's
// columns compiles their readers, and the tables they refer to may be declared in another header.
template <class T>
const T* LookUpRow(std::string_view key);
}  // namespace config_table

// Hands a row's cells to its fields in column order.
class CellReader {
 public:
  CellReader(std::string_view table, std::size_t rowIndex, std::span<const std::string_view> cells,
             std::span<const ColumnInfo> columns)
      : table_(table), rowIndex_(rowIndex), cells_(cells), columns_(columns) {}

  void Read(std::string& out) { out = std::string(Next(ColumnKind::Text)); }
  void Read(int& out) { out = config_cells::ParseInt(Next(ColumnKind::Int)); }
  void Read(float& out) { out = config_cells::ParseFloat(Next(ColumnKind::Float)); }
  void Read(bool& out) { out = config_cells::ParseBool(Next(ColumnKind::Bool)); }

  template <class E>
    requires std::is_enum_v<E>
  void Read(E& out) {
    out = ParseEnumCell<E>(Next(ColumnKind::Enum));
  }

  // A reference pair: every non-empty part of the cell, split on ",", appends T::Tem(part) (nullptr for a
  // key that T lacks); `first` is the first entry. Parts are not trimmed.
  template <class T>
  void Read(const T*& first, std::vector<const T*>& list) {
    std::string_view cell = Next(ColumnKind::Ref);
    list.clear();
    first = nullptr;
    std::size_t start = 0;
    while (start <= cell.size()) {
      std::size_t comma = cell.find(',', start);
      std::size_t end = comma == std::string_view::npos ? cell.size() : comma;
      if (end > start) list.push_back(config_table::LookUpRow<T>(cell.substr(start, end - start)));
      start = end + 1;
    }
    if (!list.empty()) first = list.front();
  }

  std::size_t ColumnsRead() const { return column_; }

 private:
  std::string_view Next(ColumnKind kind) {
    if (column_ >= columns_.size() || columns_[column_].kind != kind)
      throw std::logic_error(std::string(table_) + ": a column reads another kind of cell than it declares at " +
                             std::to_string(column_));
    if (column_ >= cells_.size())
      throw std::out_of_range(std::string(table_) + " row " + std::to_string(rowIndex_) + ": no cell " +
                              std::to_string(column_) + " (" + std::string(columns_[column_].name) + "), the row has " +
                              std::to_string(cells_.size()));
    return cells_[column_++];
  }

  std::string_view table_;
  std::size_t rowIndex_;
  std::span<const std::string_view> cells_;
  std::span<const ColumnInfo> columns_;
  std::size_t column_ = 0;
};

namespace config_table {

// One column of table Row: its name and kind for tools and checks, and how its cell reaches the row.
template <class Row>
struct Column {
  ColumnInfo info;
  void (*read)(Row& row, CellReader& cells);
};

template <class Member>
struct MemberTraits;
template <class Row_, class Value_>
struct MemberTraits<Value_ Row_::*> {
  using Row = Row_;
  using Value = Value_;
};

template <class Value>
constexpr ColumnKind KindOf() {
  if constexpr (std::is_same_v<Value, std::string>) return ColumnKind::Text;
  else if constexpr (std::is_same_v<Value, int>) return ColumnKind::Int;
  else if constexpr (std::is_same_v<Value, float>) return ColumnKind::Float;
  else if constexpr (std::is_same_v<Value, bool>) return ColumnKind::Bool;
  else {
    static_assert(std::is_enum_v<Value>, "a column holds a text, an int, a float, a flag or an enumeration");
    return ColumnKind::Enum;
  }
}

template <auto Member>
void ReadValue(typename MemberTraits<decltype(Member)>::Row& row, CellReader& cells) {
  cells.Read(row.*Member);
}

template <auto First, auto List>
void ReadRef(typename MemberTraits<decltype(First)>::Row& row, CellReader& cells) {
  cells.Read(row.*First, row.*List);
}

template <auto Member>
constexpr Column<typename MemberTraits<decltype(Member)>::Row> ValueColumn(std::string_view name) {
  return {{name, KindOf<typename MemberTraits<decltype(Member)>::Value>()}, &ReadValue<Member>};
}

template <auto First, auto List>
constexpr Column<typename MemberTraits<decltype(First)>::Row> RefColumn(std::string_view name) {
  return {{name, ColumnKind::Ref}, &ReadRef<First, List>};
}

template <class Row, std::size_t N>
constexpr std::array<ColumnInfo, N> ColumnInfos(const std::array<Column<Row>, N>& columns) {
  std::array<ColumnInfo, N> infos{};
  for (std::size_t i = 0; i < N; ++i) infos[i] = columns[i].info;
  return infos;
}

template <class Row>
void Fill(Row& row, CellReader& cells) {
  for (const Column<Row>& column : Row::kFields) column.read(row, cells);
}

// Every row object ever parsed, so rows outlive any re-parse and are freed at exit.
template <class Row>
struct RowStore {
  static inline std::deque<Row> rows;
};

template <class Key>
void AppendKeyText(std::string& out, const Key& key) {
  if constexpr (std::is_convertible_v<const Key&, std::string_view>) {
    out += std::string_view(key);
  } else {
    static_assert(std::is_integral_v<Key>, "table keys are texts or integers");
    char digits[24];
    auto result = std::to_chars(digits, digits + sizeof digits, key);
    out.append(digits, result.ptr);
  }
}

template <class Row>
void SetSerializeCsv(std::string text) {
  Row::sCSV = std::move(text);
  Row::sInitialized = false;
}

template <class Row>
void Serialize() {
  if (Row::sInitialized) return;
  ConfigManager::Initialize();
  Row::sInitialized = true;
  Row::msData.clear();
  // sCSV stays untouched during the parse: texts are handed over only by Initialize and Reset.
  std::string_view text = Row::sCSV;
  std::vector<std::string_view> cells;
  std::size_t rowIndex = 0;
  std::size_t start = 0;
  while (true) {
    std::size_t end = text.find(config_cells::kRowSeparator, start);
    std::string_view line = text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
    config_cells::SplitKeepEmpty(line, config_cells::kCellSeparator, cells);
    Row& row = RowStore<Row>::rows.emplace_back();
    CellReader reader(Row::kTableName, rowIndex, cells, Row::kColumns);
    row.Fill(reader);
    try {
      Row::msData.Add(&row);
    } catch (const std::invalid_argument& error) {
      throw std::invalid_argument(std::string(Row::kTableName) + " row " + std::to_string(rowIndex) + ": " +
                                  error.what());
    }
    if (end == std::string_view::npos) break;
    start = end + config_cells::kRowSeparator.size();
    ++rowIndex;
  }
}

template <class Row>
const Row* TemByKey(std::string_view key) {
  Serialize<Row>();
  return Row::msData.Find(key);
}

template <class Row, class First, class... Rest>
const Row* Tem(const First& first, const Rest&... rest) {
  if constexpr (sizeof...(Rest) == 0 && std::is_convertible_v<const First&, std::string_view>) {
    return TemByKey<Row>(std::string_view(first));
  } else {
    std::string key;
    AppendKeyText(key, first);
    ((key += ':', AppendKeyText(key, rest)), ...);
    return TemByKey<Row>(std::string_view(key));
  }
}

template <class Row, class... Keys>
std::vector<const Row*> Lis(const Keys&... keys) {
  Serialize<Row>();
  if constexpr (sizeof...(Keys) == 0) {
    return Row::msData.Rows();
  } else {
    // A row matches when its key followed by ":" begins with every key followed by ":".
    std::string prefix;
    ((AppendKeyText(prefix, keys), prefix += ':'), ...);
    std::vector<const Row*> rows;
    for (const Row* row : Row::msData) {
      const std::string& key = row->key;
      bool match = prefix.size() <= key.size()
                       ? std::string_view(key).substr(0, prefix.size()) == prefix
                       : prefix.size() == key.size() + 1 && std::string_view(prefix).substr(0, key.size()) == key;
      if (match) rows.push_back(row);
    }
    return rows;
  }
}

template <class Row>
const RowMap<Row>& Dic() {
  Serialize<Row>();
  return Row::msData;
}

}  // namespace config_table

#define HALVIK_COLUMN(member) ::halvik::config_table::ValueColumn<&Self::member>(#member)
#define HALVIK_REF_COLUMN(member) ::halvik::config_table::RefColumn<&Self::member, &Self::member##List>(#member)

#define HALVIK_CONFIG_TABLE(Row, ...)                                                            \
 public:                                                                                         \
  using Self = Row;                                                                              \
  static constexpr std::string_view kTableName = #Row;                                           \
  static constexpr std::array kFields{__VA_ARGS__};                                              \
  static constexpr auto kColumns = config_table::ColumnInfos(kFields);                           \
  static inline RowMap<Row> msData;                                                              \
  static inline std::string sCSV;                                                                \
  static inline bool sInitialized = false;                                                       \
  static void SetSerializeCsv(std::string text) { config_table::SetSerializeCsv<Row>(std::move(text)); } \
  static void Serialize() { config_table::Serialize<Row>(); }                                    \
  template <class First, class... Rest>                                                          \
  static const Row* Tem(const First& first, const Rest&... rest) {                               \
    return config_table::Tem<Row>(first, rest...);                                               \
  }                                                                                              \
  template <class... Keys>                                                                       \
  static std::vector<const Row*> Lis(const Keys&... keys) {                                      \
    return config_table::Lis<Row>(keys...);                                                      \
  }                                                                                              \
  static const RowMap<Row>& Dic() { return config_table::Dic<Row>(); }                           \
  void Fill(CellReader& cells) { config_table::Fill(*this, cells); }                             \
  static_assert(true)

}  // namespace halvik
