#pragma once
// Authoring: builds the table text resources from their readable sources, so that nobody edits the
// "%^%" and "%-%\n" separators by hand, and the grade spreadsheet from its readable source.
//
// A table source is assets/authoring/tables/<Resource>.json, for every resource the game loads
// ("WeaponTemplate", "StringTemplate_French", ...). StringTemplate sources are one object of text key to
// text; every other source is an array of row objects naming each column of the table exactly once:
// texts as strings, ints and floats as numbers, flags as true/false, enumerations by member name, and
// references as a key or an array of keys. Comments (// and /* */) are allowed.

#include <filesystem>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "tools/xlsx_write.h"

namespace halvik {

struct TableSourceError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Every resource name the tables are loaded from, base tables and language variants.
std::vector<std::string> TableResourceNames();

// The text resource of one table ("StringTemplate_French" uses the StringTemplate columns).
std::string TableText(const std::string& resource, const nlohmann::ordered_json& source);

// Resource name to text for every source in the folder; a missing or unknown source is an error.
std::map<std::string, std::string> GenerateTables(const std::filesystem::path& sourceFolder);

// Writes the resources that differ from the generated ones; returns the names written.
std::vector<std::string> WriteTables(const std::filesystem::path& sourceFolder,
                                     const std::filesystem::path& resourceFolder);
// The names of resources that are missing or differ from what the sources give.
std::vector<std::string> StaleTables(const std::filesystem::path& sourceFolder,
                                     const std::filesystem::path& resourceFolder);

// The grade spreadsheet: two header rows, then one row per grade in the converter's column order.
XlsxSheet GradeSheet(const nlohmann::ordered_json& source);
// Describes every cell of the workbook's first sheet that differs from the source; empty when equal.
std::vector<std::string> GradeWorkbookDifferences(const nlohmann::ordered_json& source,
                                                  const std::filesystem::path& workbook);

nlohmann::ordered_json ReadJsonSource(const std::filesystem::path& file);

}  // namespace halvik
