// The nesting bound for JSON texts from outside: brackets count only outside strings.
#include <gtest/gtest.h>

#include <string>

#include "engine/json_nesting.h"

namespace engine {
namespace {

// Nested(2) is "[[]]". The depth must not be negative, since the cast would make it a huge length.
std::string Nested(int depth) { return std::string(static_cast<std::size_t>(depth), '[') + std::string(static_cast<std::size_t>(depth), ']'); }

TEST(JsonNesting, CountsArraysAndObjectsOutsideStrings) {
  struct Case {
    std::string text;
    int limit;
    bool within;
  };
  // In {"a": [1, {"b": []}]} the openers { [ { [ stand four deep, while siblings such as [][] stay
  // at one. An escaped quote keeps its string open, and an escaped backslash does not stop the
  // next quote from closing it.
  const Case cases[] = {
      {"", 0, true},
      {"12", 0, true},
      {"[]", 0, false},
      {"[]", 1, true},
      {R"({"a": [1, {"b": []}]})", 4, true},
      {R"({"a": [1, {"b": []}]})", 3, false},
      {R"(["[[[[", "{{{{"])", 1, true},
      {R"(["\"[[[", "\\", [1]])", 1, false},
      {R"(["\"[[[", "\\", [1]])", 2, true},
      {"[][][][]", 1, true},
      {Nested(kMaxJsonNesting), kMaxJsonNesting, true},
      {Nested(kMaxJsonNesting + 1), kMaxJsonNesting, false},
      {Nested(100000), kMaxJsonNesting, false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(JsonNestingWithin(c.text, c.limit), c.within) << c.text.substr(0, 40) << " at " << c.limit;
}

}  // namespace
}  // namespace engine
