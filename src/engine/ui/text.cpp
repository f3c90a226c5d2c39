/*
 * Feeds a text component's string and settings to TextGenerator and remembers the answers. The
 * drawn layout, the preferred width and the preferred height have separate caches, because each
 * depends on a different box. Setters only store values; a stale cache is noticed by comparison at
 * the next query, so no setter has to invalidate anything.
 */
#include "engine/ui/text.h"

#include "engine/assets.h"
#include "engine/image/asset_keys.h"
#include "engine/log.h"
#include "engine/template_fields.h"

namespace engine::ui {
namespace {

// Runs `compute` only when the text, settings or box differ from those of the last call. The cache
// holds one entry, and the returned reference points into it, so a later recompute overwrites what
// the caller sees.
const TextLayout& Cached(auto& cache, const std::string& text, const TextSettings& settings, const engine::Rect& box,
                         auto&& compute) {
  if (!cache.valid || cache.text != text || !(cache.settings == settings) || cache.box != box) {
    cache.text = text;
    cache.settings = settings;
    cache.box = box;
    cache.layout = compute();
    cache.valid = true;
  }
  return cache.layout;
}

}  // namespace

void Text::SetText(std::string_view text) { text_ = std::string(text); }

TextSettings Text::settings() const {
  TextSettings s;
  s.font = font_;
  s.fontSize = static_cast<float>(fontSize_);
  s.lineSpacing = lineSpacing_;
  s.alignment = alignment_;
  s.horizontalOverflow = horizontalOverflow_;
  s.verticalOverflow = verticalOverflow_;
  s.fontStyle = fontStyle_;
  s.richText = richText_;
  s.color = color_;
  s.bestFit = bestFit_;
  s.minSize = minSize_;
  s.maxSize = maxSize_;
  return s;
}

const TextLayout* Text::textLayout() const {
  engine::Rect box = rectTransform().rect();
  TextSettings s = settings();
  // Colour is part of these settings, so a colour change lays the glyphs out again. The pointer
  // refers to the cache owned by this component.
  return &Cached(layoutCache_, text_, s, box, [&] { return TextGenerator::Layout(text_, s, box); });
}

// Adds no geometry; the glyphs are handed out through textLayout instead.
void Text::PopulateMesh(UIMesh&) const {}

float Text::preferredWidth() const {
  TextSettings s = settings();
  s.color = Color::white;  // colour doesn't change sizes: keep the cache across colour tweens
  // The empty box is a constant key: unwrapped width doesn't depend on the rect, so resizing keeps
  // this entry.
  const TextLayout& layout = Cached(widthCache_, text_, s, engine::Rect{}, [&] {
    TextLayout l;
    l.width = TextGenerator::PreferredWidth(text_, s);
    return l;
  });
  return layout.width;
}

float Text::preferredHeight() const {
  TextSettings s = settings();
  s.color = Color::white;
  // Only the width enters the key, because wrapping depends on it. Leaving the height at 0 keeps
  // the entry when a layout changes the rect's height.
  engine::Rect box(0, 0, rectTransform().width(), 0);
  const TextLayout& layout = Cached(heightCache_, text_, s, box, [&] {
    TextLayout l;
    l.height = TextGenerator::PreferredHeight(text_, s, box.width);
    return l;
  });
  return layout.height;
}

// font: a font key ("" for the default). fontStyle: 0 normal, 1 bold, 2 italic, 3 both. alignment: 0 upper
// left ... 8 lower right, row by row. horizontalOverflow: 0 wrap, 1 overflow. verticalOverflow:
// 0 truncate, 1 overflow.
const FieldList& Text::TemplateFields() {
  static const FieldList list = fields::Join(Graphic::TemplateFields(), {
      fields::Member("text", &Text::text_),
      fields::Custom<Text>(
          "font",
          [](Text& text, const Json& j, const std::string& key, TemplateContext&) {
            const Json& font = fields::Field(j, key);
            // A missing, non-string or empty key leaves font_ as it was, which is null on a new
            // component.
            if (!font.is_string() || font.get<std::string>().empty()) return;
            std::string name = font.get<std::string>();
            // Memory keys are looked up among fonts already in memory; other names are loaded as
            // assets.
            text.font_ = IsMemoryKey(name) ? FindInMemory<Font>(name) : Assets::Load<Font>(name);
          },
          [](const Text& text, const Node&) { return text.font_ ? Json(KeyOf(text.font_)) : Json(); }),
      fields::Member("fontSize", &Text::fontSize_),
      fields::Member("fontStyle", &Text::fontStyle_),
      fields::Member("lineSpacing", &Text::lineSpacing_),
      fields::Member("alignment", &Text::alignment_),
      fields::Member("horizontalOverflow", &Text::horizontalOverflow_),
      fields::Member("verticalOverflow", &Text::verticalOverflow_),
      fields::Member("supportRichText", &Text::richText_),
      fields::Member("resizeTextForBestFit", &Text::bestFit_),
      fields::Member("resizeTextMinSize", &Text::minSize_),
      fields::Member("resizeTextMaxSize", &Text::maxSize_),
  });
  return list;
}

Json Text::Describe(const Node& root) const { return DescribeFields(*this, TemplateFields(), root); }

HALVIK_COMPONENT(Text, Text::TemplateFields());

}  // namespace engine::ui
