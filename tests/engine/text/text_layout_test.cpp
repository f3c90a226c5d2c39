// Text metrics from the real glyphs of DejaVu Sans, the CJK fallback, wrapping, alignment, rich text.
#include <gtest/gtest.h>

#include "engine/text/font.h"
#include "engine/text/rich_text.h"
#include "engine/text/text_layout.h"
#include "engine/text/utf8.h"

namespace engine {
namespace {

// DejaVu Sans: 2048 units per em, ascender 1901, descender -483; advances H 1540, e 1260, l 569,
// o 1253, space 651.
constexpr float kEm = 2048;
// Converts font design units to pixels, so expected values come from the face's own metrics:
// Units(1540, 32) is 1540 * 32 / 2048 = 24.0625.
float Units(float units, float size) { return units * size / kEm; }

// Sets just the size. The tests lean on the other defaults: top-left alignment, wrapping,
// truncation and rich text stay on until a test changes them.
TextSettings Sized(float size) {
  TextSettings s;
  s.fontSize = size;
  return s;
}

TEST(TextLayoutTest, MetricsOfAKnownString) {
  auto font = Font::Default();
  ASSERT_TRUE(font);
  // The advances used below belong to this face; with another primary font each expected number
  // would be wrong.
  EXPECT_EQ(font->primary().familyName(), "DejaVu Sans");
  TextSettings s = Sized(32);
  // The five advances add up to 5191 units, 81.109375 pixels at size 32.
  EXPECT_FLOAT_EQ(TextGenerator::PreferredWidth("Hello", s), Units(1540 + 1260 + 569 + 569 + 1253, 32));
  // A line is ascender plus the depth of the descender, 2384 units or 37.25 pixels, with no extra
  // gap between lines.
  EXPECT_FLOAT_EQ(font->LineHeight(32), Units(1901 + 483, 32));
  EXPECT_FLOAT_EQ(TextGenerator::PreferredHeight("Hello", s, 1000), Units(1901 + 483, 32));
  EXPECT_FLOAT_EQ(TextGenerator::PreferredHeight("Hello\nHello", s, 1000), 2 * Units(1901 + 483, 32));
  EXPECT_FLOAT_EQ(TextGenerator::PreferredWidth("", s), 0);
  EXPECT_FLOAT_EQ(TextGenerator::PreferredHeight("", s, 100), 0);
  // Kerning applies: "AV" is narrower than its two advances.
  EXPECT_LT(TextGenerator::PreferredWidth("AV", s), TextGenerator::PreferredWidth("A", s) + TextGenerator::PreferredWidth("V", s));
}

TEST(TextLayoutTest, GlyphsSitOnTheBaselineFromTheTopLeft) {
  TextSettings s = Sized(32);
  TextLayout layout = TextGenerator::Layout("Hello", s, engine::Rect(0, -100, 300, 100));
  ASSERT_EQ(layout.glyphs.size(), 5u);
  ASSERT_EQ(layout.lines.size(), 1u);
  // Y grows upward and this rect's top edge is y = 0, so the first baseline is one ascender below
  // it, at -29.703125.
  EXPECT_FLOAT_EQ(layout.lines[0].baseline, -Units(1901, 32));
  EXPECT_FLOAT_EQ(layout.glyphs[0].position.x, 0);
  EXPECT_FLOAT_EQ(layout.glyphs[1].position.x, Units(1540, 32));
  EXPECT_EQ(layout.glyphs[4].offset, 4u);
  EXPECT_FLOAT_EQ(layout.glyphs[0].size, 32);

  s.alignment = TextAnchor::MiddleRight;
  layout = TextGenerator::Layout("Hello", s, engine::Rect(0, -100, 300, 100));
  float width = Units(5191, 32);
  // Right alignment puts the line's end at x = 300, so the first glyph starts at 300 - 81.11 =
  // 218.89.
  EXPECT_FLOAT_EQ(layout.glyphs[0].position.x, 300 - width);
  // The rect's middle is y = -50 and the single line is centred on it, so its top is -50 + 37.25 /
  // 2 = -31.375.
  EXPECT_FLOAT_EQ(layout.lines[0].top, -50 + Units(2384, 32) / 2);
}

TEST(TextLayoutTest, WrapsAtSpacesAndInsideWordsTooLongForALine) {
  TextSettings s = Sized(32);
  float hello = Units(5191, 32);
  // Room for one "Hello" but not two.
  TextLayout layout = TextGenerator::Layout("Hello Hello Hello", s, engine::Rect(0, -500, hello + 10, 500));
  ASSERT_EQ(layout.lines.size(), 3u);
  // The space at a break is not part of the line's width. It would not even fit here: it needs
  // 10.17 pixels and 10 are left.
  for (const auto& line : layout.lines) EXPECT_FLOAT_EQ(line.width, hello);
  // Spaces make no glyphs, so index 5 is the H of the second word.
  EXPECT_FLOAT_EQ(layout.glyphs[5].position.x, 0) << "the second word starts its own line";
  EXPECT_FLOAT_EQ(TextGenerator::PreferredHeight("Hello Hello Hello", s, hello + 10), 3 * Units(2384, 32));

  layout = TextGenerator::Layout("HelloHello", s, engine::Rect(0, -500, hello + 10, 500));
  ASSERT_EQ(layout.lines.size(), 2u);
  // With no space to break at, the word is cut where it overflows: the sixth letter needs 24
  // pixels and 10 remain.
  EXPECT_EQ(layout.lines[0].glyphCount, 5);

  s.horizontalOverflow = HorizontalWrapMode::Overflow;
  EXPECT_EQ(TextGenerator::Layout("Hello Hello Hello", s, engine::Rect(0, -500, hello + 10, 500)).lines.size(), 1u);
}

TEST(TextLayoutTest, TruncatesLinesThatDoNotFitUnlessOverflowing) {
  TextSettings s = Sized(32);
  float line = Units(2384, 32);
  // The rect holds two and a half lines, so the third one would cross the bottom edge.
  TextLayout layout = TextGenerator::Layout("a\nb\nc", s, engine::Rect(0, -line * 2.5f, 100, line * 2.5f));
  EXPECT_EQ(layout.lines.size(), 2u);
  EXPECT_TRUE(layout.truncated);
  // The height still covers the whole text, including the line that was dropped.
  EXPECT_FLOAT_EQ(layout.height, 3 * line);
  s.verticalOverflow = VerticalWrapMode::Overflow;
  EXPECT_EQ(TextGenerator::Layout("a\nb\nc", s, engine::Rect(0, -line * 2.5f, 100, line * 2.5f)).lines.size(), 3u);
}

TEST(TextLayoutTest, BestFitPicksTheLargestSizeThatFits) {
  TextSettings s = Sized(60);
  s.bestFit = true;
  s.minSize = 10;
  s.maxSize = 60;
  // At 20 the word is 50.69 pixels wide and the rect 51.19; at 21 it would need 53.23.
  float width = Units(5191, 20) + 0.5f;  // "Hello" fits at 20, not at 21
  TextLayout layout = TextGenerator::Layout("Hello", s, engine::Rect(0, -100, width, 100));
  EXPECT_FLOAT_EQ(layout.fontSize, 20);
  ASSERT_EQ(layout.lines.size(), 1u);
}

TEST(TextLayoutTest, ChineseFallsBackToTheCjkFacePerGlyph) {
  auto font = Font::Default();
  ASSERT_TRUE(font);
  ASSERT_EQ(font->faces().size(), 2u) << "fonts-wqy-microhei is installed by scripts/install-deps";
  TextLayout layout = TextGenerator::Layout("Lv 第1关", Sized(20), engine::Rect(0, -100, 500, 100));
  ASSERT_EQ(layout.glyphs.size(), 5u);  // the space draws nothing
  EXPECT_EQ(layout.glyphs[0].face, font->faces()[0].get());
  EXPECT_EQ(layout.glyphs[2].face, font->faces()[1].get()) << "第";
  EXPECT_EQ(layout.glyphs[3].face, font->faces()[0].get()) << "1 is in DejaVu";
  EXPECT_EQ(layout.glyphs[4].face, font->faces()[1].get()) << "关";
  // Glyph 0 is a font's "missing character" glyph, so this shows that each character was found in
  // the face chosen for it.
  for (const auto& g : layout.glyphs) EXPECT_NE(g.glyph, 0u);
  // Ideographs are a full em wide in WenQuanYi Micro Hei, and lines break between them.
  EXPECT_FLOAT_EQ(TextGenerator::PreferredWidth("中文", Sized(20)), 40);
  // Two ideographs take 40 of the 45 pixels and a third would need 60.
  EXPECT_EQ(TextGenerator::Layout("中文中文", Sized(20), engine::Rect(0, -100, 45, 100)).lines.size(), 2u);
  // Five ideographs fill the line, but the full-width comma may not start the next: 享 moves down with it.
  EXPECT_EQ(TextGenerator::Layout("今日已分享，明日再来！", Sized(20), engine::Rect(0, -200, 100, 200)).lines[0].glyphCount, 4);
}

TEST(TextLayoutTest, RichTextSizesAndColours) {
  TextSettings s = Sized(20);
  TextLayout layout = TextGenerator::Layout("a<size=40>b</size><color=#FF0000>c</color>", s, engine::Rect(0, -100, 500, 100));
  ASSERT_EQ(layout.glyphs.size(), 3u);
  EXPECT_FLOAT_EQ(layout.glyphs[0].size, 20);
  EXPECT_FLOAT_EQ(layout.glyphs[1].size, 40);
  EXPECT_EQ(layout.glyphs[2].color, Color::red);
  EXPECT_EQ(layout.glyphs[0].color, Color::white);
  EXPECT_FLOAT_EQ(layout.lines[0].height, Units(2384, 40)) << "the tallest size sets the line";
  s.richText = false;
  // With rich text off the tags are plain characters, so all eight are laid out.
  EXPECT_EQ(TextGenerator::Layout("<b>x</b>", s, engine::Rect(0, -100, 500, 100)).glyphs.size(), 8u);
  EXPECT_EQ(StripRichText("{0}<size=32> ({1})</size>"), "{0} ({1})");
  EXPECT_EQ(StripRichText("a </b> <size=x>b"), "a </b> <size=x>b") << "what doesn't parse stays text";
  EXPECT_EQ(StripRichText("<b>unclosed"), "unclosed");
}

TEST(TextLayoutTest, Utf8Helpers) {
  std::string text = "Aé中😀";
  // Length counts code points, not bytes: these four take 1 + 2 + 3 + 4 = 10 bytes.
  EXPECT_EQ(utf8::Length(text), 4u);
  EXPECT_EQ(utf8::Decode(text), std::u32string(U"Aé中😀"));
  EXPECT_EQ(utf8::Encode(U"Aé中😀"), text);
  EXPECT_EQ(utf8::Prefix(text, 3), "Aé中");
  utf8::PopBack(text);
  EXPECT_EQ(text, "Aé中");
  utf8::PopBack(text);
  EXPECT_EQ(text, "Aé");
  // The literal is split because b is a hex digit and would otherwise be read as part of the \xFF
  // escape.
  EXPECT_EQ(utf8::Decode("a\xFF" "b"), std::u32string(U"a\uFFFDb"));
  EXPECT_EQ(utf8::Decode("\xE4\xB8"), std::u32string(U"\uFFFD\uFFFD")) << "a truncated sequence";
}

}  // namespace
}  // namespace engine
