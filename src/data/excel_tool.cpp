/*
 * Reads an .xlsx workbook, a zip of XML parts, into sheets of optional text cells, and converts
 * such cells to numbers, flags and lists. ReadExcel loads the shared strings first, because cells
 * refer to them by index, then resolves the sheet list and reads each sheet in workbook order.
 * GetExcelTable picks one sheet from that result. A workbook that cannot be read throws
 * ExcelError, a cell that is no integer ExcelCellError. The list conversions share
 * tempStringArray, so each one overwrites the parts of the one before.
 */
#include "data/excel_tool.h"

#include <zip.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <map>
#include <memory>
#include <pugixml.hpp>

#include "data/config_cells.h"
#include "engine/app.h"

namespace halvik {

namespace {

struct ZipCloser {
  // Discarding closes the archive without writing anything back, which suits a read-only use and,
  // unlike zip_close, has no failure to report.
  void operator()(zip_t* archive) const { zip_discard(archive); }
};
using ZipArchive = std::unique_ptr<zip_t, ZipCloser>;

struct ZipFileCloser {
  void operator()(zip_file_t* file) const { zip_fclose(file); }
};

// A part larger than this is refused: a sheet of a million cells is a few tens of MiB, and its parsed
// document takes several times the part's size.
constexpr zip_uint64_t kMaxEntryBytes = zip_uint64_t{128} << 20;
// More distinct texts than this are refused; each one is kept for the whole read.
constexpr std::size_t kMaxSharedStrings = std::size_t{1} << 20;

// Returns the exception instead of throwing it, so the throw stays visible at the call. The shift
// turns the byte limit back into MiB: 128.
ExcelError EntryTooLarge(const std::string& name) {
  return ExcelError("the workbook's " + name + " is larger than the reader's limit of " +
                    std::to_string(kMaxEntryBytes >> 20) + " MiB");
}

// The entry's bytes; none when the workbook has no such entry. The sizes the zip declares are only a hint:
// the data is read in pieces and refused once it passes the limit, so a forged size can neither make the
// reader allocate for it nor pass for a missing part.
std::optional<std::string> ReadEntry(zip_t* archive, const std::string& name) {
  // Without flags the name has to match exactly, including upper and lower case.
  zip_int64_t index = zip_name_locate(archive, name.c_str(), 0);
  if (index < 0) return std::nullopt;
  zip_stat_t stat;
  zip_stat_init(&stat);
  // This only refuses early. When the size is not declared, the count in the loop below decides.
  if (zip_stat_index(archive, static_cast<zip_uint64_t>(index), 0, &stat) == 0 && (stat.valid & ZIP_STAT_SIZE) &&
      stat.size > kMaxEntryBytes)
    throw EntryTooLarge(name);
  std::unique_ptr<zip_file_t, ZipFileCloser> file(zip_fopen_index(archive, static_cast<zip_uint64_t>(index), 0));
  if (!file) throw ExcelError("the workbook's " + name + " cannot be read: " + zip_strerror(archive));
  std::string content;
  char piece[16 << 10];
  for (;;) {
    zip_int64_t read = zip_fread(file.get(), piece, sizeof piece);
    if (read < 0) throw ExcelError("the workbook's " + name + " cannot be read: " + zip_file_strerror(file.get()));
    if (read == 0) return content;
    content.append(piece, static_cast<std::size_t>(read));
    // Checked after each piece, so the text passes the limit by at most one 16 KiB piece before it
    // is refused.
    if (content.size() > kMaxEntryBytes) throw EntryTooLarge(name);
  }
}

// A missing optional part gives an empty document. Its root is a null node without children, so
// callers loop over it with no special case.
pugi::xml_document ParseEntry(zip_t* archive, const std::string& name, bool required) {
  pugi::xml_document document;
  auto content = ReadEntry(archive, name);
  if (!content) {
    if (required) throw ExcelError("the workbook has no " + name);
    return document;
  }
  // A text run of white space only (a cell holding " ") is character data like any other.
  if (!document.load_buffer(content->data(), content->size(), pugi::parse_default | pugi::parse_ws_pcdata_single))
    throw ExcelError("the workbook's " + name + " is no XML");
  return document;
}

// Element names without their namespace prefix ("x:row" is "row").
std::string_view LocalName(const pugi::xml_node& node) {
  std::string_view name = node.name();
  std::size_t colon = name.find(':');
  return colon == std::string_view::npos ? name : name.substr(colon + 1);
}

// Only direct children are searched, and the first match wins. When none matches, the result is a
// null node, on which pugixml calls are harmless and give empty results, so calls can be chained.
pugi::xml_node Child(const pugi::xml_node& node, std::string_view name) {
  for (pugi::xml_node child : node.children())
    if (LocalName(child) == name) return child;
  return {};
}

// Every text run below the node, phonetic hints excepted.
void CollectText(const pugi::xml_node& node, std::string& out) {
  for (pugi::xml_node child : node.children()) {
    std::string_view name = LocalName(child);
    // Anything that is neither text nor a phonetic hint is searched deeper. Rich text split into
    // runs "ab" and "cd" comes out as "abcd".
    if (name == "t")
      out += child.text().get();
    else if (name != "rPh")
      CollectText(child, out);
  }
}

std::vector<std::string> SharedStrings(zip_t* archive) {
  std::vector<std::string> strings;
  pugi::xml_document document = ParseEntry(archive, "xl/sharedStrings.xml", false);
  for (pugi::xml_node item : document.document_element().children()) {
    if (LocalName(item) != "si") continue;
    // Tested before the push, so exactly 1048576 strings are accepted and the next one throws.
    if (strings.size() == kMaxSharedStrings)
      throw ExcelError("the workbook has more than the reader's limit of " + std::to_string(kMaxSharedStrings) +
                       " shared strings");
    std::string text;
    CollectText(item, text);
    // An item without text is stored too. Cells refer to strings by position, and skipping one
    // would shift all later indices.
    strings.push_back(std::move(text));
  }
  return strings;
}

// The sheets in workbook order, as (name, entry path) pairs.
std::vector<std::pair<std::string, std::string>> SheetEntries(zip_t* archive) {
  pugi::xml_document workbook = ParseEntry(archive, "xl/workbook.xml", true);
  pugi::xml_document relations = ParseEntry(archive, "xl/_rels/workbook.xml.rels", true);
  std::map<std::string, std::string> targets;
  for (pugi::xml_node relation : relations.document_element().children()) {
    if (LocalName(relation) != "Relationship") continue;
    std::string target = relation.attribute("Target").value();
    // Targets are relative to xl/ unless they start with a slash: "worksheets/sheet1.xml" becomes
    // "xl/worksheets/sheet1.xml", and "/xl/a.xml" becomes "xl/a.xml". Zip entry names have no
    // leading slash.
    target = target.starts_with('/') ? target.substr(1) : "xl/" + target;
    targets[relation.attribute("Id").value()] = target;
  }
  std::vector<std::pair<std::string, std::string>> sheets;
  for (pugi::xml_node sheet : Child(workbook.document_element(), "sheets").children()) {
    if (LocalName(sheet) != "sheet") continue;
    std::string id;
    for (pugi::xml_attribute attribute : sheet.attributes()) {
      std::string_view name = attribute.name();
      // The namespace prefix is up to the program that wrote the workbook, so only the ending is
      // compared. The colon keeps the separate sheetId attribute from matching.
      if (name.ends_with(":id")) id = attribute.value();
    }
    auto target = targets.find(id);
    if (target == targets.end()) throw ExcelError(std::string("sheet ") + sheet.attribute("name").value() + " has no part");
    sheets.emplace_back(sheet.attribute("name").value(), target->second);
  }
  return sheets;
}

// "BC12" -> column 54 (0-based), row 11 (0-based).
bool ParseReference(std::string_view reference, int& column, int& row) {
  std::size_t i = 0;
  long long letters = 0;
  while (i < reference.size() && reference[i] >= 'A' && reference[i] <= 'Z') {
    // Base 26 with A as 1, not 0: "BC" gives 2 * 26 + 3 = 55, and subtracting 1 below makes it
    // column 54.
    letters = letters * 26 + (reference[i] - 'A' + 1);
    // Stopping inside the loop also keeps a long run of letters from overflowing the sum.
    if (letters > 16384) return false;
    ++i;
  }
  int number = 0;
  auto [end, error] = std::from_chars(reference.data() + i, reference.data() + reference.size(), number);
  // from_chars takes a minus sign, so the lower bound refuses "A-1" as well as "A0". The outputs
  // are written only after all checks, so a failed parse leaves the caller's values alone.
  if (letters == 0 || error != std::errc() || end != reference.data() + reference.size() || number < 1) return false;
  column = static_cast<int>(letters - 1);
  row = number - 1;
  return true;
}

// A number cell as its shortest text: integers without a fraction, others in the shortest round-trip form.
std::string NumberText(std::string_view raw) {
  double value = 0;
  auto [end, error] = std::from_chars(raw.data(), raw.data() + raw.size(), value);
  // Text that is not a number from end to end is passed on unchanged.
  if (error != std::errc() || end != raw.data() + raw.size()) return std::string(raw);
  char buffer[64];
  std::to_chars_result result;
  // Integers take the long long path because the shortest form of a double may use an exponent:
  // 100000 would become "1e+05", which Integer refuses. Below 1e15 the cast is exact. Other values
  // lose storage noise: "0.10000000000000001" becomes "0.1".
  if (value == std::floor(value) && std::fabs(value) < 1e15)
    result = std::to_chars(buffer, buffer + sizeof buffer, static_cast<long long>(value));
  else
    result = std::to_chars(buffer, buffer + sizeof buffer, value);
  return std::string(buffer, result.ptr);
}

constexpr int kMaxRows = 1048576;
constexpr int kMaxColumns = 16384;

ExcelSheet ReadSheet(zip_t* archive, const std::string& name, const std::string& entry,
                     const std::vector<std::string>& shared) {
  pugi::xml_document document = ParseEntry(archive, entry, true);
  pugi::xml_node data = Child(document.document_element(), "sheetData");
  ExcelSheet sheet;
  int rowCount = 0;
  int columnCount = 0;
  int nextRow = 0;
  for (pugi::xml_node row : data.children()) {
    if (LocalName(row) != "row") continue;
    // A row without a number follows the one before it. The number is 1-based, so r="5" gives
    // index 4; an unreadable one counts as 0, gives -1 and is refused below.
    int rowIndex = row.attribute("r") ? row.attribute("r").as_int() - 1 : nextRow;
    if (rowIndex < 0 || rowIndex >= kMaxRows) throw ExcelError("sheet " + name + " has a bad row number");
    nextRow = rowIndex + 1;
    // Counts every row element, even one without text, whereas columnCount grows only for cells
    // that hold text.
    rowCount = std::max(rowCount, rowIndex + 1);
    int nextColumn = 0;
    for (pugi::xml_node cell : row.children()) {
      if (LocalName(cell) != "c") continue;
      // Default for a cell without a reference: the column after the previous cell. ParseReference
      // overwrites it when a reference is present.
      int column = nextColumn;
      int referenceRow = rowIndex;
      if (pugi::xml_attribute reference = cell.attribute("r");
          reference && !ParseReference(reference.value(), column, referenceRow))
        throw ExcelError("sheet " + name + " has a bad cell reference " + reference.value());
      // Parsed references already stay below the limit; this catches a cell without one that
      // follows the last column.
      if (column >= kMaxColumns) throw ExcelError("sheet " + name + " has too many columns");
      nextColumn = column + 1;
      std::string_view type = cell.attribute("t").value();
      pugi::xml_node value = Child(cell, "v");
      std::optional<std::string> text;
      if (type == "inlineStr") {
        std::string inlineText;
        CollectText(Child(cell, "is"), inlineText);
        text = std::move(inlineText);
      } else if (value) {
        std::string_view raw = value.text().get();
        if (type == "s") {
          // from_chars leaves the value untouched when it fails, so text that is no number keeps
          // -1 and is refused below.
          int index = -1;
          std::from_chars(raw.data(), raw.data() + raw.size(), index);
          if (index < 0 || static_cast<std::size_t>(index) >= shared.size())
            throw ExcelError("sheet " + name + " refers to a missing shared string");
          text = shared[static_cast<std::size_t>(index)];
        } else if (type == "b") {
          text = raw == "1" ? "True" : "False";
        } else if (type == "str" || type == "e" || type == "d") {
          text = std::string(raw);
        } else {
          text = NumberText(raw);
        }
      }
      // A cell with formatting but no value stays absent, which differs from a cell holding empty
      // text. It has still advanced nextColumn.
      if (!text) continue;
      sheet.rows.Entry(static_cast<std::size_t>(rowIndex)).Entry(static_cast<std::size_t>(column)) = std::move(*text);
      columnCount = std::max(columnCount, column + 1);
    }
  }
  sheet.name = name;
  sheet.rowNum = rowCount;
  sheet.columnNum = columnCount;
  return sheet;
}

bool IsNumeric(char c) { return (c >= '0' && c <= '9') || c == '.'; }

// Reads the digits and dots at the start of the text and ignores the rest: "12kg" gives 12. A sign
// is not part of the run, so callers deal with it first.
std::optional<float> LeadingRunFloat(std::string_view text) {
  std::size_t run = 0;
  while (run < text.size() && IsNumeric(text[run])) ++run;
  if (run == 0) return std::nullopt;
  return config_cells::ParseFloat(text.substr(0, run));
}

// The unsigned integer parse: white space around, an optional "+", digits, within 32 bits.
std::optional<std::uint32_t> ParseUnsigned(std::string_view text) {
  text = config_cells::TrimWhite(text);
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  if (text.empty()) return std::nullopt;
  std::uint32_t value = 0;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // Leftover characters and values above 4294967295 both fail. The unsigned parse takes no minus
  // either, so "+-5" is refused.
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

// Strips both ends: "--5-" becomes "5", and text of dashes alone becomes empty. The result is a
// view into the caller's text, which has to outlive it.
std::string_view StripDashes(std::string_view text) {
  while (!text.empty() && text.front() == '-') text.remove_prefix(1);
  while (!text.empty() && text.back() == '-') text.remove_suffix(1);
  return text;
}

}  // namespace

ExcelWorkbook ExcelTool::ReadExcel(const std::filesystem::path& excelName, bool useStreamingAssetsPath) {
  std::filesystem::path path = useStreamingAssetsPath ? engine::App::PackagedDir() / "ExcelData" / excelName : excelName;
  int code = 0;
  ZipArchive archive(zip_open(path.c_str(), ZIP_RDONLY, &code));
  if (!archive) {
    zip_error_t error;
    zip_error_init_with_code(&error, code);
    // The reason is copied into a string before zip_error_fini releases the error's own storage.
    std::string reason = zip_error_strerror(&error);
    zip_error_fini(&error);
    throw ExcelError("cannot open the workbook " + path.string() + ": " + reason);
  }
  std::vector<std::string> shared = SharedStrings(archive.get());
  ExcelWorkbook workbook;
  for (auto& [name, entry] : SheetEntries(archive.get()))
    workbook.sheets.push_back(ReadSheet(archive.get(), name, entry, shared));
  return workbook;
}

// Reads the whole workbook on each call, so a caller needing several sheets does better with
// ReadExcel. tableIndex is 0-based, and the outputs stay untouched when anything throws.
void ExcelTool::GetExcelTable(const std::filesystem::path& excelName, int tableIndex, ExcelRows& rows,
                              int& columnNum, int& rowNum, bool useStreamingAssetsPath) {
  ExcelWorkbook workbook = ReadExcel(excelName, useStreamingAssetsPath);
  if (tableIndex < 0 || static_cast<std::size_t>(tableIndex) >= workbook.sheets.size())
    throw ExcelError("the workbook " + excelName.string() + " has no sheet " + std::to_string(tableIndex));
  ExcelSheet& sheet = workbook.sheets[static_cast<std::size_t>(tableIndex)];
  rows = std::move(sheet.rows);
  columnNum = sheet.columnNum;
  rowNum = sheet.rowNum;
}

std::string ExcelTool::String(const ExcelCell& cell) { return cell.value_or(std::string()); }

// An absent or empty cell is 0. Dashes are stripped only when the text starts with one, so "-5-"
// gives -5 while "5-" throws, as does "2.5".
int ExcelTool::Integer(const ExcelCell& cell) {
  std::string text = String(cell);
  if (text.empty()) return 0;
  bool negative = text.front() == '-';
  std::string_view digits = negative ? StripDashes(text) : std::string_view(text);
  auto value = ParseUnsigned(digits);
  // The limit applies before the sign, so the lowest result is -2147483647.
  if (!value || *value > static_cast<std::uint32_t>(INT32_MAX))
    throw ExcelCellError("\"" + text + "\" is no integer");
  return negative ? -static_cast<int>(*value) : static_cast<int>(*value);
}

// Only the value 1 is true; blank, "0" and "2" are false. Text that is no integer throws from
// Integer.
bool ExcelTool::Bool(const ExcelCell& cell) { return !String(cell).empty() && Integer(cell) == 1; }

float ExcelTool::Float(const ExcelCell& cell) {
  std::string text = String(cell);
  if (text.empty()) return 0.0f;
  float sign = 1.0f;
  std::string_view body = text;
  if (text.front() == '-') {
    sign = -1.0f;
    body = StripDashes(text);
  }
  if (auto value = config_cells::TryParseFloat(body)) return *value * sign;
  // Falls back to the leading number, with the sign taken off earlier put back: "-3.5m" gives
  // -3.5. Text without such a number counts as 0.
  return LeadingRunFloat(body).value_or(0.0f) * sign;
}

// Unlike Float, this tells the caller whether a number was found. The output is 0 on failure, and
// the fallback run has to start with a digit or dot.
bool ExcelTool::TryObjectToFloat(const ExcelCell& cell, float& value) {
  value = 0.0f;
  if (!cell) return false;
  if (auto parsed = config_cells::TryParseFloat(*cell)) {
    value = *parsed;
    return true;
  }
  auto run = LeadingRunFloat(*cell);
  if (!run) return false;
  value = *run;
  return true;
}

// Replaces the parts of the previous call and keeps empty ones: "1;;3" gives three parts. They are
// copied as strings, so the argument may be a temporary.
void ExcelTool::SplitParts(const std::string& text) {
  tempStringArray.clear();
  for (std::string_view part : config_cells::SplitKeepEmpty(text, ";")) tempStringArray.emplace_back(part);
}

// A blank cell gives no list at all, not an empty one. "1;;3" gives 1, 0, 3, and one part that is
// no integer throws away the whole list.
std::optional<std::vector<int>> ExcelTool::IntArray(const ExcelCell& cell) {
  if (String(cell).empty()) return std::nullopt;
  SplitParts(String(cell));
  std::vector<int> values;
  for (const std::string& part : tempStringArray) values.push_back(Integer(part));
  return values;
}

// Follows Float part by part, so "1.5;x" gives 1.5 and 0.
std::optional<std::vector<float>> ExcelTool::FloatArray(const ExcelCell& cell) {
  if (String(cell).empty()) return std::nullopt;
  SplitParts(String(cell));
  std::vector<float> values;
  for (const std::string& part : tempStringArray) values.push_back(Float(part));
  return values;
}

std::optional<std::vector<std::string>> ExcelTool::StringArray(const ExcelCell& cell) {
  if (String(cell).empty()) return std::nullopt;
  SplitParts(String(cell));
  // Returns a copy, so later splits do not change the caller's list.
  return tempStringArray;
}

}  // namespace halvik
