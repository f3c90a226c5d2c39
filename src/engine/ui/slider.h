/*
 * Both controls keep their value private and change it through Set, which the public setters and
 * the pointer handlers share. Each splits its direction into an axis index and a reversed flag, so
 * the same arithmetic serves four directions. The pointer state comes from Selectable, and offset_
 * carries the grab point from a press to the drags after it.
 */
#pragma once
// Slider: a value between minValue and maxValue shown by a fill rect and a handle rect (their anchors
// follow the value along the direction), set by pressing and dragging inside the handle's or the fill's
// parent. Scrollbar: a 0..1 value and a handle `size`, for scroll views.

#include "engine/event.h"
#include "engine/ui/selectable.h"

namespace engine::ui {

class Slider : public Selectable, public IDragHandler, public IInitializePotentialDragHandler {
 public:
  // The order is that of the direction numbers 0 to 3 in templates, so reordering would change
  // what stored ones mean.
  enum class Direction { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

  float minValue() const { return minValue_; }
  void SetMinValue(float value);
  float maxValue() const { return maxValue_; }
  void SetMaxValue(float value);
  bool wholeNumbers() const { return wholeNumbers_; }
  void SetWholeNumbers(bool value);
  Direction direction() const { return direction_; }
  void SetDirection(Direction direction);

  float value() const { return value_; }
  // Clamped (and rounded with whole numbers); onValueChanged only when it changes.
  void SetValue(float value) { Set(value, true); }
  // Still limits the value and moves the visuals; only the event is left out, which suits a
  // listener that writes the value back.
  void SetValueWithoutNotify(float value) { Set(value, false); }
  float normalizedValue() const;
  // Takes a fraction of the range, 0 at minValue and 1 at maxValue, and notifies as SetValue does.
  void SetNormalizedValue(float value);
  Event<float> onValueChanged;

  Rect* fillRect() const { return fillRect_.get(); }
  void SetFillRect(Rect* rect);
  Rect* handleRect() const { return handleRect_.get(); }
  void SetHandleRect(Rect* rect);

  void OnPointerDown(PointerEventData& eventData) override;
  void OnDrag(PointerEventData& eventData) override;
  void OnInitializePotentialDrag(PointerEventData& eventData) override;
  void OnEnable() override;
  Json Describe(const Node& root) const override;
  static const FieldList& TemplateFields();

 private:
  void Set(float value, bool notify);
  float Clamped(float value) const;
  void UpdateVisuals();
  void UpdateDrag(const PointerEventData& eventData);
  // An index into Vector2: 0 is x, 1 is y.
  int axis() const { return direction_ == Direction::LeftToRight || direction_ == Direction::RightToLeft ? 0 : 1; }
  // True where the value grows against the axis, which runs rightwards and upwards from the
  // lower-left corner.
  bool reversed() const { return direction_ == Direction::RightToLeft || direction_ == Direction::TopToBottom; }

  float minValue_ = 0, maxValue_ = 1, value_ = 0;
  bool wholeNumbers_ = false;
  Direction direction_ = Direction::LeftToRight;
  Ref<Rect> fillRect_, handleRect_;
  // Where the handle was grabbed, in its own space; zero after a press elsewhere. It is rewritten
  // by each accepted press.
  Vector2 offset_;
};

class Scrollbar : public Selectable, public IDragHandler, public IInitializePotentialDragHandler {
 public:
  enum class Direction { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

  float value() const { return value_; }
  void SetValue(float value) { Set(value, true); }
  void SetValueWithoutNotify(float value) { Set(value, false); }
  // The handle's share of the track, 0..1.
  float size() const { return size_; }
  // Limited to 0..1. It resizes the handle but leaves the value alone and raises nothing.
  void SetSize(float size);
  int numberOfSteps() const { return steps_; }
  // Counts positions including both ends; negative counts become 0, and below 2 there is no
  // snapping.
  void SetNumberOfSteps(int steps);
  Direction direction() const { return direction_; }
  void SetDirection(Direction direction);
  Event<float> onValueChanged;

  Rect* handleRect() const { return handleRect_.get(); }
  void SetHandleRect(Rect* rect);

  void OnPointerDown(PointerEventData& eventData) override;
  void OnDrag(PointerEventData& eventData) override;
  void OnInitializePotentialDrag(PointerEventData& eventData) override;
  void OnEnable() override;
  Json Describe(const Node& root) const override;
  static const FieldList& TemplateFields();

 private:
  void Set(float value, bool notify);
  void UpdateVisuals();
  void UpdateDrag(const PointerEventData& eventData);
  int axis() const { return direction_ == Direction::LeftToRight || direction_ == Direction::RightToLeft ? 0 : 1; }
  bool reversed() const { return direction_ == Direction::RightToLeft || direction_ == Direction::TopToBottom; }

  // value_ is the handle's place within its free travel, not on the whole track, so 1 means its
  // far edge touches the end.
  float value_ = 0, size_ = 0.2f;
  int steps_ = 0;
  Direction direction_ = Direction::LeftToRight;
  Ref<Rect> handleRect_;
  // The grab point relative to the handle's centre, zero after a press on the track.
  Vector2 offset_;
};

}  // namespace engine::ui
