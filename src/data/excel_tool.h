#pragma once
// Authoring: reads xlsx workbooks into sheets of text cells and converts cells to numbers, flags,
// enumerations and ";"-separated lists. Converters that cannot take a cell throw ExcelCellError.

#include <cstddef>
#include <filesystem>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "data/enum_names.h"

namespace halvik {

// A cell's text as the spreadsheet shows it: numbers in their shortest form ("12", "0.1"), flags as
// "True"/"False"; none where the sheet has no value.
using ExcelCell = std::optional<std::string>;

// Entries by 0-based index; an index without one reads as the empty entry. Only the entries that were set
// are stored, so one stray far cell in a sheet costs one entry rather than a grid reaching out to it.
template <class T>
class ExcelSparse {
 public:
  const T& operator[](std::size_t index) const {
    static const T empty{};
    auto found = entries_.find(index);
    return found == entries_.end() ? empty : found->second;
  }
  // One past the last index that has an entry.
  std::size_t size() const { return entries_.empty() ? 0 : entries_.rbegin()->first + 1; }
  // The entry at the index, added empty when there is none.
  T& Entry(std::size_t index) { return entries_[index]; }
  // The stored entries as (index, entry) pairs in index order.
  auto begin() const { return entries_.begin(); }
  auto end() const { return entries_.end(); }

 private:
  std::map<std::size_t, T> entries_;
};

using ExcelRow = ExcelSparse<ExcelCell>;  // a row's cells by column
using ExcelRows = ExcelSparse<ExcelRow>;  // a sheet's rows by row

struct ExcelSheet {
  std::string name;
  ExcelRows rows;  // rowNum rows of up to columnNum cells; only cells with a value are stored
  int columnNum = 0;
  int rowNum = 0;
};

struct ExcelWorkbook {
  std::vector<ExcelSheet> sheets;
};

struct ExcelError : std::runtime_error {
  using std::runtime_error::runtime_error;
};
struct ExcelCellError : std::invalid_argument {
  using std::invalid_argument::invalid_argument;
};

class ExcelTool {
 public:
  // The parts of the last cell that a list converter split; scratch only.
  static inline std::vector<std::string> tempStringArray;

  // Reads the whole workbook; with the flag, the file is <packaged data>/ExcelData/<excelName>.
  // A file that is missing or is no readable xlsx throws ExcelError, as does a workbook past the reader's
  // limits (a part of more than 128 MiB, more than 2^20 shared strings), whatever its size fields claim.
  static ExcelWorkbook ReadExcel(const std::filesystem::path& excelName, bool useStreamingAssetsPath);
  // The rows and the column and row counts of one sheet; a sheet index the workbook lacks throws ExcelError.
  static void GetExcelTable(const std::filesystem::path& excelName, int tableIndex, ExcelRows& rows,
                            int& columnNum, int& rowNum, bool useStreamingAssetsPath);

  static std::string String(const ExcelCell& cell);
  // Empty: 0. A leading "-" negates the rest with every leading and trailing "-" removed. Anything but
  // an unsigned integer that fits throws.
  static int Integer(const ExcelCell& cell);
  static bool Bool(const ExcelCell& cell);
  // Empty or none: 0. Falls back to the longest leading run of digits and points, then to 0.
  static float Float(const ExcelCell& cell);
  static bool TryObjectToFloat(const ExcelCell& cell, float& value);

  // Empty: none; else the parts between ";" (empty parts kept), each converted.
  static std::optional<std::vector<int>> IntArray(const ExcelCell& cell);
  static std::optional<std::vector<float>> FloatArray(const ExcelCell& cell);
  static std::optional<std::vector<std::string>> StringArray(const ExcelCell& cell);

  // Empty: the member 0; else a member name or number; a text that names no member throws.
  template <class E>
  static E Enumerate(const ExcelCell& cell) {
    return EnumerateText<E>(String(cell));
  }
  template <class E>
  static std::optional<std::vector<E>> EnumerateArray(const ExcelCell& cell) {
    if (String(cell).empty()) return std::nullopt;
    SplitParts(String(cell));
    std::vector<E> values;
    for (const std::string& part : tempStringArray) values.push_back(EnumerateText<E>(part));
    return values;
  }
  template <class E>
  static std::optional<std::vector<E>> EnumerateList(const ExcelCell& cell) {
    return EnumerateArray<E>(cell);
  }

 private:
  template <class E>
  static E EnumerateText(const std::string& text) {
    if (text.empty()) return static_cast<E>(0);
    auto value = TryParseEnum<E>(text);
    if (!value) throw ExcelCellError("\"" + text + "\" names no member");
    return *value;
  }
  static void SplitParts(const std::string& text);
};

}  // namespace halvik
