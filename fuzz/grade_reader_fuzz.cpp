// Arbitrary bytes as grade design data, both as a scrambled file and as plain serialised data. Data
// that does not describe a grade table may only raise BinaryFormatError.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "data/binary_tools.h"
#include "progression/grade_design_data.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace halvik;
  std::vector<std::uint8_t> bytes(data, data + size);
  try {
    binary_file::Deserialize<DesignGradeTable>(bytes);
  } catch (const BinaryFormatError&) {
  }
  try {
    ReadBinaryTool::Load<DesignGradeTable>(bytes);
  } catch (const BinaryFormatError&) {
  }
  return 0;
}
