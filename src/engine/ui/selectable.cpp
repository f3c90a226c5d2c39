/*
 * Keeps three flags, pointerDown_, inside_ and selected_, set by pointer and selection events, and
 * turns them into the tint of a graphic. Each event changes its flag and calls ApplyState, which
 * works out the state afresh, so no transition between states has to be tracked. OnUpdate applies
 * it again, which picks up changes that raise no event here, such as a canvas group that stops
 * allowing interaction. Button adds a click on top, under the same interactable check.
 */
#include "engine/ui/selectable.h"

#include "engine/template_fields.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/event_system.h"

namespace engine::ui {

// Falls back to the graphic on the same node and can still return null, so callers check it.
Graphic* Selectable::targetGraphic() const {
  if (Graphic* g = targetGraphic_.get()) return g;
  return rectTransform().parts().graphic;
}

void Selectable::SetInteractable(bool value) {
  interactable_ = value;
  // A control that can't be used must not hold the selection; a selection on another node is left
  // alone.
  if (!value && EventSystem::current().selected() == &node()) EventSystem::current().SetSelected(nullptr);
  ApplyState();
}

bool Selectable::IsInteractable() const { return interactable_ && CanvasGroup::AllowsInteraction(node()); }

// The order of the tests is the priority: a control that isn't interactable shows as disabled even
// while held, and a selected one under the pointer shows as selected, not highlighted.
Selectable::SelectionState Selectable::currentState() const {
  if (!IsInteractable()) return SelectionState::Disabled;
  if (IsPressed()) return SelectionState::Pressed;
  if (selected_) return SelectionState::Selected;
  if (IsHighlighted()) return SelectionState::Highlighted;
  return SelectionState::Normal;
}

void Selectable::ApplyState() {
  if (transition != Transition::ColorTint) return;
  Graphic* graphic = targetGraphic();
  if (!graphic) return;
  Color c = colors.normalColor;
  switch (currentState()) {
    case SelectionState::Normal: c = colors.normalColor; break;
    case SelectionState::Highlighted: c = colors.highlightedColor; break;
    case SelectionState::Pressed: c = colors.pressedColor; break;
    case SelectionState::Selected: c = colors.selectedColor; break;
    case SelectionState::Disabled: c = colors.disabledColor; break;
  }
  graphic->SetTint(c * colors.colorMultiplier);
}

void Selectable::OnPointerDown(PointerEventData& eventData) {
  if (eventData.button != PointerButton::Left) return;
  if (IsInteractable()) EventSystem::current().SetSelected(&node());
  // Recorded even when not interactable; currentState tests for that first, so the press doesn't
  // show.
  pointerDown_ = true;
  ApplyState();
}

void Selectable::OnPointerUp(PointerEventData& eventData) {
  if (eventData.button != PointerButton::Left) return;
  pointerDown_ = false;
  ApplyState();
}

void Selectable::OnPointerEnter(PointerEventData&) {
  inside_ = true;
  ApplyState();
}

void Selectable::OnPointerExit(PointerEventData&) {
  inside_ = false;
  ApplyState();
}

void Selectable::OnSelect() {
  selected_ = true;
  ApplyState();
}

void Selectable::OnDeselect() {
  selected_ = false;
  ApplyState();
}

void Selectable::OnEnable() { ApplyState(); }

void Selectable::OnDisable() {
  // Cleared so that enabling again doesn't bring back a press, hover or selection from before.
  pointerDown_ = inside_ = selected_ = false;
  if (transition == Transition::ColorTint)
    if (Graphic* graphic = targetGraphic()) graphic->SetTint(Color::white);
}

void Selectable::OnUpdate() { ApplyState(); }

void Button::Press() {
  // Checked here and not only in the click handler, so a call from code can't press a disabled
  // button either.
  if (!isActiveAndEnabled() || !IsInteractable()) return;
  onClick.Invoke();
}

void Button::OnPointerClick(PointerEventData& eventData) {
  if (eventData.button != PointerButton::Left) return;
  Press();
}

const FieldList& Selectable::TemplateFields() {
  static const FieldList list{
      fields::Member("interactable", &Selectable::interactable_),
      fields::Member("transition", &Selectable::transition),
      fields::Custom<Selectable>(
          "colors",
          [](Selectable& s, const Json& j, const std::string& key, TemplateContext&) {
            const Json& block = fields::Field(j, key);
            // Without a colors object the component keeps the colours it has.
            if (!block.is_object()) return;
            fields::Read(block, "normal", s.colors.normalColor);
            fields::Read(block, "highlighted", s.colors.highlightedColor);
            fields::Read(block, "pressed", s.colors.pressedColor);
            fields::Read(block, "selected", s.colors.selectedColor);
            fields::Read(block, "disabled", s.colors.disabledColor);
            fields::Read(block, "multiplier", s.colors.colorMultiplier);
          },
          [](const Selectable& s, const Node&) {
            // Writes the same keys the reader above takes, so a described component can be read
            // back; a new colour has to be added in both places.
            return Json{{"normal", fields::ToJson(s.colors.normalColor)},
                        {"highlighted", fields::ToJson(s.colors.highlightedColor)},
                        {"pressed", fields::ToJson(s.colors.pressedColor)},
                        {"selected", fields::ToJson(s.colors.selectedColor)},
                        {"disabled", fields::ToJson(s.colors.disabledColor)},
                        {"multiplier", s.colors.colorMultiplier}};
          }),
      fields::ComponentRef("targetGraphic", &Selectable::targetGraphic_),
  };
  return list;
}

Json Selectable::Describe(const Node& root) const { return DescribeFields(*this, TemplateFields(), root); }

// A button's listeners are added in code.
HALVIK_COMPONENT(Button, Selectable::TemplateFields());
HALVIK_COMPONENT(Selectable, Selectable::TemplateFields());

}  // namespace engine::ui
