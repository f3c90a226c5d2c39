/*
 * Turns readable JSON sources into the separator-joined table texts, and compares or writes the
 * results. GenerateTables matches the source folder against the resource names, then passes each
 * parsed source to TableText, which validates it cell by cell and joins the rows. WriteTables and
 * StaleTables both build on that map and apply the same comparison, so a check directly after a
 * successful write finds nothing stale. The grade functions take a separate path: GradeSheet
 * models the spreadsheet in memory, and GradeWorkbookDifferences holds an existing workbook
 * against that model. Bad sources are reported by exceptions that carry the place of the mistake.
 */
#include "tools/table_gen.h"

#include <charconv>
#include <cmath>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <set>
#include <span>

#include "data/config_cells.h"
#include "data/config_manager.h"
#include "data/excel_tool.h"
#include "data/file_write.h"

namespace halvik {

namespace {

using nlohmann::ordered_json;

// TableResourceNames combines each table with each of these, so an entry added here can make
// further source files mandatory.
constexpr const char* kLanguages[] = {"english", "arabic", "chinese", "chinesetraditional", "farsi", "french",
                                      "german", "japanese", "korean", "portuguese", "russian"};

// The part before the first underscore names the table, so a table name must not contain one
// itself. Without an underscore the whole resource name is used.
const ConfigTableInfo& TableOf(const std::string& resource) {
  std::string table = resource.substr(0, resource.find('_'));
  for (const ConfigTableInfo& info : ConfigManager::Tables())
    if (info.name == table) return info;
  throw TableSourceError("no table is loaded from \"" + resource + "\"");
}

// The format has no escape for its separators, so a text containing one would be split into extra
// cells or rows when read back. A "%-%" without the line feed does no harm.
void CheckText(const std::string& where, const std::string& text) {
  if (text.find(config_cells::kCellSeparator) != std::string::npos ||
      text.find(config_cells::kRowSeparator) != std::string::npos)
    throw TableSourceError(where + ": a text may not hold \"%^%\" or \"%-%\" and a line feed");
}

// Whole values go through an integer because the shortest form of a double may use an exponent:
// 100000 would come out as "1e+05". The 1e15 limit is tested before the cast, which keeps the cast
// in range and sends infinity to the other branch.
std::string NumberText(double value) {
  char buffer[64];
  std::to_chars_result result = value == std::floor(value) && std::fabs(value) < 1e15
                                    ? std::to_chars(buffer, buffer + sizeof buffer, static_cast<long long>(value))
                                    : std::to_chars(buffer, buffer + sizeof buffer, value);
  return std::string(buffer, result.ptr);
}

// Cell joins several keys with commas, so a comma inside one key would make it read as two.
std::string Key(const std::string& where, const ordered_json& value) {
  if (!value.is_string()) throw TableSourceError(where + ": a key must be a string");
  std::string key = value.get<std::string>();
  if (key.empty() || key.find(',') != std::string::npos)
    throw TableSourceError(where + ": a referenced key must be non-empty and hold no \",\"");
  return key;
}

// Checks the JSON type against the column and gives the cell's text; `where` only serves the
// messages. Separators are not looked for here, since addRow does that for the finished row.
std::string Cell(const std::string& where, const ColumnInfo& column, const ordered_json& value) {
  switch (column.kind) {
    case ColumnKind::Text:
      if (!value.is_string()) throw TableSourceError(where + ": a text column takes a string");
      return value.get<std::string>();
    case ColumnKind::Int:
      if (!value.is_number_integer()) throw TableSourceError(where + ": an int column takes a whole number");
      if (value.get<long long>() < INT32_MIN || value.get<long long>() > INT32_MAX)
        throw TableSourceError(where + ": the number does not fit 32 bits");
      return std::to_string(value.get<long long>());
    case ColumnKind::Float:
      if (!value.is_number()) throw TableSourceError(where + ": a float column takes a number");
      // A whole number is written without a fraction, so 2 gives "2", while 2.0 and 0.5 keep their
      // decimal form.
      return value.is_number_integer() ? std::to_string(value.get<long long>()) : value.dump();
    case ColumnKind::Bool:
      if (!value.is_boolean()) throw TableSourceError(where + ": a flag column takes true or false");
      return value.get<bool>() ? "True" : "False";
    case ColumnKind::Enum:
      // An enumeration may also be given by number. A name is passed on as written, without a
      // lookup of the member.
      if (value.is_number_integer()) return std::to_string(value.get<long long>());
      if (!value.is_string() || value.get<std::string>().empty())
        throw TableSourceError(where + ": an enumeration column takes a member name");
      return value.get<std::string>();
    case ColumnKind::Ref: {
      // An empty string stands for no reference, as an empty list does, but inside a list an empty
      // key is refused. ["a", "b"] becomes "a,b".
      if (value.is_string()) return value.get<std::string>().empty() ? std::string() : Key(where, value);
      if (!value.is_array()) throw TableSourceError(where + ": a reference column takes a key or a list of keys");
      std::string joined;
      for (const ordered_json& key : value) {
        if (!joined.empty()) joined += ',';
        joined += Key(where, key);
      }
      return joined;
    }
  }
  return {};
}

// Separators go between cells and between rows, never after the last one, so the text does not end
// in an empty row.
std::string JoinRows(const std::vector<std::vector<std::string>>& rows) {
  std::string text;
  for (std::size_t r = 0; r < rows.size(); ++r) {
    if (r > 0) text += config_cells::kRowSeparator;
    for (std::size_t c = 0; c < rows[r].size(); ++c) {
      if (c > 0) text += config_cells::kCellSeparator;
      text += rows[r][c];
    }
  }
  return text;
}

// Reads raw bytes, because the result is compared exactly with generated text.
std::string ReadText(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) throw TableSourceError("cannot read " + file.string());
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace

ordered_json ReadJsonSource(const std::filesystem::path& file) {
  try {
    // The arguments after the text are no callback, exceptions on, and comments ignored.
    return ordered_json::parse(ReadText(file), nullptr, true, true);
  } catch (const ordered_json::exception& error) {
    // Adds the file name, which the parser does not know. An error from ReadText is of another
    // type and passes through unchanged.
    throw TableSourceError(file.string() + ": " + error.what());
  }
}

// The set removes names that several languages share and leaves the result sorted.
std::vector<std::string> TableResourceNames() {
  std::set<std::string> names;
  for (const ConfigTableInfo& table : ConfigManager::Tables())
    for (const char* language : kLanguages) names.insert(ConfigManager::ResourceName(table.name, language));
  return {names.begin(), names.end()};
}

std::string TableText(const std::string& resource, const ordered_json& source) {
  const ConfigTableInfo& table = TableOf(resource);
  std::vector<std::vector<std::string>> rows;
  std::set<std::string> keys;
  // Both source forms end here, so uniqueness of the first cell and the separator check hold for
  // string tables as well as for the others.
  auto addRow = [&](std::vector<std::string> row, const std::string& where) {
    if (!keys.insert(row.front()).second) throw TableSourceError(where + ": the key \"" + row.front() + "\" repeats");
    for (const std::string& cell : row) CheckText(where, cell);
    rows.push_back(std::move(row));
  };

  // String sources have no column names; each member becomes a row of key and text, in source
  // order.
  if (table.name == "StringTemplate") {
    if (!source.is_object()) throw TableSourceError(resource + ": a string source is one object of key to text");
    for (const auto& [key, text] : source.items()) {
      std::string where = resource + " " + key;
      if (!text.is_string()) throw TableSourceError(where + ": a text must be a string");
      addRow({key, text.get<std::string>()}, where);
    }
  } else {
    if (!source.is_array()) throw TableSourceError(resource + ": a table source is an array of rows");
    for (std::size_t r = 0; r < source.size(); ++r) {
      const ordered_json& row = source[r];
      std::string where = resource + " row " + std::to_string(r);
      if (!row.is_object()) throw TableSourceError(where + ": a row is an object of column to value");
      if (row.contains("key") && row["key"].is_string()) where += " (" + row["key"].get<std::string>() + ")";
      std::vector<std::string> cells;
      // Cells follow the table's column order, whatever order the source row uses, because the
      // text holds no column names.
      for (const ColumnInfo& column : table.columns) {
        auto value = row.find(std::string(column.name));
        if (value == row.end()) throw TableSourceError(where + ": no column " + std::string(column.name));
        cells.push_back(Cell(where + " " + std::string(column.name), column, *value));
      }
      // All table columns were found above, so a different size can only mean additional ones. The
      // search then finds one to name in the message.
      if (row.size() != table.columns.size()) {
        for (const auto& [name, value] : row.items()) {
          bool known = false;
          for (const ColumnInfo& column : table.columns) known = known || column.name == name;
          if (!known) throw TableSourceError(where + ": unknown column " + name);
        }
      }
      if (cells.front().empty()) throw TableSourceError(where + ": the key is empty");
      addRow(std::move(cells), where);
    }
  }
  if (rows.empty()) throw TableSourceError(resource + ": a table needs at least one row");
  return JoinRows(rows);
}

// Unknown files are refused before the first source is parsed, so a misspelt name is reported as
// such and not as a missing source. Files without the .json extension are ignored.
std::map<std::string, std::string> GenerateTables(const std::filesystem::path& sourceFolder) {
  std::vector<std::string> names = TableResourceNames();
  std::set<std::string> expected(names.begin(), names.end());
  for (const auto& entry : std::filesystem::directory_iterator(sourceFolder)) {
    if (entry.path().extension() != ".json") continue;
    if (!expected.count(entry.path().stem().string()))
      throw TableSourceError(entry.path().string() + ": no table resource has this name");
  }
  std::map<std::string, std::string> texts;
  for (const std::string& name : names) {
    std::filesystem::path file = sourceFolder / (name + ".json");
    if (!std::filesystem::exists(file)) throw TableSourceError("missing source " + file.string());
    texts[name] = TableText(name, ReadJsonSource(file));
  }
  return texts;
}

std::vector<std::string> WriteTables(const std::filesystem::path& sourceFolder,
                                     const std::filesystem::path& resourceFolder) {
  std::vector<std::string> written;
  std::filesystem::create_directories(resourceFolder);
  // All texts are generated before the first file is replaced, so a mistake in a source leaves the
  // existing resources untouched. A write that fails later does not undo the earlier ones.
  for (const auto& [name, text] : GenerateTables(sourceFolder)) {
    std::filesystem::path file = resourceFolder / (name + ".txt");
    // Skipping equal files keeps their time stamps, so builds that depend on them are not
    // triggered needlessly.
    if (std::filesystem::exists(file) && ReadText(file) == text) continue;
    std::string error;
    auto bytes = std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
    if (!ReplaceFileContent(file, bytes, error)) throw TableSourceError(error);
    written.push_back(name);
  }
  return written;
}

std::vector<std::string> StaleTables(const std::filesystem::path& sourceFolder,
                                     const std::filesystem::path& resourceFolder) {
  std::vector<std::string> stale;
  for (const auto& [name, text] : GenerateTables(sourceFolder)) {
    std::filesystem::path file = resourceFolder / (name + ".txt");
    if (!std::filesystem::exists(file) || ReadText(file) != text) stale.push_back(name);
  }
  return stale;
}

namespace {

// The order is the spreadsheet's column order and must match what the converter expects. The count
// also serves to detect surplus columns in GradeSheet.
constexpr const char* kGradeColumns[] = {"gradeIndex",  "gradeLevel",  "gradeType",      "showStarCount",
                                         "rewardType", "rewardCount", "gradeAddCoinMul"};

// An empty string, an empty list and null all give an empty cell. A list becomes text even with
// one entry: [5] is stored as "5", and [1, "a"] as "1;a".
XlsxValue GradeCell(const std::string& where, const ordered_json& value) {
  if (value.is_number()) return value.get<double>();
  if (value.is_string()) return value.get<std::string>().empty() ? XlsxValue{} : XlsxValue{value.get<std::string>()};
  if (value.is_array()) {
    // A list is one ";"-separated cell; an empty list leaves the cell empty.
    std::string joined;
    for (std::size_t i = 0; i < value.size(); ++i) {
      if (i > 0) joined += ';';
      if (value[i].is_number_integer())
        joined += std::to_string(value[i].get<long long>());
      else if (value[i].is_string())
        joined += value[i].get<std::string>();
      else
        throw TableSourceError(where + ": list entries are whole numbers or names");
    }
    return joined.empty() ? XlsxValue{} : XlsxValue{joined};
  }
  if (value.is_null()) return {};
  throw TableSourceError(where + ": a grade cell is a number, a name or a list");
}

// Gives the text used for comparing, so a number 5 and a text "5" count as equal, and an empty
// cell equals an absent one.
std::string ValueText(const XlsxValue& value) {
  if (const auto* text = std::get_if<std::string>(&value)) return *text;
  if (const auto* number = std::get_if<double>(&value)) return NumberText(*number);
  if (const auto* flag = std::get_if<bool>(&value)) return *flag ? "True" : "False";
  return {};
}

}  // namespace

XlsxSheet GradeSheet(const ordered_json& source) {
  XlsxSheet sheet;
  sheet.name = source.value("sheet", "GradeData");
  // A missing "header" or "grades" makes at() throw the JSON library's own exception, not a
  // TableSourceError.
  const ordered_json& header = source.at("header");
  if (!header.is_array() || header.size() != 2) throw TableSourceError("the grade source needs two header rows");
  for (const ordered_json& line : header) {
    std::vector<XlsxValue> row;
    for (const ordered_json& title : line) row.push_back(title.get<std::string>());
    sheet.rows.push_back(std::move(row));
  }
  const ordered_json& grades = source.at("grades");
  for (std::size_t g = 0; g < grades.size(); ++g) {
    std::vector<XlsxValue> row;
    for (const char* column : kGradeColumns) {
      std::string where = "grade " + std::to_string(g + 1) + " " + column;
      if (!grades[g].contains(column)) throw TableSourceError(where + ": missing");
      row.push_back(GradeCell(where, grades[g][column]));
    }
    // The seven columns are known to be present by now, so any other size means there are extra
    // ones.
    if (grades[g].size() != std::size(kGradeColumns))
      throw TableSourceError("grade " + std::to_string(g + 1) + ": unknown columns");
    sheet.rows.push_back(std::move(row));
  }
  return sheet;
}

std::vector<std::string> GradeWorkbookDifferences(const ordered_json& source, const std::filesystem::path& workbook) {
  // Built outside the try block, so a faulty source throws, while an unreadable workbook is
  // returned as a difference and can be replaced by a new one.
  XlsxSheet expected = GradeSheet(source);
  std::vector<std::string> differences;
  ExcelWorkbook book;
  try {
    book = ExcelTool::ReadExcel(workbook, false);
  } catch (const std::exception& error) {
    return {error.what()};
  }
  if (book.sheets.empty()) return {workbook.string() + " has no sheet"};
  const ExcelSheet& sheet = book.sheets.front();
  // Only the cells the source gives or the sheet holds can differ; walking those alone keeps a sheet
  // with a stray far cell from costing its whole grid.
  std::set<std::pair<std::size_t, std::size_t>> cells;
  for (std::size_t r = 0; r < expected.rows.size(); ++r)
    for (std::size_t c = 0; c < expected.rows[r].size(); ++c) cells.emplace(r, c);
  for (const auto& [r, row] : sheet.rows)
    for (const auto& [c, cell] : row) cells.emplace(r, c);
  for (const auto& [r, c] : cells) {
    // Outside the source's cells the wanted text is empty, so a stray cell counts as a difference
    // only if it holds something.
    std::string want = r < expected.rows.size() && c < expected.rows[r].size() ? ValueText(expected.rows[r][c]) : "";
    std::string have = ExcelTool::String(sheet.rows[r][c]);
    if (want != have)
      differences.push_back("row " + std::to_string(r + 1) + " column " + std::to_string(c + 1) + ": \"" + have +
                            "\", the source gives \"" + want + "\"");
  }
  return differences;
}

}  // namespace halvik
