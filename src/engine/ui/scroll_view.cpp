/*
 * Input handlers place the content at once, while OnLateUpdate does what needs time: spring,
 * inertia, clamping, measuring the drag speed, and telling scrollbars and listeners when something
 * changed. All the geometry works on viewBounds_ and contentBounds_, two boxes in the view's local
 * space that UpdateBounds caches, so it has to run after a move and before CalculateOffset. A
 * scrollbar's value comes back through SetNormalizedPosition, which turns 0..1 into a content
 * position. The scrollbar tokens are non-zero only while this component listens to the bars.
 */
#include "engine/ui/scroll_view.h"

#include <cmath>

#include "engine/template_fields.h"
#include "engine/time.h"
#include "engine/ui/canvas_update.h"
#include "engine/ui/slider.h"

namespace engine::ui {
namespace {

bool SameBox(Vector2 aMin, Vector2 aMax, Vector2 bMin, Vector2 bMax) { return aMin == bMin && aMax == bMax; }

}  // namespace

Rect& ScrollView::viewRect() const {
  if (Rect* v = viewport_.get()) return *v;
  return rectTransform();
}

void ScrollView::SetHorizontalScrollbar(Scrollbar* bar) {
  // The token belongs to the old bar, so it is removed there before the reference is replaced. On
  // a disabled view the token stays 0 and OnEnable subscribes later.
  if (Scrollbar* old = horizontalScrollbar_.get()) old->onValueChanged.Remove(horizontalToken_);
  horizontalScrollbar_ = Ref<Scrollbar>(bar);
  horizontalToken_ = 0;
  hasPrev_ = false;  // the new bar is brought up to date at the next late step
  if (bar && isActiveAndEnabled()) horizontalToken_ = bar->onValueChanged.Add(*this, [this](float v) { OnScrollbarValue(0, v); });
}

void ScrollView::SetVerticalScrollbar(Scrollbar* bar) {
  if (Scrollbar* old = verticalScrollbar_.get()) old->onValueChanged.Remove(verticalToken_);
  verticalScrollbar_ = Ref<Scrollbar>(bar);
  verticalToken_ = 0;
  hasPrev_ = false;
  if (bar && isActiveAndEnabled()) verticalToken_ = bar->onValueChanged.Add(*this, [this](float v) { OnScrollbarValue(1, v); });
}

void ScrollView::OnScrollbarValue(int axis, float value) { SetNormalizedPosition(value, axis); }

void ScrollView::OnEnable() {
  // The token check keeps a bar that is already subscribed from being added a second time.
  if (Scrollbar* bar = horizontalScrollbar_.get(); bar && !horizontalToken_)
    horizontalToken_ = bar->onValueChanged.Add(*this, [this](float v) { OnScrollbarValue(0, v); });
  if (Scrollbar* bar = verticalScrollbar_.get(); bar && !verticalToken_)
    verticalToken_ = bar->onValueChanged.Add(*this, [this](float v) { OnScrollbarValue(1, v); });
}

void ScrollView::OnDisable() {
  if (Scrollbar* bar = horizontalScrollbar_.get()) bar->onValueChanged.Remove(horizontalToken_);
  if (Scrollbar* bar = verticalScrollbar_.get()) bar->onValueChanged.Remove(verticalToken_);
  horizontalToken_ = verticalToken_ = 0;
  // With the drag ended here, further OnDrag calls are ignored until a new OnBeginDrag, and no old
  // speed carries on after enabling.
  dragging_ = false;
  scrolling_ = false;
  velocity_ = {};
}

ScrollView::Box ScrollView::ContentBounds() const {
  Rect* c = content_.get();
  if (!c) return {};
  // Content local to world to view local, so a scaled or rotated content gets the axis-aligned box
  // around its four corners as the view sees it.
  Matrix4x4 toView = viewRect().node().worldToLocalMatrix() * c->node().localToWorldMatrix();
  // Starts inside out, so the first corner sets both ends.
  Box box{{Mathf::Infinity, Mathf::Infinity}, {Mathf::NegativeInfinity, Mathf::NegativeInfinity}};
  for (const Vector3& corner : c->GetLocalCorners()) {
    Vector3 p = toView.MultiplyPoint3x4(corner);
    box.min = Vector2::Min(box.min, {p.x, p.y});
    box.max = Vector2::Max(box.max, {p.x, p.y});
  }
  return box;
}

void ScrollView::UpdateBounds() const {
  engine::Rect view = viewRect().rect();
  viewBounds_ = {view.min(), view.max()};
  contentBounds_ = ContentBounds();
  Rect* c = content_.get();
  if (!c) return;
  // Content smaller than the view counts as the view's size, placed by the content's pivot.
  Vector2 size = contentBounds_.size();
  Vector2 centre = (contentBounds_.min + contentBounds_.max) * 0.5f;
  Vector2 pivot = c->pivot();
  Vector2 excess = viewBounds_.size() - size;
  for (int a = 0; a < 2; ++a) {
    if (excess[a] > 0) {
      // Grows the box away from the pivot. View 0..100, content 0..40, pivot 0: the excess is 60,
      // the centre goes from 20 to 50 and the size to 100, giving 0..100 with the left edge where
      // it was. After this the content box is at least as large as the view on both axes.
      centre[a] -= excess[a] * (pivot[a] - 0.5f);
      size[a] = viewBounds_.size()[a];
    }
  }
  contentBounds_ = {centre - size * 0.5f, centre + size * 0.5f};
}

// Returns what must be added to a move of delta so that the content still covers the view, or zero
// on an axis that is switched off. View 0..100, content 0..300, delta 20: the left edge would be
// at 20, so the offset is -20. As UpdateBounds leaves no box smaller than the view, only one edge
// per axis can be out at a time.
Vector2 ScrollView::CalculateOffset(Vector2 delta) const {
  Vector2 offset;
  if (movementType == MovementType::Unrestricted) return offset;
  Vector2 min = contentBounds_.min, max = contentBounds_.max;
  if (horizontal) {
    min.x += delta.x;
    max.x += delta.x;
    float maxOffset = viewBounds_.max.x - max.x;
    float minOffset = viewBounds_.min.x - min.x;
    if (minOffset < -0.001f)
      offset.x = minOffset;
    else if (maxOffset > 0.001f)
      offset.x = maxOffset;
  }
  if (vertical) {
    min.y += delta.y;
    max.y += delta.y;
    float maxOffset = viewBounds_.max.y - max.y;
    float minOffset = viewBounds_.min.y - min.y;
    if (maxOffset > 0.001f)
      offset.y = maxOffset;
    else if (minOffset < -0.001f)
      offset.y = minOffset;
  }
  return offset;
}

float ScrollView::RubberDelta(float overStretching, float viewSize) {
  if (viewSize <= 0) return 0;
  // Grows ever more slowly towards viewSize without reaching it, and keeps the sign of the
  // stretch. A stretch of 100 in a view of 100 gives (1 - 1 / 1.55) * 100, about 35.5.
  return (1 - 1 / (std::fabs(overStretching) * 0.55f / viewSize + 1)) * viewSize * Mathf::Sign(overStretching);
}

void ScrollView::SetContentAnchoredPosition(Vector2 position) {
  Rect* c = content_.get();
  if (!c) return;
  Vector2 current = c->anchoredPosition();
  // An axis that is switched off keeps its current value, so callers can pass both coordinates.
  if (!horizontal) position.x = current.x;
  if (!vertical) position.y = current.y;
  if (position != current) {
    c->SetAnchoredPosition(position);
    UpdateBounds();
  }
}

void ScrollView::OnInitializePotentialDrag(PointerEventData& eventData) {
  if (eventData.button != PointerButton::Left) return;
  // Pressing on coasting content stops it, even if no drag follows.
  velocity_ = {};
}

void ScrollView::OnBeginDrag(PointerEventData& eventData) {
  if (eventData.button != PointerButton::Left || !isActiveAndEnabled() || !content_) return;
  UpdateBounds();
  pointerStartLocalCursor_ = {};
  ScreenPointToLocalPointInRectangle(viewRect(), eventData.position, pointerStartLocalCursor_);
  // OnDrag measures from this position and cursor, not from the last event, so rounding and edge
  // corrections don't build up over a long drag.
  contentStartPosition_ = content_->anchoredPosition();
  dragging_ = true;
}

void ScrollView::OnDrag(PointerEventData& eventData) {
  if (!dragging_ || eventData.button != PointerButton::Left || !isActiveAndEnabled() || !content_) return;
  Vector2 localCursor;
  if (!ScreenPointToLocalPointInRectangle(viewRect(), eventData.position, localCursor)) return;
  UpdateBounds();
  Vector2 position = contentStartPosition_ + (localCursor - pointerStartLocalCursor_);
  Vector2 offset = CalculateOffset(position - content_->anchoredPosition());
  // This puts the content exactly on the edge, which is the final place when clamped. For elastic,
  // subtracting the rubber delta, which has the offset's sign, lets it out again: pulled 100 past
  // the left edge of a 100 wide view, the offset is -100 and the content ends about 35.5 past the
  // edge.
  position += offset;
  if (movementType == MovementType::Elastic) {
    if (offset.x != 0) position.x -= RubberDelta(offset.x, viewBounds_.size().x);
    if (offset.y != 0) position.y -= RubberDelta(offset.y, viewBounds_.size().y);
  }
  SetContentAnchoredPosition(position);
}

void ScrollView::OnEndDrag(PointerEventData& eventData) {
  if (eventData.button != PointerButton::Left) return;
  dragging_ = false;
}

void ScrollView::OnScroll(PointerEventData& eventData) {
  if (!isActiveAndEnabled() || !content_) return;
  UpdateBounds();
  Vector2 delta = eventData.scrollDelta;
  // The wheel turned away from the user brings up what is above.
  delta.y *= -1;
  if (vertical && !horizontal) {
    // A view that scrolls one way takes the stronger of the two wheel directions, so a sideways
    // wheel also moves a vertical list.
    if (std::fabs(delta.x) > std::fabs(delta.y)) delta.y = delta.x;
    delta.x = 0;
  }
  if (horizontal && !vertical) {
    if (std::fabs(delta.y) > std::fabs(delta.x)) delta.x = delta.y;
    delta.y = 0;
  }
  // Makes the spring in the next OnLateUpdate three times slower, so it fights the wheel less.
  // That step clears the flag.
  scrolling_ = true;
  Vector2 position = content_->anchoredPosition() + delta * scrollSensitivity;
  // Only clamped content is held at the edge here; elastic content may pass it and is brought back
  // by OnLateUpdate.
  if (movementType == MovementType::Clamped) position += CalculateOffset(position - content_->anchoredPosition());
  SetContentAnchoredPosition(position);
  UpdateBounds();
}

void ScrollView::OnLateUpdate() {
  Rect* c = content_.get();
  if (!c) return;
  UpdateBounds();
  float dt = Time::unscaledDelta();
  Vector2 offset = CalculateOffset({});
  if (!dragging_ && (offset != Vector2{} || velocity_ != Vector2{}) && dt > 0) {
    Vector2 position = c->anchoredPosition();
    for (int axis = 0; axis < 2; ++axis) {
      // The spring goes before inertia and works without it. SmoothDamp starts from the present
      // velocity, so content thrown past an edge slows and turns instead of jumping.
      if (movementType == MovementType::Elastic && offset[axis] != 0) {
        float speed = velocity_[axis];
        float smoothTime = scrolling_ ? elasticity * 3.0f : elasticity;
        position[axis] = Mathf::SmoothDamp(c->anchoredPosition()[axis], c->anchoredPosition()[axis] + offset[axis],
                                           speed, smoothTime, dt);
        // Speeds below one unit per second become zero, so that the movement comes to an end.
        if (std::fabs(speed) < 1) speed = 0;
        velocity_[axis] = speed;
      } else if (inertia) {
        // The power makes the slowdown independent of the frame rate: at 0.135, a speed of 1000 is
        // about 367 after half a second, however many frames that took.
        velocity_[axis] *= std::pow(decelerationRate, dt);
        if (std::fabs(velocity_[axis]) < 1) velocity_[axis] = 0;
        position[axis] += velocity_[axis] * dt;
      } else {
        velocity_[axis] = 0;
      }
    }
    if (movementType == MovementType::Clamped) {
      // The offset from the start of the step doesn't know the inertia move just added, so it is
      // worked out again for the new position.
      offset = CalculateOffset(position - c->anchoredPosition());
      position += offset;
    }
    SetContentAnchoredPosition(position);
  }
  if (dragging_ && inertia && dt > 0) {
    // Needs prevPosition_ from the last saved step, so it must come before UpdatePrevData. The
    // blend evens out jerky pointer input: at dt 0.02 the velocity goes 20% of the way to the new
    // one. This is the speed the content keeps on release.
    Vector2 newVelocity = (c->anchoredPosition() - prevPosition_) / dt;
    velocity_ = Vector2::Lerp(velocity_, newVelocity, dt * 10);
  }
  // A resized view or content also counts as a change, because it alters the normalized position
  // and the bar sizes without any scrolling.
  if (!hasPrev_ || !SameBox(viewBounds_.min, viewBounds_.max, prevViewBounds_.min, prevViewBounds_.max) ||
      !SameBox(contentBounds_.min, contentBounds_.max, prevContentBounds_.min, prevContentBounds_.max) ||
      c->anchoredPosition() != prevPosition_) {
    UpdateScrollbars(offset);
    onValueChanged.Invoke(normalizedPosition());
    UpdatePrevData();
  }
  scrolling_ = false;
}

void ScrollView::UpdatePrevData() {
  Rect* c = content_.get();
  prevPosition_ = c ? c->anchoredPosition() : Vector2{};
  prevViewBounds_ = viewBounds_;
  prevContentBounds_ = contentBounds_;
  hasPrev_ = true;
}

void ScrollView::UpdateScrollbars(Vector2 offset) {
  if (Scrollbar* bar = horizontalScrollbar_.get()) {
    // The handle shows the visible share and shrinks while overstretched: view 100, content 400
    // gives 0.25, and 0.2 when 20 past the edge. Empty content gives a full handle.
    float size = contentBounds_.size().x > 0
                     ? Mathf::Clamp01((viewBounds_.size().x - std::fabs(offset.x)) / contentBounds_.size().x)
                     : 1;
    bar->SetSize(size);
    // Without notifying, since a notification would come back through OnScrollbarValue and could
    // stop the movement on this axis.
    bar->SetValueWithoutNotify(horizontalNormalizedPosition());
  }
  if (Scrollbar* bar = verticalScrollbar_.get()) {
    float size = contentBounds_.size().y > 0
                     ? Mathf::Clamp01((viewBounds_.size().y - std::fabs(offset.y)) / contentBounds_.size().y)
                     : 1;
    bar->SetSize(size);
    bar->SetValueWithoutNotify(verticalNormalizedPosition());
  }
}

float ScrollView::horizontalNormalizedPosition() const {
  UpdateBounds();
  float hidden = contentBounds_.size().x - viewBounds_.size().x;
  // With nothing hidden there is no range to divide by, so the answer is one end or the other.
  if (hidden <= 0 || Mathf::Approximately(contentBounds_.size().x, viewBounds_.size().x))
    return viewBounds_.min.x > contentBounds_.min.x ? 1.0f : 0.0f;
  // View 0..100 and content -50..250 hide 200, so this is 50 / 200 = 0.25. It isn't clamped:
  // overstretched content gives values below 0 or above 1.
  return (viewBounds_.min.x - contentBounds_.min.x) / hidden;
}

float ScrollView::verticalNormalizedPosition() const {
  UpdateBounds();
  float hidden = contentBounds_.size().y - viewBounds_.size().y;
  if (hidden <= 0 || Mathf::Approximately(contentBounds_.size().y, viewBounds_.size().y))
    return viewBounds_.min.y > contentBounds_.min.y ? 1.0f : 0.0f;
  return (viewBounds_.min.y - contentBounds_.min.y) / hidden;
}

void ScrollView::SetNormalizedPosition(Vector2 value) {
  SetNormalizedPosition(value.x, 0);
  SetNormalizedPosition(value.y, 1);
}

void ScrollView::SetNormalizedPosition(float value, int axis) {
  Rect* c = content_.get();
  if (!c) return;
  UpdateBounds();
  float hidden = contentBounds_.size()[axis] - viewBounds_.size()[axis];
  // The reverse of the getters: value 0.25 with 200 hidden and the view starting at 0 wants the
  // content to start at -50.
  float wantedMin = viewBounds_.min[axis] - value * hidden;
  float move = wantedMin - contentBounds_.min[axis];
  // Tiny differences are ignored, so setting the position it already has leaves the velocity
  // alone.
  if (std::fabs(move) > 0.01f) {
    Vector2 position = c->anchoredPosition();
    position[axis] += move;
    // Set on the rect directly, so this also moves an axis that is switched off for dragging.
    c->SetAnchoredPosition(position);
    Vector2 v = velocity_;
    // Otherwise inertia would carry the content away from the position just asked for. The other
    // axis keeps its speed.
    v[axis] = 0;
    velocity_ = v;
    UpdateBounds();
  }
}

// movementType: 0 unrestricted, 1 elastic, 2 clamped.
const FieldList& ScrollView::TemplateFields() {
  static const FieldList list{
      fields::Member("horizontal", &ScrollView::horizontal),
      fields::Member("vertical", &ScrollView::vertical),
      fields::Member("movementType", &ScrollView::movementType),
      fields::Member("elasticity", &ScrollView::elasticity),
      fields::Member("inertia", &ScrollView::inertia),
      fields::Member("decelerationRate", &ScrollView::decelerationRate),
      fields::Member("scrollSensitivity", &ScrollView::scrollSensitivity),
      fields::ComponentRef("content", &ScrollView::content_),
      fields::ComponentRef("viewport", &ScrollView::viewport_),
      fields::ComponentRef("horizontalScrollbar", &ScrollView::horizontalScrollbar_),
      fields::ComponentRef("verticalScrollbar", &ScrollView::verticalScrollbar_),
  };
  return list;
}

Json ScrollView::Describe(const Node& root) const { return DescribeFields(*this, TemplateFields(), root); }

HALVIK_COMPONENT(ScrollView, ScrollView::TemplateFields());

}  // namespace engine::ui
