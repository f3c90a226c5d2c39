/*
 * Checks the lowest layer of table reading, where the text of one cell becomes a list of parts, a
 * number, a flag or an enumeration value. The parsers share one rule: spaces and tabs around the
 * value are ignored, and a cell that does not parse as a whole gives the type's zero, false or
 * None instead of an error. Each test runs inputs against exact results, with no state between
 * them.
 */
#include "data/config_cells.h"

#include <gtest/gtest.h>

#include <climits>

#include "data/config_enums.h"

namespace halvik {

namespace {

using config_cells::ParseBool;
using config_cells::ParseFloat;
using config_cells::ParseInt;
using config_cells::SplitKeepEmpty;

TEST(ConfigCells, SplitKeepsEmptyPartsAndMatchesTheWholeSeparator) {
  EXPECT_EQ(SplitKeepEmpty("", "%^%"), (std::vector<std::string_view>{""}));
  EXPECT_EQ(SplitKeepEmpty("a%^%%^%b%^%", "%^%"), (std::vector<std::string_view>{"a", "", "b", ""}));
  // The row separator includes the line feed, so a "%-%" followed by "b" stays in the text and
  // only the second one splits.
  EXPECT_EQ(SplitKeepEmpty("a%-%b%-%\nc", "%-%\n"), (std::vector<std::string_view>{"a%-%b", "c"}));
}

TEST(ConfigCells, IntCells) {
  struct Case {
    const char* cell;
    int value;
  };
  // Out of range gives 0, not the nearest limit: 2147483647 is kept, while 2147483648 becomes 0.
  for (Case c : {Case{"12", 12}, {" 12 ", 12}, {"\t-7\n", -7}, {"+3", 3}, {"", 0}, {"abc", 0}, {"12.5", 0},
                 {"1,000", 0}, {"- 5", 0}, {"+", 0}, {"2147483647", INT_MAX}, {"2147483648", 0},
                 {"-2147483648", INT_MIN}, {"-2147483649", 0}, {"99999999999999999999", 0}, {"0x10", 0}})
    EXPECT_EQ(ParseInt(c.cell), c.value) << '"' << c.cell << '"';
}

TEST(ConfigCells, FloatCells) {
  struct Case {
    const char* cell;
    float value;
  };
  // Commas within the whole part are dropped, so "1,5" is 15 and not 1.5. A comma at the start or
  // after the point makes the cell 0.
  for (Case c : {Case{"12.5", 12.5f}, {" -2.5e1 ", -25.0f}, {".5", 0.5f}, {"5.", 5.0f}, {"+1E-2", 0.01f},
                 {"1,5", 15.0f}, {"1,000.25", 1000.25f}, {",5", 0.0f}, {"1.5,0", 0.0f}, {"", 0.0f},
                 {"abc", 0.0f}, {".", 0.0f}, {"1e", 0.0f}, {"1e+", 0.0f}, {"1e39", 0.0f}, {"Infinity", 0.0f},
                 {"NaN", 0.0f}, {"12f", 0.0f}, {"0.1", 0.1f}})
    EXPECT_EQ(ParseFloat(c.cell), c.value) << '"' << c.cell << '"';
}

TEST(ConfigCells, BoolCells) {
  struct Case {
    const char* cell;
    bool value;
  };
  for (Case c : {Case{"True", true}, {"true", true}, {" TRUE\t", true}, {"False", false}, {"yes", false},
                 {"1", false}, {"", false}, {"truee", false}})
    EXPECT_EQ(ParseBool(c.cell), c.value) << '"' << c.cell << '"';
}

TEST(ConfigCells, EnumCells) {
  EXPECT_EQ(ParseEnumCell<VehicleType>("motor"), VehicleType::motor);
  EXPECT_EQ(ParseEnumCell<VehicleType>(" kart\t"), VehicleType::kart);
  EXPECT_EQ(ParseEnumCell<VehicleType>("Motor"), VehicleType::None);
  EXPECT_EQ(static_cast<int>(ParseEnumCell<VehicleType>("7")), 7);
  EXPECT_EQ(static_cast<int>(ParseEnumCell<VehicleType>("-3")), -3);
  // Names separated by commas are combined bit by bit, and 1 | 3 is 3.
  EXPECT_EQ(static_cast<int>(ParseEnumCell<VehicleType>("kart, plane")), 1 | 3);
  EXPECT_EQ(ParseEnumCell<VehicleType>(""), VehicleType::None);
  // One empty part spoils the whole cell; the valid names beside it are not kept.
  EXPECT_EQ(ParseEnumCell<VehicleType>("kart,,plane"), VehicleType::None);
  EXPECT_EQ(ParseEnumCell<VehicleType>("99999999999"), VehicleType::None);
  // This enumeration has two members that differ only in case, so matching must be case-sensitive.
  EXPECT_EQ(ParseEnumCell<MotorCapacity>("none"), MotorCapacity::none);
  EXPECT_EQ(ParseEnumCell<MotorCapacity>("None"), MotorCapacity::None);
}

TEST(ConfigCells, RewardTypesAreSpelledInChinese) {
  EXPECT_EQ(ParseEnumCell<GameRewardType>("奖券"), GameRewardType::奖券);
  EXPECT_EQ(ParseEnumCell<GameRewardType>("金币"), GameRewardType::金币);
  EXPECT_EQ(ParseEnumCell<GameRewardType>("钻石"), GameRewardType::钻石);
  EXPECT_EQ(ParseEnumCell<GameRewardType>("coin"), GameRewardType::None);
  EXPECT_EQ(EnumName(GameRewardType::钻石), "钻石");
  EXPECT_EQ(EnumName(static_cast<GameRewardType>(9)), "");
}

}  // namespace

}  // namespace halvik
