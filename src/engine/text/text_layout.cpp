/*
 * Lays text out in a box: characters are styled and given a font face, shaped into glyphs with
 * HarfBuzz, broken into lines, then measured, aligned and placed. Shape, BreakLines and LayoutAt
 * do this in that order, passing on one flat glyph list that the line spans index into. LayoutAt
 * makes one full pass at a given font size; best fit repeats it to search for a size, and the
 * preferred width and height are read from a pass over a box of no height. The y axis points up,
 * so lines go down from the box's yMax.
 */
#include "engine/text/text_layout.h"

#include <hb.h>

#include <algorithm>
#include <cctype>

#include "engine/text/rich_text.h"

namespace engine {
namespace {

struct CharInfo {
  char32_t cp;
  std::uint32_t offset;
  int style;
  const FontFace* face;
};

// One glyph in reading order, or a line break when `newline` is set; a line break has no advance
// and is never shaped. `style` indexes Prepared::styles, and `textOffset` leads back to the byte
// in the tagged text.
struct Shaped {
  const FontFace* face = nullptr;
  std::uint32_t glyph = 0;
  float advance = 0;
  Vector2 offset;
  int style = 0;
  std::uint32_t textOffset = 0;
  bool space = false;
  bool newline = false;
  bool breakAfter = false;
};

bool IsSpace(char32_t cp) { return cp == U' ' || cp == U'\t' || cp == 0x3000 || cp == 0xA0 || cp == 0x200B; }

bool IsCJK(char32_t cp) {
  return (cp >= 0x2E80 && cp <= 0x9FFF) || (cp >= 0xAC00 && cp <= 0xD7AF) || (cp >= 0xF900 && cp <= 0xFAFF) ||
         (cp >= 0xFF00 && cp <= 0xFFEF) || (cp >= 0x20000 && cp <= 0x2FFFF) || (cp >= 0x1100 && cp <= 0x11FF);
}

// Punctuation that must not start a line, and that must not end one.
bool NoBreakBefore(char32_t cp) {
  static constexpr std::u32string_view kClosing = U"，。、！？：；）」』】〉》〕｝］’”…ー・,.!?:;)]}%";
  return kClosing.find(cp) != std::u32string_view::npos;
}
bool NoBreakAfter(char32_t cp) {
  static constexpr std::u32string_view kOpening = U"（「『【〈《〔｛［‘“([{";
  return kOpening.find(cp) != std::u32string_view::npos;
}

// Says whether a line may end after character i. The punctuation rules come first and override the
// rest: between two ideographs a break is allowed, but not if the second is "。" or the first is
// "「".
bool BreakAfter(const std::vector<CharInfo>& chars, std::size_t i) {
  if (i + 1 >= chars.size()) return true;
  char32_t cp = chars[i].cp, next = chars[i + 1].cp;
  if (NoBreakAfter(cp) || NoBreakBefore(next)) return false;
  return IsSpace(cp) || IsCJK(cp) || IsCJK(next);
}

struct Prepared {
  std::vector<TextStyle> styles;
  std::vector<Shaped> glyphs;
};

// Characters with their faces, shaped run by run.
Prepared Shape(std::string_view text, const TextSettings& settings, const Font& font, float fontSize) {
  Prepared out;
  TextStyle base;
  base.size = fontSize;
  base.color = settings.color;
  base.bold = settings.fontStyle == FontStyle::Bold || settings.fontStyle == FontStyle::BoldAndItalic;
  base.italic = settings.fontStyle == FontStyle::Italic || settings.fontStyle == FontStyle::BoldAndItalic;
  // With a set size of 20 and a best-fit trial at 10 this is 0.5, so text tagged <size=40> is
  // tried at 20.
  float sizeScale = fontSize / (settings.fontSize > 0 ? settings.fontSize : fontSize);

  std::vector<CharInfo> chars;
  for (const auto& run : ParseRichText(text, base, settings.richText)) {
    TextStyle style = run.style;
    // Best fit scales sizes that tags set along with the base size.
    if (style.size != base.size) style.size *= sizeScale;
    out.styles.push_back(style);
    int index = static_cast<int>(out.styles.size()) - 1;
    for (std::size_t i = 0; i < run.text.size(); ++i) {
      char32_t cp = run.text[i];
      // Dropping '\r' makes "\r\n" a single line break. Offsets stay right because they come from
      // the run and not from the position in `chars`.
      if (cp == U'\r') continue;
      if (cp == U'\t') cp = U' ';
      const FontFace* face = &font.FaceFor(cp);
      // Spaces and punctuation stay with the face before them, so a run isn't split for them.
      if (!chars.empty() && chars.back().cp != U'\n' && (IsSpace(cp) || (cp < 0x80 && !std::isalnum(static_cast<int>(cp)))) &&
          chars.back().face->HasGlyph(cp))
        face = chars.back().face;
      chars.push_back(CharInfo{cp, run.offsets[i], index, face});
    }
  }

  hb_buffer_t* buffer = hb_buffer_create();
  std::vector<std::uint32_t> codepoints;
  std::size_t i = 0;
  while (i < chars.size()) {
    if (chars[i].cp == U'\n') {
      Shaped newline;
      newline.newline = true;
      newline.style = chars[i].style;
      newline.face = chars[i].face;
      newline.textOffset = chars[i].offset;
      out.glyphs.push_back(newline);
      ++i;
      continue;
    }
    std::size_t j = i + 1;
    // A shaped run has one face and one style, since HarfBuzz takes one font per call and the
    // scale depends on the style's size. Kerning and ligatures therefore don't cross a style
    // change.
    while (j < chars.size() && chars[j].cp != U'\n' && chars[j].style == chars[i].style && chars[j].face == chars[i].face)
      ++j;
    codepoints.clear();
    for (std::size_t k = i; k < j; ++k) codepoints.push_back(static_cast<std::uint32_t>(chars[k].cp));
    hb_buffer_clear_contents(buffer);
    hb_buffer_add_codepoints(buffer, codepoints.data(), static_cast<int>(codepoints.size()), 0,
                             static_cast<int>(codepoints.size()));
    // Clearing the buffer also resets its direction, so it is set again for each run. The guess
    // that follows fills in only what is still unset, such as the script.
    hb_buffer_set_direction(buffer, HB_DIRECTION_LTR);
    hb_buffer_guess_segment_properties(buffer);
    const FontFace& face = *chars[i].face;
    hb_shape(face.hbFont(), buffer, nullptr, 0);
    unsigned count = 0;
    hb_glyph_info_t* infos = hb_buffer_get_glyph_infos(buffer, &count);
    hb_glyph_position_t* positions = hb_buffer_get_glyph_positions(buffer, &count);
    const TextStyle& style = out.styles[static_cast<std::size_t>(chars[i].style)];
    // Converts font units to layout units: at size 20 with 1000 units per em, an advance of 500
    // becomes 10.
    float scale = style.size / face.unitsPerEm();
    for (unsigned g = 0; g < count; ++g) {
      // Clusters are indices into `codepoints`, so adding i gives the place in `chars`.
      // Left-to-right order makes them ascend, and the next glyph's cluster marks where this one's
      // characters end. A ligature of three characters at cluster 0, followed by cluster 3, spans
      // i to i + 3, and the break is judged after its third character.
      std::size_t first = i + infos[g].cluster;
      std::size_t last = (g + 1 < count ? i + infos[g + 1].cluster : j);
      if (last <= first) last = first + 1;  // glyphs sharing a cluster
      Shaped shaped;
      shaped.face = &face;
      shaped.glyph = infos[g].codepoint;
      shaped.advance = static_cast<float>(positions[g].x_advance) * scale;
      shaped.offset = {static_cast<float>(positions[g].x_offset) * scale,
                       static_cast<float>(positions[g].y_offset) * scale};
      shaped.style = chars[i].style;
      shaped.textOffset = chars[first].offset;
      shaped.space = IsSpace(chars[first].cp);
      shaped.breakAfter = BreakAfter(chars, last - 1);
      out.glyphs.push_back(shaped);
    }
    i = j;
  }
  hb_buffer_destroy(buffer);
  return out;
}

struct LineSpan {
  int start;
  int end;
  int newlineStyle;  // style of the line break that ended it, for empty lines
};

// Greedy line filling over glyph indices; `end` is exclusive. `wordsSplit` is only ever set to
// true here, so the caller must pass it in as false. No glyphs give no lines, while text ending in
// a line break gives an empty last line.
std::vector<LineSpan> BreakLines(const std::vector<Shaped>& glyphs, bool wrap, float maxWidth, bool& wordsSplit) {
  std::vector<LineSpan> lines;
  int start = 0;
  float width = 0;
  int lastBreak = -1;
  int n = static_cast<int>(glyphs.size());
  auto widthOf = [&](int from, int to) {
    float w = 0;
    for (int k = from; k < to; ++k) w += glyphs[static_cast<std::size_t>(k)].advance;
    return w;
  };
  for (int k = 0; k < n; ++k) {
    const Shaped& g = glyphs[static_cast<std::size_t>(k)];
    if (g.newline) {
      lines.push_back({start, k, g.style});
      start = k + 1;
      width = 0;
      lastBreak = -1;
      continue;
    }
    // Spaces never force a break, so they may hang past the edge. k > start leaves at least one
    // glyph on each wrapped line, which ends the loop even when a glyph is wider than the box. It
    // is a loop because the part carried over may itself still be too wide. With glyphs 10 wide
    // and a width of 50, "aaa bbb" overflows at the second b: the line ends after the space, and
    // the first b is carried over with width 10.
    while (wrap && !g.space && k > start && width + g.advance > maxWidth + 0.01f) {
      int end = (lastBreak >= start && lastBreak < k) ? lastBreak + 1 : k;
      // A break right before k counts as a split word only if the line had no allowed break;
      // otherwise end can equal k because glyph k - 1 allowed it.
      if (end == k && lastBreak < start) wordsSplit = true;
      lines.push_back({start, end, -1});
      start = end;
      while (start < k && glyphs[static_cast<std::size_t>(start)].space) ++start;
      width = widthOf(start, k);
      lastBreak = -1;
    }
    width += g.advance;
    if (g.breakAfter) lastBreak = k;
  }
  if (n > 0) lines.push_back({start, n, -1});
  return lines;
}

// One complete layout at a fixed size. The reported width and height cover all lines, even those
// cut by truncation, which lets best fit notice text that would be cut.
TextLayout LayoutAt(std::string_view text, const TextSettings& settings, const Font& font, float fontSize,
                    const engine::Rect& box, bool wrap) {
  TextLayout layout;
  layout.fontSize = fontSize;
  Prepared prepared = Shape(text, settings, font, fontSize);
  std::vector<LineSpan> spans = BreakLines(prepared.glyphs, wrap, box.width, layout.wordsSplit);
  const FontFace& primary = font.primary();
  float ascRatio = primary.ascender() / primary.unitsPerEm();

  // Alignment values run row by row, three to a row: 5 gives horizontal 2 (right) and vertical 1
  // (middle).
  int horizontal = static_cast<int>(settings.alignment) % 3;
  int vertical = static_cast<int>(settings.alignment) / 3;

  struct Measured {
    LineSpan span;
    float size, width, height;
  };
  std::vector<Measured> measured;
  for (const auto& span : spans) {
    float size = 0;
    float width = 0, trailing = 0;
    for (int k = span.start; k < span.end; ++k) {
      const Shaped& g = prepared.glyphs[static_cast<std::size_t>(k)];
      size = std::max(size, prepared.styles[static_cast<std::size_t>(g.style)].size);
      width += g.advance;
      // Collects the advance of the spaces at the line's end, starting over at each visible glyph.
      // It is subtracted from the width so that centred and right-aligned lines ignore those
      // spaces.
      trailing = g.space ? trailing + g.advance : 0;
    }
    // An empty line has no glyph to take a size from, so it uses the style of its line break, or
    // the font size if none ended it.
    if (size == 0)
      size = span.newlineStyle >= 0 ? prepared.styles[static_cast<std::size_t>(span.newlineStyle)].size : fontSize;
    measured.push_back({span, size, width - trailing, font.LineHeight(size) * settings.lineSpacing});
  }

  float total = 0;
  for (const auto& m : measured) total += m.height;
  layout.height = total;

  std::size_t kept = measured.size();
  float keptHeight = total;
  if (settings.verticalOverflow == VerticalWrapMode::Truncate) {
    float sum = 0;
    kept = 0;
    for (const auto& m : measured) {
      // Only whole lines are kept, and the first that doesn't fit ends the count: lines of 20 in a
      // box of 50 keep two, and 40 is the height that gets aligned.
      if (sum + m.height > box.height + 0.01f) break;
      sum += m.height;
      ++kept;
    }
    keptHeight = sum;
    layout.truncated = kept < measured.size();
  }

  float top = box.yMax();
  if (vertical == 1) top -= (box.height - keptHeight) * 0.5f;
  if (vertical == 2) top -= box.height - keptHeight;

  for (std::size_t l = 0; l < measured.size(); ++l) {
    const Measured& m = measured[l];
    layout.width = std::max(layout.width, m.width);
    if (l >= kept) continue;
    TextLine line;
    line.top = top;
    line.height = m.height;
    line.width = m.width;
    // The ascent ratio comes from the primary face for every line, so fallback glyphs don't shift
    // the baseline.
    line.baseline = top - ascRatio * m.size;
    line.firstGlyph = static_cast<int>(layout.glyphs.size());
    float x = box.xMin();
    if (horizontal == 1) x += (box.width - m.width) * 0.5f;
    if (horizontal == 2) x += box.width - m.width;
    float pen = 0;
    for (int k = m.span.start; k < m.span.end; ++k) {
      const Shaped& g = prepared.glyphs[static_cast<std::size_t>(k)];
      const TextStyle& style = prepared.styles[static_cast<std::size_t>(g.style)];
      if (!g.space) {
        LaidGlyph laid;
        laid.face = g.face;
        laid.glyph = g.glyph;
        laid.position = {x + pen + g.offset.x, line.baseline + g.offset.y};
        laid.size = style.size;
        laid.color = style.color;
        laid.bold = style.bold;
        laid.italic = style.italic;
        laid.offset = g.textOffset;
        layout.glyphs.push_back(laid);
      }
      // Spaces emit no glyph but still move the pen, so a line's glyphCount can be smaller than
      // its span.
      pen += g.advance;
    }
    line.glyphCount = static_cast<int>(layout.glyphs.size()) - line.firstGlyph;
    layout.lines.push_back(line);
    top -= m.height;
  }
  return layout;
}

// `keep` holds a share of the font so that the returned pointer stays valid while the caller's
// variable lives.
const Font* Resolve(const TextSettings& settings, std::shared_ptr<Font>& keep) {
  keep = settings.font ? settings.font : Font::Default();
  return keep.get();
}

}  // namespace

// With best fit the text is laid out once per trial size and once more at the chosen size. No
// usable font gives an empty layout.
TextLayout TextGenerator::Layout(std::string_view text, const TextSettings& settings, const engine::Rect& box) {
  std::shared_ptr<Font> keep;
  const Font* font = Resolve(settings, keep);
  if (!font || font->faces().empty()) return {};
  bool wrap = settings.horizontalOverflow == HorizontalWrapMode::Wrap;
  if (!settings.bestFit) return LayoutAt(text, settings, *font, settings.fontSize, box, wrap);

  // The largest whole size from minSize to maxSize at which every line fits the box, no word split.
  auto fits = [&](int size) {
    TextLayout trial = LayoutAt(text, settings, *font, static_cast<float>(size), box, wrap);
    return trial.height <= box.height + 0.01f && trial.width <= box.width + 0.01f && !trial.wordsSplit;
  };
  int lo = std::max(1, settings.minSize), hi = std::max(lo, settings.maxSize);
  // If no size fits, the smallest stays chosen. The halving search relies on larger sizes not
  // fitting once a smaller one has failed.
  int best = lo;
  while (lo <= hi) {
    int mid = (lo + hi) / 2;
    if (fits(mid)) {
      best = mid;
      lo = mid + 1;
    } else {
      hi = mid - 1;
    }
  }
  return LayoutAt(text, settings, *font, static_cast<float>(best), box, wrap);
}

float TextGenerator::PreferredWidth(std::string_view text, const TextSettings& settings) {
  std::shared_ptr<Font> keep;
  const Font* font = Resolve(settings, keep);
  if (!font || font->faces().empty()) return 0;
  TextSettings open = settings;
  open.verticalOverflow = VerticalWrapMode::Overflow;
  // Without wrapping the box has no effect on the measured width, so an empty one will do. The
  // size is always settings.fontSize, even with best fit on.
  return LayoutAt(text, open, *font, settings.fontSize, engine::Rect(0, 0, 0, 0), false).width;
}

float TextGenerator::PreferredHeight(std::string_view text, const TextSettings& settings, float width) {
  std::shared_ptr<Font> keep;
  const Font* font = Resolve(settings, keep);
  if (!font || font->faces().empty()) return 0;
  TextSettings open = settings;
  open.verticalOverflow = VerticalWrapMode::Overflow;
  bool wrap = settings.horizontalOverflow == HorizontalWrapMode::Wrap;
  // Only the width limits line breaking; the box's zero height doesn't enter the total height.
  return LayoutAt(text, open, *font, settings.fontSize, engine::Rect(0, 0, width, 0), wrap).height;
}

}  // namespace engine
