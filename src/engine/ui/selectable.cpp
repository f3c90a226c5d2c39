#include "engine/ui/selectable.h"

#include "engine/ui/canvas_group.h"
#include "engine/ui/event_system.h"

namespace engine::ui {

Graphic* Selectable::targetGraphic() const {
  if (Graphic* g = targetGraphic_.get()) return g;
  return rectTransform().parts().graphic;
}

void Selectable::SetInteractable(bool value) {
  interactable_ = value;
  if (!value && EventSystem::current().selected() == &node()) EventSystem::current().SetSelected(nullptr);
  ApplyState();
}

bool Selectable::IsInteractable() const { return interactable_ && CanvasGroup::AllowsInteraction(node()); }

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
  pointerDown_ = inside_ = selected_ = false;
  if (transition == Transition::ColorTint)
    if (Graphic* graphic = targetGraphic()) graphic->SetTint(Color::white);
}

void Selectable::OnUpdate() { ApplyState(); }

void ReadSelectable(Selectable& s, const Json& j, TemplateContext& context) {
  fields::Read(j, "interactable", s.interactable_);
  fields::Read(j, "transition", s.transition);
  if (j.contains("targetGraphic"))
    context.ResolveComponent<Graphic>(j["targetGraphic"], [ref = Ref<Selectable>(&s)](Graphic* g) {
      if (Selectable* owner = ref.get()) owner->targetGraphic_ = Ref<Graphic>(g);
    });
  if (auto it = j.find("colors"); it != j.end() && it->is_object()) {
    fields::Read(*it, "normal", s.colors.normalColor);
    fields::Read(*it, "highlighted", s.colors.highlightedColor);
    fields::Read(*it, "pressed", s.colors.pressedColor);
    fields::Read(*it, "selected", s.colors.selectedColor);
    fields::Read(*it, "disabled", s.colors.disabledColor);
    fields::Read(*it, "multiplier", s.colors.colorMultiplier);
  }
}

Json Selectable::Describe(const Node& root) const {
  using namespace fields_ui;
  Json j{{"interactable", interactable_},
         {"transition", static_cast<int>(transition)},
         {"colors",
          {{"normal", ColorField(colors.normalColor)},
           {"highlighted", ColorField(colors.highlightedColor)},
           {"pressed", ColorField(colors.pressedColor)},
           {"selected", ColorField(colors.selectedColor)},
           {"disabled", ColorField(colors.disabledColor)},
           {"multiplier", colors.colorMultiplier}}}};
  if (Graphic* g = targetGraphic_.get()) {
    Json ref = NodeField(root, &g->node());
    if (!ref.is_null()) j["targetGraphic"] = ref;
  }
  return j;
}

void Button::Press() {
  if (!isActiveAndEnabled() || !IsInteractable()) return;
  onClick.Invoke();
}

void Button::OnPointerClick(PointerEventData& eventData) {
  if (eventData.button != PointerButton::Left) return;
  Press();
}

// Template fields of "Button": the selectable's fields; listeners are added in code.
HALVIK_COMPONENT(Button, ReadSelectable);
HALVIK_COMPONENT(Selectable, ReadSelectable);

}  // namespace engine::ui
