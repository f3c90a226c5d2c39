/*
 * Checks the data pipeline end to end: key scrambling of bytes, saving and loading typed tables as
 * scrambled binary files, and turning workbook cells into numbers, lists and enumerators. The
 * binary tests pass one sample table through save and load, then hand-build or cut byte streams to
 * reach the rejection paths. Byte streams must be scrambled before they are loaded, because the
 * loader unscrambles its input first. Tests that touch the disk work under the fixture's root_
 * folder, while the cell and byte-stream tests run in memory.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <numeric>

#include "data/binary_tools.h"
#include "data/encrypt_tool.h"
#include "data/excel_tool.h"
#include "data/resource_fixture.h"
#include "engine/log.h"
#include "progression/grade_design_data.h"
#include "support/log_watch.h"
#include "tools/xlsx_write.h"

namespace halvik {

namespace {

// Binary mode keeps the bytes exact, with no newline translation. A file that cannot be opened
// yields an empty vector, not an error, so callers check the size or content themselves.
std::vector<std::uint8_t> ReadAll(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// In UTF-8 a three-byte character is one lead byte with top bits 11 followed by two continuation
// bytes with top bits 10. Masking with 0xC0 therefore gives 0xC0 at indexes 0, 3, 6, 9 and 12, and
// 0x80 elsewhere.
TEST(EncryptTool, TheKeyIsFifteenBytesOfFiveThreeByteCharacters) {
  auto key = EncryptTool::Key();
  ASSERT_EQ(key.size(), 15u);
  for (std::size_t i = 0; i < key.size(); ++i)
    EXPECT_EQ(key[i] & 0xC0, i % 3 == 0 ? 0xC0 : 0x80) << "byte " << i;
}

TEST(EncryptTool, TheScrambleCyclesTheKeyAndUndoesItself) {
  // Twenty bytes run past the 15-byte key, so the wrap is visible: byte 15 meets key byte 0 again
  // and byte 19 meets key byte 4.
  std::vector<std::uint8_t> bytes(20);
  std::iota(bytes.begin(), bytes.end(), 0);
  const std::vector<std::uint8_t> original = bytes;
  std::vector<std::uint8_t>& same = EncryptTool::UnCodeFile(bytes);
  EXPECT_EQ(&same, &bytes);
  EXPECT_EQ(bytes[0], original[0] ^ EncryptTool::Key()[0]);
  EXPECT_EQ(bytes[15], original[15] ^ EncryptTool::Key()[0]);
  EXPECT_EQ(bytes[19], original[19] ^ EncryptTool::Key()[4]);
  // XOR with the same key is its own inverse, so a second pass restores the input even though it
  // goes through the encrypting call.
  EncryptTool::EncryptFile(bytes);
  EXPECT_EQ(bytes, original);

  std::vector<std::uint8_t> empty;
  EXPECT_TRUE(EncryptTool::UnCodeFile(empty).empty());
}

using DataFiles = ResourceFixture;

TEST_F(DataFiles, EncryptFileScramblesInPlaceAndReportsFailures) {
  testing_support::ExpectLog(engine::LogLevel::Error, "EncryptFile error: cannot open ");
  std::filesystem::path file = root_ / "plain.bytes";
  // The temporary stream is closed at the end of this statement, so the whole text is on disk
  // before EncryptFile opens the file.
  std::ofstream(file, std::ios::binary) << "some plain data";
  ASSERT_TRUE(EncryptTool::EncryptFile(file));
  std::vector<std::uint8_t> bytes = ReadAll(file);
  EncryptTool::UnCodeFile(bytes);
  EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "some plain data");

  engine::LogCapture log;
  EXPECT_FALSE(EncryptTool::EncryptFile(root_ / "missing.bytes"));
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "EncryptFile error: "));
  // A failed call must not leave a newly created empty file behind.
  EXPECT_FALSE(std::filesystem::exists(root_ / "missing.bytes"));
}

// The rows cover the shapes an optional list can take: one element, two elements and absent. Row 3
// has no lists at all, which must stay distinct from empty lists after a round trip.
DesignGradeTable SampleGrades() {
  DesignGradeTable table;
  table[1] = {1, 1, GradeType::青铜, 3, std::vector{GameRewardType::金币}, std::vector{100}, 0.0f};
  table[2] = {2, 2, GradeType::青铜, 4, std::vector{GameRewardType::金币, GameRewardType::钻石}, std::vector{200, 5},
              0.05f};
  table[3] = {3, 1, GradeType::巅峰, 5, std::nullopt, std::nullopt, 0.3f};
  return table;
}

TEST_F(DataFiles, SaveWritesAScrambledFileThatLoadsBack) {
  std::filesystem::path file = root_ / "out" / "DesignGradeData.bytes";
  engine::LogCapture log;
  // The test does not create the out folder itself; passing the folder as the middle argument
  // makes Save responsible for it.
  ASSERT_TRUE(SaveBinaryTool::Save(SampleGrades(), file.parent_path(), file));
  EXPECT_EQ(log.Lines(engine::LogLevel::Info),
            (std::vector<std::string>{file.string(), "类数据保存为二进制文件成功！", "二进制文件加密成功！"}));
  std::vector<std::uint8_t> stored = ReadAll(file);
  // Guards the four-byte slice below, which would run past the end of a shorter file.
  ASSERT_GE(stored.size(), 4u);
  EXPECT_NE(std::string(stored.begin(), stored.begin() + 4), "HVBD");  // the magic is scrambled too

  auto loaded = ReadBinaryTool::Load<DesignGradeTable>(file);
  ASSERT_TRUE(loaded);
  EXPECT_EQ(*loaded, SampleGrades());
  // Nothing but the target is left in the folder.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(file.parent_path()), {}), 1);
}

TEST_F(DataFiles, AFailedSaveLeavesThePreviousFileAndLogsNoSuccess) {
  testing_support::ExpectLog(engine::LogLevel::Error, "cannot rename ");
  testing_support::ExpectLog(engine::LogLevel::Error, "没有存储成功！！");
  testing_support::ExpectLog(engine::LogLevel::Error, "cannot create a temporary file in ");
  // A target that cannot be replaced: a folder holding a file.
  std::filesystem::path target = root_ / "DesignGradeData.bytes";
  std::filesystem::create_directories(target);
  std::ofstream(target / "keep") << "kept";
  engine::LogCapture log;
  // This two-argument form takes no folder to create. The write gets as far as the final rename,
  // which fails because a file cannot replace a folder.
  EXPECT_FALSE(SaveBinaryTool::Save(SampleGrades(), target));
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, target.string() + "没有存储成功！！"));
  EXPECT_FALSE(log.Contains("类数据保存为二进制文件成功！"));
  EXPECT_FALSE(log.Contains("二进制文件加密成功！"));
  EXPECT_TRUE(std::filesystem::exists(target / "keep"));
  // A temporary file left over from the failed rename would make this 3.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(root_), {}), 2);  // resources/ and the target

  // A folder that does not exist, without the folder step.
  EXPECT_FALSE(SaveBinaryTool::Save(SampleGrades(), root_ / "no" / "such" / "file.bytes"));
}

TEST_F(DataFiles, SaveBinaryResWritesTheResourceTheGameLoads) {
  ASSERT_TRUE(SaveBinaryTool::SaveBinary_Res(SampleGrades(), DataPath::DesignBinaryData, DataPath::DesignGradeData));
  // Checking the location directly matters because a save and a load that agreed on a wrong folder
  // would still round-trip.
  EXPECT_TRUE(std::filesystem::exists(root_ / "resources" / "DesignBinaryData" / "DesignGradeData.bytes"));
  auto loaded = ReadBinaryTool::LoadBinaryData_Res<DesignGradeTable>(DataPath::DesignBinaryData,
                                                                     DataPath::DesignGradeData);
  ASSERT_TRUE(loaded);
  EXPECT_EQ(loaded->at(2).rewardCount, (std::vector{200, 5}));
  EXPECT_FALSE(loaded->at(3).rewardType.has_value());
}

TEST_F(DataFiles, ThePersistentAndPackagedFolderFormsRoundTrip) {
  ASSERT_TRUE(SaveBinaryTool::SaveBinary_Pre(SampleGrades(), DataPath::PlayerBinaryData, DataPath::PlayerGamingGradeData));
  EXPECT_TRUE(std::filesystem::exists(engine::App::DataDir() / "Default" / "PlayerBinaryData" / "PlayerGamingGradeData.bytes"));
  EXPECT_EQ(ReadBinaryTool::LoadBinaryData_Pre<DesignGradeTable>(DataPath::PlayerBinaryData, DataPath::PlayerGamingGradeData),
            SampleGrades());
  // The _Str save pairs with the load that has no suffix, whereas the _Pre and _Res forms share a
  // suffix on both sides.
  ASSERT_TRUE(SaveBinaryTool::SaveBinary_Str(SampleGrades(), DataPath::DesignBinaryData, DataPath::DesignGradeData));
  EXPECT_EQ(ReadBinaryTool::LoadBinaryData<DesignGradeTable>(DataPath::DesignBinaryData, DataPath::DesignGradeData),
            SampleGrades());
}

TEST_F(DataFiles, LoadingFailuresAreReportedAsThePathTellsOrThrown) {
  testing_support::ExpectLog(engine::LogLevel::Error, "不存在!!");
  testing_support::ExpectLog(engine::LogLevel::Error, "数据过时");
  engine::LogCapture log;
  EXPECT_FALSE(ReadBinaryTool::Load<DesignGradeTable>(root_ / "none.bytes"));
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, (root_ / "none.bytes").string() + "不存在!!"));

  // This text was never scrambled. Each key byte has its high bit set, so unscrambling turns these
  // ASCII characters into non-ASCII bytes and the magic cannot match. The path form logs this and
  // returns nothing, while the byte-vector form throws BinaryFormatError.
  std::ofstream(root_ / "junk.bytes", std::ios::binary) << "not a data file at all";
  EXPECT_FALSE(ReadBinaryTool::Load<DesignGradeTable>(root_ / "junk.bytes"));
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "数据过时"));

  // Nothing was saved as a resource in this test, and the resource form throws where the path form
  // returns an empty result.
  EXPECT_THROW(ReadBinaryTool::LoadBinaryData_Res<DesignGradeTable>(DataPath::DesignBinaryData,
                                                                    DataPath::DesignGradeData),
               std::runtime_error);
}

// A second type, to check that a file of one type does not load as another.
struct OtherRecord {
  int value = 0;
};

}  // namespace

// The unnamed namespace is closed around this because an explicit specialization must sit in a
// namespace that encloses the primary template. It also has to come before the first Serialize
// call for OtherRecord. Write and Read must handle the same fields in the same order.
template <>
struct BinaryCodec<OtherRecord> {
  static constexpr std::string_view kTypeName = "OtherRecord";
  static void Write(BinaryWriter& out, const OtherRecord& record) { out.I32(record.value); }
  static OtherRecord Read(BinaryReader& in) { return {in.I32()}; }
};

namespace {

// Takes its argument by value, so the in-place XOR changes only the copy. The unscrambling call
// serves for scrambling because the two are the same operation.
std::vector<std::uint8_t> Scrambled(std::vector<std::uint8_t> bytes) { return EncryptTool::UnCodeFile(bytes); }

TEST(BinaryFiles, MalformedDataThrowsAndNoneIsNone) {
  const DesignGradeTable sample = SampleGrades();
  const OtherRecord record{7};
  std::vector<std::uint8_t> grades = Scrambled(binary_file::Serialize(&sample));
  std::vector<std::uint8_t> other = Scrambled(binary_file::Serialize(&record));
  // The type name stored in the data differs from the one the requested table expects, so the
  // bytes are refused before being read as grades.
  EXPECT_THROW(ReadBinaryTool::Load<DesignGradeTable>(other), BinaryFormatError);

  // A null pointer serializes to a well-formed stream that means no value. Loading it gives an
  // empty result without throwing, unlike damaged data.
  std::vector<std::uint8_t> none = Scrambled(binary_file::Serialize<DesignGradeTable>(nullptr));
  EXPECT_FALSE(ReadBinaryTool::Load<DesignGradeTable>(none).has_value());

  // The cuts leave nothing, part of the four-byte magic, one byte of the type name (4 + 2 + 2
  // bytes precede it), and everything but the last byte. The XOR depends only on position, so a
  // scrambled prefix still unscrambles to the matching plain prefix.
  for (std::size_t cut : {std::size_t{0}, std::size_t{3}, std::size_t{9}, grades.size() - 1}) {
    std::vector<std::uint8_t> truncated(grades.begin(), grades.begin() + static_cast<std::ptrdiff_t>(cut));
    EXPECT_THROW(ReadBinaryTool::Load<DesignGradeTable>(truncated), BinaryFormatError) << "cut at " << cut;
  }
  std::vector<std::uint8_t> longer = Scrambled(binary_file::Serialize(&sample));
  // The loader must consume its input exactly; one extra byte is an error whatever it unscrambles
  // to.
  longer.push_back(0);
  EXPECT_THROW(ReadBinaryTool::Load<DesignGradeTable>(longer), BinaryFormatError);
}

TEST(BinaryFiles, ImpossibleCountsAndRepeatedKeysAreRejected) {
  // Builds by hand the part that precedes the table's entry count, with the type name prefixed by
  // its 16-bit length. Both cases below copy this writer and append their own body.
  BinaryWriter out;
  out.Bytes("HVBD");
  out.U16(1);
  out.U16(static_cast<std::uint16_t>(BinaryCodec<DesignGradeTable>::kTypeName.size()));
  out.Bytes(BinaryCodec<DesignGradeTable>::kTypeName);
  out.U8(1);
  std::vector<std::uint8_t> header = out.bytes();

  BinaryWriter huge = out;
  // Claims 4294967295 entries with none following. The result has to be BinaryFormatError, so an
  // allocation failure from trusting the count would fail the test.
  huge.U32(0xFFFFFFFFu);
  std::vector<std::uint8_t> hugeBytes = Scrambled(huge.bytes());
  EXPECT_THROW(ReadBinaryTool::Load<DesignGradeTable>(hugeBytes), BinaryFormatError);

  DesignGradeTable one;
  one[4] = {4, 1, GradeType::白银, 2, std::nullopt, std::nullopt, 0};
  BinaryWriter twice = out;
  twice.U32(2);
  for (int i = 0; i < 2; ++i) {
    BinaryWriter entry;
    BinaryCodec<DesignGradeTable>::Write(entry, one);
    // A one-entry table is written as a 4-byte count and then the entry. Skipping the count and
    // appending the rest twice, under a count of 2, yields key 4 repeated, which a map could not
    // produce itself.
    twice.Bytes(std::string_view(reinterpret_cast<const char*>(entry.bytes().data()) + 4, entry.bytes().size() - 4));
  }
  std::vector<std::uint8_t> twiceBytes = Scrambled(twice.bytes());
  EXPECT_THROW(ReadBinaryTool::Load<DesignGradeTable>(twiceBytes), BinaryFormatError);
}

TEST(ExcelCells, IntegerFloatAndBool) {
  EXPECT_EQ(ExcelTool::Integer(std::string("-12")), -12);
  EXPECT_EQ(ExcelTool::Integer(std::string("12")), 12);
  // Extra hyphens around the digits collapse into one minus sign, but a hyphen alone or between
  // digits is rejected below.
  EXPECT_EQ(ExcelTool::Integer(std::string("--3-")), -3);
  EXPECT_EQ(ExcelTool::Integer(std::string(" 7 ")), 7);
  EXPECT_EQ(ExcelTool::Integer(std::string("")), 0);
  EXPECT_EQ(ExcelTool::Integer(std::nullopt), 0);
  // 2147483648 is one above the largest 32-bit int and 4294967296 is 2^32, which would become 0 if
  // simply truncated; both must throw instead of wrapping.
  for (const char* bad : {"1.5", "abc", "4294967296", "2147483648", "-", "1-2"})
    EXPECT_THROW(ExcelTool::Integer(std::string(bad)), ExcelCellError) << bad;

  EXPECT_FLOAT_EQ(ExcelTool::Float(std::string("-2.5")), -2.5f);
  // Float reads the leading number and ignores what follows, giving 0 when there is none, where
  // Integer throws on such text.
  EXPECT_FLOAT_EQ(ExcelTool::Float(std::string("12abc")), 12.0f);
  EXPECT_FLOAT_EQ(ExcelTool::Float(std::string("-1.5x")), -1.5f);
  EXPECT_FLOAT_EQ(ExcelTool::Float(std::string("abc")), 0.0f);
  EXPECT_FLOAT_EQ(ExcelTool::Float(std::string("")), 0.0f);
  EXPECT_FLOAT_EQ(ExcelTool::Float(std::nullopt), 0.0f);

  float value = 9;
  EXPECT_TRUE(ExcelTool::TryObjectToFloat(std::string("0.25"), value));
  EXPECT_FLOAT_EQ(value, 0.25f);
  EXPECT_TRUE(ExcelTool::TryObjectToFloat(std::string("3kg"), value));
  EXPECT_FLOAT_EQ(value, 3.0f);
  EXPECT_FALSE(ExcelTool::TryObjectToFloat(std::string("kg"), value));
  EXPECT_FALSE(ExcelTool::TryObjectToFloat(std::nullopt, value));
  // The last success left 3 here, so a failed conversion overwrites the output with 0 and callers
  // cannot keep a default in it.
  EXPECT_FLOAT_EQ(value, 0.0f);

  EXPECT_TRUE(ExcelTool::Bool(std::string("1")));
  EXPECT_FALSE(ExcelTool::Bool(std::string("2")));
  EXPECT_FALSE(ExcelTool::Bool(std::string("0")));
  EXPECT_FALSE(ExcelTool::Bool(std::string("")));
}

TEST(ExcelCells, ListsAndEnumerations) {
  EXPECT_EQ(ExcelTool::IntArray(std::string("1;;3")), (std::vector{1, 0, 3}));
  // IntArray leaves its split text in this shared static, so it is checked before another list
  // call runs. The empty middle item stays an empty string here but counts as 0 in the result.
  EXPECT_EQ(ExcelTool::tempStringArray, (std::vector<std::string>{"1", "", "3"}));
  EXPECT_FALSE(ExcelTool::IntArray(std::string("")).has_value());
  EXPECT_EQ(ExcelTool::FloatArray(std::string("0.5;-1")), (std::vector{0.5f, -1.0f}));
  EXPECT_EQ(ExcelTool::StringArray(std::string("a;;b")), (std::vector<std::string>{"a", "", "b"}));
  EXPECT_THROW(ExcelTool::IntArray(std::string("1;x")), ExcelCellError);

  EXPECT_EQ(ExcelTool::EnumerateArray<GameRewardType>(std::string("金币;钻石")),
            (std::vector{GameRewardType::金币, GameRewardType::钻石}));
  EXPECT_EQ(ExcelTool::EnumerateArray<GameRewardType>(std::string("奖券;")),
            (std::vector{GameRewardType::奖券, GameRewardType::奖券}));
  EXPECT_FALSE(ExcelTool::EnumerateArray<GameRewardType>(std::string("")).has_value());
  // One unknown name fails the whole list; the valid first item is not returned.
  EXPECT_THROW(ExcelTool::EnumerateArray<GameRewardType>(std::string("金币;coin")), ExcelCellError);

  EXPECT_EQ(ExcelTool::Enumerate<GradeType>(std::string("")), GradeType::青铜);
  EXPECT_EQ(ExcelTool::Enumerate<GradeType>(std::string("黄金")), GradeType::黄金);
  // Digits are accepted as an enumerator's numeric value, besides its exact name.
  EXPECT_EQ(ExcelTool::Enumerate<GradeType>(std::string("3")), GradeType::铂金);
  EXPECT_THROW(ExcelTool::Enumerate<GradeType>(std::string("gold")), ExcelCellError);
}

class Workbooks : public ResourceFixture {};

TEST_F(Workbooks, SheetsRowsAndCellsReadBackAsText) {
  std::filesystem::path file = root_ / "book.xlsx";
  // Text can be stored in the sheet itself or in a shared table; both layouts must read back
  // identically.
  for (bool inlineStrings : {false, true}) {
    WriteXlsx(file,
              {{"Grades",
                {{std::string("号"), std::string("名")},
                 {},
                 {1.0, std::string("金币;钻石"), {}, 0.1},
                 {-3.0, std::string(""), true, 2.5e-7, 1e20}}},
               {"Second", {{std::string("x")}}}},
              inlineStrings);
    SCOPED_TRACE(inlineStrings ? "inline strings" : "shared strings");
    ExcelWorkbook workbook = ExcelTool::ReadExcel(file, false);
    ASSERT_EQ(workbook.sheets.size(), 2u);
    const ExcelSheet& sheet = workbook.sheets[0];
    EXPECT_EQ(sheet.name, "Grades");
    EXPECT_EQ(sheet.rowNum, 4);
    // The width comes from the longest row, here the fourth with five cells, and the empty second
    // row still counts towards the four rows.
    EXPECT_EQ(sheet.columnNum, 5);
    EXPECT_EQ(sheet.rows[0][0], "号");
    EXPECT_EQ(sheet.rows[1][0], std::nullopt);
    EXPECT_EQ(sheet.rows[2][0], "1");
    EXPECT_EQ(sheet.rows[2][1], "金币;钻石");
    EXPECT_EQ(sheet.rows[2][2], std::nullopt);
    EXPECT_EQ(sheet.rows[2][3], "0.1");
    EXPECT_EQ(sheet.rows[3][0], "-3");
    EXPECT_EQ(sheet.rows[3][2], "True");
    // Numbers come back as short text: 1.0 loses its fraction, 0.1 gains no rounding digits, and
    // the exponent is padded to two digits.
    EXPECT_EQ(sheet.rows[3][3], "2.5e-07");
    EXPECT_EQ(workbook.sheets[1].rows[0][0], "x");

    ExcelRows rows;
    int columns = 0;
    int count = 0;
    // The sheet index starts at 0, so 1 selects "Second" with its single cell and 2 is past the
    // end.
    ExcelTool::GetExcelTable(file, 1, rows, columns, count, false);
    EXPECT_EQ(columns, 1);
    EXPECT_EQ(count, 1);
    EXPECT_THROW(ExcelTool::GetExcelTable(file, 2, rows, columns, count, false), ExcelError);
  }
}

TEST_F(Workbooks, TheDataFolderFlagAndUnreadableFiles) {
  std::filesystem::create_directories(root_ / "ExcelData");
  WriteXlsx(root_ / "ExcelData" / "GradeData.xlsx", {{"", {{std::string("a")}}}});
  // With the flag set, the bare name is looked up in the ExcelData folder; without it, the path is
  // used as given.
  EXPECT_EQ(ExcelTool::ReadExcel("GradeData.xlsx", true).sheets.at(0).rows[0][0], "a");
  EXPECT_THROW(ExcelTool::ReadExcel(root_ / "missing.xlsx", false), ExcelError);
  std::ofstream(root_ / "text.xlsx") << "not a zip";
  // An xlsx file is a zip container, so plain text fails on opening, with the same error type as a
  // missing file.
  EXPECT_THROW(ExcelTool::ReadExcel(root_ / "text.xlsx", false), ExcelError);
}

}  // namespace

}  // namespace halvik
