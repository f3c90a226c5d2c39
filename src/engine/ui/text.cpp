#include "engine/ui/text.h"

#include "engine/assets.h"
#include "engine/image/asset_keys.h"
#include "engine/log.h"

namespace engine::ui {
namespace {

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
  return &Cached(layoutCache_, text_, s, box, [&] { return TextGenerator::Layout(text_, s, box); });
}

void Text::PopulateMesh(UIMesh&) const {}

float Text::preferredWidth() const {
  TextSettings s = settings();
  s.color = Color::white;  // colour doesn't change sizes: keep the cache across colour tweens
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
  engine::Rect box(0, 0, rectTransform().width(), 0);
  const TextLayout& layout = Cached(heightCache_, text_, s, box, [&] {
    TextLayout l;
    l.height = TextGenerator::PreferredHeight(text_, s, box.width);
    return l;
  });
  return layout.height;
}

// Template fields of "Text": the graphic's color and raycastTarget; text, font (a font key, "" for the
// default), fontSize, fontStyle (0 normal, 1 bold, 2 italic, 3 both), lineSpacing, alignment (0 upper
// left ... 8 lower right, row by row), horizontalOverflow (0 wrap, 1 overflow), verticalOverflow
// (0 truncate, 1 overflow), supportRichText, resizeTextForBestFit, resizeTextMinSize, resizeTextMaxSize.
void ReadText(Text& text, const Json& j, TemplateContext&) {
  ReadGraphic(text, j);
  fields::Read(j, "text", text.text_);
  if (auto it = j.find("font"); it != j.end() && it->is_string() && !it->get<std::string>().empty()) {
    std::string key = it->get<std::string>();
    text.font_ = IsMemoryKey(key) ? FindInMemory<Font>(key) : Assets::Load<Font>(key);
  }
  fields::Read(j, "fontSize", text.fontSize_);
  fields::Read(j, "fontStyle", text.fontStyle_);
  fields::Read(j, "lineSpacing", text.lineSpacing_);
  fields::Read(j, "alignment", text.alignment_);
  fields::Read(j, "horizontalOverflow", text.horizontalOverflow_);
  fields::Read(j, "verticalOverflow", text.verticalOverflow_);
  fields::Read(j, "supportRichText", text.richText_);
  fields::Read(j, "resizeTextForBestFit", text.bestFit_);
  fields::Read(j, "resizeTextMinSize", text.minSize_);
  fields::Read(j, "resizeTextMaxSize", text.maxSize_);
}

Json Text::Describe(const Node& root) const {
  Json j = Graphic::Describe(root);
  j["text"] = text_;
  if (font_) j["font"] = KeyOf(font_);
  j["fontSize"] = fontSize_;
  j["fontStyle"] = static_cast<int>(fontStyle_);
  j["lineSpacing"] = lineSpacing_;
  j["alignment"] = static_cast<int>(alignment_);
  j["horizontalOverflow"] = static_cast<int>(horizontalOverflow_);
  j["verticalOverflow"] = static_cast<int>(verticalOverflow_);
  j["supportRichText"] = richText_;
  j["resizeTextForBestFit"] = bestFit_;
  j["resizeTextMinSize"] = minSize_;
  j["resizeTextMaxSize"] = maxSize_;
  return j;
}

HALVIK_COMPONENT(Text, ReadText);

}  // namespace engine::ui
