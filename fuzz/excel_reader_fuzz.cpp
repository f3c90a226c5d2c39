// Arbitrary bytes as an xlsx workbook, then every stored cell through the cell converters. Input that
// starts like a zip is read as the workbook file itself; any other input is split on NUL bytes into the
// workbook, its relations, the shared strings and the sheets, which are zipped (stored) first, so that the
// XML is reached without the fuzzer having to forge checksums. A malformed workbook may only raise
// ExcelError, a cell the converters cannot take only ExcelCellError.
#include <unistd.h>
#include <zip.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "data/config_cells.h"
#include "data/excel_tool.h"
#include "progression/grade_design_data.h"

namespace halvik {

namespace {

// One file per fuzzing process, removed when it exits; in memory where the system has a memory folder,
// since rewriting a file on disk for every input costs more than reading it.
struct ScratchFile {
  std::filesystem::path path = (std::filesystem::is_directory("/dev/shm") ? std::filesystem::path("/dev/shm")
                                                                           : std::filesystem::temp_directory_path()) /
                               ("halvik-excel-fuzz-" + std::to_string(getpid()) + ".xlsx");
  ~ScratchFile() {
    std::error_code ignored;
    std::filesystem::remove(path, ignored);
  }
};

const std::filesystem::path& WorkbookFile() {
  static const ScratchFile file;
  return file.path;
}

std::string PartName(std::size_t index) {
  switch (index) {
    case 0: return "xl/workbook.xml";
    case 1: return "xl/_rels/workbook.xml.rels";
    case 2: return "xl/sharedStrings.xml";
    default: return "xl/worksheets/sheet" + std::to_string(index - 2) + ".xml";
  }
}

bool WriteZippedParts(std::string_view input) {
  int code = 0;
  zip_t* archive = zip_open(WorkbookFile().c_str(), ZIP_CREATE | ZIP_TRUNCATE, &code);
  if (!archive) return false;
  auto parts = config_cells::SplitKeepEmpty(input, std::string_view("\0", 1));
  for (std::size_t i = 0; i < parts.size() && i < 8; ++i) {
    zip_source_t* source = zip_source_buffer(archive, parts[i].data(), parts[i].size(), 0);
    zip_int64_t index = source ? zip_file_add(archive, PartName(i).c_str(), source, ZIP_FL_OVERWRITE) : -1;
    if (index < 0 || zip_set_file_compression(archive, static_cast<zip_uint64_t>(index), ZIP_CM_STORE, 0) != 0) {
      if (index < 0) zip_source_free(source);
      zip_discard(archive);
      return false;
    }
  }
  if (zip_close(archive) == 0) return true;
  zip_discard(archive);
  return false;
}

void Convert(const ExcelCell& cell) {
  float value = 0;
  ExcelTool::TryObjectToFloat(cell, value);
  ExcelTool::Float(cell);
  ExcelTool::FloatArray(cell);
  ExcelTool::StringArray(cell);
  try {
    ExcelTool::Integer(cell);
  } catch (const ExcelCellError&) {
  }
  try {
    ExcelTool::IntArray(cell);
  } catch (const ExcelCellError&) {
  }
  try {
    ExcelTool::EnumerateArray<GameRewardType>(cell);
  } catch (const ExcelCellError&) {
  }
}

}  // namespace

}  // namespace halvik

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace halvik;
  std::string_view input(reinterpret_cast<const char*>(data), size);
  if (input.starts_with("PK")) {
    std::ofstream(WorkbookFile(), std::ios::binary | std::ios::trunc)
        .write(input.data(), static_cast<std::streamsize>(size));
  } else if (!WriteZippedParts(input)) {
    return 0;
  }
  try {
    ExcelWorkbook workbook = ExcelTool::ReadExcel(WorkbookFile(), false);
    for (const ExcelSheet& sheet : workbook.sheets)
      for (const auto& [r, row] : sheet.rows)
        for (const auto& [c, cell] : row) Convert(cell);
  } catch (const ExcelError&) {
  }
  return 0;
}
