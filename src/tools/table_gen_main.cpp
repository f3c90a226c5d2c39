// halvik-table-gen: builds the table resources and the grade spreadsheet from their readable sources.
//   halvik-table-gen write SOURCES RESOURCES    writes every table resource that differs
//   halvik-table-gen check SOURCES RESOURCES    exit 1 when a resource is missing or differs
//   halvik-table-gen grade-xlsx SOURCE XLSX      writes the grade spreadsheet unless it is up to date
//   halvik-table-gen grade-check SOURCE XLSX     exit 1 when the spreadsheet's cells differ from the source
#include <exception>
#include <filesystem>
#include <iostream>
#include <string>

#include "tools/table_gen.h"

int main(int argc, char** argv) {
  using namespace halvik;
  if (argc != 4) {
    std::cerr << "usage: halvik-table-gen write|check SOURCES RESOURCES\n"
                 "       halvik-table-gen grade-xlsx|grade-check SOURCE XLSX\n";
    return 2;
  }
  std::string command = argv[1];
  try {
    if (command == "write") {
      for (const std::string& name : WriteTables(argv[2], argv[3])) std::cout << "wrote " << name << "\n";
      return 0;
    }
    if (command == "check") {
      auto stale = StaleTables(argv[2], argv[3]);
      for (const std::string& name : stale)
        std::cerr << name << " is out of date; rebuild it with the build target `tables`\n";
      return stale.empty() ? 0 : 1;
    }
    if (command == "grade-xlsx") {
      // A workbook's bytes change on every write (time stamps), so an up-to-date one is left alone.
      auto source = ReadJsonSource(argv[2]);
      if (std::filesystem::exists(argv[3]) && GradeWorkbookDifferences(source, argv[3]).empty()) return 0;
      WriteXlsx(argv[3], {GradeSheet(source)});
      std::cout << "wrote " << argv[3] << "\n";
      return 0;
    }
    if (command == "grade-check") {
      auto differences = GradeWorkbookDifferences(ReadJsonSource(argv[2]), argv[3]);
      for (const std::string& difference : differences) std::cerr << argv[3] << " " << difference << "\n";
      if (!differences.empty()) std::cerr << "rebuild the spreadsheet with the build target `tables`\n";
      return differences.empty() ? 0 : 1;
    }
  } catch (const std::exception& error) {
    std::cerr << "halvik-table-gen: " << error.what() << "\n";
    return 1;
  }
  std::cerr << "halvik-table-gen: unknown command " << command << "\n";
  return 2;
}
