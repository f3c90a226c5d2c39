// halvik-grade-convert GradeData.xlsx OUT: writes the scrambled grade design data converted from the
// spreadsheet. Exit status 0 on success, 1 when the conversion or the write failed, 2 on bad usage.
#include <exception>
#include <iostream>

#include "tools/grade_convert.h"

int main(int argc, char** argv) {
  using namespace halvik;
  if (argc != 3) {
    std::cerr << "usage: halvik-grade-convert GradeData.xlsx OUT\n";
    return 2;
  }
  try {
    return ExcelToBinaryEditor_GradeData::SaveToBinary(argv[1], argv[2]) ? 0 : 1;
  } catch (const std::exception& error) {
    std::cerr << "halvik-grade-convert: " << error.what() << "\n";
    return 1;
  }
}
