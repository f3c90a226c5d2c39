/*
 * Runs the composite formatter through two tables, one of inputs with the exact text they must
 * give and one of inputs that must throw. Both go through FormatArgs, which takes its arguments as
 * a vector, so a row can hold arguments of different kinds and number. The tests after them cover
 * the variadic Format and the ToString helpers, which take a bare format without braces. The last
 * test parses default float and double text back and compares it with the value it came from.
 */
#include "engine/text/format.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

namespace engine {
namespace {

// One row of input and exact output. The comparison is byte for byte, so characters outside ASCII
// count as their UTF-8 bytes in expected.
struct FormatCase {
  std::string_view composite;
  std::vector<FormatArg> args;
  std::string_view expected;
};

// NaN is a float and infinity a double, so the special values reach the formatter through both
// floating-point widths.
constexpr float kFloatNaN = std::numeric_limits<float>::quiet_NaN();
constexpr double kInfinity = std::numeric_limits<double>::infinity();

// Must stay above the table: objects in one source file are initialized in the order they are
// defined, and a row reads this string while the table is being built.
const std::string kOwnedText = "owned";

// Many rows sit on a boundary. 1.005 as a double lies just below 1.005, yet must give 1.01, so
// rounding has to start from the shortest decimal text and not the binary value. 16777216.0f gives
// 16777220 under "0" because a float keeps seven digits there. A comma right after the integer
// digits divides by 1000: 1234567 with "#,##0,K" style scaling becomes 1234.567, then 1,235.
// Commas after the decimal point do not scale. A value that rounds to zero uses the zero section
// if there is one, so 0.01 gives "zero", and otherwise loses its minus sign.
const FormatCase kFormatCases[] = {
    // Items, indexes, escapes.
    {"plain", {}, "plain"},
    {"{0}", {5}, "5"},
    {"{0}/{1}", {3, 10}, "3/10"},
    {"{1}{0}{1}", {"a", "b"}, "bab"},
    {"{0} Lv.{1}0", {"Rider", 3}, "Rider Lv.30"},
    {"{0}<size=32> ({1})</size>", {"Name", 3}, "Name<size=32> (3)</size>"},
    {"{{0}}", {5}, "{0}"},
    {"{{{0}}}", {5}, "{5}"},
    {"a}}b{{c", {}, "a}b{c"},
    {"第{0}关", {12}, "第12关"},
    {"{0:}", {5}, "5"},
    {"{0 }", {5}, "5"},
    // Alignment pads to a width in characters.
    {"{0,5}", {42}, "   42"},
    {"{0,-5}|", {42}, "42   |"},
    {"{0, -4 }|", {"ab"}, "ab  |"},
    {"{0,2}", {12345}, "12345"},
    {"{0,3}", {"中文"}, " 中文"},
    {"{0,7:0.00}", {3.14159}, "   3.14"},
    // Argument kinds.
    {"{0}", {true}, "True"},
    {"{0}", {false}, "False"},
    {"{0}", {'x'}, "x"},
    {"{0}", {static_cast<const char*>(nullptr)}, ""},
    {"{0}", {std::string_view("view")}, "view"},
    {"{0}", {kOwnedText}, "owned"},
    {"{0:0.00}", {"text"}, "text"},
    {"{0}", {std::numeric_limits<std::int64_t>::min()}, "-9223372036854775808"},
    {"{0}", {std::numeric_limits<std::uint64_t>::max()}, "18446744073709551615"},
    {"{0}", {static_cast<std::int8_t>(-5)}, "-5"},
    // Default text of floats: the shortest text that reads back the same.
    {"{0}", {0.1f}, "0.1"},
    {"{0}", {0.3f}, "0.3"},
    {"{0}", {1.0f}, "1"},
    {"{0}", {100.0f}, "100"},
    {"{0}", {-60.0f}, "-60"},
    {"{0}", {2.5f}, "2.5"},
    {"{0}", {1e-7f}, "1E-07"},
    {"{0}", {1e-5f}, "1E-05"},
    {"{0}", {0.0001f}, "0.0001"},
    {"{0}", {123456789.0f}, "123456790"},
    {"{0}", {1e9f}, "1E+09"},
    {"{0}", {1.5e10f}, "1.5E+10"},
    {"{0}", {3.4028235e38f}, "3.4028235E+38"},
    {"{0}", {-0.0f}, "-0"},
    {"{0}", {kFloatNaN}, "NaN"},
    {"{0}", {kInfinity}, "Infinity"},
    {"{0}", {-kInfinity}, "-Infinity"},
    {"{0}", {0.1}, "0.1"},
    {"{0}", {0.1 + 0.2}, "0.30000000000000004"},
    {"{0}", {1.5e10}, "15000000000"},
    {"{0}", {1e16}, "10000000000000000"},
    {"{0}", {1e17}, "1E+17"},
    {"{0}", {0.00001}, "1E-05"},
    {"{0}", {1.7976931348623157e308}, "1.7976931348623157E+308"},
    {"{0}", {5e-324}, "5E-324"},
    {"{0:G}", {0.1f}, "0.1"},
    {"{0:R}", {0.1f}, "0.1"},
    {"{0:G3}", {12345}, "1.23E+04"},
    {"{0:G3}", {0.0001234}, "0.000123"},
    {"{0:g2}", {1.5e-5}, "1.5e-05"},
    {"{0:G5}", {123}, "123"},
    // Standard integer formats.
    {"{0:d2}:{1:d2}:{2:d2}", {1, 2, 30}, "01:02:30"},
    {"{0:D3}", {-5}, "-005"},
    {"{0:D}", {0}, "0"},
    {"{0:D1}", {123}, "123"},
    {"{0:X}", {255}, "FF"},
    {"{0:x4}", {255}, "00ff"},
    {"{0:X}", {-1}, "FFFFFFFF"},
    {"{0:X}", {static_cast<std::int16_t>(-1)}, "FFFF"},
    {"{0:X}", {std::int64_t{-1}}, "FFFFFFFFFFFFFFFF"},
    {"{0:X2}", {static_cast<std::uint8_t>(10)}, "0A"},
    // Fixed, number, percent, exponent and currency formats round half away from zero.
    {"{0:F1}", {2.25}, "2.3"},
    {"{0:F0}", {2.5}, "3"},
    {"{0:F0}", {-2.5f}, "-3"},
    {"{0:F2}", {1.005}, "1.01"},
    {"{0:F}", {3}, "3.00"},
    {"{0:F1}", {-0.04}, "0.0"},
    {"{0:F3}", {0.0005f}, "0.001"},
    {"{0:N0}", {1234567.5}, "1,234,568"},
    {"{0:N2}", {1234.5}, "1,234.50"},
    {"{0:N}", {-1234}, "-1,234.00"},
    {"{0:N0}", {999.5}, "1,000"},
    {"{0:N1}", {0.04}, "0.0"},
    {"{0:P0}", {0.1}, "10%"},
    {"+{0:P0}", {0.1f}, "+10%"},
    {"{0:P1}", {0.1234}, "12.3%"},
    {"{0:P0}", {0.125}, "13%"},
    {"{0:P}", {12.345}, "1,234.50%"},
    {"{0:P0}", {-0.5f}, "-50%"},
    {"{0:P0}", {1}, "100%"},
    {"{0:E}", {1234.5678}, "1.234568E+003"},
    {"{0:e2}", {0.000123}, "1.23e-004"},
    {"{0:E0}", {5}, "5E+000"},
    {"{0:E2}", {0.0}, "0.00E+000"},
    {"{0:C}",
     {1234.5},
     "\xC2\xA4"
     "1,234.50"},
    {"{0:C0}",
     {-7},
     "(\xC2\xA4"
     "7)"},
    // Custom formats.
    {"{0:00}", {7}, "07"},
    {"{0:00}:{1:00}", {3, 123}, "03:123"},
    {"{0:00}", {7.6f}, "08"},
    {"{0:0.#}", {1.0f}, "1"},
    {"{0:0.#}", {1.25f}, "1.3"},
    {"{0:0.#}", {0.25}, "0.3"},
    {"{0:0.#}", {2.45f}, "2.5"},
    {"{0:0.#}", {0.05f}, "0.1"},
    {"{0:0.#}", {-1.25}, "-1.3"},
    {"{0:0.#}", {-0.04}, "0"},
    {"{0:0.#}", {1234.56}, "1234.6"},
    {"{0:0.#}M", {12.34f}, "12.3M"},
    {"{0:0.00}", {1.005}, "1.01"},
    {"{0:0.00}", {2.0f}, "2.00"},
    {"{0:0.00}", {0.05}, "0.05"},
    {"{0:0.#}", {1e20}, "100000000000000000000"},
    {"{0:0}", {16777216.0f}, "16777220"},
    {"{0:#,##0}", {1234567}, "1,234,567"},
    {"{0:#,##0}", {0}, "0"},
    {"{0:#,##0}", {-1234}, "-1,234"},
    {"{0:#,##0}", {1234.5}, "1,235"},
    {"{0:#,##0}", {std::numeric_limits<std::int64_t>::min()}, "-9,223,372,036,854,775,808"},
    {"{0:#,##0.00}", {1234.5f}, "1,234.50"},
    {"{0:0,,.0}M", {3500000}, "3.5M"},
    {"{0:0.0,,}", {3500000}, "3500000.0"},
    {"{0:#,##0,}K", {1234567}, "1,235K"},
    {"{0:###.###}", {0.5}, ".5"},
    {"{0:###.###}", {12.3456}, "12.346"},
    {"{0:###.###}", {0}, ""},
    {"{0:#}", {0.4}, ""},
    {"{0:(###) ###-####}", {std::int64_t{1234567890}}, "(123) 456-7890"},
    {"{0:0.00E+00}", {12345}, "1.23E+04"},
    {"{0:0.0e0}", {0.00012}, "1.2e-4"},
    {"{0:0E+0}", {0}, "0E+0"},
    {"{0:0%}", {0.25}, "25%"},
    {"{0:0.0%}", {0.1234f}, "12.3%"},
    {"{0:0\xE2\x80\xB0}", {0.025}, "25\xE2\x80\xB0"},
    {"{0:'#'0}", {5}, "#5"},
    {"{0:\\#0}", {5}, "#5"},
    {"{0:0' m'}", {5}, "5 m"},
    {"{0:\"x\"0;\"y\"0}", {-3}, "y3"},
    {"{0:0.0;(0.0);zero}", {-1.25}, "(1.3)"},
    {"{0:0.0;(0.0);zero}", {5}, "5.0"},
    {"{0:0.0;(0.0);zero}", {0}, "zero"},
    {"{0:0.0;(0.0);zero}", {0.01}, "zero"},
    {"{0:0.0;(0.0)}", {-0.01}, "0.0"},
    {"{0:0;}", {-5}, "-5"},
    {"{0:0;;none}", {-5}, "-5"},
    {"{0:0;;none}", {0}, "none"},
    {"{0:0.0}", {kFloatNaN}, "NaN"},
};

TEST(Format, ProducesTheTextOfEachCase) {
  for (const FormatCase& c : kFormatCases) {
    // Declared inside the loop so that a row that throws leaves an empty string, not the previous
    // row's text. The loop goes on after a failure, so one run reports all failing rows.
    std::string result;
    EXPECT_NO_THROW(result = FormatArgs(c.composite, c.args)) << c.composite;
    EXPECT_EQ(result, c.expected) << c.composite;
  }
}

struct MalformedCase {
  std::string_view composite;
  std::vector<FormatArg> args;
};

// Each row must be refused, not printed in part. "{0}}" fails on the brace left over after the
// item closes, while "{{0}}" in the table above is valid escaping. D and X take integers only, and
// NaN with D2 throws although NaN with "0.0" prints "NaN". The last rows use a precision, an index
// and a width that are too large.
const MalformedCase kMalformedCases[] = {
    {"{0", {1}},
    {"{", {}},
    {"x}", {}},
    {"{0}}", {1}},
    {"{a}", {1}},
    {"{ 0}", {1}},
    {"{-1}", {1}},
    {"{1}", {1}},
    {"{0}", {}},
    {"{0,}", {1}},
    {"{0,x}", {1}},
    {"{0,5", {1}},
    {"{0:0{0}}", {1}},
    {"{0:00", {1}},
    {"{0:D}", {1.5}},
    {"{0:X}", {1.5f}},
    {"{0:D2}", {kFloatNaN}},
    {"{0:Z}", {1}},
    {"{0:F1000}", {1}},
    {"{9999999}", {1}},
    {"{0,9999999}", {1}},
};

// Another exception type fails the row just as no exception does; the composite is printed to
// identify it.
TEST(Format, MalformedCompositesThrowFormatError) {
  for (const MalformedCase& c : kMalformedCases)
    EXPECT_THROW(FormatArgs(c.composite, c.args), FormatError) << c.composite;
}

TEST(Format, VariadicFormTakesEveryArgumentKind) {
  const std::string text = "str";
  EXPECT_EQ(Format("{0}|{1}|{2}|{3}|{4}|{5}|{6}", 1, 2u, 0.5f, 0.25, true, "lit", text),
            "1|2|0.5|0.25|True|lit|str");
  // An rvalue string is accepted too; it lives until the end of the full expression, which covers
  // the call.
  EXPECT_EQ(Format("{0}", std::string("temporary")), "temporary");
  // Escapes are still processed when there are no arguments.
  EXPECT_EQ(Format("{{}}"), "{}");
}

TEST(Format, ToStringHelpers) {
  EXPECT_EQ(ToString(0.1f), "0.1");
  EXPECT_EQ(ToString(0.1), "0.1");
  EXPECT_EQ(ToString(1e-7f), "1E-07");
  // 2.25 is exact in binary, so this is a true tie, and it goes away from zero to 2.3.
  EXPECT_EQ(ToString(2.25f, "0.0"), "2.3");
  EXPECT_EQ(ToString(1234, "#,##0"), "1,234");
  EXPECT_EQ(ToString(0.1, "P0"), "10%");
}

TEST(Format, DefaultFloatTextReadsBackAsTheSameValue) {
  // The value argument only selects the type to parse, so float text is rounded straight to float
  // and not through double. The error code is not checked: on failure parsed stays zero, which
  // matches none of the nonzero inputs below.
  const auto readBack = [](const std::string& text, auto value) {
    decltype(value) parsed{};
    std::from_chars(text.data(), text.data() + text.size(), parsed);
    return parsed;
  };
  // 16777217 has no float of its own and is stored as 16777216, which is what must read back.
  // 1.17549435e-38f is the smallest normal float; 1e-38f and 1e-45f lie below it, in the subnormal
  // range.
  const float floats[] = {0.1f,     1.0f / 3.0f, 16777217.0f, 1e-38f, 1.17549435e-38f,
                          123.456f, 9.999999e8f, 1e-45f};
  for (float value : floats) EXPECT_EQ(readBack(ToString(value), value), value) << ToString(value);
  // The same limits for double: the smallest normal value, and 2^53 + 1, which is stored as
  // 9007199254740992.
  const double doubles[] = {0.1, 1.0 / 3.0, 2.2250738585072014e-308, 123456.789e100, 9007199254740993.0};
  for (double value : doubles) EXPECT_EQ(readBack(ToString(value), value), value) << ToString(value);
}

}  // namespace
}  // namespace engine
