#pragma once
// A text graphic: UTF-8 text in a font and size, laid out in its rect (see TextGenerator). Its preferred
// width is the widest line unwrapped; its preferred height is the height wrapped at its current width.
// The layout is cached until the text, a setting or the rect's size changes.

#include <memory>
#include <string>
#include <string_view>

#include "engine/text/font.h"
#include "engine/text/text_layout.h"
#include "engine/ui/graphic.h"
#include "engine/ui/layout.h"

namespace engine::ui {

class Text : public Graphic, public ILayoutElement {
 public:
  const std::string& text() const { return text_; }
  void SetText(std::string_view text);
  // Null means the default font.
  const std::shared_ptr<Font>& font() const { return font_; }
  void SetFont(std::shared_ptr<Font> font) { font_ = std::move(font); }
  int fontSize() const { return fontSize_; }
  void SetFontSize(int size) { fontSize_ = size < 0 ? 0 : size; }
  FontStyle fontStyle() const { return fontStyle_; }
  void SetFontStyle(FontStyle style) { fontStyle_ = style; }
  float lineSpacing() const { return lineSpacing_; }
  void SetLineSpacing(float spacing) { lineSpacing_ = spacing; }
  TextAnchor alignment() const { return alignment_; }
  void SetAlignment(TextAnchor alignment) { alignment_ = alignment; }
  HorizontalWrapMode horizontalOverflow() const { return horizontalOverflow_; }
  void SetHorizontalOverflow(HorizontalWrapMode mode) { horizontalOverflow_ = mode; }
  VerticalWrapMode verticalOverflow() const { return verticalOverflow_; }
  void SetVerticalOverflow(VerticalWrapMode mode) { verticalOverflow_ = mode; }
  bool supportRichText() const { return richText_; }
  void SetSupportRichText(bool value) { richText_ = value; }
  bool resizeTextForBestFit() const { return bestFit_; }
  void SetResizeTextForBestFit(bool value) { bestFit_ = value; }
  int resizeTextMinSize() const { return minSize_; }
  void SetResizeTextMinSize(int size) { minSize_ = size; }
  int resizeTextMaxSize() const { return maxSize_; }
  void SetResizeTextMaxSize(int size) { maxSize_ = size; }

  TextSettings settings() const;
  // Glyphs laid out in the current rect.
  const TextLayout* textLayout() const override;
  void PopulateMesh(UIMesh& mesh) const override;

  float minWidth() const override { return 0; }
  float preferredWidth() const override;
  float flexibleWidth() const override { return -1; }
  float minHeight() const override { return 0; }
  float preferredHeight() const override;
  float flexibleHeight() const override { return -1; }

  Json Describe(const Node& root) const override;
  static const FieldList& TemplateFields();

 private:

  std::string text_;
  std::shared_ptr<Font> font_;
  int fontSize_ = 14;
  FontStyle fontStyle_ = FontStyle::Normal;
  float lineSpacing_ = 1;
  TextAnchor alignment_ = TextAnchor::UpperLeft;
  HorizontalWrapMode horizontalOverflow_ = HorizontalWrapMode::Wrap;
  VerticalWrapMode verticalOverflow_ = VerticalWrapMode::Truncate;
  bool richText_ = true;
  bool bestFit_ = false;
  int minSize_ = 10;
  int maxSize_ = 40;

  struct Cache {
    bool valid = false;
    std::string text;
    TextSettings settings;
    engine::Rect box;
    TextLayout layout;
  };
  mutable Cache layoutCache_;
  mutable Cache widthCache_;
  mutable Cache heightCache_;
};

}  // namespace engine::ui
