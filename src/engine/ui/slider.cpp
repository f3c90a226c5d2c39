/*
 * Turns presses and drags into values and values into anchors for two controls, a ranged slider
 * and a 0..1 scrollbar. A pointer position becomes a fraction of the track, is flipped for
 * reversed directions, and reaches Set, which limits it, stores it, moves the rects and then
 * raises onValueChanged. OnPointerDown leaves the grab point in offset_, and the UpdateDrag calls
 * that follow subtract it, so a press has to come before its drags. Template fields write the
 * members directly, without Set, so OnEnable brings the visuals into line.
 */
#include "engine/ui/slider.h"

#include <cmath>

#include "engine/template_fields.h"
#include "engine/ui/canvas_update.h"
#include "engine/ui/image.h"

namespace engine::ui {
namespace {

// The point in `rect`'s space, from its lower-left corner.
bool PointFromCorner(const Rect& rect, Vector2 screen, Vector2& out) {
  Vector2 local;
  if (!ScreenPointToLocalPointInRectangle(rect, screen, local)) return false;
  // Subtracting the corner puts 0 at the track's start whatever the pivot: in a rect 200 wide
  // whose corner is at -100, a local x of 50 becomes 150.
  out = local - rect.rect().position();
  return true;
}

// Spans min..max of the parent along `axis` and the whole parent across it, replacing any
// cross-axis anchors. SetAnchors is called only on a difference, so a refresh that changes nothing
// leaves the rect alone.
void Anchor(Rect& rect, int axis, float min, float max) {
  Vector2 anchorMin{0, 0}, anchorMax{1, 1};
  anchorMin[axis] = min;
  anchorMax[axis] = max;
  if (rect.anchorMin() != anchorMin || rect.anchorMax() != anchorMax) rect.SetAnchors(anchorMin, anchorMax);
}

}  // namespace

void Slider::SetMinValue(float value) {
  minValue_ = value;
  Set(value_, true);
  // Needed even when Set returns early: with value 5 in 0..10, a new minimum of 4 keeps the value
  // but moves its fraction from 0.5 to about 0.17.
  UpdateVisuals();
}

void Slider::SetMaxValue(float value) {
  maxValue_ = value;
  // A value above the new maximum is pulled down and listeners hear of it: 8 becomes 5 when the
  // maximum drops to 5.
  Set(value_, true);
  UpdateVisuals();
}

void Slider::SetWholeNumbers(bool value) {
  wholeNumbers_ = value;
  Set(value_, true);
  UpdateVisuals();
}

void Slider::SetDirection(Direction direction) {
  direction_ = direction;
  UpdateVisuals();
}

void Slider::SetFillRect(Rect* rect) {
  fillRect_ = Ref<Rect>(rect);
  UpdateVisuals();
}

void Slider::SetHandleRect(Rect* rect) {
  handleRect_ = Ref<Rect>(rect);
  UpdateVisuals();
}

float Slider::Clamped(float value) const {
  float v = Mathf::Clamp(value, minValue_, maxValue_);
  // Rounds after clamping, halves away from zero, so 2.5 becomes 3. With whole limits the result
  // stays inside them.
  if (wholeNumbers_) v = std::round(v);
  return v;
}

void Slider::Set(float value, bool notify) {
  float v = Clamped(value);
  // Compares after limiting, so dragging past an end, or within one whole step, raises nothing.
  if (v == value_) return;
  value_ = v;
  UpdateVisuals();
  if (notify) onValueChanged.Invoke(value_);
}

float Slider::normalizedValue() const {
  // An empty range has no fraction and would divide by zero; it shows as 0.
  if (Mathf::Approximately(minValue_, maxValue_)) return 0;
  return Mathf::InverseLerp(minValue_, maxValue_, value_);
}

// The fraction still passes through Set: 0.26 of 0..10 is 2.6, stored as 3 with whole numbers.
void Slider::SetNormalizedValue(float value) { SetValue(Mathf::Lerp(minValue_, maxValue_, value)); }

void Slider::UpdateVisuals() {
  float n = normalizedValue();
  if (Rect* fill = fillRect_.get()) {
    auto* image = fill->node().Get<Image>();
    // A filled image covers the whole track and shows the value by its fill amount; other fills
    // are resized by their anchors.
    if (image && image->type() == Image::Type::Filled) {
      image->SetFillAmount(n);
      Anchor(*fill, axis(), 0, 1);
    } else if (reversed()) {
      // Reversed fills grow from the far end: 0.25 spans 0.75..1.
      Anchor(*fill, axis(), 1 - n, 1);
    } else {
      Anchor(*fill, axis(), 0, n);
    }
  }
  if (Rect* handle = handleRect_.get()) {
    float at = reversed() ? 1 - n : n;
    // Equal anchors pin the handle to one point along the axis, so its length there doesn't follow
    // the value.
    Anchor(*handle, axis(), at, at);
  }
}

void Slider::UpdateDrag(const PointerEventData& eventData) {
  Rect* area = nullptr;
  // The handle's parent is the track when there is one; the fill's parent serves only without it.
  if (Rect* handle = handleRect_.get()) area = handle->parentRect();
  if (!area)
    if (Rect* fill = fillRect_.get()) area = fill->parentRect();
  if (!area) return;
  Vector2 point;
  if (!PointFromCorner(*area, eventData.position, point)) return;
  float length = area->size()[axis()];
  if (length <= 0) return;
  // On a track 200 long, a point at 150 with a grab offset of 10 gives 0.7, or 0.3 when reversed.
  float t = Mathf::Clamp01((point - offset_)[axis()] / length);
  SetNormalizedValue(reversed() ? 1 - t : t);
}

void Slider::OnPointerDown(PointerEventData& eventData) {
  if (!isActiveAndEnabled() || !IsInteractable() || eventData.button != PointerButton::Left) return;
  Selectable::OnPointerDown(eventData);
  // Cleared so that a press on the track doesn't inherit the offset of an earlier grab.
  offset_ = {};
  Rect* handle = handleRect_.get();
  Vector2 local;
  if (handle && ScreenPointToLocalPointInRectangle(*handle, eventData.position, local) && handle->rect().Contains(local)) {
    // Grabbing the handle keeps it under the finger where it was taken.
    offset_ = local;
  } else {
    UpdateDrag(eventData);
  }
}

void Slider::OnDrag(PointerEventData& eventData) {
  // Checked again on each drag, since the slider may have become inert after the press.
  if (!isActiveAndEnabled() || !IsInteractable() || eventData.button != PointerButton::Left) return;
  UpdateDrag(eventData);
}

void Slider::OnInitializePotentialDrag(PointerEventData& eventData) { eventData.useDragThreshold = false; }

void Slider::OnEnable() {
  Selectable::OnEnable();
  // Limits a value loaded from a template, without raising onValueChanged.
  value_ = Clamped(value_);
  UpdateVisuals();
}

void Scrollbar::SetSize(float size) {
  size_ = Mathf::Clamp01(size);
  UpdateVisuals();
}

void Scrollbar::SetNumberOfSteps(int steps) {
  steps_ = steps < 0 ? 0 : steps;
  // Snaps the current value to the new steps, raising onValueChanged if it moves.
  Set(value_, true);
}

void Scrollbar::SetDirection(Direction direction) {
  direction_ = direction;
  UpdateVisuals();
}

void Scrollbar::SetHandleRect(Rect* rect) {
  handleRect_ = Ref<Rect>(rect);
  UpdateVisuals();
}

void Scrollbar::Set(float value, bool notify) {
  float v = Mathf::Clamp01(value);
  // Steps include both ends, so 5 steps leave 4 gaps: 0.3 becomes 1.2, rounds to 1 and is stored
  // as 0.25. Counts of 0 and 1 leave the value continuous.
  if (steps_ > 1) v = std::round(v * static_cast<float>(steps_ - 1)) / static_cast<float>(steps_ - 1);
  if (v == value_) {
    UpdateVisuals();
    return;
  }
  value_ = v;
  UpdateVisuals();
  if (notify) onValueChanged.Invoke(value_);
}

void Scrollbar::UpdateVisuals() {
  Rect* handle = handleRect_.get();
  if (!handle) return;
  // The handle travels only the track it doesn't cover: value 0.5 with size 0.2 gives anchors
  // 0.4..0.6.
  float movement = Mathf::Clamp01(value_) * (1 - size_);
  if (reversed())
    Anchor(*handle, axis(), 1 - movement - size_, 1 - movement);
  else
    Anchor(*handle, axis(), movement, movement + size_);
}

void Scrollbar::UpdateDrag(const PointerEventData& eventData) {
  Rect* handle = handleRect_.get();
  Rect* area = handle ? handle->parentRect() : nullptr;
  if (!area) return;
  Vector2 point;
  if (!PointFromCorner(*area, eventData.position, point)) return;
  int a = axis();
  float length = area->size()[a];
  float handleLength = length * size_;
  float room = length - handleLength;
  // A handle that fills the track has nowhere to go, so the value stays and the division is
  // avoided.
  if (room <= 0) return;
  // The lower edge of the handle, taking the point as its centre: on a track of 100 with size 0.2,
  // point 50 gives 40, and 40 / 80 is 0.5.
  float start = (point - offset_)[a] - handleLength * 0.5f;
  float t = Mathf::Clamp01(start / room);
  SetValue(reversed() ? 1 - t : t);
}

void Scrollbar::OnPointerDown(PointerEventData& eventData) {
  if (!isActiveAndEnabled() || !IsInteractable() || eventData.button != PointerButton::Left) return;
  Selectable::OnPointerDown(eventData);
  offset_ = {};
  Rect* handle = handleRect_.get();
  Vector2 local;
  if (handle && ScreenPointToLocalPointInRectangle(*handle, eventData.position, local) && handle->rect().Contains(local)) {
    // Measured from the handle's centre because UpdateDrag places the centre; the slider keeps the
    // raw local point instead.
    offset_ = local - handle->rect().center();
    return;
  }
  // A press on the track moves one handle's length towards the press.
  Rect* area = handle ? handle->parentRect() : nullptr;
  Vector2 point;
  if (!area || !PointFromCorner(*area, eventData.position, point)) return;
  int a = axis();
  float along = point[a] / std::max(1e-3f, area->size()[a]);
  float handleCentre = Mathf::Clamp01(value_) * (1 - size_) + size_ * 0.5f;
  if (reversed()) handleCentre = 1 - handleCentre;
  // Towards the larger value, which lies at the low end when reversed: with value 0.25 and size
  // 0.2 the centre is 0.7, so a press at 0.1 raises the value to 0.45.
  bool forward = (along > handleCentre) != reversed();
  SetValue(value_ + (forward ? size_ : -size_));
}

void Scrollbar::OnDrag(PointerEventData& eventData) {
  if (!isActiveAndEnabled() || !IsInteractable() || eventData.button != PointerButton::Left) return;
  UpdateDrag(eventData);
}

void Scrollbar::OnInitializePotentialDrag(PointerEventData& eventData) { eventData.useDragThreshold = false; }

void Scrollbar::OnEnable() {
  Selectable::OnEnable();
  UpdateVisuals();
}

// direction: 0 left to right, 1 right to left, 2 bottom to top, 3 top to bottom.
const FieldList& Slider::TemplateFields() {
  static const FieldList list = fields::Join(Selectable::TemplateFields(), {
      fields::Member("direction", &Slider::direction_),
      fields::Member("minValue", &Slider::minValue_),
      fields::Member("maxValue", &Slider::maxValue_),
      fields::Member("wholeNumbers", &Slider::wholeNumbers_),
      fields::Member("value", &Slider::value_),
      fields::ComponentRef("fillRect", &Slider::fillRect_),
      fields::ComponentRef("handleRect", &Slider::handleRect_),
  });
  return list;
}

Json Slider::Describe(const Node& root) const { return DescribeFields(*this, TemplateFields(), root); }

// direction: as the slider's.
const FieldList& Scrollbar::TemplateFields() {
  static const FieldList list = fields::Join(Selectable::TemplateFields(), {
      fields::Member("direction", &Scrollbar::direction_),
      fields::Member("value", &Scrollbar::value_),
      fields::Member("size", &Scrollbar::size_),
      fields::Member("numberOfSteps", &Scrollbar::steps_),
      fields::ComponentRef("handleRect", &Scrollbar::handleRect_),
  });
  return list;
}

Json Scrollbar::Describe(const Node& root) const { return DescribeFields(*this, TemplateFields(), root); }

HALVIK_COMPONENT(Slider, Slider::TemplateFields());
HALVIK_COMPONENT(Scrollbar, Scrollbar::TemplateFields());

}  // namespace engine::ui
