#pragma once
// A scroll view moves its content rect inside its viewport by drags (the viewport's own, or drags other
// components pass on by calling the handlers below) and the mouse wheel. Released, the content keeps its
// speed and slows down (inertia), and springs back inside the viewport (elastic) or stops at the edges
// (clamped); while dragged past an edge an elastic view gives way less and less. All on unscaled time.

#include "engine/event.h"
#include "engine/ui/event_data.h"
#include "engine/ui/rect.h"

namespace engine::ui {

class Scrollbar;

class ScrollView : public UIBehaviour,
                   public IInitializePotentialDragHandler,
                   public IBeginDragHandler,
                   public IDragHandler,
                   public IEndDragHandler,
                   public IScrollHandler,
                   public Describable {
 public:
  enum class MovementType { Unrestricted, Elastic, Clamped };

  Rect* content() const { return content_.get(); }
  void SetContent(Rect* content) { content_ = Ref<Rect>(content); }
  // The visible area; the scroll view's own rect when unset.
  Rect* viewport() const { return viewport_.get(); }
  void SetViewport(Rect* viewport) { viewport_ = Ref<Rect>(viewport); }
  Rect& viewRect() const;

  bool horizontal = true;
  bool vertical = true;
  MovementType movementType = MovementType::Elastic;
  float elasticity = 0.1f;        // seconds to spring back
  bool inertia = true;
  float decelerationRate = 0.135f;  // share of the speed left after one second
  float scrollSensitivity = 1.0f;

  Scrollbar* horizontalScrollbar() const { return horizontalScrollbar_.get(); }
  void SetHorizontalScrollbar(Scrollbar* bar);
  Scrollbar* verticalScrollbar() const { return verticalScrollbar_.get(); }
  void SetVerticalScrollbar(Scrollbar* bar);

  // Raised with the normalized position whenever the content moves.
  Event<Vector2> onValueChanged;

  Vector2 velocity() const { return velocity_; }
  void SetVelocity(Vector2 velocity) { velocity_ = velocity; }
  void StopMovement() { velocity_ = {}; }
  bool isDragging() const { return dragging_; }

  // 0 shows the content's left (bottom) end, 1 its right (top) end.
  Vector2 normalizedPosition() const { return {horizontalNormalizedPosition(), verticalNormalizedPosition()}; }
  void SetNormalizedPosition(Vector2 value);
  float horizontalNormalizedPosition() const;
  void SetHorizontalNormalizedPosition(float value) { SetNormalizedPosition(value, 0); }
  float verticalNormalizedPosition() const;
  void SetVerticalNormalizedPosition(float value) { SetNormalizedPosition(value, 1); }

  void OnInitializePotentialDrag(PointerEventData& eventData) override;
  void OnBeginDrag(PointerEventData& eventData) override;
  void OnDrag(PointerEventData& eventData) override;
  void OnEndDrag(PointerEventData& eventData) override;
  void OnScroll(PointerEventData& eventData) override;

  void OnEnable() override;
  void OnDisable() override;
  void OnLateUpdate() override;
  Json Describe(const Node& root) const override;
  static const FieldList& TemplateFields();

 private:
  struct Box {
    Vector2 min, max;
    Vector2 size() const { return max - min; }
  };
  void UpdateBounds() const;
  Box ContentBounds() const;
  Vector2 CalculateOffset(Vector2 delta) const;
  void SetContentAnchoredPosition(Vector2 position);
  void SetNormalizedPosition(float value, int axis);
  void UpdateScrollbars(Vector2 offset);
  void UpdatePrevData();
  void OnScrollbarValue(int axis, float value);
  static float RubberDelta(float overStretching, float viewSize);

  Ref<Rect> content_, viewport_;
  Ref<Scrollbar> horizontalScrollbar_, verticalScrollbar_;
  std::uint64_t horizontalToken_ = 0, verticalToken_ = 0;
  Vector2 velocity_;
  bool dragging_ = false;
  bool scrolling_ = false;
  Vector2 pointerStartLocalCursor_;
  Vector2 contentStartPosition_;
  mutable Box viewBounds_, contentBounds_;
  Box prevViewBounds_, prevContentBounds_;
  Vector2 prevPosition_;
  bool hasPrev_ = false;
};

}  // namespace engine::ui
