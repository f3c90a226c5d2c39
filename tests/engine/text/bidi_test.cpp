// The right-to-left fix on known strings.
#include <gtest/gtest.h>

#include "engine/text/bidi.h"
#include "engine/text/utf8.h"

namespace engine {
namespace {

std::string U8(std::u32string_view text) { return utf8::Encode(text); }

struct BidiCase {
  const char* name;
  std::u32string logical;
  std::u32string visual;
};

// Presentation forms: seen initial FEB3, lam-alef final FEFC, meem isolated FEE1; beh isolated FE8F,
// kaf initial FEDB, teh marbuta final FE94.
const BidiCase kCases[] = {
    {"joined letters reversed, lam-alef ligature", U"سلام", U"\uFEE1\uFEFC\uFEB3"},
    {"single letter", U"ب", U"\uFE8F"},
    {"Latin untouched", U"Level 5", U"Level 5"},
    {"digits keep their order", U"سلام 123", U"123 \uFEE1\uFEFC\uFEB3"},
    {"Latin inside Arabic", U"سلام OK", U"OK \uFEE1\uFEFC\uFEB3"},
    {"Latin paragraph with an Arabic word", U"Hi سلام", U"Hi \uFEE1\uFEFC\uFEB3"},
};

TEST(BidiTest, LogicalToVisualOnKnownStrings) {
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(LogicalToVisual(U8(c.logical)), U8(c.visual));
  }
}

TEST(BidiTest, LinesAreReorderedOneByOne) {
  EXPECT_EQ(LogicalToVisual(U8(U"سلام\nب")), U8(U"\uFEE1\uFEFC\uFEB3\n\uFE8F"));
}

TEST(BidiTest, RichTextTagsKeepWrappingTheirCharacters) {
  EXPECT_EQ(LogicalToVisual(U8(U"<color=#FF0000>سلام</color> 5")), U8(U"5 <color=#FF0000>\uFEE1\uFEFC\uFEB3</color>"));
  EXPECT_EQ(LogicalToVisual(U8(U"ب<size=32> (2)</size>")), U8(U"<size=32>(2) </size>\uFE8F"));
}

TEST(BidiTest, DetectsRightToLeftText) {
  EXPECT_TRUE(HasRightToLeft(U8(U"abc سلام")));
  EXPECT_FALSE(HasRightToLeft("Hello 123"));
  EXPECT_FALSE(HasRightToLeft("第1关"));
}

}  // namespace
}  // namespace engine
