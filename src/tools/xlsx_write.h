#pragma once
// Authoring: writes simple xlsx workbooks (texts, numbers and flags in plain cells).

#include <filesystem>
#include <string>
#include <variant>
#include <vector>

namespace halvik {

using XlsxValue = std::variant<std::monostate, std::string, double, bool>;

struct XlsxSheet {
  std::string name;
  std::vector<std::vector<XlsxValue>> rows;
};

// Texts go to the shared string table unless `inlineStrings` is set. Throws std::runtime_error on failure.
void WriteXlsx(const std::filesystem::path& file, const std::vector<XlsxSheet>& sheets, bool inlineStrings = false);

}  // namespace halvik
