// Level documents: the three number rules, lap expansion, and the writer's reals and rounding.
#include <gtest/gtest.h>

#include <string>

#include "engine/log.h"
#include "support/log_watch.h"
#include "world/level_file.h"

namespace halvik {

namespace {

// Parsing from text keeps 12 and 12.0 apart as integer and real, a difference the readers under
// test depend on and which a C++ literal in the table would hide.
LevelJson Doc(const char* text) { return LevelJson::parse(text); }

// An absent key and an unusable value both read as 0; only the logged error tells them apart,
// hence the separate flag.
struct LenientCase {
  const char* entry;
  float expected;
  bool logs;
};

// Integers count only within the signed 32-bit range: 2147483647 is read, while one more, or one
// less than the minimum, is logged and becomes 0. The accepted maximum is compared as a float,
// which can't hold it exactly, so both sides round alike.
TEST(LevelNumbers, LenientReadsIntegersAndRealsAndLogsTheRest) {
  const LenientCase cases[] = {
      {R"({"posY": 12})", 12.0f, false},
      {R"({"posY": 12.0})", 12.0f, false},
      {R"({"posY": -3.5e1})", -35.0f, false},
      {R"({"posY": 2147483647})", 2147483647.0f, false},
      {R"({})", 0.0f, false},
      {R"({"posY": "4"})", 0.0f, true},
      {R"({"posY": 2147483648})", 0.0f, true},
      {R"({"posY": -2147483649})", 0.0f, true},
      {R"({"posY": true})", 0.0f, true},
      {R"({"posY": null})", 0.0f, true},
  };
  testing_support::ExpectLog(engine::LogLevel::Error, "posY这个Key有问题");
  for (const LenientCase& c : cases) {
    // A new capture for each case, so that the errors of earlier rows are not counted again.
    engine::LogCapture log;
    EXPECT_EQ(LevelFile::ReadLenient(Doc(c.entry), "posY"), c.expected) << c.entry;
    auto errors = log.Lines(engine::LogLevel::Error);
    if (c.logs) {
      ASSERT_EQ(errors.size(), 1u) << c.entry;
      EXPECT_EQ(errors[0], "posY这个Key有问题，既不是Int也不是Double");
    } else {
      EXPECT_TRUE(errors.empty()) << c.entry;
    }
  }
}

// One table serves both strict readers; expected is compared only when the row doesn't throw, so
// throwing rows just carry 0.
struct StrictCase {
  const char* entry;
  bool real;  // the strict real reader, else the strict integer reader
  bool throws;
  float expected;
};

// The way a number is written decides its kind, not its value: 4e1 is a real although it is whole,
// and 1e2 is refused as an integer for the same reason. 4294967296 is an integer but too wide, and
// must throw rather than wrap to 0 in 32 bits. A missing key throws in both readers.
TEST(LevelNumbers, StrictReadersRefuseTheOtherKind) {
  const StrictCase cases[] = {
      {R"({"v": 40.0})", true, false, 40.0f},
      {R"({"v": 4e1})", true, false, 40.0f},
      {R"({"v": 40})", true, true, 0},
      {R"({"v": "40.0"})", true, true, 0},
      {R"({})", true, true, 0},
      {R"({"v": 90})", false, false, 90.0f},
      {R"({"v": -90})", false, false, -90.0f},
      {R"({"v": 90.0})", false, true, 0},
      {R"({"v": 1e2})", false, true, 0},
      {R"({"v": 4294967296})", false, true, 0},
      {R"({})", false, true, 0},
  };
  for (const StrictCase& c : cases) {
    LevelJson entry = Doc(c.entry);
    // The integer result is widened to float so that both readers share one return type and one
    // comparison.
    auto read = [&] {
      return c.real ? LevelFile::ReadReal(entry, "v") : static_cast<float>(LevelFile::ReadInt(entry, "v"));
    };
    if (c.throws) {
      EXPECT_THROW(read(), LevelFormatError) << c.entry;
    } else {
      EXPECT_EQ(read(), c.expected) << c.entry;
    }
  }
  // The fallback stands in for an absent key only; a key that is present with an integer still
  // throws.
  EXPECT_EQ(LevelFile::ReadRealOr(Doc("{}"), "py", 0.0f), 0.0f);
  EXPECT_THROW(LevelFile::ReadRealOr(Doc(R"({"py": 1})"), "py", 0.0f), LevelFormatError);
}

// A document without the ShadowMap key gives an empty optional, which is no error. Once the object
// is there its numbers are read strictly, so the integer width 200 throws instead of passing for a
// missing shadow map.
TEST(LevelNumbers, ShadowMapNumbersMustBeReals) {
  EXPECT_FALSE(LevelFile::ReadShadowMap(Doc(R"({"MapSegments": []})")).has_value());
  auto shadow = LevelFile::ReadShadowMap(
      Doc(R"({"ShadowMap": {"path": "Shadow/a", "width": 200.0, "height": 400.0, "offset": -2.5}})"));
  ASSERT_TRUE(shadow.has_value());
  EXPECT_EQ(shadow->path, "Shadow/a");
  EXPECT_EQ(shadow->height, 400.0f);
  EXPECT_EQ(shadow->offset, -2.5f);
  EXPECT_THROW(
      LevelFile::ReadShadowMap(Doc(R"({"ShadowMap": {"path": "a", "width": 200, "height": 1.0, "offset": 0.0}})")),
      LevelFormatError);
}

// The texts fail in turn for being empty, having an array at the top, lacking MapElements, holding
// an object where the segment list belongs, and missing the closing brace. Each gives an empty
// result and exactly one error, while two empty lists are enough for a valid level.
TEST(LevelDocument, ParseRefusesTextsThatAreNotLevels) {
  for (const char* text : {"", "[1, 2]", "{\"MapSegments\": []}", "{\"MapSegments\": {}, \"MapElements\": []}",
                           "{\"MapSegments\": [], \"MapElements\": [] "}) {
    testing_support::ExpectLog(engine::LogLevel::Error, "Levels/bad");
    engine::LogCapture log;
    EXPECT_FALSE(LevelFile::Parse(text, "Levels/bad").has_value()) << text;
    EXPECT_EQ(log.Lines(engine::LogLevel::Error).size(), 1u) << text;
  }
  EXPECT_TRUE(LevelFile::Parse(R"({"MapSegments": [], "MapElements": []})", "Levels/good").has_value());
}

// Segments ending at z 300, a terminal at 290, an accelerator02 pad and a gem.
const char* kLapLevel = R"({
  "MapSegments": [{"path": "S/a", "posZ": 0.0, "posX": 0.0, "posY": 0.0, "length": 100.0},
                  {"path": "S/b", "posZ": 100, "posX": 1.5, "length": 200}],
  "MapElements": [{"path": "Entities/MapElement/Accelerator/accelerator02", "px": 0.0, "pz": 50.0, "py": 0.0},
                  {"path": "Entities/MapElement/Treasure/gem", "px": 1.0, "py": 0.5, "pz": 120.0, "extra": 1},
                  {"path": "Entities/MapElement/Terminal/terminal", "px": 0.0, "pz": 290.0}]})";

