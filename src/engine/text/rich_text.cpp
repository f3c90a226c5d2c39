/*
 * Turns tagged text into runs of decoded characters that share one style, keeping each character's
 * byte offset in the tagged source. ParseTag recognises a single tag; ParseRichText keeps a stack
 * of open tags and rebuilds the current style from the base whenever a tag is opened or closed.
 * StripRichText joins the runs without their styles, and ParseRichTag offers the same tag test to
 * outside callers, so both agree on what counts as a tag.
 */
#include "engine/text/rich_text.h"

#include <array>
#include <charconv>
#include <utility>

#include "engine/text/utf8.h"

namespace engine {
namespace {

struct NamedColor {
  std::string_view name;
  Color color;
};

// The array size must equal the number of rows: a spare entry would have an empty name and match
// an empty value.
constexpr std::array<NamedColor, 22> kNamedColors{{
    {"aqua", {0, 1, 1, 1}},
    {"black", {0, 0, 0, 1}},
    {"blue", {0, 0, 1, 1}},
    {"brown", {0.647f, 0.165f, 0.165f, 1}},
    {"cyan", {0, 1, 1, 1}},
    {"darkblue", {0, 0, 0.627f, 1}},
    {"fuchsia", {1, 0, 1, 1}},
    {"green", {0, 0.502f, 0, 1}},
    {"grey", {0.502f, 0.502f, 0.502f, 1}},
    {"lightblue", {0.678f, 0.847f, 0.902f, 1}},
    {"lime", {0, 1, 0, 1}},
    {"magenta", {1, 0, 1, 1}},
    {"maroon", {0.502f, 0, 0, 1}},
    {"navy", {0, 0, 0.502f, 1}},
    {"olive", {0.502f, 0.502f, 0, 1}},
    {"orange", {1, 0.647f, 0, 1}},
    {"purple", {0.502f, 0, 0.502f, 1}},
    {"red", {1, 0, 0, 1}},
    {"silver", {0.753f, 0.753f, 0.753f, 1}},
    {"teal", {0, 0.502f, 0.502f, 1}},
    {"white", {1, 1, 1, 1}},
    {"yellow", {1, 1, 0, 1}},
}};

// Hex values pass only with 6 or 8 digits after the '#'. Names must match exactly, so "red" is
// found and "Red" is not.
bool ParseColor(std::string_view value, Color& out) {
  if (value.starts_with('#')) {
    if (value.size() != 7 && value.size() != 9) return false;
    return ColorUtility::TryParseHtmlString(value, out);
  }
  for (const auto& named : kNamedColors)
    if (named.name == value) {
      out = named.color;
      return true;
    }
  return false;
}

// The whole value must be a positive number: "32" passes, while "32px" stops short of the end and
// "0" fails the last test.
bool ParseSize(std::string_view value, float& out) {
  if (value.empty()) return false;
  const char* end = value.data() + value.size();
  auto [ptr, error] = std::from_chars(value.data(), end, out);
  return error == std::errc() && ptr == end && out > 0;
}

struct OpenTag {
  RichTag::Kind kind;
  float size = 0;
  Color color;
};

// Replays the open tags over the base from outermost to innermost, so the inner one wins. After
// "<size=20><size=30>" the size is 30, and dropping the inner tag brings back 20.
TextStyle Apply(const TextStyle& base, const std::vector<OpenTag>& stack) {
  TextStyle style = base;
  for (const auto& tag : stack) {
    switch (tag.kind) {
      case RichTag::Kind::Bold: style.bold = true; break;
      case RichTag::Kind::Italic: style.italic = true; break;
      case RichTag::Kind::Size: style.size = tag.size; break;
      case RichTag::Kind::Color: style.color = tag.color; break;
    }
  }
  return style;
}

// Returns the tag's length including both brackets, 3 for "<b>", or 0. On 0, `tag` and `open` may
// be partly written and must not be read.
std::size_t ParseTag(std::string_view text, std::size_t offset, RichTag& tag, OpenTag& open) {
  std::size_t close = text.find('>', offset + 1);
  if (close == std::string_view::npos || close - offset > 64) return 0;
  std::string_view body = text.substr(offset + 1, close - offset - 1);
  // In "< b <b>" the first '<' finds the '>' of the later tag; refusing it here lets the scan
  // reach "<b>" itself.
  if (body.find('<') != std::string_view::npos) return 0;
  tag.closing = body.starts_with('/');
  if (tag.closing) body.remove_prefix(1);
  std::string_view name = body, value;
  if (auto eq = body.find('='); eq != std::string_view::npos) {
    name = body.substr(0, eq);
    value = body.substr(eq + 1);
    // The length test keeps a lone quote from serving as both the opening and the closing one.
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
      value = value.substr(1, value.size() - 2);
  }
  if (name == "b" && value.empty()) {
    tag.kind = open.kind = RichTag::Kind::Bold;
  } else if (name == "i" && value.empty()) {
    tag.kind = open.kind = RichTag::Kind::Italic;
  } else if (name == "size") {
    tag.kind = open.kind = RichTag::Kind::Size;
    if (!tag.closing && !ParseSize(value, open.size)) return 0;
  } else if (name == "color") {
    tag.kind = open.kind = RichTag::Kind::Color;
    if (!tag.closing && !ParseColor(value, open.color)) return 0;
  } else {
    return 0;
  }
  if (tag.closing && !value.empty()) return 0;
  tag.text = std::string(text.substr(offset, close - offset + 1));
  return close - offset + 1;
}

}  // namespace

std::size_t ParseRichTag(std::string_view text, std::size_t offset, RichTag& tag) {
  if (offset >= text.size() || text[offset] != '<') return 0;
  OpenTag open{RichTag::Kind::Bold, 0, Color::white};
  return ParseTag(text, offset, tag, open);
}

std::vector<StyledRun> ParseRichText(std::string_view text, const TextStyle& base, bool richText) {
  std::vector<StyledRun> runs;
  std::vector<OpenTag> stack;
  TextStyle current = base;
  auto push = [&](char32_t cp, std::uint32_t offset) {
    // A new run starts only on a real change of style, so "a<b></b>b" stays one run.
    if (runs.empty() || !(runs.back().style == current)) runs.push_back(StyledRun{{}, {}, current});
    runs.back().text.push_back(cp);
    runs.back().offsets.push_back(offset);
  };
  for (std::size_t i = 0; i < text.size();) {
    if (richText && text[i] == '<') {
      RichTag tag;
      OpenTag open{RichTag::Kind::Bold, 0, Color::white};
      if (std::size_t length = ParseTag(text, i, tag, open)) {
        bool consumed = true;
        if (!tag.closing) {
          stack.push_back(open);
        } else {
          consumed = false;
          for (auto it = stack.rbegin(); it != stack.rend(); ++it) {
            if (it->kind == tag.kind) {
              // The innermost tag of the kind goes even if others were opened after it:
              // "<b><i></b>" leaves italic on. next(it).base() is the forward iterator to the
              // element `it` refers to.
              stack.erase(std::next(it).base());
              consumed = true;
              break;
            }
          }
        }
        if (consumed) {
          current = Apply(base, stack);
          i += length;
          continue;
        }
      }
    }
    // Taken before utf8::Next moves i on. For a refused tag only its '<' is added here, and the
    // rest follows as plain characters.
    auto offset = static_cast<std::uint32_t>(i);
    char32_t cp = utf8::Next(text, i);
    push(cp, offset);
  }
  return runs;
}

std::string StripRichText(std::string_view text) {
  std::string out;
  for (const auto& run : ParseRichText(text, TextStyle{}, true)) out += utf8::Encode(run.text);
  return out;
}

}  // namespace engine
