/*
 * Reorders logical-order text for display with FriBidi while carrying rich-text tags around the
 * reordering. Text with nothing right-to-left is copied as it is; otherwise each line goes through
 * VisualLine separately. There the tags are first split from the visible characters, because
 * FriBidi must not see them as text. An index map reordered along with the characters then leads
 * each visual character back to the tags that enclosed it.
 */
#include "engine/text/bidi.h"

#include <fribidi.h>

#include <numeric>
#include <vector>

#include "engine/text/rich_text.h"
#include "engine/text/utf8.h"

namespace engine {
namespace {

// Arabic-Indic digits have the number type AN, which the RTL macro doesn't cover, so they are
// tested separately.
bool IsRightToLeft(char32_t cp) {
  FriBidiCharType type = fribidi_get_bidi_type(static_cast<FriBidiChar>(cp));
  return FRIBIDI_IS_RTL(type) || type == FRIBIDI_TYPE_AN;
}

// The tags open around each character, as indices into a list of tag pairs.
struct TaggedText {
  std::u32string chars;
  std::vector<std::vector<int>> open;  // per character, the pairs enclosing it, outermost first
  std::vector<std::string> opening, closing;
};

// A closing tag ends the innermost open tag of its own kind, even when others were opened inside
// it. If pair 0 opens, then pair 1, and the closing tag of 0 comes first, the characters after it
// carry only {1}.
TaggedText SplitTags(std::string_view line) {
  TaggedText out;
  std::vector<std::pair<RichTag::Kind, int>> stack;
  std::vector<int> current;
  for (std::size_t i = 0; i < line.size();) {
    RichTag tag;
    if (std::size_t length = ParseRichTag(line, i, tag)) {
      if (!tag.closing) {
        int pair = static_cast<int>(out.opening.size());
        out.opening.push_back(tag.text);
        out.closing.emplace_back();
        stack.emplace_back(tag.kind, pair);
        current.push_back(pair);
        i += length;
        continue;
      }
      bool matched = false;
      for (auto it = stack.rbegin(); it != stack.rend(); ++it) {
        if (it->first == tag.kind) {
          out.closing[static_cast<std::size_t>(it->second)] = tag.text;
          std::erase(current, it->second);
          // A reverse iterator's base points one past its element, hence the step forward before
          // converting it for erase.
          stack.erase(std::next(it).base());
          matched = true;
          break;
        }
      }
      if (matched) {
        i += length;
        continue;
      }
    }
    // A closing tag that matches nothing also lands here and stays visible as ordinary characters.
    out.chars.push_back(utf8::Next(line, i));
    out.open.push_back(current);
  }
  // A tag never closed closes at the end of the line.
  for (auto& closing : out.closing)
    if (closing.empty()) closing = "";
  return out;
}

std::string VisualLine(std::string_view line) {
  TaggedText tagged = SplitTags(line);
  auto length = static_cast<FriBidiStrIndex>(tagged.chars.size());
  if (length == 0) return std::string(line);
  bool any = false;
  for (char32_t cp : tagged.chars) any = any || IsRightToLeft(cp);
  if (!any) return std::string(line);

  std::vector<FriBidiChar> text(tagged.chars.begin(), tagged.chars.end());
  std::vector<FriBidiCharType> types(text.size());
  std::vector<FriBidiBracketType> brackets(text.size());
  std::vector<FriBidiLevel> levels(text.size());
  std::vector<FriBidiArabicProp> joining(text.size());
  std::vector<FriBidiStrIndex> map(text.size());
  // Starts as the identity, so after the reordering map[v] is the logical index of the character
  // shown at v.
  std::iota(map.begin(), map.end(), 0);

  fribidi_get_bidi_types(text.data(), length, types.data());
  fribidi_get_bracket_types(text.data(), length, types.data(), brackets.data());
  // Passed in as neutral and overwritten with the resolved direction, which the reordering below
  // needs.
  FriBidiParType base = FRIBIDI_PAR_ON;
  if (!fribidi_get_par_embedding_levels_ex(types.data(), brackets.data(), length, &base, levels.data()))
    return std::string(line);
  // Joining depends on logical neighbours, so letters are shaped before the line is reordered.
  fribidi_get_joining_types(text.data(), length, joining.data());
  fribidi_join_arabic(types.data(), length, levels.data(), joining.data());
  FriBidiFlags flags = FRIBIDI_FLAGS_DEFAULT | FRIBIDI_FLAGS_ARABIC;
  fribidi_shape(flags, levels.data(), length, joining.data(), text.data());
  if (!fribidi_reorder_line(flags, types.data(), length, 0, base, levels.data(), text.data(), map.data()))
    return std::string(line);

  // Emit the visual characters, opening and closing tags where the set of enclosing tags changes.
  std::string out;
  std::vector<int> active;
  auto closeTo = [&](std::size_t keep) {
    while (active.size() > keep) {
      out += tagged.closing[static_cast<std::size_t>(active.back())];
      active.pop_back();
    }
  };
  // Tags are compared per visual character, so a pair whose characters end up apart is written
  // more than once. With three Hebrew letters and a pair around the first two, the visual order is
  // 2, 1, 0: the pair opens before 1 and closes after 0.
  for (FriBidiStrIndex v = 0; v < length; ++v) {
    char32_t cp = text[static_cast<std::size_t>(v)];
    if (cp == FRIBIDI_CHAR_FILL) continue;  // the second half of a ligature
    const auto& wanted = tagged.open[static_cast<std::size_t>(map[static_cast<std::size_t>(v)])];
    std::size_t common = 0;
    while (common < active.size() && common < wanted.size() && active[common] == wanted[common]) ++common;
    closeTo(common);
    for (std::size_t k = common; k < wanted.size(); ++k) {
      out += tagged.opening[static_cast<std::size_t>(wanted[k])];
      active.push_back(wanted[k]);
    }
    utf8::Append(out, cp);
  }
  closeTo(0);
  return out;
}

}  // namespace

bool HasRightToLeft(std::string_view text) {
  for (std::size_t i = 0; i < text.size();)
    if (IsRightToLeft(utf8::Next(text, i))) return true;
  return false;
}

std::string LogicalToVisual(std::string_view text) {
  if (!HasRightToLeft(text)) return std::string(text);
  std::string out;
  std::size_t start = 0;
  while (true) {
    std::size_t end = text.find('\n', start);
    // A text ending in a newline gives an empty last line, so the number of newlines is kept.
    out += VisualLine(text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
    if (end == std::string_view::npos) break;
    out += '\n';
    start = end + 1;
  }
  return out;
}

}  // namespace engine