// Sizes expected after expansion; lastTerminalZ shows which lap's finish line survived.
struct LapCase {
  int repeat;
  bool bonus;
  std::size_t segments;
  std::size_t elements;
  std::size_t terminals;
  float lastTerminalZ;
};

// A lap is as long as the end of the last segment, 100 + 200 = 300, so the terminal at 290 moves
// to 590 for two laps and 890 for three. Three laps make 3 x 3 = 9 elements, less the two earlier
// terminals, which leaves 7. A bonus run repeats the segments but keeps one set of elements, and a
// repeat of 0 acts like 1.
TEST(LevelLaps, ExpansionRepeatsSegmentsAndElementsAndKeepsOneTerminal) {
  const LapCase cases[] = {
      {1, false, 2, 3, 1, 290},
      {2, false, 4, 5, 1, 590},
      {3, false, 6, 7, 1, 890},
      {3, true, 6, 3, 1, 290},
      {0, false, 2, 3, 1, 290},
  };
  const LevelJson original = Doc(kLapLevel);
  for (const LapCase& c : cases) {
    SCOPED_TRACE("repeat " + std::to_string(c.repeat) + (c.bonus ? " bonus" : ""));
    LevelJson expanded = LevelFile::ExpandLaps(original, c.repeat, c.bonus);
    EXPECT_EQ(original, Doc(kLapLevel)) << "the caller's document is left alone";
    ASSERT_EQ(expanded["MapSegments"].size(), c.segments);
    ASSERT_EQ(expanded["MapElements"].size(), c.elements);
    std::size_t terminals = 0;
    float terminalZ = 0;
    for (const auto& element : expanded["MapElements"]) {
      if (element["path"].get<std::string>().find("terminal") == std::string::npos) continue;
      ++terminals;
      terminalZ = LevelFile::ReadLenient(element, "pz");
    }
    EXPECT_EQ(terminals, c.terminals);
    EXPECT_EQ(terminalZ, c.lastTerminalZ);
  }
}

