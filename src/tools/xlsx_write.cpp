/*
 * Copies in-memory sheets cell by cell into a libxlsxwriter workbook and saves it. Positions in
 * the nested vectors become row and column numbers, and an empty value writes no cell but still
 * holds its column.
 */
#include "tools/xlsx_write.h"

#include <xlsxwriter.h>

#include <stdexcept>

namespace halvik {

void WriteXlsx(const std::filesystem::path& file, const std::vector<XlsxSheet>& sheets, bool inlineStrings) {
  lxw_workbook_options options{};
  // In constant-memory mode the library writes strings inline and flushes each row when the next
  // begins, so the loops below must keep going row by row.
  options.constant_memory = inlineStrings ? LXW_TRUE : LXW_FALSE;
  lxw_workbook* workbook = workbook_new_opt(file.c_str(), &options);
  if (!workbook) throw std::runtime_error("cannot create the workbook " + file.string());
  for (const XlsxSheet& sheet : sheets) {
    // A null name lets the library choose its default sheet name.
    lxw_worksheet* worksheet = workbook_add_worksheet(workbook, sheet.name.empty() ? nullptr : sheet.name.c_str());
    for (std::size_t r = 0; r < sheet.rows.size(); ++r) {
      for (std::size_t c = 0; c < sheet.rows[r].size(); ++c) {
        auto row = static_cast<lxw_row_t>(r);
        auto column = static_cast<lxw_col_t>(c);
        const XlsxValue& value = sheet.rows[r][c];
        if (const auto* text = std::get_if<std::string>(&value))
          worksheet_write_string(worksheet, row, column, text->c_str(), nullptr);
        else if (const auto* number = std::get_if<double>(&value))
          worksheet_write_number(worksheet, row, column, *number, nullptr);
        else if (const auto* flag = std::get_if<bool>(&value))
          worksheet_write_boolean(worksheet, row, column, *flag, nullptr);
      }
    }
  }
  // Closing assembles the file and frees the workbook, so write failures surface here and the
  // pointer must not be used afterwards.
  lxw_error error = workbook_close(workbook);
  if (error != LXW_NO_ERROR)
    throw std::runtime_error("cannot write the workbook " + file.string() + ": " + lxw_strerror(error));
}

}  // namespace halvik
