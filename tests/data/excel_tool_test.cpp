/*
 * Builds small xlsx archives with libzip, some with falsified size fields, and checks what
 * ExcelTool::ReadExcel returns or which ExcelError it throws. Workbook makes the XML parts,
 * WriteParts zips them, and ForgeSize then patches the headers of the finished file, so it has to
 * run after the archive is closed. ReadError turns the outcome into a string in which empty means
 * success. The tests share one file name inside the fixture's folder, and a new write replaces the
 * earlier archive.
 */
#include "data/excel_tool.h"

#include <gtest/gtest.h>
#include <zip.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "data/resource_fixture.h"

namespace halvik {

namespace {

using Parts = std::vector<std::pair<std::string, std::string>>;

// The parts of a one-sheet workbook around the given sheet data and, when not empty, shared strings.
Parts Workbook(const std::string& sheetData, const std::string& sharedStrings = "") {
  // The sheet comes last of the fixed parts, so parts.back() is the sheet as long as no shared
  // strings are given.
  Parts parts{
      {"xl/workbook.xml",
       R"(<workbook xmlns:r="urn:r"><sheets><sheet name="S" sheetId="1" r:id="rId1"/></sheets></workbook>)"},
      {"xl/_rels/workbook.xml.rels",
       R"(<Relationships><Relationship Id="rId1" Target="worksheets/sheet1.xml"/></Relationships>)"},
      {"xl/worksheets/sheet1.xml", "<worksheet><sheetData>" + sheetData + "</sheetData></worksheet>"}};
  if (!sharedStrings.empty()) parts.emplace_back("xl/sharedStrings.xml", "<sst>" + sharedStrings + "</sst>");
  return parts;
}

// Writes the parts exactly as given, deflated unless `stored`.
void WriteParts(const std::filesystem::path& file, const Parts& parts, bool stored = false) {
  int code = 0;
  // ZIP_TRUNCATE starts from an empty archive, so a test that rewrites book.xlsx in a loop carries
  // no part over from the case before.
  zip_t* archive = zip_open(file.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &code);
  ASSERT_NE(archive, nullptr);
  for (const auto& [name, text] : parts) {
    // The final 0 leaves ownership of the text with the caller. libzip reads the buffer only in
    // zip_close, so `parts` has to stay alive and unchanged until then.
    zip_source_t* source = zip_source_buffer(archive, text.data(), text.size(), 0);
    zip_int64_t index = zip_file_add(archive, name.c_str(), source, ZIP_FL_OVERWRITE);
    ASSERT_GE(index, 0) << zip_strerror(archive);
    if (stored) {
      // Storing makes the compressed and uncompressed sizes equal, so changing just one of them
      // later leaves the headers contradicting each other.
      ASSERT_EQ(zip_set_file_compression(archive, static_cast<zip_uint64_t>(index), ZIP_CM_STORE, 0), 0);
    }
  }
  ASSERT_EQ(zip_close(archive), 0);
}

// Overwrites the uncompressed size that the entry's local and central headers declare.
void ForgeSize(const std::filesystem::path& file, const std::string& entry, std::uint32_t size) {
  std::vector<char> bytes;
  {
    std::ifstream in(file, std::ios::binary);
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  // Zip fields are little-endian. Going through unsigned char keeps a byte above 0x7F from being
  // sign-extended into the result.
  auto u16 = [&](std::size_t at) {
    return static_cast<std::size_t>(static_cast<unsigned char>(bytes[at]) |
                                    static_cast<unsigned char>(bytes[at + 1]) << 8);
  };
  int forged = 0;
  // The fixed part of a central header takes 46 bytes and that of a local one 30, so this bound
  // keeps each fixed field read below inside the buffer. Scanning byte by byte needs no archive
  // structure.
  for (std::size_t at = 0; at + 46 <= bytes.size(); ++at) {
    bool local = std::string(&bytes[at], 4) == std::string("PK\3\4", 4);
    bool central = std::string(&bytes[at], 4) == std::string("PK\1\2", 4);
    if (!local && !central) continue;
    std::size_t nameAt = at + (local ? 30 : 46);
    std::size_t nameLength = u16(at + (local ? 26 : 28));
    // The name check skips other entries and also signature bytes that occur by chance in
    // compressed data.
    if (nameAt + nameLength > bytes.size() || std::string(&bytes[nameAt], nameLength) != entry) continue;
    std::size_t sizeAt = at + (local ? 22 : 24);
    // Written low byte first: 100 becomes 64 00 00 00 in hexadecimal.
    for (int i = 0; i < 4; ++i) bytes[sizeAt + i] = static_cast<char>(size >> (8 * i));
    ++forged;
  }
  // One local and one central header must match. A misspelt entry name would otherwise leave the
  // file intact and the test checking nothing.
  ASSERT_EQ(forged, 2) << entry;
  std::ofstream(file, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

class ExcelReader : public ResourceFixture {
 protected:
  std::filesystem::path Write(const Parts& parts) {
    std::filesystem::path file = root_ / "book.xlsx";
    WriteParts(file, parts);
    return file;
  }

  // The message of the ExcelError that reading the file throws; empty when it reads.
  static std::string ReadError(const std::filesystem::path& file) {
    // Only ExcelError is turned into a message; another exception type escapes and fails the test.
    try {
      ExcelTool::ReadExcel(file, false);
    } catch (const ExcelError& error) {
      return error.what();
    }
    return "";
  }
};

TEST_F(ExcelReader, WhiteSpaceRunsAreText) {
  // The middle run is a lone space, so a parser that drops white-space text nodes would give "xy"
  // instead of "x y".
  const std::string runs = R"(<r><t>x</t></r><r><t xml:space="preserve"> </t></r><r><t>y</t></r>)";
  const std::string space = R"(<t xml:space="preserve"> </t>)";
  struct Case {
    const char* what;
    Parts parts;
  };
  const Case cases[] = {
      {"shared strings",
       Workbook(R"(<row r="1"><c r="A1" t="s"><v>0</v></c><c r="B1" t="s"><v>1</v></c></row>)",
                "<si>" + runs + "</si><si>" + space + "</si>")},
      {"inline strings",
       Workbook(R"(<row r="1"><c r="A1" t="inlineStr"><is>)" + runs + R"(</is></c><c r="B1" t="inlineStr"><is>)" +
                space + "</is></c></row>")},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.what);
    ExcelWorkbook book = ExcelTool::ReadExcel(Write(test.parts), false);
    ASSERT_EQ(book.sheets.size(), 1u);
    EXPECT_EQ(book.sheets[0].rows[0][0], "x y");
    EXPECT_EQ(book.sheets[0].rows[0][1], " ");
  }
}

TEST_F(ExcelReader, FarCellsAreKeptWithoutTheGridUpToThem) {
  // XFD is the last column: 24 * 676 + 6 * 26 + 4 = 16384. Indices count from zero, so XFD7 is
  // rows[6][16383].
  ExcelWorkbook book = ExcelTool::ReadExcel(Write(Workbook(R"(<row r="7"><c r="XFD7"><v>1</v></c></row>)"
                                                           R"(<row r="1048576"><c r="A1048576"><v>2</v></c></row>)")),
                                            false);
  ASSERT_EQ(book.sheets.size(), 1u);
  const ExcelSheet& sheet = book.sheets[0];
  EXPECT_EQ(sheet.rowNum, 1048576);
  EXPECT_EQ(sheet.columnNum, 16384);
  EXPECT_EQ(sheet.rows[6][16383], "1");
  EXPECT_EQ(sheet.rows[1048575][0], "2");
  EXPECT_EQ(sheet.rows[0][0], std::nullopt);
  EXPECT_EQ(sheet.rows[6][0], std::nullopt);
  // A row is only as long as its last cell, and iteration visits just the two rows present;
  // looking up rows[0] above did not add one.
  EXPECT_EQ(sheet.rows[1048575].size(), 1u);
  EXPECT_EQ(std::distance(sheet.rows.begin(), sheet.rows.end()), 2);
}

TEST_F(ExcelReader, ForgedSizesAreRefusedNamingThePartAndTheLimit) {
  struct Case {
    const char* entry;
    std::uint32_t declared;
  };
  // 3,400,000,000 does not fit a signed 32-bit integer, and (128 << 20) + 1 = 134,217,729 is a
  // single byte over the limit. The last case shows that the limit holds for shared strings too.
  const Case cases[] = {
      {"xl/worksheets/sheet1.xml", 3'400'000'000u},
      {"xl/worksheets/sheet1.xml", (128u << 20) + 1},
      {"xl/sharedStrings.xml", 3'400'000'000u},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(std::string(test.entry) + " declaring " + std::to_string(test.declared));
    std::filesystem::path file =
        Write(Workbook(R"(<row r="1"><c r="A1" t="s"><v>0</v></c></row>)", "<si><t>a</t></si>"));
    ForgeSize(file, test.entry, test.declared);
    std::string error = ReadError(file);
    EXPECT_NE(error.find(test.entry), std::string::npos) << error;
    EXPECT_NE(error.find("limit of 128 MiB"), std::string::npos) << error;
  }
}

TEST_F(ExcelReader, APartIsReadOnlyUpToTheLimitWhateverItsSizeField) {
  // Over the limit in fact, but declaring a few bytes.
  std::string sheet = "<worksheet><sheetData>" + std::string((128u << 20) + 1, ' ') + "</sheetData></worksheet>";
  Parts parts = Workbook("");
  parts.back().second = std::move(sheet);
  std::filesystem::path file = Write(parts);
  // A declared 100 bytes would pass a check of the size field, so the limit has to be enforced by
  // counting the bytes actually read.
  ForgeSize(file, "xl/worksheets/sheet1.xml", 100);
  std::string error = ReadError(file);
  EXPECT_NE(error.find("xl/worksheets/sheet1.xml"), std::string::npos) << error;
  EXPECT_NE(error.find("limit of 128 MiB"), std::string::npos) << error;
}

TEST_F(ExcelReader, TheSharedStringCountIsBounded) {
  constexpr std::size_t kLimit = std::size_t{1} << 20;
  struct Case {
    std::size_t strings;
    bool reads;
  };
  for (const Case test : {Case{kLimit, true}, Case{kLimit + 1, false}}) {
    SCOPED_TRACE(test.strings);
    std::string items;
    // Each item is five bytes, about 5 MiB in all, so the 128 MiB part limit stays out of play and
    // only the count decides.
    for (std::size_t i = 0; i < test.strings; ++i) items += "<si/>";
    std::string error = ReadError(Write(Workbook(R"(<row r="1"><c r="A1" t="s"><v>0</v></c></row>)", items)));
    if (test.reads)
      EXPECT_EQ(error, "");
    else
      EXPECT_NE(error.find("limit of 1048576 shared strings"), std::string::npos) << error;
  }
}

TEST_F(ExcelReader, AnUnreadablePartIsReportedAsUnreadableNotMissing) {
  // A stored part whose size field claims more than it holds: the zip itself is inconsistent.
  std::filesystem::path file = root_ / "book.xlsx";
  WriteParts(file, Workbook(R"(<row r="1"><c r="A1"><v>1</v></c></row>)"), true);
  ForgeSize(file, "xl/worksheets/sheet1.xml", 1000);
  std::string error = ReadError(file);
  EXPECT_NE(error.find("xl/worksheets/sheet1.xml cannot be read"), std::string::npos) << error;
  EXPECT_EQ(error.find("has no"), std::string::npos) << error;
}

}  // namespace

}  // namespace halvik
