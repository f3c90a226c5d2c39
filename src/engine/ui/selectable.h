#pragma once
// Selectable: the base of buttons, toggles, sliders, scrollbars, dropdowns and text fields. It tracks
// whether it is hovered, pressed or selected, is inert when not interactable (by its own flag or a canvas
// group above), and tints its target graphic by state (colours switch at once).

#include "engine/event.h"
#include "engine/ui/event_data.h"
#include "engine/ui/graphic.h"

namespace engine::ui {

struct ColorBlock {
  Color normalColor = Color::white;
  Color highlightedColor{0.9607843f, 0.9607843f, 0.9607843f, 1};
  Color pressedColor{0.7843137f, 0.7843137f, 0.7843137f, 1};
  Color selectedColor{0.9607843f, 0.9607843f, 0.9607843f, 1};
  Color disabledColor{0.7843137f, 0.7843137f, 0.7843137f, 0.5019608f};
  float colorMultiplier = 1;
};

class Selectable : public UIBehaviour,
                   public IPointerDownHandler,
                   public IPointerUpHandler,
                   public IPointerEnterHandler,
                   public IPointerExitHandler,
                   public ISelectHandler,
                   public IDeselectHandler,
                   public Describable {
 public:
  enum class Transition { None, ColorTint };
  enum class SelectionState { Normal, Highlighted, Pressed, Selected, Disabled };

  bool interactable() const { return interactable_; }
  void SetInteractable(bool value);
  // Interactable by its own flag and every canvas group above.
  bool IsInteractable() const;
  Transition transition = Transition::ColorTint;
  ColorBlock colors;
  // The graphic tinted by state; the graphic on the same node unless set.
  Graphic* targetGraphic() const;
  void SetTargetGraphic(Graphic* graphic) { targetGraphic_ = Ref<Graphic>(graphic); }

  bool IsPressed() const { return isActiveAndEnabled() && pointerDown_ && inside_; }
  bool IsHighlighted() const { return isActiveAndEnabled() && inside_ && !pointerDown_; }
  SelectionState currentState() const;

  void OnPointerDown(PointerEventData& eventData) override;
  void OnPointerUp(PointerEventData& eventData) override;
  void OnPointerEnter(PointerEventData& eventData) override;
  void OnPointerExit(PointerEventData& eventData) override;
  void OnSelect() override;
  void OnDeselect() override;

  void OnEnable() override;
  void OnDisable() override;
  // Canvas groups change without telling anyone: the state colour is worked out every frame.
  void OnUpdate() override;

  Json Describe(const Node& root) const override;
  // Every selectable's fields. transition: 0 none, 1 colour tint; targetGraphic: a node with a graphic.
  static const FieldList& TemplateFields();

 protected:
  void ApplyState();

  bool interactable_ = true;
  Ref<Graphic> targetGraphic_;
  bool pointerDown_ = false;
  bool inside_ = false;
  bool selected_ = false;
};



class Button : public Selectable, public IPointerClickHandler {
 public:
  // Raised by a click (press and release on the button) while it is interactable.
  Event<> onClick;
  // Clicks from code, under the same rules.
  void Press();
  void OnPointerClick(PointerEventData& eventData) override;
};

}  // namespace engine::ui
