/*
 * Encodes and decodes the grade table and answers queries from one cached copy of it. The queries
 * reach the table through gradeDesignData, which loads it on first use and remembers either the
 * table or the exception. Write and Read must handle the fields in the same order, since the data
 * carries no field names. References handed out point into the cache and end with Unload or a
 * reset.
 */
#include "progression/grade_design_data.h"

#include <exception>
#include <stdexcept>

#include "data/binary_tools.h"
#include "engine/reset_registry.h"
#include "progression/game_manager.h"

namespace halvik {

namespace {

// Smallest encoded entry: the key and four ints take 20 bytes, two markers for absent lists 1 byte
// each and the float 4, together 26. It must follow any change to the layout in Write.
constexpr std::size_t kMinEntrySize = 4 * 5 + 1 + 1 + 4;

// A marker of 0 means no list and 1 means a count and the values follow, so an empty list stays
// distinct from an absent one.
std::optional<std::vector<int>> ReadInts(BinaryReader& in) {
  std::uint8_t present = in.U8();
  if (present > 1) throw BinaryFormatError("bad list marker");
  if (!present) return std::nullopt;
  std::vector<int> values(in.Count(4));
  for (int& value : values) value = in.I32();
  return values;
}

void WriteInts(BinaryWriter& out, const std::optional<std::vector<int>>& values) {
  out.U8(values ? 1 : 0);
  if (!values) return;
  out.U32(static_cast<std::uint32_t>(values->size()));
  for (int value : *values) out.I32(value);
}

// At most one of the two is set; neither means that no load has been tried yet.
struct TableState {
  std::optional<DesignGradeTable> table;
  std::exception_ptr failure;
};

TableState& State() {
  static TableState state;
  return state;
}

const engine::ResetRegistration kReset("GradeDesignData", [] { State() = TableState{}; });

}  // namespace

void BinaryCodec<DesignGradeTable>::Write(BinaryWriter& out, const DesignGradeTable& table) {
  out.U32(static_cast<std::uint32_t>(table.size()));
  for (const auto& [key, row] : table) {
    out.I32(key);
    out.I32(row.gradeIndex);
    out.I32(row.gradeLevel);
    out.I32(static_cast<int>(row.gradeType));
    out.I32(row.showStarCount);
    std::optional<std::vector<int>> types;
    if (row.rewardType) {
      types.emplace();
      for (GameRewardType type : *row.rewardType) types->push_back(static_cast<int>(type));
    }
    WriteInts(out, types);
    WriteInts(out, row.rewardCount);
    out.F32(row.gradeAddCoinMul);
  }
}

DesignGradeTable BinaryCodec<DesignGradeTable>::Read(BinaryReader& in) {
  DesignGradeTable table;
  std::uint32_t count = in.Count(kMinEntrySize);
  for (std::uint32_t i = 0; i < count; ++i) {
    int key = in.I32();
    DesignGradeData row;
    row.gradeIndex = in.I32();
    row.gradeLevel = in.I32();
    row.gradeType = static_cast<GradeType>(in.I32());
    row.showStarCount = in.I32();
    if (auto types = ReadInts(in)) {
      row.rewardType.emplace();
      for (int type : *types) row.rewardType->push_back(static_cast<GameRewardType>(type));
    }
    row.rewardCount = ReadInts(in);
    row.gradeAddCoinMul = in.F32();
    // emplace leaves an existing row untouched and reports false, which is how a repeated key is
    // noticed.
    if (!table.emplace(key, std::move(row)).second)
      throw BinaryFormatError("grade " + std::to_string(key) + " appears twice");
  }
  return table;
}

const DesignGradeTable& GradeDesignData::gradeDesignData() {
  TableState& state = State();
  if (state.failure) std::rethrow_exception(state.failure);
  if (!state.table) {
    try {
      auto table = ReadBinaryTool::LoadBinaryData_Res<DesignGradeTable>(DataPath::DesignBinaryData,
                                                                        DataPath::DesignGradeData);
      if (!table) throw std::runtime_error("the grade design data holds no table");
      state.table = std::move(*table);
    } catch (...) {
      state.failure = std::current_exception();
      throw;
    }
  }
  return *state.table;
}

void GradeDesignData::Unload() { State() = TableState{}; }

const DesignGradeData& GradeDesignData::Row(int index) {
  const DesignGradeTable& table = gradeDesignData();
  auto row = table.find(index);
  if (row == table.end()) throw std::out_of_range("no grade " + std::to_string(index));
  return row->second;
}

std::string GradeDesignData::GetGradeName(int index) {
  int type = static_cast<int>(Row(index).gradeType);
  if (type >= 1 && type <= 6) return GameManager::GetText("@4000" + std::to_string(type + 1));
  return GameManager::GetText("@40001");
}

GradeType GradeDesignData::GetGradeType(int index) { return Row(index).gradeType; }

int GradeDesignData::GetTotalStar(int index) {
  // Index 0 skips the loop, so this call makes a missing resource throw here too.
  gradeDesignData();
  int total = 0;
  for (int i = 1; i <= index; ++i) total += Row(i).showStarCount;
  return total;
}

// With star counts 3, 4 and 5, a total of 2 gives grade 1, 3 to 6 give grade 2, and 7 or more give
// grade 3. The top grade's own count is not needed to reach it. A negative total gives 0, as does
// an empty table.
int GradeDesignData::GetGradeIndex(int starCount) {
  int count = static_cast<int>(gradeDesignData().size());
  if (starCount >= GetTotalStar(count - 1)) return count;
  for (int i = 0; i < count; ++i)
    if (starCount < GetTotalStar(i)) return i;
  return count;
}

float GradeDesignData::GetGradeCoinMul(int index) { return Row(index).gradeAddCoinMul; }

}  // namespace halvik
