#pragma once
// The nesting of a JSON text, measured without building it. The JSON library copies, compares and
// writes documents recursively, so a text from outside nested a hundred thousand levels deep parses
// fine and then exhausts the stack; readers of such texts refuse them above a bound first.

#include <cstddef>
#include <string_view>

namespace engine {

// Deeper than any document the game writes or reads, and far below what a recursive copy can take.
inline constexpr int kMaxJsonNesting = 64;

// True when no array or object in `text` lies more than `limit` levels deep. Brackets inside strings do
// not count; a text that is not JSON at all may pass (its parse then fails).
inline bool JsonNestingWithin(std::string_view text, int limit = kMaxJsonNesting) {
  int depth = 0;
  bool inString = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (inString) {
      if (c == '\\')
        ++i;
      else if (c == '"')
        inString = false;
    } else if (c == '"') {
      inString = true;
    } else if (c == '[' || c == '{') {
      if (++depth > limit) return false;
    } else if (c == ']' || c == '}') {
      --depth;
    }
  }
  return true;
}

}  // namespace engine
