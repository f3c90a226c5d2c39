/*
 * Holds an editable text, filters what goes into it and mirrors it in a label and a placeholder.
 * SetText, a new character limit and typing all pass through Set, which filters, refreshes the
 * label and then raises onValueChanged if asked. A press or a selection starts the focus;
 * deselecting, disabling, losing interactability or submitting ends it through
 * DeactivateInputField, which raises onEndEdit. Typed input is read in OnUpdate while focused.
 */
#include "engine/ui/input_field.h"

#include "engine/input/input.h"
#include "engine/template_fields.h"
#include "engine/text/utf8.h"
#include "engine/ui/event_system.h"
#include "engine/ui/text.h"

namespace engine::ui {

void InputField::SetTextComponent(Text* text) {
  textComponent_ = Ref<Text>(text);
  UpdateLabel();
}

void InputField::SetPlaceholder(Graphic* graphic) {
  placeholder_ = Ref<Graphic>(graphic);
  UpdateLabel();
}

void InputField::SetCharacterLimit(int limit) {
  characterLimit_ = limit < 0 ? 0 : limit;
  // Runs the present text through the filter again, so a limit of 3 cuts "hello" to "hel" and
  // notifies.
  Set(text_, true);
}

std::string InputField::Filter(std::string_view text) const {
  std::string out;
  bool multiLine = lineType_ != LineType::SingleLine;
  bool hasPoint = false;
  for (std::size_t i = 0; i < text.size();) {
    char32_t cp = utf8::Next(text, i);
    // Dropped in multi-line fields too, so a CR LF pair becomes a single newline.
    if (cp == U'\r') continue;
    if (cp == U'\n' && !multiLine) continue;
    if (cp < 0x20 && cp != U'\n') continue;
    switch (contentType_) {
      case ContentType::IntegerNumber:
        // A minus counts only as the first character kept: "1-2" becomes "12".
        if (!(cp >= U'0' && cp <= U'9') && !(cp == U'-' && out.empty())) continue;
        break;
      case ContentType::DecimalNumber:
        // A comma is stored as a point and later separators are dropped: "1,5" becomes "1.5" and
        // "1.2.3" becomes "1.23".
        if (cp == U'.' || cp == U',') {
          if (hasPoint) continue;
          hasPoint = true;
          cp = U'.';
        } else if (!(cp >= U'0' && cp <= U'9') && !(cp == U'-' && out.empty())) {
          continue;
        }
        break;
      case ContentType::Alphanumeric:
        if (!((cp >= U'0' && cp <= U'9') || (cp >= U'a' && cp <= U'z') || (cp >= U'A' && cp <= U'Z'))) continue;
        break;
      default:
        break;
    }
    // Counts code points already kept, so rejected characters don't use up the limit.
    if (characterLimit_ > 0 && utf8::Length(out) >= static_cast<std::size_t>(characterLimit_)) break;
    utf8::Append(out, cp);
  }
  return out;
}

void InputField::Set(std::string_view text, bool notify) {
  // Filter builds a new string, so text may be a view of text_ itself, as it is from
  // SetCharacterLimit.
  std::string filtered = Filter(text);
  if (filtered == text_) {
    UpdateLabel();
    return;
  }
  text_ = std::move(filtered);
  // Comes before the event, so listeners find the label up to date.
  UpdateLabel();
  if (notify) onValueChanged.Invoke(text_);
}

void InputField::UpdateLabel() {
  if (Text* label = textComponent_.get()) {
    // One asterisk per code point, not per byte.
    if (contentType_ == ContentType::Password)
      label->SetText(std::string(utf8::Length(text_), '*'));
    else
      label->SetText(text_);
  }
  if (Graphic* holder = placeholder_.get()) holder->SetEnabled(text_.empty());
}

void InputField::ActivateInputField() {
  if (focused_ || !isActiveAndEnabled() || !IsInteractable()) return;
  // Set before the node is selected, since selection can come back here through OnSelect; the
  // check above then ends the second call.
  focused_ = true;
  Input::SetTextInputActive(true);
  if (EventSystem::current().selected() != &node()) EventSystem::current().SetSelected(&node());
}

void InputField::DeactivateInputField() {
  // Several paths can end the same edit; this check lets onEndEdit fire once per focus.
  if (!focused_) return;
  focused_ = false;
  Input::SetTextInputActive(false);
  onEndEdit.Invoke(text_);
}

void InputField::OnPointerDown(PointerEventData& eventData) {
  Selectable::OnPointerDown(eventData);
  if (eventData.button == PointerButton::Left) ActivateInputField();
}

void InputField::OnSelect() {
  Selectable::OnSelect();
  ActivateInputField();
}

void InputField::OnDeselect() {
  Selectable::OnDeselect();
  DeactivateInputField();
}

void InputField::OnEnable() {
  Selectable::OnEnable();
  UpdateLabel();
}

void InputField::OnDisable() {
  DeactivateInputField();
  Selectable::OnDisable();
}

void InputField::OnUpdate() {
  Selectable::OnUpdate();
  if (!focused_) return;
  if (!IsInteractable()) {
    DeactivateInputField();
    return;
  }
  std::string edited = text_;
  // Backspace acts on the old text, before this frame's typed characters are added.
  if (Input::GetKeyDown(KeyCode::Backspace)) utf8::PopBack(edited);
  edited += Input::inputString();
  bool submit = Input::GetKeyDown(KeyCode::Return);
  // Here Return is text; in the other line types it submits.
  if (submit && lineType_ == LineType::MultiLineNewline) {
    edited += '\n';
    submit = false;
  }
  // Must precede the submit below, so that onEndEdit carries this frame's input.
  if (edited != text_) Set(edited, true);
  if (submit) {
    if (EventSystem::current().selected() == &node()) EventSystem::current().SetSelected(nullptr);
    // Does nothing if clearing the selection has already ended the edit through OnDeselect; it
    // matters when another node was selected.
    DeactivateInputField();
  }
}

// characterLimit: 0 for none. contentType: 0 standard, 1 integer, 2 decimal, 3 alphanumeric, 4 password.
// lineType: 0 single line, 1 multi-line submit, 2 multi-line newline.
const FieldList& InputField::TemplateFields() {
  static const FieldList list = fields::Join(Selectable::TemplateFields(), {
      fields::Member("text", &InputField::text_),
      fields::Member("characterLimit", &InputField::characterLimit_),
      fields::Member("contentType", &InputField::contentType_),
      fields::Member("lineType", &InputField::lineType_),
      fields::ComponentRef("textComponent", &InputField::textComponent_),
      fields::ComponentRef("placeholder", &InputField::placeholder_),
      fields::Then<InputField>([](InputField& field, TemplateContext& context) {
        // The template writes text_ directly, without Set. The label waits until the component
        // references are resolved, and the Ref guards against a field that is gone by then.
        context.AfterResolve([self = Ref<InputField>(&field)] {
          if (InputField* f = self.get()) f->UpdateLabel();
        });
      }),
  });
  return list;
}

Json InputField::Describe(const Node& root) const { return DescribeFields(*this, TemplateFields(), root); }

HALVIK_COMPONENT(InputField, InputField::TemplateFields());

}  // namespace engine::ui