// Copies are rebuilt from known keys, so the gem's "extra" is dropped and its pz comes before px.
// The copied pad also changes from accelerator02 to accelerator03, while the first lap's pad keeps
// its path.
TEST(LevelLaps, CopiesCarryTheLapOffsetTheRenameAndOnlyTheirKeys) {
  LevelJson expanded = LevelFile::ExpandLaps(Doc(kLapLevel), 2, false);
  const auto& segments = expanded["MapSegments"];
  // Comparing the dumped text also checks key order and whether a number is written as integer or
  // real, which comparing JSON values would not show.
  EXPECT_EQ(segments[2].dump(), R"({"path":"S/a","posZ":300.0,"posX":0.0,"posY":0.0,"length":100.0})");
  // An integer posZ becomes a real; absent keys stay absent; other numbers are copied as they were.
  EXPECT_EQ(segments[3].dump(), R"({"path":"S/b","posZ":400.0,"posX":1.5,"length":200})");
  // With the first terminal removed, indices 0 and 1 are the first lap's pad and gem, 2 and 3
  // their copies, and 4 the remaining terminal.
  const auto& elements = expanded["MapElements"];
  EXPECT_EQ(elements[0]["path"], "Entities/MapElement/Accelerator/accelerator02");
  EXPECT_EQ(elements[2]["path"], "Entities/MapElement/Accelerator/accelerator03");
  EXPECT_EQ(elements[2]["pz"].dump(), "350.0");
  EXPECT_EQ(elements[3].dump(), R"({"path":"Entities/MapElement/Treasure/gem","pz":420.0,"px":1.0,"py":0.5})");
  // The first lap's terminal is gone; the copy at the end of the second lap remains.
  EXPECT_EQ(elements[4]["pz"].dump(), "590.0");
}

// The search for terminals is case-sensitive: "Terminal_gate" doesn't contain "terminal", so all
// three laps keep their copy.
TEST(LevelLaps, TerminalsWithoutTheLowercaseWordAreAllKept) {
  LevelJson level = Doc(R"({"MapSegments": [{"posZ": 0.0, "length": 10.0}],
                           "MapElements": [{"path": "T/Terminal_gate", "px": 0.0, "pz": 5.0}]})");
  EXPECT_EQ(LevelFile::ExpandLaps(level, 3, false)["MapElements"].size(), 3u);
}

// A real is written with the shortest digits that name the float. Widening 0.062f to double and
// printing that would give a long tail of digits instead of 0.062.
TEST(LevelWriter, RealsKeepTheirPointAndRoundingGoesToEven) {
  struct Case {
    float value;
    const char* written;
  };
  const Case reals[] = {{12.0f, "12.0"}, {0.0f, "0.0"}, {-3.0f, "-3.0"}, {0.062f, "0.062"}, {1e-7f, "1e-07"},
                        {123456.5f, "123456.5"}};
  for (const Case& c : reals) EXPECT_EQ(LevelFile::Real(c.value).dump(), c.written) << c.value;
  EXPECT_EQ(LevelFile::Int(7).dump(), "7");

  // The first three values are exact in binary and lie exactly halfway at the third decimal: 62.5
  // thousandths go down to the even 62, 187.5 up to the even 188. 99.99951 rounds up across the
  // whole number and must still be written with its point.
  const Case rounded[] = {{0.0625f, "0.062"}, {0.1875f, "0.188"}, {-0.0625f, "-0.062"},
                          {99.99951f, "100.0"}, {1.23456f, "1.235"}};
  for (const Case& c : rounded)
    EXPECT_EQ(LevelFile::Real(LevelFile::Round3(c.value)).dump(), c.written) << c.value;
  // The result is the very float that the literal 0.062f gives, so a value that is rounded,
  // written and read again doesn't drift.
  EXPECT_EQ(LevelFile::Round3(0.0625f), 0.062f);
}

}  // namespace

}  // namespace halvik
