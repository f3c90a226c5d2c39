#pragma once
// A one-line (or multi-line) text field. A press focuses it (it becomes the selected node); while focused
// it takes the text typed each frame, Backspace deletes the last character, Return ends a single-line
// edit, and a press elsewhere ends it too (onEndEdit). Its text shows in textComponent; the placeholder
// shows while the text is empty.

#include <string>
#include <string_view>

#include "engine/event.h"
#include "engine/ui/selectable.h"

namespace engine::ui {

class Text;

class InputField : public Selectable {
 public:
  enum class ContentType { Standard, IntegerNumber, DecimalNumber, Alphanumeric, Password };
  enum class LineType { SingleLine, MultiLineSubmit, MultiLineNewline };

  const std::string& text() const { return text_; }
  // Applies the content type and character limit; onValueChanged when the text changes.
  void SetText(std::string_view text) { Set(text, true); }
  void SetTextWithoutNotify(std::string_view text) { Set(text, false); }
  Event<const std::string&> onValueChanged;
  Event<const std::string&> onEndEdit;

  Text* textComponent() const { return textComponent_.get(); }
  void SetTextComponent(Text* text);
  Graphic* placeholder() const { return placeholder_.get(); }
  void SetPlaceholder(Graphic* graphic);
  int characterLimit() const { return characterLimit_; }  // 0: none
  void SetCharacterLimit(int limit);
  ContentType contentType() const { return contentType_; }
  void SetContentType(ContentType type) { contentType_ = type; }
  LineType lineType() const { return lineType_; }
  void SetLineType(LineType type) { lineType_ = type; }

  bool isFocused() const { return focused_; }
  void ActivateInputField();
  void DeactivateInputField();

  void OnPointerDown(PointerEventData& eventData) override;
  void OnSelect() override;
  void OnDeselect() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnUpdate() override;
  Json Describe(const Node& root) const override;
  static const FieldList& TemplateFields();

 private:
  void Set(std::string_view text, bool notify);
  std::string Filter(std::string_view text) const;
  void UpdateLabel();

  std::string text_;
  Ref<Text> textComponent_;
  Ref<Graphic> placeholder_;
  int characterLimit_ = 0;
  ContentType contentType_ = ContentType::Standard;
  LineType lineType_ = LineType::SingleLine;
  bool focused_ = false;
};

}  // namespace engine::ui
