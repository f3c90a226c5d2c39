// The big number's arithmetic and normalising, the JSON preference store, digests and data paths.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <unordered_set>

#include "data/path_tool.h"
#include "engine/app.h"
#include "engine/json_nesting.h"
#include "framework/crypt_utils.h"
#include "framework/mega_number.h"
#include "framework/obrin_prefs.h"
#include "support/engine_fixture.h"

namespace halvik {
namespace {

// Malformed text throws, so a typing mistake in a table below fails the test instead of passing as
// zero.
MegaNumber N(const char* text) { return MegaNumber::Parse(text); }

// The text form is the mantissa times 10^9 as a whole number, an underscore and the step, where
// each step is a factor of 1000. So 1.5 at step 1 reads 1500000000_1.
TEST(MegaNumber, ConstructionTextAndMantissa) {
  struct Case {
    float value;
    std::uint16_t step;
    std::string text;
    float mantissa;
  };
  // The clamped value shows the rounding: the float nearest to 999.999 is 999.9990234375, and
  // times 10^9 with the rest cut off it gives 999999023437. A NaN becomes zero but keeps its step.
  const Case cases[] = {
      {1.5f, 1, "1500000000_1", 1.5f},
      {1500, 0, "999999023437_0", 999.999f},  // clamped to 999.999 (as the float holds it)
      {-2.25f, 0, "2250000000_0", 2.25f},     // no negative numbers
      {0.5f, 2, "500000000_2", 0.5f},         // not normalised by construction
      {std::nanf(""), 3, "0_3", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    MegaNumber n(c.value, c.step);
    EXPECT_EQ(n.ToString(), c.text);
    EXPECT_NEAR(n.floatValue(), c.mantissa, 1e-3);
    EXPECT_EQ(n.currentStep(), c.step);
    // Parsing the printed text has to give an equal number, even where the value is not
    // normalised.
    EXPECT_EQ(MegaNumber::Parse(c.text), n);
  }
  // The text holds 1.234567891, yet the float stops after three decimals. The stored number keeps
  // the finer digits.
  EXPECT_FLOAT_EQ(N("1234567891_0").floatValue(), 1.234f) << "only the first fractional group";
  // The list covers empty text, a missing or extra separator, letters in either part, a negative
  // mantissa, and a step above 65535, the largest a 16-bit step can hold.
  for (const char* bad : {"", "12", "a_1", "1_b", "1_70000", "-1_0", "1_2_3"}) {
    SCOPED_TRACE(bad);
    EXPECT_THROW(MegaNumber::Parse(bad), std::invalid_argument);
  }
}

TEST(MegaNumber, Arithmetic) {
  struct Case {
    const char* what;
    MegaNumber result;
    const char* expected;
  };
  // Results are worked out while the table is built and compared as exact text. In the carry case
  // 999999023437 + 1000000 = 1000000023437 passes 10^12, so it is divided by 1000 and the step
  // goes up, leaving 1000000023_1. Borrowing is the reverse: 1000000000 - 1000000 = 999000000 is
  // below 10^9, so it is multiplied by 1000 and the step goes down. At step 0 there is nothing to
  // borrow, and the result is zero.
  const Case cases[] = {
      {"999.999 + 0.001 carries to the next step", MegaNumber(999.999f, 0) + MegaNumber(0.001f, 0), "1000000023_1"},
      {"steps align to the larger", N("1000000000_2") + N("500000000000_1"), "1500000000_2"},
      {"order does not matter", N("500000000000_1") + N("1000000000_2"), "1500000000_2"},
      {"seven steps apart: the small term is dropped", N("1000000000_7") + N("999000000000_0"), "1000000000_7"},
      {"six steps apart still counts", N("1000000000_6") + N("999000000000_0"), "1000000000_6"},
      {"plus zero", N("2000000000_3") + MegaNumber::zero, "2000000000_3"},
      {"subtract a smaller number", N("5000000000_1") - N("2000000000_1"), "3000000000_1"},
      {"subtract borrows a step", N("1000000000_1") - N("1000000_1"), "999000000000_0"},
      {"subtract a larger number: zero", N("2000000000_1") - N("3000000000_1"), "0_0"},
      {"subtract itself: zero", N("2000000000_1") - N("2000000000_1"), "0_0"},
      {"subtract 7 or more steps smaller: unchanged", N("1000000000_8") - N("999000000000_1"), "1000000000_8"},
      {"multiply within a step", N("2000000000_0") * 3.0, "6000000000_0"},
      {"multiply moves steps first", N("2000000000_0") * 5000.0, "10000000000_1"},
      {"multiply from the left", 2.0 * N("600000000000_0"), "1200000000_1"},
      {"multiply by a fraction", N("2000000000_1") * 0.25, "500000000000_0"},
      {"multiply by a negative: zero", N("2000000000_1") * -2.0, "0_0"},
      {"multiply by NaN: zero", N("2000000000_1") * std::nan(""), "0_0"},
      {"multiply by infinity: zero", N("2000000000_1") * std::numeric_limits<double>::infinity(), "0_0"},
      {"divide 1.000 at step 0 by 10: nothing to borrow", N("1000000000_0") / 10.0, "0_0"},
      {"divide 1.000 at step 1 by 10", N("1000000000_1") / 10.0, "100000000000_0"},
      {"divide by zero: zero", N("1000000000_1") / 0.0, "0_0"},
      {"divide by a negative: zero", N("1000000000_1") / -4.0, "0_0"},
      {"divide by a tiny value moves steps", N("1000000000_0") / std::ldexp(1.0, -40), "1099511627_4"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(c.result.ToString(), c.expected);
  }
  // The sum is really 1.000000023; the excess lies beyond the third decimal and does not reach the
  // float.
  EXPECT_FLOAT_EQ((MegaNumber(999.999f, 0) + MegaNumber(0.001f, 0)).floatValue(), 1.0f);
}

TEST(MegaNumber, NormalisingAndComparing) {
  struct Case {
    const char* text;
    const char* fixed;
  };
  // Fixed brings the stored mantissa into 10^9 up to but not including 10^12, moving the step with
  // it. Going up cuts digits off: 123456789012345_1 loses its last three. Going down, 5_2 reaches
  // just 5000000 after its two steps, still too small, and becomes zero, while 5_3 has the third
  // step it needs. A zero drops its step.
  const Case cases[] = {
      {"0_5", "0_0"},
      {"1000000000_2", "1000000000_2"},
      {"1000000000000_0", "1000000000_1"},
      {"123456789012345_1", "123456789012_2"},
      {"5000000_3", "5000000000_2"},
      {"5_2", "0_0"},  // needs three steps, has two
      {"5_3", "5000000000_0"},
      {"1000000000000000000_0", "1000000000000000000_0"},  // 10^18 or more is left alone
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    MegaNumber n = N(c.text);
    // Parse leaves the number as written, so the normalising seen here is the work of Fixed, which
    // changes the number in place.
    n.Fixed();
    EXPECT_EQ(n.ToString(), c.fixed);
  }
  // Between normalised numbers the step decides before the mantissa: 999 at step 1 is less than 1
  // at step 2.
  EXPECT_LT(N("999000000000_1"), N("1000000000_2"));
  EXPECT_LT(N("1000000000_2"), N("2000000000_2"));
  EXPECT_GT(N("2000000000_2"), N("1000000000_2"));
  EXPECT_LE(N("2000000000_2"), N("2000000000_2"));
  EXPECT_GE(N("2000000000_3"), N("2000000000_2"));
  EXPECT_NE(N("2000000000_3"), N("2000000000_2"));
  // Equal numbers have to hash alike as well as compare equal, or the repeated value would be
  // stored twice.
  std::unordered_set<MegaNumber> set{N("1000000000_1"), N("1000000000_1"), N("1000000000_2")};
  EXPECT_EQ(set.size(), 2u);
}

class ObrinPrefsTest : public ::testing::Test {
 protected:
  // The store is static and shared by the whole process, so it is emptied before and after each
  // test.
  void SetUp() override { ObrinPrefs::Clear(); }
  void TearDown() override { ObrinPrefs::Clear(); }
};

TEST_F(ObrinPrefsTest, GettersAnswerOnlyForTheirOwnKind) {
  EXPECT_EQ(ObrinPrefs::ToJson(), "{}");
  EXPECT_EQ(ObrinPrefs::GetInt("a", 7), 7) << "a default before any write";
  ObrinPrefs::SetFloat("a", 1);
  // Kinds are never converted, even when the value would fit: the float 1 is no int, and the int 3
  // read as a float below gives the default of 2.5.
  EXPECT_EQ(ObrinPrefs::GetInt("a", 7), 7) << "a float is not an int";
  EXPECT_FLOAT_EQ(ObrinPrefs::GetFloat("a", 5), 1);
  ObrinPrefs::SetInt("n", 3);
  ObrinPrefs::SetString("s", "text");
  EXPECT_EQ(ObrinPrefs::GetInt("n"), 3);
  EXPECT_FLOAT_EQ(ObrinPrefs::GetFloat("n", 2.5f), 2.5f);
  EXPECT_EQ(ObrinPrefs::GetString("s"), "text");
  EXPECT_EQ(ObrinPrefs::GetString("n", "none"), "none");
  ObrinPrefs::SetInt("n", 4);
  EXPECT_EQ(ObrinPrefs::GetInt("n"), 4) << "a later write replaces";
}

TEST_F(ObrinPrefsTest, SerializeRoundTripsAndKeepsTheParsedKinds) {
  // The kind comes from how the number is written, so 1 is an int and 1.5 a float. A null counts
  // as no value, and its getter gives the default.
  ObrinPrefs::Serialize(R"({"a": 1, "b": 1.5, "c": "x", "d": null})");
  EXPECT_FLOAT_EQ(ObrinPrefs::GetFloat("a", -1), -1) << "the parsed 1 is an integer";
  EXPECT_EQ(ObrinPrefs::GetInt("a"), 1);
  EXPECT_FLOAT_EQ(ObrinPrefs::GetFloat("b"), 1.5f);
  EXPECT_EQ(ObrinPrefs::GetString("c"), "x");
  EXPECT_EQ(ObrinPrefs::GetString("d", "def"), "def");
  std::string saved = ObrinPrefs::ToJson();
  // Clearing first proves that the values read afterwards come from the saved text.
  ObrinPrefs::Clear();
  EXPECT_EQ(ObrinPrefs::GetInt("a", 9), 9);
  ObrinPrefs::Serialize(saved);
  EXPECT_EQ(ObrinPrefs::GetInt("a"), 1);

  EXPECT_THROW(ObrinPrefs::Serialize("{not json"), std::exception);
  // An array is valid JSON but not a set of keys, so it is refused with a different exception from
  // broken text. Both refusals have to happen before the store is replaced.
  EXPECT_THROW(ObrinPrefs::Serialize("[1, 2]"), std::invalid_argument);
  EXPECT_EQ(ObrinPrefs::GetInt("a"), 1) << "a refused text leaves the store";
  // This overload takes a value that is already parsed. 1e300 fits a double but not a float, whose
  // largest value is about 3.4e38, so reading it gives infinity.
  ObrinPrefs::Serialize(nlohmann::json{{"big", 1e300}});
  EXPECT_TRUE(std::isinf(ObrinPrefs::GetFloat("big"))) << "beyond the float range";
}

TEST_F(ObrinPrefsTest, AStoreNestedTooDeepIsRefusedWithoutExhaustingTheStack) {
  // The brackets balance, so depth is the sole reason to refuse the text. The outer object is a
  // level too: one array fewer than the limit lands exactly on it, and as many arrays as the limit
  // goes one over.
  auto nested = [](int depth) {
    return R"({"a": 1, "deep": )" + std::string(static_cast<std::size_t>(depth), '[') +
           std::string(static_cast<std::size_t>(depth), ']') + "}";
  };
  ObrinPrefs::Serialize(nested(engine::kMaxJsonNesting - 1));
  EXPECT_EQ(ObrinPrefs::GetInt("a"), 1);
  ObrinPrefs::Serialize(ObrinPrefs::ToJson());
  EXPECT_EQ(ObrinPrefs::GetInt("a"), 1) << "the deepest store allowed round-trips";

  // The refused texts all carry a 1, so finding the 2 afterwards shows that nothing of them was
  // taken over.
  ObrinPrefs::SetInt("a", 2);
  EXPECT_THROW(ObrinPrefs::Serialize(nested(engine::kMaxJsonNesting)), std::invalid_argument);
  EXPECT_THROW(ObrinPrefs::Serialize(nested(200000)), std::invalid_argument);
  EXPECT_EQ(ObrinPrefs::GetInt("a"), 2) << "a refused text leaves the store";
}

TEST_F(ObrinPrefsTest, DeleteKeyLeavesANull) {
  ObrinPrefs::SetInt("a", 1);
  ObrinPrefs::DeleteKey("a");
  // Deleting an unknown key must not create it; the text below has no entry for it.
  ObrinPrefs::DeleteKey("never");
  EXPECT_EQ(ObrinPrefs::ToJson(), R"({"a":null})");
  EXPECT_EQ(ObrinPrefs::GetInt("a", 2), 2);
  EXPECT_FLOAT_EQ(ObrinPrefs::GetFloat("a", 2), 2);
  EXPECT_EQ(ObrinPrefs::GetString("a", "2"), "2");
}

class CryptUtilsTest : public testing_support::EngineFixture {};

TEST_F(CryptUtilsTest, DigestsOfTextsBytesAndFiles) {
  struct Case {
    std::string text;
    const char* md5;
    // Zero means that the CRC of this case is not checked.
    std::uint32_t crc;
  };
  const Case cases[] = {
      {"", "d41d8cd98f00b204e9800998ecf8427e", 0},
      {"a", "0cc175b9c0f1b6a831c399e269772661", 0xE8B7BE43u},
      {"The quick brown fox jumps over the lazy dog", "9e107d9d372bb6826bd81d3542a419d6", 0x414FA339u},
      {std::string(1000, 'x'), "398533d48111e9f664b1f64cb10c4b63", 0},  // crosses many blocks
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text.substr(0, 20));
    EXPECT_EQ(CryptUtils::MD5(c.text), c.md5);
    // The overload for bytes has to agree with the one for text.
    std::vector<std::uint8_t> bytes(c.text.begin(), c.text.end());
    EXPECT_EQ(CryptUtils::MD5(bytes), c.md5);
    if (c.crc) {
      EXPECT_EQ(CryptUtils::CRC32(c.text), c.crc);
    }
  }
  auto file = engine::App::DataDir() / "digest.txt";
  // The unnamed stream closes at the end of this statement, so the byte is on disk before the
  // digest reads it. The expected values are those of the text "a" above.
  std::ofstream(file, std::ios::binary) << "a";
  EXPECT_EQ(CryptUtils::MD5File(file), "0cc175b9c0f1b6a831c399e269772661");
  EXPECT_EQ(CryptUtils::CRC32File(file), 0xE8B7BE43u);
  EXPECT_EQ(CryptUtils::MD5File(engine::App::DataDir() / "missing"), std::nullopt);
}

TEST_F(CryptUtilsTest, WorkerDigestsArriveOnTheMainThread) {
  auto file = engine::App::DataDir() / "digest.txt";
  std::ofstream(file, std::ios::binary) << "a";
  std::optional<std::string> md5;
  std::optional<std::uint32_t> crc;
  // Separate flags are needed because an empty optional is both the starting value and the answer
  // for a missing file.
  bool md5Done = false, crcDone = false;
  CryptUtils::MD5FileAsync(file, [&](std::optional<std::string> value) {
    md5 = value;
    md5Done = true;
  });
  CryptUtils::CRC32FileAsync(engine::App::DataDir() / "missing", [&](std::optional<std::uint32_t> value) {
    crc = value;
    crcDone = true;
  });
  EXPECT_FALSE(md5Done) << "never inside the call";
  // Results are handed over while frames run. The upper bound turns a lost callback into a failure
  // instead of an endless loop. Both callbacks write to locals of this test, so they have to
  // arrive before it returns.
  for (int i = 0; i < 100000 && !(md5Done && crcDone); ++i) Frames(1);
  ASSERT_TRUE(md5Done && crcDone);
  EXPECT_EQ(md5, "0cc175b9c0f1b6a831c399e269772661");
  EXPECT_EQ(crc, std::nullopt);
}

TEST(PathTool, PathsBelowThePersistentFolder) {
  std::string data = engine::App::DataDir().string();
  // A load path names a folder and a file and gains the .bytes ending, whereas a save path is the
  // folder alone, without a closing slash. Both lie under Default, the same folder GetNeedDelePath
  // returns.
  EXPECT_EQ(PathTool::GetLoadPath_Pre(DataPath::PlayerBinaryData, DataPath::PlayerGamingGradeData),
            data + "/Default/PlayerBinaryData/PlayerGamingGradeData.bytes");
  EXPECT_EQ(PathTool::GetSavePath_Pre(DataPath::DesignBinaryData), data + "/Default/DesignBinaryData");
  EXPECT_EQ(PathTool::GetNeedDelePath(), data + "/Default");
}

}  // namespace
}  // namespace halvik
